#include "ombrix/mgmt/besk/CmlBeskPorts.h"

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

using namespace cmlbesk;

namespace {

enum : uint32_t {
  kApiRemoveFailed = 20,
  kApiPortInUse = 23,
  kApiScanInvalidPort = 24,
  kApiNoDrives = 36,
  kApiImportOtherController = 38,
  kApiImportPortEmpty = 39,
  kApiDriveInUse = 41,
  kApiRemovePortEmpty = 46,
  kApiPortBusy = 47,
  kApiRemoveInvalid = 48,
  kApiRemoveVerifying = 56,
  kApiImportDuplicate = 65,
  kApiRemoveRecovering = 85,
};
constexpr uint8_t kPortLeftAlone = 0xE8;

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

void setBit(uint8_t *mask, uint8_t port) { mask[port / 8] = static_cast<uint8_t>(mask[port / 8] | 1u << (port % 8)); }

// A port-mask command: the size byte follows the compatibility level,
// read once the device is open; a level that cannot be read sends nothing.
[[nodiscard]] int maskCommand(CmlBeskContext *c, CmlAddress controller, uint8_t opcode, uint8_t byte134, const uint8_t *mask) {
  controller = asController(controller);
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &controller, &fd) != 0) return -1;
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(c, controller, &level) != 0) {
    const CmlErrorRecord kept = gCmlLastError;
    (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
    gCmlLastError = kept;
    return -1;
  }
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  p.opcode = opcode;
  p.commandSize = level > 34 ? 6 : 3;
  p.count = byte134;
  CmlCopyBytes(p.command, mask, 32);
  CmlDriverHeader header{};
  header.controlCode = kCmlCtlFirmware;
  const int rc = CmlOsDriverCommand(&gCmlOs, &fd, &header, &p, nullptr, 0);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc == 0 ? 0 : -1;
}

// The ports of a list of drive addresses of one controller, below 128.
[[nodiscard]] int maskOf(const CmlAddressList128 *drives, uint8_t *mask) {
  for (uint32_t i = 0; i < drives->count && i < 128; ++i) {
    const CmlAddress &d = drives->entry[i];
    if (d.b[0] != kCmlAddrPort || d.b[1] != drives->entry[0].b[1] || d.b[2] >= 128)
      return refuse(kApiScanInvalidPort);
    setBit(mask, d.b[2]);
  }
  return 0;
}

[[nodiscard]] int portCommand(CmlBeskContext *c, CmlAddress drive) {
  return CmlBeskSendPortCommand(c, asController(drive), 0, drive.b[2], 0);
}

bool contains(const CmlAddressList128 &l, uint8_t byte, uint8_t value) {
  for (uint32_t i = 0; i < l.count && i < 128; ++i)
    if (l.entry[i].b[byte] == value) return true;
  return false;
}

}  // namespace

[[nodiscard]] int CmlBeskSendImportPorts(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32) {
  return maskCommand(c, controller, kCmlOpImportPorts, 0, mask32);
}

[[nodiscard]] int CmlBeskSendAutoDetectCommand(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32, uint8_t on) {
  return maskCommand(c, controller, kCmlOpPortScan, on, mask32);
}

[[nodiscard]] int CmlBeskSendPortScan(CmlBeskContext *c, CmlAddress controller, const uint8_t *mask32) {
  return maskCommand(c, controller, kCmlOpPortScan, 0, mask32);
}

[[nodiscard]] int CmlBeskRemoveDrive(CmlBeskContext *c, CmlAddress drive) {
  uint8_t present = 0;
  if (CmlBeskIsDrivePresent(c, asController(drive), drive.b[2], &present) != 0) return -1;
  if (!present) return refuse(kApiRemovePortEmpty);
  CmlAddress record;
  if (CmlBeskGetDriveUnitAddress(c, drive, &record) != 0) return -1;
  if (record.b[4] == 0xFF) return portCommand(c, drive);
  uint32_t type = 0;
  if (CmlBeskGetUnitType(c, record, &type) != 0) return -1;
  const uint8_t depth = record.b[3];
  if (depth == 1) {
    if (type != kCmlUnitCbod && type != kCmlUnitSpare && type != 14) return refuse(kApiRemoveFailed);
    if (CmlBeskDeleteUnit(c, record, 0, kCmlDeleteDrop) != 0) return -1;
    return portCommand(c, drive);
  }
  if (type != kCmlUnitCbod && type != 14) return refuse(kApiPortBusy);
  if (depth > 4) return refuse(kApiRemoveInvalid);
  CmlAddress parent = record;
  parent.b[3 + depth] = 0xFF;
  parent.b[3] = static_cast<uint8_t>(depth - 1);
  uint32_t parentType = 0;
  if (CmlBeskGetUnitType(c, parent, &parentType) != 0) return -1;
  if (parentType != 1 && parentType != 2 && parentType != 5 && parentType != 7) return refuse(kApiRemoveInvalid);
  uint8_t own = 0;
  if (parentType == kCmlUnitRaid6) {
    uint8_t a = 0, b = 0;
    if (CmlBeskGetRaid6States(c, parent, &a, &b) != 0) return -1;
    auto settled = [](uint8_t s) { return s == 0xFF || s == 0xF7 || s == 0xFB; };
    if (settled(a) || settled(b)) return portCommand(c, drive);
    if (CmlBeskGetUnitStatus(c, record, &own) != 0) return -1;
    if (own == 0xFF) return refuse(kApiRemoveInvalid);
    return portCommand(c, drive);
  }
  uint8_t status = 0;
  if (CmlBeskGetUnitStatus(c, parent, &status) != 0) return -1;
  if (status == 0xBF) return refuse(kApiRemoveRecovering);
  if (status == 0xFF || status == 0xF7 || status == 0xFB) return portCommand(c, drive);
  if (CmlBeskGetUnitStatus(c, record, &own) != 0) return -1;
  if (own == 0xFB) return refuse(kApiRemoveVerifying);
  if (own == 0xFF) return refuse(kApiRemoveInvalid);
  return portCommand(c, drive);
}

[[nodiscard]] int CmlBeskAddDrive(CmlBeskContext *c, CmlAddress port, CmlAddress *drive) {
  if (port.b[2] >= 128) return refuse(kApiScanInvalidPort);
  uint8_t present = 0;
  if (CmlBeskIsDrivePresent(c, asController(port), port.b[2], &present) != 0) return -1;
  if (present) return refuse(kApiPortInUse);
  uint8_t mask[32] = {};
  setBit(mask, port.b[2]);
  if (CmlBeskSendPortScan(c, port, mask) != 0) return -1;
  return CmlMakeDriveAddress(port.b[1], port.b[2], drive) == 0 ? 0 : -1;
}

[[nodiscard]] int CmlBeskSetPortAutoDetect(CmlBeskContext *c, const CmlAddressList128 *drives, uint8_t on) {
  if (drives->count == 0) return 0;
  uint8_t mask[32] = {};
  if (maskOf(drives, mask) != 0) return -1;
  return CmlBeskSendAutoDetectCommand(c, drives->entry[0], mask, on);
}

[[nodiscard]] int CmlBeskScanDriveList(CmlBeskContext *c, const CmlAddressList128 *drives) {
  if (drives->count == 0) return 0;
  uint8_t mask[32] = {};
  if (maskOf(drives, mask) != 0) return -1;
  return CmlBeskSendPortScan(c, drives->entry[0], mask);
}

[[nodiscard]] int CmlBeskGetDriveList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out) {
  CmlAddressList128 l = emptyList();
  for (uint8_t p = 0; p < 128; ++p) {
    uint8_t present = 0;
    // A port table that cannot be read lists no drive: it fails the list.
    if (CmlBeskIsDrivePresent(c, asController(controller), p, &present) != 0) return -1;
    if (present && CmlMakeDriveAddress(controller.b[1], p, &l.entry[l.count]) == 0) ++l.count;
  }
  *out = l;
  return 0;
}

[[nodiscard]] int CmlBeskScanPresentDrives(CmlBeskContext *c, CmlAddress controller) {
  CmlAddressList128 l;
  if (CmlBeskGetDriveList(c, controller, &l) != 0) return -1;
  return CmlBeskScanDriveList(c, &l);
}

[[nodiscard]] int CmlBeskIsPortIndexValid(CmlBeskContext *c, CmlAddress controller, uint32_t port) {
  uint32_t count = 0;
  if (CmlBeskGetPortCount(c, asController(controller), &count) != 0) return 0;
  return count > 0 && port <= count - 1 ? 1 : 0;
}

[[nodiscard]] int CmlBeskGetPortList(CmlBeskContext *c, CmlAddress controller, CmlAddressList128 *out) {
  // One reading of the port count: a count that cannot be read lists no
  // port as missing.
  uint32_t count = 0;
  if (CmlBeskGetPortCount(c, asController(controller), &count) != 0) return -1;
  CmlAddressList128 l = emptyList();
  for (uint32_t p = 0; p < 128 && p < count; ++p)
    if (CmlMakePortAddress(controller.b[1], p, &l.entry[l.count]) == 0) ++l.count;
  *out = l;
  return 0;
}

[[nodiscard]] int CmlBeskImportUnit(CmlBeskContext *c, const CmlAddressList128 *drives, int osAware, CmlAddressList128 *units,
                                    CmlAddressList128 *unread) {
  *units = emptyList();
  if (unread != nullptr) *unread = emptyList();
  if (drives->count == 0) return refuse(kApiNoDrives);
  if (drives->count > 128) return refuse(kApiScanInvalidPort);
  const CmlAddress controller = asController(drives->entry[0]);
  CmlAddressList128 before;
  if (CmlBeskGetUnitList(c, controller, &before) != 0) return -1;
  uint8_t mask[32] = {};
  for (uint32_t i = 0; i < drives->count; ++i) {
    const CmlAddress &d = drives->entry[i];
    if (d.b[1] != controller.b[1]) return refuse(kApiImportOtherController);
    for (uint32_t j = 0; j < drives->count; ++j)
      if (j != i && drives->entry[j].b[2] == d.b[2]) return refuse(kApiImportDuplicate);
    uint8_t status = 0;
    if (CmlBeskGetPortStatus(c, d, &status) != 0) return -1;
    if (!(status & 0x80)) return refuse(kApiImportPortEmpty);
    CmlAddress owner;
    if (CmlBeskGetDriveUnitAddress(c, d, &owner) != 0) return -1;
    if (owner.b[4] != 0xFF) return refuse(kApiDriveInUse);
    if (d.b[2] >= 128) return refuse(kApiScanInvalidPort);
    setBit(mask, d.b[2]);
  }
  if (CmlBeskSendImportPorts(c, controller, mask) != 0) return -1;
  CmlAddressList128 after;
  if (CmlBeskGetUnitList(c, controller, &after) != 0) return -1;
  return CmlBeskListNewUnits(c, controller, &before, &after, osAware, units, unread);
}

namespace {

// The drives of the listed units on a port (a missing member is left
// out), or -1 with the first unit whose drives cannot be read.
[[nodiscard]] int drivesOf(CmlBeskContext *c, const CmlAddressList128 &units, CmlAddressList128 *drives) {
  CmlFirstFailure failure;
  *drives = emptyList();
  for (uint32_t i = 0; i < units.count && i < 128; ++i) {
    CmlAddressList128 members;
    if (CmlBeskGetUnitDriveList(c, units.entry[i], &members) != 0) {
      failure.note();
      continue;
    }
    for (uint32_t m = 0; m < members.count && m < 128 && drives->count < 128; ++m)
      if (members.entry[m].b[2] != 0xFF) drives->entry[drives->count++] = members.entry[m];
  }
  return failure.result();
}

}  // namespace

[[nodiscard]] int CmlBeskRescanController(CmlBeskContext *c, CmlAddress controller, int osAware, CmlAddressList128 *units,
                            CmlAddressList128 *leftOver, CmlAddressList128 *dropped, CmlAddressList128 *unread,
                            CmlRescanFailures *failures) {
  controller = asController(controller);
  *units = emptyList();
  *leftOver = emptyList();
  *dropped = emptyList();
  *unread = emptyList();
  // A scan that fails is named by the rescan, which still goes on: its
  // port pass adds the drives one by one where the scan did not.
  CmlRescanFailureLog failure(failures);
  if (CmlBeskScanPresentDrives(c, controller) != 0) failure.note(kCmlRescanScan, controller);
  // Without the unit and port lists nothing can be rescanned: named, and
  // the rescan ends there.
  CmlAddressList128 unitList, ports;
  if (CmlBeskGetUnitList(c, controller, &unitList) != 0 || CmlBeskGetPortList(c, controller, &ports) != 0) {
    failure.note(kCmlRescanLists, controller);
    return failure.result();
  }
  // From here on a failure is kept and the rescan goes on, so that it
  // takes back every unit it dropped that it can.
  // A unit whose flags or drives cannot be read is not dropped, nor is one
  // whose drop fails; neither is passed over in silence: each is named with
  // the units not read, left as it was.
  CmlAddressList128 gone = emptyList(), goneDrives = emptyList(), notRead = emptyList();
  auto leftAsItWas = [&](uint32_t what, const CmlAddress &unit) {
    failure.note(what, unit);
    if (notRead.count < 128) notRead.entry[notRead.count++] = unit;
  };
  for (uint32_t i = 0; i < unitList.count; ++i) {
    uint8_t flags = 0;
    CmlAddressList128 members;
    if (CmlBeskGetUnitStatusFlags(c, unitList.entry[i], &flags) != 0 ||
        CmlBeskGetUnitDriveList(c, unitList.entry[i], &members) != 0) {
      leftAsItWas(kCmlRescanUnitRead, unitList.entry[i]);
      continue;
    }
    if (flags == 0 || (flags & 0x83)) continue;
    if (CmlBeskDeleteUnit(c, unitList.entry[i], 0, kCmlDeleteDrop) != 0) {
      leftAsItWas(kCmlRescanUnitDrop, unitList.entry[i]);
      continue;
    }
    gone.entry[gone.count++] = unitList.entry[i];
    for (uint32_t m = 0; m < members.count && m < 128; ++m) {
      if (members.entry[m].b[2] == 0xFF) continue;
      CmlAddress drive = members.entry[m];
      // The unit number marks whose drive it is.
      drive.b[4] = unitList.entry[i].b[4];
      if (goneDrives.count < 128) goneDrives.entry[goneDrives.count++] = drive;
      // A drive left on its port is taken in as it is by the port pass;
      // the removal that failed is named all the same.
      if (CmlBeskRemoveDrive(c, members.entry[m]) != 0) failure.note(kCmlRescanDriveRemove, members.entry[m]);
    }
  }
  CmlAddressList128 candidates = emptyList(), added = emptyList();
  for (uint32_t i = 0; i < ports.count; ++i) {
    CmlAddress drive = ports.entry[i];
    drive.b[0] = kCmlAddrPort;
    uint8_t status = 0, flags = 0;
    if (CmlBeskGetPortStatus(c, drive, &status) != 0) {
      failure.note(kCmlRescanPortRead, drive);
      continue;
    }
    if (!(status & 0x80)) {
      CmlAddress made;
      if (CmlBeskAddDrive(c, drive, &made) != 0) {
        failure.note(kCmlRescanDriveAdd, drive);
        continue;
      }
      if (CmlBeskGetPortStatus(c, drive, &status) != 0) {
        failure.note(kCmlRescanPortRead, drive);
        continue;
      }
      if (status & 0x80) {
        candidates.entry[candidates.count++] = made;
        added.entry[added.count++] = made;
      }
    } else if (status != kPortLeftAlone) {
      CmlAddress owner;
      if (CmlBeskGetDriveFlags(c, drive, &flags) != 0 ||
          ((flags & 1) && CmlBeskGetDriveUnitAddress(c, drive, &owner) != 0)) {
        failure.note(kCmlRescanPortRead, drive);
        continue;
      }
      if ((flags & 1) && owner.b[4] == 0xFF) candidates.entry[candidates.count++] = drive;
    }
  }
  CmlAddressList128 held = emptyList();
  if (candidates.count > 0) {
    const int imported = CmlBeskImportUnit(c, &candidates, osAware, units, unread);
    if (imported != 0) failure.note(kCmlRescanImport, controller);
    const int read = drivesOf(c, *units, &held);
    if (read != 0) failure.note(kCmlRescanNewUnits, controller);
    // A drive is left over only when every new unit's drives are known.
    if (imported == 0 && read == 0)
      for (uint32_t i = 0; i < candidates.count; ++i)
        if (!contains(held, 2, candidates.entry[i].b[2])) leftOver->entry[leftOver->count++] = candidates.entry[i];
  }
  // A dropped unit is back when every drive it had is in a new unit.
  for (uint32_t i = 0; i < gone.count; ++i) {
    bool back = false;
    for (uint32_t d = 0; d < goneDrives.count; ++d) {
      if (goneDrives.entry[d].b[4] != gone.entry[i].b[4]) continue;
      back = contains(held, 2, goneDrives.entry[d].b[2]);
      if (!back) break;
    }
    if (!back) dropped->entry[dropped->count++] = gone.entry[i];
  }
  for (uint32_t i = 0; i < notRead.count && unread->count < 128; ++i) unread->entry[unread->count++] = notRead.entry[i];
  // A rescan that fails names the drives it put on their ports that no new
  // unit is known to hold: they stay there.
  if (failure.result() != 0) {
    *leftOver = emptyList();
    for (uint32_t i = 0; i < added.count; ++i)
      if (!contains(held, 2, added.entry[i].b[2])) leftOver->entry[leftOver->count++] = added.entry[i];
  }
  return failure.result();
}
