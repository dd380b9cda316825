// The property branches of the controller show and settings commands, one
// function per keyword and verb, and the dispatch tables that name them.
// Each family of properties has its own source (CtrlBackgroundTasks.cpp,
// CtrlCache.cpp, CtrlPatrolRead.cpp, ...).
#pragma once

#include <cstdint>
#include <span>

#include "cli/services/BuildVariant.h"
#include "commands/controller/CtrlCommand.h"

using CtrlBranch = void (*)(CtrlCommand&);

struct CtrlBranchRow {
  std::uint16_t key;
  CtrlBranch branch;
};

// The show branches, by keyword id.
std::span<const CtrlBranchRow> ctrlShowBranches();
// The settings branches, by keyword id.
std::span<const CtrlBranchRow> ctrlSetBranches();
// Keyword ids that only carry a value of another keyword's option: the
// settings frame passes over them without a row.
bool isCtrlSetValueKey(std::uint16_t key);

// Consistency check and background-task rates.
void showCc(CtrlCommand&);
void setCc(CtrlCommand&);
void showCcRate(CtrlCommand&);
void setCcRate(CtrlCommand&);
void showRebuildRate(CtrlCommand&);
void setRebuildRate(CtrlCommand&);
void showBgiRate(CtrlCommand&);
void setBgiRate(CtrlCommand&);
void showReconRate(CtrlCommand&);
void setReconRate(CtrlCommand&);
void showAbortCcOnError(CtrlCommand&);
void setAbortCcOnError(CtrlCommand&);

// Cache, flush and health.
void showCacheFlushInterval(CtrlCommand&);
void setCacheFlushInterval(CtrlCommand&);
void showCacheBypass(CtrlCommand&);
void setCacheBypass(CtrlCommand&);
void showCacheFlush(CtrlCommand&);
void showFlushWriteVerify(CtrlCommand&);
void setFlushWriteVerify(CtrlCommand&);
void showLdLimit(CtrlCommand&);
void setLdLimit(CtrlCommand&);
void showBootWithPinnedCache(CtrlCommand&);
void setBootWithPinnedCache(CtrlCommand&);
void showWbSupport(CtrlCommand&);
void showHealth(CtrlCommand&);

// Patrol read.
void showPatrolRead(CtrlCommand&);
void setPatrolRead(CtrlCommand&);
void showPrCorrectUncfgAreas(CtrlCommand&);
void setPrCorrectUncfgAreas(CtrlCommand&);
void showPrRate(CtrlCommand&);
void setPrRate(CtrlCommand&);
void setSupportSsdPatrolRead(CtrlCommand&);

// Performance tuning.
void showPerfMode(CtrlCommand&);
void showPerfModeValues(CtrlCommand&);
void setPerfMode(CtrlCommand&);

// Power saving.
void showPowerSaving(CtrlCommand&);
void setPowerSaving(CtrlCommand&);

// Link configuration and drive links.
void showLinkConfig(CtrlCommand&);
void setLinkConfig(CtrlCommand&);
void showDpm(CtrlCommand&);
void setDpm(CtrlCommand&);
void showSgpioForce(CtrlCommand&);
void setSgpioForce(CtrlCommand&);
void showLimitSata3g(CtrlCommand&);
void setLimitSata3g(CtrlCommand&);

// Boot, BIOS and personality.
void showBootDrive(CtrlCommand&);
void showBios(CtrlCommand&);
void setBiosState(CtrlCommand&);
void setBiosMode(CtrlCommand&);
void setBiosAbs(CtrlCommand&);
void setBiosDeviceExposure(CtrlCommand&);
void setStopOnError(CtrlCommand&);
void setContinueOnError(CtrlCommand&);
void setSafeMode(CtrlCommand&);
void showPersonality(CtrlCommand&);
void setPersonality(CtrlCommand&);
void showIov(CtrlCommand&);

// Time, host interface and firmware modes.
void showTime(CtrlCommand&);
void setTime(CtrlCommand&);
void showPci(CtrlCommand&);
void showImmediateIo(CtrlCommand&);
void setImmediateIo(CtrlCommand&);
void showLargeQd(CtrlCommand&);
void setLargeQd(CtrlCommand&);
void showLargeIo(CtrlCommand&);
void setLargeIo(CtrlCommand&);
void showOcr(CtrlCommand&);
void setOcr(CtrlCommand&);
void showMaintenance(CtrlCommand&);
void setMaintenance(CtrlCommand&);
void showSbr(CtrlCommand&);
void setDebug(CtrlCommand&);

// Drive-failure handling and spares.
void showRestoreHotSpare(CtrlCommand&);
void setRestoreHotSpare(CtrlCommand&);
void showFailPdOnSmartError(CtrlCommand&);
void setFailPdOnSmartError(CtrlCommand&);
void showMaintainPdFailHistory(CtrlCommand&);
void setMaintainPdFailHistory(CtrlCommand&);
void showAutoRebuild(CtrlCommand&);
void setAutoRebuild(CtrlCommand&);
void showSmartPollInterval(CtrlCommand&);
void setSmartPollInterval(CtrlCommand&);
void showEccBucketSize(CtrlCommand&);
void setEccBucketSize(CtrlCommand&);
void showEccBucketLeakRate(CtrlCommand&);
void setEccBucketLeakRate(CtrlCommand&);
void showBadBlocks(CtrlCommand&);
void showPdFailEventOptions(CtrlCommand&);
void setPdFailEventOptions(CtrlCommand&);
void showEmergencySpares(CtrlCommand&);
void setEmergencyGhs(CtrlCommand&);
void setEmergencyUg(CtrlCommand&);
void setEmergencySmarter(CtrlCommand&);
void showCopyBack(CtrlCommand&);
void setCopyBack(CtrlCommand&);

// Enclosure, backplane, alarm and locate.
void showSesMonitoring(CtrlCommand&);
void setSesMonitoring(CtrlCommand&);
void showBackplane(CtrlCommand&);
void setBackplaneMode(CtrlCommand&);
void setBackplaneExpose(CtrlCommand&);
void showAlarm(CtrlCommand&);
void setAlarm(CtrlCommand&);
void showDriveActivityLed(CtrlCommand&);
void setDriveActivityLed(CtrlCommand&);
void showActivityForLocate(CtrlCommand&);
void setActivityForLocate(CtrlCommand&);
void showBatteryWarning(CtrlCommand&);
void setBatteryWarning(CtrlCommand&);

// Drive presentation.
void showJbod(CtrlCommand&);
void setJbod(CtrlCommand&);
void showJbodWriteCache(CtrlCommand&);
void setJbodWriteCache(CtrlCommand&);
void showAutoPdCache(CtrlCommand&);
void setAutoPdCache(CtrlCommand&);
void showDirectPdMapping(CtrlCommand&);
void setDirectPdMapping(CtrlCommand&);
void showCoercion(CtrlCommand&);
void setCoercion(CtrlCommand&);
void showNcq(CtrlCommand&);
void setNcq(CtrlCommand&);

// Import, protection information and encryption.
void showForeignAutoImport(CtrlCommand&);
void setForeignAutoImport(CtrlCommand&);
void showConfigAutoBalance(CtrlCommand&);
void setConfigAutoBalance(CtrlCommand&);
void showPi(CtrlCommand&);
void setPiState(CtrlCommand&);
void setPiImport(CtrlCommand&);
void showUseFdeOnlyEncrypt(CtrlCommand&);
void setUseFdeOnlyEncrypt(CtrlCommand&);
void showKeyId(CtrlCommand&);
void showLoadBalance(CtrlCommand&);
void setLoadBalance(CtrlCommand&);

// Spin-up, thermal polling and power monitoring.
void showSpinupDriveCount(CtrlCommand&);
void setSpinupDriveCount(CtrlCommand&);
void showSpinupDelay(CtrlCommand&);
void setSpinupDelay(CtrlCommand&);
void showHddThermalPoll(CtrlCommand&);
void setHddThermalPoll(CtrlCommand&);
void showSsdThermalPoll(CtrlCommand&);
void setSsdThermalPoll(CtrlCommand&);
void showPowerMonitoring(CtrlCommand&);

#if QOV_OLDER_BUILD
// quendixkl: SR-IOV, the virtual functions' queue-depth mode and the SES
// multipath configuration.
void showSriov(CtrlCommand&);
void setSriov(CtrlCommand&);
void showVfQueueDepthMode(CtrlCommand&);
void setVfQueueDepthMode(CtrlCommand&);
void showVfQueueDepth(CtrlCommand&);
void setVfQueueDepth(CtrlCommand&);
void showSesMultipathConfig(CtrlCommand&);
void setSesMultipathConfig(CtrlCommand&);
#endif
