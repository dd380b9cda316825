// AdapterDataQdx: capability and status queries over the kept controller
// information (QdxCtrlInfo), and the allowed-operations bits.
//
// Queries write their outputs and return 0, or the fetch status with the
// outputs untouched.
#include <bit>
#include <cstdio>

#include "data/AdapterDataQdx.h"
#include "data/AdapterDataQdxSupport.h"
#include "qdx/QdxCtrlInfo.h"

using namespace adapterdata;

namespace {

constexpr std::size_t kImageEntrySize = sizeof(QdxImageComponent);
constexpr std::size_t kImageEntries = sizeof(QdxCtrlInfo::imageComponents) / kImageEntrySize;
constexpr std::uint8_t kDefaultMaxVdsPerArray = 16;
constexpr std::uint16_t kDefaultWord1996 = 16;

}  // namespace

const std::uint8_t* AdapterDataQdx::info() const { return reinterpret_cast<const std::uint8_t*>(ctrlInfo_); }

template <class T>
int AdapterDataQdx::infoFlag(std::size_t byte, unsigned bit, T* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = static_cast<T>((info()[byte] >> bit) & 1);
  return 0;
}
// The older build's getters live in a source file of their own.
template int AdapterDataQdx::infoFlag<std::uint8_t>(std::size_t, unsigned, std::uint8_t*);

int AdapterDataQdx::infoBits(std::size_t byte, std::uint8_t mask, std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = static_cast<std::uint8_t>((info()[byte] & mask) >> std::countr_zero(mask));
  return 0;
}

int AdapterDataQdx::infoByte(std::size_t offset, std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = info()[offset];
  return 0;
}

int AdapterDataQdx::infoWord(std::size_t offset, std::uint16_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = loadU16(info() + offset);
  return 0;
}

// A text field that need not be terminated inside its size.
int AdapterDataQdx::infoText(std::size_t offset, std::size_t size, std::string* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  const char* text = reinterpret_cast<const char*>(info() + offset);
  out->assign(text, boundedLength(text, size));
  return 0;
}

// Status queries with one flag, asked of the capabilities.
int AdapterDataQdx::isEncryptedMfcSupported(std::uint8_t* out) { return infoFlag(2044, 3, out); }
int AdapterDataQdx::isAesEncryptionSupported(std::uint8_t* out) { return infoFlag(2044, 2, out); }
int AdapterDataQdx::isCtrlInfoByte2044Bit4Set(std::uint8_t* out) { return infoFlag(2044, 4, out); }
int AdapterDataQdx::isJbodWriteCacheSupported(std::uint8_t* out) { return infoFlag(2026, 6, out); }
int AdapterDataQdx::isCtrlInfoByte2025Bit3Set(std::uint8_t* out) { return infoFlag(2025, 3, out); }
int AdapterDataQdx::isVdHideSupported(std::uint8_t* out) { return infoFlag(1510, 5, out); }
int AdapterDataQdx::isForeignConfigImportSupported(std::uint8_t* out) { return infoFlag(1505, 3, out); }
int AdapterDataQdx::isDffSupported(std::uint8_t* out) { return infoFlag(1457, 4, out); }
int AdapterDataQdx::isRealTimeSchedulerSupported(std::uint8_t* out) { return infoFlag(1957, 7, out); }
int AdapterDataQdx::isPointInTimeProgressSupported(std::uint8_t* out) { return infoFlag(1958, 5, out); }
int AdapterDataQdx::isExtEnclListSupported(std::uint8_t* out) { return infoFlag(1959, 4, out); }

int AdapterDataQdx::isBbuPresent(std::uint8_t* out) { return infoFlag(1456, 0, out); }

int AdapterDataQdx::isTransportableVdSupported(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = ctrlInfo_->maxTransportableLds != 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::isDriveHealthSupported(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = static_cast<std::uint8_t>(((info()[1457] >> 4) & 1) | ((info()[1510] >> 2) & 1));
  return 0;
}

// Whether an SSD-cache virtual drive may use the level: the level offered
// for SSD caching (byte 1501) together with the RAID level itself (byte
// 1500); for RAID 0 the SSD-cache bit forbids it.
int AdapterDataQdx::isSscRaidLevelSupported(std::uint8_t level, std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  auto bit = [this](std::size_t byte, unsigned n) { return (info()[byte] >> n) & 1; };
  switch (level) {
    case 0: *out = bit(1501, 4) == 0 && bit(1500, 0) ? 1 : 0; break;
    case 1: *out = bit(1501, 5) && bit(1500, 1) ? 1 : 0; break;
    case 5: *out = bit(1501, 6) && bit(1500, 2) ? 1 : 0; break;
    case 35: *out = bit(1501, 7) && bit(1500, 3) ? 1 : 0; break;
    default: *out = 0; break;
  }
  return 0;
}

int AdapterDataQdx::isSscSizeLimited(std::uint8_t* out) { return infoFlag(2026, 7, out); }
int AdapterDataQdx::isNvCacheEraseSupported(std::uint8_t* out) { return infoFlag(2025, 1, out); }

int AdapterDataQdx::isDequeueLogSupported(int* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = info()[2025] & 1;
  return 0;
}
int AdapterDataQdx::isThermalPollIntervalSupported(std::uint8_t* out) { return infoFlag(2024, 2, out); }
int AdapterDataQdx::isMaxRateSataSupported(std::uint8_t* out) { return infoFlag(1517, 7, out); }
int AdapterDataQdx::isPdWriteCacheSupported(std::uint8_t* out) { return infoFlag(1517, 5, out); }
int AdapterDataQdx::isNcqSupported(std::uint8_t* out) { return infoFlag(1517, 6, out); }
int AdapterDataQdx::isInSafeMode(std::uint8_t* out) { return infoFlag(1529, 2, out); }
int AdapterDataQdx::isCtrlInfoByte1518Bit0Set(std::uint8_t* out) { return infoFlag(1518, 0, out); }

int AdapterDataQdx::isCtrlInfoExtendedSupported(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = (info()[2044] & 1) && (info()[2120] & 1) ? 1 : 0;
  return 0;
}

int AdapterDataQdx::isSesMonitoringSupported(std::uint8_t* out) { return infoFlag(2026, 0, out); }

// Status queries with one flag.
int AdapterDataQdx::getBatteryFru(std::uint8_t* out) { return infoFlag(1504, 7, out); }
int AdapterDataQdx::isFlushWriteVerifySupported(std::uint8_t* out) { return infoFlag(2027, 3, out); }
int AdapterDataQdx::isLargeQdSupported(std::uint32_t* out) { return infoFlag(2027, 4, out); }
int AdapterDataQdx::isLargeIoSupported(std::uint32_t* out) { return infoFlag(2027, 6, out); }
int AdapterDataQdx::isExtendedPortNumberSupported(std::uint8_t* out) { return infoFlag(2027, 2, out); }
int AdapterDataQdx::isVdCacheBypassSupported(std::uint8_t* out) { return infoFlag(2026, 1, out); }
int AdapterDataQdx::isSecurityOnJbodSupported(std::uint32_t* out) { return infoFlag(2026, 2, out); }
int AdapterDataQdx::isDiscardCacheSupported(std::uint8_t* out) { return infoFlag(2026, 3, out); }
int AdapterDataQdx::isCpldUpdateSupported(std::uint8_t* out) { return infoFlag(2026, 5, out); }
int AdapterDataQdx::isDqLogSupported(std::uint32_t* out) { return infoFlag(2025, 0, out); }
int AdapterDataQdx::isForceTo512eSupported(std::uint8_t* out) { return infoFlag(2025, 2, out); }
int AdapterDataQdx::isCtrlInfoByte2025Bit4Set(std::uint32_t* out) { return infoFlag(2025, 4, out); }
int AdapterDataQdx::isPiSupported(std::uint8_t* out) { return infoFlag(1956, 0, out); }
int AdapterDataQdx::isPiSupportBitSet(std::uint8_t* out) { return infoFlag(1956, 0, out); }
int AdapterDataQdx::isSsdWriteCacheChangeBlocked(std::uint8_t* out) { return infoFlag(1956, 6, out); }
int AdapterDataQdx::isSuspendResumeBgOpsSupported(std::uint8_t* out) { return infoFlag(1956, 7, out); }
int AdapterDataQdx::isEmergencySparesSupported(std::uint8_t* out) { return infoFlag(1957, 0, out); }
int AdapterDataQdx::isSetLinkSpeedSupported(std::uint8_t* out) { return infoFlag(1957, 1, out); }
int AdapterDataQdx::isJbodSupported(std::uint32_t* out) { return infoFlag(1957, 3, out); }
int AdapterDataQdx::isEmulatedDrivesSupported(std::uint8_t* out) { return infoFlag(1958, 1, out); }
int AdapterDataQdx::isVdExclusiveAccessUnsupported(std::uint8_t* out) { return infoFlag(2000, 7, out); }
int AdapterDataQdx::isDriveEmulationSupported(std::uint8_t* out) { return infoFlag(1958, 1, out); }
int AdapterDataQdx::isUnevenSpanSupported(std::uint8_t* out) { return infoFlag(1958, 4, out); }
int AdapterDataQdx::isConfigAutoBalanceSupported(std::uint8_t* out) { return infoFlag(1959, 0, out); }
int AdapterDataQdx::isMaintenanceModeSupported(std::uint8_t* out) { return infoFlag(1959, 5, out); }
int AdapterDataQdx::isRevertibleHotSpareSupported(std::uint16_t* out) { return infoFlag(1505, 2, out); }
int AdapterDataQdx::isMoreThan8PhysSupported(std::uint8_t* out) { return infoFlag(1506, 2, out); }
int AdapterDataQdx::isEnhancedForeignImportSupported(std::uint8_t* out) { return infoFlag(1506, 4, out); }
int AdapterDataQdx::isEnclosureEnumerationSupported(std::uint8_t* out) { return infoFlag(1506, 5, out); }
int AdapterDataQdx::isAllowedOperationsSupported(std::uint8_t* out) { return infoFlag(1506, 6, out); }
int AdapterDataQdx::isMultipathSupported(std::uint8_t* out) { return infoFlag(1507, 0, out); }
int AdapterDataQdx::isSecuritySupported(std::uint8_t* out) { return infoFlag(1507, 2, out); }
int AdapterDataQdx::isConfigPageModelSupported(std::uint8_t* out) { return infoFlag(1507, 3, out); }
int AdapterDataQdx::isOceWithoutDrivesSupported(std::uint8_t* out) { return infoFlag(1507, 4, out); }
int AdapterDataQdx::isEkmSupported(std::uint8_t* out) { return infoFlag(1507, 5, out); }
int AdapterDataQdx::isVdDiskCachePolicySupported(std::uint8_t* out) { return infoFlag(1508, 4, out); }
int AdapterDataQdx::isLdBbmEnabled(std::uint8_t* out) { return infoFlag(1509, 1, out); }
int AdapterDataQdx::isQuorlentSupported(std::uint8_t* out) { return infoFlag(1509, 2, out); }
int AdapterDataQdx::isPowerSavingsSupported(std::uint8_t* out) { return infoFlag(1509, 4, out); }
int AdapterDataQdx::isPowerSaveMaxWithCacheSupported(std::uint8_t* out) { return infoFlag(1509, 5, out); }
int AdapterDataQdx::isBreakMirrorSupported(std::uint8_t* out) { return infoFlag(1509, 6, out); }
int AdapterDataQdx::isSscWriteBackSupported(std::uint8_t* out) { return infoFlag(1509, 7, out); }
int AdapterDataQdx::isSscAssociationSupported(std::uint8_t* out) { return infoFlag(1510, 0, out); }
int AdapterDataQdx::isRaid5Supported(std::uint8_t* out) { return infoFlag(1500, 2, out); }
int AdapterDataQdx::isRaid6Supported(std::uint8_t* out) { return infoFlag(1500, 4, out); }
int AdapterDataQdx::isSscRaid1Supported(std::uint8_t* out) { return infoFlag(1501, 5, out); }
int AdapterDataQdx::isSscRaid5Supported(std::uint8_t* out) { return infoFlag(1501, 6, out); }
int AdapterDataQdx::isSscRaid1eSupported(std::uint8_t* out) { return infoFlag(1501, 7, out); }
int AdapterDataQdx::isPowerStateSupported(std::uint8_t* out) { return infoFlag(1517, 0, out); }
int AdapterDataQdx::getSetPowerStateForCfg(std::uint8_t* out) { return infoFlag(1517, 1, out); }
int AdapterDataQdx::isTemperatureSupported(std::uint8_t* out) { return infoFlag(1517, 3, out); }
int AdapterDataQdx::isSsdHddMixAllowed(std::uint8_t* out) { return infoFlag(1520, 6, out); }
int AdapterDataQdx::isSasSataSsdMixAllowed(std::uint8_t* out) { return infoFlag(1520, 5, out); }
int AdapterDataQdx::isSasSataHddMixAllowed(std::uint8_t* out) { return infoFlag(1520, 3, out); }
int AdapterDataQdx::isLockKeyAssigned(std::uint8_t* out) { return infoFlag(1528, 1, out); }
int AdapterDataQdx::failedToGetLockKeyOnBoot(std::uint8_t* out) { return infoFlag(1528, 2, out); }
int AdapterDataQdx::isSscPolicyWriteBack(std::uint8_t* out) { return infoFlag(1529, 1, out); }
int AdapterDataQdx::isCtrlInfoByte1456Bit1Set(std::uint8_t* out) { return infoFlag(1456, 1, out); }
int AdapterDataQdx::isCtrlInfoByte1456Bit4Set(std::uint8_t* out) { return infoFlag(1456, 4, out); }
int AdapterDataQdx::hasOnBoardExpander(std::uint8_t* out) { return infoFlag(1456, 7, out); }
int AdapterDataQdx::isPeerActive(std::uint32_t* out) { return infoFlag(2000, 0, out); }
int AdapterDataQdx::isPeerIncompatible(std::uint32_t* out) { return infoFlag(2000, 1, out); }
int AdapterDataQdx::isPeerHardwareIncompatible(std::uint32_t* out) { return infoFlag(2000, 2, out); }
int AdapterDataQdx::isPeerFwLevelMismatch(std::uint32_t* out) { return infoFlag(2000, 3, out); }
int AdapterDataQdx::isPeerCtrlPropertyMismatch(std::uint32_t* out) { return infoFlag(2000, 4, out); }
int AdapterDataQdx::isPeerStatusBit7Set(std::uint32_t* out) { return infoFlag(2000, 7, out); }
int AdapterDataQdx::hasSecurityKeyMismatch(std::uint32_t* out) { return infoFlag(2001, 0, out); }

int AdapterDataQdx::isPrl11Supported(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = (info()[1501] & 0x0C) != 0 ? 1 : 0;
  return 0;
}

// The RAID 00 bit is read but never reported: the answer is always 0.
int AdapterDataQdx::isRaid00Restricted(std::uint8_t* out) {
  if (int status = infoFlag(1501, 0, out)) return status;
  *out = 0;
  return 0;
}

// No key assigned reads as unavailable; otherwise whether the key could not
// be obtained at boot.
int AdapterDataQdx::isLockKeyUnavailable(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = (info()[1528] & 0x02) == 0 ? 1 : (info()[1528] >> 2) & 1;
  return 0;
}

// Reads the controller information afresh when the kept copy may be out of
// date.
int AdapterDataQdx::needsRebootForSecurityOperation(std::uint8_t* out) {
  if (!ctrlInfoIsCurrent()) {
    delete ctrlInfo_;
    ctrlInfo_ = nullptr;
  }
  return infoFlag(1528, 6, out);
}

// The caller's value is the answer for a clear bit.
int AdapterDataQdx::isCtrlInfoByte1457Bit0Set(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out != nullptr && (info()[1457] & 1) != 0) *out = 1;
  return 0;
}

int AdapterDataQdx::hasCpld(std::uint32_t* out) {
  if (fetchCtrlInfo() == 0 && out != nullptr) *out = (info()[1457] >> 6) & 1;
  return 0;
}

// Status queries with values.
int AdapterDataQdx::getBackendPortCount(std::uint8_t* out) { return infoByte(111, out); }
int AdapterDataQdx::getMaxVdCount(std::uint8_t* out) { return infoByte(1343, out); }
int AdapterDataQdx::getVdCount(std::uint16_t* out) { return infoWord(1472, out); }
int AdapterDataQdx::getPdCount(std::uint16_t* out) { return infoWord(1480, out); }
int AdapterDataQdx::getOnBoardMemorySize(std::uint16_t* out) { return infoWord(1488, out); }
int AdapterDataQdx::getMemoryUncorrectableErrors(std::uint16_t* out) { return infoWord(1494, out); }
int AdapterDataQdx::getMaxControllerNodes(std::uint8_t* out) { return infoByte(1496, out); }
int AdapterDataQdx::getMinStripSize(std::uint8_t* out) { return infoByte(1512, out); }
int AdapterDataQdx::getMaxStripSize(std::uint8_t* out) { return infoByte(1513, out); }
int AdapterDataQdx::getEccBucketCount(std::uint16_t* out) { return infoWord(1524, out); }
int AdapterDataQdx::getMaintenanceMode(std::uint8_t* out) { return infoBits(1529, 0x18, out); }
int AdapterDataQdx::getPersonalitySupport(std::uint8_t* out) { return infoBits(2024, 0x03, out); }
int AdapterDataQdx::getProfileManagementSupport(std::uint8_t* out) { return infoBits(2120, 0x06, out); }
int AdapterDataQdx::getPerfTuningMode(std::uint8_t* out) { return infoBits(1583, 0x03, out); }
int AdapterDataQdx::getCtrlInfoWord1926(std::uint16_t* out) { return infoWord(1926, out); }
int AdapterDataQdx::getLockKeyMode(std::uint8_t* out) { return infoByte(1930, out); }
int AdapterDataQdx::getMaxSscSize(std::uint16_t* out) { return infoWord(1936, out); }
int AdapterDataQdx::getCurrentSscSize(std::uint16_t* out) { return infoWord(1938, out); }
int AdapterDataQdx::getProductName(std::string* out) { return infoText(1344, sizeof(QdxCtrlInfo::productName), out); }
int AdapterDataQdx::getPackageVersion(std::string* out) {
  return infoText(1600, sizeof(QdxCtrlInfo::packageVersion), out);
}

// Any mode index stays inside the record (1584 + 2 * 255 + 1 < 2384).
int AdapterDataQdx::getPerfTunerValues(std::uint8_t mode, std::uint8_t* flushLines, std::uint8_t* second) {
  if (int status = fetchCtrlInfo()) return status;
  if (flushLines == nullptr || second == nullptr) return -1;
  *flushLines = info()[1584 + 2 * mode];
  *second = info()[1585 + 2 * mode];
  return 0;
}

int AdapterDataQdx::getMaxVdsPerArray(std::uint8_t* out) {
  if (int status = infoByte(1928, out)) return status;
  if (*out == 0) *out = kDefaultMaxVdsPerArray;
  return 0;
}

int AdapterDataQdx::getMaxVdsPerArrayOverride(std::uint8_t* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = info()[1929] != 0 ? info()[1929] : info()[1928];
  return 0;
}

int AdapterDataQdx::isSscSupported(std::uint8_t* out) {
  std::uint16_t maxSize = 0;
  if (int status = infoWord(1936, &maxSize)) return status;
  if (out == nullptr) return -1;
  *out = maxSize != 0 ? 1 : 0;
  return 0;
}

int AdapterDataQdx::getRocTemperature(std::uint8_t* present, std::uint8_t* degrees) {
  if (int status = fetchCtrlInfo()) return status;
  if (present == nullptr || degrees == nullptr) return -1;
  *present = (info()[1457] >> 2) & 1;
  *degrees = info()[1993];
  return 0;
}

int AdapterDataQdx::getCtrlTemperature(std::uint8_t* present, std::uint8_t* degrees) {
  if (int status = fetchCtrlInfo()) return status;
  if (present == nullptr || degrees == nullptr) return -1;
  *present = (info()[1457] >> 3) & 1;
  *degrees = info()[1994];
  return 0;
}

int AdapterDataQdx::getCtrlInfoWord1996(std::uint16_t* out) {
  if (int status = infoWord(1996, out)) return status;
  if (*out == 0) *out = kDefaultWord1996;
  return 0;
}

int AdapterDataQdx::getDomainId(std::string* out) {
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  std::string text;
  for (std::size_t i = 0; i < sizeof(QdxCtrlInfo::domainId); ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", info()[2004 + i]);
    text += pair;
  }
  *out = text;
  return 0;
}

// The first image component whose name starts with name; the count the
// firmware gives is bounded by the entries the record holds.
int AdapterDataQdx::imageVersion(const char* name, std::size_t nameLength, std::string* out) {
  if (int status = fetchCtrlInfo()) return status;
  std::size_t count = ctrlInfo_->imageComponentCount;
  if (count > kImageEntries) count = kImageEntries;
  for (std::size_t i = 0; i < count; ++i) {
    const QdxImageComponent& entry = ctrlInfo_->imageComponents[i];
    if (std::memcmp(entry.name, name, nameLength) != 0) continue;
    if (out == nullptr) return -1;
    out->assign(entry.version, boundedLength(entry.version, sizeof entry.version));
    return 0;
  }
  return -1;
}

int AdapterDataQdx::getBootBlockVersion(std::string* out) { return imageVersion("BTBL", 4, out); }
int AdapterDataQdx::getBiosVersion(std::string* out) { return imageVersion("BIOS", 4, out); }
int AdapterDataQdx::getFirmwareVersion(std::string* out) { return imageVersion("APP", 3, out); }

// The tool's own compatibility versions are both 0: a non-zero firmware
// forward version refuses the controller, the backward check never does.
int AdapterDataQdx::checkForwardCompatibility(std::uint8_t* flag, std::uint16_t* firmware,
                                              std::uint16_t* application) {
  if (int status = fetchCtrlInfo()) return status;
  if (flag == nullptr || firmware == nullptr || application == nullptr) return -1;
  *firmware = ctrlInfo_->fwForwardCompat;
  *application = 0;
  *flag = *firmware > *application ? 1 : 0;
  return 0;
}

int AdapterDataQdx::checkBackwardCompatibility(std::uint8_t* flag, std::uint16_t* firmware,
                                               std::uint16_t* application) {
  if (int status = fetchCtrlInfo()) return status;
  if (flag == nullptr || firmware == nullptr || application == nullptr) return -1;
  *firmware = ctrlInfo_->fwBackwardCompat;
  *application = 0;
  *flag = *firmware < *application ? 1 : 0;
  return 0;
}

int AdapterDataQdx::isSnapshotEnabled(std::uint8_t* out) {
  if (int status = fetchCtrlProperties()) return status;
  return infoFlag(1507, 6, out);
}

int AdapterDataQdx::isExtendedLdSupported(std::uint8_t* out) {
  if (int status = fetchCtrlProperties()) return status;
  if (int status = fetchCtrlInfo()) return status;
  if (out == nullptr) return -1;
  *out = (info()[2024] >> 5) & 1;
  return 0;
}

// The allowed-operations bits; a controller without the allowed-operations
// record allows both.
namespace {

[[nodiscard]] int allowedOpBit(AdapterDataQdx* data, std::uint32_t* word, unsigned bit, std::uint8_t* out) {
  std::uint8_t supported = 0;
  if (int status = data->isAllowedOperationsSupported(&supported)) return status;
  if (out == nullptr) return -1;
  if (supported == 0) {
    *out = 1;
    return 0;
  }
  if (int status = data->readCfgAllowedOps()) return status;
  *out = (*word >> bit) & 1;
  return 0;
}

}  // namespace

int AdapterDataQdx::isCfgAllowedOpBit1(std::uint8_t* out) { return allowedOpBit(this, &allowedOps_, 1, out); }
int AdapterDataQdx::isCfgAllowedOpBit0(std::uint8_t* out) { return allowedOpBit(this, &allowedOps_, 0, out); }
