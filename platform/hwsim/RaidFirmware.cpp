/*
 * Completes a loaded controller state, composes the data blocks that describe a controller or
 * virtual drive, and passes each firmware command to the handler registered for its opcode.
 * Nothing is cached here: sizes, counts and identifiers are worked out from the SimController at
 * each call. fwNormalize has to run before sizes are read, because a span length still at 0 makes
 * its span count as nothing. Only the normalising functions and the opcode handlers change the
 * state; the composing functions take it as const.
 */
#include "platform/hwsim/RaidFirmware.h"

#include <algorithm>
#include <cstring>

#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/FwCore.h"
#include "qdx/QdxCtrlInfo.h"

namespace hwsim {

std::string fwNotifyKey(const SimController &c) {
  return c.path.mgmt ? "mgmt" + std::to_string(c.path.instance)
                     : "family" + std::to_string(c.path.family);
}

namespace {
// Takes the arrays separately so that a foreign configuration is sized against its own arrays, not
// the controller's. A span of 1000 blocks on three members gives 3000 at level 0 and 2000 at level
// 5; on two members level 1 gives 1000. A span whose array is not found has n = 0 and adds
// nothing, and the n > 1 and n > 2 tests keep the unsigned subtraction from wrapping.
uint64_t ldSizeIn(const std::vector<SimArray> &arrays, const SimLd &ld) {
  uint64_t total = 0;
  for (const SimSpan &s : ld.spans) {
    uint64_t n = 0;
    for (const SimArray &a : arrays)
      if (a.ref == s.arrayRef) n = a.members.size();
    switch (ld.params.primaryRaidLevel) {
      case 0: total += s.blocks * n; break;
      case 1:
      case 17: total += s.blocks * n / 2; break;
      case 5: total += n > 1 ? s.blocks * (n - 1) : 0; break;
      case 6: total += n > 2 ? s.blocks * (n - 2) : 0; break;
      default: break;
    }
  }
  return total;
}
}  // namespace

uint64_t fwLdSizeBlocks(const SimController &c, const SimLd &ld) { return ldSizeIn(c.arrays, ld); }

// The length of 20 in byte 3 covers one descriptor: a 4-byte header and a 16-byte NAA identifier,
// both big-endian. Virtual drives with the same createdAt still differ in the last byte, the
// target id.
void fwLdVpd83(const SimController &c, const SimLd &ld, uint8_t out[64]) {
  std::memset(out, 0, 64);
  out[1] = 0x83;
  out[3] = 20;
  out[4] = 0x01;
  out[5] = 0x03;
  out[7] = 16;
  // The top four bits are forced to 6, the NAA format with a 16-byte identifier, whatever naaBase
  // holds there.
  uint64_t base = (c.naaBase & 0x0FFFFFFFFFFFFFFFull) | 0x6000000000000000ull;
  for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<uint8_t>(base >> (56 - 8 * i));
  for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<uint8_t>(ld.createdAt >> (24 - 8 * i));
  out[22] = 0;
  out[23] = ld.props.targetId;
}

Bytes fwCtrlInfo(const SimSystemState &sys, const SimController &c) {
  Bytes out(sizeof(QdxCtrlInfo), 0);
  // The stored record is only the base: a short one leaves zeros at the end, a long one is cut.
  // Live fields are written over it afterwards, so the order matters.
  auto it = c.records.find("ctrlInfo");
  if (it != c.records.end())
    std::copy(it->second.begin(), it->second.begin() + static_cast<long>(std::min(it->second.size(), out.size())),
              out.begin());
  auto *ci = reinterpret_cast<QdxCtrlInfo *>(out.data());
  ci->currentFwTime = ctrlNow(sys, c);
  std::memcpy(&ci->properties, &props(c), sizeof ci->properties);
  ci->ldPresent = static_cast<uint16_t>(c.lds.size());
  ci->ldDegraded = 0;
  ci->ldOffline = 0;
  for (const SimLd &l : c.lds) {
    if (l.params.state == kQdxLdOffline) ++ci->ldOffline;
    if (l.params.state == kQdxLdDegraded || l.params.state == kQdxLdPartiallyDegraded) ++ci->ldDegraded;
  }
  // Enclosures count as physical devices here but not in pdDiskPresent.
  ci->pdPresent = static_cast<uint16_t>(c.drives.size() + c.enclosures.size());
  ci->pdDiskPresent = static_cast<uint16_t>(c.drives.size());
  ci->pdDiskPredFailure = 0;
  ci->pdDiskFailed = 0;
  for (const SimDrive &d : c.drives) {
    if (d.predFailures) ++ci->pdDiskPredFailure;
    if (d.state == kQdxPdFailed) ++ci->pdDiskFailed;
  }
  if (!c.security.keyDigest.empty()) {
    ci->status[0] |= kQdxStatusLockKeyAssigned;
    ci->securityKeyMode = c.security.mode;
  } else {
    // The bit is cleared explicitly because the stored record may carry it from the copy above.
    ci->status[0] &= static_cast<uint8_t>(~kQdxStatusLockKeyAssigned);
    ci->securityKeyMode = 0;
  }
  return out;
}

void fwPciConfigSpace(const SimController &c, uint8_t out[256]) {
  std::memset(out, 0, 256);
  const QdxCtrlInfo &ci = ctrlInfo(c);
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0x00, ci.pciVendorId);
  put16(0x02, ci.pciDeviceId);
  put16(0x04, 0x0147);          // command: I/O, memory, bus master, SERR
  put16(0x06, 0x0010);          // status: capability list
  out[0x08] = 0x02;             // revision
  out[0x0A] = 0x04;             // class: RAID bus controller
  out[0x0B] = 0x01;
  out[0x0E] = 0x00;
  put16(0x2C, ci.pciSubVendorId);
  put16(0x2E, ci.pciSubDeviceId);
  out[0x34] = 0x50;
  out[0x3C] = c.irq;
  out[0x3D] = 0x01;
  // Eight lanes give 8 << 4 | 3 = 0x83; the mask limits the width to six bits.
  put16(0x40, static_cast<uint16_t>((c.pcieLanes & 0x3F) << 4 | 0x3));  // link status: lanes, speed
}

// Elements already present are kept, missing ones are appended from a prototype and surplus ones
// are cut, so the counts decide the list lengths. Slot controls only grow.
void fwNormalizeEnclosure(SimEnclosure &e) {
  auto fill = [](std::vector<SesElement> &v, size_t n, const SesElement &proto) {
    while (v.size() < n) v.push_back(proto);
    v.resize(n);
  };
  SesElement ok;
  fill(e.psus, e.powerSupplies, ok);
  SesElement fan;
  fan.status[1] = 0x01;  // 4 000 rpm in units of 10 rpm
  fan.status[2] = 0x90;
  fan.status[3] = 0x03;  // speed code 3
  fill(e.fanElems, e.fans, fan);
  SesElement temp;
  temp.status[2] = 20 + 25;            // 25 degrees
  temp.threshold[0] = 20 + 60;         // high critical
  temp.threshold[1] = 20 + 50;         // high warning
  temp.threshold[2] = 20 + 5;          // low warning
  temp.threshold[3] = 20 + 0;          // low critical
  fill(e.temps, e.tempSensors, temp);
  fill(e.alarmElems, e.alarms, ok);
  fill(e.simElems, e.sims, ok);
  if (e.slotControl.size() < e.slots) e.slotControl.resize(e.slots, 0);
  if (!e.expanderSasAddress) e.expanderSasAddress = e.sasAddress + 1;
}

namespace {

}  // namespace

// The order matters: array sizes feed the span lengths, and those feed the virtual drive sizes
// that the partition layouts are built for. Values already set are kept.
void fwNormalize(SimSystemState &sys) {
  for (SimController &c : sys.controllers) {
    for (SimArray &a : c.arrays) {
      if (a.size) continue;
      uint64_t smallest = 0;
      for (uint16_t id : a.members)
        if (const SimDrive *d = findDrive(c, id)) {
          uint64_t s = coercedBlocks(c, *d);
          // A smallest of 0 means no drive seen yet. Members that are not found are skipped, so an
          // array with none found keeps size 0.
          if (!smallest || s < smallest) smallest = s;
        }
      a.size = smallest;
    }
    for (SimForeignConfig &f : c.foreign)
      for (SimArray &a : f.arrays) {
        if (a.size) continue;
        uint64_t smallest = 0;
        for (uint16_t id : a.members)
          if (const SimDrive *d = findDrive(c, id)) {
            uint64_t s = coercedBlocks(c, *d);
            if (!smallest || s < smallest) smallest = s;
          }
        a.size = smallest;
      }
    // An open span runs from its start to the end of its array: size 1000 and start 400 give 600.
    // A start at or past the end gives 0 instead of wrapping.
    auto fillSpans = [](std::vector<SimLd> &lds, const std::vector<SimArray> &arrays) {
      for (SimLd &l : lds)
        for (SimSpan &s : l.spans)
          if (!s.blocks)
            for (const SimArray &a : arrays)
              if (a.ref == s.arrayRef) s.blocks = a.size > s.start ? a.size - s.start : 0;
    };
    fillSpans(c.lds, c.arrays);
    for (SimForeignConfig &f : c.foreign) {
      fillSpans(f.lds, f.arrays);
      for (const SimArray &a : f.arrays)
        for (uint16_t id : a.members)
          if (SimDrive *d = findDrive(c, id)) d->foreign = true;
    }
    for (SimDrive &d : c.drives) {
      // Only unconfigured good drives are promoted, so a failed state from the fixture survives.
      // Array membership is tested first and wins over a spare entry.
      if (d.state == kQdxPdUnconfiguredGood && inAnyArray(c, d.deviceId)) d.state = kQdxPdOnline;
      if (d.state == kQdxPdUnconfiguredGood && findSpare(c, d.deviceId)) d.state = kQdxPdHotSpare;
      if (!d.disk.layout.is_null() && d.disk.blocks.empty())
        buildPartitionLayout(d.disk.layout, d.rawBlocks, d.blockSize, &d.disk);
      // The layout is dropped once used, and existing blocks are never overwritten by it.
      d.disk.layout = nullptr;
    }
    auto buildLdLayouts = [&c](std::vector<SimLd> &lds, const std::vector<SimArray> &arrays) {
      for (SimLd &l : lds) {
        if (!l.disk.layout.is_null() && l.disk.blocks.empty()) {
          // The block size comes from the last member drive found; 512 stands in when there is
          // none or it reports 0.
          uint16_t bs = 512;
          for (const SimSpan &s : l.spans)
            for (const SimArray &a : arrays)
              if (a.ref == s.arrayRef)
                for (uint16_t id : a.members)
                  if (const SimDrive *d = findDrive(c, id)) bs = d->blockSize ? d->blockSize : 512;
          buildPartitionLayout(l.disk.layout, ldSizeIn(arrays, l), bs, &l.disk);
        }
        l.disk.layout = nullptr;
      }
    };
    buildLdLayouts(c.lds, c.arrays);
    for (SimForeignConfig &f : c.foreign) buildLdLayouts(f.lds, f.arrays);
    for (SimEnclosure &e : c.enclosures) fwNormalizeEnclosure(e);
    if (c.eventLog.nextSeq == 0) c.eventLog.nextSeq = 1;
  }
}

// `index` must name an existing controller, as it is not checked here. An opcode without a handler
// sets only the status and leaves the state alone.
void fwExecute(SimSystemState &sys, size_t index, const FwCommand &cmd, FwAnswer *ans) {
  Fw fw{sys, sys.controllers[index], cmd, *ans};
  if (FwHandler h = fwHandlerFor(cmd.opcode)) return h(fw);
  ans->status = kQdxStatInvalidCommand;
}

}  // namespace hwsim
