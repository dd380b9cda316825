#include "ombrix/mgmt/core/CmlControllerLimits.h"

#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/besk/CmlBeskPassThrough.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlDispatch.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/os/CmlOs.h"

namespace {

constexpr uint32_t kGen8and10 = 0x500;

// A limit: the port count on generations 4, 6 and 7, the dedicated
// parameter on 8 and 10 (context 3).
[[nodiscard]] int limit(CmlAddress a, uint32_t *out, int (*dedicated)(CmlBeskContext *, CmlAddress, uint32_t *)) {
  int32_t g = -1;
  switch (CmlCoreRoute(a, kCmlRuleR1, &g)) {
    case CmlRoute::kBesk:
      if (kGen8and10 & kCmlGenBit(g)) return dedicated(&gCmlBesk3, a, out);
      return CmlBeskGetPortCount(&gCmlBesk1, a, out);
    case CmlRoute::kArvo: return CmlArvoGetPortCount(&gCmlArvo, a, out);
    default: return -1;
  }
}

}  // namespace

[[nodiscard]] int CmlCoreGetControllerGeneration(CmlApiContext *, CmlAddress controller, uint32_t *code) {
  return CmlGetControllerGeneration(controller, code);
}

[[nodiscard]] int CmlCoreIsGeneration8Or10(CmlApiContext *, CmlAddress controller, uint32_t *yes) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, controller);
  *yes = (g == kCmlGen8 || g == kCmlGen10) ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlCoreGetCompatLevel(CmlApiContext *, CmlAddress controller, uint32_t *level) {
  switch (CmlCoreRoute(controller, {0x7D0, false, 0x8, false})) {
    case CmlRoute::kBesk: return CmlBeskGetCompatLevel(&gCmlBesk1, controller, level);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreCompatLevelAbove35(CmlApiContext *, CmlAddress controller, uint32_t *yes) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, controller);
  const uint32_t code = static_cast<uint32_t>(g);
  if (code > 10 || !(0x5C0 & kCmlGenBit(g))) {
    *yes = 0;
    return 0;
  }
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(&gCmlBesk1, controller, &level) != 0) return -1;
  *yes = level > 35 ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlCoreHasPhyTables(CmlApiContext *, CmlAddress controller, uint32_t *yes) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, controller);
  if (g == kCmlGen8 || g == kCmlGen10) {
    *yes = 1;
    return 0;
  }
  if (g != kCmlGen7) {
    *yes = 0;
    return 0;
  }
  uint32_t level = 0;
  if (CmlBeskGetCompatLevel(&gCmlBesk1, controller, &level) != 0) {
    *yes = 0;
    return -1;
  }
  *yes = level > 35 ? 1 : 0;
  return 0;
}

[[nodiscard]] int CmlCoreGetPortCount(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  switch (CmlCoreRoute(controller, kCmlRuleR1)) {
    case CmlRoute::kBesk: return CmlBeskGetPortCount(&gCmlBesk1, controller, out);
    case CmlRoute::kArvo: return CmlArvoGetPortCount(&gCmlArvo, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetMaxCreateDriveCount(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  return limit(controller, out, CmlBeskGetMaxCreateDriveCount);
}

[[nodiscard]] int CmlCoreGetMaxUnitCount(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  return limit(controller, out, CmlBeskGetMaxUnitCount);
}

[[nodiscard]] int CmlCoreGetUnitLimit(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  return limit(controller, out, CmlBeskGetUnitLimit);
}

[[nodiscard]] int CmlCoreGetControllerPhyCount(CmlApiContext *api, CmlAddress controller, uint32_t *out) {
  const int32_t g = CmlOsGetGeneration(&gCmlOs, controller);
  if (g == kCmlGen7) {
    uint32_t yes = 0;
    if (CmlCoreHasPhyTables(api, controller, &yes) != 0) return -1;
    if (!yes) {
      CmlRecordApiError(kCmlApiNotSupported);
      return -1;
    }
    return CmlBeskGetControllerPhyCount(&gCmlBesk3, controller, out);
  }
  switch (CmlCoreRoute(controller, {kGen8and10, false, 0x58, false})) {
    case CmlRoute::kBesk: return CmlBeskGetControllerPhyCount(&gCmlBesk3, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetConnectionCount(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  switch (CmlCoreRoute(controller, kCmlRuleR2)) {
    case CmlRoute::kBesk: return CmlBeskGetConnectionCount(&gCmlBesk1, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetActiveDriveCount(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  switch (CmlCoreRoute(controller, kCmlRuleR2)) {
    case CmlRoute::kBesk: return CmlBeskGetActiveDriveCount(&gCmlBesk1, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetControllerArchId(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  switch (CmlCoreRoute(controller, {0x7C0, false, 0x18, false})) {
    case CmlRoute::kBesk: return CmlBeskGetControllerArchId(&gCmlBesk2, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetHostLinkBandwidth(CmlApiContext *, CmlAddress controller, uint32_t *out) {
  switch (CmlCoreRoute(controller, {0x580, false, 0x58, false})) {
    case CmlRoute::kBesk: return CmlBeskGetHostLinkBandwidth(&gCmlBesk2, controller, out);
    default: return -1;
  }
}

[[nodiscard]] int CmlCoreGetCtrlParam402x21(CmlApiContext *, CmlAddress controller, uint8_t *out8) {
  switch (CmlCoreRoute(controller, kCmlRuleR2)) {
    case CmlRoute::kBesk: return CmlBeskGetCtrlParam402x21(&gCmlBesk1, controller, out8);
    default: return -1;
  }
}

int CmlGetCompatLevel(CmlAddress c, uint32_t *v) { return CmlCoreGetCompatLevel(&gCmlApi, c, v); }
int CmlCompatLevelAbove35ByGeneration(CmlAddress c, uint32_t *v) { return CmlCoreCompatLevelAbove35(&gCmlApi, c, v); }
int CmlGetPortCount(CmlAddress c, uint32_t *v) { return CmlCoreGetPortCount(&gCmlApi, c, v); }
int CmlGetMaxCreateDriveCount(CmlAddress c, uint32_t *v) { return CmlCoreGetMaxCreateDriveCount(&gCmlApi, c, v); }
int CmlGetMaxUnitCount(CmlAddress c, uint32_t *v) { return CmlCoreGetMaxUnitCount(&gCmlApi, c, v); }
int CmlGetUnitLimit(CmlAddress c, uint32_t *v) { return CmlCoreGetUnitLimit(&gCmlApi, c, v); }
int CmlGetUnitLimitForDisplay(CmlAddress c, uint32_t *v) { return CmlGetUnitLimit(c, v); }
int CmlGetControllerPhyCount(CmlAddress c, uint32_t *v) { return CmlCoreGetControllerPhyCount(&gCmlApi, c, v); }
int CmlGetConnectionCount(CmlAddress c, uint32_t *v) { return CmlCoreGetConnectionCount(&gCmlApi, c, v); }
int CmlGetActiveDriveCount(CmlAddress c, uint32_t *v) { return CmlCoreGetActiveDriveCount(&gCmlApi, c, v); }
int CmlGetControllerArchId(CmlAddress c, uint32_t *v) { return CmlCoreGetControllerArchId(&gCmlApi, c, v); }
int CmlGetMaxDriveCount(CmlAddress c, uint32_t *v) { return CmlGetPortCount(c, v); }
int CmlGetHostLinkBandwidth(CmlAddress c, uint32_t *v) { return CmlCoreGetHostLinkBandwidth(&gCmlApi, c, v); }
int CmlGetCtrlParam402x21(CmlAddress c, uint8_t *v) { return CmlCoreGetCtrlParam402x21(&gCmlApi, c, v); }
