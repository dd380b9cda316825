// Parsers of drive commands: token line -> record fields, or the refusal
// and its text, through the real scanner and validation grammar.
#include <gtest/gtest.h>

#include "LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(DriveParsers, StatesSparesRebuildAndClear) {
  runParserCases({
      {"-PDInfo -PhysDrv[32:1,32:2] -a0,1", true, "", [](P p) {
         ASSERT_EQ(p.count(), 2u);
         EXPECT_EQ(p.at<PdInfoParsedObject>(0)->getDriveList(), p.at<PdInfoParsedObject>(1)->getDriveList());
       }},
      {"-PDInfo -PhysDrv[65537:1] -a0", false, "", nullptr},
      {"-PDInfo -PhysDrv[65534:255] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdInfoParsedObject>(0)->getDriveList()->get(0)->getEnclosureId(), 65534);
       }},
      {"-PDInfo -PhysDrv[32:256] -a0", false, "", nullptr},
      {"-PDOffline -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdOffLineParsedObject>(0)->force, 0); }},
      {"-PDMakeGood -PhysDrv[32:1] -Force -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdOffLineParsedObject>(0)->force, 1); }},
      {"-PDMakeJBOD -PhysDrv[32:1,32:2] -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<PdOffLineParsedObject>(1)->getCommandId(), 100); }},
      {"-PDHSP -Set -Dedicated -Array0,1 -EnclAffinity -nonRevertible -PhysDrv[32:1,32:2] -a0,1", true, "", [](P p) {
         auto* r = p.at<PdHspParsedObject>(1);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->drives.count(), 2);
         EXPECT_EQ(r->arrays.count(), 2);
         EXPECT_EQ(r->revertible, 0);
         EXPECT_EQ(r->setOrRemove, 1u);
       }},
      {"-PDHSP -Rmv -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdHspParsedObject>(0)->setOrRemove, 0u); }},
      {"-PdLocate -Stop -PhysDrv[32:1] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getAction(), 3);
         EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getLocateAction(), 1);
       }},
      {"-PDClear -Start -PhysDrv[32:1,32:2] -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<PdClrParsedObject>(1)->action, 0); }},
      {"-PdPrpRmv -UnDo -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdPrpRmvParsedObject>(0)->undo, 1); }},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array255 -Row31 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdReplaceMissingParsedObject>(0)->getArray(), 255);
         EXPECT_EQ(p.at<PdReplaceMissingParsedObject>(0)->getRow(), 31);
       }},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array256 -Row1 -a0", false, "", nullptr},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array0 -Row32 -a0", false, "", nullptr},
      {"-PDCpyBk -Stop -PhysDrv[32:1] -a0,1", true, "", [](P p) {
         EXPECT_EQ(p.at<PdCopyBackParsedObject>(1)->getOperation(), 149);
         EXPECT_EQ(p.at<PdCopyBackParsedObject>(1)->driveIds.count(), 1);
       }},
  });
}

TEST(DriveParsers, FirmwareEraseAndKeys) {
  runParserCases({
      {"-PdFwDownload -PhysDrv[32:1,32:2] -f fw.bin -a0", true, "", [](P p) {
         auto* r = p.at<PdFwDownloadPo>(0);
         EXPECT_EQ(r->getMode(), 7u);
         EXPECT_EQ(r->getFileName(), "fw.bin");
         EXPECT_EQ(r->getDriveList()->getCount(), 2);
       }},
      {"-PdFwDownload -EncdevId[5,6] -f enc.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdFwDownloadPo>(0)->getEncDevId(), 1); }},
      {"-PdFwDownload -PhysDrv[32:1] -f fw.dlp -a0", false, "This command is deprecated.\n", nullptr},
      {"-PdFwDownload -offline -PhysDrv[32:1] -f fw.bin -a0", false, "Invalid command.\n", nullptr},
      {"-PdFwDownload -PhysDrv[32:1] -f fw.bin -mode 6 -a0", false, "Unsupported mode \n", nullptr},
      {"-PdFwDownload -PhysDrv[32:1] -f fw.bin -mode 5 -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdFwDownloadPo>(0)->getMode(), 5u); }},
      {"-PDInstantSecureErase -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdReprovisionParsedObject>(0)->getCommandType(), 106); }},
      {"-PDReprovision -PhysDrv[32:1,32:2] -Force -aALL", true, "", [](P p) { EXPECT_EQ(p.at<PdReprovisionParsedObject>(0)->force, 1); }},
      {"-SecureErase -Start -Normal -PhysDrv[32:1] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<SecureErasePo>(0)->getEraseType(), 438);
         EXPECT_EQ(p.at<SecureErasePo>(0)->getAction(), 148);
       }},
      {"-CreateSecurityKey -SecurityKey Abc12345! -a0", true, "", [](P p) {
         auto* r = p.at<LockKeyParsedObject>(0);
         EXPECT_EQ(r->getCommandId(), 85);
         EXPECT_EQ(r->getSecurityKey(), "Abc12345!");
         EXPECT_EQ(r->getOldSecurityKey(), " ");
       }},
      {"-ChangeSecurityKey -OldPassphrase OldPass1! -Passphrase NewPass1! -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->oldIsPassphrase, 1);
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->getOldSecurityKey(), "OldPass1!");
       }},
      {"-DeleteSecurityKey -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<DestroyLockKeyParsedObject>(0)->getCommandId(), 83);
         EXPECT_EQ(p.at<DestroyLockKeyParsedObject>(0)->deleteKey, 1);
       }},
      {"-GetKeyID -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdPdKeyIDGetSetParsedObject>(0)->getDriveList()->getCount(), 1); }},
      {"-DpmStat -Dsply -Ra -a0", true, "", [](P p) { EXPECT_EQ(p.at<DpmStatParsedObject>(0)->getStatType(), 371); }},
      {"-DpmStat -Dsply -Lct -PhysDrv[32:4,32:5] -a0", false, "", nullptr},
  });
}

TEST(DriveParsers, CacheDrives) {
  runParserCases({
      {"-CfgTervaluneAdd -Physdrv[32:0,32:1] -a0", true, "", [](P p) {
         auto* r = p.at<CfgSSCDAddParsedObject>(0);
         EXPECT_EQ(r->getRaidLevel(), 0);
         EXPECT_EQ(r->getWritePolicy(), 1);
         EXPECT_EQ(r->stripSize, 0xFFFF);
       }},
      {"-CfgTervaluneAdd -r1 -Physdrv[32:0,32:1] -Name cc0 WB -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getRaidLevel(), 1);
         EXPECT_STREQ(p.at<CfgSSCDAddParsedObject>(0)->getName(), "cc0");
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getWritePolicy(), 0);
       }},
      {"-Tervalune -assign -L0,2 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->assignMode, 1);
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getLdList()->getCount(), 2);
       }},
      {"-Tervalune -remove -LALL -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getLdList()->get(0), 255u); }},
  });
}

}  // namespace
