/*
 * Answers SCSI commands sent to the simulated enclosures and drives from the controller model. An
 * enclosure command is first resolved from unit and LUN to an enclosure and possibly one of its
 * processors, then goes to the INQUIRY, processor, SES or SAF-TE handler. SES pages are served
 * from a temporary copy of the enclosure, and an accepted page write is copied back into the
 * model. Replies pass through one helper that clears the caller's buffer and keeps its length, and
 * refusals through another that fills in the sense data. Handlers that alter the model set
 * `changed` in the answer.
 */
#include "platform/hwsim/QzScsi.h"

#include <algorithm>
#include <cstring>

#include "platform/hwsim/SesEnclosure.h"

namespace hwsim {
namespace {

// Reads n bytes, most significant first, so 01 02 gives 0x0102 = 258. The result holds 32 bits, so
// n must not exceed 4; 64-bit fields are joined from two calls.
uint32_t be(const uint8_t *p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// Fills a fixed-width SCSI text field: padded with spaces, no terminating zero, longer text cut.
// "AB" in a field of 4 becomes "AB" and two spaces.
void putText(uint8_t *dst, size_t size, const std::string &s) {
  std::memset(dst, ' ', size);
  std::memcpy(dst, s.data(), std::min(s.size(), size));
}

// Fails the command on both levels, SCSI status and firmware error. It returns void, which lets
// the void handlers end with `return checkCondition(...)`.
void checkCondition(QzScsiAnswer *a, uint8_t key, uint8_t asc, const std::string &detail) {
  a->status = 2;
  a->sense.assign(18, 0);
  a->sense[0] = 0x70;
  a->sense[2] = key;
  // Additional sense length: the 18 bytes less the 8 up to and including this one.
  a->sense[7] = 10;
  a->sense[12] = asc;
  a->fwError = 0x0295;
  a->detail = detail;
}

// Clears the whole buffer before copying, so none of the bytes the host sent remain behind a short
// reply. The buffer keeps its size; a longer reply is cut to it.
void answer(Bytes *data, const Bytes &reply) {
  std::fill(data->begin(), data->end(), 0);
  std::copy(reply.begin(), reply.begin() + static_cast<long>(std::min(reply.size(), data->size())), data->begin());
}

// Standard INQUIRY data of the enclosure's device on a LUN, or of the
// enclosure processor there.
Bytes inquiry(const QzEnclosure &e, const QzSep *sep, bool present) {
  Bytes r(56, 0);
  if (!present) {
    // An absent LUN is still a successful INQUIRY: the host learns of the absence from this byte,
    // and the other 55 bytes stay zero.
    r[0] = 0x7F;  // no device on this LUN
    return r;
  }
  // Device type 0x0D (enclosure services) is for LUN 0 or a sub-enclosure of an SES enclosure; a
  // processor on another LUN and a SAF-TE enclosure report 0x03 (processor).
  r[0] = !e.ses || (sep && sep->lun != 0) ? 0x03 : 0x0D;
  r[2] = 5;
  r[3] = 2;
  // The additional length does not count the first five bytes: 56 - 5 = 51.
  r[4] = static_cast<uint8_t>(r.size() - 5);
  putText(&r[8], 8, sep ? sep->vendor : e.vendor);
  putText(&r[16], 16, sep ? sep->product : e.product);
  putText(&r[32], 4, sep ? sep->revision : e.revision);
  if (sep && sep->board) putText(&r[36], 20, sep->boardName);
  if (!e.ses) std::memcpy(&r[44], "SAF-TE", 6);
  return r;
}

// Builds a vital product data page into *r. False means the page is not supported, which the
// caller turns into a check condition.
[[nodiscard]] bool vpd(const QzEnclosure &e, const QzSep *sep, uint8_t page, Bytes *r) {
  const uint8_t type = sep && sep->lun != 0 ? 0x03 : 0x0D;
  switch (page) {
    case 0x00: *r = {type, 0x00, 0x00, 0x04, 0x00, 0x02, 0x80, 0x83}; return true;
    case 0x02: {
      // The board's running version: eight digits at offset 73.
      if (!sep || !sep->board) return false;
      // The page length in bytes 2-3 is 0x01FC = 508, the 512 bytes less the 4-byte header, so the
      // two must change together.
      r->assign(512, 0);
      (*r)[0] = type;
      (*r)[1] = 0x02;
      (*r)[2] = 0x01;
      (*r)[3] = 0xFC;
      std::memcpy(r->data() + 73, sep->boardVersion.data(), std::min<size_t>(sep->boardVersion.size(), 8));
      return true;
    }
    case 0x80:
      *r = {type, 0x80, 0x00, static_cast<uint8_t>(e.serial.size())};
      r->insert(r->end(), e.serial.begin(), e.serial.end());
      return true;
    case 0x83: {
      // A processor without an identifier of its own (zero) reports the enclosure's.
      const uint64_t naa = sep && sep->naa ? sep->naa : e.logicalId;
      *r = {type, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08};
      // Most significant byte first; these 8 bytes and the 4-byte descriptor header make up the
      // page length of 12.
      for (int i = 0; i < 8; ++i) r->push_back(static_cast<uint8_t>(naa >> (56 - 8 * i)));
      return true;
    }
    default: return false;
  }
}

// The first chunk of an image: its head is kept; `runs` when the image
// replaces the running one at the next restart.
void stage(QzSep &sep, const uint8_t *p, size_t n, bool runs) {
  // The copy is bounded by the chunk, so a first chunk shorter than the head leaves a shorter
  // pending header.
  sep.pendingHeader.assign(p, p + std::min<size_t>(n, sep.board ? 512 : 84));
  sep.staged = runs;
}

// READ BUFFER and WRITE BUFFER to an enclosure processor: its registers
// (mode 1, buffer 0xC2, the register's address in bytes 3-6), its running
// image header (mode 2, buffers 0, 1 and 0xE1) and images written in
// chunks (mode 2 or, on a board, 0x0E; offset in bytes 3-5).
void sepBuffer(QzSep &sep, const uint8_t *cdb, Bytes *data, QzScsiAnswer *a) {
  const uint8_t mode = cdb[1] & 0x1F, id = cdb[2];
  // Boards have no registers here; the same request to a board falls through to the refusal at the
  // end.
  if (mode == 1 && id == 0xC2 && !sep.board) {
    const uint32_t address = be(cdb + 3, 4);
    auto reg = sep.registers.find(address);
    if (reg == sep.registers.end()) return checkCondition(a, 5, 0x24, "no such register");
    if (cdb[0] == 0x3C) {
      Bytes value(4);
      // The register's value travels least significant byte first, unlike its address: 0x12345678
      // is sent as 78 56 34 12. The write below reads the same order.
      for (int i = 0; i < 4; ++i) value[i] = static_cast<uint8_t>(reg->second >> (8 * i));
      return answer(data, value);
    }
    if (data->size() < 4) return checkCondition(a, 5, 0x26, "register value too short");
    reg->second = static_cast<uint32_t>((*data)[0]) | static_cast<uint32_t>((*data)[1]) << 8 |
                  static_cast<uint32_t>((*data)[2]) << 16 | static_cast<uint32_t>((*data)[3]) << 24;
    a->changed = true;
    return;
  }
  if (cdb[0] == 0x3C && mode == 2 && !sep.board && (id == 0 || id == 1 || id == 0xE1)) {
    Bytes header = sep.imageHeader;
    // Resizing can also lengthen: a stored header shorter than the requested length is filled up
    // with zeros, to 1024 bytes at most.
    header.resize(std::min<size_t>(be(cdb + 6, 3), 1024), 0);
    return answer(data, header);
  }
  if (cdb[0] == 0x3B && (mode == 2 || (sep.board && mode == 0x0E))) {
    const uint32_t offset = be(cdb + 3, 3), length = be(cdb + 6, 3);
    // A chunk must start where the last one ended; after 4096 bytes from offset 0 the next offset
    // is 4096. Offset 0 is taken at any time and starts the transfer over.
    if (offset != 0 && offset != sep.received) return checkCondition(a, 5, 0x26, "chunk out of order");
    if (length > data->size()) return checkCondition(a, 5, 0x26, "chunk longer than its data");
    // The image's head tells what it is: a board's version line, an
    // expander's header (buffer 0xE2; a descriptor-list image, 0xE3,
    // carries none this processor reads back).
    if (offset == 0) stage(sep, data->data(), length, sep.board || id == 0xE2);
    sep.received = offset + length;
    a->changed = true;
    return;
  }
  checkCondition(a, 5, 0x24, "buffer not supported");
}

// The download microcode page (0x0E) an expander takes by SEND DIAGNOSTIC:
// chunks in order (offset at 12, whole length at 16, chunk length at 20,
// data from 24); the running image header becomes the new image's once the
// whole image is there. RECEIVE DIAGNOSTIC RESULTS of page 0x0E reports
// the status (byte 10: 0x80 after a refused chunk).
void sepDiagnostic(QzSep &sep, const uint8_t *cdb, Bytes *data, QzScsiAnswer *a) {
  if (cdb[0] == 0x1C) {
    if (!(cdb[1] & 1) || cdb[2] != 0x0E) return checkCondition(a, 5, 0x24, "page not supported");
    Bytes page(12, 0);
    page[0] = 0x0E;
    // The page length, again without the 4-byte header: 12 - 4 = 8.
    page[3] = 8;
    page[10] = sep.downloadStatus;
    page.resize(std::min<size_t>(page.size(), be(cdb + 3, 2)));
    return answer(data, page);
  }
  // The length the CDB claims is cut to the data really there, so the checks on `length` below
  // also bound the reads from `p`.
  const size_t length = std::min<size_t>(be(cdb + 3, 2), data->size());
  const uint8_t *p = data->data();
  // The 24 bytes are the page's fixed part. They must be there before the fields at 12, 16 and 20
  // are read.
  if (!(cdb[1] & 0x10) || length < 24 || p[0] != 0x0E) return checkCondition(a, 5, 0x26, "not a download page");
  const uint32_t offset = be(p + 12, 4), total = be(p + 16, 4), n = be(p + 20, 4);
  a->changed = true;
  // The sums are made in 64 bits because these fields come from the host: with n = 0xFFFFFFF0, 24
  // + n would wrap to 8 in 32 bits and pass the check.
  if (24 + uint64_t{n} > length || (offset != 0 && offset != sep.received) || uint64_t{offset} + n > total) {
    sep.downloadStatus = 0x80;
    sep.staged = false;
    return checkCondition(a, 5, 0x26, "download chunk refused");
  }
  // The first chunk drops what an earlier download had staged and clears its refused status. A
  // refused chunk never gets here, so its 0x80 stays readable until a new first chunk is accepted.
  if (offset == 0) {
    stage(sep, p + 24, n, false);
    sep.downloadStatus = 0;
  }
  sep.received = offset + n;
  // Whole, a header image (buffer 2) runs from the next restart on.
  sep.staged = sep.received == total && !sep.board && p[11] == 2;
}

// The simulator's enclosure services answer the SES pages; they see the
// enclosure and the drives in its slots as they see a RAID controller's.
struct SesView {
  SimController controller;
  SimEnclosure enclosure;
};

// Builds the view by value: changes made to it do not reach the model until keepSes copies them
// back.
SesView sesView(const QzController &c, const QzEnclosure &e) {
  SesView v;
  SimEnclosure &s = v.enclosure;
  s.deviceId = static_cast<uint16_t>(0x1000 + e.position);
  s.slots = e.slots;
  s.vendor = e.vendor;
  s.product = e.product;
  s.revision = e.revision;
  s.sasAddress = e.logicalId;
  s.generation = e.generation;
  auto convert = [](const std::vector<QzElement> &from, std::vector<SesElement> *to) {
    to->clear();
    for (const QzElement &x : from) {
      SesElement el;
      std::memcpy(el.status, x.status, 4);
      std::memcpy(el.threshold, x.threshold, 4);
      to->push_back(el);
    }
  };
  // Element order is kept, since keepSes pairs the elements up again by index.
  convert(e.powerSupplies, &s.psus);
  convert(e.fans, &s.fanElems);
  convert(e.tempSensors, &s.temps);
  convert(e.alarms, &s.alarmElems);
  convert(e.sims, &s.simElems);
  convert(e.enclosureElements, &s.enclosureElems);
  s.powerSupplies = static_cast<uint8_t>(s.psus.size());
  s.fans = static_cast<uint8_t>(s.fanElems.size());
  s.tempSensors = static_cast<uint8_t>(s.temps.size());
  s.alarms = static_cast<uint8_t>(s.alarmElems.size());
  s.sims = static_cast<uint8_t>(s.simElems.size());
  s.slotControl = e.slotControl;
  // Gives each slot a control byte, zero if the model has none, so the loop below can index by
  // slot.
  s.slotControl.resize(e.slots, 0);
  for (uint8_t slot = 0; slot < e.slots; ++slot) {
    const QzDrive *d = qzDriveInSlot(c, e, slot);
    // Empty slots get no entry, so a drive's index in the view is not its slot number.
    if (!d) continue;
    SimDrive drv;
    drv.deviceId = d->port;
    drv.enclosureDeviceId = s.deviceId;
    drv.slot = slot;
    drv.state = d->usable ? 0x18 : 0x11;
    drv.locate = s.slotControl[slot] & 0x02;
    v.controller.drives.push_back(drv);
  }
  // The enclosure is copied in here, after it is complete. Page reads and writes work on this
  // copy, enclosures[0], not on v.enclosure.
  v.controller.enclosures.push_back(s);
  return v;
}

}  // namespace

// Checks the same view the page commands use, so the result holds for what a host would be served.
std::string qzSesPagesFault(const QzController &c, const QzEnclosure &e) {
  return sesPagesFault(sesView(c, e).controller.enclosures[0]);
}

namespace {

// Writes back what a control page may alter: element status and thresholds, slot control bytes and
// the generation. Identity, slot count and drives stay the model's. Copying stops at the shorter
// list, so the number of elements in the model does not change.
void keepSes(const SesView &v, QzEnclosure *e) {
  const SimEnclosure &s = v.controller.enclosures[0];
  auto convert = [](const std::vector<SesElement> &from, std::vector<QzElement> *to) {
    for (size_t i = 0; i < from.size() && i < to->size(); ++i) {
      std::memcpy((*to)[i].status, from[i].status, 4);
      std::memcpy((*to)[i].threshold, from[i].threshold, 4);
    }
  };
  convert(s.psus, &e->powerSupplies);
  convert(s.fanElems, &e->fans);
  convert(s.temps, &e->tempSensors);
  convert(s.alarmElems, &e->alarms);
  convert(s.simElems, &e->sims);
  convert(s.enclosureElems, &e->enclosureElements);
  e->slotControl = s.slotControl;
  e->generation = s.generation;
}

// Serves the two diagnostic commands for an enclosure. Reads are answered from a fresh view;
// writes are tried on a view and kept if accepted.
void sesCommand(SimSystemState &sys, const QzController &c, QzEnclosure &e, const uint8_t *cdb, Bytes *data,
                QzScsiAnswer *a) {
  switch (cdb[0]) {
    case 0x1C: {  // RECEIVE DIAGNOSTIC RESULTS
      Bytes page;
      const uint8_t code = cdb[2];
      SesView v = sesView(c, e);
      if (!(cdb[1] & 1)) return checkCondition(a, 5, 0x24, "page code not valid");
      // The enclosure's own help text takes precedence over the enclosure services' page 0x03;
      // without a text the request goes to them like any other.
      if (code == 0x03 && !e.helpText.empty()) {
        page = {0x03, 0x00, static_cast<uint8_t>(e.helpText.size() >> 8), static_cast<uint8_t>(e.helpText.size())};
        page.insert(page.end(), e.helpText.begin(), e.helpText.end());
      } else if (!sesReadPage(v.controller, v.controller.enclosures[0], code, &page)) {
        return checkCondition(a, 5, 0x24, "page not supported");
      }
      if (code == 0x00 && !e.helpText.empty()) {
        // The help text page is the enclosure's own.
        page.insert(std::find(page.begin() + 4, page.end(), 0x05), 0x03);
        // The list grew by one, so its length is set again: pages 0, 1, 2, 5 become 0, 1, 2, 3, 5
        // and the length goes from 4 to 5. If page 5 is not listed, 3 goes at the end.
        page[3] = static_cast<uint8_t>(page.size() - 4);
      }
      Bytes reply(page.begin(), page.begin() + static_cast<long>(std::min<size_t>(page.size(), be(cdb + 3, 2))));
      return answer(data, reply);
    }
    case 0x1D: {  // SEND DIAGNOSTIC
      const size_t length = std::min<size_t>(be(cdb + 3, 2), data->size());
      SesView v = sesView(c, e);
      // The enclosure services get a throwaway system state with the real clock, so whatever they
      // record in it is dropped and `sys` stays as it was.
      SimSystemState scratch;
      scratch.clock = sys.clock;
      Bytes page(data->begin(), data->begin() + static_cast<long>(length));
      if (!(cdb[1] & 0x10) || !sesWritePage(scratch, v.controller, v.controller.enclosures[0], page))
        return checkCondition(a, 5, 0x26, "invalid field in parameter list");
      // Reached after an accepted page only; a refused one leaves the model's enclosure untouched,
      // even if the view was partly changed.
      keepSes(v, &e);
      a->changed = true;
      return;
    }
    default:
      return checkCondition(a, 5, 0x20, "invalid command operation code");
  }
}

// SAF-TE buffers: 0 configuration, 1 enclosure status, 4 slot status,
// 5 the enclosure's control bytes.
Bytes safteBuffer(const QzController &c, const QzEnclosure &e, uint8_t id, bool *known) {
  *known = true;
  const size_t fans = e.fans.size(), psus = e.powerSupplies.size(), temps = e.tempSensors.size();
  switch (id) {
    case 0: {
      Bytes b(64, 0);
      b[0] = static_cast<uint8_t>(fans);
      b[1] = static_cast<uint8_t>(psus);
      b[2] = e.slots;
      b[3] = e.door ? 1 : 0;
      b[4] = static_cast<uint8_t>(temps);
      b[5] = e.alarms.empty() ? 0 : 1;
      b[6] = e.celsius ? 0x80 : 0;
      return b;
    }
    case 1: {
      // The layout depends on the counts in buffer 0. With 2 fans, 1 supply, 4 slots and 1 sensor:
      // fans at 0-1, supply at 2, slots at 3-6, two flag bytes at 7-8, sensor at 9.
      Bytes b;
      for (const QzElement &f : e.fans) b.push_back(f.status[0]);
      for (const QzElement &p : e.powerSupplies) b.push_back(p.status[0]);
      for (uint8_t slot = 0; slot < e.slots; ++slot) {
        const QzDrive *d = qzDriveInSlot(c, e, slot);
        // The slot byte is the drive's port, or 0xFF for an empty slot.
        b.push_back(d ? d->port : 0xFF);
      }
      b.push_back(static_cast<uint8_t>((e.enclosureBytes[1] & 0x04) ? 1 : 0));
      b.push_back(static_cast<uint8_t>((e.enclosureBytes[0] & 0x01) ? 1 : 0));
      for (const QzElement &t : e.tempSensors) b.push_back(t.status[2]);
      return b;
    }
    case 4: {
      // A 4-byte word per slot, one byte left zero, then an identify byte per slot. With 4 slots
      // that is 21 bytes: words at 0-15, the zero at 16, and slot 2's identify byte at 19.
      Bytes b(4 * e.slots + 1 + e.slots, 0);
      for (uint8_t slot = 0; slot < e.slots; ++slot) {
        const QzDrive *d = qzDriveInSlot(c, e, slot);
        uint32_t word = d ? (d->usable ? 0x1 : 0x2) : 0;
        for (int i = 0; i < 4; ++i) b[4 * slot + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
        b[4 * e.slots + 1 + slot] = slot < e.slotControl.size() && (e.slotControl[slot] & 0x02) ? 1 : 0;
      }
      return b;
    }
    case 5: return Bytes(e.enclosureBytes, e.enclosureBytes + 3);
    default: *known = false; return {};
  }
}

// The dispatcher passes just READ BUFFER and WRITE BUFFER here, so whatever is not 0x3C is treated
// as a write.
void safteCommand(const QzController &c, QzEnclosure &e, const uint8_t *cdb, Bytes *data, QzScsiAnswer *a) {
  if ((cdb[1] & 0x1F) != 1) return checkCondition(a, 5, 0x24, "buffer mode not supported");
  if (cdb[0] == 0x3C) {  // READ BUFFER
    bool known = false;
    Bytes b = safteBuffer(c, e, cdb[2], &known);
    if (!known) return checkCondition(a, 5, 0x24, "no such buffer");
    b.resize(std::min<size_t>(b.size(), be(cdb + 6, 3)));
    return answer(data, b);
  }
  // WRITE BUFFER: 0x12 a slot's identify request, 0x15 the enclosure's
  // control bytes.
  const size_t length = std::min<size_t>(be(cdb + 6, 3), data->size());
  // Both requests below fit in four bytes, so this one check covers their reads of `p`.
  if (length < 4) return checkCondition(a, 5, 0x26, "parameter list too short");
  const uint8_t *p = data->data();
  if (p[0] == 0x12) {
    if (p[1] >= e.slots) return checkCondition(a, 5, 0x26, "no such slot");
    e.slotControl.resize(e.slots, 0);
    uint8_t &v = e.slotControl[p[1]];
    // Changes bit 0x02 and keeps the slot's other control bits. It is the bit sesView reads as
    // locate and buffer 4 reports.
    v = static_cast<uint8_t>((p[2] & 0x04) ? v | 0x02 : v & ~0x02);
  } else if (p[0] == 0x15) {
    // Replaces all three control bytes; buffer 5 returns them as written, and buffer 1 derives its
    // two flag bytes from them.
    std::memcpy(e.enclosureBytes, p + 1, 3);
  } else {
    return checkCondition(a, 5, 0x26, "unknown control buffer");
  }
  a->changed = true;
}

}  // namespace

// Finds the target, then dispatches. Three outcomes are kept apart: no enclosure gives a firmware
// error without sense data, an enclosure without that LUN still answers a standard INQUIRY, and a
// present LUN gets the full set of commands.
void qzScsiCommand(SimSystemState &sys, QzController &c, uint8_t unit, uint8_t lun, const uint8_t *cdb, Bytes *data,
                   QzScsiAnswer *a) {
  QzEnclosure *e = nullptr;
  QzSep *sep = nullptr;
  bool present = false;
  if (unit >= 64) {
    for (QzEnclosure &x : c.enclosures) {
      if (x.ses && x.position == unit - 64 && lun != 0 && x.lun == lun) {
        // A sub-enclosure answers on its own LUN.
        e = &x;
        present = true;
        break;
      }
      if (x.ses && x.position == unit - 64 && x.lun == 0) {
        // The search goes on after this match, because a sub-enclosure later in the list may own
        // the LUN exactly.
        e = &x;
        for (QzSep &p : x.seps)
          if (p.lun == lun) sep = &p;
        present = lun == 0 || sep;
      } else if (!x.ses && unit == 64 && x.position == lun) {
        e = &x;
        present = true;
      }
    }
  }
  if (!e) {
    a->fwError = 0x010A;
    a->detail = "no target " + std::to_string(unit);
    return;
  }
  // INQUIRY comes before the presence check below, since it is how a host finds out that a LUN is
  // empty.
  if (cdb[0] == 0x12) {
    Bytes reply;
    if (!(cdb[1] & 1)) {
      reply = inquiry(*e, sep, present);
    } else if (!present || !vpd(*e, sep, cdb[2], &reply)) {
      return checkCondition(a, 5, 0x24, "page not supported");
    }
    reply.resize(std::min<size_t>(reply.size(), be(cdb + 3, 2)));
    return answer(data, reply);
  }
  if (!present) return checkCondition(a, 5, 0x25, "logical unit not supported");
  // The order matters: a processor on LUN 0 takes the buffer commands itself, while its diagnostic
  // pages fall through to the enclosure's SES pages. On other LUNs the processor takes both.
  if (sep && (cdb[0] == 0x3C || cdb[0] == 0x3B)) return sepBuffer(*sep, cdb, data, a);
  if (sep && sep->lun != 0 && (cdb[0] == 0x1C || cdb[0] == 0x1D)) return sepDiagnostic(*sep, cdb, data, a);
  if (e->ses && (lun == 0 || !sep)) return sesCommand(sys, c, *e, cdb, data, a);
  if (cdb[0] == 0x3C || cdb[0] == 0x3B) return safteCommand(c, *e, cdb, data, a);
  checkCondition(a, 5, 0x20, "invalid command operation code");
}

// Works on a const controller, so nothing here alters the model; a missing drive ends in a
// firmware error without sense data.
void qzDriveScsiCommand(const QzController &c, uint8_t port, const uint8_t *cdb, Bytes *data, QzScsiAnswer *a) {
  const QzDrive *d = nullptr;
  for (const QzDrive &x : c.drives)
    if (x.port == port && x.present) d = &x;
  if (!d) {
    a->fwError = 0x010A;
    a->detail = "no drive on port " + std::to_string(port);
    return;
  }
  // Reads a stored text parameter of the drive, cut at its first zero byte; a parameter that is
  // not stored reads as empty text.
  auto text = [&](uint16_t param) {
    const Bytes *b = qzStored(d->params, 0x200, param);
    std::string s = b ? std::string(b->begin(), b->end()) : std::string();
    return s.substr(0, s.find('\0'));
  };
  // Capacity replies carry the last block's address, not the count. A drive with no sectors gives
  // 0 instead of wrapping round.
  const uint64_t last = d->sectors ? d->sectors - 1 : 0;
  auto putBe = [](uint8_t *p, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
  };
  Bytes reply;
  switch (cdb[0]) {
    // TEST UNIT READY: leaves the answer and the data as they came, which with a fresh answer
    // means good status.
    case 0x00: return;
    case 0x12:
      if (!(cdb[1] & 1)) {
        reply.assign(36, 0);
        reply[2] = 6;
        reply[3] = 2;
        reply[4] = 31;
        const std::string model = text(3);
        // The model's first word is the vendor and the rest the product. A model without a space
        // fills both fields, cut to 8 and 16 characters.
        putText(&reply[8], 8, model.substr(0, model.find(' ')));
        putText(&reply[16], 16, model.find(' ') == std::string::npos ? model : model.substr(model.find(' ') + 1));
        putText(&reply[32], 4, text(14));
      } else if (cdb[2] == 0x00) {
        reply = {0, 0, 0, 2, 0x00, 0x80};
      } else if (cdb[2] == 0x80) {
        const std::string serial = text(4);
        reply.assign(4 + serial.size(), 0);
        reply[1] = 0x80;
        reply[3] = static_cast<uint8_t>(serial.size());
        std::memcpy(&reply[4], serial.data(), serial.size());
      } else {
        return checkCondition(a, 5, 0x24, "page not supported");
      }
      reply.resize(std::min<size_t>(reply.size(), be(cdb + 3, 2)));
      return answer(data, reply);
    case 0x25:
      reply.assign(8, 0);
      // Past 32 bits the reply is 0xFFFFFFFF, which tells the host to ask again with READ CAPACITY
      // (16).
      putBe(&reply[0], last > 0xFFFFFFFFull ? 0xFFFFFFFFull : last, 4);
      putBe(&reply[4], 512, 4);
      return answer(data, reply);
    case 0x9E:
      // Opcode 0x9E is shared by several service actions; 0x10 is READ CAPACITY (16), and the
      // others end as an invalid opcode.
      if ((cdb[1] & 0x1F) != 0x10) break;
      reply.assign(32, 0);
      putBe(&reply[0], last, 8);
      putBe(&reply[8], 512, 4);
      reply.resize(std::min<size_t>(reply.size(), be(cdb + 10, 4)));
      return answer(data, reply);
    case 0xA0:
      reply.assign(16, 0);
      // One 8-byte entry follows the 8-byte header; left at zero, it names LUN 0.
      reply[3] = 8;
      return answer(data, reply);
    case 0x1A:
      // The mode data length leaves out its own field: 4 - 1 = 3 here, and 8 - 2 = 6 in the
      // ten-byte form below.
      reply = {3, 0, 0, 0};
      return answer(data, reply);
    case 0x5A:
      reply = {0, 6, 0, 0, 0, 0, 0, 0};
      return answer(data, reply);
    case 0x28:
    case 0x88: {
      const uint64_t lba = cdb[0] == 0x28 ? be(cdb + 2, 4) : (uint64_t{be(cdb + 2, 4)} << 32 | be(cdb + 6, 4));
      const uint64_t blocks = cdb[0] == 0x28 ? be(cdb + 7, 2) : be(cdb + 10, 4);
      // The second test catches a sum that wraps in 64 bits: address 0xFFFFFFFFFFFFFFFF with 2
      // blocks adds up to 1, which the first test would let through.
      if (lba + blocks > d->sectors || lba + blocks < lba)
        return checkCondition(a, 5, 0x21, "logical block address out of range");
      // The empty reply makes answer() zero the whole buffer, whatever the block count asked for.
      return answer(data, Bytes());
    }
    default: break;
  }
  checkCondition(a, 5, 0x20, "invalid command operation code");
}

}  // namespace hwsim
