#include "platform/hwsim/ScsiTarget.h"

#include <algorithm>

#include "platform/hwsim/DiskImage.h"
#include "platform/hwsim/FwCore.h"
#include "platform/hwsim/SasTopology.h"
#include "platform/hwsim/SesEnclosure.h"
#include "platform/hwsim/SimDriveLogs.h"
#include "qdx/QdxEnclosure.h"

namespace hwsim {
namespace {

// Sense keys and additional sense codes used here.
constexpr uint8_t kNotReady = 0x02, kIllegalRequest = 0x05;
constexpr uint8_t kAscInvalidOpcode = 0x20, kAscLbaOutOfRange = 0x21, kAscInvalidField = 0x24,
                  kAscInvalidParameter = 0x26, kAscNotReady = 0x04;

void checkCondition(ScsiResult *r, uint8_t key, uint8_t asc, uint8_t ascq = 0) {
  r->status = 2;
  r->data.clear();
  r->sense.assign(18, 0);
  r->sense[0] = 0x70;
  r->sense[2] = key;
  r->sense[7] = 10;
  r->sense[12] = asc;
  r->sense[13] = ascq;
}

void putText(uint8_t *dst, size_t size, const std::string &s) {
  std::memset(dst, ' ', size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}
void putBe16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void putBe32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void putBe64(uint8_t *p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}
uint32_t be32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint64_t be64(const uint8_t *p) { return static_cast<uint64_t>(be32(p)) << 32 | be32(p + 4); }
uint32_t be24(const uint8_t *p) { return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]; }

// What a block device answers, whatever it is.
struct BlockDevice {
  uint8_t peripheralType = 0;
  std::string vendor, product, revision, serial;
  uint8_t vpd83[64] = {};
  uint64_t blocks = 0;
  uint16_t blockSize = 512;
  const SimDisk *disk = nullptr;
  bool spunDown = false;
  SimDrive *drive = nullptr;  // a physical drive
};

Bytes standardInquiry(const BlockDevice &b) {
  // An OEM part's FRU number lies past the usual 96 bytes for SAS drives.
  const bool fru = b.drive && !b.drive->ext.fru.empty();
  Bytes d(fru ? 128 : 96, 0);
  d[0] = b.peripheralType;
  d[2] = 0x06;
  d[3] = 0x02;
  d[4] = static_cast<uint8_t>(d.size() - 5);
  d[7] = 0x02;
  if (b.peripheralType == kQdxScsiTypeEnclosure) d[6] = 0x40;  // enclosure services
  putText(&d[8], 8, b.vendor);
  putText(&d[16], 16, b.product);
  putText(&d[32], 4, b.revision);
  putText(&d[36], 20, b.serial);
  if (fru) {
    if (b.drive->interface == 3) {
      putText(&d[74], 8, b.drive->ext.fru);
    } else {
      putText(&d[114], 12, b.drive->ext.fru);
    }
  }
  return d;
}

[[nodiscard]] bool vpdPage(const BlockDevice &b, uint8_t page, Bytes *out) {
  switch (page) {
    case 0x00:
      *out = {b.peripheralType, 0x00, 0x00, 0x03, 0x00, 0x80, 0x83};
      if (b.drive) {
        // Physical drives also describe their medium.
        out->push_back(0xB1);
        (*out)[3] = 4;
      }
      return true;
    case 0xB1: {
      // Block device characteristics: rotation rate 1 marks a solid-state
      // medium; nominal form factor 3 is 2.5", 2 is 3.5".
      if (!b.drive) return false;
      Bytes d(64, 0);
      d[0] = b.peripheralType;
      d[1] = 0xB1;
      d[3] = 0x3C;
      const uint16_t rate = b.drive->media == 1 ? 1 : 7200;
      d[4] = static_cast<uint8_t>(rate >> 8);
      d[5] = static_cast<uint8_t>(rate);
      d[7] = b.drive->media == 1 ? 3 : 2;
      *out = d;
      return true;
    }
    case 0x80: {
      Bytes d(4 + b.serial.size(), 0);
      d[0] = b.peripheralType;
      d[1] = 0x80;
      d[3] = static_cast<uint8_t>(b.serial.size());
      std::copy(b.serial.begin(), b.serial.end(), d.begin() + 4);
      *out = d;
      return true;
    }
    case 0x83: {
      size_t n = std::min<size_t>(64, 4u + b.vpd83[3]);
      out->assign(b.vpd83, b.vpd83 + n);
      (*out)[0] = b.peripheralType;
      return true;
    }
    case 0x01:
    case 0xC3: {
      // The OEM's enclosures name their parts: serial numbers (page 01h)
      // and the zoning mode (page C3h).
      if (b.peripheralType != kQdxScsiTypeEnclosure || b.vendor != "JOV") return false;
      Bytes d(page == 0x01 ? 32 : 12, ' ');
      d[0] = b.peripheralType;
      d[1] = page;
      d[2] = 0;
      d[3] = static_cast<uint8_t>(d.size() - 4);
      if (page == 0x01) {
        std::memcpy(&d[5], "ES1", 3);
        putText(&d[8], 8, b.serial);
        putText(&d[26], 6, "ESM" + b.serial.substr(0, std::min<size_t>(3, b.serial.size())));
      } else {
        std::memcpy(&d[8], "ZN01", 4);
      }
      *out = d;
      return true;
    }
    default:
      return false;
  }
}

void inquiry(const BlockDevice &b, const uint8_t *cdb, ScsiResult *r) {
  bool evpd = cdb[1] & 0x01;
  if (!evpd) {
    if (cdb[2]) return checkCondition(r, kIllegalRequest, kAscInvalidField);
    r->data = standardInquiry(b);
    return;
  }
  if (!vpdPage(b, cdb[2], &r->data)) checkCondition(r, kIllegalRequest, kAscInvalidField);
}

void readCapacity10(const BlockDevice &b, ScsiResult *r) {
  r->data.assign(8, 0);
  putBe32(&r->data[0], static_cast<uint32_t>(std::min<uint64_t>(b.blocks - 1, 0xFFFFFFFFull)));
  putBe32(&r->data[4], b.blockSize);
}

void readCapacity16(const BlockDevice &b, ScsiResult *r) {
  r->data.assign(32, 0);
  putBe64(&r->data[0], b.blocks - 1);
  putBe32(&r->data[8], b.blockSize);
}

void readBlocks(const BlockDevice &b, uint64_t lba, uint32_t count, ScsiResult *r) {
  if (b.spunDown) return checkCondition(r, kNotReady, kAscNotReady, 0x02);
  if (lba >= b.blocks || count > b.blocks - lba) return checkCondition(r, kIllegalRequest, kAscLbaOutOfRange);
  if (count > 1024) return checkCondition(r, kIllegalRequest, kAscInvalidField);
  r->data.assign(static_cast<size_t>(count) * b.blockSize, 0);
  if (b.disk) readDiskBlocks(*b.disk, lba, count, b.blockSize, r->data.data());
}

// MODE SENSE(6) of the caching page: the drive's write cache enable bit.
void modeSense(const BlockDevice &b, const uint8_t *cdb, ScsiResult *r) {
  uint8_t page = cdb[2] & 0x3F;
  if (page != 0x08 && page != 0x3F) return checkCondition(r, kIllegalRequest, kAscInvalidField);
  Bytes d(4 + 20, 0);
  d[0] = static_cast<uint8_t>(d.size() - 1);
  d[2] = 0x10;
  d[4] = 0x08;
  d[5] = 0x12;
  d[6] = b.drive && b.drive->media != 0 ? 0x04 : 0x00;
  r->data = d;
}

// LOG SENSE: temperature (0x0D) and the SAS port page (0x18) with the PHY
// error counters.
void logSense(const BlockDevice &b, const SimController &c, const uint8_t *cdb, ScsiResult *r) {
  uint8_t page = cdb[2] & 0x3F;
  const SimDrive *d = b.drive;
  if (!d) return checkCondition(r, kIllegalRequest, kAscInvalidField);
  if (page == 0x0D) {
    Bytes p = {0x0D, 0, 0, 12, 0x00, 0x00, 0x03, 0x02, 0x00, d->temperature, 0x00, 0x01, 0x03, 0x02, 0x00, 65};
    r->data = p;
    return;
  }
  if (page == 0x18 && d->interface != 3) {
    Bytes p(4, 0);
    p[0] = 0x18;
    Bytes param(8 + 48, 0);
    putBe16(&param[0], 1);
    param[2] = 0x03;
    param[3] = static_cast<uint8_t>(param.size() - 4);
    param[5] = 0x06;  // SAS
    param[7] = 1;     // one PHY
    uint8_t *phy = &param[8];
    phy[3] = 44;
    phy[4] = 0x10;
    putBe64(phy + 8, d->sasAddress);
    SasTopology t = buildTopology(c);
    for (const TopoExpander &x : t.expanders)
      for (const TopoLink &l : x.phys)
        if (l.drive >= 0 && !l.secondPort && &c.drives[static_cast<size_t>(l.drive)] == d) putBe64(phy + 16, x.address);
    for (int k = 0; k < 4; ++k) putBe32(phy + 32 + 4 * k, d->phyErrors[k]);
    p.insert(p.end(), param.begin(), param.end());
    putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
    r->data = p;
    return;
  }
  if (ssdLogPage(*d, page, &r->data)) return;
  checkCondition(r, kIllegalRequest, kAscInvalidField);
}

// ---- ATA (SATA drives) ----

void ataString(uint16_t *words, size_t first, size_t count, const std::string &s) {
  std::string t = s;
  t.resize(count * 2, ' ');
  for (size_t i = 0; i < count; ++i)
    words[first + i] = static_cast<uint16_t>(static_cast<uint8_t>(t[2 * i]) << 8 | static_cast<uint8_t>(t[2 * i + 1]));
}

Bytes ataIdentify(const SimDrive &d) {
  uint16_t w[256] = {};
  w[0] = 0x0040;
  ataString(w, 10, 10, d.serial);
  ataString(w, 23, 4, d.revision);
  ataString(w, 27, 20, d.ext.ataModel.empty() ? d.product : d.ext.ataModel);
  w[49] = 0x0300;
  uint64_t n = d.rawBlocks;
  uint32_t n28 = static_cast<uint32_t>(std::min<uint64_t>(n, 0x0FFFFFFF));
  w[60] = static_cast<uint16_t>(n28);
  w[61] = static_cast<uint16_t>(n28 >> 16);
  w[80] = 0x01F0;
  w[82] = 0x0001;  // SMART supported
  w[83] = 0x0400;  // 48-bit addresses
  w[85] = 0x0001;  // SMART enabled
  w[86] = 0x0400;
  for (int i = 0; i < 4; ++i) w[100 + i] = static_cast<uint16_t>(n >> (16 * i));
  w[106] = 0x4000;
  w[217] = d.media != 0 ? 1 : 7200;
  Bytes out(512);
  std::memcpy(out.data(), w, 512);
  out[510] = 0xA5;
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + out[i]);
  out[511] = static_cast<uint8_t>(0x100 - sum);
  return out;
}

Bytes smartData(const SimDrive &d) {
  Bytes out(512, 0);
  out[0] = 0x10;
  struct Attr {
    uint8_t id, value;
    uint64_t raw;
  };
  std::vector<Attr> attrs = {{1, 100, 0}, {5, 100, d.mediaErrors}, {9, 99, 8760},
                             {194, static_cast<uint8_t>(100 - std::min<uint8_t>(d.temperature, 99)), d.temperature},
                             {197, 100, 0}, {199, 200, d.phyErrors[0]}};
  if (d.media != 0) attrs.push_back({231, d.lifeLeft, d.lifeLeft});
  for (size_t i = 0; i < attrs.size(); ++i) {
    uint8_t *a = &out[2 + 12 * i];
    a[0] = attrs[i].id;
    a[1] = 0x03;
    a[3] = attrs[i].value;
    a[4] = attrs[i].value;
    for (int k = 0; k < 6; ++k) a[5 + k] = static_cast<uint8_t>(attrs[i].raw >> (8 * k));
  }
  out[362] = 0x82;
  out[367] = 0x7B;
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + out[i]);
  out[511] = static_cast<uint8_t>(0x100 - sum);
  return out;
}

// SATA PHY event counters (log 0x11): counters of 32 bits each.
Bytes phyEventLog(const SimDrive &d) {
  Bytes out(512, 0);
  const uint16_t ids[4] = {0x00B, 0x00D, 0x009, 0x00A};
  size_t at = 4;
  for (int k = 0; k < 4; ++k) {
    uint16_t id = static_cast<uint16_t>(ids[k] | (2 << 12));
    std::memcpy(&out[at], &id, 2);
    std::memcpy(&out[at + 2], &d.phyErrors[k], 4);
    at += 6;
  }
  uint8_t sum = 0;
  for (size_t i = 0; i < 511; ++i) sum = static_cast<uint8_t>(sum + out[i]);
  out[511] = static_cast<uint8_t>(0x100 - sum);
  return out;
}

// An ATA command by its registers; false for one this function does not
// take.
[[nodiscard]] bool ataCommand(SimDrive &d, const AtaRegs &r, Bytes *data, bool *changed) {
  switch (r.command) {
    case 0xEC:
      *data = ataIdentify(d);
      return true;
    case 0xB0:
      if (r.features != 0xD0) return false;
      *data = smartData(d);
      return true;
    case 0x2F:
      if ((r.lba & 0xFF) != 0x11) return false;
      *data = phyEventLog(d);
      if (r.features & 0x01) {
        std::fill(std::begin(d.phyErrors), std::end(d.phyErrors), 0u);
        *changed = true;
      }
      return true;
    default:
      return false;
  }
}

// Runs an ATA command: the basic ones, then the maintenance commands.
[[nodiscard]] bool ataRun(SimSystemState &sys, SimController &c, SimDrive &d, const AtaRegs &r, const Bytes &dataOut,
                          uint32_t dataInLength, Bytes *data, bool *changed) {
  if (ataCommand(d, r, data, changed)) return true;
  data->clear();
  return ataMaintenance(sys, c, d, r, dataOut, dataInLength, data, changed) == AtaOutcome::kDone;
}

void ataPassThrough(SimSystemState &sys, SimController &c, BlockDevice &b, const uint8_t *cdb, const Bytes &dataOut,
                    uint32_t dataInLength, ScsiResult *r) {
  SimDrive *d = b.drive;
  if (!d || d->interface != 3) return checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
  AtaRegs regs;
  if (cdb[0] == 0xA1) {
    regs.features = cdb[3];
    regs.count = cdb[4];
    regs.lba = static_cast<uint64_t>(cdb[5]) | static_cast<uint64_t>(cdb[6]) << 8 | static_cast<uint64_t>(cdb[7]) << 16;
    regs.command = cdb[9];
  } else {
    regs.features = cdb[4];
    regs.count = static_cast<uint16_t>(cdb[5] << 8 | cdb[6]);
    regs.lba = static_cast<uint64_t>(cdb[8]) | static_cast<uint64_t>(cdb[10]) << 8 |
               static_cast<uint64_t>(cdb[12]) << 16 | static_cast<uint64_t>(cdb[7]) << 24 |
               static_cast<uint64_t>(cdb[9]) << 32 | static_cast<uint64_t>(cdb[11]) << 40;
    regs.command = cdb[14];
  }
  if (!ataRun(sys, c, *d, regs, dataOut, dataInLength, &r->data, &r->changed))
    checkCondition(r, kIllegalRequest, kAscInvalidField);
}

BlockDevice deviceOf(SimController &c, const ScsiTargetRef &t) {
  BlockDevice b;
  if (t.kind == ScsiTargetRef::kDrive) {
    SimDrive &d = c.drives[t.index];
    b.vendor = d.interface == 3 ? "ATA" : d.vendor;
    b.product = d.product;
    b.revision = d.revision;
    b.serial = d.serial;
    pdVpd83(d.sasAddress, b.vpd83);
    b.blocks = d.rawBlocks;
    b.blockSize = d.blockSize ? d.blockSize : 512;
    b.disk = &d.disk;
    b.spunDown = d.powerState != 0;
    b.drive = &d;
    b.peripheralType = d.ext.scsiType;
  } else if (t.kind == ScsiTargetRef::kVirtualDrive) {
    SimLd &ld = c.lds[t.index];
    b.vendor = "QOV";
    b.product = std::string(ctrlInfo(c).productName, strnlen(ctrlInfo(c).productName, 16)).substr(0, 16);
    b.revision = "5.10";
    char serial[40];
    uint8_t page[64];
    fwLdVpd83(c, ld, page);
    std::snprintf(serial, sizeof serial, "%02x%02x%02x%02x%02x%02x%02x%02x", page[16], page[17], page[18], page[19],
                  page[20], page[21], page[22], page[23]);
    b.serial = serial;
    std::memcpy(b.vpd83, page, 64);
    b.blocks = fwLdSizeBlocks(c, ld);
    b.blockSize = ldBlockSize(c, ld);
    b.disk = &ld.disk;
  } else if (t.kind == ScsiTargetRef::kEnclosure) {
    SimEnclosure &e = c.enclosures[t.index];
    b.peripheralType = kQdxScsiTypeEnclosure;
    b.vendor = e.vendor;
    b.product = e.product;
    b.revision = e.revision;
    char serial[20];
    std::snprintf(serial, sizeof serial, "%08llX", static_cast<unsigned long long>(e.sasAddress & 0xFFFFFFFFull));
    b.serial = serial;
    pdVpd83(e.sasAddress, b.vpd83);
  }
  return b;
}

void enclosureCommand(SimSystemState &sys, SimController &c, SimEnclosure &e, const BlockDevice &b,
                      const uint8_t *cdb, size_t cdbLength, const Bytes &dataOut, ScsiResult *r) {
  switch (cdb[0]) {
    case 0x00: return;
    case 0x12: return inquiry(b, cdb, r);
    case 0x1C: {
      uint8_t page = (cdb[1] & 0x01) ? cdb[2] : 0x00;
      if (!sesReadPage(c, e, page, &r->data)) checkCondition(r, kIllegalRequest, kAscInvalidField);
      return;
    }
    case 0x1D: {
      uint32_t n = static_cast<uint32_t>(cdb[3]) << 8 | cdb[4];
      Bytes page(dataOut.begin(), dataOut.begin() + std::min<size_t>(n, dataOut.size()));
      if (!(cdb[1] & 0x10) || !sesWritePage(sys, c, e, page)) return checkCondition(r, kIllegalRequest, kAscInvalidParameter);
      r->changed = true;
      return;
    }
    case 0x3B: {
      MicrocodeTarget t{e.deviceId, e.product, &e.revision, &e.download, nullptr};
      uint8_t asc = 0;
      r->changed = true;
      if (!writeBuffer(sys, c, t, cdb, cdbLength, dataOut, &asc)) checkCondition(r, kIllegalRequest, asc);
      return;
    }
    default:
      return checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
  }
}

}  // namespace

uint16_t ldBlockSize(const SimController &c, const SimLd &ld) {
  for (const SimSpan &s : ld.spans)
    if (const SimArray *a = findArray(c, s.arrayRef))
      for (uint16_t id : a->members)
        if (const SimDrive *d = id == kQdxMissingDrive ? nullptr : findDrive(c, id))
          return d->blockSize ? d->blockSize : 512;
  return 512;
}

ScsiTargetRef scsiTargetOf(const SimController &c, uint8_t frameCommand, uint8_t target) {
  ScsiTargetRef t;
  if (frameCommand == 3) {
    for (size_t i = 0; i < c.lds.size(); ++i)
      if (c.lds[i].props.targetId == target) return {ScsiTargetRef::kVirtualDrive, i};
    return t;
  }
  // The frame names a device id in one byte: only a device whose whole id
  // is that byte answers; one with a wider id cannot be addressed by it.
  for (size_t i = 0; i < c.drives.size(); ++i)
    if (c.drives[i].deviceId == target) return {ScsiTargetRef::kDrive, i};
  for (size_t i = 0; i < c.enclosures.size(); ++i)
    if (c.enclosures[i].deviceId == target) return {ScsiTargetRef::kEnclosure, i};
  return t;
}

void scsiExecute(SimSystemState &sys, SimController &c, const ScsiTargetRef &t, const uint8_t *cdb,
                 size_t cdbLength, const Bytes &dataOut, uint32_t dataInLength, ScsiResult *r) {
  *r = ScsiResult{};
  if (cdbLength < 6) return checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
  BlockDevice b = deviceOf(c, t);
  if (t.kind == ScsiTargetRef::kEnclosure) {
    enclosureCommand(sys, c, c.enclosures[t.index], b, cdb, cdbLength, dataOut, r);
  } else {
    switch (cdb[0]) {
      case 0x00:
        if (b.spunDown) checkCondition(r, kNotReady, kAscNotReady, 0x02);
        break;
      case 0x12: inquiry(b, cdb, r); break;
      case 0x25: readCapacity10(b, r); break;
      case 0x9E:
        if ((cdb[1] & 0x1F) == 0x10 && cdbLength >= 16) readCapacity16(b, r);
        else checkCondition(r, kIllegalRequest, kAscInvalidField);
        break;
      case 0x28:
        readBlocks(b, be32(cdb + 2), static_cast<uint32_t>(cdb[7]) << 8 | cdb[8], r);
        break;
      case 0x88:
        if (cdbLength < 16) return checkCondition(r, kIllegalRequest, kAscInvalidField);
        readBlocks(b, be64(cdb + 2), be32(cdb + 10), r);
        break;
      case 0x1A: modeSense(b, cdb, r); break;
      case 0x4D:
        if (cdbLength < 10) return checkCondition(r, kIllegalRequest, kAscInvalidField);
        logSense(b, c, cdb, r);
        break;
      case 0x4C:
        // LOG SELECT with PCR: the drive's counters start over.
        if (!b.drive || !(cdb[1] & 0x02)) return checkCondition(r, kIllegalRequest, kAscInvalidField);
        std::fill(std::begin(b.drive->phyErrors), std::end(b.drive->phyErrors), 0u);
        r->changed = true;
        break;
      case 0xA1:
      case 0x85: {
        if (cdb[0] == 0x85 && cdbLength < 16) return checkCondition(r, kIllegalRequest, kAscInvalidField);
        if (cdb[0] == 0xA1 && cdbLength < 12) return checkCondition(r, kIllegalRequest, kAscInvalidField);
        ataPassThrough(sys, c, b, cdb, dataOut, dataInLength, r);
        break;
      }
      case 0x37: {
        // READ DEFECT DATA (10) of a disk: the list header, whose length
        // counts the 8-byte descriptors of the primary and grown lists asked
        // for, then the descriptors.
        if (!b.drive || b.drive->ext.scsiType != 0 || cdbLength < 10)
          return checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
        const bool primary = (cdb[2] & 0x10) != 0, grown = (cdb[2] & 0x08) != 0;
        const uint32_t entries = std::min<uint32_t>(
            (primary ? b.drive->ext.primaryDefects : 0u) + (grown ? b.drive->ext.grownDefects : 0u), 0x1FFF);
        r->data.assign(4 + entries * 8, 0);
        r->data[1] = static_cast<uint8_t>(cdb[2] & 0x1F);
        putBe16(&r->data[2], static_cast<uint16_t>(entries * 8));
        const uint32_t allocation = static_cast<uint32_t>(cdb[7]) << 8 | cdb[8];
        if (r->data.size() > allocation) r->data.resize(allocation);
        break;
      }
      case 0x3C:
        // READ BUFFER, error history.
        if (!b.drive || (cdb[1] & 0x1F) != 0x1C || !errorHistoryBuffer(*b.drive, cdb[2], be24(cdb + 6), &r->data))
          checkCondition(r, kIllegalRequest, kAscInvalidField);
        break;
      case 0x3B: {
        if (!b.drive) return checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
        SimDrive &d = *b.drive;
        MicrocodeTarget target{d.deviceId, d.product, &d.revision, &d.ext.download, &d};
        uint8_t asc = 0;
        r->changed = true;
        if (!writeBuffer(sys, c, target, cdb, cdbLength, dataOut, &asc)) checkCondition(r, kIllegalRequest, asc);
        break;
      }
      default:
        checkCondition(r, kIllegalRequest, kAscInvalidOpcode);
        break;
    }
  }
  if (r->status == 0 && r->data.size() > dataInLength) r->data.resize(dataInLength);
}

[[nodiscard]] uint8_t stpExecute(SimSystemState &sys, SimController &c, SimDrive &d, const uint8_t fis[20], const Bytes &dataOut,
                                 uint32_t dataInLength, uint8_t responseFis[20], Bytes *data, bool *changed) {
  std::memset(responseFis, 0, 20);
  responseFis[0] = 0x34;  // device-to-host register FIS
  if (d.interface != 3) return kQdxStatInvalidParameter;
  if (fis[0] != 0x27) return kQdxStatInvalidParameter;
  AtaRegs regs;
  regs.command = fis[2];
  regs.features = fis[3];
  regs.lba = static_cast<uint64_t>(fis[4]) | static_cast<uint64_t>(fis[5]) << 8 | static_cast<uint64_t>(fis[6]) << 16 |
             static_cast<uint64_t>(fis[8]) << 24 | static_cast<uint64_t>(fis[9]) << 32 | static_cast<uint64_t>(fis[10]) << 40;
  regs.count = static_cast<uint16_t>(fis[12] | fis[13] << 8);
  if (!ataRun(sys, c, d, regs, dataOut, dataInLength, data, changed)) {
    responseFis[2] = 0x51;  // error
    responseFis[3] = 0x04;  // aborted
    data->clear();
    return kQdxStatScsiDoneWithError;
  }
  responseFis[2] = 0x50;
  if (data->size() > dataInLength) data->resize(dataInLength);
  return kQdxStatOk;
}

namespace {

Bytes smpFrame(uint8_t function, uint8_t result, size_t length) {
  Bytes r(length, 0);
  r[0] = 0x41;
  r[1] = function;
  r[2] = result;
  r[3] = static_cast<uint8_t>((length - 4 - 4) / 4);
  return r;
}

}  // namespace

[[nodiscard]] uint8_t smpExecute(const SimController &c, uint64_t address, const Bytes &request, Bytes *response) {
  SasTopology t = buildTopology(c);
  const TopoExpander *x = findExpander(t, address);
  if (!x) return kQdxStatDeviceNotFound;
  if (request.size() < 4 || request[0] != 0x40) return kQdxStatInvalidParameter;
  uint8_t function = request[1];
  const SimEnclosure *en = x->enclosure >= 0 ? &c.enclosures[static_cast<size_t>(x->enclosure)] : nullptr;
  switch (function) {
    case 0x00: {  // REPORT GENERAL
      Bytes r = smpFrame(0x00, 0x00, 32 + 4);
      if (en) putBe16(&r[4], static_cast<uint16_t>(en->generation));
      r[9] = static_cast<uint8_t>(x->phys.size());
      if (en) putBe64(&r[12], en->sasAddress);
      *response = r;
      return kQdxStatOk;
    }
    case 0x10:    // DISCOVER
    case 0x11: {  // REPORT PHY ERROR LOG
      if (request.size() < 12) return kQdxStatInvalidParameter;
      uint8_t phy = request[9];
      if (phy >= x->phys.size()) {
        Bytes r = smpFrame(function, 0x10, 12);  // phy does not exist
        r[9] = phy;
        *response = r;
        return kQdxStatOk;
      }
      const TopoLink &l = x->phys[phy];
      if (function == 0x11) {
        Bytes r = smpFrame(0x11, 0x00, 28 + 4);
        r[9] = phy;
        if (l.drive >= 0)
          for (int k = 0; k < 4; ++k) putBe32(&r[12 + 4 * k], c.drives[static_cast<size_t>(l.drive)].phyErrors[k]);
        *response = r;
        return kQdxStatOk;
      }
      Bytes r = smpFrame(0x10, 0x00, 60 + 4);
      r[9] = phy;
      r[12] = static_cast<uint8_t>((l.type & 0x07) << 4);
      r[13] = l.type == kTopoNone ? 0x00 : l.linkRate;
      r[14] = l.initiatorBits;
      r[15] = l.targetBits;
      putBe64(&r[16], x->address);
      putBe64(&r[24], l.address);
      r[32] = l.phy;
      if (l.sesOf >= 0) r[43] = 0x80;  // the SES device sits on the virtual PHY
      r[44] = l.type == kTopoEdgeExpander ? 0x01 : 0x00;  // routing: direct for end devices
      *response = r;
      return kQdxStatOk;
    }
    default: {
      *response = smpFrame(function, 0x01, 8);  // unknown SMP function
      return kQdxStatOk;
    }
  }
}

}  // namespace hwsim
