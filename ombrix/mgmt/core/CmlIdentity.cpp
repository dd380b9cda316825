// Identity texts and controller settings. The Besk generations are served
// here; the older generation's back end is not part of the library yet,
// so its controllers are answered "Feature not supported".
#include "ombrix/mgmt/core/CmlIdentity.h"

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskIdentity.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

// Generations 4 and 6 to 10; the same without 9; 6, 7, 8, 10.
constexpr uint32_t kAll = 0x7D0, kNoNine = 0x5D0, kSixUp = 0x5C0;
constexpr uint32_t kThree = 0x8, kThreeFour = 0x18;

template <class Call>
int serve(CmlAddress a, uint32_t served, uint32_t refused, Call call) {
  if (CmlCoreGeneration(a, served, refused) < 0) return -1;
  return call(&gCmlBesk1);
}

int text(CmlAddress a, uint32_t served, uint16_t param, uint32_t size, char *out, uint32_t capacity) {
  return serve(a, served, kThree,
               [&](CmlBeskContext *c) { return CmlBeskGetControllerText(c, a, param, size, out, capacity); });
}

int lowLatency(CmlAddress a, int (*read)(CmlBeskContext *, CmlAddress, uint32_t *), uint8_t *out) {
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

int rate(CmlBeskContext *c, CmlAddress a, int (*read)(CmlBeskContext *, CmlAddress, int32_t *), uint32_t *out) {
  int32_t r = 0;
  if (read(c, a, &r) != 0) return -1;
  *out = static_cast<uint32_t>(r);
  return 0;
}

}  // namespace

int CmlGetModel(CmlAddress a, char *out64) { return text(a, kAll, 8, 16, out64, 64); }
int CmlGetSerialNumber(CmlAddress a, char *out32) { return text(a, kAll, 9, 20, out32, 32); }
int CmlGetFirmwareVersion(CmlAddress a, char *out32) { return text(a, kAll, 3, 16, out32, 32); }
int CmlGetBiosVersion(CmlAddress a, char *out32) { return text(a, kNoNine, 4, 16, out32, 32); }
int CmlGetMonitorVersion(CmlAddress a, char *out32) { return text(a, kAll, 2, 16, out32, 32); }
int CmlGetPcbRevision(CmlAddress a, char *out32) { return text(a, kAll, 5, 8, out32, 32); }
int CmlGetPchipVersion(CmlAddress a, char *out32) { return text(a, kAll, 7, 8, out32, 32); }
int CmlGetAchipVersion(CmlAddress a, char *out32) { return text(a, kNoNine, 6, 8, out32, 32); }

int CmlCoreSetSerialNumber(CmlApiContext *, CmlAddress a, const char *serial32) {
  return serve(a, kAll, kThree, [&](CmlBeskContext *c) { return CmlBeskSetSerialNumber(c, a, serial32); });
}
int CmlCoreSetModel(CmlApiContext *, CmlAddress a, const char *model64) {
  return serve(a, kAll, kThree, [&](CmlBeskContext *c) { return CmlBeskSetModel(c, a, model64); });
}

int CmlGetControllerMemory(CmlAddress a, uint32_t *out) {
  return serve(a, kAll, kThree, [&](CmlBeskContext *c) { return CmlBeskGetControllerMemory(c, a, out); });
}

int CmlGetAutoRebuildPolicy(CmlAddress a, uint8_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetAutoRebuildPolicy(c, a, out); });
}
int CmlSetAutoRebuildPolicy(CmlAddress a, uint8_t policy) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskSetAutoRebuild(c, a, policy); });
}
int CmlGetSpinupPolicy(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetSpinupPolicy(c, a, out); });
}
int CmlGetSpinupStaggerTime(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetSpinupStaggerTime(c, a, out); });
}
int CmlGetControllerByte42(CmlAddress a, uint32_t *out) {
  return serve(a, kSixUp, kThreeFour, [&](CmlBeskContext *c) { return CmlBeskGetControllerByte42(c, a, out); });
}
int CmlGetRebuildRate(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return rate(c, a, CmlBeskGetRebuildRate, out); });
}
int CmlGetVerifyRate(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return rate(c, a, CmlBeskGetVerifyRate, out); });
}
int CmlGetRebuildLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, CmlBeskGetRebuildLowLatency, out); }
int CmlGetVerifyLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, CmlBeskGetVerifyLowLatency, out); }
int CmlGetDriveCount(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetDriveCount(c, a, out); });
}
int CmlGetUnitTableWord(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetUnitTableWord(c, a, out); });
}
