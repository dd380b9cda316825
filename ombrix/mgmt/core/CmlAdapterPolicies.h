// The adapter layer's plain forwarders of the controller policies the
// newer controllers' objects show and set: each passes the library's API
// context and its arguments to the core operation, and the value the name
// carries where it has one. 0, or -1 with the last-error record filled.
#ifndef OMBRIX_MGMT_CORE_CML_ADAPTER_POLICIES_H
#define OMBRIX_MGMT_CORE_CML_ADAPTER_POLICIES_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

[[nodiscard]] int CmlDisableForceDriveCacheOn(CmlAddress controller);
[[nodiscard]] int CmlEnableForceDriveCacheOn(CmlAddress controller);
[[nodiscard]] int CmlGetForceDriveCacheOn(CmlAddress controller, uint8_t *out);

[[nodiscard]] int CmlDisableIgnoreFuaWrite(CmlAddress controller);
[[nodiscard]] int CmlEnableIgnoreFuaWrite(CmlAddress controller);
[[nodiscard]] int CmlGetIgnoreFuaWrite(CmlAddress controller, uint8_t *out);

// policy: 0 hard, 1 soft, 255 default.
[[nodiscard]] int CmlSetPciResetPolicy(CmlAddress controller, uint16_t policy);
[[nodiscard]] int CmlGetPciResetPolicy(CmlAddress controller, uint16_t *out);

[[nodiscard]] int CmlSetForcePeerReadOff(CmlAddress controller);
[[nodiscard]] int CmlSetForcePeerReadOn(CmlAddress controller);
[[nodiscard]] int CmlGetForcePeerRead(CmlAddress controller, uint8_t *out);

// The seconds, 0xFFFF when the timer is off.
[[nodiscard]] int CmlGetForceHaltTimer(CmlAddress controller, uint16_t *out);

// Drive link-speed limits in enclosures: 0 auto, 1 1.5 Gbps, 2 3.0 Gbps.
[[nodiscard]] int CmlGetSasEnclosureLinkLimit(CmlAddress controller, uint8_t *out);
[[nodiscard]] int CmlGetSataEnclosureLinkLimit(CmlAddress controller, uint8_t *out);

#endif
