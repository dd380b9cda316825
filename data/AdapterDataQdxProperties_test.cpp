// The controller properties record through the real path: every getter
// against patched answers, every setter in one committed write, the
// setters with their own rules, and the commit's change mark.
#include <cstring>

#include <gtest/gtest.h>

#include "data/AdapterDataTestSupport.h"
#include "hwsim/Json.h"

namespace {

using datatest::AdapterDataTest;
using datatest::Bytes;

// Both requests move the same 64-byte record, so an image taken with kRead can be patched and
// compared byte for byte with what a later kWrite carries. The tests also count requests by these
// two codes to prove when the data object fetches and when it writes.
constexpr std::uint32_t kRead = 0x01020100;
constexpr std::uint32_t kWrite = 0x01020200;

using datatest::FieldKind;
using datatest::FieldRow;

// Wraps a getter so that outputs of different types fit one table: the result is widened into a
// long and the status is handed back. The variable starts at 0xEE, so a getter that returns 0
// without storing anything leaves a recognisable value instead of an undefined one.
#define U8(fn) [](AdapterDataQdx& d, long* v) { std::uint8_t x = 0xEE; int s = d.fn(&x); *v = x; return s; }
#define U16(fn) [](AdapterDataQdx& d, long* v) { std::uint16_t x = 0xEEEE; int s = d.fn(&x); *v = x; return s; }
// Same idea for getters that take an int pointer, even where the field behind them is a single
// byte or bit, such as loadBalanceMode at byte 29.
#define I32(fn) [](AdapterDataQdx& d, long* v) { int x = 0x0EEE; int s = d.fn(&x); *v = x; return s; }

constexpr FieldKind kByte = FieldKind::kByte, kWord = FieldKind::kWord, kBits = FieldKind::kBits;

// Expected answer for a getter that reduces its byte to a flag: a stored 7 and a stored 1 must
// both read as 1.
long nonZero(long v) { return v != 0 ? 1 : 0; }
// Expected answer for a field whose stored bit has the opposite sense to the getter: with bit 0x08
// of byte 35 set, getLDLimit answers 0, and with it clear it answers 1.
long inverted(long v) { return v == 0 ? 1 : 0; }

TEST_F(AdapterDataTest, EveryPropertiesGetterReadsItsField) {
  journalOff();
  // Columns are the trace name, the wrapped getter, the byte offset in the record, the kind of
  // field, the bit mask (used for kBits rows, 0 elsewhere) and an optional conversion from the
  // stored value to the expected answer. Several rows share an offset, so a wrong mask shows up as
  // a neighbour's bit.
  const FieldRow rows[] = {
      {"seqNum", U16(getPropertiesSeqNum), 0, kWord, 0, nullptr},
      {"predFailPollInterval", U16(getPredFailPollInterval), 2, kWord, 0, nullptr},
      {"interruptThrottleCount", U16(getInterruptThrottleCount), 4, kWord, 0, nullptr},
      {"interruptThrottleTime", U16(getInterruptThrottleTime), 6, kWord, 0, nullptr},
      {"rebuildRate", U8(getRebuildRate), 8, kByte, 0, nullptr},
      {"patrolReadRate", U8(getPatrolReadRate), 9, kByte, 0, nullptr},
      {"bgiRate", U8(getBgiRate), 10, kByte, 0, nullptr},
      {"ccRate", U8(getCcRate), 11, kByte, 0, nullptr},
      {"reconRate", U8(getReconRate), 12, kByte, 0, nullptr},
      {"cacheFlushInterval", U8(getCacheFlushInterval), 13, kByte, 0, nullptr},
      {"maxSpinupDrives", U8(getMaxSpinupDrives), 14, kByte, 0, nullptr},
      {"spinupGroupDelay", U8(getSpinupGroupDelay), 15, kByte, 0, nullptr},
      {"clusterState", U8(getClusterState), 16, kByte, 0, nonZero},
      {"coercionMode", U8(getCoercionMode), 17, kByte, 0, nullptr},
      {"autoRebuild", U8(getAutoRebuild), 19, kByte, 0, nullptr},
      {"batteryWarning", U8(getBatteryWarning), 20, kByte, 0, nullptr},
      {"eccBucketSize", U8(getEccBucketSize), 21, kByte, 0, nullptr},
      {"eccBucketLeakRate", U16(getEccBucketLeakRate), 22, kWord, 0, nullptr},
      {"restoreHotspareOnInsertion", U8(getRestoreHotspareOnInsertion), 24, kByte, 0, nullptr},
      {"exposeEnclosureDevices", U8(getExposeEnclosureDevices), 25, kByte, 0, nullptr},
      {"maintainPdFailHistory", U8(getMaintainPdFailHistory), 26, kByte, 0, nullptr},
      {"abortCCOnError", U8(getAbortCCOnError), 28, kByte, 0, nullptr},
      {"loadBalanceMode", I32(getLoadBalanceMode), 29, kByte, 0, nullptr},
      {"autoDetectBackplane", U8(getAutoDetectBackplane), 30, kByte, 0, nullptr},
      {"propByte31", U8(getPropByte31), 31, kByte, 0, nullptr},
      {"copyBack", I32(getCopyBackState), 32, kBits, 0x01, nullptr},
      {"smartCopyBack", I32(getSMARTCopyBackState), 32, kBits, 0x02, nullptr},
      {"prCorrectUncfgdAreas", I32(getPrCorrectUncfgdAreas), 32, kBits, 0x04, nullptr},
      {"useFdeOnly", I32(getUseFDEOnlyEncrypt), 32, kBits, 0x08, nullptr},
      {"ncq", I32(getNCQState), 32, kBits, 0x10, nullptr},
      {"ssdSmartCopyBack", I32(getSSDSMARTCopyBackState), 32, kBits, 0x20, nullptr},
      {"ssdPatrolRead", U8(getSSDPatrolReadState), 32, kBits, 0x40, nullptr},
      {"spinDownUnconfigured", I32(getEnableSpinDnUnconfState), 32, kBits, 0x80, nullptr},
      {"autoEnhancedImport", I32(getAutoEnhancedImportState), 33, kBits, 0x01, nullptr},
      {"disableOnlineCtrlReset", U8(getDisableOnlineCtrlReset), 33, kBits, 0x04, nullptr},
      {"bootWithPreservedCache", U8(getAllowBootWithPreservedCache), 33, kBits, 0x08, nullptr},
      {"disableSpinDownHotSpares", I32(getDisableSpinDnHSState), 33, kBits, 0x10, nullptr},
      {"jbod", I32(getJBODState), 33, kBits, 0x20, nullptr},
      {"cacheBypass", I32(getCacheBypassState), 33, kBits, 0x40, nullptr},
      {"driveActivityForLocate", U8(getUseDriveActivityForLocate), 33, kBits, 0x80, nullptr},
      {"preventEnablePi", U8(getPreventEnablePI), 34, kBits, 0x01, nullptr},
      {"preventPiImport", U8(getPreventPIImport), 34, kBits, 0x02, nullptr},
      {"globalSparesForEmergency", U8(getUseGlobalSparesForEmergency), 34, kBits, 0x04, nullptr},
      {"unconfGoodForEmergency", U8(getUseUnconfGoodForEmergency), 34, kBits, 0x08, nullptr},
      {"emergencySparesForSmart", U8(getUseEmergencySparesForSMARTer), 34, kBits, 0x10, nullptr},
      {"forceSgpio", U8(getForceSgpioState), 34, kBits, 0x20, nullptr},
      {"configAutoBalance", I32(getConfigAutoBalance), 34, kBits, 0x40, nullptr},
      {"failPdOnSmartError", U8(getFailPdOnSmartError), 34, kBits, 0x80, nullptr},
      {"flushWriteVerify", U8(getFlushWriteVerify), 35, kBits, 0x01, nullptr},
      {"immediateIo", U8(getImmediateIO), 35, kBits, 0x02, nullptr},
      {"ldLimit", U8(getLDLimit), 35, kBits, 0x08, inverted},
      {"sata3G", U8(getLimitMaxRateSATAto3G), 35, kBits, 0x20, nullptr},
      {"driveActivityLed", U8(getDriveActivityLED), 35, kBits, 0x40, nullptr},
      {"sesMonitoring", U8(getSesMonitoring), 35, kBits, 0x80, nullptr},
      {"largeIo", U8(getLargeIoSupport), 36, kBits, 0x01, nullptr},
      {"largeQDepth", U8(getLargeQDepth), 36, kBits, 0x02, nullptr},
      {"spinDownTime", U16(getDefaultSpinDownTime), 38, kWord, 0, nullptr},
      {"vdPowerSavePolicy", U8(getVdPowerSavePolicy), 40, kByte, 0, nullptr},
      {"disableLdPsInterval", U8(getDisableLDPSInterval), 41, kByte, 0, nullptr},
      {"disableLdPsTime", U16(getDisableLdPsTime), 42, kWord, 0, nullptr},
      {"spinUpEncDrvCnt", U8(getSpinUpEncDrvCnt), 44, kByte, 0, nullptr},
      {"spinUpEncDelay", U8(getSpinUpEncDelay), 45, kByte, 0, nullptr},
      {"defaultViewSpace", U8(getDefaultViewSpace), 52, kByte, 0, nullptr},
      {"autoSnapshotSpace", U8(getAutoSnapshotSpace), 53, kByte, 0, nullptr},
      {"hddThermalPollInterval", U16(getHDDThermalPollInterval), 56, kWord, 0, nullptr},
      {"ssdThermalPollInterval", U16(getSSDThermalPollInterval), 58, kWord, 0, nullptr},
      {"jbodWriteCache", U8(getJbodWriteCache), 60, kByte, 0, nullptr},
      {"dgdDetectionType", U8(getPDDgdDetectionType), 61, kBits, 0x03, nullptr},
      {"dgdCorrectiveAction", U8(getPDDgdCorrectiveAction), 61, kBits, 0x04, nullptr},
      {"dgdErrorThreshold", U8(getPDDgdErrorThreshold), 61, kBits, 0x30, nullptr},
  };
  // The element count has to be passed along because the array decays to a pointer in the call.
  checkFieldTable(kRead, rows, sizeof rows / sizeof rows[0]);
}

// One setter: the value of each pass and the field it must leave in the
// written record.
struct SetterRow {
  const char* name;
  // A plain function pointer, so the lambdas made by the macros below must stay without captures.
  // It returns the setter's status.
  int (*set)(AdapterDataQdx&, int pass);
  std::size_t offset;
  // 1 or 2 bytes. A width of 2 means a little-endian word that is replaced whole, and the mask is
  // then not consulted.
  unsigned width;
  // The bits of a one-byte field that the setter owns; the other bits of that byte must survive.
  // 0xFF claims the whole byte.
  std::uint8_t mask;
  // Expected field content for pass 0 and pass 1, already in its place within the byte: threshold
  // 2 under mask 0x30 is listed as 0x20, not as 2.
  std::uint16_t expect[2];
};

// Pass 0 hands over a, pass 1 hands over b. The value lives only inside the lambda, so the pointer
// is valid just for the duration of the call and the setter has to take its value before
// returning.
#define BYTE_PTR(fn, a, b) [](AdapterDataQdx& d, int p) { std::uint8_t v = p ? b : a; return d.fn(&v); }
#define WORD_PTR(fn, a, b) [](AdapterDataQdx& d, int p) { std::uint16_t v = p ? b : a; return d.fn(&v); }
#define INT_PTR(fn, a, b) [](AdapterDataQdx& d, int p) { int v = p ? b : a; return d.fn(&v); }
// For setters that take their argument by value. Some rows pass more than a byte on purpose:
// setClusterState gets 0x101 and must store 1, and setLDLimit gets 0x100, which must still count
// as nonzero even though its low byte is 0.
#define VALUE(fn, a, b) [](AdapterDataQdx& d, int p) { return d.fn(p ? b : a); }

// All setters run on one object before a single commit, so a setter that disturbs a neighbour's
// field, or drops an earlier change, shows up in the final byte comparison. A new row needs values
// that differ between the passes, otherwise one of them proves nothing.
TEST_F(AdapterDataTest, EverySetterChangesOnlyItsFieldAndOneWriteCarriesThemAll) {
  // Bit setters take bit 0 of their value: 3 sets the bit, 2 clears it.
  const SetterRow rows[] = {
      {"predFailPollInterval", WORD_PTR(setPredFailPollInterval, 0x1234, 0x0321), 2, 2, 0xFF, {0x1234, 0x0321}},
      {"interruptThrottleCount", WORD_PTR(setInterruptThrottleCount, 17, 19), 4, 2, 0xFF, {17, 19}},
      {"interruptThrottleTime", WORD_PTR(setInterruptThrottleTime, 0x0102, 0x0201), 6, 2, 0xFF, {0x0102, 0x0201}},
      {"rebuildRate", BYTE_PTR(setRebuildRate, 40, 41), 8, 1, 0xFF, {40, 41}},
      {"patrolReadRate", BYTE_PTR(setPatrolReadRate, 20, 21), 9, 1, 0xFF, {20, 21}},
      {"bgiRate", BYTE_PTR(setBgiRate, 31, 32), 10, 1, 0xFF, {31, 32}},
      {"ccRate", BYTE_PTR(setCcRate, 33, 34), 11, 1, 0xFF, {33, 34}},
      {"reconRate", BYTE_PTR(setReconRate, 35, 36), 12, 1, 0xFF, {35, 36}},
      {"cacheFlushInterval", BYTE_PTR(setCacheFlushInterval, 7, 9), 13, 1, 0xFF, {7, 9}},
      {"maxSpinupDrives", BYTE_PTR(setMaxSpinupDrives, 5, 6), 14, 1, 0xFF, {5, 6}},
      {"spinupGroupDelay", BYTE_PTR(setSpinupGroupDelay, 11, 12), 15, 1, 0xFF, {11, 12}},
      {"clusterState", VALUE(setClusterState, 0x101u, 0u), 16, 1, 0xFF, {1, 0}},
      {"coercionMode", BYTE_PTR(setCoercionMode, 2, 1), 17, 1, 0xFF, {2, 1}},
      {"autoRebuild", BYTE_PTR(setAutoRebuild, 1, 0), 19, 1, 0xFF, {1, 0}},
      {"batteryWarning", VALUE(setBatteryWarning, 1, 0), 20, 1, 0xFF, {1, 0}},
      {"eccBucketSize", VALUE(setEccBucketSize, 15, 14), 21, 1, 0xFF, {15, 14}},
      {"eccBucketLeakRate", VALUE(setEccBucketLeakRate, 1440, 1441), 22, 2, 0xFF, {1440, 1441}},
      {"restoreHotspare", VALUE(setRestoreHotspareOnInsertion, 1, 0), 24, 1, 0xFF, {1, 0}},
      {"exposeEnclosure", BYTE_PTR(setExposeEnclosureDevices, 1, 0), 25, 1, 0xFF, {1, 0}},
      {"maintainPdFailHistory", BYTE_PTR(setMaintainPdFailHistory, 1, 0), 26, 1, 0xFF, {1, 0}},
      {"abortCcOnError", VALUE(setAbortCCOnError, 1, 0), 28, 1, 0xFF, {1, 0}},
      {"loadBalance", INT_PTR(setLoadBalanceMode, 0, 1), 29, 1, 0xFF, {1, 0}},
      {"autoDetectBackplane", BYTE_PTR(setAutoDetectBackplane, 3, 2), 30, 1, 0xFF, {3, 2}},
      {"propByte31", VALUE(setPropByte31, 0x31, 0x13), 31, 1, 0xFF, {0x31, 0x13}},
      {"copyBackFlag", INT_PTR(setCopyBackFlag, 3, 2), 32, 1, 0x01, {0x01, 0}},
      {"smartCopyBack", INT_PTR(setSMARTCopyBackState, 3, 2), 32, 1, 0x02, {0x02, 0}},
      {"prCorrect", INT_PTR(setPrCorrectUncfgdAreas, 3, 2), 32, 1, 0x04, {0x04, 0}},
      {"fdeOnly", INT_PTR(setUseFDEOnlyEncrypt, 3, 2), 32, 1, 0x08, {0x08, 0}},
      {"ncq", VALUE(setNCQState, 3, 2), 32, 1, 0x10, {0x10, 0}},
      {"ssdSmartCopyBack", INT_PTR(setSSDSMARTCopyBackState, 3, 2), 32, 1, 0x20, {0x20, 0}},
      {"ssdPatrolRead", VALUE(setSSDPatrolReadState, 3, 2), 32, 1, 0x40, {0x40, 0}},
      {"spinDownUnconf", VALUE(setEnableSpinDnUnconfState, 3, 2), 32, 1, 0x80, {0x80, 0}},
      {"autoEnhancedImport", VALUE(setAutoEnhancedImportState, 3, 2), 33, 1, 0x01, {0x01, 0}},
      {"disableOcr", VALUE(setDisableOnlineCtrlReset, 3, 2), 33, 1, 0x04, {0x04, 0}},
      {"bootWithCache", VALUE(setAllowBootWithPreservedCache, 3, 2), 33, 1, 0x08, {0x08, 0}},
      {"disableSpinDownHs", VALUE(setDisableSpinDnHSState, 3, 2), 33, 1, 0x10, {0x10, 0}},
      {"jbod", INT_PTR(setJBODState, 3, 2), 33, 1, 0x20, {0x20, 0}},
      {"cacheBypass", INT_PTR(setCacheBypassState, 3, 2), 33, 1, 0x40, {0x40, 0}},
      {"activityLocate", VALUE(setUseDriveActivityForLocate, 3, 2), 33, 1, 0x80, {0x80, 0}},
      {"preventEnablePi", BYTE_PTR(setPreventEnablePI, 3, 2), 34, 1, 0x01, {0x01, 0}},
      {"preventPiImport", BYTE_PTR(setPreventPIImport, 3, 2), 34, 1, 0x02, {0x02, 0}},
      {"globalSpares", BYTE_PTR(setUseGlobalSparesForEmergency, 3, 2), 34, 1, 0x04, {0x04, 0}},
      {"unconfGood", BYTE_PTR(setUseUnconfGoodForEmergency, 3, 2), 34, 1, 0x08, {0x08, 0}},
      {"emergencySmart", BYTE_PTR(setUseEmergencySparesForSMARTer, 3, 2), 34, 1, 0x10, {0x10, 0}},
      {"forceSgpio", BYTE_PTR(setForceSgpioState, 3, 2), 34, 1, 0x20, {0x20, 0}},
      {"autoBalance", VALUE(setConfigAutoBalance, 3, 2), 34, 1, 0x40, {0x40, 0}},
      {"failOnSmart", BYTE_PTR(setFailPdOnSmartError, 3, 2), 34, 1, 0x80, {0x80, 0}},
      {"flushWriteVerify", VALUE(setFlushWriteVerify, 3, 2), 35, 1, 0x01, {0x01, 0}},
      {"immediateIo", VALUE(setImmediateIO, 3, 2), 35, 1, 0x02, {0x02, 0}},
      {"ldLimit", VALUE(setLDLimit, 0x100u, 1u), 35, 1, 0x08, {0x08, 0}},
      {"sata3G", VALUE(setLimitMaxRateSATAto3G, 3, 2), 35, 1, 0x20, {0x20, 0}},
      {"activityLed", VALUE(setDriveActivityLED, 3, 2), 35, 1, 0x40, {0x40, 0}},
      {"sesMonitoring", VALUE(setSesMonitoring, 3, 2), 35, 1, 0x80, {0x80, 0}},
      {"largeIo", VALUE(setLargeIoSupport, 3, 2), 36, 1, 0x01, {0x01, 0}},
      {"largeQDepth", VALUE(setLargeQDepth, 3, 2), 36, 1, 0x02, {0x02, 0}},
      {"spinDownTime", VALUE(setDefaultSpinDownTime, 30, 60), 38, 2, 0xFF, {30, 60}},
      {"powerSavePolicy", VALUE(setVdPowerSavePolicy, 2, 1), 40, 1, 0xFF, {2, 1}},
      {"ldpsInterval", VALUE(setDisableLDPSInterval, 4, 5), 41, 1, 0xFF, {4, 5}},
      {"ldpsTime", VALUE(setDisableLdPsTime, 0x0F00, 0x00F0), 42, 2, 0xFF, {0x0F00, 0x00F0}},
      {"encDrvCnt", VALUE(setSpinUpEncDrvCnt, 4, 3), 44, 1, 0xFF, {4, 3}},
      {"encDelay", VALUE(setSpinUpEncDelay, 12, 13), 45, 1, 0xFF, {12, 13}},
      {"perfMode", VALUE(setPerfMode, 6, 1), 47, 1, 0x03, {2, 1}},
      {"viewSpace", VALUE(setDefaultViewSpace, 25, 26), 52, 1, 0xFF, {25, 26}},
      {"snapshotSpace", VALUE(setAutoSnapshotSpace, 27, 28), 53, 1, 0xFF, {27, 28}},
      {"hddThermal", WORD_PTR(setHDDThermalPollInterval, 300, 301), 56, 2, 0xFF, {300, 301}},
      {"ssdThermal", WORD_PTR(setSSDThermalPollInterval, 302, 303), 58, 2, 0xFF, {302, 303}},
      {"jbodWriteCache", BYTE_PTR(setJbodWriteCache, 1, 2), 60, 1, 0xFF, {1, 2}},
      {"dgdType", VALUE(setPDDgdDetectionType, 7, 1), 61, 1, 0x03, {3, 1}},
      {"dgdAction", VALUE(setPDDgdCorrectiveAction, 3, 2), 61, 1, 0x04, {0x04, 0}},
      {"dgdThreshold", VALUE(setPDDgdErrorThreshold, 2, 1), 61, 1, 0x30, {0x20, 0x10}},
  };
  // Pass 1 starts from the record that pass 0 committed, so bits that were set now have to be
  // cleared. A setter that could only set, or only clear, its bit would fail in one of the two
  // passes.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    // Taken before any change, this image becomes the expected record. The sequence number in
    // bytes 0 and 1 has no row, so it must go out exactly as it was read here.
    Bytes expected = read(kRead, 64);
    // A new object per pass, so that the record is fetched again and holds what the previous pass
    // left in the controller.
    auto data = fresh();
    for (const SetterRow& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_EQ(row.set(*data, pass), 0);
      // Words are laid down low byte first: 0x1234 at offset 2 gives 0x34 in byte 2 and 0x12 in
      // byte 3.
      if (row.width == 2) {
        expected[row.offset] = static_cast<std::uint8_t>(row.expect[pass]);
        expected[row.offset + 1] = static_cast<std::uint8_t>(row.expect[pass] >> 8);
      } else {
        // Merges rather than assigns, because several rows build up the same byte. In pass 0 byte
        // 61 collects 0x03, 0x04 and 0x20, so its owned bits end as 0x27 while bits 3, 6 and 7
        // keep what the controller reported.
        expected[row.offset] = static_cast<std::uint8_t>((expected[row.offset] & ~row.mask) |
                                                         (row.expect[pass] & row.mask));
      }
    }
    // Counted relative to this point because the second pass still sees the first pass's write in
    // the record of requests.
    const std::size_t writesBefore = sentCount(kWrite);
    ASSERT_EQ(data->commitCtrlProperties(), 0);
    auto writes = sent(kWrite);
    ASSERT_EQ(writes.size(), writesBefore + 1);
    Bytes written = dataOf(writes.back());
    // Must hold before the loop below indexes 64 bytes.
    ASSERT_EQ(written.size(), 64u);
    // Covers bytes without any setter row too, such as 18, 27 and 46: they have to go back to the
    // controller unchanged.
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(written[i], expected[i]) << "byte " << i;
    // The record was read once for all of them; a second commit sends nothing.
    EXPECT_EQ(data->commitCtrlProperties(), 0);
    EXPECT_EQ(sentCount(kWrite), writesBefore + 1);
  }
  // Each of the two passes accounts for two reads, one made by the test for its expected image and
  // one made by the data object on its first setter.
  EXPECT_EQ(sentCount(kRead), 4u);
}

// Covers the setters that a one-field table cannot describe: one that changes three bits together,
// one that refuses some arguments, and one that accepts a value without storing it.
TEST_F(AdapterDataTest, SettersWithTheirOwnRules) {
  auto data = fresh();
  // Kept for the check on byte 52 further down, so it must be read before the first commit.
  Bytes before = read(kRead, 64);
  int zero = 0, one = 1, two = 2;
  // Copyback off sets "disabled" and clears both SMART variants; on does
  // the opposite.
  ASSERT_EQ(data->setCopyBackState(&zero), 0);
  // Starts at -1, which is neither possible answer, so a getter that stores nothing cannot pass
  // for a correct one.
  int state = -1;
  ASSERT_EQ(data->getCopyBackState(&state), 0);
  // The setter and getter have opposite senses: setting 0 makes getCopyBackState answer 1, because
  // the getter reports the stored "disabled" bit.
  EXPECT_EQ(state, 1);
  ASSERT_EQ(data->getSMARTCopyBackState(&state), 0);
  EXPECT_EQ(state, 0);
  ASSERT_EQ(data->getSSDSMARTCopyBackState(&state), 0);
  EXPECT_EQ(state, 0);
  // Run after the off case on the same object, so each of the three bits is seen to change from
  // its previous state.
  ASSERT_EQ(data->setCopyBackState(&one), 0);
  ASSERT_EQ(data->getCopyBackState(&state), 0);
  EXPECT_EQ(state, 0);
  ASSERT_EQ(data->getSMARTCopyBackState(&state), 0);
  EXPECT_EQ(state, 1);
  ASSERT_EQ(data->getSSDSMARTCopyBackState(&state), 0);
  EXPECT_EQ(state, 1);

  // setLDLimit(0) selects the default limit: the getter answers 0.
  std::uint8_t limit = 9;
  ASSERT_EQ(data->setLDLimit(0), 0);
  ASSERT_EQ(data->getLDLimit(&limit), 0);
  // The start value 9 rules out an answer that was never stored.
  EXPECT_EQ(limit, 0);

  // Tuning values of mode 1 go to bytes 50 and 51; no mode above 1 is
  // written, since the record holds only two modes.
  ASSERT_EQ(data->setPerfTunerValue(1, 0x44, 0x55), 0);
  // Refused with -1 before anything is stored. Mode 1 uses the pair at 50 and 51, so a mode 2 pair
  // following it would land on bytes 52 and 53, which belong to the view and snapshot space
  // fields.
  EXPECT_EQ(data->setPerfTunerValue(2, 0x66, 0x77), -1);
  EXPECT_EQ(data->setPerfTunerValue(7, 0x66, 0x77), -1);
  // This one write also carries the copyback and limit changes made above.
  ASSERT_EQ(data->commitCtrlProperties(), 0);
  Bytes written = dataOf(sent(kWrite).back());
  EXPECT_EQ(written[50], 0x44);
  EXPECT_EQ(written[51], 0x55);
  // Proves that the refused mode 2 call did not spill into the next field.
  EXPECT_EQ(written[52], before[52]);

  // A load-balance value other than 0 or 1 leaves the byte but still marks
  // the record changed.
  auto other = fresh();
  // Read after the first object's commit, so that byte 29 is compared with the controller's
  // current value.
  Bytes now = read(kRead, 64);
  // The setter answers 0 although it ignores the 2, so a caller cannot learn from the status that
  // the value was not taken.
  ASSERT_EQ(other->setLoadBalanceMode(&two), 0);
  ASSERT_EQ(other->commitCtrlProperties(), 0);
  // One write came from the first object and one from this object. The second proves that the
  // record was marked as changed even though byte 29 stayed the same.
  ASSERT_EQ(sentCount(kWrite), 2u);
  EXPECT_EQ(dataOf(sent(kWrite).back())[29], now[29]);

  // The sequence number setter and getter.
  std::uint16_t seq = 0x4321, seqOut = 0;
  // Only the object's own copy is changed here. It is deliberately not followed by a commit, since
  // the simulated firmware refuses a write with a sequence number it does not hold.
  ASSERT_EQ(other->setPropertiesSeqNum(&seq), 0);
  ASSERT_EQ(other->getPropertiesSeqNum(&seqOut), 0);
  EXPECT_EQ(seqOut, 0x4321);
}

TEST_F(AdapterDataTest, APropertiesCommitClearsItsMarkOnlyAfterTheWriteSucceeded) {
  auto data = fresh();
  // Nothing changed: nothing is sent.
  ASSERT_EQ(data->beginCtlrPropUpdate(), 0);
  // beginCtlrPropUpdate fetches the record but does not mark it as changed, so this commit
  // succeeds without a request.
  EXPECT_EQ(data->commitCtrlProperties(), 0);
  EXPECT_EQ(sentCount(kWrite), 0u);

  std::uint8_t rate = 40;
  ASSERT_EQ(data->setRebuildRate(&rate), 0);
  // Makes the next write fail with this status. It applies once, which lets the retry below
  // succeed without any further setup.
  failWith(kWrite, 0x0B);
  // The firmware's status reaches the caller unchanged.
  EXPECT_EQ(data->commitCtrlProperties(), 0x0B);
  // The failed write is reported; the next commit tries again and succeeds.
  EXPECT_EQ(data->commitCtrlProperties(), 0);
  auto writes = sent(kWrite);
  // The failed attempt is counted as well, so the retry is the second entry.
  ASSERT_EQ(writes.size(), 2u);
  // The fallback of -1 keeps an entry without a status from passing as a success.
  EXPECT_EQ(writes[1].value("status", -1), 0);
  // The new rate survived the failed write in the object's copy; the caller did not have to set it
  // again.
  EXPECT_EQ(dataOf(writes[1])[8], 40);
  // Only now is the mark cleared. If the failure had cleared it, the retry would have sent nothing
  // and the change would have been lost.
  EXPECT_EQ(data->commitCtrlProperties(), 0);
  EXPECT_EQ(sentCount(kWrite), 2u);
  // Confirms the result from the controller's side, with a read that does not go through the data
  // object.
  EXPECT_EQ(read(kRead, 64)[8], 40);
}

// The simulated firmware refuses a write whose sequence number is not the
// one it holds (0x67) and counts it up with every change: two commits of one
// data object in one run both reach the controller.
TEST_F(AdapterDataTest, TwoCommitsOfOneObjectBothPassTheSequenceCheck) {
  auto data = fresh();
  const Bytes before = read(kRead, 64);
  // The sequence number is the little-endian word in bytes 0 and 1: 0x01 followed by 0x02 reads as
  // 0x0201.
  const std::uint16_t start = static_cast<std::uint16_t>(before[0] | (before[1] << 8));
  std::uint8_t rate = 33;
  ASSERT_EQ(data->setRebuildRate(&rate), 0);
  ASSERT_EQ(data->commitCtrlProperties(), 0);
  std::uint16_t seq = 0;
  ASSERT_EQ(data->getPropertiesSeqNum(&seq), 0);
  // After a successful commit the object counts its own copy up, in step with the firmware.
  // Without that, its next write would carry the old number and be refused. The cast makes the
  // expected value wrap from 0xFFFF to 0 like a 16-bit field, since start + 1 is computed as an
  // int.
  EXPECT_EQ(seq, static_cast<std::uint16_t>(start + 1));

  // Two further commits follow without any read in between, so a count that was right only after
  // the first commit would be caught.
  rate = 44;
  ASSERT_EQ(data->setRebuildRate(&rate), 0);
  ASSERT_EQ(data->commitCtrlProperties(), 0);
  rate = 55;
  ASSERT_EQ(data->setRebuildRate(&rate), 0);
  ASSERT_EQ(data->commitCtrlProperties(), 0);

  const Bytes now = read(kRead, 64);
  EXPECT_EQ(now[8], 55);
  // Three accepted writes move the controller's number by exactly three.
  EXPECT_EQ(static_cast<std::uint16_t>(now[0] | (now[1] << 8)), static_cast<std::uint16_t>(start + 3));
  auto writes = sent(kWrite);
  ASSERT_EQ(writes.size(), 3u);
  // Checks every write by itself, because a refused one in the middle could otherwise be hidden by
  // the final value of byte 8.
  for (const auto& write : writes) EXPECT_EQ(write.value("status", -1), 0);
  // The data object fetched the record once and did not read it again (the
  // other two reads are this test's own).
  EXPECT_EQ(sentCount(kRead), 3u);
}

TEST_F(AdapterDataTest, AFailedPropertiesFetchWritesNothingAndIsTriedAgain) {
  // Armed before the object is created, and consumed by its first read. The second failure further
  // down therefore has to be armed again.
  failWith(kRead, 3);
  auto data = fresh();
  std::uint8_t rate = 0xEE;
  EXPECT_EQ(data->getRebuildRate(&rate), 3);
  // On a failed fetch the getter leaves the caller's variable alone.
  EXPECT_EQ(rate, 0xEE);
  std::uint8_t value = 40;
  failWith(kRead, 3);
  // A setter has to fetch the record before it can change one field, so it reports the same fetch
  // status as a getter.
  EXPECT_EQ(data->setRebuildRate(&value), 3);
  // The setter failed before the record was held: nothing to commit.
  EXPECT_EQ(data->commitCtrlProperties(), 0);
  // A write at this point could only carry a record that was never filled from the controller.
  EXPECT_EQ(sentCount(kWrite), 0u);
  // The next read fetches again.
  EXPECT_EQ(data->getRebuildRate(&rate), 0);
  // The preset value was replaced, so the getter really stored the fetched byte.
  EXPECT_NE(rate, 0xEE);
  // Two failed fetches and one successful one. A failure is not remembered as an answer.
  EXPECT_EQ(sentCount(kRead), 3u);
  // A library status passes through whole.
  auto other = fresh();
  // Here the call itself fails once with EIO instead of the firmware answering with a status byte.
  // The result 0x8017 needs 16 bits; cut down to a byte it would read as 0x17.
  hook({{"opcode", "0x01020100"}, {"errno", "EIO"}, {"controller", simIndex()}, {"count", 1}});
  EXPECT_EQ(other->beginCtlrPropUpdate(), 0x8017);
}

TEST_F(AdapterDataTest, DestroyingAChangedObjectSendsNothing) {
  {
    // The inner scope ends the object's life before the requests are counted, with a change still
    // pending.
    auto data = fresh();
    std::uint8_t rate = 41;
    ASSERT_EQ(data->setRebuildRate(&rate), 0);
  }
  // The destructor does not commit. Callers that want their changes kept have to call
  // commitCtrlProperties themselves.
  EXPECT_EQ(sentCount(kWrite), 0u);
}

TEST_F(AdapterDataTest, ReservedPropertiesOnlyFetchTheRecord) {
  auto data = fresh();
  std::uint8_t out = 0xEE;
  EXPECT_EQ(data->getReservedCtrlProperty1(&out), 0);
  EXPECT_EQ(data->getReservedCtrlProperty4(&out), 0);
  // Both getters report success but store nothing, so a caller must not rely on the output.
  EXPECT_EQ(out, 0xEE);
  // The second getter used the record that the first one had fetched.
  EXPECT_EQ(sentCount(kRead), 1u);
  // The setter still marks the record as changed, which is why the commit below sends a write.
  ASSERT_EQ(data->setReservedCtrlProperty2(5), 0);
  ASSERT_EQ(data->commitCtrlProperties(), 0);
  ASSERT_EQ(sentCount(kWrite), 1u);
}

}  // namespace
