#include "platform/hwsim/RecordFields.h"

#include <cstring>
#include <map>
#include <type_traits>

#include "platform/hwsim/StateJson.h"
#include "qdx/QdxBattery.h"
#include "qdx/QdxBiosData.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxLdRecords.h"
#include "qdx/QdxMfcRecords.h"
#include "qdx/QdxSchedules.h"

namespace hwsim {
namespace {

template <class T>
constexpr size_t elemSizeOf() {
  return sizeof(std::remove_all_extents_t<T>);
}
template <class T>
constexpr size_t countOf() {
  return sizeof(T) / sizeof(std::remove_all_extents_t<T>);
}
template <class T>
constexpr bool isText() {
  return std::is_same_v<std::remove_all_extents_t<T>, char>;
}

#define FLD(T, f)                                                                          \
  RecordField {                                                                            \
    #f, offsetof(T, f), elemSizeOf<decltype(T::f)>(), countOf<decltype(T::f)>(),           \
        isText<decltype(T::f)>()                                                           \
  }

const std::map<std::string, std::vector<RecordField>> &tables() {
  // Kept until the process ends: a thread still running at exit may load
  // the state.
  static const auto &t = *new std::map<std::string, std::vector<RecordField>>{
      {"ctrlInfo",
       {FLD(QdxCtrlInfo, pciVendorId), FLD(QdxCtrlInfo, pciDeviceId),
        FLD(QdxCtrlInfo, pciSubVendorId), FLD(QdxCtrlInfo, pciSubDeviceId),
        FLD(QdxCtrlInfo, chipRevision), FLD(QdxCtrlInfo, hostInterface),
        FLD(QdxCtrlInfo, pcieLinkRate), FLD(QdxCtrlInfo, hostPortCount),
        FLD(QdxCtrlInfo, hostPortAddr), FLD(QdxCtrlInfo, deviceInterface),
        FLD(QdxCtrlInfo, devicePortCount), FLD(QdxCtrlInfo, devicePortAddr),
        FLD(QdxCtrlInfo, maxArms), FLD(QdxCtrlInfo, maxSpans), FLD(QdxCtrlInfo, maxArrays),
        FLD(QdxCtrlInfo, maxLds), FLD(QdxCtrlInfo, productName), FLD(QdxCtrlInfo, serialNumber),
        FLD(QdxCtrlInfo, hwPresent), FLD(QdxCtrlInfo, hwPresent2),
        FLD(QdxCtrlInfo, maxConcurrentCmds), FLD(QdxCtrlInfo, maxSgeCount),
        FLD(QdxCtrlInfo, maxRequestSize), FLD(QdxCtrlInfo, nvramSizeKb),
        FLD(QdxCtrlInfo, memorySizeMb), FLD(QdxCtrlInfo, flashSizeMb),
        FLD(QdxCtrlInfo, memCorrectableErrors), FLD(QdxCtrlInfo, memUncorrectableErrors),
        FLD(QdxCtrlInfo, maxControllerNodes), FLD(QdxCtrlInfo, clusterActive),
        FLD(QdxCtrlInfo, maxStripsPerIo), FLD(QdxCtrlInfo, raidLevels),
        FLD(QdxCtrlInfo, adapterOperations), FLD(QdxCtrlInfo, ldOperations),
        FLD(QdxCtrlInfo, minStripSize), FLD(QdxCtrlInfo, maxStripSize),
        FLD(QdxCtrlInfo, pdOperations), FLD(QdxCtrlInfo, pdMixSupport),
        FLD(QdxCtrlInfo, eccBucketCount), FLD(QdxCtrlInfo, status),
        FLD(QdxCtrlInfo, fwForwardCompat), FLD(QdxCtrlInfo, fwBackwardCompat),
        FLD(QdxCtrlInfo, packageVersion), FLD(QdxCtrlInfo, raidLevelDriveCounts),
        FLD(QdxCtrlInfo, maxPds), FLD(QdxCtrlInfo, limit1922),
        FLD(QdxCtrlInfo, maxGlobalHotSpares), FLD(QdxCtrlInfo, metadataSize),
        FLD(QdxCtrlInfo, maxLdsPerArray), FLD(QdxCtrlInfo, partitionsPerArray),
        FLD(QdxCtrlInfo, securityKeyMode), FLD(QdxCtrlInfo, maxSscSizeGb),
        FLD(QdxCtrlInfo, currentSscSizeGb), FLD(QdxCtrlInfo, currentFwCacheSizeMb),
        FLD(QdxCtrlInfo, adapterOperations2), FLD(QdxCtrlInfo, directSpinupCount),
        FLD(QdxCtrlInfo, rocTemperature), FLD(QdxCtrlInfo, ctrlTemperature),
        FLD(QdxCtrlInfo, word1996), FLD(QdxCtrlInfo, maxTransportableLds),
        FLD(QdxCtrlInfo, peerStatus), FLD(QdxCtrlInfo, domainId), FLD(QdxCtrlInfo, vfMapFunctions),
        FLD(QdxCtrlInfo, adapterOperations3), FLD(QdxCtrlInfo, cpldVersion),
        FLD(QdxCtrlInfo, adapterOperations4), FLD(QdxCtrlInfo, extendedCapabilities),
        FLD(QdxCtrlInfo, imageCheckWord), FLD(QdxCtrlInfo, pendingImageCount)}},
      {"properties",
       {FLD(VZ_CTLR_PROP, seqNum), FLD(VZ_CTLR_PROP, predFailPollInterval),
        FLD(VZ_CTLR_PROP, intrThrottleCount), FLD(VZ_CTLR_PROP, intrThrottleTimeUs),
        FLD(VZ_CTLR_PROP, rebuildRate), FLD(VZ_CTLR_PROP, patrolReadRate),
        FLD(VZ_CTLR_PROP, bgiRate), FLD(VZ_CTLR_PROP, ccRate), FLD(VZ_CTLR_PROP, reconRate),
        FLD(VZ_CTLR_PROP, cacheFlushInterval), FLD(VZ_CTLR_PROP, spinupDriveCount),
        FLD(VZ_CTLR_PROP, spinupDelay), FLD(VZ_CTLR_PROP, clusterEnable),
        FLD(VZ_CTLR_PROP, coercionMode), FLD(VZ_CTLR_PROP, alarmEnable),
        FLD(VZ_CTLR_PROP, disableAutoRebuild), FLD(VZ_CTLR_PROP, disableBatteryWarning),
        FLD(VZ_CTLR_PROP, eccBucketSize), FLD(VZ_CTLR_PROP, eccBucketLeakRate),
        FLD(VZ_CTLR_PROP, restoreHotSpareOnInsertion), FLD(VZ_CTLR_PROP, exposeEnclDevices),
        FLD(VZ_CTLR_PROP, maintainPdFailHistory), FLD(VZ_CTLR_PROP, disableHostReqReordering),
        FLD(VZ_CTLR_PROP, abortCcOnError), FLD(VZ_CTLR_PROP, loadBalanceMode),
        FLD(VZ_CTLR_PROP, disableAutoDetectBackplane), FLD(VZ_CTLR_PROP, byte31),
        FLD(VZ_CTLR_PROP, onOffProperties), FLD(VZ_CTLR_PROP, spinDownTime),
        FLD(VZ_CTLR_PROP, ldPowerSavePolicy), FLD(VZ_CTLR_PROP, disableLdPsInterval),
        FLD(VZ_CTLR_PROP, disableLdPsTime), FLD(VZ_CTLR_PROP, spinUpEncDrvCnt),
        FLD(VZ_CTLR_PROP, spinUpEncDelay), FLD(VZ_CTLR_PROP, perfMode),
        FLD(VZ_CTLR_PROP, perfTunerValues), FLD(VZ_CTLR_PROP, hddThermalPollInterval),
        FLD(VZ_CTLR_PROP, ssdThermalPollInterval), FLD(VZ_CTLR_PROP, jbodWriteCache),
        FLD(VZ_CTLR_PROP, pdDegradedDetection), FLD(VZ_CTLR_PROP, iovSettings)}},
      {"mfcDefaults",
       {FLD(QdxMfcDefaults, sasAddressLow), FLD(QdxMfcDefaults, sasAddressHigh),
        FLD(QdxMfcDefaults, phyPolarity), FLD(QdxMfcDefaults, stripSize),
        FLD(QdxMfcDefaults, writePolicy), FLD(QdxMfcDefaults, readPolicy),
        FLD(QdxMfcDefaults, cacheWhenBbuBad), FLD(QdxMfcDefaults, cachedIo),
        FLD(QdxMfcDefaults, smartMode), FLD(QdxMfcDefaults, coercionMode),
        FLD(QdxMfcDefaults, zcrConfig), FLD(QdxMfcDefaults, dirtyLedShowsActivity),
        FLD(QdxMfcDefaults, allowMixInEnclosure), FLD(QdxMfcDefaults, allowSasSataHddMix),
        FLD(QdxMfcDefaults, maxChainedEnclosures), FLD(QdxMfcDefaults, phyPolaritySplit),
        FLD(QdxMfcDefaults, directPdMapping), FLD(QdxMfcDefaults, restoreHotSpareOnInsertion),
        FLD(QdxMfcDefaults, exposeEnclDevices), FLD(QdxMfcDefaults, maintainPdFailHistory),
        FLD(QdxMfcDefaults, disablePuncturing), FLD(QdxMfcDefaults, zeroBasedEnclEnumeration),
        FLD(QdxMfcDefaults, ledShowDriveActivity), FLD(QdxMfcDefaults, enableLedHeader),
        FLD(QdxMfcDefaults, allowSasSataSsdMix), FLD(QdxMfcDefaults, allowSsdHddMix),
        FLD(QdxMfcDefaults, enableCrashDump), FLD(QdxMfcDefaults, enableLdBbm),
        FLD(QdxMfcDefaults, uncertifiedHddPolicy), FLD(QdxMfcDefaults, treatR1EAsR10),
        FLD(QdxMfcDefaults, disableOnlineCtrlReset), FLD(QdxMfcDefaults, powerSavingOption),
        FLD(QdxMfcDefaults, flags64), FLD(QdxMfcDefaults, flags65), FLD(QdxMfcDefaults, flags66),
        FLD(QdxMfcDefaults, cmeDetectTime)}},
      {"mfcData",
       {FLD(QdxMfcData, mfgDate), FLD(QdxMfcData, serialNumber), FLD(QdxMfcData, reworkDate),
        FLD(QdxMfcData, revision)}},
      {"oemInfo", {FLD(QdxOemInfo, oemId)}},
      {"biosData",
       {FLD(QdxBiosData, bootDevice), FLD(QdxBiosData, biosDisabled),
        FLD(QdxBiosData, bootErrorMode), FLD(QdxBiosData, exposedLdCount),
        FLD(QdxBiosData, bootDeviceIsDrive), FLD(QdxBiosData, keyMgmtFlags),
        FLD(QdxBiosData, autoSelectBootLd), FLD(QdxBiosData, checksum)}},
      {"prProperties",
       {FLD(QdxPrProperties, mode), FLD(QdxPrProperties, maxConcurrentPds),
        FLD(QdxPrProperties, ssdMode), FLD(QdxPrProperties, nextStartTime),
        FLD(QdxPrProperties, execDelay)}},
      {"prPropertiesCompact",
       {FLD(QdxPrPropertiesCompact, mode), FLD(QdxPrPropertiesCompact, maxConcurrentPds),
        FLD(QdxPrPropertiesCompact, ssdMode), FLD(QdxPrPropertiesCompact, nextStartTime),
        FLD(QdxPrPropertiesCompact, execDelay)}},
      {"prStatus",
       {FLD(QdxPrStatus, numIterations), FLD(QdxPrStatus, state), FLD(QdxPrStatus, numPdsDone)}},
      {"ccSchedule",
       {FLD(QdxCcSchedule, mode), FLD(QdxCcSchedule, concurrentLds),
        FLD(QdxCcSchedule, excludedCount), FLD(QdxCcSchedule, excludedLds),
        FLD(QdxCcSchedule, startTime), FLD(QdxCcSchedule, execDelay)}},
      {"ccScheduleCompact",
       {FLD(QdxCcScheduleCompact, mode), FLD(QdxCcScheduleCompact, concurrentLds),
        FLD(QdxCcScheduleCompact, excludedCount), FLD(QdxCcScheduleCompact, excludedMap),
        FLD(QdxCcScheduleCompact, startTime), FLD(QdxCcScheduleCompact, execDelay)}},
      {"ccStatus",
       {FLD(QdxCcStatus, numIterations), FLD(QdxCcStatus, state), FLD(QdxCcStatus, numLdsDone)}},
      {"bbuStatus",
       {FLD(QdxBbuStatus, batteryType), FLD(QdxBbuStatus, batteryType2),
        FLD(QdxBbuStatus, voltageMv), FLD(QdxBbuStatus, currentMa),
        FLD(QdxBbuStatus, temperature), FLD(QdxBbuStatus, fwStatus),
        FLD(QdxBbuStatus, detail), FLD(QdxBbuStatus, backupChargeHours)}},
      {"bbuCapacity",
       {FLD(QdxBbuCapacityInfo, relativeStateOfCharge),
        FLD(QdxBbuCapacityInfo, absoluteStateOfCharge), FLD(QdxBbuCapacityInfo, remainingCapacity),
        FLD(QdxBbuCapacityInfo, fullChargeCapacity), FLD(QdxBbuCapacityInfo, runTimeToEmpty),
        FLD(QdxBbuCapacityInfo, word10), FLD(QdxBbuCapacityInfo, averageTimeToFull),
        FLD(QdxBbuCapacityInfo, cycleCount), FLD(QdxBbuCapacityInfo, maxError),
        FLD(QdxBbuCapacityInfo, remainingCapacityAlarm),
        FLD(QdxBbuCapacityInfo, remainingTimeAlarm)}},
      {"bbuDesign",
       {FLD(QdxBbuDesignInfo, mfgDate), FLD(QdxBbuDesignInfo, designCapacity),
        FLD(QdxBbuDesignInfo, designVoltage), FLD(QdxBbuDesignInfo, specificationInfo),
        FLD(QdxBbuDesignInfo, serialNumber), FLD(QdxBbuDesignInfo, packStatConfig),
        FLD(QdxBbuDesignInfo, manufacturerName), FLD(QdxBbuDesignInfo, deviceName),
        FLD(QdxBbuDesignInfo, deviceChemistry), FLD(QdxBbuDesignInfo, batteryModeFlag),
        FLD(QdxBbuDesignInfo, appData), FLD(QdxBbuDesignInfo, moduleVersion),
        FLD(QdxBbuDesignInfo, applicationData)}},
      {"bbuProperties",
       {FLD(QdxBbuProperties, autoLearnPeriod), FLD(QdxBbuProperties, nextLearnTime),
        FLD(QdxBbuProperties, learnDelayInterval), FLD(QdxBbuProperties, autoLearnMode),
        FLD(QdxBbuProperties, batteryMode)}},
      {"bbuModule1",
       {FLD(QdxBbuModulePage, pcbVersion), FLD(QdxBbuModulePage, batteryVersion),
        FLD(QdxBbuModulePage, serialNumber), FLD(QdxBbuModulePage, mfgDate),
        FLD(QdxBbuModulePage, pcbAssemblyNumber), FLD(QdxBbuModulePage, packAssemblyNumber)}},
      {"bbuModule2",
       {FLD(QdxBbuModulePage, pcbVersion), FLD(QdxBbuModulePage, batteryVersion),
        FLD(QdxBbuModulePage, serialNumber), FLD(QdxBbuModulePage, mfgDate),
        FLD(QdxBbuModulePage, pcbAssemblyNumber), FLD(QdxBbuModulePage, packAssemblyNumber)}},
      {"ldProperties",
       {FLD(QdxVdProperties, targetId), FLD(QdxVdProperties, sequenceNumber),
        FLD(QdxVdProperties, name), FLD(QdxVdProperties, defaultCachePolicy),
        FLD(QdxVdProperties, accessPolicy), FLD(QdxVdProperties, diskCachePolicy),
        FLD(QdxVdProperties, currentCachePolicy), FLD(QdxVdProperties, noBackgroundInit),
        FLD(QdxVdProperties, hostAccess), FLD(QdxVdProperties, defaultPowerSaving),
        FLD(QdxVdProperties, currentPowerSaving), FLD(QdxVdProperties, cacheBypass)}},
      {"ldParameters",
       {FLD(QdxVdParameters, primaryRaidLevel), FLD(QdxVdParameters, raidLevelQualifier),
        FLD(QdxVdParameters, secondaryRaidLevel), FLD(QdxVdParameters, stripSizeCode),
        FLD(QdxVdParameters, drivesPerSpan), FLD(QdxVdParameters, spanDepth),
        FLD(QdxVdParameters, state), FLD(QdxVdParameters, initState),
        FLD(QdxVdParameters, isConsistent), FLD(QdxVdParameters, encryptionType),
        FLD(QdxVdParameters, preservedCachePresent), FLD(QdxVdParameters, badBlocksExist),
        FLD(QdxVdParameters, snapshotEnabled), FLD(QdxVdParameters, notReadyForOs),
        FLD(QdxVdParameters, ssdCacheType), FLD(QdxVdParameters, powerFlags),
        FLD(QdxVdParameters, piType), FLD(QdxVdParameters, blockedByCacheVd),
        FLD(QdxVdParameters, currentAccess), FLD(QdxVdParameters, typeFlags)}},
  };
  return t;
}

#undef FLD

[[nodiscard]] bool toUint(const nlohmann::json &v, uint64_t *out) {
  if (v.is_number_unsigned()) {
    *out = v.get<uint64_t>();
    return true;
  }
  if (v.is_number_integer()) {
    *out = static_cast<uint64_t>(v.get<int64_t>());
    return true;
  }
  if (v.is_boolean()) {
    *out = v.get<bool>() ? 1 : 0;
    return true;
  }
  if (v.is_string()) {
    const std::string &s = v.get_ref<const std::string &>();
    char *end = nullptr;
    errno = 0;
    unsigned long long x = std::strtoull(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || errno != 0) return false;
    *out = x;
    return true;
  }
  return false;
}

// The largest number a field of `width` bytes holds.
uint64_t fieldMost(size_t width) { return width >= 8 ? UINT64_MAX : (uint64_t{1} << (8 * width)) - 1; }

// A number read for a field fits it as its bytes hold it: not negative,
// nothing beyond them.
bool fitsField(const nlohmann::json &v, uint64_t x, size_t width) {
  return !statejson::isNegative(v) && x <= fieldMost(width);
}

void putLe(uint8_t *p, size_t width, uint64_t v) {
  for (size_t i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t getLe(const uint8_t *p, size_t width) {
  uint64_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

const std::vector<RecordField> *recordFields(const std::string &kind) {
  auto it = tables().find(kind);
  return it == tables().end() ? nullptr : &it->second;
}

[[nodiscard]] bool applyRecordFields(const std::string &kind, const nlohmann::json &fields, uint8_t *rec,
                                     size_t size, std::string *error) {
  const std::vector<RecordField> *table = recordFields(kind);
  if (!table || !fields.is_object()) {
    *error = "no named fields for record " + kind;
    return false;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const RecordField *f = nullptr;
    for (const RecordField &c : *table)
      if (it.key() == c.name) f = &c;
    if (!f || f->offset + f->elemSize * f->count > size) {
      *error = "unknown field " + kind + "." + it.key();
      return false;
    }
    uint8_t *p = rec + f->offset;
    const nlohmann::json &v = it.value();
    if (f->text) {
      if (!v.is_string()) {
        *error = kind + "." + it.key() + " must be a text";
        return false;
      }
      const std::string &s = v.get_ref<const std::string &>();
      std::memset(p, 0, f->count);
      std::memcpy(p, s.data(), std::min(s.size(), f->count));
      continue;
    }
    if (f->count > 1) {
      if (!v.is_array() || v.size() > f->count) {
        *error = kind + "." + it.key() + " must be an array of at most " +
                 std::to_string(f->count) + " numbers";
        return false;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        uint64_t x = 0;
        if (!toUint(v[i], &x)) {
          *error = "bad number in " + kind + "." + it.key();
          return false;
        }
        if (!fitsField(v[i], x, f->elemSize)) {
          *error = kind + "." + it.key() + " numbers must be 0 to " + std::to_string(fieldMost(f->elemSize));
          return false;
        }
        putLe(p + i * f->elemSize, f->elemSize, x);
      }
      continue;
    }
    uint64_t x = 0;
    if (!toUint(v, &x)) {
      *error = "bad number for " + kind + "." + it.key();
      return false;
    }
    if (!fitsField(v, x, f->elemSize)) {
      *error = kind + "." + it.key() + " must be 0 to " + std::to_string(fieldMost(f->elemSize));
      return false;
    }
    putLe(p, f->elemSize, x);
  }
  return true;
}

nlohmann::json recordFieldsToJson(const std::string &kind, const uint8_t *rec, size_t size) {
  nlohmann::json out = nlohmann::json::object();
  const std::vector<RecordField> *table = recordFields(kind);
  if (!table) return out;
  for (const RecordField &f : *table) {
    if (f.offset + f.elemSize * f.count > size) continue;
    const uint8_t *p = rec + f.offset;
    if (f.text) {
      size_t n = 0;
      while (n < f.count && p[n]) ++n;
      out[f.name] = std::string(reinterpret_cast<const char *>(p), n);
    } else if (f.count > 1) {
      nlohmann::json a = nlohmann::json::array();
      for (size_t i = 0; i < f.count; ++i) a.push_back(getLe(p + i * f.elemSize, f.elemSize));
      out[f.name] = a;
    } else {
      out[f.name] = getLe(p, f.elemSize);
    }
  }
  return out;
}

}  // namespace hwsim
