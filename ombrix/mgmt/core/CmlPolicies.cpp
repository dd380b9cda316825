// Controller policies and background-task schedule switches: each core
// operation serves the generations of its row with the context of its
// row and refuses the others of its row.
#include "ombrix/mgmt/core/CmlPolicies.h"

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/besk/CmlBeskTransport.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

struct Rule {
  uint32_t served, refused;
  CmlBeskContext *ctx;
};
// Generations 4, 6, 7, 8, 10; 4 alone; 6, 7, 8, 10; 7, 8, 10; 8, 10.
const Rule kMost = {0x5D0, 0x8, &gCmlBesk1};
const Rule kFourOnly = {0x10, 0x5C8, &gCmlBesk1};
const Rule kSixUp = {0x5C0, 0x18, &gCmlBesk2};
const Rule kSevenUp = {0x580, 0x58, &gCmlBesk2};
const Rule kEightUp = {0x500, 0xD8, &gCmlBesk3};

int refuse(uint32_t api) {
  CmlRecordApiError(api);
  return -1;
}

template <class Call>
[[nodiscard]] int serve(CmlAddress a, const Rule &r, Call call) {
  if (CmlCoreGeneration(a, r.served, r.refused) < 0) return -1;
  return call(r.ctx);
}

// Generation 10 alone; every other code, an unknown one too, is refused.
template <class Call>
[[nodiscard]] int tenOnly(CmlAddress a, Call call) {
  if (CmlOsGetGeneration(&gCmlOs, a) != kCmlGen10) return refuse(kCmlApiNotSupported);
  return call(&gCmlBesk3);
}

}  // namespace

#define CML_SET_GET(Name, T, RuleName)                                                                  \
  int CmlCoreSet##Name(CmlApiContext *, CmlAddress a, T v) {                                             \
    return serve(a, RuleName, [&](CmlBeskContext *c) { return CmlBeskSet##Name(c, a, v); });             \
  }                                                                                                      \
  int CmlCoreGet##Name(CmlApiContext *, CmlAddress a, T *out) {                                          \
    return serve(a, RuleName, [&](CmlBeskContext *c) { return CmlBeskGet##Name(c, a, out); });           \
  }

CML_SET_GET(JbodExport, uint8_t, kMost)
CML_SET_GET(CacheOnDegrade, uint8_t, kFourOnly)
CML_SET_GET(ForceDriveCacheOn, uint8_t, kMost)
CML_SET_GET(IgnoreFuaWrite, uint8_t, kFourOnly)
CML_SET_GET(MultiLunPolicy, uint8_t, kMost)
CML_SET_GET(CtrlParam403x35, uint8_t, kMost)
CML_SET_GET(LbaReordering, uint8_t, kMost)
CML_SET_GET(ModePageControl, uint8_t, kSixUp)
CML_SET_GET(ForcePeerRead, uint8_t, kSevenUp)
CML_SET_GET(CtrlParam403x45, uint32_t, kSevenUp)
CML_SET_GET(SasEnclosureLinkLimit, uint8_t, kEightUp)
CML_SET_GET(SataEnclosureLinkLimit, uint8_t, kEightUp)
#undef CML_SET_GET

[[nodiscard]] int CmlCoreSetDriveCoercionFactor(CmlApiContext *, CmlAddress a, uint32_t factor) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskSetDriveCoercionFactor(c, a, factor); });
}
[[nodiscard]] int CmlCoreGetDriveCoercionFactor(CmlApiContext *, CmlAddress a, uint64_t *out) {
  // The controller keeps the factor in bytes; the answer is in gigabytes.
  return serve(a, kMost, [&](CmlBeskContext *c) {
    uint32_t gigabytes = 0;
    if (CmlBeskGetDriveCoercionFactor(c, a, &gigabytes) != 0) return -1;
    *out = gigabytes;
    return 0;
  });
}

[[nodiscard]] int CmlCoreSetLunSize(CmlApiContext *, CmlAddress a, uint64_t v) {
  return serve(a, kMost, [&](CmlBeskContext *c) {
    return CmlBeskSetLunSize(c, a, static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32));
  });
}
[[nodiscard]] int CmlCoreGetLunSize(CmlApiContext *, CmlAddress a, uint64_t *out) {
  return serve(a, kMost, [&](CmlBeskContext *c) {
    uint32_t low = 0, high = 0;
    if (CmlBeskGetLunSize(c, a, &low, &high) != 0) return -1;
    *out = uint64_t{high} << 32 | low;
    return 0;
  });
}

[[nodiscard]] int CmlCoreSetPciResetPolicy(CmlApiContext *, CmlAddress a, uint16_t v) {
  // The firmware keeps the policy 0xFF as 256; any other value beyond a
  // byte would be cut and is refused.
  if (v > 0xFF && v != 256) return refuse(kCmlApiBadArgument);
  return serve(a, kSevenUp, [&](CmlBeskContext *c) {
    return CmlBeskSetPciResetPolicy(c, a, static_cast<uint8_t>(v == 256 ? 0xFF : v));
  });
}
[[nodiscard]] int CmlCoreGetPciResetPolicy(CmlApiContext *, CmlAddress a, uint16_t *out) {
  return serve(a, kSevenUp, [&](CmlBeskContext *c) {
    uint8_t v = 0;
    if (CmlBeskGetPciResetPolicy(c, a, &v) != 0) return -1;
    *out = v;
    return 0;
  });
}

[[nodiscard]] int CmlCoreSetForceHaltTimer(CmlApiContext *, CmlAddress a, uint16_t seconds) {
  return serve(a, kSevenUp, [&](CmlBeskContext *c) { return CmlBeskSetForceHaltTimer(c, a, seconds); });
}
[[nodiscard]] int CmlCoreGetForceHaltTimer(CmlApiContext *, CmlAddress a, uint16_t *out) {
  return serve(a, kSevenUp, [&](CmlBeskContext *c) {
    uint8_t enabled = 0;
    uint16_t seconds = 0;
    if (CmlBeskGetForceHaltTimer(c, a, &enabled, &seconds) != 0) return -1;
    *out = enabled ? seconds : 0xFFFF;
    return 0;
  });
}

[[nodiscard]] int CmlCoreSetCtrlParam403x16(CmlApiContext *, CmlAddress a, int32_t v) {
  if (v < 0 || v > 0xFFFF) return refuse(kCmlApiBadArgument);
  return serve(a, kSevenUp, [&](CmlBeskContext *c) {
    return CmlBeskSetCtrlParam403x16(c, a, static_cast<uint16_t>(v));
  });
}
[[nodiscard]] int CmlCoreGetCtrlParam403x16(CmlApiContext *, CmlAddress a, uint16_t *out) {
  return serve(a, kSevenUp, [&](CmlBeskContext *c) {
    uint32_t v = 0;
    if (CmlBeskGetCtrlParam403x16(c, a, &v) != 0) return -1;
    *out = static_cast<uint16_t>(v);
    return 0;
  });
}

// Selector 1 names the first parameter of a pair, any other the second
// (the whole selector decides, never its low byte).
[[nodiscard]] int CmlCoreSetAutoExport(CmlApiContext *, CmlAddress a, uint32_t selector, uint8_t v) {
  return serve(a, kSevenUp, [&](CmlBeskContext *c) { return CmlBeskSetAutoExport(c, a, selector == 1 ? 1 : 2, v); });
}
[[nodiscard]] int CmlCoreGetAutoExport(CmlApiContext *, CmlAddress a, uint32_t selector, uint8_t *out) {
  return serve(a, kSevenUp,
               [&](CmlBeskContext *c) { return CmlBeskGetAutoExport(c, a, selector == 1 ? 1 : 2, out); });
}
[[nodiscard]] int CmlCoreSetCtrlParam403x47(CmlApiContext *, CmlAddress a, uint32_t selector, uint32_t v) {
  return serve(a, kEightUp,
               [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x47(c, a, selector == 1 ? 1 : 2, v); });
}
[[nodiscard]] int CmlCoreGetCtrlParam403x47(CmlApiContext *, CmlAddress a, uint32_t selector, uint32_t *out) {
  return serve(a, kEightUp, [&](CmlBeskContext *c) {
    const uint8_t s = selector == 1 || selector == 2 ? static_cast<uint8_t>(selector) : 0;
    return CmlBeskGetCtrlParam403x47(c, a, s, out);
  });
}
[[nodiscard]] int CmlCoreSetCtrlParam403x49(CmlApiContext *, CmlAddress a, uint32_t selector, uint32_t v) {
  return serve(a, kEightUp,
               [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x49(c, a, selector == 1 ? 1 : 2, v); });
}
[[nodiscard]] int CmlCoreGetCtrlParam403x49(CmlApiContext *, CmlAddress a, uint32_t selector, uint32_t *out) {
  return serve(a, kEightUp,
               [&](CmlBeskContext *c) { return CmlBeskGetCtrlParam403x49(c, a, selector == 1 ? 1 : 2, out); });
}

[[nodiscard]] int CmlCoreSetCtrlParam402x23(CmlApiContext *, CmlAddress a, uint8_t v) {
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam402x23(c, a, &v); });
}
[[nodiscard]] int CmlCoreGetCtrlParam402x23(CmlApiContext *, CmlAddress a, uint8_t *out) {
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskGetCtrlParam402x23(c, a, out); });
}
[[nodiscard]] int CmlCoreSetCtrlParam402x22(CmlApiContext *, CmlAddress a, uint16_t v) {
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam402x22(c, a, &v); });
}
[[nodiscard]] int CmlCoreGetCtrlParam402x22(CmlApiContext *, CmlAddress a, uint16_t *out) {
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskGetCtrlParam402x22(c, a, out); });
}
// The byte takes one value: the back end writes 1, whatever is given.
[[nodiscard]] int CmlCoreSetCtrlParam403x63(CmlApiContext *, CmlAddress a, uint8_t) {
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x63(c, a); });
}
[[nodiscard]] int CmlCoreSetCtrlParam403x43(CmlApiContext *, CmlAddress a, uint64_t v) {
  const uint32_t lowHigh[2] = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  return tenOnly(a, [&](CmlBeskContext *c) { return CmlBeskSetCtrlParam403x43(c, a, lowHigh); });
}
[[nodiscard]] int CmlCoreGetCtrlParam403x43(CmlApiContext *, CmlAddress a, uint64_t *out) {
  return tenOnly(a, [&](CmlBeskContext *c) {
    uint32_t low = 0, high = 0;
    if (CmlBeskGetCtrlParam403x43(c, a, &low, &high) != 0) return -1;
    *out = uint64_t{high} << 32 | low;
    return 0;
  });
}

[[nodiscard]] int CmlCoreDisableRebuildSchedule(CmlApiContext *, CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskDisableRebuildSchedule(c, a, 2); });
}
[[nodiscard]] int CmlCoreEnableRebuildSchedule(CmlApiContext *, CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskEnableRebuildSchedule(c, a); });
}
[[nodiscard]] int CmlCoreGetRebuildScheduleState(CmlApiContext *, CmlAddress a, uint8_t *out) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskGetRebuildScheduleState(c, a, out); });
}
[[nodiscard]] int CmlCoreDisableVerifySchedule(CmlApiContext *, CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskDisableVerifySchedule(c, a, 2); });
}
[[nodiscard]] int CmlCoreEnableVerifySchedule(CmlApiContext *, CmlAddress a) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskEnableVerifySchedule(c, a); });
}
[[nodiscard]] int CmlCoreGetVerifyState(CmlApiContext *, CmlAddress a, uint8_t *out) {
  return serve(a, kMost, [&](CmlBeskContext *c) { return CmlBeskGetVerifyState(c, a, out); });
}

// ---- public operations ----

[[nodiscard]] int CmlSetDriveCoercionFactor(CmlAddress a, uint32_t factor) {
  if (factor < 1 || factor > 100) return refuse(kCmlApiBadArgument);
  return CmlCoreSetDriveCoercionFactor(&gCmlApi, a, factor);
}
int CmlGetDriveCoercionFactor(CmlAddress a, uint64_t *out) { return CmlCoreGetDriveCoercionFactor(&gCmlApi, a, out); }
int CmlDisableJbodExport(CmlAddress a) { return CmlCoreSetJbodExport(&gCmlApi, a, 0); }
int CmlEnableJbodExport(CmlAddress a) { return CmlCoreSetJbodExport(&gCmlApi, a, 1); }
int CmlGetJbodExport(CmlAddress a, uint8_t *out) { return CmlCoreGetJbodExport(&gCmlApi, a, out); }
int CmlSetCacheOnDegradeFollow(CmlAddress a) { return CmlCoreSetCacheOnDegrade(&gCmlApi, a, 0); }
int CmlSetCacheOnDegradeOff(CmlAddress a) { return CmlCoreSetCacheOnDegrade(&gCmlApi, a, 1); }
int CmlGetCacheOnDegrade(CmlAddress a, uint8_t *out) { return CmlCoreGetCacheOnDegrade(&gCmlApi, a, out); }
int CmlSetMultiLunPolicyOff(CmlAddress a) { return CmlCoreSetMultiLunPolicy(&gCmlApi, a, 0); }
int CmlSetMultiLunPolicyOn(CmlAddress a) { return CmlCoreSetMultiLunPolicy(&gCmlApi, a, 1); }
int CmlGetMultiLunPolicy(CmlAddress a, uint8_t *out) { return CmlCoreGetMultiLunPolicy(&gCmlApi, a, out); }
int CmlSetLunSize(CmlAddress a, uint64_t size) { return CmlCoreSetLunSize(&gCmlApi, a, size); }
int CmlGetLunSize(CmlAddress a, uint64_t *out) { return CmlCoreGetLunSize(&gCmlApi, a, out); }
int CmlSetLbaReorderingOff(CmlAddress a) { return CmlCoreSetLbaReordering(&gCmlApi, a, 0); }
int CmlSetLbaReorderingOn(CmlAddress a) { return CmlCoreSetLbaReordering(&gCmlApi, a, 1); }
int CmlGetLbaReordering(CmlAddress a, uint8_t *out) { return CmlCoreGetLbaReordering(&gCmlApi, a, out); }
int CmlSetModePageControl(CmlAddress a, uint8_t v) { return CmlCoreSetModePageControl(&gCmlApi, a, v); }
int CmlGetModePageControl(CmlAddress a, uint8_t *out) { return CmlCoreGetModePageControl(&gCmlApi, a, out); }
int CmlDisableRebuildSchedule(CmlAddress a) { return CmlCoreDisableRebuildSchedule(&gCmlApi, a); }
int CmlEnableRebuildSchedule(CmlAddress a) { return CmlCoreEnableRebuildSchedule(&gCmlApi, a); }
int CmlGetRebuildScheduleState(CmlAddress a, uint8_t *out) { return CmlCoreGetRebuildScheduleState(&gCmlApi, a, out); }
int CmlDisableVerifySchedule(CmlAddress a) { return CmlCoreDisableVerifySchedule(&gCmlApi, a); }
int CmlEnableVerifySchedule(CmlAddress a) { return CmlCoreEnableVerifySchedule(&gCmlApi, a); }
int CmlGetVerifyState(CmlAddress a, uint8_t *out) { return CmlCoreGetVerifyState(&gCmlApi, a, out); }
