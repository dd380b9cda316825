// The controller's configuration lock and the settings that change under
// it (diagnostic trigger word, unit write and read cache), the task-rate
// and spin-up setters with their checks, and the plain readers of
// controller and unit settings. Each takes the context and an address
// first; 0 or -1.
#ifndef OMBRIX_MGMT_BESK_CML_BESK_SETTINGS_H
#define OMBRIX_MGMT_BESK_CML_BESK_SETTINGS_H

#include <cstdint>

#include "ombrix/mgmt/besk/CmlBeskContext.h"
#include "ombrix/mgmt/core/CmlTypes.h"

// Takes the lock (up to 10 tries a second apart); below generation 10
// through the driver (control code 0x106), on generation 10 through
// parameter 0x403/61.
[[nodiscard]] int CmlBeskAcquireConfigLock(CmlBeskContext *c, CmlAddress controller, uint32_t timeoutMs);
[[nodiscard]] int CmlBeskReleaseConfigLock(CmlBeskContext *c, CmlAddress controller);
// Gives the lock back after the work done under it ended with `rc`. The
// lock lapses by itself, so a refused release decides nothing; work that
// failed (rc != 0) keeps its own last-error record, not the release's.
void CmlBeskReleaseConfigLockAfter(CmlBeskContext *c, CmlAddress controller, int rc);

// Changes made under the lock (read, modify, write back).
[[nodiscard]] int CmlBeskSetDiagTriggerContinuous(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskSetDiagTriggerOnce(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskDisableDiagDriveErrTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskEnableDiagDriveErrTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskDisableDiagFwAssertTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskEnableDiagFwAssertTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskDisableDiagCtlResetTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskEnableDiagCtlResetTrigger(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskDisableWriteCache(CmlBeskContext *c, CmlAddress unit);
[[nodiscard]] int CmlBeskEnableWriteCache(CmlBeskContext *c, CmlAddress unit);
[[nodiscard]] int CmlBeskDisableReadCache(CmlBeskContext *c, CmlAddress unit);
[[nodiscard]] int CmlBeskEnableBasicReadCache(CmlBeskContext *c, CmlAddress unit);
[[nodiscard]] int CmlBeskEnableIntelligentReadCache(CmlBeskContext *c, CmlAddress unit);

// Rates 1 (fastest) to 5. A compatibility level or task mode that cannot be
// read fails the call before anything is written; a refused write of the
// mode that follows the rate puts the rate back (*leftSet, when given, says
// whether that failed and the new rate stands).
[[nodiscard]] int CmlBeskSetVerifyRate(CmlBeskContext *c, CmlAddress controller, const int32_t *rate,
                                       bool *leftSet = nullptr);
[[nodiscard]] int CmlBeskSetRebuildRate(CmlBeskContext *c, CmlAddress controller, const int32_t *rate,
                                        bool *leftSet = nullptr);
[[nodiscard]] int CmlBeskSetSpinupsAllowed(CmlBeskContext *c, CmlAddress controller, uint32_t drives);

[[nodiscard]] int CmlBeskGetCompatLevel(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetControllerMemory(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetCtrlParam402x21(CmlBeskContext *c, CmlAddress a, uint8_t *out8);
// 0 when the controller's feature word offers RAID 6; -1 with API error
// "not supported" when it does not, or with the read's failure when the
// word cannot be read (which says nothing of the feature).
[[nodiscard]] int CmlBeskRaid6Supported(CmlBeskContext *c, CmlAddress controller);
[[nodiscard]] int CmlBeskGetPortCount(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSpinupPolicy(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSpinupStaggerTime(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetDriveCoercionFactor(CmlBeskContext *c, CmlAddress a, uint32_t *gigabytes);
[[nodiscard]] int CmlBeskGetAutoRebuildPolicy(CmlBeskContext *c, CmlAddress a, uint8_t *out);
[[nodiscard]] int CmlBeskGetControllerByte42(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetRebuildRate(CmlBeskContext *c, CmlAddress a, int32_t *rate);
[[nodiscard]] int CmlBeskGetVerifyRate(CmlBeskContext *c, CmlAddress a, int32_t *rate);
[[nodiscard]] int CmlBeskGetTaskParam8(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetSelftestMask(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetRebuildLowLatency(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetVerifyLowLatency(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetDriveCount(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitTableWord(CmlBeskContext *c, CmlAddress a, uint32_t *out);
[[nodiscard]] int CmlBeskGetUnitQueuing(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskGetUnitVolumeCount(CmlBeskContext *c, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlBeskGetWriteCacheState(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskGetReadCacheMode(CmlBeskContext *c, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlBeskGetUnitCapacity(CmlBeskContext *c, CmlAddress unit, uint64_t *out);

#endif
