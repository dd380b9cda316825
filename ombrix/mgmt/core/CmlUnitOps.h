// The public and core operations on units: settings, state and membership,
// the unit queries, creation, import and removal, the maintenance tasks and
// the cache and queuing policies. Public operations (Cml...) forward with
// the API context to the core operations (CmlCore...), which dispatch on
// the controller's generation code.
#ifndef OMBRIX_MGMT_CORE_CML_UNIT_OPS_H
#define OMBRIX_MGMT_CORE_CML_UNIT_OPS_H

#include <cstdint>

#include "ombrix/mgmt/core/CmlTypes.h"

// ---- settings, state and membership ----

[[nodiscard]] int CmlCoreGetUnitPowerSaveStatus(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitPowerSaveTimer(CmlApiContext *api, CmlAddress unit, uint16_t minutes);
[[nodiscard]] int CmlCoreGetUnitPowerSaveTimer(CmlApiContext *api, CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlCoreSetUnitIgnoreBbuNotReady(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitIgnoreBbuNotReady(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitWriteDpo(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitWriteDpo(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitRapidRecovery(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitRapidRecovery(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitProfile21(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitProfile21(CmlApiContext *api, CmlAddress unit, uint8_t *out);
// Values above 255 are refused with API error 122 (the firmware field
// takes a byte's worth of choices).
[[nodiscard]] int CmlCoreSetUnitProfile22(CmlApiContext *api, CmlAddress unit, uint16_t v);
[[nodiscard]] int CmlCoreGetUnitProfile22(CmlApiContext *api, CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlCoreSetUnitProfile23(CmlApiContext *api, CmlAddress unit, uint16_t v);
[[nodiscard]] int CmlCoreGetUnitProfile23(CmlApiContext *api, CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlCoreGetUnitSerialNumber(CmlApiContext *api, CmlAddress unit, char *out21);
[[nodiscard]] int CmlCoreSetUnitName(CmlApiContext *api, CmlAddress unit, const char *name21);
[[nodiscard]] int CmlCoreGetUnitName(CmlApiContext *api, CmlAddress unit, char *out21);
[[nodiscard]] int CmlCoreSetUnitAutoVerify(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitAutoVerify(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreSetUnitIgnoreEcc(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitIgnoreEcc(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreGetUnitTaskRunning(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreGetUnitInitialized(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreReadUnitLunCount(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreGetLunNumber(CmlApiContext *api, CmlAddress lun, uint8_t *out);
[[nodiscard]] int CmlCoreGetLunCapacity(CmlApiContext *api, CmlAddress lun, uint64_t *out);
[[nodiscard]] int CmlCoreReadUnitLunList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetUnitRebuildDrive(CmlApiContext *api, CmlAddress parity, CmlAddress *drive);
[[nodiscard]] int CmlCoreGetUnitDriveList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetDriveUnitAddress(CmlApiContext *api, CmlAddress drive, CmlAddress *unit);
[[nodiscard]] int CmlCoreGetUnitStripeSize(CmlApiContext *api, CmlAddress unit, uint32_t *kb);

[[nodiscard]] int CmlGetUnitPowerSaveStatus(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlSetUnitPowerSaveTimer(CmlAddress unit, uint16_t minutes);
[[nodiscard]] int CmlGetUnitPowerSaveTimer(CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlSetUnitIgnoreBbuNotReady(CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlGetUnitIgnoreBbuNotReady(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlSetUnitWriteDpo(CmlAddress unit, uint8_t policy);
[[nodiscard]] int CmlGetUnitWriteDpo(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlSetUnitRapidRecovery(CmlAddress unit, uint8_t policy);
[[nodiscard]] int CmlGetUnitRapidRecovery(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlSetUnitProfile23To0(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfile23To1(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfile23To2(CmlAddress unit);
[[nodiscard]] int CmlGetUnitProfile23(CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlSetUnitProfile22To0(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfile22To1(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfile22To2(CmlAddress unit);
[[nodiscard]] int CmlGetUnitProfile22(CmlAddress unit, uint16_t *out);
[[nodiscard]] int CmlSetUnitProfile21To0(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfile21To1(CmlAddress unit);
[[nodiscard]] int CmlGetUnitProfile21(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetUnitSerialNumber(CmlAddress unit, char *out21);
[[nodiscard]] int CmlSetUnitName(CmlAddress unit, const char *name21);
[[nodiscard]] int CmlGetUnitName(CmlAddress unit, char *out21);
[[nodiscard]] int CmlDisableUnitAutoVerify(CmlAddress unit);
[[nodiscard]] int CmlEnableUnitAutoVerify(CmlAddress unit);
[[nodiscard]] int CmlGetUnitAutoVerify(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlSetUnitContinueOnEcc(CmlAddress unit);
[[nodiscard]] int CmlSetUnitHaltOnEcc(CmlAddress unit);
[[nodiscard]] int CmlGetUnitIgnoreEcc(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetUnitTaskRunning(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetUnitInitialized(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlReadUnitLunCount(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetLunNumber(CmlAddress lun, uint8_t *out);
[[nodiscard]] int CmlGetLunCapacity(CmlAddress lun, uint64_t *out);
[[nodiscard]] int CmlReadUnitLunList(CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlGetUnitRebuildDrive(CmlAddress parity, CmlAddress *drive);
[[nodiscard]] int CmlGetUnitDriveList(CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlGetDriveUnitAddress(CmlAddress drive, CmlAddress *unit);
[[nodiscard]] int CmlGetUnitStripeSize(CmlAddress unit, uint32_t *kb);
[[nodiscard]] int CmlGetUnitLunCount(CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlDisableUnitQueuing(CmlAddress unit);
[[nodiscard]] int CmlEnableUnitQueuing(CmlAddress unit);
[[nodiscard]] int CmlGetUnitQueuing(CmlAddress unit, uint8_t *out);

// Profile codes: 0 protect, 1 balance, 2 perform.
[[nodiscard]] int CmlSetUnitProfile(CmlAddress unit, uint8_t profile);
[[nodiscard]] int CmlSetUnitProfileProtect(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfileBalance(CmlAddress unit);
[[nodiscard]] int CmlSetUnitProfilePerform(CmlAddress unit);
// 255 for a combination that is none of the three.
[[nodiscard]] int CmlGetUnitProfile(CmlAddress unit, uint8_t *profile);

// ---- unit queries ----

[[nodiscard]] int CmlCoreGetUnitList(CmlApiContext *api, CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetSubunitList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetSubunitCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlCoreGetUnitType(CmlApiContext *api, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlCoreGetUnitStatus(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreGetUnitStatusFlags(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreGetUnitCapacity(CmlApiContext *api, CmlAddress unit, uint64_t *out);
[[nodiscard]] int CmlCoreGetUnitPercentComplete(CmlApiContext *api, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlCoreGetParityList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlCoreGetParityCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlCoreGetUnitLunCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);

[[nodiscard]] int CmlGetUnitList(CmlAddress controller, CmlAddressList128 *out);
[[nodiscard]] int CmlGetSubunitList(CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlGetSubunitCount(CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlGetUnitType(CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlGetUnitStatus(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetUnitStatusFlags(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlGetUnitCapacity(CmlAddress unit, uint64_t *out);
[[nodiscard]] int CmlGetUnitPercentComplete(CmlAddress unit, uint32_t *out);
[[nodiscard]] int CmlGetParityList(CmlAddress unit, CmlAddressList128 *out);
[[nodiscard]] int CmlGetParityCount(CmlAddress unit, uint32_t *out);

// ---- creation, import and removal ----

[[nodiscard]] int CmlCoreCreateUnit(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      uint32_t osAware, CmlAddress *unit, uint32_t groupSize);
[[nodiscard]] int CmlCoreCreateUnitWithVolume(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                uint32_t osAware, CmlAddress *unit, uint32_t groupSize, uint32_t volumeLow,
                                uint32_t volumeHigh);
[[nodiscard]] int CmlCoreCreateUnitWithVolumes(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type,
                                 uint32_t stripe, uint32_t osAware, CmlAddress *unit, uint32_t groupSize,
                                 const uint64_t *volumes, uint32_t volumeCount);
[[nodiscard]] int CmlCoreImportUnit(CmlApiContext *api, const CmlAddressList128 *drives, uint8_t osAware, CmlAddressList128 *units);
[[nodiscard]] int CmlCoreDeleteUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware);
[[nodiscard]] int CmlCoreExportUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware);
// The unit is exported, then each of its drives taken off its port. Once
// the unit is gone a drive that cannot be removed stops nothing: each is
// listed in *drivesLeft (none when it is null; kCmlRescanDriveRemove, the
// drive) with its failure, and the call fails with the first; each drive
// taken off its port is listed in *removed (or null).
[[nodiscard]] int CmlCoreRemoveUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware,
                                    CmlRescanFailures *drivesLeft, CmlAddressList128 *removed);

// A create's failure after the unit is made and told of whose only fault is
// the write cache the older family's create turns on: the unit stays
// named, the last error is the enable's. Any other failure is -1.
constexpr int kCmlCreateCacheNotEnabled = -2;
// The same with the new unit's status flags not read either (the host not
// told of it); the last error is still the enable's, the first failure, and
// the read's own failure is kept as CmlKeepPutBackError keeps it.
constexpr int kCmlCreateUnreadCacheNotEnabled = -3;
// A create whose unit the host could not be told of and which could not be
// deleted again either: the unit stays named, the last error is the
// host notice's (marked kCmlErrLeftSet), the delete's is kept as
// CmlKeepPutBackError keeps it.
constexpr int kCmlCreateNotPutBack = -4;
// The same on the older family with the write cache not turned on either:
// the enable's failure, the first, is kept as CmlKeepCacheEnableError keeps it.
constexpr int kCmlCreateNotPutBackCacheNotEnabled = -5;
// The enable's failure of such a create, kept apart from the two the last
// error and the put-back error hold; CmlGetCacheEnableError reads it.
void CmlKeepCacheEnableError(const CmlErrorRecord &failure);
int CmlGetCacheEnableError(CmlErrorRecord *out);

[[nodiscard]] int CmlCreateUnit(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware, CmlAddress *unit);
[[nodiscard]] int CmlCreateGroupedUnit(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                         CmlAddress *unit, uint32_t groupSize);
[[nodiscard]] int CmlCreateUnitWithVolume(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                            CmlAddress *unit, uint32_t volumeLow, uint32_t volumeHigh);
[[nodiscard]] int CmlCreateGroupedUnitWithVolume(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                   uint32_t osAware, CmlAddress *unit, uint32_t groupSize, uint32_t volumeLow,
                                   uint32_t volumeHigh);
[[nodiscard]] int CmlCreateUnitWithVolumes(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                             CmlAddress *unit, const uint64_t *volumes, uint32_t volumeCount);
[[nodiscard]] int CmlCreateGroupedUnitWithVolumes(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                    uint32_t osAware, CmlAddress *unit, uint32_t groupSize, const uint64_t *volumes,
                                    uint32_t volumeCount);
[[nodiscard]] int CmlImportUnit(const CmlAddressList128 *drives, uint32_t osAware, CmlAddressList128 *units);
[[nodiscard]] int CmlDeleteUnit(CmlAddress unit, uint32_t osAware);
[[nodiscard]] int CmlExportUnit(CmlAddress unit, uint32_t osAware);
[[nodiscard]] int CmlRemoveUnit(CmlAddress unit, uint32_t osAware);
// The same, listing the drives it leaves on their ports after the unit went
// and the drives it took off theirs.
[[nodiscard]] int CmlRemoveUnitListingLeft(CmlAddress unit, uint32_t osAware, CmlRescanFailures *drivesLeft,
                                           CmlAddressList128 *removed);

// ---- maintenance tasks ----

// One drive at a time; when a later drive fails, the drives already
// accepted are removed and added again.
[[nodiscard]] int CmlCoreRebuildUnit(CmlApiContext *api, CmlAddress unit, const CmlAddressList128 *drives, uint8_t ignoreEcc);
[[nodiscard]] int CmlCoreVerifyUnit(CmlApiContext *api, CmlAddress unit, uint8_t stop);
[[nodiscard]] int CmlCoreMigrateUnit(CmlApiContext *api, CmlAddress unit, const CmlAddressList128 *drives, uint32_t type,
                       uint32_t stripe, uint32_t osAware, uint32_t groupSize);
// `out` receives the units the split made and `unread` those of them that
// could not be read; -1 after a made split when a reading failed.
[[nodiscard]] int CmlCoreSplitMirror(CmlApiContext *api, CmlAddress unit, uint8_t osAware, CmlAddressList128 *out,
                                     CmlAddressList128 *unread);
[[nodiscard]] int CmlCorePauseRebuild(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreResumeRebuild(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreStartMediaScan(CmlApiContext *api, CmlAddress controller);
[[nodiscard]] int CmlCoreStopMediaScan(CmlApiContext *api, CmlAddress controller);

[[nodiscard]] int CmlRebuildUnit(CmlAddress unit, const CmlAddressList128 *drives, uint32_t ignoreEcc);
[[nodiscard]] int CmlStartVerify(CmlAddress unit);
[[nodiscard]] int CmlStopVerify(CmlAddress unit);
[[nodiscard]] int CmlMigrateUnit(CmlAddress unit, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                   uint32_t osAware, uint32_t groupSize);
[[nodiscard]] int CmlSplitMirror(CmlAddress unit, uint32_t osAware, CmlAddressList128 *out,
                                 CmlAddressList128 *unread);
[[nodiscard]] int CmlPauseRebuild(CmlAddress unit);
[[nodiscard]] int CmlResumeRebuild(CmlAddress unit);
[[nodiscard]] int CmlStartMediaScan(CmlAddress controller);
[[nodiscard]] int CmlStopMediaScan(CmlAddress controller);

// ---- cache and queuing ----

[[nodiscard]] int CmlCoreDisableWriteCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreEnableWriteCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreGetWriteCacheState(CmlApiContext *api, CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlCoreFlushWriteCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreDisableReadCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreEnableBasicReadCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreEnableIntelligentReadCache(CmlApiContext *api, CmlAddress unit);
[[nodiscard]] int CmlCoreGetReadCacheMode(CmlApiContext *api, CmlAddress unit, uint8_t *mode);
[[nodiscard]] int CmlCoreSetUnitQueuing(CmlApiContext *api, CmlAddress unit, uint8_t v);
[[nodiscard]] int CmlCoreGetUnitQueuing(CmlApiContext *api, CmlAddress unit, uint8_t *out);

[[nodiscard]] int CmlDisableWriteCache(CmlAddress unit);
[[nodiscard]] int CmlEnableWriteCache(CmlAddress unit);
[[nodiscard]] int CmlGetWriteCacheState(CmlAddress unit, uint8_t *out);
[[nodiscard]] int CmlFlushWriteCache(CmlAddress unit);
// Modes 0 off, 1 basic, 2 intelligent; any other value (the whole word is
// checked): API error 122 with nothing sent.
[[nodiscard]] int CmlSetReadCacheMode(CmlAddress unit, uint32_t mode);
[[nodiscard]] int CmlGetReadCacheMode(CmlAddress unit, uint8_t *mode);

#endif
