// Parsers of logical-drive commands, through the real scanner and grammar.
#include <gtest/gtest.h>

#include "LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(LdParsers, ListsAndRanges) {
  runParserCases({
      {"-LDInfo -L0,1,2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLdCount(), 3); }},
      {"-LDInfo -L254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdInfoParsedObject>(0)->getLd(0), 254); }},
      {"-LDInfo -L255 -a0", false, "", nullptr},
      {"-LDInfo -L256 -a0", false, "", nullptr},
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
      {"-LdExpansion -p300 -L0 -a0", false, "", nullptr},
      {"-LdExpansion -p20 -dontExpandArray -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdExpansionParsedObject>(0)->getDontExpandArray(), 1); }},
      {"-LDSetPowerPolicy -Maximum -L0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdPowerPolicyParsedObject>(0)->getPowerPolicy(), 417); }},
      {"-LDJoinMirror -DataSrc 1 -force -L2 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->getDataSource(), 1);
         EXPECT_EQ(p.at<LdMirrorParsedObject>(0)->force, 1);
       }},
      {"-LDJoinMirror -DataSrc 255 -L2 -a0", false, "", nullptr},
      {"-LDJoinMirror -DataSrc 300 -L2 -a0", false, "", nullptr},
      {"-SetLdVfMap -L3 -Vf 255 -RO -a0", true, "", [](P p) { EXPECT_EQ(p.at<LdVfMapSetParsedObject>(0)->getVfNumber(), 255); }},
      {"-SetLdVfMap -L3 -Vf 258 -RO -a0", false, "", nullptr},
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

}  // namespace
