#include "ombrix/mgmt/besk/CmlBeskDrive.h"

#include <cstring>

#include "cml/CmlDriver.h"
#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/besk/CmlBeskDriver.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

using namespace cmlbesk;

namespace {

constexpr uint8_t kAtaDownloadMicrocode = 0x92;
constexpr uint32_t kAtaBlock = 512;
constexpr uint32_t kAtaZeroCountBytes = 131072;

// A text parameter of the port's table into a zeroed buffer, trimmed.
[[nodiscard]] int identityText(CmlBeskContext *c, CmlAddress drive, uint16_t param, uint32_t size, char *out,
                 uint32_t capacity) {
  char local[64] = {};
  if (CmlBeskGetParam(c, asController(drive), local, capacity, portTable(drive), param, size) != 0) return -1;
  local[capacity - 1] = '\0';
  (void)CmlTrimWhitespace(local);  // fails only for null
  // Trimming moves the text to the front: what it leaves behind is cleared.
  const size_t length = std::strlen(local);
  CmlFillBytes(local + length, 0, capacity - length);
  CmlCopyBytes(out, local, capacity);
  return 0;
}

template <class T>
[[nodiscard]] int portValue(CmlBeskContext *c, CmlAddress drive, uint16_t param, uint32_t size, T *out) {
  return get(c, asController(drive), portTable(drive), param, size, out);
}

// The bytes an ATA command moves: its block count x 512; download
// microcode counts blocks in LBA low and the sector count.
uint32_t ataLength(uint8_t command, uint16_t sectorCount, uint16_t lbaLow) {
  uint32_t blocks = sectorCount;
  if (command == kAtaDownloadMicrocode) blocks = (lbaLow & 0xFFu) * 256 + (sectorCount & 0xFFu);
  return blocks ? blocks * kAtaBlock : kAtaZeroCountBytes;
}

[[nodiscard]] int ataRead(CmlBeskContext *c, CmlAddress drive, uint8_t *data512, uint16_t features, uint16_t lbaMid,
            uint16_t lbaHigh, uint8_t command) {
  uint16_t count = 1, lbaLow = 0;
  uint8_t device = 0;
  const CmlAtaRegisters regs{&features, &count, &lbaLow, &lbaMid, &lbaHigh, &device, &command};
  return CmlBeskSendAtaCommand(c, drive, 1, 13, regs, data512, kAtaBlock, 0);
}

}  // namespace

[[nodiscard]] int CmlBeskGetDriveCapacity(CmlBeskContext *c, CmlAddress drive, uint64_t *sectors) {
  // The level chooses the parameter: one that cannot be read chooses none,
  // where the 4-byte capacity would cut a large drive's.
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(c, asController(drive), &level) != 0) return -1;
  if (level > 32) return portValue(c, drive, 23, 8, sectors);
  return portValue(c, drive, 2, 4, sectors);
}

int CmlBeskGetDriveModel(CmlBeskContext *c, CmlAddress d, char *t) { return identityText(c, d, 3, 40, t, 64); }
int CmlBeskGetDriveSerialNumber(CmlBeskContext *c, CmlAddress d, char *t) { return identityText(c, d, 4, 20, t, 32); }
[[nodiscard]] int CmlBeskGetDriveFirmwareVersion(CmlBeskContext *c, CmlAddress d, char *t) {
  return identityText(c, d, 14, 8, t, 32);
}

int CmlBeskGetDriveReallocatedSectors(CmlBeskContext *c, CmlAddress d, uint32_t *o) { return portValue(c, d, 19, 2, o); }
int CmlBeskGetDrivePowerOnHours(CmlBeskContext *c, CmlAddress d, uint32_t *o) { return portValue(c, d, 20, 2, o); }
int CmlBeskGetDriveTemperature(CmlBeskContext *c, CmlAddress d, uint32_t *o) { return portValue(c, d, 22, 2, o); }
int CmlBeskGetDriveSpindleSpeed(CmlBeskContext *c, CmlAddress d, uint32_t *o) { return portValue(c, d, 33, 2, o); }
int CmlBeskGetDriveConnection(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return portValue(c, d, 24, 1, o); }
int CmlBeskGetDrivePortCount(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return portValue(c, d, 25, 1, o); }
int CmlBeskGetDriveConnectionCount(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return portValue(c, d, 26, 1, o); }
int CmlBeskGetPortParam30(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return portValue(c, d, 30, 1, o); }
int CmlBeskGetPortParam31(CmlBeskContext *c, CmlAddress d, uint8_t *o) { return portValue(c, d, 31, 1, o); }

[[nodiscard]] int CmlBeskGetPhyDeviceType(CmlBeskContext *c, CmlAddress phy, uint8_t *o) {
  return get(c, asController(phy), phyTable(phy), 5, 1, o);
}

[[nodiscard]] int CmlBeskSendAtaCommand(CmlBeskContext *, CmlAddress drive, uint8_t protocol, uint16_t transfer,
                          const CmlAtaRegisters &r, void *data, uint32_t capacity, uint32_t timeoutSeconds) {
  const uint32_t length = ataLength(*r.command, *r.sectorCount, *r.lbaLow);
  // The driver moves `length` bytes through the caller's buffer.
  if (data && length > capacity) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  const uint8_t timeoutCode =
      timeoutSeconds <= 9 ? 0 : static_cast<uint8_t>((timeoutSeconds > 150 ? 150 : timeoutSeconds) / 10);
  CmlFirmwarePacket p;
  CmlFillBytes(&p, 0, sizeof p);
  if (data) {
    p.opcode = kCmlOpAtaData;
    p.commandSize = static_cast<uint8_t>(5 + CmlBeskHostSgWords());
    p.count = transfer;
  } else {
    p.opcode = kCmlOpAta;
    p.commandSize = 5;
    p.count = 8;
  }
  p.requestId = 0xFF;
  p.unit = drive.b[2];
  p.flags = static_cast<uint8_t>(timeoutCode * 16 + (protocol & 3));
  uint8_t *task = p.command;
  CmlCopyBytes(task + 0, r.features, 2);
  CmlCopyBytes(task + 2, r.sectorCount, 2);
  CmlCopyBytes(task + 4, r.lbaLow, 2);
  CmlCopyBytes(task + 6, r.lbaMid, 2);
  CmlCopyBytes(task + 8, r.lbaHigh, 2);
  task[10] = *r.device;
  task[11] = *r.command;
  int fd = -1;
  if (CmlOsOpenDevice(&gCmlOs, &drive, &fd) != 0) return -1;
  CmlDriverHeader header{};
  header.controlCode = kCmlCtlFirmware;
  const int rc = CmlOsDriverCommand(&gCmlOs, &fd, &header, &p, data, length);
  CmlCopyBytes(r.features, task + 0, 2);
  CmlCopyBytes(r.sectorCount, task + 2, 2);
  CmlCopyBytes(r.lbaLow, task + 4, 2);
  CmlCopyBytes(r.lbaMid, task + 6, 2);
  CmlCopyBytes(r.lbaHigh, task + 8, 2);
  *r.device = task[10];
  *r.command = task[11];
  (void)CmlOsCloseDevice(&gCmlOs, fd);  // the call's result stands
  return rc == 0 ? 0 : -1;
}

[[nodiscard]] int CmlBeskGetDriveIdentifyData(CmlBeskContext *c, CmlAddress drive, uint8_t *data512) {
  return ataRead(c, drive, data512, 0, 0, 0, 0xEC);
}

[[nodiscard]] int CmlBeskGetDriveSmartData(CmlBeskContext *c, CmlAddress drive, uint8_t *data512) {
  return ataRead(c, drive, data512, 0xD0, 0x4F, 0xC2, 0xB0);
}
