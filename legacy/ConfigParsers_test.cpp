// Configuration parsers, through the real scanner and grammar.
#include <gtest/gtest.h>

#include "LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

TEST(ConfigParsers, CreationClearAndForeign) {
  runParserCases({
      {"-CfgLdAdd -r1[252:0,252:1] -Hsp[252:2] -a0", true, "", [](P p) {
         auto* r = p.at<CfgAddParsedObject>(0);
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->raidLevel, 1);
         ASSERT_NE(r->getSpanDriveLists(), nullptr);
         EXPECT_EQ(r->getSpanDriveLists()->get(0)->getCount(), 2);
         ASSERT_NE(r->getHotSpares(), nullptr);
         EXPECT_EQ(r->getHotSpares()->get(0)->getSlot(), 2);
       }},
      {"-CfgLdAdd -r1[252:0,252:1] -sz10GB -sz20GB -strpsz64 -a0", true, "", [](P p) {
         auto* r = p.at<CfgAddParsedObject>(0);
         ASSERT_NE(r->getSizes(), nullptr);
         EXPECT_EQ(*r->getSizes()->get(0), 20971520u);
         EXPECT_EQ(*r->getSizes()->get(1), 41943040u);
         EXPECT_EQ(r->stripSize, 64);
       }},
      {"-CfgLdAdd -r1[252:0,252:1] -sz1.5TB -a0", true, "", [](P p) {
         EXPECT_EQ(*p.at<CfgAddParsedObject>(0)->getSizes()->get(0), 3221225472u);
       }},
      {"-CfgLdAdd -r254[252:0] -a0", true, "", nullptr},
      {"-CfgLdAdd -r255[252:0] -a0", false, "", nullptr},
      {"-CfgLdAdd -r300[252:0] -a0", false, "", nullptr},
      {"-CfgLdAdd -r1[252:0,252:1] -strpsz65600 -a0", false, "", nullptr},
      {"-CfgAllFreeDrv -r5 -SpanCount 2 -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->raidLevel, 50);
         EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->getSpanCount(), 2);
       }},
      {"-CfgAllFreeDrv -r1 -SpanCount 256 -a0", false, "", nullptr},
      {"-CfgSpanAdd -r10 -Array0[252:0,252:1] -Array1[252:2,252:3] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgAddParsedObject>(0)->getSpanDriveLists()->getCount(), 2);
       }},
      {"-CfgSpanAdd -r5 -Array0[252:0,252:1] -Array1[252:2,252:3] -a0", false, "", nullptr},
      {"-CfgClr -Force -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<AdpCfgClrParsedObject>(1)->force, 1); }},
      {"-CfgSave -f cfg.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSaveRestorePo>(0)->getFileName(), "cfg.bin"); }},
      {"-CfgForeign -Import 2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 2); }},
      {"-CfgForeign -Import 258 -a0", false, "", nullptr},
      {"-CfgForeign -Scan -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 255); }},
  });
}

}  // namespace
