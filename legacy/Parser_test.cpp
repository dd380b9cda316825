// The parser base, the factory and the drive-list readers, through the real
// scanner and validation grammar.
#include <gtest/gtest.h>

#include "legacy/LegacyTestSupport.h"
#include "legacy/ParserUtil.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

std::vector<int> controllers(const LegacyParse& parse) {
  std::vector<int> indexes;
  for (std::size_t i = 0; i < parse.count(); ++i) {
    indexes.push_back(parse.records->get(static_cast<std::uint16_t>(i))->getControllerIndex());
  }
  return indexes;
}

TEST(LegacyParserBase, AdapterOptions) {
  using V = std::vector<int>;
  runParserCases({
      {"-AdpAllInfo -a0,1,0", true, "", [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{0, 1})); }},
      {"-AdpAllInfo -a0", true, "", [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{0})); }},
      {"-AdpAllInfo -a250", true, "", [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{250})); }},
      {"-AdpAllInfo -a251", false, "Invalid Adapter number.\n", nullptr},
      {"-AdpAllInfo -a256", false, "Invalid Adapter number.\n", nullptr},
      {"-AdpAllInfo -a0,300", false, "Invalid Adapter number.\n", nullptr},
      {"-AdpAllInfo -aALL", true, "", [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{252})); }},
      // All controllers already cover controller 0: each runs once.
      {"-AdpCacheFlush -a0,1", true, "", [](const LegacyParse& p) {
         EXPECT_EQ(controllers(p), (V{0, 1}));
         EXPECT_NE(p.at<AdpCacheFlushParsedObject>(1), nullptr);
       }},
  });
}

// A word or a number that no handler of the parser takes is reported as an
// unexpected parameter and the parse goes on: the line still makes its
// records, with what the claimed words said. The grammar turns these lines
// away first; the parser is handed the scanned words as they are.
TEST(LegacyParserBase, UnclaimedWordsAreReported) {
  using V = std::vector<int>;
  runScannedCases({
      {"-AdpAllInfo 5 -a0", true, "Unexpected parameter 5 given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{0})); }},
      {"-AdpAllInfo -Info -a0,1", true, "Unexpected parameter Info given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{0, 1})); }},
      {"-AdpGetTime 12 -Dsply -a0", true,
       "Unexpected parameter 12 given in the command line.\n"
       "Unexpected parameter Dsply given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_NE(p.at<AdpTimeParsedObject>(0), nullptr); }},
      // A second sub-option after the first is not read: the first stands.
      {"-AdpPR -Start -Stop -a0", true, "Unexpected parameter Stop given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_EQ(p.at<AdpPrParsedObject>(0)->getAction(), 148); }},
      {"-AdpCcSched -ModeSeq -Info -a0", true, "Unexpected parameter Info given in the command line.\n",
       [](const LegacyParse& p) {
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getOperation(), 1u);
         EXPECT_EQ(p.at<AdpCCSchedParsedObject>(0)->getMode(), 1u);
       }},
      // The word after a security-key keyword is never shown, claimed or not.
      {"-AdpAllInfo -a0 -SecurityKey Abc123!", true, "Unexpected parameter SecurityKey given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{0})); }},
      // An unclaimed word does not stop the walk: the adapter after it is read.
      {"-AdpCacheFlush -Dsply -a1", true, "Unexpected parameter Dsply given in the command line.\n",
       [](const LegacyParse& p) { EXPECT_EQ(controllers(p), (V{1})); }},
  });
}

TEST(LegacyParserFactory, CodesAndOwners) {
  registerAllParsers();
  ParserFactory* factory = ParserFactory::getInstance();
  EXPECT_EQ(factory->create(0), nullptr);
  EXPECT_EQ(factory->create(254), nullptr);
  EXPECT_EQ(factory->create(255), nullptr);
  EXPECT_STREQ(factory->getClassName(91), "LdVfMapParser");
  EXPECT_STREQ(factory->getClassName(23), "LdInfoParser");
  EXPECT_STREQ(factory->getClassName(48), "CfgSaveRestoreParser");
  EXPECT_STREQ(factory->getClassName(49), "CfgSaveRestoreParser");
  Parser* parser = factory->create(48);
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->getCommandToken(), 48);
  delete parser;
  // Every code of the registration table has a parser; no code between
  // them is left without one by accident of the table.
  int registered = 0;
  for (int code = 0; code < 255; ++code) registered += factory->getClassName(static_cast<std::uint16_t>(code)) != nullptr;
  EXPECT_EQ(registered, 127);
  {
    StdoutCapture out;
    factory->registerCreator(255, nullptr);
    std::fflush(stdout);
    EXPECT_EQ(out.finish(), "Invalid tokenId 255 - max allowed is 255\n");
  }
  registerAllParsers();  // a second call changes nothing
  EXPECT_STREQ(factory->getClassName(91), "LdVfMapParser");
}

TEST(LegacyParserUtil, DriveListItems) {
  struct Item {
    const char* text;
    int result;
    std::uint16_t enclosure;
    std::uint8_t slot;
  } items[] = {
      {"32:1", 0, 32, 1},         {"?:4", 0, 0xCCCC, 4},     {":4", 0, 0xFFFF, 4},
      {" 32:4", 0, 32, 4},        {"0:0", 0, 0, 0},          {"65534:255", 0, 65534, 255},
      {"65535:1", 1, 0, 0},       {"52428:1", 1, 0, 0},      {"65537:257", 1, 0, 0},
      {"32:256", 1, 0, 0},        {"12:", 1, 0, 0},          {"x:5", 1, 0, 0},
      {"32", 1, 0, 0},            {"3a:1", 1, 0, 0},         {"32:1b", 1, 0, 0},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    std::uint16_t enclosure = 7;
    std::uint8_t slot = 7;
    EXPECT_EQ(ParserUtil::parseEnclSlot(item.text, &enclosure, &slot), item.result);
    if (item.result == 0) {
      EXPECT_EQ(enclosure, item.enclosure);
      EXPECT_EQ(slot, item.slot);
    } else {
      EXPECT_EQ(enclosure, 7);
      EXPECT_EQ(slot, 7);
    }
  }
  EnclSlotList* list = ParserUtil::parseEnclSlotList("32:1,,32:2,");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getCount(), 2);
  deleteEnclSlotList(list);
  list = ParserUtil::parseEnclSlotList("");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getCount(), 0);
  deleteEnclSlotList(list);
  EXPECT_EQ(ParserUtil::parseEnclSlotList("32:1,5"), nullptr);  // nothing of the first item is left
  EXPECT_EQ(ParserUtil::parseEnclSlotList(nullptr), nullptr);
}

TEST(LegacyParserUtil, TextUtilities) {
  char line[] = "KEY=1 # note";
  stripHashComment(line);
  EXPECT_STREQ(line, "KEY=1 ");
  char later[] = "KEY=1\n# note";
  stripHashComment(later);
  EXPECT_STREQ(later, "KEY=1\n# note");
  char all[] = "#x";
  stripHashComment(all);
  EXPECT_STREQ(all, "");
  EXPECT_STREQ(formatEnclosureId(0xFFFF), "N/A");
  EXPECT_STREQ(formatEnclosureId(252), "252");
  EXPECT_STREQ(formatEnclosureId(0), "0");
}

// A key word that no handler of the command takes: the keyword is
// reported, the secret after it is never shown.
TEST(LegacyParserBase, SecretsAreNotEchoed) {
  TokenList tokens = {new Token(83, new TokenValueStr("DESTROYSECURITYKEY")),
                      new Token(397, new TokenValueStr("PASSPHRASE")),
                      new Token(341, new TokenValueStr("Secret#Word1")),
                      new Token(350, new TokenValueStr("A")), new Token(352, new TokenValueInt(0))};
  ParsedObjectList* records = nullptr;
  StdoutCapture out;
  EXPECT_EQ(parseLegacyCommand(83, &tokens, &records), LegacyParseOutcome::Parsed);
  std::fflush(stdout);
  const std::string text = out.finish();
  EXPECT_EQ(text, "Unexpected parameter PASSPHRASE given in the command line.\n");
  EXPECT_EQ(text.find("Secret"), std::string::npos);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->getCount(), 1);
  delete records->get(0);
  delete records;
  for (Token* token : tokens) delete token;
}

// Lines the validation grammar turns away before any parser runs.
TEST(LegacyParserBase, LinesTheGrammarRefuses) {
  for (const char* line : {
      "-AdpAllInfo -a3 -a1,3",
      "-AdpAlILog -a0 -Read",
      "-LDExpansion -p20 -L0 -a0 -dontExpandArray",
      "-PDInstantSecureErase -PhysDrv[32:1] -PhysDrv[32:5] -a0",
      "-PDInfo -PhysDrv[32:1]",
      "-AdpCcSched -a0",
      "-AdpBIOS -Enbl -Dsply -a0",
      "-AdpAutoRbld -a0",
      "-CfgLdAdd -r1[252:0,x:1] -a0",
      "-PDInfo -a0",
      "-PDRbld -PhysDrv[32:1] -a0 -ShowProg",
      "-PDRbld -PhysDrv[32:1] -a0",
      "-PDCpyBk -PhysDrv[32:1] -a0",
      "-SecureErase -Start -ErasePattern 00000000 -ErasePattern 11111111 -L0 -a0",
      "-SecureErase -Start -ErasePattern 0100110 -L0 -a0",
      "-SecureErase -Start -ErasePattern 0100110x -L0 -a0",
      "-SecureErase -Start -a0",
      "-LDInfo -a0",
      "-LDCC -Start -Abort -L0 -a0",
      "-LDGetProp RW -L0 -a0",
      "-LDMakeSecure -a0",
       }) {
    EXPECT_NE(parseLegacyLine(line).grammar, 0) << line;
  }
}

}  // namespace
