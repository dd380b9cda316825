// Public and core operations of the controller's policies and of the
// background-task schedule switches.
#ifndef OMBRIX_MGMT_CORE_CML_POLICIES_H
#define OMBRIX_MGMT_CORE_CML_POLICIES_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// Declares two layers of controller policy access: core operations that take a CmlApiContext, and
// public ones that take just the address and cover a smaller set of policies. Setters receive the
// value, or have it fixed by their name; getters deliver through an out pointer. Results are int
// codes, 0 for success and -1 for a refusal, with the reason left in the last-error state. The
// macro below writes the matching core setter and getter for one policy with a single value type,
// so both sides keep the same width; it is undefined after use.
#define CML_POLICY_PAIR(Name, T)                               \
  int CmlCoreSet##Name(CmlApiContext *api, CmlAddress a, T v); \
  int CmlCoreGet##Name(CmlApiContext *api, CmlAddress a, T *out);

// The expansion already ends in a semicolon, so an entry takes none. This one yields
// CmlCoreSetJbodExport(api, a, uint8_t) and CmlCoreGetJbodExport(api, a, uint8_t *). Functions
// made here carry no [[nodiscard]], unlike those written out below, so the compiler need not warn
// when a result is dropped.
CML_POLICY_PAIR(JbodExport, uint8_t)
CML_POLICY_PAIR(CacheOnDegrade, uint8_t)
CML_POLICY_PAIR(ForceDriveCacheOn, uint8_t)
CML_POLICY_PAIR(IgnoreFuaWrite, uint8_t)
CML_POLICY_PAIR(MultiLunPolicy, uint8_t)
CML_POLICY_PAIR(LunSize, uint64_t)
CML_POLICY_PAIR(CtrlParam403x35, uint8_t)
CML_POLICY_PAIR(LbaReordering, uint8_t)
CML_POLICY_PAIR(ModePageControl, uint8_t)
CML_POLICY_PAIR(PciResetPolicy, uint16_t)
CML_POLICY_PAIR(ForcePeerRead, uint8_t)
CML_POLICY_PAIR(ForceHaltTimer, uint16_t)
CML_POLICY_PAIR(CtrlParam403x45, uint32_t)
CML_POLICY_PAIR(SasEnclosureLinkLimit, uint8_t)
CML_POLICY_PAIR(SataEnclosureLinkLimit, uint8_t)
CML_POLICY_PAIR(CtrlParam402x23, uint8_t)
CML_POLICY_PAIR(CtrlParam402x22, uint16_t)
CML_POLICY_PAIR(CtrlParam403x43, uint64_t)
#undef CML_POLICY_PAIR

[[nodiscard]] int CmlCoreSetDriveCoercionFactor(CmlApiContext *api, CmlAddress a, uint32_t factor);
// Written out by hand because the widths differ: the factor is set as 32 bits and read back into
// 64.
[[nodiscard]] int CmlCoreGetDriveCoercionFactor(CmlApiContext *api, CmlAddress a, uint64_t *out);
[[nodiscard]] int CmlCoreSetCtrlParam403x63(CmlApiContext *api, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlCoreSetCtrlParam403x16(CmlApiContext *api, CmlAddress a, int32_t v);
// The setter takes a signed 32-bit value while this getter fills 16 bits, so the macro could not
// declare the pair.
[[nodiscard]] int CmlCoreGetCtrlParam403x16(CmlApiContext *api, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlCoreSetAutoExport(CmlApiContext *api, CmlAddress a, uint32_t selector, uint8_t v);
[[nodiscard]] int CmlCoreGetAutoExport(CmlApiContext *api, CmlAddress a, uint32_t selector, uint8_t *out);
// The selector picks one of several stored values and is compared at its full width. Selector 0
// writes the second value, and so does 257, which would become 1 if it were cut to a byte.
[[nodiscard]] int CmlCoreSetCtrlParam403x47(CmlApiContext *api, CmlAddress a, uint32_t selector, uint32_t v);
// Stricter than the setter: selector 0 returns -1 and records no API error, so a caller can't rely
// on the last error alone to notice it.
[[nodiscard]] int CmlCoreGetCtrlParam403x47(CmlApiContext *api, CmlAddress a, uint32_t selector, uint32_t *out);
[[nodiscard]] int CmlCoreSetCtrlParam403x49(CmlApiContext *api, CmlAddress a, uint32_t selector, uint32_t v);
[[nodiscard]] int CmlCoreGetCtrlParam403x49(CmlApiContext *api, CmlAddress a, uint32_t selector, uint32_t *out);
[[nodiscard]] int CmlCoreDisableRebuildSchedule(CmlApiContext *api, CmlAddress a);
[[nodiscard]] int CmlCoreEnableRebuildSchedule(CmlApiContext *api, CmlAddress a);
// Delivers 1 when the schedule is enabled and 2 when it is disabled, so the byte must not be
// tested as a boolean.
[[nodiscard]] int CmlCoreGetRebuildScheduleState(CmlApiContext *api, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlCoreDisableVerifySchedule(CmlApiContext *api, CmlAddress a);
[[nodiscard]] int CmlCoreEnableVerifySchedule(CmlApiContext *api, CmlAddress a);
[[nodiscard]] int CmlCoreGetVerifyState(CmlApiContext *api, CmlAddress a, uint8_t *out);

// Public operations of the model.
[[nodiscard]] int CmlSetDriveCoercionFactor(CmlAddress a, uint32_t factor);
[[nodiscard]] int CmlGetDriveCoercionFactor(CmlAddress a, uint64_t *out);
[[nodiscard]] int CmlDisableJbodExport(CmlAddress a);
[[nodiscard]] int CmlEnableJbodExport(CmlAddress a);
[[nodiscard]] int CmlGetJbodExport(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetCacheOnDegradeFollow(CmlAddress a);
// Depends on the generation: a generation 4 controller accepts it, while generation 8 refuses with
// kCmlApiNotSupported.
[[nodiscard]] int CmlSetCacheOnDegradeOff(CmlAddress a);
[[nodiscard]] int CmlGetCacheOnDegrade(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetMultiLunPolicyOff(CmlAddress a);
[[nodiscard]] int CmlSetMultiLunPolicyOn(CmlAddress a);
[[nodiscard]] int CmlGetMultiLunPolicy(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetLunSize(CmlAddress a, uint64_t size);
[[nodiscard]] int CmlGetLunSize(CmlAddress a, uint64_t *out);
[[nodiscard]] int CmlSetLbaReorderingOff(CmlAddress a);
[[nodiscard]] int CmlSetLbaReorderingOn(CmlAddress a);
[[nodiscard]] int CmlGetLbaReordering(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlSetModePageControl(CmlAddress a, uint8_t v);
[[nodiscard]] int CmlGetModePageControl(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlDisableRebuildSchedule(CmlAddress a);
[[nodiscard]] int CmlEnableRebuildSchedule(CmlAddress a);
[[nodiscard]] int CmlGetRebuildScheduleState(CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlDisableVerifySchedule(CmlAddress a);
[[nodiscard]] int CmlEnableVerifySchedule(CmlAddress a);
[[nodiscard]] int CmlGetVerifyState(CmlAddress a, uint8_t *out);

#endif
