// Capability and status queries over the controller information through
// the real path: every single-bit, bit-field and value query against
// patched answers, the answers when the record cannot be read, and the
// queries with rules of their own.
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"

namespace {

using datatest::AdapterDataTest;
using datatest::FieldKind;
using datatest::FieldRow;

constexpr std::uint32_t kInfo = 0x01010000;
constexpr FieldKind kByte = FieldKind::kByte, kWord = FieldKind::kWord, kBits = FieldKind::kBits;

#define V(fn) [](AdapterDataQdx& d, long* v) { *v = d.fn(); return 0; }
#define U8(fn) [](AdapterDataQdx& d, long* v) { std::uint8_t x = 0xEE; int s = d.fn(&x); *v = x; return s; }
#define U16(fn) [](AdapterDataQdx& d, long* v) { std::uint16_t x = 0xEEEE; int s = d.fn(&x); *v = x; return s; }
#define U32(fn) [](AdapterDataQdx& d, long* v) { std::uint32_t x = 0xEEEE; int s = d.fn(&x); *v = x; return s; }

// Status queries: outputs written on success, untouched with the status
// of a failed read.
const FieldRow kStatusQueries[] = {
    {"isEncryptedMfcSupported", U8(isEncryptedMfcSupported), 2044, kBits, 0x08, nullptr},
    {"isAesEncryptionSupported", U8(isAesEncryptionSupported), 2044, kBits, 0x04, nullptr},
    {"isCtrlInfoByte2044Bit4Set", U8(isCtrlInfoByte2044Bit4Set), 2044, kBits, 0x10, nullptr},
    {"isJbodWriteCacheSupported", U8(isJbodWriteCacheSupported), 2026, kBits, 0x40, nullptr},
    {"isCtrlInfoByte2025Bit3Set", U8(isCtrlInfoByte2025Bit3Set), 2025, kBits, 0x08, nullptr},
    {"isVdHideSupported", U8(isVdHideSupported), 1510, kBits, 0x20, nullptr},
    {"isForeignConfigImportSupported", U8(isForeignConfigImportSupported), 1505, kBits, 0x08, nullptr},
    {"isDffSupported", U8(isDffSupported), 1457, kBits, 0x10, nullptr},
    {"isRealTimeSchedulerSupported", U8(isRealTimeSchedulerSupported), 1957, kBits, 0x80, nullptr},
    {"isPointInTimeProgressSupported", U8(isPointInTimeProgressSupported), 1958, kBits, 0x20, nullptr},
    {"isExtEnclListSupported", U8(isExtEnclListSupported), 1959, kBits, 0x10, nullptr},
    {"isSscSizeLimited", U8(isSscSizeLimited), 2026, kBits, 0x80, nullptr},
    {"isNvCacheEraseSupported", U8(isNvCacheEraseSupported), 2025, kBits, 0x02, nullptr},
    {"isThermalPollIntervalSupported", U8(isThermalPollIntervalSupported), 2024, kBits, 0x04, nullptr},
    {"isMaxRateSataSupported", U8(isMaxRateSataSupported), 1517, kBits, 0x80, nullptr},
    {"isPdWriteCacheSupported", U8(isPdWriteCacheSupported), 1517, kBits, 0x20, nullptr},
    {"isNcqSupported", U8(isNcqSupported), 1517, kBits, 0x40, nullptr},
    {"isSesMonitoringSupported", U8(isSesMonitoringSupported), 2026, kBits, 0x01, nullptr},
    {"isInSafeMode", U8(isInSafeMode), 1529, kBits, 0x04, nullptr},
    {"isCtrlInfoByte1518Bit0Set", U8(isCtrlInfoByte1518Bit0Set), 1518, kBits, 0x01, nullptr},
    {"getBatteryFru", U8(getBatteryFru), 1504, kBits, 0x80, nullptr},
    {"isFlushWriteVerifySupported", U8(isFlushWriteVerifySupported), 2027, kBits, 0x08, nullptr},
    {"isExtendedLdSupported", U8(isExtendedLdSupported), 2024, kBits, 0x20, nullptr},
    {"isLargeQdSupported", U32(isLargeQdSupported), 2027, kBits, 0x10, nullptr},
    {"isLargeIoSupported", U32(isLargeIoSupported), 2027, kBits, 0x40, nullptr},
    {"isExtendedPortNumberSupported", U8(isExtendedPortNumberSupported), 2027, kBits, 0x04, nullptr},
    {"isVdCacheBypassSupported", U8(isVdCacheBypassSupported), 2026, kBits, 0x02, nullptr},
    {"isSecurityOnJbodSupported", U32(isSecurityOnJbodSupported), 2026, kBits, 0x04, nullptr},
    {"isDiscardCacheSupported", U8(isDiscardCacheSupported), 2026, kBits, 0x08, nullptr},
    {"isCpldUpdateSupported", U8(isCpldUpdateSupported), 2026, kBits, 0x20, nullptr},
    {"isDqLogSupported", U32(isDqLogSupported), 2025, kBits, 0x01, nullptr},
    {"isForceTo512eSupported", U8(isForceTo512eSupported), 2025, kBits, 0x04, nullptr},
    {"isCtrlInfoByte2025Bit4Set", U32(isCtrlInfoByte2025Bit4Set), 2025, kBits, 0x10, nullptr},
    {"isPiSupported", U8(isPiSupported), 1956, kBits, 0x01, nullptr},
    {"isSsdWriteCacheChangeBlocked", U8(isSsdWriteCacheChangeBlocked), 1956, kBits, 0x40, nullptr},
    {"isSuspendResumeBgOpsSupported", U8(isSuspendResumeBgOpsSupported), 1956, kBits, 0x80, nullptr},
    {"isEmergencySparesSupported", U8(isEmergencySparesSupported), 1957, kBits, 0x01, nullptr},
    {"isSetLinkSpeedSupported", U8(isSetLinkSpeedSupported), 1957, kBits, 0x02, nullptr},
    {"isJbodSupported", U32(isJbodSupported), 1957, kBits, 0x08, nullptr},
    {"isEmulatedDrivesSupported", U8(isEmulatedDrivesSupported), 1958, kBits, 0x02, nullptr},
    {"isUnevenSpanSupported", U8(isUnevenSpanSupported), 1958, kBits, 0x10, nullptr},
    {"isConfigAutoBalanceSupported", U8(isConfigAutoBalanceSupported), 1959, kBits, 0x01, nullptr},
    {"isMaintenanceModeSupported", U8(isMaintenanceModeSupported), 1959, kBits, 0x20, nullptr},
    {"isRevertibleHotSpareSupported", U16(isRevertibleHotSpareSupported), 1505, kBits, 0x04, nullptr},
    {"isMoreThan8PhysSupported", U8(isMoreThan8PhysSupported), 1506, kBits, 0x04, nullptr},
    {"isEnhancedForeignImportSupported", U8(isEnhancedForeignImportSupported), 1506, kBits, 0x10, nullptr},
    {"isEnclosureEnumerationSupported", U8(isEnclosureEnumerationSupported), 1506, kBits, 0x20, nullptr},
    {"isAllowedOperationsSupported", U8(isAllowedOperationsSupported), 1506, kBits, 0x40, nullptr},
    {"isMultipathSupported", U8(isMultipathSupported), 1507, kBits, 0x01, nullptr},
    {"isSecuritySupported", U8(isSecuritySupported), 1507, kBits, 0x04, nullptr},
    {"isConfigPageModelSupported", U8(isConfigPageModelSupported), 1507, kBits, 0x08, nullptr},
    {"isOceWithoutDrivesSupported", U8(isOceWithoutDrivesSupported), 1507, kBits, 0x10, nullptr},
    {"isEkmSupported", U8(isEkmSupported), 1507, kBits, 0x20, nullptr},
    {"isSnapshotEnabled", U8(isSnapshotEnabled), 1507, kBits, 0x40, nullptr},
    {"isVdDiskCachePolicySupported", U8(isVdDiskCachePolicySupported), 1508, kBits, 0x10, nullptr},
    {"isLdBbmEnabled", U8(isLdBbmEnabled), 1509, kBits, 0x02, nullptr},
    {"isQuorlentSupported", U8(isQuorlentSupported), 1509, kBits, 0x04, nullptr},
    {"isPowerSavingsSupported", U8(isPowerSavingsSupported), 1509, kBits, 0x10, nullptr},
    {"isPowerSaveMaxWithCacheSupported", U8(isPowerSaveMaxWithCacheSupported), 1509, kBits, 0x20, nullptr},
    {"isBreakMirrorSupported", U8(isBreakMirrorSupported), 1509, kBits, 0x40, nullptr},
    {"isSscWriteBackSupported", U8(isSscWriteBackSupported), 1509, kBits, 0x80, nullptr},
    {"isSscAssociationSupported", U8(isSscAssociationSupported), 1510, kBits, 0x01, nullptr},
    {"isRaid5Supported", U8(isRaid5Supported), 1500, kBits, 0x04, nullptr},
    {"isRaid6Supported", U8(isRaid6Supported), 1500, kBits, 0x10, nullptr},
    {"isSscRaid1Supported", U8(isSscRaid1Supported), 1501, kBits, 0x20, nullptr},
    {"isSscRaid5Supported", U8(isSscRaid5Supported), 1501, kBits, 0x40, nullptr},
    {"isSscRaid1eSupported", U8(isSscRaid1eSupported), 1501, kBits, 0x80, nullptr},
    {"isPowerStateSupported", U8(isPowerStateSupported), 1517, kBits, 0x01, nullptr},
    {"getSetPowerStateForCfg", U8(getSetPowerStateForCfg), 1517, kBits, 0x02, nullptr},
    {"isTemperatureSupported", U8(isTemperatureSupported), 1517, kBits, 0x08, nullptr},
    {"isSsdHddMixAllowed", U8(isSsdHddMixAllowed), 1520, kBits, 0x40, nullptr},
    {"isSasSataSsdMixAllowed", U8(isSasSataSsdMixAllowed), 1520, kBits, 0x20, nullptr},
    {"isSasSataHddMixAllowed", U8(isSasSataHddMixAllowed), 1520, kBits, 0x08, nullptr},
    {"isLockKeyAssigned", U8(isLockKeyAssigned), 1528, kBits, 0x02, nullptr},
    {"failedToGetLockKeyOnBoot", U8(failedToGetLockKeyOnBoot), 1528, kBits, 0x04, nullptr},
    {"needsRebootForSecurityOperation", U8(needsRebootForSecurityOperation), 1528, kBits, 0x40, nullptr},
    {"isSscPolicyWriteBack", U8(isSscPolicyWriteBack), 1529, kBits, 0x02, nullptr},
    {"getMaintenanceMode", U8(getMaintenanceMode), 1529, kBits, 0x18, nullptr},
    {"isBbuPresent", U8(isBbuPresent), 1456, kBits, 0x01, nullptr},
    {"isCtrlInfoByte1456Bit1Set", U8(isCtrlInfoByte1456Bit1Set), 1456, kBits, 0x02, nullptr},
    {"isCtrlInfoByte1456Bit4Set", U8(isCtrlInfoByte1456Bit4Set), 1456, kBits, 0x10, nullptr},
    {"hasOnBoardExpander", U8(hasOnBoardExpander), 1456, kBits, 0x80, nullptr},
    {"isPeerActive", U32(isPeerActive), 2000, kBits, 0x01, nullptr},
    {"isPeerIncompatible", U32(isPeerIncompatible), 2000, kBits, 0x02, nullptr},
    {"isPeerHardwareIncompatible", U32(isPeerHardwareIncompatible), 2000, kBits, 0x04, nullptr},
    {"isPeerFwLevelMismatch", U32(isPeerFwLevelMismatch), 2000, kBits, 0x08, nullptr},
    {"isPeerCtrlPropertyMismatch", U32(isPeerCtrlPropertyMismatch), 2000, kBits, 0x10, nullptr},
    {"isPeerStatusBit7Set", U32(isPeerStatusBit7Set), 2000, kBits, 0x80, nullptr},
    {"hasSecurityKeyMismatch", U32(hasSecurityKeyMismatch), 2001, kBits, 0x01, nullptr},
    {"getPersonalitySupport", U8(getPersonalitySupport), 2024, kBits, 0x03, nullptr},
    {"getProfileManagementSupport", U8(getProfileManagementSupport), 2120, kBits, 0x06, nullptr},
    {"getPerfTuningMode", U8(getPerfTuningMode), 1583, kBits, 0x03, nullptr},
    {"getBackendPortCount", U8(getBackendPortCount), 111, kByte, 0, nullptr},
    {"getMaxVdCount", U8(getMaxVdCount), 1343, kByte, 0, nullptr},
    {"getMaxControllerNodes", U8(getMaxControllerNodes), 1496, kByte, 0, nullptr},
    {"getMinStripSize", U8(getMinStripSize), 1512, kByte, 0, nullptr},
    {"getMaxStripSize", U8(getMaxStripSize), 1513, kByte, 0, nullptr},
    {"getLockKeyMode", U8(getLockKeyMode), 1930, kByte, 0, nullptr},
    {"getVdCount", U16(getVdCount), 1472, kWord, 0, nullptr},
    {"getPdCount", U16(getPdCount), 1480, kWord, 0, nullptr},
    {"getOnBoardMemorySize", U16(getOnBoardMemorySize), 1488, kWord, 0, nullptr},
    {"getMemoryUncorrectableErrors", U16(getMemoryUncorrectableErrors), 1494, kWord, 0, nullptr},
    {"getEccBucketCount", U16(getEccBucketCount), 1524, kWord, 0, nullptr},
    {"getCtrlInfoWord1926", U16(getCtrlInfoWord1926), 1926, kWord, 0, nullptr},
    {"getMaxSscSize", U16(getMaxSscSize), 1936, kWord, 0, nullptr},
    {"getCurrentSscSize", U16(getCurrentSscSize), 1938, kWord, 0, nullptr},
};

// Queries that read the same bit as a query of the tables above.
const FieldRow kSecondReaders[] = {
    {"isPiSupportBitSet", U8(isPiSupportBitSet), 1956, kBits, 0x01, nullptr},
    {"isDriveEmulationSupported", U8(isDriveEmulationSupported), 1958, kBits, 0x02, nullptr},
};

template <std::size_t N>
constexpr std::size_t count(const FieldRow (&)[N]) {
  return N;
}

TEST_F(AdapterDataTest, EveryCapabilityQueryReadsItsBitOrField) {
  journalOff();
  checkFieldTable(kInfo, kStatusQueries, count(kStatusQueries));
  checkFieldTable(kInfo, kSecondReaders, count(kSecondReaders));
}

TEST_F(AdapterDataTest, CapabilityQueriesWhenTheControllerInformationCannotBeRead) {
  journalOff();
  failWith(kInfo, 3, 0);
  auto data = fresh();
  long value = 0;
  // The queries over several bits answer the read's status too, never a
  // fixed yes or no, and leave their output as it was.
  struct Unread {
    const char* name;
    int (*query)(AdapterDataQdx&, std::uint8_t*);
  };
  static const Unread kSeveralBits[] = {
      {"isCtrlInfoExtendedSupported", [](AdapterDataQdx& d, std::uint8_t* f) { return d.isCtrlInfoExtendedSupported(f); }},
      {"isDriveHealthSupported", [](AdapterDataQdx& d, std::uint8_t* f) { return d.isDriveHealthSupported(f); }},
      {"isTransportableVdSupported", [](AdapterDataQdx& d, std::uint8_t* f) { return d.isTransportableVdSupported(f); }},
      {"isSscRaidLevelSupported(0)", [](AdapterDataQdx& d, std::uint8_t* f) { return d.isSscRaidLevelSupported(0, f); }},
      {"isSscRaidLevelSupported(6)", [](AdapterDataQdx& d, std::uint8_t* f) { return d.isSscRaidLevelSupported(6, f); }},
  };
  for (const Unread& row : kSeveralBits) {
    SCOPED_TRACE(row.name);
    std::uint8_t flag = 0xEE;
    EXPECT_EQ(row.query(*data, &flag), 3);
    EXPECT_EQ(flag, 0xEE);
  }
  for (const FieldRow& row : kStatusQueries) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.query(*data, &value), 3);
    EXPECT_TRUE(value == 0xEE || value == 0xEEEE) << value;
  }
  // hasCpld writes nothing and still answers 0.
  std::uint32_t cpld = 7;
  EXPECT_EQ(data->hasCpld(&cpld), 0);
  EXPECT_EQ(cpld, 7u);
  std::string text = "kept";
  EXPECT_EQ(data->getFirmwareVersion(&text), 3);
  EXPECT_EQ(text, "kept");
}

TEST_F(AdapterDataTest, TheControllerInformationIsFetchedOncePerObject) {
  auto data = fresh();
  std::uint8_t flag = 0;
  std::uint16_t word = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data->isMultipathSupported(&flag), 0);
    EXPECT_EQ(data->getVdCount(&word), 0);
    EXPECT_EQ(data->isNcqSupported(&flag), 0);
  }
  EXPECT_EQ(sentCount(kInfo), 1u);
  // The security-reboot query answers from the kept copy while nothing has
  // been sent that may change the controller.
  EXPECT_EQ(data->needsRebootForSecurityOperation(&flag), 0);
  EXPECT_EQ(sentCount(kInfo), 1u);
  // After a command that acts on the controller it fetches afresh and
  // leaves the fresh copy for the queries after it.
  patchByte(kInfo, 1528, 0x40, 0x40);
  ASSERT_EQ(data->startBbuLearn(), 0);
  flag = 0;
  EXPECT_EQ(data->needsRebootForSecurityOperation(&flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(data->needsRebootForSecurityOperation(&flag), 0);
  EXPECT_EQ(data->isMultipathSupported(&flag), 0);
  EXPECT_EQ(sentCount(kInfo), 2u);
  // A failed fetch keeps nothing: the next query asks again.
  auto other = fresh();
  failWith(kInfo, 0x0B);
  EXPECT_EQ(other->getVdCount(&word), 0x0B);
  EXPECT_EQ(other->getVdCount(&word), 0);
  EXPECT_EQ(sentCount(kInfo), 4u);
}

TEST_F(AdapterDataTest, QueriesOverSeveralBits) {
  struct Case {
    const char* what;
    std::size_t byte;
    std::uint8_t value;
    std::size_t byte2;
    std::uint8_t value2;
    int (*query)(AdapterDataQdx&);
    int expect;
  };
  static const Case cases[] = {
      {"drive health from 1457 bit 4", 1457, 0x10, 1510, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isDriveHealthSupported(&f), 0); return int{f}; }, 1},
      {"drive health from 1510 bit 2", 1457, 0x00, 1510, 0x04, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isDriveHealthSupported(&f), 0); return int{f}; }, 1},
      {"no drive health", 1457, 0x00, 1510, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isDriveHealthSupported(&f), 0); return int{f}; }, 0},
      {"extended info: both bits", 2044, 0x01, 2120, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isCtrlInfoExtendedSupported(&f), 0); return int{f}; }, 1},
      {"extended info: 2044 alone", 2044, 0x01, 2120, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isCtrlInfoExtendedSupported(&f), 0); return int{f}; }, 0},
      {"extended info: 2120 alone", 2044, 0x00, 2120, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isCtrlInfoExtendedSupported(&f), 0); return int{f}; }, 0},
      {"transportable: non-zero count", 1998, 0x03, 1998, 0x03, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isTransportableVdSupported(&f), 0); return int{f}; }, 1},
      {"transportable: none", 1998, 0x00, 1998, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isTransportableVdSupported(&f), 0); return int{f}; }, 0},
      {"SSD-cache RAID 0 forbidden", 1501, 0x10, 1500, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(0, &f), 0); return int{f}; }, 0},
      {"SSD-cache RAID 0", 1501, 0x00, 1500, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(0, &f), 0); return int{f}; }, 1},
      {"SSD-cache RAID 1", 1501, 0x20, 1500, 0x02, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(1, &f), 0); return int{f}; }, 1},
      {"SSD-cache RAID 1 not offered", 1501, 0x20, 1500, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(1, &f), 0); return int{f}; }, 0},
      {"SSD-cache RAID 5", 1501, 0x40, 1500, 0x04, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(5, &f), 0); return int{f}; }, 1},
      {"SSD-cache level 35", 1501, 0x80, 1500, 0x08, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(35, &f), 0); return int{f}; }, 1},
      {"SSD-cache RAID 6 never", 1501, 0xFF, 1500, 0xFF, [](AdapterDataQdx& d) { std::uint8_t f = 9; EXPECT_EQ(d.isSscRaidLevelSupported(6, &f), 0); return int{f}; }, 0},
      {"PRL 11 from bit 2", 1501, 0x04, 1501, 0x04, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isPrl11Supported(&f); return int{f}; }, 1},
      {"PRL 11 from bit 3", 1501, 0x08, 1501, 0x08, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isPrl11Supported(&f); return int{f}; }, 1},
      {"no PRL 11", 1501, 0x00, 1501, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isPrl11Supported(&f); return int{f}; }, 0},
      {"RAID 00 bit never reported", 1501, 0x01, 1501, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isRaid00Restricted(&f); return int{f}; }, 0},
      {"no key: unavailable", 1528, 0x04, 1528, 0x04, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isLockKeyUnavailable(&f); return int{f}; }, 1},
      {"no key, bit 2 clear: unavailable", 1528, 0x00, 1528, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isLockKeyUnavailable(&f); return int{f}; }, 1},
      {"key read at boot", 1528, 0x02, 1528, 0x02, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isLockKeyUnavailable(&f); return int{f}; }, 0},
      {"key not read at boot", 1528, 0x06, 1528, 0x06, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isLockKeyUnavailable(&f); return int{f}; }, 1},
      {"1457 bit 0 set writes 1", 1457, 0x01, 1457, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isCtrlInfoByte1457Bit0Set(&f); return int{f}; }, 1},
      {"1457 bit 0 clear leaves the value", 1457, 0x00, 1457, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isCtrlInfoByte1457Bit0Set(&f); return int{f}; }, 9},
      {"CPLD present", 1457, 0x40, 1457, 0x40, [](AdapterDataQdx& d) { std::uint32_t f = 9; d.hasCpld(&f); return static_cast<int>(f); }, 1},
      {"no CPLD", 1457, 0x00, 1457, 0x00, [](AdapterDataQdx& d) { std::uint32_t f = 9; d.hasCpld(&f); return static_cast<int>(f); }, 0},
      {"max VDs per array", 1928, 0x00, 1928, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.getMaxVdsPerArray(&f); return int{f}; }, 16},
      {"max VDs per array set", 1928, 0x20, 1928, 0x20, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.getMaxVdsPerArray(&f); return int{f}; }, 32},
      {"override from 1929", 1929, 0x07, 1928, 0x20, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.getMaxVdsPerArrayOverride(&f); return int{f}; }, 7},
      {"override from 1928", 1929, 0x00, 1928, 0x20, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.getMaxVdsPerArrayOverride(&f); return int{f}; }, 32},
      {"override without either", 1929, 0x00, 1928, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.getMaxVdsPerArrayOverride(&f); return int{f}; }, 0},
      {"SSD cache supported", 1936, 0x00, 1937, 0x01, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isSscSupported(&f); return int{f}; }, 1},
      {"no SSD cache", 1936, 0x00, 1937, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; d.isSscSupported(&f); return int{f}; }, 0},
      {"word 1996 zero reads 16", 1996, 0x00, 1997, 0x00, [](AdapterDataQdx& d) { std::uint16_t f = 9; d.getCtrlInfoWord1996(&f); return int{f}; }, 16},
      {"word 1996", 1996, 0x34, 1997, 0x12, [](AdapterDataQdx& d) { std::uint16_t f = 9; d.getCtrlInfoWord1996(&f); return int{f}; }, 0x1234},
      {"forward compatible", 1532, 0x00, 1533, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; std::uint16_t a = 1, b = 1; d.checkForwardCompatibility(&f, &a, &b); return f * 100 + a * 10 + b; }, 0},
      {"forward refused", 1532, 0x03, 1533, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; std::uint16_t a = 1, b = 1; d.checkForwardCompatibility(&f, &a, &b); return f * 100 + a * 10 + b; }, 130},
      {"backward never refused", 1534, 0x05, 1535, 0x00, [](AdapterDataQdx& d) { std::uint8_t f = 9; std::uint16_t a = 1, b = 1; d.checkBackwardCompatibility(&f, &a, &b); return f * 100 + a * 10 + b; }, 50},
  };
  journalOff();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char first[3], second[3];
    std::snprintf(first, sizeof first, "%02x", c.value);
    std::snprintf(second, sizeof second, "%02x", c.value2);
    setPatches({{{"opcode", "0x01010000"}, {"offset", c.byte}, {"hex", first}},
                {{"opcode", "0x01010000"}, {"offset", c.byte2}, {"hex", second}}});
    auto data = fresh();
    EXPECT_EQ(c.query(*data), c.expect);
  }
}

TEST_F(AdapterDataTest, TemperaturesTuningValuesAndTexts) {
  patchByte(kInfo, 1457, 0x04, 0x0C);   // ROC sensor, no controller sensor
  patchByte(kInfo, 1993, 61);
  patchByte(kInfo, 1994, 47);
  patchAnswer(kInfo, 1584, "0a0b0c0d");
  patchAnswer(kInfo, 1344, "5175656e6469782d393000");   // "Quendix-90"
  patchAnswer(kInfo, 1600, "32342e32312e302d3030343200");   // "24.21.0-0042"
  std::string domain;
  for (int i = 0; i < 16; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", i);
    domain += pair;
  }
  patchAnswer(kInfo, 2004, domain);
  auto data = fresh();
  std::uint8_t present = 9, degrees = 0;
  ASSERT_EQ(data->getRocTemperature(&present, &degrees), 0);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(degrees, 61);
  ASSERT_EQ(data->getCtrlTemperature(&present, &degrees), 0);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(degrees, 47);
  std::uint8_t flushLines = 0, second = 0;
  ASSERT_EQ(data->getPerfTunerValues(1, &flushLines, &second), 0);
  EXPECT_EQ(flushLines, 0x0C);
  EXPECT_EQ(second, 0x0D);
  // The highest mode index still reads inside the record.
  EXPECT_EQ(data->getPerfTunerValues(255, &flushLines, &second), 0);
  std::string text;
  ASSERT_EQ(data->getProductName(&text), 0);
  EXPECT_EQ(text, "Quendix-90");
  ASSERT_EQ(data->getPackageVersion(&text), 0);
  EXPECT_EQ(text, "24.21.0-0042");
  ASSERT_EQ(data->getDomainId(&text), 0);
  EXPECT_EQ(text, "000102030405060708090a0b0c0d0e0f");
}

TEST_F(AdapterDataTest, ImageVersionsComeFromTheFirstMatchingComponent) {
  // Three components: "BIOS", "APPX" (matches the firmware by its first
  // three letters), "BTBL".
  auto entry = [](const char* name, const char* version) {
    std::string hex;
    char byte[3];
    for (int i = 0; i < 8; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", i < static_cast<int>(std::strlen(name)) ? name[i] : 0);
      hex += byte;
    }
    for (int i = 0; i < 32; ++i) {
      std::snprintf(byte, sizeof byte, "%02x", i < static_cast<int>(std::strlen(version)) ? version[i] : 0);
      hex += byte;
    }
    return hex;
  };
  patchAnswer(kInfo, 180, "03000000");
  patchAnswer(kInfo, 184, entry("BIOS", "7.10.0"));
  patchAnswer(kInfo, 184 + 72, entry("APPX", "5.100.0-2890"));
  patchAnswer(kInfo, 184 + 144, entry("BTBL", "4.2"));
  auto data = fresh();
  std::string version;
  ASSERT_EQ(data->getFirmwareVersion(&version), 0);
  EXPECT_EQ(version, "5.100.0-2890");
  ASSERT_EQ(data->getBiosVersion(&version), 0);
  EXPECT_EQ(version, "7.10.0");
  ASSERT_EQ(data->getBootBlockVersion(&version), 0);
  EXPECT_EQ(version, "4.2");

  // A count of 0 finds nothing; a count beyond the record's eight entries
  // is bounded by them.
  patchAnswer(kInfo, 180, "00000000");
  auto none = fresh();
  version = "kept";
  EXPECT_EQ(none->getFirmwareVersion(&version), -1);
  EXPECT_EQ(version, "kept");
  patchAnswer(kInfo, 180, "ffffffff");
  auto huge = fresh();
  EXPECT_EQ(huge->getBiosVersion(&version), 0);
  EXPECT_EQ(huge->getBootBlockVersion(&version), 0);
  patchAnswer(kInfo, 180, "03000000");
  patchAnswer(kInfo, 184 + 144, entry("NVDT", "1"));
  auto missing = fresh();
  EXPECT_EQ(missing->getBootBlockVersion(&version), -1);
}

TEST_F(AdapterDataTest, AllowedOperationBits) {
  // Without the allowed-operations record both operations are allowed and
  // nothing is read.
  patchByte(kInfo, 1506, 0x00, 0x40);
  auto without = fresh();
  std::uint8_t bit = 9;
  ASSERT_EQ(without->isCfgAllowedOpBit0(&bit), 0);
  EXPECT_EQ(bit, 1);
  ASSERT_EQ(without->isCfgAllowedOpBit1(&bit), 0);
  EXPECT_EQ(bit, 1);
  EXPECT_EQ(sentCount(0x04070000), 0u);

  patchByte(kInfo, 1506, 0x40, 0x40);
  patchAnswer(0x04070000, 0, "02");
  auto with = fresh();
  ASSERT_EQ(with->isCfgAllowedOpBit0(&bit), 0);
  EXPECT_EQ(bit, 0);
  ASSERT_EQ(with->isCfgAllowedOpBit1(&bit), 0);
  EXPECT_EQ(bit, 1);
  // The word is read again on every use.
  EXPECT_EQ(sentCount(0x04070000), 2u);
  failWith(0x04070000, 0x0C);
  bit = 9;
  EXPECT_EQ(with->isCfgAllowedOpBit1(&bit), 0x0C);
  EXPECT_EQ(bit, 9);
}

}  // namespace
