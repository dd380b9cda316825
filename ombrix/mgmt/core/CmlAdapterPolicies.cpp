#include "ombrix/mgmt/core/CmlAdapterPolicies.h"

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlPolicies.h"

int CmlDisableForceDriveCacheOn(CmlAddress c) { return CmlCoreSetForceDriveCacheOn(&gCmlApi, c, 0); }
int CmlEnableForceDriveCacheOn(CmlAddress c) { return CmlCoreSetForceDriveCacheOn(&gCmlApi, c, 1); }
int CmlGetForceDriveCacheOn(CmlAddress c, uint8_t *out) { return CmlCoreGetForceDriveCacheOn(&gCmlApi, c, out); }

int CmlDisableIgnoreFuaWrite(CmlAddress c) { return CmlCoreSetIgnoreFuaWrite(&gCmlApi, c, 0); }
int CmlEnableIgnoreFuaWrite(CmlAddress c) { return CmlCoreSetIgnoreFuaWrite(&gCmlApi, c, 1); }
int CmlGetIgnoreFuaWrite(CmlAddress c, uint8_t *out) { return CmlCoreGetIgnoreFuaWrite(&gCmlApi, c, out); }

int CmlSetPciResetPolicy(CmlAddress c, uint16_t policy) { return CmlCoreSetPciResetPolicy(&gCmlApi, c, policy); }
int CmlGetPciResetPolicy(CmlAddress c, uint16_t *out) { return CmlCoreGetPciResetPolicy(&gCmlApi, c, out); }

int CmlSetForcePeerReadOff(CmlAddress c) { return CmlCoreSetForcePeerRead(&gCmlApi, c, 0); }
int CmlSetForcePeerReadOn(CmlAddress c) { return CmlCoreSetForcePeerRead(&gCmlApi, c, 1); }
int CmlGetForcePeerRead(CmlAddress c, uint8_t *out) { return CmlCoreGetForcePeerRead(&gCmlApi, c, out); }

int CmlGetForceHaltTimer(CmlAddress c, uint16_t *out) { return CmlCoreGetForceHaltTimer(&gCmlApi, c, out); }

[[nodiscard]] int CmlGetSasEnclosureLinkLimit(CmlAddress c, uint8_t *out) {
  return CmlCoreGetSasEnclosureLinkLimit(&gCmlApi, c, out);
}
[[nodiscard]] int CmlGetSataEnclosureLinkLimit(CmlAddress c, uint8_t *out) {
  return CmlCoreGetSataEnclosureLinkLimit(&gCmlApi, c, out);
}
