// Parsers of drive commands: token line -> record fields, or the refusal
// and its text, through the real scanner and validation grammar.
#include <gtest/gtest.h>

#include "legacy/LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(DriveParsers, StatesSparesRebuildAndClear) {
  runParserCases({
      {"-PDInfo -PhysDrv[32:1,32:2] -a0,1", true, "", [](P p) {
         ASSERT_EQ(p.count(), 2u);
         EXPECT_EQ(p.at<PdInfoParsedObject>(0)->getDriveList(), p.at<PdInfoParsedObject>(1)->getDriveList());
       }},
      {"-PDInfo -PhysDrv[65537:1] -a0", false, "Invalid value [65537:1] for -PhysDrv\n", nullptr},
      {"-PDInfo -PhysDrv[65534:255] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdInfoParsedObject>(0)->getDriveList()->get(0)->getEnclosureId(), 65534);
       }},
      {"-PDInfo -PhysDrv[32:256] -a0", false, "Invalid value [32:256] for -PhysDrv\n", nullptr},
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
      {"-PdReplaceMissing -PhysDrv[32:1] -Array256 -Row1 -a0", false, "Invalid value 256 for -Array\n", nullptr},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array0 -Row32 -a0", false, "Invalid value 32 for -Row\n", nullptr},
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

// Drives the user named are used or the line is refused: a second list, a
// list that cannot be read, or a further action or pattern that would
// replace the first one silently.
TEST(DriveParsers, NamedDrivesAreNotDroppedSilently) {
  // The grammar admits one list per line; the parsers refuse a second one
  // all the same.
  runScannedCases({
      {"-PDInstantSecureErase -PhysDrv[32:1] -PhysDrv[32:5] -a0", false, "", nullptr},
      {"-PDOffline -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-PDMakeJBOD -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-PDInfo -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-GetKeyID -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-PdFwDownload -PhysDrv[32:1] -PhysDrv[32:2] -f fw.bin -a0", false, "", nullptr},
      {"-PdFwDownload -EncdevId[5] -EncdevId[6] -f fw.bin -a0", false, "", nullptr},
      {"-PdFwDownload -PhysDrv[32:1] -EncdevId[6] -f fw.bin -a0", false, "", nullptr},
      {"-CfgTervaluneAdd -Physdrv[32:0] -Physdrv[32:1] -a0", false, "", nullptr},
      {"-PdPrpRmv -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-PDClear -Start -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-PDMakeGood -PhysDrv[32:1] -PhysDrv[32:2] -a0", false, "", nullptr},
      {"-LDRecon -Start -r5 -Add -PhysDrv[252:4] -PhysDrv[252:5] -L0 -a0", false, "", nullptr},
  });
  runParserCases({
      // An unreadable list: the key id of the adapter would be shown
      // instead of the drive's.
      {"-GetKeyID -PhysDrv[32:256] -a0", false, "Invalid value [32:256] for -PhysDrv\n", nullptr},
      {"-GetKeyID -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdPdKeyIDGetSetParsedObject>(0)->getDriveList(), nullptr);
         EXPECT_EQ(p.at<AdPdKeyIDGetSetParsedObject>(0)->getKeyId(), " ");
       }},
      {"-PdFwDownload -EncdevId[52428] -f enc.bin -a0", false, "", nullptr},
      {"-PdFwDownload -EncdevId[0,65534] -f enc.bin -a0", true, "", [](P p) {
         EnclSlotList* list = p.at<PdFwDownloadPo>(0)->getDriveList();
         ASSERT_EQ(list->getCount(), 2);
         EXPECT_EQ(list->get(1)->getEnclosureId(), 65534);
         EXPECT_EQ(list->get(1)->getSlot(), 0);
       }},
      {"-PdFwDownload -EncdevId[65535] -f enc.bin -a0", false, "", nullptr},
  });
  runScannedCases({
      {"-SecureErase -Start -ErasePattern 00000000 -ErasePattern 11111111 -ErasePattern 01010101 -PhysDrv[32:1] -a0",
       false, "", nullptr},
      {"-PDClear -Start -Stop -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-PDHSP -Set -Rmv -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-JaskoFlashProv -newLBA -PhysDrv[32:1] -a0", false, "", nullptr},
  });
}

TEST(DriveParsers, DriveCommandBoundaries) {
  runParserCases({
      {"-PDCpyBk -Abort -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdCopyBackParsedObject>(0)->getOperation(), 149); }},
      {"-PDInstantSecureErase -PhysDrv[32:1] -a0,1", true, "", [](P p) {
         EXPECT_EQ(p.at<PdReprovisionParsedObject>(0)->getDriveList(), p.at<PdReprovisionParsedObject>(1)->getDriveList());
       }},
      {"-VerifySecurityKey -SecurityKey Abc12345! -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->getCommandId(), 89);
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->getPassphrase(), "");
       }},
      {"-CreateSecurityKey useEKMS -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->useEkms, 1);
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->getSecurityKey(), "");
       }},
      {"-ChangeSecurityKey -OldSecurityKey Old12345! -SecurityKey New12345! -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->oldIsPassphrase, 0);
         EXPECT_EQ(p.at<LockKeyParsedObject>(0)->getSecurityKey(), "New12345!");
       }},
      {"-SetKeyID -KeyID MyKey1 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdPdKeyIDGetSetParsedObject>(0)->getKeyId(), "MyKey1"); }},
      {"-PDHSP -Set -Dedicated -Array255 -PhysDrv[32:1] -a0", true, "", [](P p) {
         EXPECT_EQ(*p.at<PdHspParsedObject>(0)->arrays.get()->get(0), 255);
       }},
      {"-PDHSP -Set -Dedicated -Array256 -PhysDrv[32:1] -a0", false, "Invalid value 256 for -Array\n", nullptr},
      {"-PdLocate -Start -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getLocateAction(), 0); }},
      {"-PdMarkMissing -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getAction(), 0); }},
      {"-PdGetMissing -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getAction(), 1);
         EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->drives.count(), 0);
       }},
      {"-PDOnline -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdOnLineParsedObject>(0)->getAction(), 2); }},
      {"-PDClear -Abort -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdClrParsedObject>(0)->action, 1); }},
      {"-PDClear -ProgDsply -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdClrParsedObject>(0)->action, 3); }},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array0 -Row0 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<PdReplaceMissingParsedObject>(0)->getArray(), 0);
         EXPECT_EQ(p.at<PdReplaceMissingParsedObject>(0)->getRow(), 0);
       }},
      {"-PdReplaceMissing -PhysDrv[32:1] -Array0 -Row256 -a0", false, "Invalid value 256 for -Row\n", nullptr},
      {"-DpmStat -Clear -Hist -aALL", true, "", [](P p) {
         EXPECT_EQ(p.at<DpmStatParsedObject>(0)->getOperation(), 239);
         EXPECT_EQ(p.at<DpmStatParsedObject>(0)->getStatType(), 430);
       }},
      {"-DpmStat -Dsply -Lct -PhysDrv[32:4] -a0,1", true, "", [](P p) {
         EXPECT_EQ(p.at<DpmStatParsedObject>(0)->getDriveList(), p.at<DpmStatParsedObject>(1)->getDriveList());
       }},
      {"-JaskoFlashProv -newLBA 31457280 -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdDffProvPo>(0)->newLba, 31457280); }},
      {"-JaskoFlashProv -newLBA 0 -PhysDrv[32:1] -a0", true, "", [](P p) { EXPECT_EQ(p.at<PdDffProvPo>(0)->newLba, 0); }},
      {"-CfgTervaluneAdd -r254 -Physdrv[32:0] -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getRaidLevel(), 254); }},
      {"-CfgTervaluneAdd -r236 -Physdrv[32:0] -a0", false, "", nullptr},
      {"-CfgTervaluneAdd -r256 -Physdrv[32:0] -a0", false, "Invalid value 256 for -r\n", nullptr},
      {"-Tervalune -assign -L254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getLdList()->get(0), 254u); }},
      {"-Tervalune -assign -L255 -a0", false, "Invalid value 255 for -L\n", nullptr},
  });
  runScannedCases({
      {"-PDCpyBk -Start -PhysDrv[32:1] -PhysDrv[32:2] -a0", true, "", [](P p) {
         auto* r = p.at<PdCopyBackParsedObject>(0);
         ASSERT_EQ(r->driveIds.count(), 2);
         EXPECT_EQ(r->driveIds.get()->get(1)->getSlot(), 2);
         EXPECT_EQ(r->driveIds.get()->get(1)->getFirst(), -1);
       }},
      {"-PDCpyBk -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-PDCpyBk -Start -Resume -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-PDInstantSecureErase -a0", false, "", nullptr},
      {"-DestroySecurityKey -Force -a0,1", true, "", [](P p) {
         ASSERT_EQ(p.count(), 2u);
         EXPECT_EQ(p.at<DestroyLockKeyParsedObject>(1)->force, 1);
         EXPECT_EQ(p.at<DestroyLockKeyParsedObject>(1)->deleteKey, 0);
       }},
      {"-PDHSP -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-PDRbld -PhysDrv[32:1] -a0 -ShowProg", true, "", [](P p) { EXPECT_EQ(p.at<PdRebuildParsedObject>(0)->getAction(), 271); }},
      {"-PDRbld -Start -Stop -PhysDrv[32:1] -a0", false, "", nullptr},
      {"-PDRbld -ProgDsply -aALL", true, "", [](P p) {
         EXPECT_EQ(p.at<PdRebuildParsedObject>(0)->drives.count(), 0);
         EXPECT_EQ(p.at<PdRebuildParsedObject>(0)->getControllerIndex(), 252);
       }},
      {"-PdPrpRmv -UnDo -a0", false, "", nullptr},
      {"-SecureErase -Start -ErasePattern 01001101 -ErasePattern 11111111 -PhysDrv[32:1] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<SecureErasePo>(0)->getPatternA(), 0x4D);
         EXPECT_EQ(p.at<SecureErasePo>(0)->getPatternB(), 0xFF);
       }},
      {"-SecureErase -Start -ErasePattern 00000000 -ErasePattern 11111111 -PhysDrv[32:1] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<SecureErasePo>(0)->patternAGiven, 1);
         EXPECT_EQ(p.at<SecureErasePo>(0)->getPatternA(), 0);
         EXPECT_EQ(p.at<SecureErasePo>(0)->getPatternB(), 0xFF);
       }},
      {"-SecureErase -Start -ErasePattern 0100110 -PhysDrv[32:1] -a0", false, "Invalid pattern\n", nullptr},
      {"-SecureErase -Start -ErasePattern 0100110x -PhysDrv[32:1] -a0", false, "Invalid pattern 0100110x\n", nullptr},
      {"-SecureErase -Stop -a0", false, "", nullptr},
      {"-CfgTervaluneAdd -Physdrv[32:0] -sz100 -sz200GB -a0", true, "", [](P p) {
         auto* r = p.at<CfgSSCDAddParsedObject>(0);
         EXPECT_EQ(r->getSize(), 204800u);
         ASSERT_EQ(r->getSizeList()->getCount(), 1);
         EXPECT_EQ(*r->getSizeList()->get(0), 200ull << 21);
       }},
      {"-CfgTervaluneAdd -Physdrv[32:0] -BootVol -sz4GB -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getBootVolumeSize(), 8388608u);
         EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->getSize(), 0u);
       }},
      {"-CfgTervaluneAdd -Physdrv[32:0] -strpsz65534 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSSCDAddParsedObject>(0)->stripSize, 65534); }},
      {"-CfgTervaluneAdd -Physdrv[32:0] -strpsz65535 -a0", false, "Invalid value 65535 for -strpsz\n", nullptr},
  });
}

}  // namespace
