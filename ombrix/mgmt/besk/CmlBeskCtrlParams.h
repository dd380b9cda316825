// Controller parameter accessors of the Besk back end: event capture,
// diagnostic triggers, controller policies and limits, identity writes,
// background-task policy, error logs and the architecture word. Each
// takes the context and the controller address first; 0 or -1.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_CTRL_PARAMS_H
#define OMBRIX_MGMT_BESK_CML_BESK_CTRL_PARAMS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

using CmlBeskCtx = CmlBeskContext;

// Event capture (table 0x407).
[[nodiscard]] int CmlBeskSetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
[[nodiscard]] int CmlBeskSetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
[[nodiscard]] int CmlBeskSetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
[[nodiscard]] int CmlBeskStartEventCapture(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskStopEventCapture(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskSetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t mode);
[[nodiscard]] int CmlBeskDisableEventCapture(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskEnableEventCapture(CmlBeskCtx *c, CmlAddress a, uint32_t events);
[[nodiscard]] int CmlBeskGetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEventCaptureControl(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetEventCaptureState(CmlBeskCtx *c, CmlAddress a, uint32_t *state, uint32_t *events);
[[nodiscard]] int CmlBeskGetEventCaptureGeometry(CmlBeskCtx *c, CmlAddress a, uint32_t *segmentSize, uint32_t *segments);
[[nodiscard]] int CmlBeskReadEventCaptureSegment(CmlBeskCtx *c, CmlAddress a, uint32_t index, void *buffer, uint32_t capacity);

// Diagnostic triggers (table 0x800B).
[[nodiscard]] int CmlBeskGetDiagTriggerCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetDiagCtlResetCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetDiagFwAssertCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetDiagDriveErrCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskGetDiagTriggerOnce(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetDiagCtlResetTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetDiagFwAssertTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetDiagDriveErrTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);

// Controller policies and limits.
[[nodiscard]] int CmlBeskSetAvMode(CmlBeskCtx *c, CmlAddress a, const uint8_t *mode);
[[nodiscard]] int CmlBeskGetAvMode(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetStaggerTime(CmlBeskCtx *c, CmlAddress a, int32_t seconds);
[[nodiscard]] int CmlBeskSetCtrlParam403x42(CmlBeskCtx *c, CmlAddress a, int32_t v);
[[nodiscard]] int CmlBeskSetAutoRebuild(CmlBeskCtx *c, CmlAddress a, uint8_t policy);
[[nodiscard]] int CmlBeskSetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetDriveCoercionFactor(CmlBeskCtx *c, CmlAddress a, uint32_t gigabytes);
[[nodiscard]] int CmlBeskSetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t low, uint32_t high);
[[nodiscard]] int CmlBeskGetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high);
[[nodiscard]] int CmlBeskSetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint16_t v);
[[nodiscard]] int CmlBeskGetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t policy);
[[nodiscard]] int CmlBeskGetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint16_t seconds);
[[nodiscard]] int CmlBeskGetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint8_t *enabled, uint16_t *seconds);
[[nodiscard]] int CmlBeskSetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t v);
[[nodiscard]] int CmlBeskGetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t v);
[[nodiscard]] int CmlBeskGetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskSetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v);
[[nodiscard]] int CmlBeskGetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v);
[[nodiscard]] int CmlBeskGetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, const uint32_t *lowHigh);
[[nodiscard]] int CmlBeskGetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high);
[[nodiscard]] int CmlBeskSetCtrlParam403x63(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskSetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, const uint16_t *v);
[[nodiscard]] int CmlBeskGetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
[[nodiscard]] int CmlBeskSetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, const uint8_t *v);
[[nodiscard]] int CmlBeskGetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetModel(CmlBeskCtx *c, CmlAddress a, const char *model64);
[[nodiscard]] int CmlBeskSetSerialNumber(CmlBeskCtx *c, CmlAddress a, const char *serial32);
[[nodiscard]] int CmlBeskDisableBbu(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskEnableBbu(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskGetControllerPhyCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitLimit(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetMaxCreateDriveCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetMaxUnitCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetControllerArchId(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetHostLinkBandwidth(CmlBeskCtx *c, CmlAddress a, uint32_t *out);

// Background-task policy (table 0x840C).
[[nodiscard]] int CmlBeskEnableRebuildSchedule(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskDisableRebuildSchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskEnableVerifySchedule(CmlBeskCtx *c, CmlAddress a);
[[nodiscard]] int CmlBeskDisableVerifySchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v);
[[nodiscard]] int CmlBeskGetRebuildScheduleState(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetVerifyState(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskSetSelftestFlags(CmlBeskCtx *c, CmlAddress a, const uint16_t *flags);
[[nodiscard]] int CmlBeskSetVerifyMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode);
[[nodiscard]] int CmlBeskSetRebuildMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode);

// Controller error logs (table 0x403, 32768-byte buffers).
[[nodiscard]] int CmlBeskGetErrorLogA(CmlBeskCtx *c, CmlAddress a, char *buffer);
[[nodiscard]] int CmlBeskGetErrorLogB(CmlBeskCtx *c, CmlAddress a, char *buffer);

#endif
