// Parsers of adapter commands: token line -> record fields, or the refusal
// and its text, through the real scanner and validation grammar.
#include <gtest/gtest.h>

#include "LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(AdapterParsers, ShutdownConnectorMappingAndSchedules) {
  runParserCases({
      {"-AdpShutDown -a0,1", true, "", [](P p) { EXPECT_EQ(p.count(), 2u); ASSERT_NE(p.at<AdpShutDownParsedObject>(1), nullptr); }},
      {"-PhyErrorCounters -aALL", true, "", [](P p) { EXPECT_EQ(p.at<PhyErrCtParsedObject>(0)->getControllerIndex(), 252); }},
      {"-AdpSetConnectorMode -External -Connector0,1 -a0", true, "", [](P p) {
         auto* r = p.at<MuxModeParsedObject>(0);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->getCommandId(), 73);
         EXPECT_EQ(r->getMode(), 325);
         EXPECT_EQ(r->getConnectorCount(), 2);
       }},
      {"-AdpGetConnectorMode -ConnectorAll -a0", true, "", [](P p) { EXPECT_EQ(p.at<MuxModeParsedObject>(0)->getConnector(0), 255); }},
      {"-AdpGetConnectorMode -Connector254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<MuxModeParsedObject>(0)->getConnector(0), 254); }},
      {"-AdpGetConnectorMode -Connector255 -a0", false, "", nullptr},
      {"-DirectPdMapping -Dsbl -a1", true, "", [](P p) { EXPECT_EQ(p.at<PdMappingParsedObject>(0)->getOption(), 270); }},
      {"-AdpCcSched -Info -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getOperation(), 0u); }},
      {"-AdpCcSched -ModeSeq -ExcludeLD -L1,2 -a0", true, "", [](P p) {
         auto* r = p.at<AdpCCSchedParsedObject>(0);
         EXPECT_EQ(r->getMode(), 1u);
         ASSERT_NE(r->getExcludedLdList(), nullptr);
         EXPECT_EQ(r->getExcludedLdList()->getCount(), 2);
       }},
      {"-AdpCcSched -SetDelay 1193046 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getDelay(), 1193046u); }},
      {"-AdpCcSched -SetDelay 1193047 -a0", false, "Invalid Delay Value \n", nullptr},
      {"-AdpCcSched -SetStartTime 20240229 23 -a0", true, "", [](P p) {
         const std::tm* t = p.at<AdpCCSchedParsedObject>(0)->getStartTime();
         EXPECT_EQ(t->tm_year, 124);
         EXPECT_EQ(t->tm_mon, 1);
         EXPECT_EQ(t->tm_mday, 29);
         EXPECT_EQ(t->tm_hour, 23);
       }},
      {"-AdpCcSched -SetStartTime 20230229 1 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 21000229 1 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 20000229 0 -a0", true, "", nullptr},
      {"-AdpCcSched -SetStartTime 20171231 24 -a0", false, "", nullptr},
      {"-AdpCcSched -SetStartTime 19991231 5 -a0", false, "", nullptr},
      {"-AdpPR -SetDelay 65535 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getNumber(), 65535); }},
      {"-AdpPR -SetDelay 65536 -a0", false, "Invalid value provided! Valid values are 0 ~ 65535.\n", nullptr},
      {"-AdpPR -MaxConcurrentPD 256 -a0", false, "Invalid value provided! Valid values are 0-255.\n", nullptr},
      {"-AdpPR -Abort -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getAction(), 149); }},
      {"-AdpPR -SetStartTime 20240229 23 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getStartTime()->tm_mday, 29); }},
  });
}

TEST(AdapterParsers, InformationPropertiesAndMaintenance) {
  runParserCases({
      {"-ShowSummary -f sum.txt -a0", true, "", [](P p) {
         auto* r = p.at<ShowSummaryPo>(0);
         EXPECT_EQ(r->toFile, 1);
         EXPECT_EQ(r->getFileName(), "sum.txt");
       }},
      {"-ShowSummary -aALL", true, "", [](P p) { EXPECT_EQ(p.at<ShowSummaryPo>(0)->toFile, 0); }},
      {"-Version -Cli -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<CliVersionPo>(1)->getVersionTarget(), 2); }},
      {"-AdpBatTest -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpAllInfoParsedObject>(0)->getCommandId(), 19); }},
      {"-AdpSetProp RebuildRate 100 -a0", true, "", [](P p) {
         auto* r = p.at<AdpPropertyPo>(0);
         EXPECT_EQ(r->getPropertyId(), 479);
         EXPECT_EQ(r->getValue(), 100u);
       }},
      {"-AdpSetProp RebuildRate 101 -a0", false, "", nullptr},
      {"-AdpSetProp EnableJBOD 1 -a0", true, "", nullptr},
      {"-AdpSetProp EnableJBOD 2 -a0", false, "", nullptr},
      {"-AdpSetProp SpinupDriveCount 255 -a0", true, "", nullptr},
      {"-AdpSetProp SpinupDriveCount 256 -a0", false, "", nullptr},
      {"-AdpSetProp PredFailPollInterval 65535 -a0", true, "", nullptr},
      {"-AdpSetProp PredFailPollInterval 65536 -a0", false, "", nullptr},
      {"-AdpGetProp RebuildRate -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 0xFFFFFFFFu); }},
      {"-AdpSetProp AlarmSilence -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getPropertyId(), 901);
         EXPECT_EQ(p.at<AdpPropertyPo>(0)->getValue(), 2u);
       }},
      {"-AdpFwFlash -f fw.rom -ResetNow -NoSigChk -NoVerChk -FwType 1 -a0,1", true, "", [](P p) {
         auto* r = p.at<AdpFwFlashPo>(1);
         EXPECT_EQ(r->getFileName(), "fw.rom");
         EXPECT_EQ(r->getFwType(), 1);
         EXPECT_EQ(r->getResetNow() + r->getNoSignatureCheck() + r->getNoVersionCheck(), 3);
       }},
      {"-AdpFwFlash -f fw.rom -FwType 255 -a0", true, "", nullptr},
      {"-AdpFwFlash -f fw.rom -FwType 257 -a0", false, "", nullptr},
      {"-AdpCacheFlush -a0,1,2", true, "", [](P p) { EXPECT_EQ(p.count(), 3u); }},
      {"-AdpRestart -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdpRestartParsedObject>(0)->getCommandId(), 168); }},
      {"-AdpFactorySettings -f mfg.txt -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpFactorySettingsPo>(0)->getSettingsMask(), 0x07); }},
      {"-AdpSettings -Write -f out.ini -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpSettingsPo>(0)->getOperation(), 1);
         EXPECT_EQ(p.at<AdpSettingsPo>(0)->getFileName(), "out.ini");
       }},
  });
}

TEST(AdapterParsers, LogsTimeBatteryAndIdentity) {
  runParserCases({
      {"-AdpEventLog -GetEvents -info -fatal -f ev.txt -aALL", true, "", [](P p) {
         auto* r = p.at<AdpEventLogPo>(0);
         EXPECT_EQ(r->getAction(), 4);
         EXPECT_EQ(r->getClassFlags(), 0x48);
         EXPECT_EQ(r->getFileName(), "ev.txt");
       }},
      {"-AdpEventLog -GetLatest 65535 -f ev.txt -a0,1", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpEventLogPo>(0)->getLatestCount(), 65535);
         EXPECT_EQ(p.at<AdpEventLogPo>(0)->getAppendToFile(), 0);
         EXPECT_EQ(p.at<AdpEventLogPo>(1)->getAppendToFile(), 1);
       }},
      {"-AdpEventLog -GetLatest 65600 -f ev.txt -a0", false, "", nullptr},
      {"-AdpSetTime 20160229 12:30:59 -a0", true, "", [](P p) {
         AdpDateTime t;
         ASSERT_EQ(p.at<AdpTimeParsedObject>(0)->getDateTime(&t), 0);
         EXPECT_EQ(t.year, 2016);
         EXPECT_EQ(t.second, 59);
       }},
      {"-AdpSetTime 20170229 12:30:59 -a0", false, "", nullptr},
      {"-AdpSetTime 21000229 12:30:59 -a0", false, "", nullptr},
      {"-AdpSetTime 20170101 12:60:00 -a0", false, "", nullptr},
      {"-AdpGetTime -aALL", true, "", nullptr},
      {"-AdpBbuCmd -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getAction(), 10); }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME sun 5 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpBbuPo>(0)->dayOfWeek, 0);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getStartTime()[4], 5);
       }},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME Sunday 5 -a0", false, "Invalid Day! Check help File.\n", nullptr},
      {"-AdpBbuCmd -ScheduleLearn -STARTTIME sun 24 -a0", false, "Invalid Hour!\n", nullptr},
      {"-AdpBbuCmd -GetGGEEPData -Offset 0x1F -NumBytes 16 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getOffset(), 0x1Fu);
         EXPECT_EQ(p.at<AdpBbuPo>(0)->getNumBytes(), 16u);
       }},
      {"-AdpBbuCmd -GetGGEEPData -NumBytes 16 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBbuPo>(0)->getNumBytes(), 16u); }},
      {"-AdpSetSASA 0123456789abcdef -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpSasAddressParsedObject>(0)->getSasAddress(), 0x0123456789ABCDEFull);
       }},
      {"-AdpSetSASA 0123456789abcdef0 -a0", false, "", nullptr},
      {"-AdpSetSubOEMId 1f -a1", true, "", [](P p) { EXPECT_EQ(p.at<AdpSetSubOemIdParsedObject>(0)->getSubOemId(), 31u); }},
      {"-AdpSetSubOEMId 100 -a1", false, "", nullptr},
      {"-AdpDiag 60 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpDiagParsedObject>(0)->getDiagTime(), 60u); }},
      {"-FwTermLog -BBUoffTemp -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpTTYLogPo>(0)->getAction(), 4); }},
      {"-AdpAEC -Filter 7 -Group 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getGroup(), 255); }},
      {"-AdpAEC -Filter 7 -Group 300 -a0", false, "", nullptr},
      {"-AdpAEC -Get -f ev.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getFileName(), "ev.bin"); }},
      {"-AdpAEC -Get -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdAECPo>(0)->getFileName(), "VZAEC.dat"); }},
      {"-PhySetLinkSpeed -phy3 4 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpPhySetLinkSpeedParsedObject>(0)->getPhy(), 3);
         EXPECT_EQ(p.at<AdpPhySetLinkSpeedParsedObject>(0)->getLinkSpeed(), 4);
       }},
      {"-PhySetLinkSpeed -phy3 260 -a0", false, "", nullptr},
      {"-PhyInfo -phy255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpPhyInfoParsedObject>(0)->getPhy(), 255); }},
      {"-PhyInfo -phy300 -a0", false, "", nullptr},
      {"-AdpHwDevice -Read -deviceType 254 -f out.bin -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getDeviceType(), 254);
         EXPECT_EQ(p.at<AdpHwDevicePo>(0)->getTransferSize(), 0xFFFFFFFFu);
       }},
      {"-AdpHwDevice -Read -deviceType 300 -f out.bin -a0", false, "", nullptr},
      {"-AdpNvram -Read -f dump.bin -startOffset 0x100 -endOffset 1ff -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getStartOffset(), 256u);
         EXPECT_EQ(p.at<AdpNvramManipPo>(0)->getEndOffset(), 511u);
       }},
      {"-AdpNvram -Clear -startOffset 123456789 -a0", false, "", nullptr},
      {"-PerfMon -Start -Interval 1440 -a0", true, "", nullptr},
      {"-PerfMon -Start -Interval 1441 -a0", false, "", nullptr},
      {"-PerfMon -Start -Interval 0 -a0", false, "", nullptr},
      {"-v", true, "", [](P p) { EXPECT_EQ(p.at<AppVersionParsedObject>(0)->getControllerIndex(), 255); }},
      {"-AdpCount", true, "", [](P p) { EXPECT_EQ(p.at<AdpCountParsedObject>(0)->getControllerIndex(), 255); }},
      {"-AdpBIOS -BE -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBiosParsedObject>(0)->getAction(), 181); }},
  });
}

}  // namespace
