#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"

#include <cstdlib>

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
#include "ombrix/mgmt/core/CmlFrame.h"

using namespace cmlbesk;

namespace {

int refuse(uint32_t apiCode) {
  CmlRecordApiError(apiCode);
  return -1;
}

// One bit of the diagnostic trigger word.
[[nodiscard]] int triggerBit(CmlBeskCtx *c, CmlAddress a, unsigned bit, uint8_t *out) {
  uint16_t word = 0;
  if (get(c, a, 0x800B, 2, 2, &word) != 0) return -1;
  *out = static_cast<uint8_t>(word >> bit & 1);
  return 0;
}

// Task mode 0 turns the low-latency mode off; mode 1 chooses it by the
// task's rate: 1 at a rate value of 170 or less, else 2.
[[nodiscard]] int setTaskMode(CmlBeskCtx *c, CmlAddress a, uint16_t rateParam, uint16_t modeParam, uint8_t mode) {
  if (mode == 0) return setCtrl(c, a, 0x840C, modeParam, 0);
  uint32_t rate = 0;
  if (getCtrl(c, a, 0x840C, rateParam, &rate) != 0) return -1;
  return setCtrl(c, a, 0x840C, modeParam, rate <= 170 ? 1 : 2);
}

// The caller's buffer of an error log.
constexpr uint32_t kErrorLogBuffer = 32768;

[[nodiscard]] int errorLog(CmlBeskCtx *c, CmlAddress a, uint16_t param, char *buffer) {
  uint16_t size = 0;
  // Without the size the log is read with 8192 bytes; the failure stays
  // recorded.
  if (CmlBeskGetParam(c, a, &size, sizeof size, 0x403, 15, 2) != 0) size = 8192;
  CmlFillBytes(buffer, 0, kErrorLogBuffer);
  // A longer log is read as far as the buffer goes.
  const uint32_t read = size < kErrorLogBuffer ? size : kErrorLogBuffer;
  return CmlBeskGetParam(c, a, buffer, kErrorLogBuffer, 0x403, param, read);
}

}  // namespace

// ---- event capture ----

int CmlBeskSetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t m) { return setCtrl(c, a, 0x407, 10, m); }
int CmlBeskSetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t m) { return setCtrl(c, a, 0x407, 11, m); }
int CmlBeskSetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t m) { return setCtrl(c, a, 0x407, 12, m); }
int CmlBeskStartEventCapture(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x407, 9, 1); }
int CmlBeskStopEventCapture(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x407, 9, 0); }
int CmlBeskSetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t mode) { return setCtrl(c, a, 0x407, 8, mode); }
int CmlBeskDisableEventCapture(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x407, 7, 0); }

[[nodiscard]] int CmlBeskEnableEventCapture(CmlBeskCtx *c, CmlAddress a, uint32_t events) {
  if (events == 0) return refuse(kCmlApiBadCaptureSize);
  return setCtrl(c, a, 0x407, 7, events);
}

int CmlBeskGetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x407, 10, o); }
int CmlBeskGetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x407, 11, o); }
int CmlBeskGetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x407, 12, o); }
int CmlBeskGetEventCaptureControl(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x407, 9, o); }
int CmlBeskGetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x407, 8, o); }

[[nodiscard]] int CmlBeskGetEventCaptureState(CmlBeskCtx *c, CmlAddress a, uint32_t *state, uint32_t *events) {
  uint32_t v = 0;
  if (getCtrl(c, a, 0x407, 7, &v) != 0) return -1;
  *state = v ? 1 : 0;
  // The value 1 stands for 1024 events.
  *events = v == 1 ? 1024 : v;
  return 0;
}

[[nodiscard]] int CmlBeskGetEventCaptureGeometry(CmlBeskCtx *c, CmlAddress a, uint32_t *segmentSize, uint32_t *segments) {
  if (getCtrl(c, a, 0x407, 4, segments) != 0) return -1;
  return getCtrl(c, a, 0x407, 3, segmentSize);
}

[[nodiscard]] int CmlBeskReadEventCaptureSegment(CmlBeskCtx *c, CmlAddress a, uint32_t index, void *buffer, uint32_t capacity) {
  if (setCtrl(c, a, 0x407, 5, index) != 0) return -1;
  const uint32_t size = CmlParamSize(0x407, 6);
  auto *segment = static_cast<uint8_t *>(std::malloc(size));
  if (!segment) return refuse(kCmlApiNoMemory);
  int rc = CmlBeskGetParam(c, a, segment, size, 0x407, 6, size);
  if (rc == 0) CmlCopyBytes(buffer, segment, capacity < size ? capacity : size);
  std::free(segment);
  return rc;
}

// ---- diagnostic triggers ----

int CmlBeskGetDiagTriggerCount(CmlBeskCtx *c, CmlAddress a, uint16_t *o) { return get(c, a, 0x800B, 3, 2, o); }
int CmlBeskGetDiagCtlResetCount(CmlBeskCtx *c, CmlAddress a, uint16_t *o) { return get(c, a, 0x800B, 4, 2, o); }
int CmlBeskGetDiagFwAssertCount(CmlBeskCtx *c, CmlAddress a, uint16_t *o) { return get(c, a, 0x800B, 5, 2, o); }
int CmlBeskGetDiagDriveErrCount(CmlBeskCtx *c, CmlAddress a, uint16_t *o) { return get(c, a, 0x800B, 6, 2, o); }
int CmlBeskGetDiagTriggerOnce(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return triggerBit(c, a, 15, o); }
int CmlBeskGetDiagCtlResetTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return triggerBit(c, a, 0, o); }
int CmlBeskGetDiagFwAssertTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return triggerBit(c, a, 1, o); }
int CmlBeskGetDiagDriveErrTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return triggerBit(c, a, 2, o); }

// ---- policies and limits ----

int CmlBeskSetAvMode(CmlBeskCtx *c, CmlAddress a, const uint8_t *mode) { return setCtrl(c, a, 0x403, 10, *mode); }
int CmlBeskGetAvMode(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 10, o); }
int CmlBeskSetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0xA, 5, v); }
int CmlBeskGetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0xA, 5, o); }

[[nodiscard]] int CmlBeskSetStaggerTime(CmlBeskCtx *c, CmlAddress a, int32_t seconds) {
  // Checked in its whole range: a negative time would reach the byte as 255.
  if (seconds > 60 || seconds < 0) return refuse(kCmlApiBadStagger);
  return setCtrl(c, a, 0x403, 8, static_cast<uint64_t>(seconds));
}

[[nodiscard]] int CmlBeskSetCtrlParam403x42(CmlBeskCtx *c, CmlAddress a, int32_t v) {
  if (v > 30 || v < 0) return refuse(kCmlApiBadStagger);
  return setCtrl(c, a, 0x403, 42, static_cast<uint64_t>(v));
}

int CmlBeskSetAutoRebuild(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 28, v); }
int CmlBeskSetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 17, v); }
int CmlBeskGetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 17, o); }
int CmlBeskSetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 18, v); }
int CmlBeskGetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 18, o); }
int CmlBeskSetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 22, v); }
int CmlBeskGetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 22, o); }
int CmlBeskSetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 23, v); }
int CmlBeskGetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 23, o); }
int CmlBeskSetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 24, v); }
int CmlBeskGetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 24, o); }
int CmlBeskSetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 35, v); }
int CmlBeskGetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 35, o); }

[[nodiscard]] int CmlBeskSetDriveCoercionFactor(CmlBeskCtx *c, CmlAddress a, uint32_t gigabytes) {
  return setCtrl(c, a, 0x403, 21, uint64_t{gigabytes} * 1000000000ull);
}

[[nodiscard]] int CmlBeskSetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t low, uint32_t high) {
  return setCtrl(c, a, 0x403, 29, uint64_t{high} << 32 | low);
}

[[nodiscard]] int CmlBeskGetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high) {
  uint64_t v = 0;
  if (getCtrl(c, a, 0x403, 29, &v) != 0) return -1;
  *low = static_cast<uint32_t>(v);
  *high = static_cast<uint32_t>(v >> 32);
  return 0;
}

int CmlBeskSetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint16_t v) { return writeValue(c, a, 0x403, 16, 2, v); }
int CmlBeskGetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return get(c, a, 0x403, 16, 2, o); }

[[nodiscard]] int CmlBeskSetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t policy) {
  return writeValue(c, a, 0x403, 58, 2, policy == 0xFF ? 256 : policy);
}

[[nodiscard]] int CmlBeskGetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *out) {
  uint16_t v = 0;
  if (get(c, a, 0x403, 58, 2, &v) != 0) return -1;
  // The byte 0xFF is kept as 256; its low byte would read back as 0.
  *out = v == 256 ? 0xFF : static_cast<uint8_t>(v);
  return 0;
}

int CmlBeskSetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return writeValue(c, a, 0x403, 57, 1, v); }
int CmlBeskGetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return get(c, a, 0x403, 57, 1, o); }
int CmlBeskSetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint16_t s) { return writeValue(c, a, 0x403, 56, 2, s); }

[[nodiscard]] int CmlBeskGetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint8_t *enabled, uint16_t *seconds) {
  uint16_t v = 0;
  if (get(c, a, 0x403, 56, 2, &v) != 0) return -1;
  *enabled = v == 0xFFFF ? 0 : 1;
  *seconds = v == 0xFFFF ? 0 : v;
  return 0;
}

[[nodiscard]] int CmlBeskSetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t v) {
  return writeValue(c, a, 0x403, selector == 1 ? 54 : 55, 1, v);
}
[[nodiscard]] int CmlBeskGetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t *o) {
  return get(c, a, 0x403, selector == 1 ? 54 : 55, 1, o);
}
int CmlBeskSetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t v) { return setCtrl(c, a, 0x403, 45, v); }
int CmlBeskGetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x403, 45, o); }
int CmlBeskSetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 52, v); }
int CmlBeskGetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 52, o); }
int CmlBeskSetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 37, v); }
int CmlBeskGetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 37, o); }
int CmlBeskSetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x403, 38, v); }
int CmlBeskGetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x403, 38, o); }

[[nodiscard]] int CmlBeskSetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v) {
  return setCtrl(c, a, 0x403, selector == 1 ? 47 : 48, v);
}

[[nodiscard]] int CmlBeskGetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *o) {
  if (selector != 1 && selector != 2) return -1;
  return getCtrl(c, a, 0x403, selector == 1 ? 47 : 48, o);
}

[[nodiscard]] int CmlBeskSetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v) {
  return setCtrl(c, a, 0x403, selector == 1 ? 49 : 50, v);
}
[[nodiscard]] int CmlBeskGetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *o) {
  return getCtrl(c, a, 0x403, selector == 1 ? 49 : 50, o);
}

[[nodiscard]] int CmlBeskSetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, const uint32_t *lowHigh) {
  // Kept most significant byte first.
  const uint64_t v = uint64_t{lowHigh[1]} << 32 | lowHigh[0];
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
  return CmlBeskSetParam(c, a, bytes, sizeof bytes, 0x403, 43, 8);
}

[[nodiscard]] int CmlBeskGetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high) {
  uint8_t bytes[8];
  if (CmlBeskGetParam(c, a, bytes, sizeof bytes, 0x403, 43, 8) != 0) return -1;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | bytes[i];
  *low = static_cast<uint32_t>(v);
  *high = static_cast<uint32_t>(v >> 32);
  return 0;
}

int CmlBeskSetCtrlParam403x63(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x403, 63, 1); }
int CmlBeskSetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, const uint16_t *v) { return setCtrl(c, a, 0x402, 22, *v); }
int CmlBeskGetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, uint16_t *o) { return getCtrl(c, a, 0x402, 22, o); }
int CmlBeskSetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, const uint8_t *v) { return setCtrl(c, a, 0x402, 23, *v); }
int CmlBeskGetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x402, 23, o); }

[[nodiscard]] int CmlBeskSetModel(CmlBeskCtx *c, CmlAddress a, const char *model64) {
  return CmlBeskSetParam(c, a, model64, 64, 0x402, 8, CmlParamSize(0x402, 8));
}

[[nodiscard]] int CmlBeskSetSerialNumber(CmlBeskCtx *c, CmlAddress a, const char *serial32) {
  return CmlBeskSetParam(c, a, serial32, 32, 0x402, 9, CmlParamSize(0x402, 9));
}

int CmlBeskDisableBbu(CmlBeskCtx *c, CmlAddress a) { return writeValue(c, a, 0x8006, 64, 1, 0); }
int CmlBeskEnableBbu(CmlBeskCtx *c, CmlAddress a) { return writeValue(c, a, 0x8006, 64, 1, 1); }
int CmlBeskGetControllerPhyCount(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 1, 2, o); }
int CmlBeskGetUnitLimit(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x403, 39, o); }
int CmlBeskGetMaxCreateDriveCount(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x403, 40, o); }
int CmlBeskGetMaxUnitCount(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x403, 41, o); }
int CmlBeskGetControllerArchId(CmlBeskCtx *c, CmlAddress a, uint32_t *o) { return getCtrl(c, a, 0x403, 26, o); }

[[nodiscard]] int CmlBeskGetHostLinkBandwidth(CmlBeskCtx *c, CmlAddress a, uint32_t *out) {
  uint32_t word = 0;
  if (getCtrl(c, a, 0x403, 26, &word) != 0) return -1;
  uint32_t rate = (word & 0x200) ? 500 : (word & 0x100) ? 250 : 0;
  if (!rate) return refuse(kCmlApiNotSupported);
  uint32_t lanes = 0;
  switch (word & 0x7800) {
    case 0x800: lanes = 1; break;
    case 0x1000: lanes = 4; break;
    case 0x2000: lanes = 8; break;
    case 0x4000: lanes = 16; break;
    default: break;
  }
  *out = lanes * rate;
  return 0;
}

// ---- background-task policy ----

int CmlBeskEnableRebuildSchedule(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x840C, 3, 1); }
int CmlBeskDisableRebuildSchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x840C, 3, v); }
int CmlBeskEnableVerifySchedule(CmlBeskCtx *c, CmlAddress a) { return setCtrl(c, a, 0x840C, 4, 1); }
int CmlBeskDisableVerifySchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v) { return setCtrl(c, a, 0x840C, 4, v); }
int CmlBeskGetRebuildScheduleState(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x840C, 3, o); }
int CmlBeskGetVerifyState(CmlBeskCtx *c, CmlAddress a, uint8_t *o) { return getCtrl(c, a, 0x840C, 4, o); }
int CmlBeskSetSelftestFlags(CmlBeskCtx *c, CmlAddress a, const uint16_t *f) { return setCtrl(c, a, 0x840C, 9, *f); }
int CmlBeskSetVerifyMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode) { return setTaskMode(c, a, 6, 14, mode); }
int CmlBeskSetRebuildMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode) { return setTaskMode(c, a, 5, 13, mode); }

// ---- error logs ----

int CmlBeskGetErrorLogA(CmlBeskCtx *c, CmlAddress a, char *buffer) { return errorLog(c, a, 13, buffer); }
int CmlBeskGetErrorLogB(CmlBeskCtx *c, CmlAddress a, char *buffer) { return errorLog(c, a, 14, buffer); }
