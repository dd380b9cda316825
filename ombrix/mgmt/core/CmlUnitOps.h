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

int CmlCoreGetUnitPowerSaveStatus(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreSetUnitPowerSaveTimer(CmlApiContext *api, CmlAddress unit, uint16_t minutes);
int CmlCoreGetUnitPowerSaveTimer(CmlApiContext *api, CmlAddress unit, uint16_t *out);
int CmlCoreSetUnitIgnoreBbuNotReady(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitIgnoreBbuNotReady(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreSetUnitWriteDpo(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitWriteDpo(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreSetUnitRapidRecovery(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitRapidRecovery(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreSetUnitProfile21(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitProfile21(CmlApiContext *api, CmlAddress unit, uint8_t *out);
// Values above 255 are refused with API error 122 (the firmware field
// takes a byte's worth of choices).
int CmlCoreSetUnitProfile22(CmlApiContext *api, CmlAddress unit, uint16_t v);
int CmlCoreGetUnitProfile22(CmlApiContext *api, CmlAddress unit, uint16_t *out);
int CmlCoreSetUnitProfile23(CmlApiContext *api, CmlAddress unit, uint16_t v);
int CmlCoreGetUnitProfile23(CmlApiContext *api, CmlAddress unit, uint16_t *out);
int CmlCoreGetUnitSerialNumber(CmlApiContext *api, CmlAddress unit, char *out21);
int CmlCoreSetUnitName(CmlApiContext *api, CmlAddress unit, const char *name21);
int CmlCoreGetUnitName(CmlApiContext *api, CmlAddress unit, char *out21);
int CmlCoreSetUnitAutoVerify(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitAutoVerify(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreSetUnitIgnoreEcc(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitIgnoreEcc(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreGetUnitTaskRunning(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreGetUnitInitialized(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreReadUnitLunCount(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreGetLunNumber(CmlApiContext *api, CmlAddress lun, uint8_t *out);
int CmlCoreGetLunCapacity(CmlApiContext *api, CmlAddress lun, uint64_t *out);
int CmlCoreReadUnitLunList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
int CmlCoreGetUnitRebuildDrive(CmlApiContext *api, CmlAddress parity, CmlAddress *drive);
int CmlCoreGetUnitDriveList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
int CmlCoreGetDriveUnitAddress(CmlApiContext *api, CmlAddress drive, CmlAddress *unit);
int CmlCoreGetUnitStripeSize(CmlApiContext *api, CmlAddress unit, uint32_t *kb);

int CmlGetUnitPowerSaveStatus(CmlAddress unit, uint8_t *out);
int CmlSetUnitPowerSaveTimer(CmlAddress unit, uint16_t minutes);
int CmlGetUnitPowerSaveTimer(CmlAddress unit, uint16_t *out);
int CmlSetUnitIgnoreBbuNotReady(CmlAddress unit, uint8_t v);
int CmlGetUnitIgnoreBbuNotReady(CmlAddress unit, uint8_t *out);
int CmlSetUnitWriteDpo(CmlAddress unit, uint8_t policy);
int CmlGetUnitWriteDpo(CmlAddress unit, uint8_t *out);
int CmlSetUnitRapidRecovery(CmlAddress unit, uint8_t policy);
int CmlGetUnitRapidRecovery(CmlAddress unit, uint8_t *out);
int CmlSetUnitProfile23To0(CmlAddress unit);
int CmlSetUnitProfile23To1(CmlAddress unit);
int CmlSetUnitProfile23To2(CmlAddress unit);
int CmlGetUnitProfile23(CmlAddress unit, uint16_t *out);
int CmlSetUnitProfile22To0(CmlAddress unit);
int CmlSetUnitProfile22To1(CmlAddress unit);
int CmlSetUnitProfile22To2(CmlAddress unit);
int CmlGetUnitProfile22(CmlAddress unit, uint16_t *out);
int CmlSetUnitProfile21To0(CmlAddress unit);
int CmlSetUnitProfile21To1(CmlAddress unit);
int CmlGetUnitProfile21(CmlAddress unit, uint8_t *out);
int CmlGetUnitSerialNumber(CmlAddress unit, char *out21);
int CmlSetUnitName(CmlAddress unit, const char *name21);
int CmlGetUnitName(CmlAddress unit, char *out21);
int CmlDisableUnitAutoVerify(CmlAddress unit);
int CmlEnableUnitAutoVerify(CmlAddress unit);
int CmlGetUnitAutoVerify(CmlAddress unit, uint8_t *out);
int CmlSetUnitContinueOnEcc(CmlAddress unit);
int CmlSetUnitHaltOnEcc(CmlAddress unit);
int CmlGetUnitIgnoreEcc(CmlAddress unit, uint8_t *out);
int CmlGetUnitTaskRunning(CmlAddress unit, uint8_t *out);
int CmlGetUnitInitialized(CmlAddress unit, uint8_t *out);
int CmlReadUnitLunCount(CmlAddress unit, uint8_t *out);
int CmlGetLunNumber(CmlAddress lun, uint8_t *out);
int CmlGetLunCapacity(CmlAddress lun, uint64_t *out);
int CmlReadUnitLunList(CmlAddress unit, CmlAddressList128 *out);
int CmlGetUnitRebuildDrive(CmlAddress parity, CmlAddress *drive);
int CmlGetUnitDriveList(CmlAddress unit, CmlAddressList128 *out);
int CmlGetDriveUnitAddress(CmlAddress drive, CmlAddress *unit);
int CmlGetUnitStripeSize(CmlAddress unit, uint32_t *kb);
int CmlGetUnitLunCount(CmlAddress unit, uint32_t *out);
int CmlDisableUnitQueuing(CmlAddress unit);
int CmlEnableUnitQueuing(CmlAddress unit);
int CmlGetUnitQueuing(CmlAddress unit, uint8_t *out);

// Profile codes: 0 protect, 1 balance, 2 perform.
int CmlSetUnitProfile(CmlAddress unit, uint8_t profile);
int CmlSetUnitProfileProtect(CmlAddress unit);
int CmlSetUnitProfileBalance(CmlAddress unit);
int CmlSetUnitProfilePerform(CmlAddress unit);
// 255 for a combination that is none of the three.
int CmlGetUnitProfile(CmlAddress unit, uint8_t *profile);

// ---- unit queries ----

int CmlCoreGetUnitList(CmlApiContext *api, CmlAddress controller, CmlAddressList128 *out);
int CmlCoreGetSubunitList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
int CmlCoreGetSubunitCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);
int CmlCoreGetUnitType(CmlApiContext *api, CmlAddress unit, uint32_t *out);
int CmlCoreGetUnitStatus(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreGetUnitStatusFlags(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreGetUnitCapacity(CmlApiContext *api, CmlAddress unit, uint64_t *out);
int CmlCoreGetUnitPercentComplete(CmlApiContext *api, CmlAddress unit, uint32_t *out);
int CmlCoreGetParityList(CmlApiContext *api, CmlAddress unit, CmlAddressList128 *out);
int CmlCoreGetParityCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);
int CmlCoreGetUnitLunCount(CmlApiContext *api, CmlAddress unit, uint32_t *out);

int CmlGetUnitList(CmlAddress controller, CmlAddressList128 *out);
int CmlGetSubunitList(CmlAddress unit, CmlAddressList128 *out);
int CmlGetSubunitCount(CmlAddress unit, uint32_t *out);
int CmlGetUnitType(CmlAddress unit, uint32_t *out);
int CmlGetUnitStatus(CmlAddress unit, uint8_t *out);
int CmlGetUnitStatusFlags(CmlAddress unit, uint8_t *out);
int CmlGetUnitCapacity(CmlAddress unit, uint64_t *out);
int CmlGetUnitPercentComplete(CmlAddress unit, uint32_t *out);
int CmlGetParityList(CmlAddress unit, CmlAddressList128 *out);
int CmlGetParityCount(CmlAddress unit, uint32_t *out);

// ---- creation, import and removal ----

int CmlCoreCreateUnit(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                      uint32_t osAware, CmlAddress *unit, uint32_t groupSize);
int CmlCoreCreateUnitWithVolume(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                uint32_t osAware, CmlAddress *unit, uint32_t groupSize, uint32_t volumeLow,
                                uint32_t volumeHigh);
int CmlCoreCreateUnitWithVolumes(CmlApiContext *api, const CmlAddressList128 *drives, uint32_t type,
                                 uint32_t stripe, uint32_t osAware, CmlAddress *unit, uint32_t groupSize,
                                 const uint64_t *volumes, uint32_t volumeCount);
int CmlCoreImportUnit(CmlApiContext *api, const CmlAddressList128 *drives, uint8_t osAware, CmlAddressList128 *units);
int CmlCoreDeleteUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware);
int CmlCoreExportUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware);
int CmlCoreRemoveUnit(CmlApiContext *api, CmlAddress unit, uint8_t osAware);

int CmlCreateUnit(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware, CmlAddress *unit);
int CmlCreateGroupedUnit(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                         CmlAddress *unit, uint32_t groupSize);
int CmlCreateUnitWithVolume(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                            CmlAddress *unit, uint32_t volumeLow, uint32_t volumeHigh);
int CmlCreateGroupedUnitWithVolume(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                   uint32_t osAware, CmlAddress *unit, uint32_t groupSize, uint32_t volumeLow,
                                   uint32_t volumeHigh);
int CmlCreateUnitWithVolumes(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe, uint32_t osAware,
                             CmlAddress *unit, const uint64_t *volumes, uint32_t volumeCount);
int CmlCreateGroupedUnitWithVolumes(const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                                    uint32_t osAware, CmlAddress *unit, uint32_t groupSize, const uint64_t *volumes,
                                    uint32_t volumeCount);
int CmlImportUnit(const CmlAddressList128 *drives, uint32_t osAware, CmlAddressList128 *units);
int CmlDeleteUnit(CmlAddress unit, uint32_t osAware);
int CmlExportUnit(CmlAddress unit, uint32_t osAware);
int CmlRemoveUnit(CmlAddress unit, uint32_t osAware);

// ---- maintenance tasks ----

// One drive at a time; when a later drive fails, the drives already
// accepted are removed and added again.
int CmlCoreRebuildUnit(CmlApiContext *api, CmlAddress unit, const CmlAddressList128 *drives, uint8_t ignoreEcc);
int CmlCoreVerifyUnit(CmlApiContext *api, CmlAddress unit, uint8_t stop);
int CmlCoreMigrateUnit(CmlApiContext *api, CmlAddress unit, const CmlAddressList128 *drives, uint32_t type,
                       uint32_t stripe, uint32_t osAware, uint32_t groupSize);
// `out` receives the units the split made and `unread` those of them that
// could not be read; -1 after a made split when a reading failed.
[[nodiscard]] int CmlCoreSplitMirror(CmlApiContext *api, CmlAddress unit, uint8_t osAware, CmlAddressList128 *out,
                                     CmlAddressList128 *unread);
int CmlCorePauseRebuild(CmlApiContext *api, CmlAddress unit);
int CmlCoreResumeRebuild(CmlApiContext *api, CmlAddress unit);
int CmlCoreStartMediaScan(CmlApiContext *api, CmlAddress controller);
int CmlCoreStopMediaScan(CmlApiContext *api, CmlAddress controller);

int CmlRebuildUnit(CmlAddress unit, const CmlAddressList128 *drives, uint32_t ignoreEcc);
int CmlStartVerify(CmlAddress unit);
int CmlStopVerify(CmlAddress unit);
int CmlMigrateUnit(CmlAddress unit, const CmlAddressList128 *drives, uint32_t type, uint32_t stripe,
                   uint32_t osAware, uint32_t groupSize);
[[nodiscard]] int CmlSplitMirror(CmlAddress unit, uint32_t osAware, CmlAddressList128 *out,
                                 CmlAddressList128 *unread);
int CmlPauseRebuild(CmlAddress unit);
int CmlResumeRebuild(CmlAddress unit);
int CmlStartMediaScan(CmlAddress controller);
int CmlStopMediaScan(CmlAddress controller);

// ---- cache and queuing ----

int CmlCoreDisableWriteCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreEnableWriteCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreGetWriteCacheState(CmlApiContext *api, CmlAddress unit, uint8_t *out);
int CmlCoreFlushWriteCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreDisableReadCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreEnableBasicReadCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreEnableIntelligentReadCache(CmlApiContext *api, CmlAddress unit);
int CmlCoreGetReadCacheMode(CmlApiContext *api, CmlAddress unit, uint8_t *mode);
int CmlCoreSetUnitQueuing(CmlApiContext *api, CmlAddress unit, uint8_t v);
int CmlCoreGetUnitQueuing(CmlApiContext *api, CmlAddress unit, uint8_t *out);

int CmlDisableWriteCache(CmlAddress unit);
int CmlEnableWriteCache(CmlAddress unit);
int CmlGetWriteCacheState(CmlAddress unit, uint8_t *out);
int CmlFlushWriteCache(CmlAddress unit);
// Modes 0 off, 1 basic, 2 intelligent; any other value (the whole word is
// checked): API error 122 with nothing sent.
int CmlSetReadCacheMode(CmlAddress unit, uint32_t mode);
int CmlGetReadCacheMode(CmlAddress unit, uint8_t *mode);

#endif
