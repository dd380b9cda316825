// quendixkl's front end: its own token numbering, keyword table, scanner
// rules, object grammar and firmware-status tables (the sources of quendix
// built with QOV_OLDER_BUILD=1).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/ExitStatus.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/KeywordTables.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/CtPrint.h"
#include "cli/services/ServicesTestSupport.h"

static_assert(QOV_OLDER_BUILD, "built for quendixkl");

namespace {

using Items = std::vector<std::pair<int, std::string>>;

struct Parsed {
  int result = -1;
  int command = 0;
  int cpid = 0;
  Items items;
  std::string printed;
};

Parsed parse(const std::string& typed) {
  std::string spaced;
  respaceObjectPaths((typed + " ").c_str(), false, spaced);
  CtPrint::getInstance()->setMode(CtPrint::kModeConsole);
  CmdObject cmd;
  gCurrentCmdObject = &cmd;
  Parsed p;
  {
    KeywordScanner scanner(spaced.c_str(), ScanMode::Object);
    StdoutCapture capture;
    p.result = parseObjectSyntax(scanner);
    p.printed = capture.finish();
  }
  gCurrentCmdObject = nullptr;
  p.command = cmd.getCommandId();
  p.cpid = cmd.getCpid();
  for (const KeyValue* item : *cmd.getKeyValues()) p.items.emplace_back(item->getKey(), item->getValue());
  return p;
}

const Items kController0 = {{TOKEN_OBJ_CONTROLLER, "0"}};

Items withController(Items items) {
  items.insert(items.begin(), kController0.begin(), kController0.end());
  return items;
}

std::vector<std::pair<int, std::string>> scan(const std::string& line) {
  KeywordScanner scanner(line.c_str(), ScanMode::Object);
  std::vector<std::pair<int, std::string>> out;
  for (ScannedToken t = scanner.next(); t.code != 0; t = scanner.next()) out.emplace_back(t.code, t.text);
  return out;
}

std::uint16_t lookup(const char* word, std::uint16_t context = kAnyPosition) {
  std::uint16_t code = 0;
  lookupKeyword(objectKeywordTable(), context, word, &code, nullptr);
  return code;
}

TEST(OlderBuildTokens, CodesTheFrontEndReliesOn) {
  const std::pair<int, int> codes[] = {
      {TOKEN_SET, 149},           {TOKEN_GET, 150},           {TOKEN_SHOW, 133},
      {TOKEN_OBJ_CONTROLLER, 542}, {TOKEN_OBJ_ALL, 682},       {TOKEN_ON, 616},
      {TOKEN_OFF, 617},           {TOKEN_SZ_MB, 353},         {TOKEN_SZ_GB, 354},
      {TOKEN_SZ_TB, 355},         {TOKEN_LOG_FILE, 804},      {TOKEN_HELP_TAG, 720},
      {TOKEN_PAGE, 326},          {TOKEN_PAGEBRK, 340},       {TOKEN_SILENT, 341},
      {TOKEN_SET_LOG_LEVEL, 342}, {TOKEN_SET_LOG_FILE_NAME, 343}, {TOKEN_APP_LOG_FILE_NAME, 344},
      {TOKEN_NOLOG, 345},         {TOKEN_NEWLOGFILE, 346},    {TOKEN_SINGLEPDR, 531},
      {TOKEN_CACHE, 256},         {TOKEN_TAG_JBOD, 928},      {TOKEN_MULTI_INIT, 932},
      // Command words after the missing LANEINFO move down by one.
      {TOKEN_SET_LDPROPERTY, 30}, {TOKEN_ADPFRNCFG, 55},      {TOKEN_CHANGESECURITYKEY, 83},
      {TOKEN_CREATESECURITYKEY, 84}, {TOKEN_SET_KEYID, 86},   {TOKEN_VERIFYSECURITYKEY, 88},
      {TOKEN_SNAPSHOT, 104},      {TOKEN_CFGTERVALUNEADD, 106}, {TOKEN_ADPSETSASA, 14},
      {TOKEN_ADPSETSUBOEMID, 95}, {TOKEN_LEGACY, 193},
      // Command-processor ids.
      {TOKEN_CPID_SET_CTRL_PROPS, 27}, {TOKEN_CPID_SET_VD_PROPERTY, 35},
      {TOKEN_CPID_PD_FW_DOWNLOAD, 45}, {TOKEN_CPID_SET_CONSIST_VD_PROPERTY, 79},
      {TOKEN_CPID_SHOW_EPD_INFO, 89}, {TOKEN_CPID_SET_PERSONALITY, 90},
      {TOKEN_CPID_SET_GET_FRU, 91}, {TOKEN_CPID_LD_VFMAP, 95}, {TOKEN_CPID_CTRL_PHYINFO, 96},
  };
  for (const auto& [code, expected] : codes) EXPECT_EQ(code, expected) << tokenName(code);
  EXPECT_EQ(kLegacyErrorToken, 531);
  EXPECT_STREQ(tokenSymbolName(Grammar::Legacy, 531), "error");
  EXPECT_STREQ(tokenSymbolName(Grammar::Legacy, 532), "$undefined");
  EXPECT_STREQ(tokenSymbolName(Grammar::Object, 256), "error");
  // 94 names no command-processor id; names quendixkl lacks have no code
  // any table gives out.
  EXPECT_EQ(tokenSymbolName(Grammar::Object, 94), std::string("$undefined"));
  EXPECT_GE(TOKEN_LANE, kFirstAbsentToken);
  EXPECT_GE(TOKEN_AWB, kFirstAbsentToken);
  EXPECT_STREQ(tokenCodeText(TOKEN_OBJ_ALL), "682");
}

TEST(OlderBuildTokens, OlderSyntaxLayerKeepsQuendixNumbering) {
  const std::pair<int, int> pairs[] = {
      {TOKEN_CFGTERVALUNEADD, 107}, {TOKEN_ADPSETSUBOEMID, 96}, {TOKEN_PHYINFO, 58},
      {TOKEN_SHOW, 134},            {TOKEN_CACHE, 257},         {TOKEN_NUMBER, 352},
  };
  for (const auto& [code, legacy] : pairs) {
    EXPECT_EQ(toLegacyLayerCode(code), legacy) << tokenName(code);
    EXPECT_EQ(fromLegacyLayerCode(legacy), code) << tokenName(code);
  }
  EXPECT_EQ(toLegacyLayerCode(TOKEN_SINGLEPDR), kNoLegacyLayerCode);
  EXPECT_EQ(fromLegacyLayerCode(59), kNoLegacyLayerCode);  // quendix's LANEINFO
}

TEST(OlderBuildKeywords, TableRows) {
  EXPECT_EQ(objectKeywordTable().size(), 833u);
  const std::pair<const char*, int> rows[] = {
      {"AWB", TOKEN_FWB},        {"FWB", TOKEN_UNKNOWN},    {"JBODALL", TOKEN_OBJ_JBOD_ALL},
      {"jbodx", TOKEN_TAG_JBOD}, {"SmartMode", TOKEN_VZIE_MODE}, {"hideallvds", TOKEN_HIDE_ALL_VDS},
      {"ALILOG", TOKEN_RV_ALILOG}, {"LN", TOKEN_UNKNOWN},   {"FIRMWARE", TOKEN_UNKNOWN},
      {"PARALLEL", TOKEN_PARALLEL}, {"ACTIVATENOW", TOKEN_ACTIVATENOW}, {"JBOD", TOKEN_JBOD},
  };
  for (const auto& [word, code] : rows) EXPECT_EQ(lookup(word), code) << word;
  EXPECT_EQ(lookup("LANEINFO", kFirstWord), TOKEN_UNKNOWN);
}

TEST(OlderBuildScanner, FreeWordsEndBeforeAnEqualSign) {
  const auto tokens = scan("/ c0 get config file=a=b.bin");
  const std::vector<std::pair<int, std::string>> tail(tokens.end() - 4, tokens.end());
  const std::vector<std::pair<int, std::string>> expected = {
      {TOKEN_EQUAL, "="}, {TOKEN_ALPHANUM_CONSTANT, "a"}, {TOKEN_EQUAL, "="},
      {TOKEN_ALPHANUM_CONSTANT, "b.bin"}};
  EXPECT_EQ(tail, expected);
  for (const char* line : {"/ c0 show LOGFILE=run.log", "/ c0 show LOGFILE run.log"}) {
    const auto words = scan(line);
    ASSERT_FALSE(words.empty()) << line;
    EXPECT_EQ(words.back(), std::make_pair(int{TOKEN_ALPHANUM_CONSTANT}, std::string("run.log"))) << line;
    EXPECT_EQ(words[words.size() - 2 - (std::string(line).find('=') != std::string::npos)].first,
              TOKEN_SET_LOG_FILE_NAME)
        << line;
  }
}

TEST(OlderBuildGrammar, JbodAndPersonalityCommands) {
  struct Case {
    const char* line;
    int command;
    int cpid;
    Items items;
  };
  const Case cases[] = {
      {"/c0/jbod1,2 show", TOKEN_SHOW, TOKEN_CPID_SHOW_EPD_INFO,
       withController({{TOKEN_OBJ_EPD, "1"}, {TOKEN_OBJ_EPD, "2"}, {TOKEN_OBJ_JBOD, "1"}})},
      {"/c0/jbodall show", TOKEN_SHOW, TOKEN_CPID_SHOW_EPD_INFO,
       withController({{TOKEN_OBJ_JBOD, "1"}, {TOKEN_OBJ_EPD, "682"}})},
      {"/c0/jbod3 show init", TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO,
       withController({{TOKEN_OBJ_EPD, "3"}, {TOKEN_OBJ_JBOD, "1"}, {TOKEN_INIT, ""}})},
      {"/c0/jbod2 start erase simple force", TOKEN_START, TOKEN_CPID_START_VD_OPERATION,
       withController({{TOKEN_OBJ_EPD, "2"}, {TOKEN_OBJ_JBOD, "1"}, {TOKEN_SIMPLE, ""}, {TOKEN_ERASE, ""},
                       {TOKEN_FORCE, ""}})},
      {"/c0/jbodall del force", TOKEN_DEL, TOKEN_CPID_DEL_VD,
       withController({{TOKEN_OBJ_JBOD, "1"}, {TOKEN_OBJ_EPD, "682"}, {TOKEN_FORCE, "force"}})},
      {"/c0 set personality behavior=jbod multipath=on", TOKEN_SET, TOKEN_CPID_SET_PERSONALITY,
       withController({{TOKEN_MULTIPATH, "on"}, {TOKEN_BEHAVIOR, "jbod"}})},
      {"/c0 set personality=jbod", TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS,
       withController({{TOKEN_PERSONALITY, "jbod"}})},
      {"/c0 add jbod drives=252:1", TOKEN_ADD, TOKEN_CPID_ADD_VD,
       withController({{TOKEN_OBJ_JBOD, "1"}, {TOKEN_OBJ_EPD, "jbod"}, {TOKEN_OBJ_PD, "1"},
                       {TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_DG, "1"}})},
      {"/c0/e252/s1 download status", TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD,
       withController({{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "1"}, {TOKEN_STATUS, ""}})},
      {"/c0/e252/s1 download src=f.bin mode=E offline activatenow delay=20", TOKEN_DOWNLOAD,
       TOKEN_CPID_PD_FW_DOWNLOAD,
       withController({{TOKEN_OBJ_ENCLOSURE, "252"}, {TOKEN_OBJ_SLOT, "1"}, {TOKEN_SOURCE_PATH, "f.bin"},
                       {TOKEN_DELAY, "20"}, {TOKEN_OFFLINE, ""}, {TOKEN_ACTIVATENOW, ""}, {TOKEN_MODE, ""},
                       {TOKEN_MODE_E, ""}})},
      {"/c0/v1 set wrcache=awb", TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY,
       withController({{TOKEN_OBJ_VD, "1"}, {TOKEN_WRITE_CACHE, std::to_string(TOKEN_FWB)}})},
      {"/c0/dall hideallvds", TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY,
       withController({{TOKEN_HIDE, "616"}, {TOKEN_OBJ_DG, "682"}})},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.line);
    EXPECT_EQ(p.result, 0) << c.line << p.printed;
    EXPECT_EQ(p.command, c.command) << c.line;
    EXPECT_EQ(p.cpid, c.cpid) << c.line;
    EXPECT_EQ(p.items, c.items) << c.line;
  }
}

TEST(OlderBuildGrammar, RefusedLines) {
  struct Case {
    const char* line;
    const char* message;  // printed between empty lines; null for a syntax error
  };
  const Case cases[] = {
      {"/c0,0 show", "Duplicate objects not accepted "},
      {"/c0/v1,1 show", "Duplicate objects not accepted "},
      {"/c0/d2,2 show", "Duplicate objects not accepted "},
      {"/c0/e252,252 show", "Duplicate objects not accepted "},
      {"/c0/e252/s3,3 show", "Duplicate objects not accepted "},
      {"/c0/p1,1 show", "Duplicate objects not accepted "},
      {"/c0/jbod1,1 show", "Duplicate objects not accepted "},
      {"/c0/jbod256 show", "Invalid object range or count "},
      {"/c0/p256 show", "Invalid object range or count "},
      // quendixkl's number for "all" (682), typed, is refused wherever a
      // word stands for all: JBOD and virtual-drive ranges, drive lists.
      {"/c0/jbod682 show", "Invalid object range or count "},
      {"/c0/jbod682-682 del", "Invalid object range or count "},
      {"/c0/v682-682 del force", "Invalid object range or count "},
      {"/c0 add jbod drives=682", "Invalid object range or count "},
      {"/c0 add jbod drives=252:682", "Invalid object range or count "},
      {"/c0/p682 show", "Invalid object range or count "},
      // A word that is no number is no repeat of the number its digits
      // begin with.
      {"/c0/d0,0xFF show", nullptr},
      {"/c0/v0,0x1 show", nullptr},
      {"/c0/e252/s3,3x4 show", nullptr},
      {"/c0/e252/s3 add hotsparedrive dgs=0,0xFF", nullptr},
      {"/c0/ln1 show", nullptr},
      {"/c0 get bios file=b.rom", nullptr},
      {"/c0 show sasaddress", nullptr},
      {"/c0 download bios file=a.rom", nullptr},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.line);
    EXPECT_NE(p.result, 0) << c.line;
    if (c.message != nullptr) {
      EXPECT_EQ(p.printed, std::string("\n") + c.message + "\n\n") << c.line;
    } else {
      EXPECT_NE(p.printed.find("syntax error"), std::string::npos) << c.line << p.printed;
    }
  }
  // A range behind the comma brings in numbers no check compares.
  EXPECT_EQ(parse("/c0/e252/s3,2-4 show").result, 0);
}

TEST(OlderBuildExitStatus, TablesLackTheirLastTwoCodes) {
  for (bool drive : {false, true}) {
    gDriveWording = drive;
    EXPECT_EQ(findFwErrorDescription(142), nullptr);
    EXPECT_EQ(findFwErrorDescription(143), nullptr);
    ASSERT_NE(findFwErrorDescription(141), nullptr);
  }
  gDriveWording = false;
}

}  // namespace
