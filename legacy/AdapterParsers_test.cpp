// Parsers of adapter commands: token line -> record fields, or the refusal
// and its text, through the real scanner and validation grammar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "legacy/LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

// Each row holds a command line, whether it is to be accepted, a message text, and a check that
// runs on the parsed records. A row with nullptr as its check has no record fields to compare. An
// adapter list gives one record per adapter, so -a0,1 on -AdpShutDown makes two and the check
// reads the second at position 1.
TEST(AdapterParsers, ShutdownConnectorMappingAndSchedules) {
  // The connector rows show why 255 cannot be typed: -ConnectorAll is stored as 255, so 254 is the
  // greatest number accepted. The date rows walk the leap-year rule: 29 February passes in 2024
  // and in 2000 (divisible by 400) but is refused in 2023 and in 2100 (divisible by 100, not by
  // 400). Years before 2000 are refused too, and so is a date of nine digits.
  runParserCases({
      {"-AdpShutDown -a0,1", true, "", [](P p) { EXPECT_EQ(p.count(), 2u); ASSERT_NE(p.at<AdpShutDownParsedObject>(1), nullptr); }},
      {"-PhyErrorCounters -aALL", true, "", [](P p) { EXPECT_EQ(p.at<PhyErrCtParsedObject>(0)->getControllerIndex(), 252); }},
      {"-AdpSetConnectorMode -External -Connector0,1 -a0", true, "", [](P p) {
         auto* r = p.at<MuxModeParsedObject>(0);
         // The pointer is tested before its first use. ASSERT_NE leaves just this lambda when it
         // fails, so a missing record ends the check here instead of being dereferenced below.
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->getCommandId(), 73);
         EXPECT_EQ(r->getMode(), 325);
         // A connector list stays inside one record, unlike an adapter list: -Connector0,1 with
         // -a0 is read from record 0 with a count of 2.
         EXPECT_EQ(r->getConnectorCount(), 2);
       }},
      {"-AdpGetConnectorMode -ConnectorAll -a0", true, "", [](P p) { EXPECT_EQ(p.at<MuxModeParsedObject>(0)->getConnector(0), 255); }},
      {"-AdpGetConnectorMode -Connector254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<MuxModeParsedObject>(0)->getConnector(0), 254); }},
      {"-AdpGetConnectorMode -Connector255 -a0", false, "Invalid value 255 for -Connector\n", nullptr},
      {"-DirectPdMapping -Dsbl -a1", true, "", [](P p) { EXPECT_EQ(p.at<PdMappingParsedObject>(0)->getOption(), 270); }},
      {"-AdpCcSched -Info -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getOperation(), 0u); }},
      {"-AdpCcSched -ModeSeq -ExcludeLD -L1,2 -a0", true, "", [](P p) {
         auto* r = p.at<AdpCCSchedParsedObject>(0);
         EXPECT_EQ(r->getMode(), 1u);
         // The list pointer is null when no drives are excluded, as the -ModeConc row of a later
         // test shows, so it must be tested before its count is read.
         ASSERT_NE(r->getExcludedLdList(), nullptr);
         EXPECT_EQ(r->getExcludedLdList()->getCount(), 2);
       }},
      {"-AdpCcSched -SetDelay 1193046 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getDelay(), 1193046u); }},
      {"-AdpCcSched -SetDelay 1193047 -a0", false, "Invalid Delay Value \n", nullptr},
      {"-AdpCcSched -SetStartTime 20240229 23 -a0", true, "", [](P p) {
         const std::tm* t = p.at<AdpCCSchedParsedObject>(0)->getStartTime();
         // std::tm counts years from 1900 and months from 0, so 20240229 is kept as year 124 and
         // month 1, while the day and the hour stay as typed.
         EXPECT_EQ(t->tm_year, 124);
         EXPECT_EQ(t->tm_mon, 1);
         EXPECT_EQ(t->tm_mday, 29);
         EXPECT_EQ(t->tm_hour, 23);
       }},
      {"-AdpCcSched -SetStartTime 20230229 1 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 21000229 1 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20000229 0 -a0", true, "", nullptr},
      {"-AdpCcSched -SetStartTime 20171231 24 -a0", false, "Invalid value 24 for -SetStartTime\n", nullptr},
      {"-AdpCcSched -SetStartTime 19991231 5 -a0", false, "", nullptr},
      // The controller's start time is 32-bit seconds from 2000: 2135 is
      // the last whole year it holds, a later one would wrap.
      {"-AdpCcSched -SetStartTime 21351231 23 -a0", true, "", [](P p) {
         // 2135 - 1900 = 235, the greatest tm_year the command accepts.
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getStartTime()->tm_year, 235);
       }},
      {"-AdpCcSched -SetStartTime 21360101 0 -a0", false, "", nullptr},
      {"-AdpCcSched -ModeSeq -SetStartTime 200000101 0 -a0", false, "", nullptr},
      {"-AdpPR -SetDelay 65535 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getNumber(), 65535); }},
      {"-AdpPR -SetDelay 65536 -a0", false, "Invalid value provided! Valid values are 0 ~ 65535.\n", nullptr},
      {"-AdpPR -MaxConcurrentPD 256 -a0", false, "Invalid value provided! Valid values are 0-255.\n", nullptr},
      {"-AdpPR -Abort -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getAction(), 149); }},
      {"-AdpPR -SetStartTime 20240229 23 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getStartTime()->tm_mday, 29); }},
  });
}

TEST(AdapterParsers, InformationPropertiesAndMaintenance) {
  // Limits are taken per property: RebuildRate stops at 100, EnableJBOD at 1, SpinupDriveCount at
  // 255 and PredFailPollInterval at 65535, and the refusal names both the value and the property.
  // -AdpGetProp has no value to carry, so its record keeps 0xFFFFFFFF. FwType 257 must be refused
  // as typed, because its low eight bits alone would read as 1, a valid type.
  runParserCases({
      {"-ShowSummary -f sum.txt -a0", true, "", [](P p) {
         auto* r = p.at<ShowSummaryPo>(0);
         // The flag tells whether -f was typed: it is 1 here and 0 in the next row, which has no
         // file.
         EXPECT_EQ(r->toFile, 1);
         EXPECT_EQ(r->getFileName(), "sum.txt");
       }},
      {"-ShowSummary -aALL", true, "", [](P p) { EXPECT_EQ(p.at<ShowSummaryPo>(0)->toFile, 0); }},
      {"-Version -Cli -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<CliVersionPo>(1)->getVersionTarget(), 2); }},
      {"-AdpBatTest -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpAllInfoParsedObject>(0)->getCommandId(), 19); }},
      {"-AdpSetProp RebuildRate 100 -a0", true, "", [](P p) {
         auto* r = p.at<AdpPropertyPo>(0);
         // The property name becomes a numeric id and the number after it the value, here at the
         // top of the accepted range.
         EXPECT_EQ(r->getPropertyId(), 479);
         EXPECT_EQ(r->getValue(), 100u);
       }},
      {"-AdpSetProp RebuildRate 101 -a0", false, "Invalid value 101 for RebuildRate\n", nullptr},
      {"-AdpSetProp EnableJBOD 1 -a0", true, "", nullptr},
      {"-AdpSetProp EnableJBOD 2 -a0", false, "Invalid value 2 for EnableJBOD\n", nullptr},
      {"-AdpSetProp SpinupDriveCount 255 -a0", true, "", nullptr},
      {"-AdpSetProp SpinupDriveCount 256 -a0", false, "Invalid value 256 for SpinupDriveCount\n", nullptr},
      {"-AdpSetProp PredFailPollInterval 65535 -a0", true, "", nullptr},
      {"-AdpSetProp PredFailPollInterval 65536 -a0", false, "Invalid value 65536 for PredFailPollInterval\n", nullptr},
      {"-AdpGetProp RebuildRate -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 0xFFFFFFFFu); }},
      {"-AdpSetProp AlarmSilence -a0", true, "", [](P p) {
         // AlarmSilence takes no number on the line. The parser supplies the value 2 itself, so
         // the record looks like that of a property with a typed value.
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getPropertyId(), 901);
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 2u);
       }},
      {"-AdpFwFlash -f fw.rom -ResetNow -NoSigChk -NoVerChk -FwType 1 -a0,1", true, "", [](P p) {
         // The second adapter's record is read on purpose: options typed once must reach the
         // records of later adapters too, not just the first.
         auto* r = p.at<AdpFwFlashPo>(1);
         EXPECT_EQ(r->getFileName(), "fw.rom");
         EXPECT_EQ(r->getFwType(), 1);
         // With flags of 0 or 1, the sum is 3 only when the three options were all seen, so one
         // comparison covers them.
         EXPECT_EQ(r->getResetNow() + r->getNoSignatureCheck() + r->getNoVersionCheck(), 3);
       }},
      {"-AdpFwFlash -f fw.rom -FwType 255 -a0", true, "", nullptr},
      {"-AdpFwFlash -f fw.rom -FwType 257 -a0", false, "Invalid value 257 for -FwType\n", nullptr},
      {"-AdpCacheFlush -a0,1,2", true, "", [](P p) { EXPECT_EQ(p.count(), 3u); }},
      {"-AdpRestart -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdpRestartParsedObject>(0)->getCommandId(), 168); }},
      {"-AdpFactorySettings -f mfg.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpFactorySettingsPo>(0)->getSettingsMask(), 0x07); }},
      {"-AdpSettings -Write -f out.ini -a0", true, "", [](P p) {
         // The operation is 1 for -Write and 0 for -Read, and the file option is the same for
         // both.
         EXPECT_EQ(p.at<AdpSettingsPo>(0)->getOperation(), 1);
         EXPECT_EQ(p.at<AdpSettingsPo>(0)->getFileName(), "out.ini");
       }},
  });
}

TEST(AdapterParsers, LogsTimeBatteryAndIdentity) {
  // Several refused numbers lie well past the limit, so that a value cut to its field's width
  // would look valid: 65600 leaves 64 in sixteen bits, 300 leaves 44 in eight, and a speed of 260
  // leaves 4, the very speed accepted one row earlier. The range check therefore has to see the
  // whole number. -PerfMon also has a lower limit: 0 is refused, and 1440 is the last value
  // accepted.
  runParserCases({
      {"-AdpEventLog -GetEvents -info -fatal -f ev.txt -aALL", true, "", [](P p) {
         auto* r = p.at<AdpEventLogPo>(0);
         EXPECT_EQ(r->getAction(), 4);
         // The class words are merged into one mask. 0x48 is 0x40 + 0x08, two bits for the two
         // words -info and -fatal.
         EXPECT_EQ(r->getClassFlags(), 0x48);
         EXPECT_EQ(r->getFileName(), "ev.txt");
       }},
      {"-AdpEventLog -GetLatest 65535 -f ev.txt -a0,1", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpEventLogPo>(0)->getLatestCount(), 65535);
         // Both adapters share one file name. The first record has the append flag clear and the
         // next has it set, so the output of a later adapter is added to the file instead of
         // replacing what the first one wrote.
         EXPECT_EQ(p.at<AdpEventLogPo>(0)->getAppendToFile(), 0);
         EXPECT_EQ(p.at<AdpEventLogPo>(1)->getAppendToFile(), 1);
       }},
      {"-AdpEventLog -GetLatest 65600 -f ev.txt -a0", false, "Invalid value 65600 for -GetLatest\n", nullptr},
      {"-AdpSetTime 20160229 12:30:59 -a0", true, "", [](P p) {
         AdpDateTime t;
         // getDateTime returns 0 when the record carries a time and fills the caller's structure.
         // ASSERT_EQ stops the check before the fields are read if it reports none.
         ASSERT_EQ(p.at<AdpTimeParsedObject>(0)->getDateTime(&t), 0);
         // The year is the full number as typed, not an offset from 1900 as in the schedule
         // commands.
         EXPECT_EQ(t.year, 2016);
         EXPECT_EQ(t.second, 59);
       }},
      {"-AdpSetTime 20170229 12:30:59 -a0", false, "", nullptr},
      {"-AdpSetTime 21000229 12:30:59 -a0", false, "", nullptr},
      {"-AdpSetTime 20170101 12:60:00 -a0", false, "Invalid value 60 for -AdpSetTime\n", nullptr},
      {"-AdpGetTime -aALL", true, "", nullptr},
      {"-AdpBbuCmd -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getAction(), 10); }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME sun 5 -a0", true, "", [](P p) {
         // Days are given as three-letter words and counted from Sunday as 0. The full word Sunday
         // is refused in the next row, so the match is on the whole word and not on its first
         // letters.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->dayOfWeek, 0);
         // The hour is kept in element 4 of the start-time array, while the day has a field of its
         // own.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getStartTime()[4], 5);
       }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME Sunday 5 -a0", false, "Invalid Day! Check help File.\n", nullptr},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME sun 24 -a0", false, "Invalid Hour!\n", nullptr},
      {"-AdpBbuCmd -GetGGEEPData -Offset 0x1F -NumBytes 16 -a0", true, "", [](P p) {
         // The two numbers use different bases: the offset is hexadecimal, with or without 0x, and
         // the byte count is decimal, so 16 means sixteen bytes.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getOffset(), 0x1Fu);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getNumBytes(), 16u);
       }},
      {"-AdpBbuCmd -GetGGEEPData -NumBytes 16 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getNumBytes(), 16u); }},
      {"-AdpSetSASA 0123456789abcdef -a0", true, "", [](P p) {
         // Sixteen hexadecimal digits fill the 64-bit address exactly. The row below adds a
         // seventeenth digit and must be refused, since it would no longer fit.
         EXPECT_EQ(p.at<AdpSasAddressParsedObject>(0)->getSasAddress(), 0x0123456789ABCDEFull);
       }},
      {"-AdpSetSASA 0123456789abcdef0 -a0", false, "", nullptr},
      {"-AdpSetSubOEMId 1f -a1", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetSubOemIdParsedObject>(0)->getSubOemId(), 31u); }},
      {"-AdpSetSubOEMId 100 -a1", false, "", nullptr},
      {"-AdpDiag 60 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpDiagParsedObject>(0)->getDiagTime(), 60u); }},
      {"-FwTermLog -BBUoffTemp -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 4); }},
      {"-AdpAEC -Filter 7 -Group 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getGroup(), 255); }},
      {"-AdpAEC -Filter 7 -Group 300 -a0", false, "Invalid value 300 for -Group\n", nullptr},
      {"-AdpAEC -Get -f ev.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getFileName(), "ev.bin"); }},
      {"-AdpAEC -Get -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getFileName(), "VZAEC.dat"); }},
      {"-PhySetLinkSpeed -phy3 4 -a0", true, "", [](P p) {
         // The phy number is joined to its option word, as in -phy3, while the speed is a separate
         // word after it. Each is checked against 255 on its own, and the message names the one
         // that failed.
         EXPECT_EQ(p.at<AdpPhySetLinkSpeedParsedObject>(0)->getPhy(), 3);
         EXPECT_EQ(p.at<AdpPhySetLinkSpeedParsedObject>(0)->getLinkSpeed(), 4);
       }},
      {"-PhySetLinkSpeed -phy3 260 -a0", false, "Invalid value 260 for speed\n", nullptr},
      {"-PhyInfo -phy255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPhyInfoParsedObject>(0)->getPhy(), 255); }},
      {"-PhyInfo -phy300 -a0", false, "Invalid value 300 for -phy\n", nullptr},
      {"-AdpHwDevice -Read -deviceType 254 -f out.bin -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getDeviceType(), 254);
         // Without -SZ the transfer size stays at 0xFFFFFFFF, which marks it as not given.
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getTransferSize(), 0xFFFFFFFFu);
       }},
      {"-AdpHwDevice -Read -deviceType 300 -f out.bin -a0", false, "Invalid value 300 for -deviceType\n", nullptr},
      {"-AdpNvram -Read -f dump.bin -startOffset 0x100 -endOffset 1ff -a0", true, "", [](P p) {
         // Both offsets are hexadecimal whether or not 0x is typed: 0x100 is 256 and 1ff is 511.
         // Reading the second as decimal would stop at its first digit.
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getStartOffset(), 256u);
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getEndOffset(), 511u);
       }},
      {"-AdpNvram -Clear -startOffset 123456789 -a0", false, "", nullptr},
      {"-PerfMon -Start -Interval 1440 -a0", true, "", nullptr},
      {"-PerfMon -Start -Interval 1441 -a0", false, "Invalid value 1441 for -Interval\n", nullptr},
      {"-PerfMon -Start -Interval 0 -a0", false, "Invalid value 0 for -Interval\n", nullptr},
      {"-v", true, "", [](P p) { EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getControllerIndex(), 255); }},
      {"-AdpCount", true, "", [](P p) { EXPECT_EQ(p.at<AdpCountParsedObject>(0)->getControllerIndex(), 255); }},
      {"-AdpBIOS -BE -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBiosParsedObject>(0)->getAction(), 181); }},
  });
}

// Table per parser: every option with its smallest and largest value and the
// first value past it, words that choose a value, and the refusals.
TEST(AdapterParsers, ConnectorMappingShutdownAndLogBoundaries) {
  // The -FwTermLog rows tie each word to an action of its own: -Clear 0, -Dsply 1, -BBUon 2,
  // -BBUoff 3 and -BBUGet 5, with -BBUoffTemp as 4 in the test above. As -BBUoff is the beginning
  // of -BBUoffTemp, the words have to be matched whole. -AdpDiag without a number takes 20, but a
  // typed 0 must stay 0 and not fall back to that default.
  runParserCases({
      {"-DirectPdMapping -Disable -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdMappingParsedObject>(0)->getOption(), 270); }},
      {"-AdpShutDown -aALL", true, "", [](P p) {
         // -aALL is not expanded into one record per adapter here. It yields a single record whose
         // controller index is 252, so code that reads the index has to know this value.
         ASSERT_EQ(p.count(), 1u);
         EXPECT_EQ(p.at<AdpShutDownParsedObject>(0)->getCommandId(), 64);
         EXPECT_EQ(p.at<AdpShutDownParsedObject>(0)->getControllerIndex(), 252);
       }},
      {"-AdpAlILog -a0,1", true, "", [](P p) {
         ASSERT_EQ(p.count(), 2u);
         // In a list, the record's position and the controller index are separate things; here
         // record 1 happens to hold controller 1.
         EXPECT_EQ(p.at<AdpAllInOneLogParsedObject>(1)->getControllerIndex(), 1);
       }},
      {"-AdpSettings -Read -f in.ini -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpSettingsPo>(0)->getOperation(), 0); }},
      {"-AdpEventLog -GetLatest 0 -f ev.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpEventLogPo>(0)->getLatestCount(), 0); }},
      {"-AdpEventLog -GetLatest 65536 -f ev.txt -a0", false, "Invalid value 65536 for -GetLatest\n", nullptr},
      {"-AdpEventLog -GetEvents -f ev.txt -a0,1,2", true, "", [](P p) {
         ASSERT_EQ(p.count(), 3u);
         // With three adapters the flag runs 0, 1, 1: it depends on the record being the first,
         // not on the adapter before it.
         EXPECT_EQ(p.at<AdpEventLogPo>(0)->getAppendToFile(), 0);
         EXPECT_EQ(p.at<AdpEventLogPo>(1)->getAppendToFile(), 1);
         EXPECT_EQ(p.at<AdpEventLogPo>(2)->getAppendToFile(), 1);
       }},
      {"-AdpEventLog -GetCCIncon -f x -L0,3 -a0", true, "", [](P p) {
         const ArrayList<std::uint8_t>* lds = p.at<AdpEventLogPo>(0)->getLdList();
         // The drive list keeps the typed order, so position 1 of -L0,3 holds drive 3. The count
         // is asserted first because get(1) needs two entries.
         ASSERT_EQ(lds->getCount(), 2);
         EXPECT_EQ(lds->get(1), 3);
       }},
      {"-AdpEventLog -Clear -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpEventLogPo>(0)->getAction(), 0); }},
      {"-FwTermLog -BBUoff -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 3); }},
      {"-FwTermLog -BBUon -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 2); }},
      {"-FwTermLog -BBUGet -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 5); }},
      {"-FwTermLog -Dsply -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 1); }},
      {"-FwTermLog -Clear -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 0); }},
      {"-AdpDiag -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpDiagParsedObject>(0)->getDiagTime(), 20u); }},
      {"-AdpDiag 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpDiagParsedObject>(0)->getDiagTime(), 0u); }},
      {"-AdpDiag 2147483646 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpDiagParsedObject>(0)->getDiagTime(), 2147483646u); }},
  });
}

TEST(AdapterParsers, ScheduleTimeAndPatrolReadBoundaries) {
  // The calendar rows go past each end of a field in turn: month 13, month 00, day 00, day 32, and
  // 31 April, where the day is possible in other months but not in this one. They are run against
  // both the schedule commands and -AdpSetTime, which do not share the same year range.
  runParserCases({
      {"-AdpCcSched -Dsbl -aALL", true, "", [](P p) {
         auto* r = p.at<AdpCCSchedParsedObject>(0);
         // Disabling sets operation 1 and leaves the mode at 0, a value neither of the two mode
         // words gives: -ModeSeq is 1 and -ModeConc is 2.
         EXPECT_EQ(r->getOperation(), 1u);
         EXPECT_EQ(r->getMode(), 0u);
         EXPECT_EQ(r->getControllerIndex(), 252);
       }},
      {"-AdpCcSched -ModeConc -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getMode(), 2u);
         // These are the values of options that were not typed: a null list for the excluded
         // drives and 0xFFFFFFFF for the delay. Neither may be mistaken for typed input.
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getExcludedLdList(), nullptr);
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getDelay(), 0xFFFFFFFFu);
       }},
      {"-AdpCcSched -SetDelay 0 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getOperation(), 3u);
         // A delay of 0 is a real setting and has to stay distinct from the 0xFFFFFFFF of a delay
         // that was not typed.
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getDelay(), 0u);
       }},
      {"-AdpCcSched -SetStartTime 20171231 23 -a0", true, "", [](P p) {
         // -SetStartTime is operation 2 and -SetDelay is operation 3, so the operation tells a
         // reader which of the two fields is meaningful.
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getOperation(), 2u);
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getStartTime()->tm_mon, 11);
       }},
      {"-AdpCcSched -SetStartTime 20000101 0 -a0", true, "", nullptr},
      {"-AdpCcSched -SetStartTime 20170431 5 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20171301 5 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20170001 5 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20170100 5 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20170132 5 -a0", false, "", nullptr},
      {"-AdpGetTime -aALL", true, "", [](P p) {
         AdpDateTime t;
         // A request to read the clock uses the same record type as one to set it. The return
         // value 1 says there is no time in the record, so t must not be used after it.
         EXPECT_EQ(p.at<AdpTimeParsedObject>(0)->getDateTime(&t), 1);
         EXPECT_EQ(p.at<AdpTimeParsedObject>(0)->getControllerIndex(), 252);
       }},
      {"-AdpSetTime 20171231 23:59:59 -a0", true, "", [](P p) {
         AdpDateTime t;
         ASSERT_EQ(p.at<AdpTimeParsedObject>(0)->getDateTime(&t), 0);
         EXPECT_EQ(t.hour, 23);
         EXPECT_EQ(t.minute, 59);
         // Months count from 1 in AdpDateTime, so December is 12 here, while the std::tm of a
         // schedule command holds 11 for the same date.
         EXPECT_EQ(t.month, 12);
       }},
      {"-AdpSetTime 20171231 23:59:60 -a0", false, "Invalid value 60 for -AdpSetTime\n", nullptr},
      {"-AdpSetTime 20171231 24:00:00 -a0", false, "", nullptr},
      {"-AdpSetTime 20170431 12:00:00 -a0", false, "", nullptr},
      {"-AdpSetTime 20171301 12:00:00 -a0", false, "", nullptr},
      {"-AdpSetTime 20170100 12:00:00 -a0", false, "", nullptr},
      {"-AdpSetTime 655359999 12:00:00 -a0", false, "", nullptr},
      {"-AdpSetTime 655341231 12:00:00 -a0", true, "", [](P p) {
         AdpDateTime t;
         ASSERT_EQ(p.at<AdpTimeParsedObject>(0)->getDateTime(&t), 0);
         // The last four digits are month and day, and what stands before them is the year:
         // 655341231 splits into 65534, 12 and 31. Nine digits are therefore valid for
         // -AdpSetTime, though the schedule commands refuse them.
         EXPECT_EQ(t.year, 65534);
       }},
      {"-AdpPR -Start -a0", true, "", [](P p) {
         auto* r = p.at<AdpPrParsedObject>(0);
         EXPECT_EQ(r->getAction(), 148);
         // -Start takes no number and no time. The number then reads 255 and the start time is
         // present but has year 0, so the action must be looked at before either of them is used.
         EXPECT_EQ(r->getNumber(), 255);
         EXPECT_EQ(r->getStartTime()->tm_year, 0);
       }},
      {"-AdpPR -Disable -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getAction(), 270); }},
      {"-AdpPR -SetDelay 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getNumber(), 0); }},
      {"-AdpPR -MaxConcurrentPD 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getNumber(), 0); }},
      {"-AdpPR -MaxConcurrentPD 255 -a0", true, "", [](P p) {
         // The typed 255 equals the number a record holds when none was given. The action, 260
         // here against 148 for -Start, is what tells the two cases apart.
         EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getAction(), 260);
         EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getNumber(), 255);
       }},
      {"-AdpPR -SetStartTime 21000229 0 -a0", false, "", nullptr},
      {"-AdpPR -SetStartTime 21351231 23 -a0", true, "", [](P p) {
         // The last accepted year is the same as for -AdpCcSched, so both schedule commands keep
         // one limit.
         EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getStartTime()->tm_year, 235);
       }},
      {"-AdpPR -SetStartTime 21360101 0 -a0", false, "", nullptr},
      {"-AdpPR -SetStartTime 200000101 0 -a0", false, "", nullptr},
      {"-AdpPR -SetStartTime 20170101 24 -a0", false, "Invalid value 24 for -SetStartTime\n", nullptr},
      {"-AdpPR -SetStartTime 20171231 23 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getStartTime()->tm_hour, 23); }},
  });
}

TEST(AdapterParsers, PropertyValueBoundaries) {
  // Most properties here are tested in pairs, the last accepted value and the one after it: 255
  // and 256, 2 and 3, 3 and 4, 65535 and 65536. For properties with several numbers the message
  // names the part that is out of range, such as Time or MaxFlushLines, and not the property.
  runParserCases({
      {"-AdpSetProp RebuildRate 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 0u); }},
      {"-AdpSetProp CacheFlushInterval 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 255u); }},
      {"-AdpSetProp CacheFlushInterval 256 -a0", false, "Invalid value 256 for CacheFlushInterval\n", nullptr},
      {"-AdpSetProp CoercionMode 2 -a0", true, "", nullptr},
      {"-AdpSetProp CoercionMode 3 -a0", false, "Invalid value 3 for CoercionMode\n", nullptr},
      {"-AdpSetProp AutoDetectBackPlaneDsbl 3 -a0", true, "", nullptr},
      {"-AdpSetProp AutoDetectBackPlaneDsbl 4 -a0", false, "Invalid value 4 for AutoDetectBackPlaneDsbl\n", nullptr},
      {"-AdpSetProp SpinDownTime 65535 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 65535u); }},
      {"-AdpSetProp SpinDownTime 65536 -a0", false, "Invalid value 65536 for SpinDownTime\n", nullptr},
      {"-AdpSetProp DefaultLdPSPolicy Maximum -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getPropertyId(), 421);
         // The word Maximum is turned into the number 2, so later code sees a numeric value as
         // with other properties.
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 2u);
       }},
      {"-AdpSetProp DisableLdPS Interval 30 Time 90 -a0", true, "", [](P p) {
         auto* r = p.at<AdpPropertyPo>(0);
         EXPECT_EQ(r->getValue(), 30u);
         // DisableLdPS borrows the fields of another property: Interval becomes the value and Time
         // goes into the field read by getNumIosToOrder. Code that reads this field has to look at
         // the property id to know which meaning applies.
         EXPECT_EQ(r->getNumIosToOrder(), 90u);
         EXPECT_EQ(r->numIosToOrderGiven, 1);
       }},
      // A time of 255 minutes is a time: it was once taken as "no time".
      {"-AdpSetProp DisableLdPS Interval 30 Time 255 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getNumIosToOrder(), 255u);
         // The number alone cannot say whether the option was typed, so the separate flag decides.
         // It must be 1 for any typed time, including 255.
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->numIosToOrderGiven, 1);
       }},
      {"-AdpSetProp DisableLdPS Interval 30 Time 65535 -a0", true, "", nullptr},
      {"-AdpSetProp DisableLdPS Interval 30 Time 65536 -a0", false, "Invalid value 65536 for Time\n", nullptr},
      {"-AdpSetProp DisableLdPS Interval 65536 Time 5 -a0", false, "Invalid value 65536 for Interval\n", nullptr},
      {"-AdpSetProp PerfMode 1 MaxFlushLines 16 NumIOsToOrder 32 -a0", true, "", [](P p) {
         auto* r = p.at<AdpPropertyPo>(0);
         EXPECT_EQ(r->getValue(), 1u);
         EXPECT_EQ(r->getMaxFlushLines(), 16);
         EXPECT_EQ(r->getNumIosToOrder(), 32u);
         // The latency was not typed, yet it reads 255, which is also a valid typed value. A
         // reader has to test its flag first.
         EXPECT_EQ(r->getMaxPdLatencyMs(), 255);
         // Two of the three optional numbers were typed, so flags of 0 or 1 add up to 2. The
         // fields above show which number kept its unset value.
         EXPECT_EQ(r->maxFlushLinesGiven + r->numIosToOrderGiven + r->maxPdLatencyMsGiven, 2);
       }},
      // The help gives MaxFlushLines 0 - 255: 255 is typed, not "not given".
      {"-AdpSetProp PerfMode 0 MaxFlushLines 255 MaxPDLatencyMS 255 -a0", true, "", [](P p) {
         auto* r = p.at<AdpPropertyPo>(0);
         EXPECT_EQ(r->getMaxFlushLines(), 255);
         // The field holds 255 whether this number is typed or left out. The flag of 1 is the sole
         // sign that the user asked for it.
         EXPECT_EQ(r->maxFlushLinesGiven, 1);
         EXPECT_EQ(r->getMaxPdLatencyMs(), 255);
         EXPECT_EQ(r->maxPdLatencyMsGiven, 1);
       }},
      {"-AdpSetProp PerfMode 0 MaxFlushLines 256 NumIOsToOrder 1 -a0", false, "Invalid value 256 for MaxFlushLines\n", nullptr},
      {"-AdpSetProp PerfMode 0 MaxFlushLines 8 MaxPDLatencyMS 256 -a0", false, "Invalid value 256 for MaxPDLatencyMS\n", nullptr},
      {"-AdpSetProp PerfMode 2 -a0", false, "Invalid value 2 for PerfMode\n", nullptr},
      {"-AdpGetProp PerfMode -a0", true, "", [](P p) {
         // Reading a property sets none of the optional parts: the flag stays 0 and the value is
         // the same 0xFFFFFFFF that other -AdpGetProp lines give.
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->maxFlushLinesGiven, 0);
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 0xFFFFFFFFu);
       }},
  });
}

TEST(AdapterParsers, InformationFlashAndIdentityBoundaries) {
  // -AdpFactorySettings builds a mask: -SetMfcData gives 0x01 and -SetSasAddress gives 0x08, while
  // a line with neither word gives 0x07, seen in an earlier test. As 0x07 does not contain 0x08,
  // the address is written only on request. The sub-OEM id is hexadecimal, so 12 becomes 18.
  // -PerfMon with 65537 has to be refused whole, because its low sixteen bits would leave 1, a
  // valid interval.
  runParserCases({
      {"-ShowSummary -aALL", true, "", [](P p) { EXPECT_EQ(p.at<ShowSummaryPo>(0)->getFileName(), ""); }},
      {"-Version -a0", true, "", [](P p) { EXPECT_EQ(p.at<CliVersionPo>(0)->getVersionTarget(), 0); }},
      {"-AdpInfoCompare -CheckBatt 5 -a0,1", true, "", [](P p) {
         ASSERT_EQ(p.count(), 2u);
         // The word -CheckBatt selects check type 2 and its number becomes the check value. A
         // check without text leaves a single space in the text field, not an empty string, so a
         // test for emptiness would miss it.
         EXPECT_EQ(p.at<AdpCmpInfoParsedObject>(1)->getCheckType(), 2);
         EXPECT_EQ(p.at<AdpCmpInfoParsedObject>(1)->getCheckValue(), 5);
         EXPECT_EQ(p.at<AdpCmpInfoParsedObject>(1)->getCheckText(), " ");
       }},
      {"-AdpGetPciInfo -a300", false, "Invalid Adapter number.\n", nullptr},
      {"-AdpFwFlash -f fw.rom -a0", true, "", [](P p) {
         auto* r = p.at<AdpFwFlashPo>(0);
         // An omitted -FwType gives the same 0 as a typed 0 in the next row, so the record does
         // not tell them apart. The three flags stay clear unless their words are typed.
         EXPECT_EQ(r->getFwType(), 0);
         EXPECT_EQ(r->getResetNow() + r->getNoSignatureCheck() + r->getNoVersionCheck(), 0);
       }},
      {"-AdpFwFlash -f fw.rom -FwType 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpFwFlashPo>(0)->getFwType(), 0); }},
      {"-AdpFwFlash -f fw.rom -FwType 256 -a0", false, "Invalid value 256 for -FwType\n", nullptr},
      {"-AdpFactorySettings -SetSasAddress -f mfg.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpFactorySettingsPo>(0)->getSettingsMask(), 0x08); }},
      {"-AdpFactorySettings -SetMfcData -f mfg.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpFactorySettingsPo>(0)->getSettingsMask(), 0x01); }},
      {"-AdpSetSASA 5 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpSasAddressParsedObject>(0)->getSasAddress(), 5u); }},
      {"-AdpSetSASA ffffffffffffffff -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpSasAddressParsedObject>(0)->getSasAddress(), 0xFFFFFFFFFFFFFFFFull); }},
      {"-AdpSetSASA 0x0123456789abcdef -a0", false, "", nullptr},
      {"-AdpSetSASA 012345678g -a0", false, "", nullptr},
      {"-AdpSetSubOEMId ff -a1", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetSubOemIdParsedObject>(0)->getSubOemId(), 255u); }},
      {"-AdpSetSubOEMId 12 -a1", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetSubOemIdParsedObject>(0)->getSubOemId(), 18u); }},
      {"-AdpGetSubOEMId -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetSubOemIdParsedObject>(0)->getCommandId(), 97); }},
      {"-AdpMfgSet -f mfg.ini -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpMfgSetPo>(0)->getFileName(), "mfg.ini"); }},
      {"-AdpSetVerifyRaw -f verify.txt -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetVerifyPo>(0)->getCommandId(), 79); }},
      {"-AdpGetVPD -a0", true, "", [](P p) {
         // -AdpGetVPD may be given without a file. The flag records this, and the name is then
         // empty.
         EXPECT_EQ(p.at<AdpVPDPo>(0)->fileGiven, 0);
         EXPECT_EQ(p.at<AdpVPDPo>(0)->getFileName(), "");
       }},
      {"-AdpSetVPD -f vpd.bin -a1", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpVPDPo>(0)->getCommandId(), 132);
         // Setting uses the same record type with a command id of its own, and here the file flag
         // is 1.
         EXPECT_EQ(p.at<AdpVPDPo>(0)->fileGiven, 1);
       }},
      {"-AdpAutoRbld -Dsply -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpAutoRbldParsedObject>(0)->getAction(), 273); }},
      {"-PhyInfo -phy0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPhyInfoParsedObject>(0)->getPhy(), 0); }},
      {"-PhyInfo -phy256 -a0", false, "Invalid value 256 for -phy\n", nullptr},
      {"-PhySetLinkSpeed -phy255 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPhySetLinkSpeedParsedObject>(0)->getLinkSpeed(), 255); }},
      {"-PhySetLinkSpeed -phy256 1 -a0", false, "Invalid value 256 for -phy\n", nullptr},
      {"-PhySetLinkSpeed -phy3 256 -a0", false, "Invalid value 256 for speed\n", nullptr},
      {"-PerfMon -Start -Interval 1 -a0", true, "", [](P p) { EXPECT_EQ(p.at<PerfMonParsedObject>(0)->getOptionValue(), 1); }},
      {"-PerfMon -Start -Interval 65537 -a0", false, "Invalid value 65537 for -Interval\n", nullptr},
      {"-AdpAEC -Start -NumEvents 500 -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(1)->getNumEvents(), 500u); }},
      {"-AdpAEC -Abort -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getAction(), 2); }},
      {"-AdpAEC -CaptureMode -Full -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getCaptureMode(), 1); }},
      {"-AdpAEC -Clear 7 -Group 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getAction(), 8); }},
      {"-AdpAEC -Filter 7 -Group 256 -a0", false, "Invalid value 256 for -Group\n", nullptr},
  });
}

TEST(AdapterParsers, HardwareDeviceNvramAndBatteryBoundaries) {
  // A value option without its number leaves the value unset unseen: the
  // parser refuses it although the grammar already does.
  runScannedCases({
      {"-AdpHwDevice -Read -deviceType -bus 1 -slaveAddr 2 -f out.bin -a0", false, "", nullptr},
      {"-AdpHwDevice -Read -deviceType 2 -Start -f out.bin -a0", false, "", nullptr},
  });
  // These rows go through the parser with full option sets. Device type and bus both refuse 255,
  // and a device type of 254 is accepted in an earlier test. Offsets are hexadecimal and limited
  // to 32 bits: ffffffff is the last one that fits, and 100000000 needs a 33rd bit and is refused.
  runParserCases({
      {"-AdpHwDevice -Write -deviceType 1 -bus 0 -slaveAddr 80 -Start 16 -f in.bin -a1", true, "", [](P p) {
         auto* r = p.at<AdpHwDevicePo>(0);
         EXPECT_EQ(r->getIsWrite(), 1);
         // Bus 0 is a valid number, so zero cannot be used to mean that the bus was left out.
         EXPECT_EQ(r->getBusNumber(), 0);
         EXPECT_EQ(r->getSlaveAddr(), 80);
         EXPECT_EQ(r->getStartOffset(), 16u);
         // -Start gives the offset alone. Without -SZ the size keeps its unset value even though
         // an offset was typed.
         EXPECT_EQ(r->getTransferSize(), 0xFFFFFFFFu);
       }},
      {"-AdpHwDevice -Read -deviceType 2 -Start 512 -SZ 256 -f out.bin -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getStartOffset(), 512u);
         // -Start and -SZ are decimal here, so 512 and 256 are kept as typed, unlike the
         // hexadecimal offsets of -AdpNvram.
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getTransferSize(), 256u);
       }},
      {"-AdpHwDevice -Read -deviceType 255 -f out.bin -a0", false, "Invalid value 255 for -deviceType\n", nullptr},
      {"-AdpHwDevice -Read -deviceType 2 -bus 255 -slaveAddr 80 -f out.bin -a0", false, "Invalid value 255 for -bus\n", nullptr},
      {"-AdpNvram -Clear -a2", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getOperation(), 0);
         // The index comes from the typed list, so a single adapter 2 is record 0 with controller
         // index 2.
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getControllerIndex(), 2);
       }},
      {"-AdpNvram -Read -f d.bin -startOffset ffffffff -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getStartOffset(), 0xFFFFFFFFu); }},
      {"-AdpNvram -Read -f d.bin -startOffset 100000000 -a0", false, "", nullptr},
      // An offset is read whole: characters after the digits refuse it.
      {"-AdpNvram -Read -f d.bin -startOffset 12G4 -a0", false, "", nullptr},
      {"-AdpNvram -Read -f d.bin -startOffset 0x12 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getStartOffset(), 0x12u); }},
      {"-AdpUpdatePersistentPage -f page.bin -NoVerChk -NoSigChk -a0,1", true, "", [](P p) {
         // The sum is 2 when both flags are set, whichever word comes first, and it is read from
         // the second record to show that the options reach each adapter in the list.
         EXPECT_EQ(p.at<AdpUpdtPersPgPo>(1)->getNoSigCheck() + p.at<AdpUpdtPersPgPo>(1)->getNoVerCheck(), 2);
       }},
      {"-AdpUpdatePersistentPage -Clear -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdpUpdtPersPgPo>(0)->getClear(), 1); }},
      {"-BbuMfgSet -f date.txt -aALL", true, "", [](P p) { EXPECT_EQ(p.at<PelorvixBbuSetDateParsedObject>(0)->getFileName(), "date.txt"); }},
      {"-AdpBbuCmd -ScheduleLearn -Dsbl -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getScheduleAction(), 1);
         // Day and hour are filled with 0xFF when the schedule is disabled. Zero would not do as
         // an unset value, since 0 is Sunday for the day and midnight for the hour.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->dayOfWeek, 0xFF);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getStartTime()[4], 0xFF);
       }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME sat 23 -a0", true, "", [](P p) {
         // Saturday is 6, the end of the range that begins with Sunday at 0, and 23 is the last
         // hour accepted.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->dayOfWeek, 6);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getStartTime()[4], 23);
       }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME mon 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->dayOfWeek, 1); }},
      {"-AdpBbuCmd -GetGGEEPData -Offset ffffffff -NumBytes 16 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getOffset(), 0xFFFFFFFFu); }},
      {"-AdpBbuCmd -GetGGEEPData -Offset 100000000 -NumBytes 16 -a0", false, "", nullptr},
      {"-AdpBbuCmd -GetGGEEPData -Offset 1F -NumBytes 0 -a0", true, "", [](P p) {
         // The offset needs no 0x to be read as hexadecimal: 1F is 31. A byte count of 0 passes
         // the parser unchanged.
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getOffset(), 0x1Fu);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getNumBytes(), 0u);
       }},
      {"-AdpBbuCmd -SetBbuProperties -f props.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getFileName(), "props.txt"); }},
      {"-h legacy AdpAllInfo", true, "", [](P p) {
         EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getHelpTopic(), "AdpAllInfo");
         // Help and version share one record type but not one default: help without an adapter has
         // index 0, while -v without an adapter has 255.
         EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getControllerIndex(), 0);
       }},
      {"-h legacy", true, "", [](P p) {
         // Without a topic after the word legacy the topic is empty, which is not the same as the
         // text "default" that the last row of this table expects.
         EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getHelpTopic(), "");
         EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getCommandId(), 158);
       }},
      {"-h -a3", true, "", [](P p) { EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getControllerIndex(), 0); }},
      {"-v -a0,2", true, "", [](P p) {
         // -v accepts an adapter list and then makes one record per adapter. The rows below show
         // what a bad adapter does: the message appears, but the line is still accepted, and -v
         // falls back to index 255 as if no adapter had been typed. Help ignores even a valid
         // adapter and keeps index 0.
         ASSERT_EQ(p.count(), 2u);
         EXPECT_EQ(p.at<AppVersionParsedObject>(1)->getControllerIndex(), 2);
       }},
      {"-v -a251", true, "Invalid Adapter number.\n", [](P p) { EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getControllerIndex(), 255); }},
      {"-h -a251", true, "Invalid Adapter number.\n", [](P p) { EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getHelpTopic(), "default"); }},
  });
}

// Runs the body with the local time zone set to `zone`, and restores the
// zone the test began with.
template <class Body>
void inTimeZone(const char* zone, Body body) {
  const char* before = std::getenv("TZ");
  // The value is copied because setenv may change or free the text that getenv returned. The
  // pointer itself is used later only to tell whether the variable existed, so an unset TZ and an
  // empty one are restored differently.
  const std::string saved = before != nullptr ? before : "";
  setenv("TZ", zone, 1);
  // The C library keeps its own copy of the zone rules, and localtime_r is not required to look at
  // TZ again. Without this call the body could still run in the old zone.
  tzset();
  // The body must return normally, as the lines below put the zone back. A failed ASSERT inside it
  // is no obstacle, because it just returns from the body. TZ belongs to the whole process, so no
  // other thread may depend on local time meanwhile.
  body();
  // An originally missing variable is removed again rather than set to an empty string, which the
  // C library would treat as a zone setting of its own.
  if (before != nullptr) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  // The library's zone rules must follow the restored variable, or later tests in this process
  // would keep the temporary zone.
  tzset();
}

// Asks the C library for the current local time and returns its tm_isdst: positive while daylight
// saving is in force, 0 when it is not, negative when unknown. The answer depends on the zone last
// loaded by tzset, so the test calls it inside inTimeZone.
int daylightFlagNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_isdst;
}

// The start time of both schedule commands carries the daylight-saving flag
// of the moment the command is given, whatever the date typed: a date in
// the other half of the year keeps the flag of now.
TEST(AdapterParsers, ScheduleStartTimeTakesDaylightFlagOfNow) {
  // Sends one date through both schedule commands and returns their two flags as a pair, -AdpPR
  // first, so that a single comparison shows whether they agree with each other and with the
  // expected flag.
  const auto flags = [](const char* date) {
    const std::string hour = " 10 -a0";
    LegacyParse pr = parseLegacyLine(std::string("-AdpPR -SetStartTime ") + date + hour);
    LegacyParse cc = parseLegacyLine(std::string("-AdpCcSched -SetStartTime ") + date + hour);
    // EXPECT is used because this lambda returns a pair, and a failing ASSERT needs a function
    // that returns void. The date is added to the message since the same lines serve several
    // dates.
    EXPECT_NE(pr.at<AdpPrParsedObject>(0), nullptr) << date;
    EXPECT_NE(cc.at<AdpCCSchedParsedObject>(0), nullptr) << date;
    // If the record is missing, -9 stands in for the flag. It matches none of the values compared
    // below, so the comparison fails too instead of dereferencing a null pointer.
    const int prFlag = pr.at<AdpPrParsedObject>(0) != nullptr ? pr.at<AdpPrParsedObject>(0)->getStartTime()->tm_isdst : -9;
    const int ccFlag = cc.at<AdpCCSchedParsedObject>(0) != nullptr ? cc.at<AdpCCSchedParsedObject>(0)->getStartTime()->tm_isdst : -9;
    return std::pair<int, int>(prFlag, ccFlag);
  };
  // No daylight saving at all: 0 for a summer date.
  inTimeZone("UTC0", [&] { EXPECT_EQ(flags("20300715"), std::make_pair(0, 0)); });
  // Daylight saving the whole year: set for a date in January. The zone's
  // standard time is UTC, so the C library's rules (taken from the year of
  // the universal time) have no gap at the turn of the year.
  inTimeZone("XST0XDT,0/0,J365/25", [&] {
    // This makes sure the zone really has daylight saving now. If it did not, both sides of the
    // next comparison could be 0 and the test would pass without having proved anything.
    ASSERT_GT(daylightFlagNow(), 0);
    // In most northern zones a January date would have a flag of 0, so a parser that assumed the
    // season from the month would fail here.
    EXPECT_EQ(flags("20300115"), std::make_pair(daylightFlagNow(), daylightFlagNow()));
  });
  // A zone with both seasons: a date of the season that is not now's still
  // gets now's flag.
  inTimeZone("CET-1CEST,M3.5.0,M10.5.0/3", [&] {
    const int now = daylightFlagNow();
    // Picks the date whose own flag differs from the present one. In summer now is 1, so 15
    // January is used; in winter it is 0, so 15 July is used. This keeps the test meaningful at
    // whatever time of year it runs.
    const char* otherSeason = now > 0 ? "20300115" : "20300715";
    // In summer the January date must give (1, 1) although its own season would give 0. In winter
    // the July date must give (0, 0). Normalising the typed date with the zone's rules would break
    // this.
    EXPECT_EQ(flags(otherSeason), std::make_pair(now, now));
  });
}

}  // namespace
