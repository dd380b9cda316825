/*
 * Carries out the commands of the older packet form on a simulated controller's units and drives.
 * The dispatcher at the end splits the packet's count into two bytes and picks a handler by
 * opcode. Creating, importing and pausing work on the controller's records here, while requests
 * common to both families are rewritten as a Besk packet and passed to the shared unit model.
 * Results are 0 or a 16-bit error word; refusals made here also put a text in detail, and changes
 * made here set changed.
 */
#include "platform/hwsim/QzArvo.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/hwsim/QzAta.h"
#include "platform/hwsim/QzUnits.h"
#include "platform/hwsim/SimModel.h"

namespace hwsim {

namespace {

constexpr uint16_t kErrNoUnit = 0x01C5;
constexpr uint16_t kErrDescriptor = 0x02C5;
constexpr uint16_t kErrDriveBusy = 0x03C5;
constexpr uint16_t kErrState = 0x04C5;
constexpr uint16_t kErrPort = 0x41C4;
constexpr uint16_t kErrField = 0x05C5;
constexpr uint8_t kDrive = 12;
constexpr uint8_t kMaxArvoUnits = 16;

// The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// A Besk-form packet carrying the same request, for the unit model's
// commands both families share.
CmlFirmwarePacket besk(uint8_t opcode, uint8_t unit, uint16_t count) {
  CmlFirmwarePacket b;
  // Fields that a caller does not set afterwards reach the unit model as zero.
  std::memset(&b, 0, sizeof b);
  b.opcode = opcode;
  b.unit = unit;
  b.count = count;
  return b;
}

// Both create and import rest on this test, which looks only at units already in the controller's
// list.
bool freeDrive(const QzController &c, uint8_t port) {
  const QzDrive *d = qzDriveOnPort(c, port);
  return d && d->present && d->usable && !qzUnitOfPort(c, port);
}

QzRecord member(uint8_t port, uint32_t share) {
  QzRecord m;
  m.kind = kDrive;
  m.port = port;
  m.capacity = share;
  return m;
}

// 0x54: the descriptor as the older firmware checks it.
[[nodiscard]] uint16_t create(QzController &c, CmlArvoPacket *p, const Bytes &data, std::string *detail, bool *changed) {
  const size_t length = p->count;
  // The first 12 bytes are read for every type: count, type, a port or stripe byte, and the
  // capacity at 8 to 11.
  if (length < 12 || length > data.size()) return *detail = "descriptor length", kErrDescriptor;
  const uint8_t *d = data.data();
  const uint8_t count = d[0], type = d[1];
  QzUnit u;
  u.top.kind = type;
  u.capacity = le32(d + 8);
  std::vector<uint8_t> ports;
  switch (type) {
    case 12: case 13: case 15:
      // A single drive has no member entries, so its count is 0 and byte 2 holds the port instead
      // of the stripe.
      if (length != 12 || count != 0) return *detail = "single-drive descriptor", kErrDescriptor;
      u.top.port = d[2];
      ports.push_back(d[2]);
      break;
    case 0: case 1: case 2: case 5: {
      const size_t least = type == 5 ? 3 : 2;
      // Types 1 and 2 take exactly two members, type 0 at least two and type 5 at least three.
      // Three members need 12 + 12 * 3 = 48 bytes, so the entry reads below stay inside the
      // descriptor.
      if (count < least || (type != 0 && type != 5 && count != 2) || length != 12 + 12 * size_t{count})
        return *detail = "member count", kErrDescriptor;
      u.top.stripe = type == 0 || type == 5 ? d[2] : 0;
      for (size_t i = 0; i < count; ++i) {
        const uint8_t *m = d + 12 + 12 * i;
        if (m[1] != kDrive) return *detail = "member entry", kErrDescriptor;
        u.top.children.push_back(member(m[2], le32(m + 8)));
        ports.push_back(m[2]);
      }
      break;
    }
    case 6: {
      // Each sub-unit takes 36 bytes, a 12-byte head and two 12-byte entries, so four of them need
      // 24 + 144 = 168 bytes.
      if (count < 2 || length != 24 + 36 * size_t{count} || count > 8) return *detail = "sub-units", kErrDescriptor;
      u.top.stripe = d[2];
      for (size_t s = 0; s < count; ++s) {
        const uint8_t *b = d + 24 + 36 * s;
        QzRecord sub;
        sub.kind = 2;
        sub.capacity = le32(b + 8);
        for (size_t m = 0; m < 2; ++m) {
          const uint8_t *e = b + 12 + 12 * m;
          if (e[1] != kDrive) return *detail = "member entry", kErrDescriptor;
          sub.children.push_back(member(e[2], le32(e + 8)));
          ports.push_back(e[2]);
        }
        u.top.children.push_back(std::move(sub));
      }
      break;
    }
    default:
      return *detail = "unit type " + std::to_string(type), kErrDescriptor;
  }
  // All checks come before the unit is stored, so a refused descriptor leaves the controller as it
  // was. The count finds a port listed twice, which freeDrive cannot see while the new unit is not
  // in the list.
  for (size_t i = 0; i < ports.size(); ++i) {
    if (!freeDrive(c, ports[i]) || std::count(ports.begin(), ports.end(), ports[i]) > 1)
      return *detail = "drive on port " + std::to_string(ports[i]) + " is not free", kErrDriveBusy;
    const QzDrive *drv = qzDriveOnPort(c, ports[i]);
    uint64_t share = 0;
    // Members sit directly under the top record or, for type 6, one level further down, so both
    // levels are searched.
    for (const QzRecord &ch : u.top.children) {
      if (ch.port == ports[i]) share = ch.capacity;
      for (const QzRecord &m : ch.children)
        if (m.port == ports[i]) share = m.capacity;
    }
    if (type != 12 && type != 13 && type != 15 && share > drv->sectors)
      return *detail = "member share beyond the drive", kErrDescriptor;
  }
  // Takes the lowest free number, filling gaps: with units 0 and 2 present the new one becomes 1.
  uint8_t number = 0;
  while (number < kMaxArvoUnits && qzUnit(c, number)) ++number;
  if (number == kMaxArvoUnits) return *detail = "no free unit number", kErrState;
  u.number = number;
  u.top.capacity = u.capacity;
  u.luns = {QzLun{0, u.capacity}};
  c.units.push_back(std::move(u));
  std::sort(c.units.begin(), c.units.end(), [](const QzUnit &a, const QzUnit &b) { return a.number < b.number; });
  // The caller learns the chosen number from its own request packet.
  p->unit = number;
  *changed = true;
  return 0;
}

// 0x07: the exported units that the drive on the port carries come back
// once all their drives are present and free.
[[nodiscard]] uint16_t import(QzController &c, CmlArvoPacket *p, std::string *detail, bool *changed) {
  // One bit for each port: 0x5 names ports 0 and 2.
  const uint32_t mask = le32(p->fields);
  // The index moves on only when a unit stays exported, because erasing one brings the next to the
  // same place.
  for (size_t i = 0; i < c.exported.size();) {
    std::vector<uint8_t> members;
    const QzUnit &x = c.exported[i];
    std::function<void(const QzRecord &)> walk = [&](const QzRecord &r) {
      if (r.kind == kDrive || r.port != 0xFF) members.push_back(r.port);
      for (const QzRecord &ch : r.children) walk(ch);
    };
    walk(x.top);
    bool offered = false, all = !members.empty();
    for (uint8_t port : members) {
      offered = offered || (port < 32 && (mask >> port & 1));
      all = all && freeDrive(c, port);
    }
    // One named port is enough to offer a unit, but it stays exported while a drive is not free or
    // its number is in use.
    if (!offered || !all || qzUnit(c, x.number)) {
      ++i;
      continue;
    }
    // The copy must be made before the erase, as x refers into the exported list. Its drives then
    // count as taken for the units tested after it.
    c.units.push_back(x);
    c.exported.erase(c.exported.begin() + static_cast<std::ptrdiff_t>(i));
    *changed = true;
  }
  std::sort(c.units.begin(), c.units.end(), [](const QzUnit &a, const QzUnit &b) { return a.number < b.number; });
  (void)detail;
  return 0;
}

// The records of a unit whose rebuild runs (running) or is paused.
void rebuilding(QzRecord &r, bool running, std::vector<QzRecord *> *out) {
  for (QzRecord &ch : r.children) rebuilding(ch, running, out);
  // Bit 0x8000 of progress tells a running rebuild from a paused one.
  if (r.status == 0xDF && ((r.progress & 0x8000) != 0) == running) out->push_back(&r);
}

// 0x17: action 4 starts a rebuild of a replaced member (option 2 or 3),
// resumes a paused one, or, after a verify start, lets it run; action 2
// pauses the unit's rebuild.
[[nodiscard]] uint16_t unitTask(SimSystemState &sys, QzController &c, CmlArvoPacket *p, std::string *detail, bool *changed) {
  const uint8_t byte6 = static_cast<uint8_t>(p->count);
  QzUnit *u = qzUnit(c, p->unit);
  if (!u) return *detail = "no unit", kErrNoUnit;
  // The low six bits are the action and the top two the option: 0x84 is action 4 with option 2.
  const uint8_t action = byte6 & 0x3F, option = static_cast<uint8_t>(byte6 >> 6);
  std::vector<QzRecord *> records;
  if (action == 2) {
    rebuilding(u->top, true, &records);
    if (records.empty()) return *detail = "no rebuild to pause", kErrState;
    for (QzRecord *r : records) qzPauseTask(*r, sys.clock.now);
  } else if (action == 4 && option >= 2) {
    CmlFirmwarePacket b = besk(0x17, p->unit, 0x80);
    if (qzRebuildUnit(sys, c, &b, detail, changed) != 0) return kErrState;
  } else if (action == 4) {
    rebuilding(u->top, false, &records);
    // A top record with status 0xFB is accepted without a paused record; the loop then does
    // nothing and the command succeeds.
    if (records.empty() && u->top.status != 0xFB) return *detail = "nothing to resume", kErrState;
    for (QzRecord *r : records) qzResumeTask(*r, sys.clock.now);
  } else {
    return *detail = "unit task " + std::to_string(action), kErrField;
  }
  *changed = true;
  return 0;
}

}  // namespace

[[nodiscard]] uint16_t qzArvoCommand(SimSystemState &sys, QzController &c, CmlArvoPacket *p, Bytes *data, std::string *detail,
                                     bool *changed, bool *handled) {
  *handled = true;
  // A count of 0x8001 gives byte6 0x01 and byte7 0x80.
  const uint8_t byte6 = static_cast<uint8_t>(p->count), byte7 = static_cast<uint8_t>(p->count >> 8);
  switch (p->opcode) {
    case 0x54:
      return create(c, p, *data, detail, changed);
    case 0x15: {
      if (byte7 != 0 && byte7 != 0x80) return *detail = "delete mode", kErrField;
      CmlFirmwarePacket b = besk(0x15, p->unit, static_cast<uint16_t>((byte7 == 0 ? 0x40 : 0x80) << 8));
      // The shared model's error word is replaced by one of this family, here and in the other
      // forwarded commands.
      return qzDeleteUnit(c, &b, detail, changed) ? kErrNoUnit : 0;
    }
    case 0x0A: {
      CmlFirmwarePacket b = besk(0x0A, 0, static_cast<uint16_t>(byte7 << 8));
      return qzPortCommand(sys, c, &b, detail, changed) ? kErrPort : 0;
    }
    case 0x06: {
      const uint32_t bit = le32(p->fields);
      for (QzDrive &d : c.drives)
        if (d.port < 32 && (bit >> d.port & 1) && !d.present) {
          d.present = true;
          *changed = true;
        }
      return 0;
    }
    case 0x07:
      return import(c, p, detail, changed);
    case 0x09: {
      CmlFirmwarePacket b = besk(0x09, p->unit, byte6);
      return qzReplaceMember(c, &b, detail, changed) ? kErrState : 0;
    }
    case 0x17:
      return unitTask(sys, c, p, detail, changed);
    case 0x05: {
      CmlFirmwarePacket b = besk(0x05, p->unit, static_cast<uint16_t>(byte7 << 8));
      return qzVerifyUnit(c, &b, detail, changed) ? kErrState : 0;
    }
    case 0x0E:
      // The comma expression stores the text first and then yields the error word.
      return qzUnit(c, p->unit) ? 0 : (*detail = "no unit", kErrNoUnit);
    case 0x18:
      if (p->flags != 4 || byte6 > 1) return *detail = "media scan", kErrField;
      c.mediaScan = byte6 == 1;
      *changed = true;
      return 0;
    case 0x11:
    case 0xB1: {
      // The task file at bytes 8..19, as the Besk form carries it at 136.
      CmlFirmwarePacket b = besk(p->opcode, p->unit, p->count);
      b.requestId = p->ata;
      b.commandSize = p->opcode == 0xB1 ? 7 : 5;
      std::memcpy(b.command, p->fields, 12);
      const uint16_t e = qzAtaCommand(c, &b, data, detail);
      // Copied back before the error is tested, so a failed command also returns the bytes
      // qzAtaCommand left.
      std::memcpy(p->fields, b.command, 12);
      return e ? kErrField : 0;
    }
    default:
      *handled = false;
      // This 0 is no success: the caller has to look at handled first.
      return 0;
  }
}

}  // namespace hwsim
