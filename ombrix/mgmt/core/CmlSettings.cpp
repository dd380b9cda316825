// Controller settings of the Besk generations. The older generation's
// back end is not part of the library yet: where it would serve, its
// controllers are answered "Feature not supported".
#include "ombrix/mgmt/core/CmlSettings.h"

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// R2: 4, 6, 7, 8, 10 (3 refused); R3: 6, 7, 8, 10 (3, 4 refused);
// R4 and R5: 4 and 6 to 10 (3 refused here).
constexpr uint32_t kR2 = 0x5D0, kR3 = 0x5C0, kR4 = 0x7D0;

template <class Call>
int serve(CmlAddress a, uint32_t served, Call call) {
  if (CmlCoreGeneration(a, served, served == kR3 ? 0x18 : 0x8) < 0) return -1;
  return call(&gCmlBesk1);
}

// R8: generations 7, 8, 10 above compatibility level 36.
template <class Call>
int aboveLevel36(CmlAddress a, Call call) {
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
int byteOf(uint32_t v, uint8_t *out) {
  if (v > 0xFF) {
    CmlRecordApiError(kCmlApiBadArgument);
    return -1;
  }
  *out = static_cast<uint8_t>(v);
  return 0;
}

}  // namespace

int CmlCommitController(CmlAddress a) {
  switch (CmlOsGetGeneration(&gCmlOs, a)) {
    case kCmlGen4: return CmlBeskCommit(&gCmlBesk1, a);
    case kCmlGen6: case kCmlGen7: case kCmlGen8: case kCmlGen10: return 0;
    default: return -1;
  }
}

int CmlEnableAvMode(CmlAddress a) {
  return serve(a, kR2, [&](CmlBeskContext *c) {
    const uint8_t on = 1;
    if (CmlBeskSetAvMode(c, a, &on) != 0) return -1;
    if (CmlBeskSetLbaReordering(c, a, 0) == 0) return 0;
    // Firmware without LBA reordering refuses the write with 0x10C.
    CmlErrorRecord r;
    CmlGetLastError(&r);
    if (r.firmwareCode == 0x10C) {
      CmlClearLastError();
      return 0;
    }
    return -1;
  });
}

int CmlSetAvModeOn(CmlAddress a) {
  return serve(a, kR2, [&](CmlBeskContext *c) {
    const uint8_t on = 1;
    return CmlBeskSetAvMode(c, a, &on);
  });
}
int CmlDisableAvMode(CmlAddress a) {
  return serve(a, kR2, [&](CmlBeskContext *c) {
    const uint8_t off = 0;
    return CmlBeskSetAvMode(c, a, &off);
  });
}
int CmlGetAvMode(CmlAddress a, uint8_t *out) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskGetAvMode(c, a, out); });
}
int CmlSetStaggerTime(CmlAddress a, int32_t seconds) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetStaggerTime(c, a, seconds); });
}
int CmlSetSpinupCount(CmlAddress a, int32_t drives) {
  // A negative count reaches the back end as a number above every port count.
  return serve(a, kR2,
               [&](CmlBeskContext *c) { return CmlBeskSetSpinupsAllowed(c, a, static_cast<uint32_t>(drives)); });
}
int CmlSetCtrlParam403x42(CmlAddress a, int32_t v) {
  return serve(a, kR3, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x42(c, a, v); });
}
int CmlSetSelftestFlags(CmlAddress a, const uint16_t *flags) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetSelftestFlags(c, a, flags); });
}
int CmlSetVerifyMode(CmlAddress a, uint32_t mode) {
  uint8_t m = 0;
  if (byteOf(mode, &m) != 0) return -1;
  return aboveLevel36(a, [&](CmlBeskContext *c) { return CmlBeskSetVerifyMode(c, a, m); });
}
int CmlSetRebuildMode(CmlAddress a, uint32_t mode) {
  uint8_t m = 0;
  if (byteOf(mode, &m) != 0) return -1;
  return aboveLevel36(a, [&](CmlBeskContext *c) { return CmlBeskSetRebuildMode(c, a, m); });
}
int CmlSetVerifyRate(CmlAddress a, const int32_t *rate) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetVerifyRate(c, a, rate); });
}
int CmlSetRebuildRate(CmlAddress a, const int32_t *rate) {
  return serve(a, kR2, [&](CmlBeskContext *c) { return CmlBeskSetRebuildRate(c, a, rate); });
}
int CmlGetControllerLog(CmlAddress a, char *buffer) {
  return serve(a, kR4, [&](CmlBeskContext *c) { return CmlBeskGetErrorLogB(c, a, buffer); });
}
int CmlGetControllerDiagnostics(CmlAddress a, char *buffer) {
  return serve(a, kR4, [&](CmlBeskContext *c) { return CmlBeskGetErrorLogA(c, a, buffer); });
}
