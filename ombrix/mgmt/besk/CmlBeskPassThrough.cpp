#include "ombrix/mgmt/besk/CmlBeskPassThrough.h"

#include "ombrix/mgmt/besk/CmlBeskDrive.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// One command through the driver channel: open, send, close.
[[nodiscard]] int send(CmlAddress a, uint32_t controlCode, CmlFirmwarePacket *p, void *data, uint32_t length) {
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &a, &fd) != 0) return -1;
  CmlDriverHeader header{};
  header.controlCode = controlCode;
  const int rc = CmlOsDriverCommand(&gCmlOs, &fd, &header, p, data, length);
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc == 0 ? 0 : -1;
}

}  // namespace

[[nodiscard]] int CmlBeskGetTaskSchedule(CmlBeskContext *c, CmlAddress a, CmlSchedule *out) {
  CmlSchedule s;
  CmlFillBytes(&s, 0, sizeof s);
  for (uint16_t i = 0; i < 7; ++i) {
    CmlScheduleSlot &slot = s.slot[i];
    if (CmlBeskGetSelftestStart(c, a, i, &slot.selftestStart) != 0 ||
        CmlBeskGetRebuildWindow(c, a, i, &slot.rebuildStart, &slot.rebuildDuration) != 0 ||
        CmlBeskGetVerifyWindow(c, a, i, &slot.verifyStart, &slot.verifyDuration) != 0)
      return -1;
  }
  CmlCopyBytes(out, &s, sizeof s);
  return 0;
}

[[nodiscard]] int CmlBeskGetConnectionCount(CmlBeskContext *c, CmlAddress a, uint32_t *out) {
  CmlAddressList128 drives;
  if (CmlGetDriveList(a, &drives) != 0) return -1;
  // A drive whose count cannot be read leaves the sum unknown: it fails
  // with the read's error rather than count as none.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < drives.count && i < 128; ++i) {
    uint8_t n = 0;
    if (CmlBeskGetDriveConnectionCount(c, drives.entry[i], &n) != 0) return -1;
    sum += n;
  }
  *out = sum;
  return 0;
}

[[nodiscard]] int CmlBeskGetActiveDriveCount(CmlBeskContext *, CmlAddress a, uint32_t *out) {
  CmlAddressList128 units;
  if (CmlGetUnitList(a, &units) != 0) return -1;
  // Likewise a unit whose drives cannot be listed.
  uint32_t sum = 0;
  for (uint32_t i = 0; i < units.count && i < 128; ++i) {
    CmlAddressList128 drives;
    if (CmlGetUnitDriveList(units.entry[i], &drives) != 0) return -1;
    sum += drives.count;
  }
  *out = sum;
  return 0;
}

[[nodiscard]] int CmlBeskScsiPassThrough(CmlBeskContext *, CmlAddress drive, uint8_t, uint8_t direction, const uint8_t *cdb,
                           int32_t cdbLength, uint8_t *status, uint8_t *sense, int32_t senseLength, void *data,
                           int32_t dataLength, uint32_t timeoutSeconds) {
  const bool noData = direction == kCmlScsiNoData;
  if (!cdb || cdbLength <= 0 || cdbLength > 256 || !(direction & 0x80) || direction > kCmlScsiLastDirection ||
      (!noData && (!data || dataLength <= 0))) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  uint8_t *cmd = &p.opcode;
  cmd[0] = noData ? 0x11 : 0xF1;
  cmd[1] = static_cast<uint8_t>(noData ? 0x43 : 0x43 + CmlBeskHostSgWords());
  cmd[2] = 0xFF;
  cmd[3] = drive.b[2];
  const uint32_t code = timeoutSeconds <= 9 ? 0 : (timeoutSeconds > 150 ? 150 : timeoutSeconds) / 10;
  cmd[5] = static_cast<uint8_t>(code * 16);
  cmd[6] = direction;
  cmd[10] = 0x40;
  CmlCopyBytes(cmd + 12, cdb, static_cast<size_t>(cdbLength));
  CmlAddress controller = drive;
  controller.b[0] = kCmlAddrController;
  const int rc = send(controller, kCmlCtlFirmware, &p, noData ? nullptr : data,
                      noData ? 0 : static_cast<uint32_t>(dataLength));
  // The status and sense data of the reply also when the command failed.
  if (status) *status = cmd[4];
  if (cmd[4] != 0 && sense && senseLength > 0)
    CmlCopyBytes(sense, p.sense, senseLength < 18 ? static_cast<size_t>(senseLength) : 18);
  return rc;
}

[[nodiscard]] int CmlBeskSendControllerCommand200(CmlBeskContext *, CmlAddress controller) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  return send(controller, 0x200, &p, nullptr, 0);
}

[[nodiscard]] int CmlBeskSendGeneration9Command(CmlBeskContext *, CmlAddress controller, uint32_t value) {
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  uint8_t *cmd = &p.opcode;
  cmd[0] = 0x1F;
  cmd[1] = 5;
  const uint16_t table = 47;
  const uint32_t one = 1;
  const uint16_t low = static_cast<uint16_t>(value);
  CmlCopyBytes(cmd + 6, &table, 2);
  CmlCopyBytes(cmd + 12, &one, 4);
  CmlCopyBytes(cmd + 16, &low, 2);
  return send(controller, kCmlCtlFirmware, &p, nullptr, 0);
}

[[nodiscard]] int CmlBeskNotSupported(CmlBeskContext *, CmlAddress) {
  CmlRecordApiError(kCmlApiNotSupported);
  return -1;
}
