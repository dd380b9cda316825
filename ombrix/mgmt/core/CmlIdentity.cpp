// Identity texts and controller settings. The Besk generations are served
// here; the older generation's back end is not part of the library yet,
// so its controllers are answered "Feature not supported".
#include "ombrix/mgmt/core/CmlIdentity.h"

#include "ombrix/mgmt/besk/CmlBeskAccess.h"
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

int lowLatency(CmlAddress a, uint16_t param, uint8_t *out) {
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
  uint8_t v = 0;
  if (cmlbesk::get(&gCmlBesk1, cmlbesk::asController(a), 0x840C, param, 1, &v) != 0) return -1;
  *out = v ? 1 : 0;
  return 0;
}

int word(CmlAddress a, uint16_t table, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) {
    uint16_t v = 0;
    if (cmlbesk::get(c, cmlbesk::asController(a), table, 2, 2, &v) != 0) return -1;
    *out = v;
    return 0;
  });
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
  return serve(a, kAll, kThree, [&](CmlBeskContext *c) {
    uint32_t v = 0;
    if (cmlbesk::get(c, cmlbesk::asController(a), 0x402, 10, 4, &v) != 0) return -1;
    *out = v;
    return 0;
  });
}

int CmlGetAutoRebuildPolicy(CmlAddress a, uint8_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) {
    uint32_t v = 0;
    if (CmlBeskGetControllerByte(c, a, 0x403, 28, &v) != 0) return -1;
    *out = static_cast<uint8_t>(v);
    return 0;
  });
}
int CmlSetAutoRebuildPolicy(CmlAddress a, uint8_t policy) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskSetAutoRebuild(c, a, policy); });
}
int CmlGetSpinupPolicy(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetControllerByte(c, a, 0x403, 7, out); });
}
int CmlGetSpinupStaggerTime(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetControllerByte(c, a, 0x403, 8, out); });
}
int CmlGetControllerByte42(CmlAddress a, uint32_t *out) {
  return serve(a, kSixUp, kThreeFour,
               [&](CmlBeskContext *c) { return CmlBeskGetControllerByte(c, a, 0x403, 42, out); });
}
int CmlGetRebuildRate(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetTaskRate(c, a, 5, out); });
}
int CmlGetVerifyRate(CmlAddress a, uint32_t *out) {
  return serve(a, kNoNine, kThree, [&](CmlBeskContext *c) { return CmlBeskGetTaskRate(c, a, 6, out); });
}
int CmlGetRebuildLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, 13, out); }
int CmlGetVerifyLowLatency(CmlAddress a, uint8_t *out) { return lowLatency(a, 14, out); }
int CmlGetDriveCount(CmlAddress a, uint32_t *out) { return word(a, 2, out); }
int CmlGetUnitTableWord(CmlAddress a, uint32_t *out) { return word(a, 3, out); }
