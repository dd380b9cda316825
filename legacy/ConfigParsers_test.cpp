// Configuration parsers, through the real scanner and grammar.
#include <gtest/gtest.h>

#include "legacy/LegacyTestSupport.h"

namespace {

using P = const LegacyParse&;

// Runs complete command lines for the configuration commands through the parsing path and checks
// the records that come out. A case holds the line, whether it must be accepted, the message
// expected on refusal and an optional check of the records, with nullptr where acceptance or
// refusal is all that is tested. The first test goes through typical forms of the commands, the
// second one the edges of their number ranges and their defaults. Checks reach a record by its
// index and its concrete type, so the type named in a check must be the one the parser builds.
TEST(ConfigParsers, CreationClearAndForeign) {
  // Several refused numbers would look valid if cut down to a narrower field: 300 becomes 44 in 8
  // bits, 256 becomes 0, 258 becomes 2, and 65600 becomes 64 in 16 bits. These cases hold the
  // parser to checking the range before it narrows the value.
  runParserCases({
      {"-CfgLdAdd -r1[252:0,252:1] -Hsp[252:2] -a0", true, "", [](P p) {
         auto* r = p.at<CfgAddParsedObject>(0);
         // ASSERT leaves just this lambda, which is enough to keep a null record from being
         // dereferenced below.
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
         // Sizes are kept in 512-byte blocks: 10 GB is 10 * 1024 * 1024 * 2 = 20971520, and the
         // second -sz gives twice that. The list keeps the order typed.
         EXPECT_EQ(*r->getSizes()->get(0), 20971520u);
         EXPECT_EQ(*r->getSizes()->get(1), 41943040u);
         EXPECT_EQ(r->stripSize, 64);
       }},
      {"-CfgLdAdd -r1[252:0,252:1] -sz1.5TB -a0", true, "", [](P p) {
         // 1.5 TB is 1.5 * 2^31 = 3221225472 blocks, which is past the signed 32-bit range, and
         // the fraction must survive the conversion.
         EXPECT_EQ(*p.at<CfgAddParsedObject>(0)->getSizes()->get(0), 3221225472u);
       }},
      {"-CfgLdAdd -r254[252:0] -a0", true, "", nullptr},
      {"-CfgLdAdd -r255[252:0] -a0", false, "Invalid value 255 for -r\n", nullptr},
      {"-CfgLdAdd -r300[252:0] -a0", false, "Invalid value 300 for -r\n", nullptr},
      {"-CfgLdAdd -r1[252:0,252:1] -strpsz65600 -a0", false, "Invalid value 65600 for -strpsz\n", nullptr},
      {"-CfgAllFreeDrv -r5 -SpanCount 2 -a0", true, "", [](P p) {
         // Level 5 over two spans is reported as 50. Level 10 with two spans stays 10, as the
         // second test shows.
         EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->raidLevel, 50);
         EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->getSpanCount(), 2);
       }},
      {"-CfgAllFreeDrv -r1 -SpanCount 256 -a0", false, "Invalid value 256 for -SpanCount\n", nullptr},
      {"-CfgSpanAdd -r10 -Array0[252:0,252:1] -Array1[252:2,252:3] -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgAddParsedObject>(0)->getSpanDriveLists()->getCount(), 2);
       }},
      {"-CfgSpanAdd -r5 -Array0[252:0,252:1] -Array1[252:2,252:3] -a0", false, "", nullptr},
      {"-CfgClr -Force -a0,1", true, "", [](P p) { EXPECT_EQ(p.at<AdpCfgClrParsedObject>(1)->force, 1); }},
      {"-CfgSave -f cfg.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSaveRestorePo>(0)->getFileName(), "cfg.bin"); }},
      {"-CfgForeign -Import 2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 2); }},
      {"-CfgForeign -Import 258 -a0", false, "Invalid value 258 for -Import\n", nullptr},
      {"-CfgForeign -Scan -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 255); }},
  });
}

// Pairs the last accepted value with the first refused one, for example -AfterLd 254 and 255, or
// -HspCount 255 and 256. A foreign import without a number reads back as 255, as -Scan does, so a
// typed 255 has to be refused to keep the two apart.
TEST(ConfigParsers, ConfigurationBoundaries) {
  runParserCases({
      {"-CfgLdAdd -r0[252:0] -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAddParsedObject>(0)->raidLevel, 0); }},
      {"-CfgLdAdd -r1[252:0,252:1] -strpsz65534 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAddParsedObject>(0)->stripSize, 65534); }},
      {"-CfgLdAdd -r1[252:0,252:1] -strpsz65535 -a0", false, "Invalid value 65535 for -strpsz\n", nullptr},
      {"-CfgLdAdd -r1[252:0,252:1] -AfterLd254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAddParsedObject>(0)->afterLd, 254); }},
      {"-CfgLdAdd -r1[252:0,252:1] -AfterLd255 -a0", false, "Invalid value 255 for -AfterLd\n", nullptr},
      {"-CfgLdAdd -r1[252:0,?:1] -a0", true, "", [](P p) {
         // The second drive was typed with "?" as its enclosure, and the record holds the marker
         // 0xCCCC in place of a number.
         EXPECT_EQ(p.at<CfgAddParsedObject>(0)->spans.get()->get(0)->get(1)->getEnclosureId(), 0xCCCC);
       }},
      {"-CfgEachDskRaid0 WB RA -a0", true, "", [](P p) {
         EXPECT_EQ(p.at<CfgAddParsedObject>(0)->getCommandId(), 44);
         EXPECT_EQ(p.at<CfgAddParsedObject>(0)->writePolicy, 0);
       }},
      {"-CfgAllFreeDrv -r1 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->spanCount, 1); }},
      {"-CfgAllFreeDrv -r10 -SpanCount 2 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->raidLevel, 10); }},
      {"-CfgAllFreeDrv -r1 -SpanCount 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->spanCount, 255); }},
      {"-CfgAllFreeDrv -r1 -HspCount 255 -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgAutoParsedObject>(0)->hotSpareCount, 255); }},
      {"-CfgAllFreeDrv -r1 -HspCount 256 -a0", false, "Invalid value 256 for -HspCount\n", nullptr},
      {"-CfgSpanAdd -r60 -Array0[252:0,252:1,252:2] -Array1[252:3,252:4,252:5] -a0", true, "", nullptr},
      {"-CfgSpanAdd -r9 -Array0[252:0,252:1] -Array1[252:2,252:3] -a0", false, "", nullptr},
      {"-CfgClr -a0,0", true, "", [](P p) { EXPECT_EQ(p.count(), 1u); }},
      {"-CfgRestore -f cfg.bin -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSaveRestorePo>(0)->getCommandId(), 49); }},
      {"-CfgForeign -Import 0 -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 0); }},
      {"-CfgForeign -Import 254 -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 254); }},
      {"-CfgForeign -Import 255 -a0", false, "Invalid value 255 for -Import\n", nullptr},
      {"-CfgForeign -Import -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getConfigIndex(), 255); }},
      {"-CfgForeign -Scan -SecurityKey Abc12345! -a0", true, "", [](P p) {
         // The key kind tells the two ways of unlocking apart: 2 for -SecurityKey here, 1 for
         // -Passphrase in the next case.
         EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->keyKind, 2);
         EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->getKeyText(), "Abc12345!");
       }},
      {"-CfgForeign -Clear -Passphrase Pass1234! -a0", true, "", [](P p) { EXPECT_EQ(p.at<ForeignCfgParsedObject>(0)->keyKind, 1); }},
  });
  // Each-disk RAID 0 takes every unconfigured drive as it is: a drive list,
  // hot spares, sizes or a position would be dropped silently.
  runScannedCases({
      {"-CfgEachDskRaid0 -r0[252:0] -a0", false, "", nullptr},
      {"-CfgEachDskRaid0 -sz100 -a0", false, "", nullptr},
  });
  runScannedCases({
      {"-CfgLdAdd -r1[252:0,252:1] -a0,1", true, "", [](P p) {
         // Two adapters give two records, while -a0,0 above gives one. The count is asserted first
         // because the next check reads record 1.
         ASSERT_EQ(p.count(), 2u);
         // The records must not hold the same span list object, even though both come from one
         // command line.
         EXPECT_NE(p.at<CfgAddParsedObject>(0)->spans.get(), p.at<CfgAddParsedObject>(1)->spans.get());
       }},
      {"-CfgSave -a0", true, "", [](P p) { EXPECT_EQ(p.at<CfgSaveRestorePo>(0)->getFileName(), ""); }},
  });
}

}  // namespace
