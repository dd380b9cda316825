#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"

#include <memory>
#include <new>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/besk/CmlBeskUnitSearch.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

using namespace cmlbesk;

namespace {

enum : uint32_t {
  kApiUnitOk = 49,
  kApiUnitRebuilding = 50,
  kApiUnitBusy = 51,
  kApiBadReplacement = 53,
  kApiNoUnitToDelete = 59,
  kApiBadVerify = 72,
  kApiNotMirror = 80,
  kApiNoChange = 91,
  kApiDrivesLeftOut = 105,
  kApiNoDrives = 36,
};
constexpr uint8_t kRescanRemove = 0;
constexpr uint8_t kRescanAdd = 1;
constexpr uint32_t kTypeMigrating = 0x20;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

CmlAddressList128 emptyList() {
  CmlAddressList128 l;
  CmlFillBytes(&l, 0xFF, sizeof l);
  l.count = 0;
  return l;
}

CmlAddress driveAddress(uint8_t controller, uint8_t port) {
  CmlAddress a;
  CmlFillBytes(a.b, 0xFF, sizeof a.b);
  a.b[0] = kCmlAddrPort;
  a.b[1] = controller;
  a.b[2] = port;
  return a;
}

CmlAddress topUnit(uint8_t controller, uint8_t number) {
  CmlAddress a;
  CmlFillBytes(a.b, 0xFF, sizeof a.b);
  // The numbers come from a unit address already made; one that could not
  // be made again stays all 0xFF, which names no unit.
  (void)CmlMakeUnitAddress(controller, 0xFF, number, 0xFF, 0xFF, &a);
  return a;
}

// RAID 6 needs the controller's feature bit.
[[nodiscard]] int raid6Supported(CmlBeskContext *c, CmlAddress unit) {
  return CmlBeskRaid6Supported(c, asController(unit));
}

// A unit command without data: opcode, size byte 2, the unit, and the
// two bytes at 134.
[[nodiscard]] int unitCommand(CmlBeskContext *c, CmlAddress unit, uint8_t opcode, uint8_t byte134, uint8_t byte135) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.commandSize = 2;
  p.unit = unit.b[4];
  p.count = static_cast<uint16_t>(byte134 | byte135 << 8);
  return CmlBeskExchange(c, &unit, kCmlCtlFirmware, &p, nullptr, 0);
}

}  // namespace

[[nodiscard]] int CmlBeskDeleteUnit(CmlBeskContext *c, CmlAddress unit, int osAware, uint8_t mode) {
  const CmlAddress controller = asController(unit);
  uint8_t present = 0;
  if (CmlBeskIsUnitPresent(c, controller, unit.b[4], &present) != 0) return -1;
  if (!present) {
    CmlRecordApiError(kApiNoUnitToDelete);
    return -1;
  }
  uint32_t type = 0;
  uint8_t flags = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0 || CmlBeskGetUnitStatusFlags(c, unit, &flags) != 0) return -1;
  const bool tell = osAware && type != kCmlUnitCbod && type != kCmlUnitSpare && (flags & 1);
  // What the notice took from the host is what a unit that stays gets
  // back: nothing of a unit the host did not have.
  uint8_t taken = 0;
  if (tell && CmlOsRescanUnitCounted(&gCmlOs, controller, unit, kRescanRemove, &taken) != 0) {
    CmlOsGiveBackUnit(&gCmlOs, controller, unit, taken);
    return -1;
  }
  if (unitCommand(c, unit, kCmlOpDeleteUnit, 0, mode) == 0) return 0;
  // The call fails with the refusal either way; a give-back that fails is
  // marked on it.
  CmlOsGiveBackUnit(&gCmlOs, controller, unit, taken);
  return -1;
}

[[nodiscard]] int CmlBeskGetUnitList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out) {
  // One reading for the whole list: a table that cannot be read lists no
  // unit as absent.
  uint8_t presence[64] = {};
  if (CmlBeskReadUnitPresence(c, controller, presence) != 0) return -1;
  CmlAddressList128 l = emptyList();
  for (uint8_t n = 0; n < 64; ++n)
    if (presence[n]) l.entry[l.count++] = topUnit(controller.b[1], n);
  *out = l;
  return 0;
}

[[nodiscard]] int CmlBeskGetUnitDriveList(CmlBeskContext *c, CmlAddress unit, CmlAddressList128 *out) {
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0) return -1;
  if (unit.b[3] == 1 && type == kTypeMigrating) {
    CmlAddressList128 halves[2];
    for (uint8_t i = 0; i < 2; ++i) {
      CmlAddress half = unit;
      half.b[3] = 2;
      half.b[5] = i;
      if (CmlBeskGetUnitDriveList(c, half, &halves[i]) != 0) return -1;
    }
    *out = halves[0].count >= halves[1].count ? halves[0] : halves[1];
    return 0;
  }
  auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!d) return refuse(kCmlApiNoMemory);
  const CmlUnitRecord *r = nullptr;
  if (CmlBeskReadUnitDescriptor(c, unit, d.get()) != 0 || CmlBeskFindUnitRecord(c, unit, d.get(), &r) != 0) return -1;
  const CmlUnitRecord *end = d->record + kCmlUnitRecords;
  if (r->childCount == 0) {
    end = r + 1;
  } else if (unit.b[3] > 1 && unit.b[3] <= 4) {
    // Up to the next sibling's record.
    CmlAddress sibling = unit;
    const uint8_t depth = unit.b[3];
    ++sibling.b[3 + depth];
    const CmlUnitRecord *next = nullptr;
    if (CmlBeskFindUnitRecord(c, sibling, d.get(), &next) == 0 && next > r) end = next;
  }
  CmlAddressList128 l = emptyList();
  for (const CmlUnitRecord *x = r; x < end && x->childCount != 0xFF && l.count < 128; ++x) {
    // Drives only: second-parity and volume records have no members either.
    if (x->childCount != 0 || x->kind == 0x30 || x->kind == 0x80) continue;
    bool listed = false;
    for (uint32_t i = 0; i < l.count && x->port != 0xFF; ++i) listed = listed || l.entry[i].b[2] == x->port;
    if (!listed) l.entry[l.count++] = driveAddress(unit.b[1], x->port);
  }
  *out = l;
  return 0;
}

[[nodiscard]] int CmlBeskGetRaid6States(CmlBeskContext *c, CmlAddress unit, uint8_t *first, uint8_t *second) {
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0 || type != kCmlUnitRaid6) return -1;
  auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!d) return refuse(kCmlApiNoMemory);
  const CmlUnitRecord *r = nullptr, *next = nullptr;
  if (CmlBeskReadUnitDescriptor(c, unit, d.get()) != 0 || CmlBeskFindUnitRecordPair(c, unit, d.get(), &r, &next) != 0)
    return -1;
  *first = r->kind == 7 ? r->status : 0x11;
  *second = next && next->kind == 0x30 ? next->status : 0x11;
  return 0;
}

[[nodiscard]] int CmlBeskGetUnitRebuildDrive(CmlBeskContext *c, CmlAddress parity, CmlAddress *drive) {
  CmlAddress unit = parity;
  unit.b[0] = kCmlAddrUnit;
  auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!d) return refuse(kCmlApiNoMemory);
  if (CmlBeskReadUnitDescriptor(c, unit, d.get()) != 0) return -1;
  const CmlUnitRecord *r = nullptr;
  if (CmlBeskGetHeaderRecord(c, parity, d->record, &r) != 0) return -1;
  if ((r->kind != 7 && r->kind != 0x30) || (r->status != 0xEF && r->status != 0xDF && r->status != 0xBF)) return -1;
  // Skipping the parity records after the record, then `port` members.
  const size_t member = static_cast<size_t>(r - d->record) + 1 + r->parityCount + r->port;
  // The member record must lie within the descriptor.
  if (member >= kCmlUnitRecords) return -1;
  *drive = driveAddress(parity.b[1], d->record[member].port);
  return 0;
}

namespace {

// A command without data on a device the caller opened.
[[nodiscard]] int sendNoData(CmlAddress unit, const int *fd, uint8_t opcode, uint8_t byte134, uint8_t byte135) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.commandSize = 2;
  p.unit = unit.b[4];
  p.count = static_cast<uint16_t>(byte134 | byte135 << 8);
  CmlDriverHeader header{};
  header.controlCode = kCmlCtlFirmware;
  return CmlOsDriverCommand(&gCmlOs, fd, &header, &p, nullptr, 0) == 0 ? 0 : -1;
}

// Verify start or stop from the unit's states (one, or RAID 6's two).
[[nodiscard]] int verify(CmlAddress unit, int stop, uint8_t a, uint8_t b) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &unit, &fd) != 0) return -1;
  int rc;
  if ((a == 0xFB || b == 0xFB) && stop == 1) {
    rc = sendNoData(unit, &fd, kCmlOpVerify, 0, 0x80);
  } else if ((a == 0xFF || b == 0xFF) && stop == 0) {
    rc = sendNoData(unit, &fd, kCmlOpVerify, 0, 1);
  } else {
    (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
    return refuse(kApiBadVerify);
  }
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc;
}

// A drive of the unit whose record waits for its rebuild: the unit took it
// as its replacement, and the rebuild was not started.
[[nodiscard]] int waitsForRebuild(CmlBeskContext *c, CmlAddress member, bool *waiting) {
  auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
  if (!d) return refuse(kCmlApiNoMemory);
  const CmlUnitRecord *r = nullptr;
  if (CmlBeskReadUnitDescriptor(c, member, d.get()) != 0 || CmlBeskFindUnitRecord(c, member, d.get(), &r) != 0)
    return -1;
  *waiting = r->childCount == 0 && r->status == 0xEF;
  return 0;
}

[[nodiscard]] int rebuild(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives) {
  if (drives->count == 0) return refuse(kApiNoDrives);
  const CmlAddress replacementDrive = drives->entry[0];
  CmlAddress replacement;
  if (CmlBeskGetDriveUnitAddress(c, replacementDrive, &replacement) != 0) return -1;
  // A drive the unit already holds as its replacement (the start of an
  // earlier rebuild was refused) needs only the start; any other drive of
  // the unit is no replacement.
  bool waiting = false, made = false;
  // A CBOD made of a free drive that the unit then does not take is
  // deleted again, so that the drive is free as before; one that cannot be
  // stays, and the failure says so, naming that CBOD.
  auto dropMade = [&] {
    if (made)
      CmlPutBackAfterFailure([&] { return CmlBeskDeleteUnit(c, replacement, 0, kCmlDeleteUnit); }, &replacement);
    return -1;
  };
  if (replacement.b[4] != 0xFF && replacement.b[4] == unit.b[4] && replacement.b[3] > 1) {
    if (waitsForRebuild(c, replacement, &waiting) != 0) return -1;
    if (!waiting) return refuse(kApiBadReplacement);
  } else if (replacement.b[4] == 0xFF) {
    CmlAddressList128 one = emptyList();
    one.entry[one.count++] = replacementDrive;
    const int created = CmlBeskCreateUnit(c, &one, kCmlUnitCbod, 0, 0, &replacement, 0, 0, nullptr, 0);
    // A CBOD made whose reading back failed is deleted again too.
    made = replacement.b[4] != 0xFF;
    if (created != 0) return dropMade();
  } else {
    if (replacement.b[3] != 1) return refuse(kApiBadReplacement);
    uint32_t type = 0;
    if (CmlBeskGetUnitType(c, replacement, &type) != 0) return -1;
    if (type != kCmlUnitCbod && type != kCmlUnitSpare) return refuse(kApiBadReplacement);
  }
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &unit, &fd) != 0) return dropMade();
  if (!waiting && sendNoData(unit, &fd, kCmlOpReplaceMember, replacement.b[4], 0) != 0) {
    (void)CmlOsCloseDevice(&gCmlOs, fd);  // the refusal is the call's result
    return dropMade();
  }
  const int rc = sendNoData(unit, &fd, kCmlOpRebuild, 0x80, 0);
  // No command takes a replacement back: the drive stays the unit's,
  // waiting for its rebuild, and the refusal says so.
  if (rc != 0 && !waiting) gCmlLastError.flags |= kCmlErrLeftSet;
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc;
}

}  // namespace

[[nodiscard]] int CmlBeskVerifyUnit(CmlBeskContext *c, CmlAddress unit, int stop) {
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0) return -1;
  if (type == kCmlUnitRaid6) {
    if (raid6Supported(c, unit) != 0) return -1;
    return CmlBeskVerifyRaid6Unit(c, unit, stop);
  }
  uint8_t status = 0;
  if (CmlBeskGetUnitStatus(c, unit, &status) != 0) return -1;
  return verify(unit, stop, status, status);
}

[[nodiscard]] int CmlBeskVerifyRaid6Unit(CmlBeskContext *c, CmlAddress unit, int stop) {
  uint8_t a = 0, b = 0;
  if (CmlBeskGetRaid6States(c, unit, &a, &b) != 0) return -1;
  return verify(unit, stop, a, b);
}

[[nodiscard]] int CmlBeskRebuildUnit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives) {
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, unit, &type) != 0) return -1;
  if (type == kCmlUnitRaid6) {
    if (raid6Supported(c, unit) != 0) return -1;
    return CmlBeskRebuildRaid6Unit(c, unit, drives);
  }
  uint8_t status = 0;
  if (CmlBeskGetUnitStatus(c, unit, &status) != 0) return -1;
  if (status == 0xFF) return refuse(kApiUnitOk);
  if (status == 0xDF) return refuse(kApiUnitRebuilding);
  if (status != 0xEF) return refuse(kApiUnitBusy);
  return rebuild(c, unit, drives);
}

[[nodiscard]] int CmlBeskRebuildRaid6Unit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives) {
  uint8_t a = 0, b = 0;
  if (CmlBeskGetRaid6States(c, unit, &a, &b) != 0) return -1;
  if (a == 0xFF && b == 0xFF) return refuse(kApiUnitOk);
  if (a == 0xDF && b == 0xDF) return refuse(kApiUnitRebuilding);
  if (a != 0xEF && b != 0xEF) return refuse(kApiUnitBusy);
  return rebuild(c, unit, drives);
}

[[nodiscard]] int CmlBeskMigrateUnit(CmlBeskContext *c, CmlAddress unit, const CmlAddressList128 *drives, uint32_t type,
                       uint32_t stripe, int osAware, uint32_t groupSize) {
  if (type == kCmlUnitRaid6 && raid6Supported(c, unit) != 0) return -1;
  uint32_t current = 0;
  if (CmlBeskGetUnitType(c, unit, &current) != 0) return -1;
  bool change = current != type;
  if (current == 0 || current == 5 || current == 6 || current == 7 || current == 8) {
    uint32_t kb = 0;
    if (CmlBeskGetUnitStripeSize(c, unit, &kb) != 0) return -1;
    if (stripe < 1 || stripe > 32 || (1u << (stripe - 1)) != kb) change = true;
  }
  CmlAddressList128 members;
  if (CmlBeskGetUnitDriveList(c, unit, &members) != 0) return -1;
  if (members.count > drives->count) return refuse(kApiDrivesLeftOut);
  if (members.count != drives->count) change = true;
  for (uint32_t i = 0; i < drives->count && !change && i < 128; ++i) {
    bool found = false;
    for (uint32_t j = 0; j < members.count; ++j) found = found || members.entry[j].b[2] == drives->entry[i].b[2];
    change = !found;
  }
  if (!change) return refuse(kApiNoChange);
  CmlAddress source = unit;
  return CmlBeskCreateUnit(c, drives, type, stripe, osAware, &source, groupSize, 1, nullptr, 0);
}

[[nodiscard]] int CmlBeskListNewUnits(CmlBeskContext *c, CmlAddress controller, const CmlAddressList128 *before,
                        const CmlAddressList128 *after, int osAware, CmlAddressList128 *made,
                        CmlAddressList128 *unread) {
  controller = asController(controller);
  CmlFirstFailure failure;
  CmlAddressList128 found = emptyList(), missed = emptyList();
  for (uint32_t i = 0; i < after->count && i < 128; ++i) {
    const CmlAddress unit = after->entry[i];
    bool old = false;
    for (uint32_t j = 0; j < before->count && j < 128; ++j) old = old || before->entry[j].b[4] == unit.b[4];
    if (old) continue;
    // A unit that cannot be read is there all the same: it is listed, since
    // only a CBOD is known to stay hidden.
    uint32_t type = 0;
    const bool typed = CmlBeskGetUnitType(c, unit, &type) == 0;
    if (!typed) failure.note();
    if (typed && type == kCmlUnitCbod) continue;
    found.entry[found.count++] = unit;
    // The flags say whether the host sees the unit: flags that cannot be
    // read tell it nothing. A unit the host could not be told of stays
    // made, and is named with the units that could not be read.
    uint8_t flags = 0;
    const bool flagged = CmlBeskGetUnitStatusFlags(c, unit, &flags) == 0;
    if (!flagged) failure.note();
    bool told = true;
    if (flagged && osAware && (flags & 1) && CmlOsRescanUnit(&gCmlOs, controller, unit, kRescanAdd) != 0) {
      failure.note();
      told = false;
    }
    if (!typed || !flagged || !told) missed.entry[missed.count++] = unit;
  }
  *made = found;
  if (unread != nullptr) *unread = missed;
  return failure.result();
}

[[nodiscard]] int CmlBeskSplitMirror(CmlBeskContext *c, CmlAddress unit, int osAware, CmlAddressList128 *out,
                       CmlAddressList128 *unread) {
  *out = emptyList();
  *unread = emptyList();
  uint32_t type = 0;
  // A type that cannot be read keeps the read's own error.
  if (CmlBeskGetUnitType(c, unit, &type) != 0) return -1;
  if (type != 2 && type != 1) return refuse(kApiNotMirror);
  CmlAddressList128 before, after;
  if (CmlBeskGetUnitList(c, unit, &before) != 0) return -1;
  if (CmlBeskSplitUnit(c, unit) != 0) return -1;
  // The split is made: from here on a failed reading still lists every new
  // unit it can, and the host is told of every one whose flags ask for it.
  if (CmlBeskGetUnitList(c, unit, &after) != 0) return -1;
  return CmlBeskListNewUnits(c, unit, &before, &after, osAware, out, unread);
}
