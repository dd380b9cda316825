/*
 * Turns firmware packets into changes of a simulated controller's unit list. A creation or
 * migration reads its descriptor of 20-byte records into a tree of QzRecord nodes in a local
 * QzUnit, so a refused descriptor leaves the controller as it was. Verify, replacement, rebuild,
 * split and join look up their unit by number and edit its tree in place, moving status bytes such
 * as 0xFF, 0xFB and 0xEF from one state to the next. Unit and record pointers point into the
 * controller's own containers, so they must not be used once a unit is added, erased or sorted.
 */
#include "platform/hwsim/QzUnits.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/hwsim/QzDriveEvents.h"

namespace hwsim {

namespace {

// Byte 0 of a record is its member count, byte 1 its kind, byte 2 the stripe code and byte 3 the
// port; the first record also has the second-parity count in byte 18. A volume record instead
// keeps its start in bytes 4 to 11 and its size in bytes 12 to 19, up to the end of the record.
constexpr size_t kRecord = 20;
constexpr uint8_t kDrive = 12;
constexpr uint8_t kParity = 0x30;
constexpr uint8_t kVolume = 0x80;
// Unit numbers run from 0 to 63. lowestFree returns this value itself when none is left, so its
// callers compare with it before they use the number.
constexpr size_t kMaxUnits = 64;

// Firmware errors of the unit commands.
constexpr uint16_t kErrSize = 0x0103;
constexpr uint16_t kErrField = 0x010D;
constexpr uint16_t kErrPort = 0x010E;
constexpr uint16_t kErrNoUnit = 0x010A;
constexpr uint16_t kErrCapacity = 0x0124;

// Little-endian: the bytes 0xE8 0x03 followed by zeros read as 1000. The widening to 64 bits comes
// before the shift, which reaches 56 for n = 8; a larger n would shift past the type's width.
uint64_t le(const uint8_t *p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
  return v;
}

bool striped(uint8_t kind) { return kind == 0 || kind == 5 || kind == 7; }
bool oneRecord(uint8_t kind) { return kind == 11 || kind == 13 || kind == 15 || kind == kDrive; }

struct Parser {
  const QzController &c;
  const Bytes &data;
  size_t records;
  // The cursor of the descriptor walk. group() moves it past the members it reads, sub-units and
  // their drives included, so after the top group it stands at the first volume record.
  size_t next = 0;
  // Ports seen so far in the whole descriptor. Sub-units share the set, so a RAID 10 that lists
  // port 3 in both mirrors is refused at the second.
  std::set<uint8_t> ports;
  std::string *detail;
  int source = -1;           // a migration: drives of this unit may be used

  // There is no range check here: callers compare the index with `records` first, and index 0
  // relies on the callers of parseUnit refusing empty data.
  const uint8_t *at(size_t i) const { return data.data() + i * kRecord; }

  [[nodiscard]] uint16_t fail(uint16_t code, std::string why) {
    *detail = std::move(why);
    return code;
  }

  // A drive record: a usable drive of no unit, listed once.
  [[nodiscard]] uint16_t drive(const uint8_t *r, QzRecord *out) {
    const uint8_t port = r[3];
    const QzDrive *d = qzDriveOnPort(c, port);
    if (!d) return fail(kErrPort, "no drive on port " + std::to_string(port));
    if (!d->usable) return fail(kErrPort, "the drive on port " + std::to_string(port) + " is not usable");
    const QzUnit *owner = qzUnitOfPort(c, port);
    // With source at -1, as for a creation, no unit number matches, so a drive that has an owner
    // is refused.
    if (owner && owner->number != source)
      return fail(kErrPort, "the drive on port " + std::to_string(port) + " is in a unit");
    if (!ports.insert(port).second) return fail(kErrField, "port " + std::to_string(port) + " listed twice");
    out->kind = kDrive;
    out->port = port;
    out->capacity = d->sectors;
    return 0;
  }

  // A unit or sub-unit record and its members: (kind, minimum members).
  [[nodiscard]] uint16_t group(const uint8_t *r, bool top, QzRecord *out) {
    out->kind = r[1];
    out->stripe = r[2];
    // Counts direct members. A RAID 10 of two mirrors is the head with 2, a mirror with 2 and its
    // two drives, then the second mirror and its two drives: seven records, or 140 bytes.
    const size_t members = r[0];
    size_t least = 0;
    switch (out->kind) {
      case 0: least = 2; break;
      case 2: least = 2; break;
      case 5: least = 3; break;
      case 7: least = 5; break;
      default: return fail(kErrField, "unit type " + std::to_string(out->kind) + " cannot be created");
    }
    if (!top && out->kind != 2 && out->kind != 5) return fail(kErrField, "sub-units are RAID 1 or RAID 5");
    if (out->kind == 2 && members != 2) return fail(kErrField, "a mirror has two members");
    if (members < least) return fail(kErrField, "too few members");
    // Takes the members depth first. A sub-unit's recursive call moves `next` past its own drives,
    // so the following turn reads the next sibling. That call passes top = false, which refuses a
    // further level of sub-units.
    for (size_t i = 0; i < members; ++i) {
      if (next >= records) return fail(kErrSize, "descriptor ends inside a unit");
      const uint8_t *m = at(next++);
      QzRecord child;
      if (m[1] == kDrive && m[0] == 0) {
        if (uint16_t e = drive(m, &child)) return e;
      } else if (top && out->kind == 0 && m[0] != 0) {
        if (uint16_t e = group(m, false, &child)) return e;
      } else {
        return fail(kErrField, "unexpected record in a unit");
      }
      out->children.push_back(std::move(child));
    }
    // A RAID 0 is made of drives or of sub-units, not both; sub-units are alike.
    const bool subunits = out->children.front().kind != kDrive;
    // Comparing member counts also keeps mirrors and RAID 5 sub-units apart, as a mirror has
    // exactly two members and a RAID 5 at least three.
    for (const QzRecord &ch : out->children)
      if ((ch.kind != kDrive) != subunits || (subunits && ch.children.size() != out->children.front().children.size()))
        return fail(kErrField, "members of different kinds");
    // RAID 0, 5 and 6 over drives and a RAID 0 over mirrors need a stripe code from 4 to 11. A
    // mirror carries 0, and so does a RAID 0 over RAID 5 sub-units, whose own codes were checked
    // in their group() calls.
    const bool needsStripe = subunits ? out->kind == 0 && out->children.front().kind == 2
                                      : striped(out->kind) || (!top && out->kind == 5);
    if (subunits && out->children.front().kind == 5) {
      if (out->stripe != 0) return fail(kErrField, "RAID 50 stripes are the sub-units'");
    } else if (needsStripe ? out->stripe < 4 || out->stripe > 11 : out->stripe != 0) {
      return fail(kErrField, "stripe code " + std::to_string(out->stripe) + " does not fit the unit");
    }
    return 0;
  }
};

// The smallest drive of a unit: every member counts with it, as the
// sub-units of a unit are alike.
uint64_t smallestDrive(const QzRecord &r) {
  if (r.kind == kDrive) return r.capacity;
  // Starts at the largest value so that the first member replaces it. A RAID 10 over drives of
  // 1000, 1200, 900 and 1000 sectors gives 900, which then holds for its four drives.
  uint64_t least = UINT64_MAX;
  for (const QzRecord &ch : r.children) least = std::min(least, smallestDrive(ch));
  return least;
}

// Data capacity of a unit record whose drives count with `least` each.
uint64_t capacityOf(QzRecord *r, uint64_t least) {
  if (r->kind == kDrive) return r->capacity = least;
  uint64_t sum = 0;
  // The walk is needed even where the sum is not used: it stores the members' capacities, against
  // which qzReplaceMember later measures a new drive.
  for (QzRecord &ch : r->children) sum += capacityOf(&ch, least);
  const uint64_t n = r->children.size();
  // With drives counting 1000 each, a mirror holds 1000, a RAID 5 of three 1000 * 2 = 2000, a RAID
  // 6 of five 1000 * 3 = 3000, and a RAID 0 over two such RAID 5 sub-units adds up to 4000. The
  // minimums in group() keep n - 1 and n - 2 above zero.
  switch (r->kind) {
    case 2: r->capacity = least; break;
    case 5: r->capacity = least * (n - 1); break;
    case 7: r->capacity = least * (n - 2); break;
    default: r->capacity = sum; break;
  }
  return r->capacity;
}

// A unit from its descriptor records, checked as the firmware checks them.
[[nodiscard]] uint16_t parseUnit(const QzController &c, const Bytes &data, int source, QzUnit *out, std::string *detail) {
  Parser p{c, data, data.size() / kRecord, 0, {}, detail, source};
  QzUnit &u = *out;
  const uint8_t *head = p.at(0);
  // No members: the drive itself is the unit. drive() writes the plain drive kind into the record,
  // so the kind asked for is put in after it. The volume list stays empty, and qzCreateUnit fills
  // it.
  if (head[0] == 0) {
    if (!oneRecord(head[1]) || p.records != 1) return p.fail(kErrField, "a single-drive unit is one record");
    if (uint16_t e = p.drive(head, &u.top)) return e;
    u.top.kind = head[1];
    u.capacity = u.top.capacity;
  } else {
    p.next = 1;
    // The second-parity record of a RAID 6 stands between the head and the members, so it has to
    // be taken before group() reads on from there.
    const size_t parityCount = head[18];
    if (parityCount != (head[1] == 7 ? 1u : 0u)) return p.fail(kErrField, "second parity only for RAID 6");
    for (size_t i = 0; i < parityCount; ++i) {
      if (p.next >= p.records || p.at(p.next)[1] != kParity) return p.fail(kErrField, "second-parity record missing");
      ++p.next;
      u.parity.push_back(QzParity{});
    }
    if (uint16_t e = p.group(head, true, &u.top)) return e;
    u.capacity = capacityOf(&u.top, smallestDrive(u.top));
    uint64_t used = 0;
    for (; p.next < p.records; ++p.next) {
      const uint8_t *v = p.at(p.next);
      if (v[1] != kVolume) return p.fail(kErrField, "unexpected record after the unit");
      QzLun l{le(v + 4, 8), le(v + 12, 8)};
      // Volumes follow one another from sector 0 without gaps, though they may leave the end of
      // the unit free. In a unit of 2000 sectors, 1500 from 0 and then 500 from 1500 pass, while a
      // second one starting at 1600 is refused. `used` stays at or below the capacity, so the
      // subtraction does not wrap.
      if (l.size == 0 || l.start != used || l.size > u.capacity - used)
        return p.fail(kErrCapacity, "volumes do not fit the unit");
      used += l.size;
      u.luns.push_back(l);
    }
  }
  return 0;
}

QzUnit *unitOf(QzController &c, uint8_t number, std::string *detail) {
  QzUnit *u = qzUnit(c, number);
  if (!u) *detail = "no unit " + std::to_string(number);
  return u;
}

uint8_t lowestFree(const QzController &c) {
  uint8_t n = 0;
  while (n < kMaxUnits && qzUnit(c, n)) ++n;
  return n;
}

// The record holding a member that needs a new drive (failed, missing or
// replaced and waiting), with its parent; null when none.
[[nodiscard]] bool failedMember(QzRecord *r, QzMemberAt *at) {
  // Depth first, and the first hit wins. In a RAID 10 whose second mirror lost its second drive,
  // *at names that mirror and index 1, not the top record. The pointer holds as long as the tree
  // is not rebuilt.
  for (size_t i = 0; i < r->children.size(); ++i) {
    QzRecord &ch = r->children[i];
    if (ch.kind == kDrive && (ch.status != 0xFF || ch.port == 0xFF)) {
      *at = {r, i};
      return true;
    }
    if (ch.kind != kDrive && failedMember(&ch, at)) return true;
  }
  return false;
}

// A new redundant unit writes its mirror or parity in the background
// (the task moves on with the clock); a RAID 10 or 50 does it in each
// sub-unit. A unit without redundancy has nothing to initialise.
void initialiseRedundancy(QzRecord *top) {
  auto start = [](QzRecord &r) {
    r.status = 0xF7;
    r.progress = 0x8000;
    r.stamped = false;
    r.initialized = false;
  };
  const bool subunits = !top->children.empty() && top->children.front().kind != kDrive;
  // Kinds 1 and 2 are mirrors, 5 and 7 carry parity; these run one task on the top record. For a
  // RAID 10 or 50 the top record is left alone.
  if (top->kind == 1 || top->kind == 2 || top->kind == 5 || top->kind == 7) {
    start(*top);
  } else if (top->kind == 0 && subunits) {
    for (QzRecord &ch : top->children) start(ch);
  }
}

}  // namespace

[[nodiscard]] uint16_t qzCreateUnit(QzController &c, CmlFirmwarePacket *packet, const Bytes &data, std::string *detail,
                                    bool *changed) {
  const unsigned offset = packet->opcode >> 5;
  // The opcode's top three bits give the offset: 0x74 >> 5 is 3, so sizes 5 and 6 are taken.
  if (packet->commandSize != offset + 2 && packet->commandSize != offset + 3) {
    *detail = "command size does not fit the opcode";
    return kErrSize;
  }
  // The count field is compared with the low 16 bits of the data length. Refusing empty data here
  // is what lets parseUnit read its first record.
  if (packet->command[0] != 1 || data.empty() || data.size() % kRecord || packet->count != (data.size() & 0xFFFF)) {
    *detail = "descriptor length does not match the command";
    return kErrSize;
  }
  QzUnit u;
  if (uint16_t e = parseUnit(c, data, -1, &u, detail)) return e;
  if (u.luns.empty()) u.luns.push_back(QzLun{0, u.capacity});
  initialiseRedundancy(&u.top);
  size_t number = 0;
  while (number < kMaxUnits && qzUnit(c, static_cast<uint8_t>(number))) ++number;
  if (number == kMaxUnits) {
    *detail = "no free unit number";
    return kErrField;
  }
  u.number = static_cast<uint8_t>(number);
  u.statusFlags = u.top.kind == kDrive || u.top.kind == 13 ? 0 : 1;
  c.units.push_back(std::move(u));
  // The lowest free number may fill a gap, so with units 0, 1 and 3 the appended unit 2 belongs in
  // the middle.
  std::sort(c.units.begin(), c.units.end(), [](const QzUnit &a, const QzUnit &b) { return a.number < b.number; });
  packet->unit = static_cast<uint8_t>(number);
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzDeleteUnit(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed) {
  const uint8_t mode = static_cast<uint8_t>(packet->count >> 8);
  if (mode != 0x80 && mode != 0x40 && mode != 0) {
    *detail = "delete mode " + std::to_string(mode) + " not supported";
    return kErrField;
  }
  auto it = std::find_if(c.units.begin(), c.units.end(), [&](const QzUnit &u) { return u.number == packet->unit; });
  if (it == c.units.end()) {
    *detail = "no unit " + std::to_string(packet->unit);
    return kErrNoUnit;
  }
  // Exported (0x40), or dropped by a rescan or a drive's removal (0): the
  // drives keep the unit's configuration, and an import brings it back.
  // Only a delete (0x80) erases it.
  if (mode != 0x80) c.exported.push_back(*it);
  // The copy above has to come before the erase, which destroys the unit `it` stands for.
  c.units.erase(it);
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzVerifyUnit(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed) {
  QzUnit *u = unitOf(c, packet->unit, detail);
  if (!u) return kErrNoUnit;
  const uint8_t action = static_cast<uint8_t>(packet->count >> 8);
  if (u->top.kind == kDrive || u->top.kind == 13) {
    *detail = "nothing to verify on this unit";
    return kErrField;
  }
  // A verify starts from 0xFF and leaves 0xFB with progress at 0x8000; the second-parity entries
  // follow the top status. The stop below takes 0xFB alone before it puts 0xFF back, so a degraded
  // or rebuilding unit cannot be turned into one in order through it.
  if (action == 1) {
    if (u->top.status != 0xFF) {
      *detail = "only a unit in order is verified";
      return 0x0128;
    }
    u->top.status = 0xFB;
    u->top.progress = 0x8000;
    for (QzParity &p : u->parity) p.status = 0xFB;
  } else if (action == 0x80) {
    if (u->top.status != 0xFB) {
      *detail = "the unit is not verifying";
      return kErrField;
    }
    u->top.status = 0xFF;
    u->top.progress = 0;
    for (QzParity &p : u->parity) p.status = 0xFF;
  } else {
    *detail = "verify action " + std::to_string(action);
    return kErrField;
  }
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzReplaceMember(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed) {
  QzUnit *u = unitOf(c, packet->unit, detail);
  if (!u) return kErrNoUnit;
  const uint8_t replacementNumber = static_cast<uint8_t>(packet->count);
  const QzUnit *r = unitOf(c, replacementNumber, detail);
  if (!r) return kErrNoUnit;
  if (r == u || (r->top.kind != kDrive && r->top.kind != 13) || !r->top.children.empty()) {
    *detail = "the replacement is not a CBOD or spare";
    return 0x0123;
  }
  QzMemberAt at;
  if (u->top.status != 0xEF || !failedMember(&u->top, &at)) {
    *detail = "the unit is not degraded";
    return 0x0121;
  }
  const QzDrive *d = qzDriveOnPort(c, r->top.port);
  QzRecord &m = at.parent->children[at.index];
  // The new drive is measured against what the member counts with, not against the old drive's
  // size: for a member of 1000 sectors, 999 is refused and 1000 fits.
  if (!d || d->sectors < m.capacity) {
    *detail = "the replacement drive is too small";
    return kErrCapacity;
  }
  m.port = r->top.port;
  m.status = 0xEF;       // in the unit, waiting for its rebuild
  // The index is one within the parent record, so in a RAID 10 it is the mirror that names its
  // member.
  at.parent->concerns = static_cast<uint8_t>(at.index);
  const uint8_t gone = r->number;
  // The drive belongs to the degraded unit now, so its former unit goes, or the port would be in
  // two units. The erase shifts later units down: u, r and m are not to be used after it.
  c.units.erase(std::find_if(c.units.begin(), c.units.end(), [&](const QzUnit &x) { return x.number == gone; }));
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzRebuildUnit(SimSystemState &sys, QzController &c, CmlFirmwarePacket *packet, std::string *detail,
                                     bool *changed) {
  QzUnit *u = unitOf(c, packet->unit, detail);
  if (!u) return kErrNoUnit;
  if (static_cast<uint8_t>(packet->count) != 0x80) {
    *detail = "rebuild action " + std::to_string(packet->count & 0xFF);
    return kErrField;
  }
  QzMemberAt at;
  // failedMember gives the first member that is out of order, and that one must have a port and
  // wait at 0xEF. A unit whose first such member is still failed is refused even when a later one
  // has been replaced.
  if (u->top.status != 0xEF || !failedMember(&u->top, &at) || at.parent->children[at.index].port == 0xFF ||
      at.parent->children[at.index].status != 0xEF) {
    *detail = "no replaced member to rebuild";
    return 0x0122;
  }
  qzStartRebuild(sys, c, *u, at);
  *changed = true;
  return 0;
}

namespace {

// A port-mask command: the size byte (3, or 6 above compatibility level
// 34) and the mask at bytes 136..167.
[[nodiscard]] bool maskCommand(const CmlFirmwarePacket &p, std::string *detail) {
  if (p.commandSize != 3 && p.commandSize != 6) {
    *detail = "command size does not fit the opcode";
    return false;
  }
  return true;
}

// One bit a port, lowest first: port 10 is bit 2 of byte 1. The comparison comes first, so ports
// from 128 up, the 0xFF of a missing drive among them, do not index past the mask's first 16
// bytes.
bool inMask(const CmlFirmwarePacket &p, uint8_t port) { return port < 128 && (p.command[port / 8] >> (port % 8)) & 1; }

void drivePorts(const QzRecord &r, std::vector<uint8_t> *out) {
  // A CBOD or spare has no member records, so its own record gives the port.
  if (r.kind == kDrive || r.children.empty()) {
    if (r.port != 0xFF) out->push_back(r.port);
    return;
  }
  for (const QzRecord &ch : r.children) drivePorts(ch, out);
}

// The record of the drive on the port and its parent in a unit's tree.
[[nodiscard]] bool recordOf(QzRecord *r, uint8_t port, QzRecord **parent, size_t *index) {
  // Looks at the children and not at the record passed in, so qzMemberOfPort finds no member for
  // the port of a CBOD or spare.
  for (size_t i = 0; i < r->children.size(); ++i) {
    QzRecord &ch = r->children[i];
    if (ch.kind == kDrive && ch.port == port) {
      *parent = r;
      *index = i;
      return true;
    }
    if (ch.kind != kDrive && recordOf(&ch, port, parent, index)) return true;
  }
  return false;
}

}  // namespace

QzUnit *qzMemberOfPort(QzController &c, uint8_t port, QzMemberAt *at) {
  for (QzUnit &u : c.units) {
    QzRecord *parent = nullptr;
    size_t index = 0;
    if (!recordOf(&u.top, port, &parent, &index)) continue;
    *at = {parent, index};
    return &u;
  }
  return nullptr;
}

[[nodiscard]] uint16_t qzPortCommand(SimSystemState &sys, QzController &c, CmlFirmwarePacket *packet, std::string *detail,
                                     bool *changed) {
  const uint8_t action = static_cast<uint8_t>(packet->count), port = static_cast<uint8_t>(packet->count >> 8);
  if (action != 0 || packet->unit != 0) {
    *detail = "port command " + std::to_string(action);
    return kErrField;
  }
  const QzDrive *d = qzDriveOnPort(c, port);
  if (!d || !d->present) {
    *detail = "no drive on port " + std::to_string(port);
    return kErrPort;
  }
  // The drive leaves its port as a pulled one does: its unit loses it once.
  if (!qzDriveEvent(sys, c, QzDriveChange::kPull, port, detail)) return kErrPort;
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzPortScan(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed) {
  if (!maskCommand(*packet, detail)) return kErrSize;
  const uint8_t flag = static_cast<uint8_t>(packet->count);
  if (flag > 1) {
    *detail = "auto-detect flag " + std::to_string(flag);
    return kErrField;
  }
  if (flag == 1) {
    for (uint8_t p = 0; p < 128; ++p)
      if (inMask(*packet, p) && std::find(c.autoDetect.begin(), c.autoDetect.end(), p) == c.autoDetect.end())
        c.autoDetect.push_back(p);
    std::sort(c.autoDetect.begin(), c.autoDetect.end());
  } else {
    // A scan makes the drive present again and leaves `usable` as it was, so a failed drive stays
    // failed.
    for (QzDrive &d : c.drives)
      if (inMask(*packet, d.port)) d.present = true;
  }
  *changed = true;
  return 0;
}

[[nodiscard]] uint16_t qzImportPorts(QzController &c, CmlFirmwarePacket *packet, std::string *detail, bool *changed) {
  if (!maskCommand(*packet, detail)) return kErrSize;
  // The index moves on a skip alone: an import erases the entry, and the next one slides into its
  // place.
  for (size_t i = 0; i < c.exported.size();) {
    std::vector<uint8_t> ports;
    drivePorts(c.exported[i].top, &ports);
    bool all = !ports.empty();
    for (uint8_t p : ports) {
      const QzDrive *d = qzDriveOnPort(c, p);
      // A port that has a unit already refuses the import. Of two exported units over the same
      // drives the first comes back and the second stays exported.
      all = all && inMask(*packet, p) && d && d->present && !qzUnitOfPort(c, p);
    }
    // Asked for again on each pass, since the import before may have taken the number. A unit can
    // therefore return under another number than it had.
    const uint8_t number = lowestFree(c);
    if (!all || number == kMaxUnits) {
      ++i;
      continue;
    }
    QzUnit u = c.exported[i];
    u.number = number;
    c.exported.erase(c.exported.begin() + static_cast<std::ptrdiff_t>(i));
    c.units.push_back(std::move(u));
    std::sort(c.units.begin(), c.units.end(), [](const QzUnit &a, const QzUnit &b) { return a.number < b.number; });
    *changed = true;
  }
  return 0;
}

[[nodiscard]] uint16_t qzUnitChange(QzController &c, CmlFirmwarePacket *packet, const Bytes &data, std::string *detail,
                                    bool *changed) {
  QzUnit *u = unitOf(c, packet->unit, detail);
  if (!u) return kErrNoUnit;
  const uint8_t operation = packet->command[2];
  if (packet->command[0] != 1) {
    *detail = "unit command without its marker";
    return kErrField;
  }
  if (operation == 2) {
    // Split: the mirror's second drive becomes a unit of its own. Both
    // mirror codes (1 and 2) are mirrors.
    const bool mirror = u->top.kind == 1 || u->top.kind == 2;
    if (!mirror || u->top.children.size() != 2 || u->top.status != 0xFF) {
      *detail = "only a mirror in order splits";
      return 0x012A;
    }
    const uint8_t number = lowestFree(c);
    if (number == kMaxUnits) return kErrField;
    QzUnit second;
    second.number = number;
    second.top = u->top.children[1];
    second.top.kind = 11;
    second.capacity = second.top.capacity;
    second.luns = {QzLun{0, second.capacity}};
    // The braces copy the first member before the assignment, which replaces the list that member
    // lives in. u is finished with before the push_back below, as growing the list may move the
    // units.
    u->top = QzRecord{u->top.children[0]};
    u->top.kind = 11;
    u->capacity = u->top.capacity;
    u->luns = {QzLun{0, u->capacity}};
    c.units.push_back(std::move(second));
  } else if (operation == 8) {
    // Join: a single disk and a CBOD make a mirror that rebuilds onto the CBOD's drive.
    QzUnit *cbod = qzUnit(c, packet->command[3]);
    const QzDrive *added = cbod ? qzDriveOnPort(c, cbod->top.port) : nullptr;
    if (u->top.kind != 11 || !cbod || cbod == u || cbod->top.kind != kDrive || !added ||
        added->sectors < u->top.capacity) {
      *detail = "only a single disk and a CBOD join";
      return 0x012B;
    }
    // Both records are copied out, because u's top record is rebuilt and the CBOD's unit erased.
    // The added member counts with the first drive's capacity even when its own drive is larger.
    QzRecord first = u->top, second = cbod->top;
    first.kind = second.kind = kDrive;
    second.capacity = first.capacity;
    second.status = 0xDF;
    u->top = QzRecord{};
    u->top.kind = 2;
    u->top.status = 0xDF;
    u->top.progress = 0x8000;
    u->top.concerns = 1;
    u->top.capacity = first.capacity;
    u->top.children = {first, second};
    const uint8_t gone = cbod->number;
    c.units.erase(std::find_if(c.units.begin(), c.units.end(), [&](const QzUnit &x) { return x.number == gone; }));
  } else if (operation == 0) {
    // Migration: the unit holds its old and its new layout while it moves.
    if (u->top.kind == 0x20 || u->top.status != 0xFF || data.size() < (packet->count & 0xFFFF) ||
        packet->count % kRecord || packet->count == 0) {
      *detail = "the unit cannot migrate now";
      return 0x012C;
    }
    QzUnit next;
    const uint8_t number = u->number;
    if (uint16_t e = parseUnit(c, Bytes(data.begin(), data.begin() + packet->count), number, &next, detail)) return e;
    u = qzUnit(c, number);
    // The tree and the capacity are what is taken from the parsed layout; the unit's volumes stay
    // as they are, so the new layout must have at least the old capacity.
    if (next.capacity < u->capacity) {
      *detail = "the new layout is smaller than the unit";
      return kErrCapacity;
    }
    QzRecord moving;
    moving.kind = 0x20;
    moving.status = 0xAF;  // migrating, until the task completes
    moving.progress = 0x8000;
    moving.capacity = u->capacity;
    // The old layout is child 0 and the new one child 1. The unit keeps its old capacity
    // meanwhile, with the new one in destCapacity. A unit of kind 0x20 was refused above, so such
    // pairs do not nest.
    moving.children = {u->top, next.top};
    u->top = moving;
    u->destCapacity = next.capacity;
  } else {
    *detail = "unit operation " + std::to_string(operation);
    return kErrField;
  }
  std::sort(c.units.begin(), c.units.end(), [](const QzUnit &a, const QzUnit &b) { return a.number < b.number; });
  *changed = true;
  return 0;
}

}  // namespace hwsim
