// Parsers of logical-drive commands, through the real scanner and grammar.
#include <gtest/gtest.h>

#include "legacy/LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(LdParsers, ListsAndRanges) {
  runParserCases({
      {"-LDInfo -L0,1,2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLdCount(), 3); }},
      {"-LDInfo -L254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLd(0), 254); }},
      {"-LDInfo -L255 -a0", false, "Invalid value 255 for -L\n", nullptr},
      {"-LDInfo -L256 -a0", false, "Invalid value 256 for -L\n", nullptr},
      {"-LDInfo -LALL -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(1)->getLd(0), 255); }},
      {"-DiscardPreservedCache -L2 -force -a0", true, "", [](P p) {
         auto* r = p.at<LdVfMapParsedObject>(0);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->getCommandId(), 91);
         EXPECT_EQ(r->getForce(), 1);
       }},
      {"-LDInit -Start -full -L0 -a0", true, "", [](P p) {
         auto* r = p.at<LdOperationParsedObject>(0);
         EXPECT_EQ(r->getAction(), 148);
         EXPECT_EQ(r->full, 1);
       }},
      {"-LDBI -Dsbl -L0,1 -aALL", true, "", [](P p) { EXPECT_EQ(p.at<LdOperationParsedObject>(0)->getAction(), 270); }},
      {"-LDSetProp WB -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdPropParsedObject>(0)->getPropertyId(), 367); }},
      {"-LDSetProp -Name Data1 -L1 -a0", true, "", [](P p) { EXPECT_STREQ(p.at<LdPropParsedObject>(0)->getName(), "Data1"); }},
      {"-CfgLdDel -LALL -Force -a1", true, "", [](P p) {
         EXPECT_EQ(p.at<LdDelParsedObject>(0)->allLds, 1);
         EXPECT_EQ(p.at<LdDelParsedObject>(0)->force, 1);
       }},
      {"-LDMakeSecure -L0,1 -a0", true, "", nullptr},
      {"-LdExpansion -p255 -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdExpansionParsedObject>(0)->getExpansionAmount(), 255); }},
      {"-LdExpansion -p300 -L0 -a0", false, "Invalid value 300 for -p\n", nullptr},
      {"-LdExpansion -p20 -dontExpandArray -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdExpansionParsedObject>(0)->getDontExpandArray(), 1); }},
      {"-LDSetPowerPolicy -Maximum -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdPowerPolicyParsedObject>(0)->getPowerPolicy(), 417); }},
      {"-LDJoinMirror -DataSrc 1 -force -L2 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getDataSource(), 1);
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->force, 1);
       }},
      {"-LDJoinMirror -DataSrc 255 -L2 -a0", false, "Invalid value 255 for -DataSrc\n", nullptr},
      {"-LDJoinMirror -DataSrc 300 -L2 -a0", false, "Invalid value 300 for -DataSrc\n", nullptr},
      {"-SetLdVfMap -L3 -Vf 255 -RO -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdVfMapSetParsedObject>(0)->getVfNumber(), 255); }},
      {"-SetLdVfMap -L3 -Vf 258 -RO -a0", false, "Invalid value 258 for -Vf\n", nullptr},
      {"-AdpBootDrive -Set -L2 -aALL", true, "", [](P p) { EXPECT_EQ(p.at<AdpBootDriveParsedObject>(0)->getLd(), 2); }},
      {"-AdpBootDrive -Set -PhysDrv[252:3,252:4] -a0", false, "", nullptr},
      {"-LDRecon -Start -r5 -Add -PhysDrv[252:4] -L0 -a0", true, "", [](P p) {
         auto* r = p.at<LdReconstructParsedObject>(0);
         EXPECT_EQ(r->getAddOrRemove(), 135);
         EXPECT_EQ(r->getRaidLevel(), 5);
         EXPECT_EQ(r->getDriveList()->getCount(), 1);
       }},
      {"-LDRecon -Suspend -L1 -a0", false, "", nullptr},
  });
}

TEST(LdParsers, LogicalDriveBoundaries) {
  runParserCases({
      {"-LDInfo -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLd(0), 0); }},
      {"-LDCC -Abort -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdOperationParsedObject>(0)->getAction(), 149); }},
      {"-LDGetProp -Cache -LALL -aALL", true, "", [](P p) {
         EXPECT_EQ(p.at<LdPropParsedObject>(0)->getPropertyId(), 257);
         EXPECT_EQ(p.at<LdPropParsedObject>(0)->getLd(0), 255);
       }},
      {"-LDSetProp WT -Immediate -L0 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LdPropParsedObject>(0)->getPropertyId(), 368);
         EXPECT_EQ(p.at<LdPropParsedObject>(0)->immediate, 1);
       }},
      {"-CfgLdDel -L0,2 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LdDelParsedObject>(0)->allLds, 0);
         EXPECT_EQ(p.at<LdDelParsedObject>(0)->ldList.getCount(), 2);
       }},
      {"-CfgTervaluneDel -L3 -aALL", true, "", [](P p) { EXPECT_EQ(p.at<LdDelParsedObject>(0)->getCommandId(), 108); }},
      {"-LDBBMClr -LALL -aALL", true, "", [](P p) { EXPECT_EQ(p.at<LdBBMClearParsedObject>(0)->getLd(0), 255); }},
      {"-getLdExpansionInfo -L2 -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<LdExpansionInfoParsedObject>(1)->getLd(0), 2); }},
      {"-LdExpansion -p0 -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdExpansionParsedObject>(0)->getExpansionAmount(), 0); }},
      {"-LdExpansion -p256 -L0 -a0", false, "Invalid value 256 for -p\n", nullptr},
      {"-LDJoinMirror -DataSrc 0 -L2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getDataSource(), 0); }},
      {"-LDJoinMirror -DataSrc 254 -L2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getDataSource(), 254); }},
      {"-LDViewMirror -LALL -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getCommandId(), 114);
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getDataSource(), 255);
       }},
      {"-GetLdVfMap -L0,1 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdVfMapParsedObject>(0)->getLdCount(), 2); }},
      {"-SetLdVfMap -LALL -Pf -RW -aALL", true, "", [](P p) {
         EXPECT_EQ(p.at<LdVfMapSetParsedObject>(0)->getAccess(), 379);
         EXPECT_EQ(p.at<LdVfMapSetParsedObject>(0)->getVfNumber(), 0);
       }},
      {"-SetLdVfMap -L3 -Vf 0 -RO -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdVfMapSetParsedObject>(0)->getVfNumber(), 0); }},
      {"-AdpBootDrive -Set -PhysDrv[252:3] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<AdpBootDriveParsedObject>(0)->getAction(), 150);
         EXPECT_EQ(p.at<AdpBootDriveParsedObject>(0)->getLd(), 255);
       }},
      {"-AdpBootDrive -Set -L254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBootDriveParsedObject>(0)->getLd(), 254); }},
      // One boot device: more numbers or "all" would be dropped silently
      // (255 is the record's "no virtual drive").
      {"-AdpBootDrive -Get -a0", true, "", [](P p) { EXPECT_EQ(p.at<AdpBootDriveParsedObject>(0)->getAction(), 151); }},
      {"-LDRecon -ShowProg -L1 -a0", true, "", [](P p) {
         auto* r = p.at<LdReconstructParsedObject>(0);
         EXPECT_EQ(r->getAction(), 271);
         EXPECT_EQ(r->getRaidLevel(), 0xFF);
         EXPECT_EQ(r->getDriveList(), nullptr);
       }},
      {"-LDRecon -Start -r254 -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdReconstructParsedObject>(0)->getRaidLevel(), 254); }},
      {"-LDRecon -Start -r255 -L0 -a0", false, "Invalid value 255 for -r\n", nullptr},
  });
  runScannedCases({
      {"-LDInfo -L3 -L3 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLdCount(), 2); }},
      {"-LDInfo -a0", false, "", nullptr},
      {"-LDCC -L1 -a0 -Resume", true, "", [](P p) { EXPECT_EQ(p.at<LdOperationParsedObject>(0)->getAction(), 152); }},
      {"-LDCC -Start -Abort -L0 -a0", false, "", nullptr},
      {"-LDGetProp RW -L0 -a0", false, "\nInvalid option specified.\n", nullptr},
      {"-LDSetProp DsblPI 65535 -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdPropParsedObject>(0)->getNumber(), 65535); }},
      {"-LDSetProp DsblPI 65536 -L0 -a0", false, "Invalid value 65536 for DsblPI\n", nullptr},
      {"-AdpBootDrive -Set -L2,3 -a0", false, "", nullptr},
      {"-AdpBootDrive -Set -LALL -a0", false, "", nullptr},
      {"-LDRecon -Start -r5 -Add -PhysDrv[252:4] -L0,1 -a0", false, "", nullptr},
      {"-LDRecon -Start -r5 -Add -PhysDrv[252:4] -LALL -a0", false, "", nullptr},
  });
}

}  // namespace
