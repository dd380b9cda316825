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
int CmlBeskSetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
int CmlBeskSetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
int CmlBeskSetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t mask);
int CmlBeskStartEventCapture(CmlBeskCtx *c, CmlAddress a);
int CmlBeskStopEventCapture(CmlBeskCtx *c, CmlAddress a);
int CmlBeskSetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t mode);
int CmlBeskDisableEventCapture(CmlBeskCtx *c, CmlAddress a);
int CmlBeskEnableEventCapture(CmlBeskCtx *c, CmlAddress a, uint32_t events);
int CmlBeskGetEventCaptureHostMask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetEventCaptureIntUnmask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetEventCaptureIntMask(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetEventCaptureControl(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetEventCaptureMode(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetEventCaptureState(CmlBeskCtx *c, CmlAddress a, uint32_t *state, uint32_t *events);
int CmlBeskGetEventCaptureGeometry(CmlBeskCtx *c, CmlAddress a, uint32_t *segmentSize, uint32_t *segments);
int CmlBeskReadEventCaptureSegment(CmlBeskCtx *c, CmlAddress a, uint32_t index, void *buffer, uint32_t capacity);

// Diagnostic triggers (table 0x800B).
int CmlBeskGetDiagTriggerCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
int CmlBeskGetDiagCtlResetCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
int CmlBeskGetDiagFwAssertCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
int CmlBeskGetDiagDriveErrCount(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
int CmlBeskGetDiagTriggerOnce(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskGetDiagCtlResetTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskGetDiagFwAssertTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskGetDiagDriveErrTrigger(CmlBeskCtx *c, CmlAddress a, uint8_t *out);

// Controller policies and limits.
int CmlBeskSetAvMode(CmlBeskCtx *c, CmlAddress a, const uint8_t *mode);
int CmlBeskGetAvMode(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetLbaReordering(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetStaggerTime(CmlBeskCtx *c, CmlAddress a, int32_t seconds);
int CmlBeskSetCtrlParam403x42(CmlBeskCtx *c, CmlAddress a, int32_t v);
int CmlBeskSetAutoRebuild(CmlBeskCtx *c, CmlAddress a, uint8_t policy);
int CmlBeskSetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetJbodExport(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetCacheOnDegrade(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetIgnoreFuaWrite(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetForceDriveCacheOn(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetMultiLunPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetCtrlParam403x35(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetDriveCoercionFactor(CmlBeskCtx *c, CmlAddress a, uint32_t gigabytes);
int CmlBeskSetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t low, uint32_t high);
int CmlBeskGetLunSize(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high);
int CmlBeskSetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint16_t v);
int CmlBeskGetCtrlParam403x16(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskSetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t policy);
int CmlBeskGetPciResetPolicy(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetForcePeerRead(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint16_t seconds);
int CmlBeskGetForceHaltTimer(CmlBeskCtx *c, CmlAddress a, uint8_t *enabled, uint16_t *seconds);
int CmlBeskSetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t v);
int CmlBeskGetAutoExport(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint8_t *out);
int CmlBeskSetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t v);
int CmlBeskGetCtrlParam403x45(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskSetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetModePageControl(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetSataEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetSasEnclosureLinkLimit(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v);
int CmlBeskGetCtrlParam403x47(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *out);
int CmlBeskSetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t v);
int CmlBeskGetCtrlParam403x49(CmlBeskCtx *c, CmlAddress a, uint8_t selector, uint32_t *out);
int CmlBeskSetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, const uint32_t *lowHigh);
int CmlBeskGetCtrlParam403x43(CmlBeskCtx *c, CmlAddress a, uint32_t *low, uint32_t *high);
int CmlBeskSetCtrlParam403x63(CmlBeskCtx *c, CmlAddress a);
int CmlBeskSetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, const uint16_t *v);
int CmlBeskGetCtrlParam402x22(CmlBeskCtx *c, CmlAddress a, uint16_t *out);
int CmlBeskSetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, const uint8_t *v);
int CmlBeskGetCtrlParam402x23(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetModel(CmlBeskCtx *c, CmlAddress a, const char *model64);
int CmlBeskSetSerialNumber(CmlBeskCtx *c, CmlAddress a, const char *serial32);
int CmlBeskDisableBbu(CmlBeskCtx *c, CmlAddress a);
int CmlBeskEnableBbu(CmlBeskCtx *c, CmlAddress a);
int CmlBeskGetControllerPhyCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetUnitLimit(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetMaxCreateDriveCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetMaxUnitCount(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetControllerArchId(CmlBeskCtx *c, CmlAddress a, uint32_t *out);
int CmlBeskGetHostLinkBandwidth(CmlBeskCtx *c, CmlAddress a, uint32_t *out);

// Background-task policy (table 0x840C).
int CmlBeskEnableRebuildSchedule(CmlBeskCtx *c, CmlAddress a);
int CmlBeskDisableRebuildSchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskEnableVerifySchedule(CmlBeskCtx *c, CmlAddress a);
int CmlBeskDisableVerifySchedule(CmlBeskCtx *c, CmlAddress a, uint8_t v);
int CmlBeskGetRebuildScheduleState(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskGetVerifyState(CmlBeskCtx *c, CmlAddress a, uint8_t *out);
int CmlBeskSetSelftestFlags(CmlBeskCtx *c, CmlAddress a, const uint16_t *flags);
int CmlBeskSetVerifyMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode);
int CmlBeskSetRebuildMode(CmlBeskCtx *c, CmlAddress a, uint8_t mode);

// Controller error logs (table 0x403, 32768-byte buffers).
int CmlBeskGetErrorLogA(CmlBeskCtx *c, CmlAddress a, char *buffer);
int CmlBeskGetErrorLogB(CmlBeskCtx *c, CmlAddress a, char *buffer);

#endif
