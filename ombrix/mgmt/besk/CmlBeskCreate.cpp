#include "ombrix/mgmt/besk/CmlBeskCreate.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/besk/CmlBeskUnitSearch.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/os/CmlOs.h"

using namespace cmlbesk;

namespace {

constexpr uint32_t kFits = 0;
enum : uint32_t {
  kApiConfigNotSupported = 25,
  kApiDriveCount = 26,
  kApiStripe = 27,
  kApiOtherController = 28,
  kApiDuplicate = 29,
  kApiPortEmpty = 30,
  kApiOtherUnit = 31,
  kApiDriveError = 32,
  kApiBadConfig = 33,
  kApiGrouping = 35,
  kApiNoDrives = 36,
  kApiNoDrive = 62,
  kApiJbodSas = 133,
};

constexpr size_t kDescriptorBytes = 4060;
constexpr size_t kRecordBytes = 20;
constexpr uint8_t kRecordDrive = 12;
constexpr uint8_t kRecordParity = 0x30;
constexpr uint8_t kRecordVolume = 0x80;
constexpr uint32_t kMaxVolumes = 64;
constexpr uint8_t kRescanAdd = 1;

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

// A descriptor being built: zero-filled, records appended in order. A
// record beyond the buffer is not written: the descriptor is then marked
// overfull and must not be sent (a RAID 10 of many drives with many
// volumes needs more records than the buffer holds).
struct Descriptor {
  static constexpr size_t kCapacity = kDescriptorBytes / kRecordBytes;
  uint8_t bytes[kDescriptorBytes] = {};
  size_t records = 0;
  bool overfull = false;
  uint8_t *add() {
    if (records >= kCapacity) {
      overfull = true;
      return nullptr;
    }
    return bytes + kRecordBytes * records++;
  }
  uint32_t length() const { return static_cast<uint32_t>(records * kRecordBytes); }
};

// A descriptor that did not fit is refused before anything is sent.
int refuseOverfull(const Descriptor &d) { return d.overfull ? refuse(kCmlApiBadArgument) : 0; }

void unitRecord(Descriptor *d, uint8_t count, uint8_t kind, uint8_t stripe) {
  uint8_t *r = d->add();
  if (!r) return;
  r[0] = count;
  r[1] = kind;
  r[2] = stripe;
}

void driveRecord(Descriptor *d, const CmlAddress &drive) {
  uint8_t *r = d->add();
  if (!r) return;
  r[1] = kRecordDrive;
  r[3] = drive.b[2];
}

// Volume records hold twice the size; those after the first their index
// and their start (the doubled sizes before them).
void volumeRecords(Descriptor *d, const uint64_t *volumes, uint32_t count) {
  if (!volumes || !count) return;
  uint64_t start = 0;
  for (uint32_t i = 0; i < count && i < kMaxVolumes; ++i) {
    uint8_t *r = d->add();
    if (!r) return;
    r[1] = kRecordVolume;
    const uint64_t size = volumes[i] * 2;
    if (i > 0) {
      r[2] = static_cast<uint8_t>(i);
      CmlCopyBytes(r + 4, &start, 8);
    }
    CmlCopyBytes(r + 12, &size, 8);
    start += size;
  }
}

void buildFlat(Descriptor *d, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, int migrate,
               const uint64_t *volumes, uint32_t volumeCount) {
  uint8_t *head = d->add();
  head[0] = static_cast<uint8_t>(drives->count);
  head[1] = static_cast<uint8_t>(type);
  head[2] = type == kCmlUnitRaid1 ? 0 : static_cast<uint8_t>(stripe);
  if (type == kCmlUnitRaid6) {
    head[18] = 1;
    if (uint8_t *parity = d->add()) parity[1] = kRecordParity;
  }
  for (uint32_t i = 0; i < drives->count; ++i) driveRecord(d, drives->entry[i]);
  if (!migrate) volumeRecords(d, volumes, volumeCount);
}

[[nodiscard]] int buildTwoLevel(Descriptor *d, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, int migrate,
                  const uint64_t *volumes, uint32_t volumeCount, uint32_t groupSize) {
  const uint32_t n = drives->count;
  const bool raid10 = type == kCmlUnitRaid10;
  const uint32_t group = raid10 ? 2 : CmlBeskRaid50GroupSize(n, groupSize);
  if (!group) return refuse(kApiGrouping);
  const uint32_t subunits = n / group;
  unitRecord(d, static_cast<uint8_t>(subunits), 0, raid10 ? static_cast<uint8_t>(stripe) : 0);
  for (uint32_t s = 0; s < subunits; ++s) {
    unitRecord(d, static_cast<uint8_t>(group), raid10 ? kCmlUnitRaid1 : kCmlUnitRaid5,
               raid10 ? 0 : static_cast<uint8_t>(stripe));
    for (uint32_t i = 0; i < group; ++i) driveRecord(d, drives->entry[s * group + i]);
  }
  if (!migrate) volumeRecords(d, volumes, volumeCount);
  return 0;
}

void buildOneRecord(Descriptor *d, const CmlAddressList128 *drives, uint32_t type) {
  uint8_t *r = d->add();
  r[1] = static_cast<uint8_t>(type);
  r[3] = drives->entry[0].b[2];
}

// The create command, or, when migrating, the source unit's command.
[[nodiscard]] int send(CmlBeskContext *c, const CmlAddressList128 *drives, const Descriptor &d, CmlAddress *unit, int migrate) {
  if (refuseOverfull(d) != 0) return -1;
  const CmlAddress controller = asController(drives->entry[0]);
  if (migrate) return CmlBeskSendUnitDescriptor(c, controller, d.bytes, d.length(), *unit);
  return CmlBeskSendCreateUnit(c, controller, d.bytes, d.length(), unit);
}

// Drive count and stripe rules of a type: 0 when the count fits.
uint32_t countRule(uint32_t type, uint32_t n, bool *needsStripe) {
  *needsStripe = true;
  switch (type) {
    case kCmlUnitRaid0: return n > 1 ? kFits : kApiDriveCount;
    case kCmlUnitRaid5: return n > 2 ? kFits : kApiDriveCount;
    case kCmlUnitRaid10: return n > 3 && n % 2 == 0 ? kFits : kApiDriveCount;
    case kCmlUnitRaid6: return n > 4 ? kFits : kApiDriveCount;
    case kCmlUnitRaid50: return n > 5 ? kFits : kApiDriveCount;
    case kCmlUnitRaid1:
      *needsStripe = false;
      return n == 2 ? kFits : kApiDriveCount;
    case kCmlUnitSingle:
    case kCmlUnitCbod:
    case kCmlUnitSpare:
    case kCmlUnitJbod:
      *needsStripe = false;
      return n == 1 ? kFits : kApiDriveCount;
    default: return kApiBadConfig;
  }
}

struct GroupRow {
  uint8_t drives;
  uint8_t fixed;         // the group size whatever was requested, or 0
  uint8_t allowed[3];    // requested sizes the row allows
};

constexpr GroupRow kRaid50Groups[] = {
    {6, 3, {}},          {8, 4, {}},          {9, 3, {}},          {10, 5, {}},
    {12, 0, {3, 4, 6}},  {14, 0, {7}},        {15, 0, {5}},        {16, 0, {4, 8}},
    {18, 0, {6, 9}},     {20, 0, {5, 10}},    {21, 0, {7}},        {22, 0, {11}},
    {24, 0, {6, 8, 12}}, {26, 0, {13}},       {27, 0, {9}},        {28, 0, {7, 14}},
    {30, 0, {10, 15}},   {32, 0, {8, 16}},
};

}  // namespace

uint32_t CmlBeskRaid50GroupSize(uint32_t drives, uint32_t requested) {
  for (const GroupRow &row : kRaid50Groups) {
    if (row.drives != drives) continue;
    if (row.fixed) return row.fixed;
    for (uint8_t g : row.allowed)
      if (g && g == requested) return g;
    return 0;
  }
  return 0;
}

[[nodiscard]] int CmlBeskGetPortStatus(CmlBeskContext *c, CmlAddress drive, uint8_t *status) {
  const uint8_t port = drive.b[2];
  if (port == 0xFF) {
    *status = 0;
    return 0;
  }
  if (port >= 128) return refuse(kCmlApiBadPort);
  uint8_t bytes[128];
  if (CmlBeskGetParam(c, asController(drive), bytes, sizeof bytes, 2, 3, sizeof bytes) != 0) return -1;
  *status = bytes[port];
  return 0;
}

[[nodiscard]] int CmlBeskGetUnitStatusFlags(CmlBeskContext *c, CmlAddress unit, uint8_t *flags) {
  if (unit.b[3] != 1) {
    *flags = 127;
    return 0;
  }
  return get(c, asController(unit), unitTable(unit), 3, 1, flags);
}

[[nodiscard]] int CmlBeskGetDriveUnitAddress(CmlBeskContext *c, CmlAddress drive, CmlAddress *unit) {
  CmlAddress result;
  CmlFillBytes(result.b, 0xFF, sizeof result.b);
  result.b[0] = kCmlAddrUnit;
  result.b[1] = drive.b[1];
  int rc = -1;
  uint8_t number = 0xFF;
  const CmlAddress controller = asController(drive);
  uint8_t present = 0;
  if (CmlBeskIsDrivePresent(c, controller, drive.b[2], &present) != 0) {
    // The transport's error stands.
  } else if (!present) {
    CmlRecordApiError(kApiNoDrive);
  } else if (getPort(c, drive, 11, &number) == 0) {
    if (number == 0xFF) {
      rc = 0;
    } else {
      CmlAddress top;
      auto d = std::unique_ptr<CmlUnitDescriptor>(new (std::nothrow) CmlUnitDescriptor);
      const CmlUnitRecord *record = nullptr;
      if (!d) {
        CmlRecordApiError(kCmlApiNoMemory);
      } else if (CmlMakeUnitAddress(drive.b[1], 0xFF, number, 0xFF, 0xFF, &top) == 0 &&
                 CmlBeskReadUnitDescriptor(c, top, d.get()) == 0) {
        // The drive's own record: no members, its port.
        CmlAddress wanted = drive;
        wanted.b[0] = kCmlAddrPort;
        wanted.b[4] = number;
        if (CmlBeskFindRecordPath(c, wanted, d.get(), &record, &result) == 0) rc = 0;
      }
    }
  }
  *unit = result;
  return rc;
}

[[nodiscard]] int CmlBeskSendCreateUnit(CmlBeskContext *c, CmlAddress controller, const void *descriptor, uint32_t length,
                          CmlAddress *unit) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = kCmlOpCreateUnit;
  p.commandSize = CmlBeskCommandSize(kCmlOpCreateUnit);
  p.count = static_cast<uint16_t>(length);
  p.command[0] = 1;
  if (CmlBeskExchange(c, &controller, kCmlCtlFirmware, &p, const_cast<void *>(descriptor), length) != 0) return -1;
  if (CmlMakeUnitAddress(controller.b[1], 0xFF, p.unit, 0xFF, 0xFF, unit) != 0) return refuse(kCmlApiUnitIdFailed);
  return 0;
}

[[nodiscard]] int CmlBeskSubmitFlatUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                          CmlAddress *unit, int migrate, const uint64_t *volumes, uint32_t volumeCount) {
  auto d = std::make_unique<Descriptor>();
  buildFlat(d.get(), drives, type, stripe, migrate, volumes, volumeCount);
  return send(c, drives, *d, unit, migrate);
}

[[nodiscard]] int CmlBeskSubmitTwoLevelUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                              CmlAddress *unit, int migrate, const uint64_t *volumes, uint32_t volumeCount,
                              uint32_t groupSize) {
  auto d = std::make_unique<Descriptor>();
  if (buildTwoLevel(d.get(), drives, type, stripe, migrate, volumes, volumeCount, groupSize) != 0) return -1;
  return send(c, drives, *d, unit, migrate);
}

[[nodiscard]] int CmlBeskSubmitOneRecordUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type,
                               CmlAddress *unit) {
  auto d = std::make_unique<Descriptor>();
  buildOneRecord(d.get(), drives, type);
  return send(c, drives, *d, unit, 0);
}

[[nodiscard]] int CmlBeskMirrorSingleUnit(CmlBeskContext *c, CmlAddress source, const CmlAddressList128 *drives) {
  const CmlAddressList128 *free = nullptr;
  CmlAddressList128 one;
  CmlFillBytes(&one, 0xFF, sizeof one);
  for (uint32_t i = 0; i < drives->count && !free; ++i) {
    CmlAddress owner;
    if (CmlBeskGetDriveUnitAddress(c, drives->entry[i], &owner) != 0) return -1;
    if (owner.b[4] != 0xFF) continue;
    one.entry[0] = drives->entry[i];
    one.count = 1;
    free = &one;
  }
  if (!free) return refuse(kApiOtherUnit);
  CmlAddress cbod;
  if (CmlBeskCreateUnit(c, free, kCmlUnitCbod, 0, 0, &cbod, 0, 0, nullptr, 0) != 0) return -1;
  return CmlBeskJoinUnits(c, source, cbod);
}

[[nodiscard]] int CmlBeskCreateUnit(CmlBeskContext *c, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      int osAware, CmlAddress *unit, uint32_t groupSize, int migrate, const uint64_t *volumes,
                      uint32_t volumeCount) {
  // The list's own bounds come first: an empty list names no controller.
  if (drives->count == 0) return refuse(kApiNoDrives);
  if (drives->count > 128) return refuse(kApiDriveCount);
  const uint32_t n = drives->count;
  const CmlAddress controller = asController(drives->entry[0]);
  const uint8_t controllerId = drives->entry[0].b[1];

  if (type == kCmlUnitRaid6) {
    if (CmlBeskRaid6Supported(c, controller) != 0) return -1;
  } else if (type == kCmlUnitJbod && CmlOsGetGeneration(&gCmlOs, controller) > kCmlGen7) {
    uint8_t connection = 0;
    if (CmlBeskGetDriveConnection(c, drives->entry[0], &connection) != 0) return -1;
    if (connection != 1 && connection != 5) return refuse(kApiJbodSas);
  }
  bool needsStripe = false;
  if (uint32_t api = countRule(type, n, &needsStripe)) return refuse(api);
  if (needsStripe && stripe != 5 && stripe != 7 && stripe != 9) return refuse(kApiStripe);
  if (type == kCmlUnitRaid6 && stripe == 5) return refuse(kApiStripe);
  if (volumes && volumeCount > kMaxVolumes) return refuse(kCmlApiBadArgument);

  // Drives that are CBODs are released only once the whole request has
  // passed, right before the unit is sent.
  uint8_t cbods[128];
  uint32_t cbodCount = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const CmlAddress &drive = drives->entry[i];
    if (drive.b[1] != controllerId) return refuse(kApiOtherController);
    for (uint32_t j = 0; j < n; ++j)
      if (j != i && drives->entry[j].b[2] == drive.b[2]) return refuse(kApiDuplicate);
    uint8_t status = 0;
    if (CmlBeskGetPortStatus(c, drive, &status) != 0) return -1;
    if (!(status & 0x80)) return refuse(kApiPortEmpty);
    if (!(status & 1)) return refuse(kApiDriveError);
    CmlAddress owner;
    if (CmlBeskGetDriveUnitAddress(c, drive, &owner) != 0) return -1;
    if (owner.b[4] == 0xFF) continue;
    uint32_t ownerType = 0;
    if (CmlBeskGetUnitType(c, owner, &ownerType) != 0) return -1;
    if (owner.b[3] == 1 && ownerType == kCmlUnitCbod) {
      cbods[cbodCount++] = owner.b[4];
      continue;
    }
    if (migrate && owner.b[4] == unit->b[4]) continue;
    return refuse(kApiOtherUnit);
  }

  auto d = std::make_unique<Descriptor>();
  bool mirrorSingle = false;
  switch (type) {
    case kCmlUnitSingle:
    case kCmlUnitCbod:
    case kCmlUnitSpare:
    case kCmlUnitJbod:
      buildOneRecord(d.get(), drives, type);
      break;
    case kCmlUnitRaid0:
    case kCmlUnitRaid5:
    case kCmlUnitRaid6:
      buildFlat(d.get(), drives, type, stripe, migrate, volumes, volumeCount);
      break;
    case kCmlUnitRaid1:
      if (migrate) {
        uint32_t sourceType = 0;
        if (CmlBeskGetUnitType(c, *unit, &sourceType) != 0) return -1;
        mirrorSingle = sourceType == kCmlUnitSingle && n == 2;
        if (!mirrorSingle) buildFlat(d.get(), drives, type, stripe, migrate, nullptr, 0);
      } else {
        buildFlat(d.get(), drives, type, stripe, migrate, volumes, volumeCount);
      }
      break;
    case kCmlUnitRaid10:
    case kCmlUnitRaid50:
      if (buildTwoLevel(d.get(), drives, type, stripe, migrate, volumes, volumeCount, groupSize) != 0) return -1;
      break;
    default:
      return refuse(kApiConfigNotSupported);
  }
  // Before any CBOD among the drives is released.
  if (refuseOverfull(*d) != 0) return -1;

  // A drive still held by its CBOD unit is not built into another: a
  // deletion that fails ends the create before it is sent.
  for (uint32_t i = 0; i < cbodCount; ++i) {
    CmlAddress cbod;
    if (CmlMakeUnitAddress(controllerId, 0xFF, cbods[i], 0xFF, 0xFF, &cbod) != 0 ||
        CmlBeskDeleteUnit(c, cbod, 0, kCmlDeleteUnit) != 0)
      return -1;
  }
  if (mirrorSingle) return CmlBeskMirrorSingleUnit(c, *unit, drives);
  if (send(c, drives, *d, unit, migrate) != 0) return -1;
  if (migrate) return 0;

  // The unit is made: from here on `unit` names it. Flags that cannot be
  // read do not say whether the host sees it, so the host is not told.
  uint8_t flags = 0;
  if (CmlBeskGetUnitStatusFlags(c, *unit, &flags) != 0) return -1;
  if (!osAware || type == kCmlUnitCbod || type == kCmlUnitSpare || !(flags & 1) ||
      CmlOsIsVmwareDriver(&gCmlOs, controller) == 1)
    return 0;
  // The host is told of every LUN. A count that cannot be read tells it
  // nothing and fails the create with the reading's error; the unit stays
  // (named): a reading that failed is no reason to take it away again.
  uint8_t luns = 1;
  if (CmlBeskReadUnitLunCount(c, *unit, &luns) != 0) return -1;
  uint8_t told = 0;
  if (CmlOsTellHostOfUnit(&gCmlOs, controller, *unit, kRescanAdd, luns, &told) != 0) {
    // The OS could not be told: the unit goes again, the OS's error kept.
    // The create fails either way, with the OS's error; a unit that could
    // not be deleted stays named, with the delete's failure kept apart.
    bool deleted = false;
    const CmlAddress made = *unit;
    CmlPutBackAfterFailure(
        [&] {
          deleted = CmlBeskDeleteUnit(c, made, 0, kCmlDeleteUnit) == 0;
          return deleted ? 0 : -1;
        },
        &made);
    if (!deleted) return kCmlCreateNotPutBack;
    CmlFillBytes(unit, 0xFF, sizeof *unit);
    return -1;
  }
  return 0;
}
