// Controller settings, task schedules and logs; generation 3 goes to the
// older family's back end where it has a path.
#include "ombrix/mgmt/core/CmlSettings.h"

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskSchedule.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// R2: 4, 6, 7, 8, 10 (3 refused); R3: 6, 7, 8, 10 (3, 4 refused);
// R4 and R5: 4 and 6 to 10 (3 refused here).
constexpr uint32_t kR2 = 0x5D0, kR3 = 0x5C0, kR4 = 0x7D0;

template <class Call>
[[nodiscard]] int serve(CmlAddress a, uint32_t served, Call call) {
  if (CmlCoreGeneration(a, served, served == kR3 ? 0x18 : 0x8) < 0) return -1;
  return call(&gCmlBesk1);
}

// R1 and R5: as R2 and R4, with generation 3 served by the older family.
template <class Besk, class Arvo>
[[nodiscard]] int both(CmlAddress a, uint32_t served, Besk besk, Arvo arvo) {
  switch (CmlCoreRoute(a, {served, true, 0, false})) {
    case CmlRoute::kBesk: return besk(&gCmlBesk1);
    case CmlRoute::kArvo: return arvo(&gCmlArvo);
    default: return -1;
  }
}

// R8: generations 7, 8, 10 above compatibility level 36.
template <class Call>
[[nodiscard]] int aboveLevel36(CmlAddress a, Call call) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, a);
  if (g < 0 || g > 10) return -1;
  if (g == kCmlGenArvo || g == kCmlGen4 || g == kCmlGen6) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  if (g != kCmlGen7 && g != kCmlGen8 && g != kCmlGen10) return -1;
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(&gCmlBesk1, a, &level) != 0) return -1;
  if (level <= 36) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  return call(&gCmlBesk1);
}

// A mode or value that does not fit the firmware's byte is refused.
[[nodiscard]] int byteOf(uint32_t v, uint8_t *out) {
  if (v > 0xFF) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  *out = static_cast<uint8_t>(v);
  return 0;
}

}  // namespace

[[nodiscard]] int CmlCommitController(CmlAddress a) {
  switch (CmlOsGetGeneration(&gCmlOs, a)) {
    case kCmlGenArvo: return CmlArvoCommit(&gCmlArvo, a);
    case kCmlGen4: return CmlBeskCommit(&gCmlBesk1, a);
    case kCmlGen6: case kCmlGen7: case kCmlGen8: case kCmlGen10: return 0;
    default: return -1;
  }
}

namespace {

// The LBA-reordering switch-off that goes with AV mode.
[[nodiscard]] int lbaReorderingOffForAvMode(CmlBeskContext *c, CmlAddress a) {
  if (CmlBeskSetLbaReordering(c, a, 0) == 0) return 0;
  CmlErrorRecord r;
  CmlGetLastError(&r);
  if (r.firmwareCode != 0x10C) return -1;
  // Firmware without LBA reordering refuses the write with 0x10C, and the
  // read as well. Firmware that reads the parameter has it: its refusal
  // of the write is a failure, as is a read that fails otherwise.
  CmlFirstFailure refused;
  refused.note();
  uint8_t current = 0;
  if (CmlBeskGetLbaReordering(c, a, &current) != 0) {
    CmlGetLastError(&r);
    if (r.firmwareCode == 0x10C) {
      CmlClearLastError();
      return 0;
    }
  }
  return refused.result();
}

}  // namespace

[[nodiscard]] int CmlEnableAvMode(CmlAddress a, bool *leftOn) {
  *leftOn = false;
  return serve(a, kR2, [&](CmlBeskContext *c) {
    // AV mode goes on only together with LBA reordering off: the value it
    // had is read first, so that a refused switch-off can put it back.
    uint8_t before = 0;
    if (CmlBeskGetAvMode(c, a, &before) != 0) return -1;
    const uint8_t on = 1;
    if (CmlBeskSetAvMode(c, a, &on) != 0) return -1;
    if (lbaReorderingOffForAvMode(c, a) == 0) return 0;
    CmlFirstFailure failure;
    failure.note();
    if (before != on && CmlBeskSetAvMode(c, a, &before) != 0) {
      *leftOn = true;
      CmlKeepPutBackError();
    }
    return failure.result();
  });
}

[[nodiscard]] int CmlSetAvModeOn(CmlAddress a) {
  return serve(a, kR2, [&](CmlBeskContext *c) {
    const uint8_t on = 1;
    return CmlBeskSetAvMode(c, a, &on);
  });
}
[[nodiscard]] int CmlDisableAvMode(CmlAddress a) {
  return serve(a, kR2, [&](CmlBeskContext *c) {
    const uint8_t off = 0;
    return CmlBeskSetAvMode(c, a, &off);
  });
}
[[nodiscard]] int CmlGetAvMode(CmlAddress a, uint8_t *out) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskGetAvMode(c, a, out); });
}
[[nodiscard]] int CmlSetStaggerTime(CmlAddress a, int32_t seconds) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetStaggerTime(c, a, seconds); });
}
[[nodiscard]] int CmlSetSpinupCount(CmlAddress a, int32_t drives) {
  // A negative count reaches the back end as a number above every port count.
  return serve(a, kR2,
               [&](CmlBeskContext *c) { return CmlBeskSetSpinupsAllowed(c, a, static_cast<uint32_t>(drives)); });
}
[[nodiscard]] int CmlSetCtrlParam403x42(CmlAddress a, int32_t v) {
  return serve(a, kR3, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x42(c, a, v); });
}
[[nodiscard]] int CmlSetSelftestFlags(CmlAddress a, const uint16_t *flags) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetSelftestFlags(c, a, flags); });
}
[[nodiscard]] int CmlSetVerifyMode(CmlAddress a, uint32_t mode) {
  uint8_t m = 0;
  if (byteOf(mode, &m) != 0) return -1;
  return aboveLevel36(a, [&](CmlBeskContext *c) { return CmlBeskSetVerifyMode(c, a, m); });
}
[[nodiscard]] int CmlSetRebuildMode(CmlAddress a, uint32_t mode) {
  uint8_t m = 0;
  if (byteOf(mode, &m) != 0) return -1;
  return aboveLevel36(a, [&](CmlBeskContext *c) { return CmlBeskSetRebuildMode(c, a, m); });
}
// The older family keeps one rate for both tasks.
[[nodiscard]] int CmlSetVerifyRate(CmlAddress a, const int32_t *rate, bool *leftSet) {
  if (leftSet != nullptr) *leftSet = false;
  return both(
      a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetVerifyRate(c, a, rate, leftSet); },
      [&](CmlArvoContext *c) { return CmlArvoSetTaskRate(c, a, rate); });
}
[[nodiscard]] int CmlSetRebuildRate(CmlAddress a, const int32_t *rate, bool *leftSet) {
  if (leftSet != nullptr) *leftSet = false;
  return both(
      a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetRebuildRate(c, a, rate, leftSet); },
      [&](CmlArvoContext *c) { return CmlArvoSetTaskRate(c, a, rate); });
}
[[nodiscard]] int CmlGetControllerLog(CmlAddress a, char *buffer) {
  return serve(a, kR4, [&](CmlBeskContext *c) { return CmlBeskGetErrorLogB(c, a, buffer); });
}
[[nodiscard]] int CmlGetControllerDiagnostics(CmlAddress a, char *buffer) {
  return both(
      a, kR4, [&](CmlBeskContext *c) { return CmlBeskGetErrorLogA(c, a, buffer); },
      [&](CmlArvoContext *c) { return CmlArvoGetErrorLog(c, a, reinterpret_cast<uint8_t *>(buffer)); });
}

[[nodiscard]] int CmlSetTaskSchedule(CmlAddress a, const CmlSchedule *schedule) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetTaskSchedule(c, a, schedule); });
}
[[nodiscard]] int CmlSetSelftestStart(CmlAddress a, uint16_t slot, uint16_t start) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetSelftestStart(c, a, slot, start); });
}
[[nodiscard]] int CmlSetVerifyWindow(CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetVerifyWindow(c, a, slot, start, duration); });
}
[[nodiscard]] int CmlSetRebuildWindow(CmlAddress a, uint16_t slot, uint16_t start, uint16_t duration) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetRebuildWindow(c, a, slot, start, duration); });
}
