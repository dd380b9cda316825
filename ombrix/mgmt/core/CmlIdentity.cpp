// Identity texts and controller settings of both families.
#include "ombrix/mgmt/core/CmlIdentity.h"

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskIdentity.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Generations 4 and 6 to 10; the same without 9; 6, 7, 8, 10.
constexpr uint32_t kAll = 0x7D0, kNoNine = 0x5D0, kSixUp = 0x5C0;
constexpr uint32_t kThree = 0x8, kThreeFour = 0x18;

template <class Call>
[[nodiscard]] int serve(CmlAddress a, uint32_t served, uint32_t refused, Call call) {
  if (CmlCoreGeneration(a, served, refused) < 0) return -1;
  return call(&gCmlBesk1);
}

// The Besk generations in `served`, and generation 3 by the older
// family's back end; every other code -1 with nothing recorded.
template <class Besk, class Arvo>
[[nodiscard]] int both(CmlAddress a, uint32_t served, Besk besk, Arvo arvo) {
  switch (CmlCoreRoute(a, {served, true, 0, false})) {
    case CmlRoute::kBesk: return besk(&gCmlBesk1);
    case CmlRoute::kArvo: return arvo(&gCmlArvo);
    default: return -1;
  }
}

[[nodiscard]] int text(CmlAddress a, uint32_t served, uint16_t param, uint32_t size, char *out, uint32_t capacity,
         int (*older)(CmlArvoContext *, CmlAddress, char *)) {
  return both(
      a, served, [&](CmlBeskContext *c) { return CmlBeskGetControllerText(c, a, param, size, out, capacity); },
      [&](CmlArvoContext *c) { return older(c, a, out); });
}

template <class T>
[[nodiscard]] int widened(CmlArvoContext *c, CmlAddress a, int (*read)(CmlArvoContext *, CmlAddress, int32_t *), T *out) {
  int32_t v = 0;
  if (read(c, a, &v) != 0) return -1;
  *out = static_cast<T>(v);
  return 0;
}

[[nodiscard]] int lowLatency(CmlAddress a, int (*read)(CmlBeskContext *, CmlAddress, uint32_t *), uint8_t *out) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, a);
  if (g < 0 || g > 10) return -1;
  if (g == kCmlGenArvo || g == kCmlGen4 || g == kCmlGen6) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  if (g != kCmlGen7 && g != kCmlGen8 && g != kCmlGen10) return -1;
  uint32_t level = 30;
  if (CmlBeskGetCompatLevel(&gCmlBesk1, a, &level) != 0) return -1;
  if (level <= 36) {
    CmlRecordApiError(kCmlApiNotSupported);
    return -1;
  }
  uint32_t v = 0;
  if (read(&gCmlBesk1, a, &v) != 0) return -1;
  *out = v ? 1 : 0;
  return 0;
}

[[nodiscard]] int rate(CmlBeskContext *c, CmlAddress a, int (*read)(CmlBeskContext *, CmlAddress, int32_t *), uint32_t *out) {
  int32_t r = 0;
  if (read(c, a, &r) != 0) return -1;
  *out = static_cast<uint32_t>(r);
  return 0;
}

// The older family keeps one rate for rebuild and verify.
[[nodiscard]] int olderRate(CmlAddress a, uint32_t *out) {
  return widened(&gCmlArvo, a, CmlArvoGetTaskRate, out);
}

}  // namespace

int CmlGetModel(CmlAddress a, char *out64) { return text(a, kAll, 8, 16, out64, 64, CmlArvoGetModel); }
int CmlGetSerialNumber(CmlAddress a, char *out32) { return text(a, kAll, 9, 20, out32, 32, CmlArvoGetSerialNumber); }
int CmlGetFirmwareVersion(CmlAddress a, char *out32) { return text(a, kAll, 3, 16, out32, 32, CmlArvoGetFirmwareVersion); }
int CmlGetBiosVersion(CmlAddress a, char *out32) { return text(a, kNoNine, 4, 16, out32, 32, CmlArvoGetBiosVersion); }
int CmlGetMonitorVersion(CmlAddress a, char *out32) { return text(a, kAll, 2, 16, out32, 32, CmlArvoGetMonitorVersion); }
int CmlGetPcbRevision(CmlAddress a, char *out32) { return text(a, kAll, 5, 8, out32, 32, CmlArvoGetPcbVersion); }
int CmlGetPchipVersion(CmlAddress a, char *out32) { return text(a, kAll, 7, 8, out32, 32, CmlArvoGetPchipVersion); }
int CmlGetAchipVersion(CmlAddress a, char *out32) { return text(a, kNoNine, 6, 8, out32, 32, CmlArvoGetAchipVersion); }

[[nodiscard]] int CmlCoreSetSerialNumber(CmlApiContext *, CmlAddress a, const char *serial32) {
  return both(
      a, kAll, [&](CmlBeskContext *c) { return CmlBeskSetSerialNumber(c, a, serial32); },
      [&](CmlArvoContext *c) { return CmlArvoSetSerialNumber(c, a, serial32); });
}
[[nodiscard]] int CmlCoreSetModel(CmlApiContext *, CmlAddress a, const char *model64) {
  return serve(a, kAll, kThree, [&](CmlBeskContext *c) { return CmlBeskSetModel(c, a, model64); });
}

[[nodiscard]] int CmlGetControllerMemory(CmlAddress a, uint32_t *out) {
  return both(
      a, kAll, [&](CmlBeskContext *c) { return CmlBeskGetControllerMemory(c, a, out); },
      [&](CmlArvoContext *c) { return CmlArvoGetMemorySize(c, a, out); });
}

[[nodiscard]] int CmlGetAutoRebuildPolicy(CmlAddress a, uint8_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetAutoRebuildPolicy(c, a, out); });
}
[[nodiscard]] int CmlSetAutoRebuildPolicy(CmlAddress a, uint8_t policy) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskSetAutoRebuild(c, a, policy); });
}
[[nodiscard]] int CmlGetSpinupPolicy(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetSpinupPolicy(c, a, out); });
}
[[nodiscard]] int CmlGetSpinupStaggerTime(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetSpinupStaggerTime(c, a, out); });
}
[[nodiscard]] int CmlGetControllerByte42(CmlAddress a, uint32_t *out) {
  return serve(a, kSixUp, kThreeFour, [&](CmlBeskContext *c) { return CmlBeskGetControllerByte42(c, a, out); });
}
[[nodiscard]] int CmlGetRebuildRate(CmlAddress a, uint32_t *out) {
  return both(
      a, kNoNine, [&](CmlBeskContext *c) { return rate(c, a, CmlBeskGetRebuildRate, out); },
      [&](CmlArvoContext *) { return olderRate(a, out); });
}
[[nodiscard]] int CmlGetVerifyRate(CmlAddress a, uint32_t *out) {
  return both(
      a, kNoNine, [&](CmlBeskContext *c) { return rate(c, a, CmlBeskGetVerifyRate, out); },
      [&](CmlArvoContext *) { return olderRate(a, out); });
}
int CmlGetRebuildLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, CmlBeskGetRebuildLowLatency, out); }
int CmlGetVerifyLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, CmlBeskGetVerifyLowLatency, out); }
[[nodiscard]] int CmlGetDriveCount(CmlAddress a, uint32_t *out) {
  return both(
      a, kNoNine, [&](CmlBeskContext *c) { return CmlBeskGetDriveCount(c, a, out); },
      [&](CmlArvoContext *c) { return widened(c, a, CmlArvoGetPortSummaryValue, out); });
}
[[nodiscard]] int CmlGetUnitTableWord(CmlAddress a, uint32_t *out) {
  return both(
      a, kNoNine, [&](CmlBeskContext *c) { return CmlBeskGetUnitTableWord(c, a, out); },
      [&](CmlArvoContext *c) { return widened(c, a, CmlArvoGetUnitSummaryValue, out); });
}
