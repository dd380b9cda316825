#include "commands/help/HelpCp.h"

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/ObjectPathRespacer.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ReportWriters.h"
#include "cli/services/ServicesTestSupport.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/TokenCodes.h"
#include "commands/help/ToolName.h"

namespace {

LinkedList<int> listOf(std::initializer_list<int> codes) {
  LinkedList<int> list;
  for (int code : codes) list.pushBack(code);
  return list;
}

// Help-word codes used below.
constexpr int kShow = 750, kSet = 751, kCx = 788, kIt = 743;
constexpr int kCtrlCount = 643;
constexpr int kStar = 554, kVerbose = 745, kHelp = 746;

TEST(HelpKeywordTests, AsteriskDetailAndSubset) {
  struct Case {
    std::initializer_list<int> typed;
    std::initializer_list<int> entry;
    bool subset;
    bool asterisk;
    bool detailed;
  } const cases[] = {
      // An empty request matches every entry and holds neither word.
      {{}, {kCx, kShow, kHelp}, true, false, false},
      {{}, {}, true, false, false},
      // The asterisk alone matches every entry.
      {{kStar}, {kCx, kShow, kHelp}, true, true, false},
      {{kStar}, {}, true, true, false},
      // The asterisk and one word W: exactly the entries holding W.
      {{kStar, kShow}, {kCx, kShow, kHelp}, true, true, false},
      {{kStar, kShow}, {kCx, kSet, kHelp}, false, true, false},
      // Order and repetition do not matter; the entry may hold more.
      {{kShow, kCx, kShow}, {kCx, kIt, kShow, kHelp}, true, false, false},
      // VERBOSE and DETAILED are one code.
      {{kCx, kShow, kVerbose}, {kCx, kShow, kVerbose}, true, false, true},
      {{kCx, kShow, kVerbose}, {kCx, kShow, kHelp}, false, false, true},
      // A word no entry holds.
      {{kCx, 9999}, {kCx, kShow, kHelp}, false, false, false},
      {{kHelp}, {kCx, kVerbose}, false, false, false},
  };
  for (const Case& c : cases) {
    const LinkedList<int> typed = listOf(c.typed);
    const std::vector<std::uint16_t> entry(c.entry.begin(), c.entry.end());
    EXPECT_EQ(HelpCp::isKeywordSubset(typed, entry), c.subset);
    EXPECT_EQ(HelpCp::hasAsteriskKeyword(typed), c.asterisk);
    EXPECT_EQ(HelpCp::hasDetailedKeyword(typed), c.detailed);
  }
}

const std::vector<int>& registeredCpids() {
  static std::vector<int> cpids;
  return cpids;
}
std::vector<int>& registeredCpidsMutable() { return const_cast<std::vector<int>&>(registeredCpids()); }
bool testRegistration(std::uint16_t cpid) {
  const auto& c = registeredCpids();
  return std::find(c.begin(), c.end(), cpid) != c.end();
}
bool refuseOne(std::uint8_t id) { return id != 1; }
bool onlyTwo(std::uint8_t id) { return id == 2; }

std::vector<int> wordsOf(const HelpEntry& entry) {
  std::vector<int> words;
  for (auto it = entry.getKeywords().begin(); it != entry.getKeywords().end(); ++it) words.push_back(*it);
  return words;
}

class HelpTableTest : public ::testing::Test {
 protected:
  std::span<const HelpEntry> table = HelpCp::getHelpTable();
  const HelpEntry& shortEntry(int n) { return table[static_cast<std::size_t>(n - 1)]; }
  const HelpEntry& detailedEntry(int n) {
    return table[kHelpShortEntryCount + static_cast<std::size_t>(n - 1)];
  }
};

TEST_F(HelpTableTest, BuiltOnceInTableOrder) {
  EXPECT_EQ(HelpCp::getHelpTable().data(), table.data());
  ASSERT_EQ(table.size(), 715u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::vector<int> words = wordsOf(table[i]);
    const bool hasShort = std::count(words.begin(), words.end(), kHelpFormShort) > 0;
    const bool hasDetail = std::count(words.begin(), words.end(), kHelpFormDetailed) > 0;
    if (i < kHelpShortEntryCount) {
      EXPECT_TRUE(hasShort && !hasDetail) << i;
      EXPECT_EQ(std::string(table[i].getText()).rfind("%s ", 0), 0u) << i;
    } else if (i < kHelpShortEntryCount + kHelpDetailedEntryCount) {
      EXPECT_TRUE(hasDetail && !hasShort) << i;
      EXPECT_NE(std::string(table[i].getText()).find("SYNTAX:"), std::string::npos) << i;
    } else {
      EXPECT_TRUE(hasDetail && hasShort);
    }
    // Texts are written as text: "%s" is their only '%'.
    std::string text = table[i].getText();
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.erase(at, 2);
    EXPECT_EQ(text.find('%'), std::string::npos) << i;
  }
}

TEST_F(HelpTableTest, QuotedEntries) {
  EXPECT_STREQ(shortEntry(1).getText(), "%s -v \n%s -h| -help| ? \n%s -h| -help| ? legacy\n");
  EXPECT_EQ(wordsOf(shortEntry(1)), (std::vector<int>{kIt, kHelp}));
  EXPECT_STREQ(shortEntry(134).getText(), "%s /cx show all [logfile[=filename]]\n");
  EXPECT_STREQ(shortEntry(97).getText(), "%s /cx/vx set wrcache=WT|WB|AWB\n");
  EXPECT_STREQ(shortEntry(98).getText(), "%s /cx/vx set wrcache=WT|WB|FWB\n");
  EXPECT_EQ(shortEntry(97).getCpid(), static_cast<unsigned>(TOKEN_CPID_SET_VD_PROPERTY));
  EXPECT_EQ(shortEntry(97).getEdition(), 255u);
  EXPECT_EQ(shortEntry(98).getEdition(), 2u);
  EXPECT_STREQ(detailedEntry(132).getText(),
               "NAME: Controller count\n\nSYNTAX: %s show ctrlcount \n\nDESCRIPTION: This command "
               "displays the number of controllers detected \n         in the server\n\n");
  EXPECT_EQ(wordsOf(detailedEntry(132)), (std::vector<int>{kCtrlCount, kShow, kVerbose}));
  EXPECT_STREQ(table.back().getText(),
               "\n\nNote:Use 'page=[x]'as the last option in all the commands to set the page "
               "break.\n      X=lines per page. E.g. '%s help page=10'\n\n");
  EXPECT_EQ(std::string(shortEntry(284).getText()).rfind("%s /cx set patrolread = {{on mode=<auto|manual> }|{off}}\n%s /cx set patrolread [starttime=< yyyy/mm/dd hh>] \n\t", 0), 0u);
  EXPECT_NE(std::string(detailedEntry(94).getText()).find("AWB - Write Back even in case of bad BBU also"), std::string::npos);
  EXPECT_NE(std::string(detailedEntry(95).getText()).find("FWB - Write Back even in case of bad BBU also"), std::string::npos);
}

TEST_F(HelpTableTest, EditionValuesOfTheTable) {
  std::set<int> shortOem, shortOwn, detailOem;
  for (int n = 1; n <= 367; ++n) {
    if (shortEntry(n).getEdition() == 2) shortOem.insert(n);
    if (shortEntry(n).getEdition() == 255) shortOwn.insert(n);
  }
  for (int n = 1; n <= 347; ++n) {
    if (detailedEntry(n).getEdition() == 2) detailOem.insert(n);
  }
  EXPECT_EQ(shortOem, (std::set<int>{7, 9, 12, 98}));
  EXPECT_EQ(shortOwn, (std::set<int>{6, 8, 10, 11, 21, 55, 56, 68, 97, 143, 245, 246, 247, 268, 273,
                                     285, 286, 287, 288, 302}));
  EXPECT_EQ(detailOem, (std::set<int>{4, 6, 9, 95}));
}

// Every entry's CPID and edition value; entries not listed carry 0 and 0.
// A detailed entry need not share its short entry's CPID: the detailed
// entries of vfmap, for one, stay eligible without the vfmap processor.
TEST_F(HelpTableTest, EveryEntryCarriesItsCpidAndEdition) {
  constexpr bool kShort = false, kDetailed = true;
  struct Ids {
    bool detailed;
    int number;
    unsigned cpid;
    unsigned edition;
  };
  const Ids listed[] = {
    {kShort, 6, TOKEN_CPID_ADD_VD, 255}, {kShort, 7, TOKEN_CPID_ADD_VD, 2},
    {kShort, 8, TOKEN_CPID_ADD_VD, 255}, {kShort, 9, TOKEN_CPID_ADD_VD, 2},
    {kShort, 10, TOKEN_CPID_ADD_VD, 255}, {kShort, 11, TOKEN_CPID_ADD_VD, 255},
    {kShort, 12, TOKEN_CPID_ADD_VD, 2}, {kShort, 17, TOKEN_CPID_DEL_VD, 0},
    {kShort, 21, TOKEN_CPID_CTRL_INFO, 255}, {kShort, 24, TOKEN_CPID_SET_SASADDRESS, 0},
    {kShort, 25, TOKEN_CPID_CTRL_START_DIAG, 0},
    {kShort, 31, TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS, 0},
    {kShort, 32, TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS, 0},
    {kShort, 33, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0},
    {kShort, 34, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0}, {kShort, 40, TOKEN_CPID_SHOW_DG, 0},
    {kShort, 41, TOKEN_CPID_SHOW_DG, 0}, {kShort, 42, TOKEN_CPID_SHOW_DG, 0},
    {kShort, 43, TOKEN_CPID_SHOW_DG, 0}, {kShort, 44, TOKEN_CPID_DG_MIRROR, 0},
    {kShort, 45, TOKEN_CPID_DG_MIRROR, 0}, {kShort, 46, TOKEN_CPID_SHOW_FREESPACE, 0},
    {kShort, 47, TOKEN_CPID_FOREIGN, 0}, {kShort, 48, TOKEN_CPID_FOREIGN, 0},
    {kShort, 49, TOKEN_CPID_FOREIGN, 0}, {kShort, 50, TOKEN_CPID_SET_VD_PROPERTY, 0},
    {kShort, 55, TOKEN_CPID_FSHINT, 255}, {kShort, 56, TOKEN_CPID_FSHINT, 255},
    {kShort, 57, TOKEN_CPID_VD_EXPANSION, 0}, {kShort, 58, TOKEN_CPID_SET_VPD, 0},
    {kShort, 59, TOKEN_CPID_GET_VPD, 0}, {kShort, 60, TOKEN_CPID_SET_PERSISTENTPAGE, 0},
    {kShort, 68, TOKEN_CPID_SHOW_DRIVE_INFO, 255}, {kShort, 69, TOKEN_CPID_SHOW_DRV_OPER_STAT, 0},
    {kShort, 97, TOKEN_CPID_SET_VD_PROPERTY, 255}, {kShort, 98, TOKEN_CPID_SET_VD_PROPERTY, 2},
    {kShort, 136, TOKEN_CPID_PRESERVED_CACHE, 0}, {kShort, 143, TOKEN_CPID_RAWDATA, 255},
    {kShort, 238, TOKEN_CPID_SET_FACTORY_DEFAULTS, 0},
    {kShort, 239, TOKEN_CPID_SET_FACTORY_SETTINGS, 0},
    {kShort, 240, TOKEN_CPID_SET_FACTORY_SETTINGS, 0}, {kShort, 243, TOKEN_CPID_CTRL_FWPAKFLASH, 0},
    {kShort, 245, TOKEN_CPID_FLUSH_CACHE, 255}, {kShort, 246, TOKEN_CPID_FLUSH_CACHE, 255},
    {kShort, 247, TOKEN_CPID_FLUSH_CACHE, 255},
    {kShort, 248, TOKEN_CPID_FACTORY_SET_PCILINKSPPED, 0},
    {kShort, 263, TOKEN_CPID_BBU_RETENTIONTEST, 0}, {kShort, 267, TOKEN_CPID_CTRL_BBUMFG, 0},
    {kShort, 268, TOKEN_CPID_CTRL_SCAPVPD, 255}, {kShort, 273, TOKEN_CPID_CTRL_SCAPVPD, 255},
    {kShort, 275, TOKEN_CPID_BBU_RETENTIONTEST, 0}, {kShort, 285, TOKEN_CPID_DFFDIAG, 255},
    {kShort, 286, TOKEN_CPID_DFFDIAG, 255}, {kShort, 287, TOKEN_CPID_DFFDIAG, 255},
    {kShort, 288, TOKEN_CPID_DELZAVAZIDERU, 255}, {kShort, 291, TOKEN_CPID_CTRL_SHUTDOWN, 0},
    {kShort, 292, TOKEN_CPID_CTRL_CONNECTORMODE, 0},
    {kShort, 293, TOKEN_CPID_CTRL_CONNECTORMODE, 0}, {kShort, 296, TOKEN_CPID_SUBOEMID, 0},
    {kShort, 297, TOKEN_CPID_SUBOEMID, 0}, {kShort, 298, TOKEN_CPID_MFGSETTINGS, 0},
    {kShort, 299, TOKEN_CPID_BBMT, 0}, {kShort, 300, TOKEN_CPID_BBMT, 0},
    {kShort, 301, TOKEN_CPID_NVRAM, 0}, {kShort, 302, TOKEN_CPID_CTRL_FORMAT, 255},
    {kShort, 303, TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0},
    {kShort, 304, TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0}, {kShort, 306, TOKEN_CPID_CTRL_MEM_SCRUB, 0},
    {kShort, 307, TOKEN_CPID_CTRL_MEM_SCRUB, 0}, {kShort, 323, TOKEN_CPID_LD_VFMAP, 0},
    {kShort, 324, TOKEN_CPID_LD_VFMAP, 0}, {kDetailed, 3, TOKEN_CPID_ADD_VD, 255},
    {kDetailed, 4, TOKEN_CPID_ADD_VD, 2}, {kDetailed, 5, TOKEN_CPID_ADD_VD, 255},
    {kDetailed, 6, TOKEN_CPID_ADD_VD, 2}, {kDetailed, 7, TOKEN_CPID_ADD_VD, 255},
    {kDetailed, 8, TOKEN_CPID_ADD_VD, 255}, {kDetailed, 9, TOKEN_CPID_ADD_VD, 2},
    {kDetailed, 17, TOKEN_CPID_CTRL_INFO, 255}, {kDetailed, 20, TOKEN_CPID_SET_SASADDRESS, 0},
    {kDetailed, 21, TOKEN_CPID_CTRL_START_DIAG, 0},
    {kDetailed, 27, TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS, 0},
    {kDetailed, 28, TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS, 0},
    {kDetailed, 29, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0},
    {kDetailed, 30, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS, 0},
    {kDetailed, 36, TOKEN_CPID_DEL_VD, 0}, {kDetailed, 37, TOKEN_CPID_SHOW_DG, 0},
    {kDetailed, 38, TOKEN_CPID_SHOW_DG, 0}, {kDetailed, 39, TOKEN_CPID_SHOW_DG, 0},
    {kDetailed, 40, TOKEN_CPID_SHOW_DG, 0}, {kDetailed, 41, TOKEN_CPID_SHOW_DG, 0},
    {kDetailed, 42, TOKEN_CPID_SHOW_DG, 0}, {kDetailed, 43, TOKEN_CPID_SHOW_FREESPACE, 0},
    {kDetailed, 44, TOKEN_CPID_FOREIGN, 0}, {kDetailed, 45, TOKEN_CPID_FOREIGN, 0},
    {kDetailed, 46, TOKEN_CPID_FOREIGN, 0}, {kDetailed, 47, TOKEN_CPID_SET_VD_PROPERTY, 0},
    {kDetailed, 52, TOKEN_CPID_FSHINT, 255}, {kDetailed, 53, TOKEN_CPID_FSHINT, 255},
    {kDetailed, 54, TOKEN_CPID_VD_EXPANSION, 0}, {kDetailed, 55, TOKEN_CPID_SET_VPD, 0},
    {kDetailed, 56, TOKEN_CPID_GET_VPD, 0}, {kDetailed, 57, TOKEN_CPID_SET_PERSISTENTPAGE, 0},
    {kDetailed, 65, TOKEN_CPID_SHOW_DRIVE_INFO, 255},
    {kDetailed, 66, TOKEN_CPID_SHOW_DRIVE_INFO, 0},
    {kDetailed, 94, TOKEN_CPID_SET_VD_PROPERTY, 255},
    {kDetailed, 95, TOKEN_CPID_SET_VD_PROPERTY, 2}, {kDetailed, 144, TOKEN_CPID_RAWDATA, 255},
    {kDetailed, 249, TOKEN_CPID_SET_FACTORY_DEFAULTS, 0},
    {kDetailed, 250, TOKEN_CPID_SET_FACTORY_SETTINGS, 0},
    {kDetailed, 251, TOKEN_CPID_SET_FACTORY_SETTINGS, 0},
    {kDetailed, 254, TOKEN_CPID_CTRL_FWPAKFLASH, 0}, {kDetailed, 256, TOKEN_CPID_FLUSH_CACHE, 255},
    {kDetailed, 257, TOKEN_CPID_FLUSH_CACHE, 255}, {kDetailed, 258, TOKEN_CPID_FLUSH_CACHE, 255},
    {kDetailed, 262, TOKEN_CPID_FACTORY_SET_PCILINKSPPED, 0},
    {kDetailed, 269, TOKEN_CPID_CTRL_BBUSET, 0}, {kDetailed, 273, TOKEN_CPID_BBU_RETENTIONTEST, 0},
    {kDetailed, 279, TOKEN_CPID_CTRL_BBUMFG, 0}, {kDetailed, 280, TOKEN_CPID_CTRL_SCAPVPD, 255},
    {kDetailed, 282, TOKEN_CPID_BBU_RETENTIONTEST, 0},
    {kDetailed, 287, TOKEN_CPID_CTRL_SCAPVPD, 255}, {kDetailed, 298, TOKEN_CPID_DFFDIAG, 255},
    {kDetailed, 299, TOKEN_CPID_DFFDIAG, 255}, {kDetailed, 300, TOKEN_CPID_DFFDIAG, 255},
    {kDetailed, 301, TOKEN_CPID_DELZAVAZIDERU, 255}, {kDetailed, 305, TOKEN_CPID_CTRL_SHUTDOWN, 0},
    {kDetailed, 306, TOKEN_CPID_CTRL_CONNECTORMODE, 0},
    {kDetailed, 307, TOKEN_CPID_CTRL_CONNECTORMODE, 0}, {kDetailed, 310, TOKEN_CPID_SUBOEMID, 0},
    {kDetailed, 311, TOKEN_CPID_SUBOEMID, 0}, {kDetailed, 312, TOKEN_CPID_MFGSETTINGS, 0},
    {kDetailed, 313, TOKEN_CPID_BBMT, 0}, {kDetailed, 314, TOKEN_CPID_BBMT, 0},
    {kDetailed, 315, TOKEN_CPID_NVRAM, 0}, {kDetailed, 316, TOKEN_CPID_CTRL_FORMAT, 255},
    {kDetailed, 317, TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0},
    {kDetailed, 318, TOKEN_CPID_FACTORY_HWDEVICE_PAGE, 0},
    {kDetailed, 320, TOKEN_CPID_CTRL_MEM_SCRUB, 0}, {kDetailed, 321, TOKEN_CPID_CTRL_MEM_SCRUB, 0},
    {kDetailed, 339, TOKEN_CPID_SET_VD_PROPERTY, 0}, {kDetailed, 341, TOKEN_CPID_SET_GET_CONFIG, 0},
    {kDetailed, 342, TOKEN_CPID_SET_GET_CONFIG, 0},
  };
  std::vector<Ids> expected;
  for (int n = 1; n <= static_cast<int>(kHelpShortEntryCount); ++n) expected.push_back({kShort, n, 0, 0});
  for (int n = 1; n <= static_cast<int>(kHelpDetailedEntryCount); ++n) expected.push_back({kDetailed, n, 0, 0});
  for (const Ids& ids : listed) {
    const std::size_t at = (ids.detailed ? kHelpShortEntryCount : 0) + static_cast<std::size_t>(ids.number - 1);
    ASSERT_LT(at, expected.size());
    expected[at] = ids;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Ids& ids = expected[i];
    EXPECT_EQ(table[i].getCpid(), ids.cpid) << (ids.detailed ? "detailed " : "short ") << ids.number;
    EXPECT_EQ(table[i].getEdition(), ids.edition) << (ids.detailed ? "detailed " : "short ") << ids.number;
  }
  EXPECT_EQ(table.back().getCpid(), 0u);
  EXPECT_EQ(table.back().getEdition(), 0u);
}

// Runs HelpCp on a command line as the front end parses it.
class HelpCpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initOutput();
    setOutputMode(kOutputModeText);
    setOutputPageLines(0);
    HelpCp::setCpidQuery(&testRegistration);
    registeredCpidsMutable() = {TOKEN_CPID_ADD_VD, TOKEN_CPID_SHOW_DG, TOKEN_CPID_CTRL_INFO};
  }
  void TearDown() override {
    HelpCp::restoreCpidQuery();
    restoreBuildToolEdition();
    setOutputMode(kOutputModeText);
  }

  // The printed help of one command line ("pleh ? " for the general help).
  static std::string run(const std::string& typed, int* status = nullptr) {
    std::string line;
    respaceObjectPaths((typed + " ").c_str(), true, line);
    CmdObject cmd;
    gCurrentCmdObject = &cmd;
    {
      KeywordScanner scanner(line.c_str(), ScanMode::Object);
      EXPECT_EQ(parseObjectSyntax(scanner), 0) << typed;
    }
    gCurrentCmdObject = nullptr;
    EXPECT_EQ(cmd.getCpid(), TOKEN_CPID_HELP) << typed;
    setOutputMode(cmd.getOutputMode());
    StdoutCapture capture;
    HelpCp help;
    RVCliRootCp::reportPrinted = 0;
    const int result = help.process(nullptr, &cmd);
    const std::string out = capture.finish();
    EXPECT_EQ(RVCliRootCp::reportPrinted, 1) << "no status report follows the help";
    if (status != nullptr) *status = result;
    EXPECT_EQ(result, 0);
    return out;
  }

  static std::string banner() {
    return "     Vorlanth  Ver 007.0202.0000.0000 January 23, 2017\n\n"
           "     (c) Copyright 2017, QOV. All Rights Reserved.\n\n\n";
  }
  static std::string generalHelp() {
    std::string text = kGeneralHelpText;
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, "quendix");
    return text;
  }
  static std::string withName(std::string text) {
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, "quendix");
    return text;
  }
  std::span<const HelpEntry> table = HelpCp::getHelpTable();
  std::string shortText(int n) { return withName(table[static_cast<std::size_t>(n - 1)].getText()); }
  std::string detailedText(int n) {
    return withName(table[kHelpShortEntryCount + static_cast<std::size_t>(n - 1)].getText());
  }
  // The visible entries of a form, in table order, as printed.
  std::string visible(int marker, const char* after) {
    std::string out;
    LinkedList<int> request;
    request.pushBack(marker);
    for (const HelpEntry& entry : table) {
      if (HelpCp::isEntryHidden(entry) || !HelpCp::isKeywordSubset(request, entry.getKeywords())) continue;
      out += withName(entry.getText()) + after;
    }
    return out;
  }
};

TEST_F(HelpCpTest, GeneralHelpAndVersion) {
  EXPECT_EQ(run("pleh ?"), banner() + generalHelp());
  EXPECT_EQ(run("v"), banner());
}

TEST_F(HelpCpTest, HelpListsEveryVisibleShortEntryThenThePageNote) {
  const std::string out = run("help");
  EXPECT_EQ(out, banner() + visible(kHelp, ""));
  EXPECT_NE(out.find(shortText(1)), std::string::npos);
  EXPECT_NE(out.find(shortText(6)), std::string::npos);            // ADD_VD registered, own brand
  EXPECT_EQ(out.find(shortText(7)), std::string::npos);            // edition 2
  EXPECT_EQ(out.find(shortText(17)), std::string::npos);           // DEL_VD not registered
  EXPECT_NE(out.find(shortText(18)), std::string::npos);           // CPID 0
  EXPECT_TRUE(out.ends_with(withName(table.back().getText())));
}

TEST_F(HelpCpTest, VerboseListsEveryVisibleDetailedEntryWithBlankLines) {
  const std::string out = run("verbose help");
  EXPECT_EQ(out, banner() + visible(kVerbose, "\n\n"));
  EXPECT_TRUE(out.ends_with(withName(table.back().getText()) + "\n\n"));
}

TEST_F(HelpCpTest, OneShortMatchIsAnsweredWithTheDetailedEntry) {
  EXPECT_EQ(run("ctrlcount show help"), banner() + detailedText(132) + "\n\n");
  EXPECT_EQ(run("ctrlcount show verbose help"), banner() + detailedText(132) + "\n\n");
  // The command form "show ctrlcount help" carries no marker: both entries
  // of the command match and print without blank lines.
  EXPECT_EQ(run("show ctrlcount help"), banner() + shortText(4) + detailedText(132));
}

TEST_F(HelpCpTest, CommandWordsSelectTheirEntries) {
  // /c0 add vd help: short entries 6, 8, 10 and 11 (own brand).
  EXPECT_EQ(run("/c0 add vd help"),
            banner() + shortText(6) + shortText(8) + shortText(10) + shortText(11));
  EXPECT_EQ(run("/c0 add vd tervalune help"), banner() + shortText(10) + shortText(11));
  // /c0/e0 show help: the four enclosure show entries.
  EXPECT_EQ(run("/c0/e0 show help"),
            banner() + shortText(13) + shortText(14) + shortText(15) + shortText(16));
  // it help: the IT controllers' entries, entry 1 among them.
  const std::string it = run("it help");
  EXPECT_TRUE(it.starts_with(banner() + shortText(1) + shortText(2)));
  EXPECT_EQ(it.find(shortText(3)), std::string::npos);
}

TEST_F(HelpCpTest, NothingFoundGivesTheGeneralHelp) {
  const std::string nothing =
      banner() + "\nCould not find help for the given combination of commands\n\n" + generalHelp();
  // One short match without detailed entry.
  EXPECT_EQ(run("/c0 download bios help"), nothing);
  // Entries whose processor is not registered are not counted.
  registeredCpidsMutable().clear();
  EXPECT_EQ(run("/c0 add vd help"), nothing);
}

TEST_F(HelpCpTest, HiddenEntriesDoNotCountForTheDetailSwitch) {
  // {cx, add, vx, tervalune} names short entries 10 and 11 (own brand);
  // under the OEM edition of id 2 only entry 12 is left, so the request is
  // answered with detailed entry 9.
  auto ostrind = [](std::string text) {
    for (std::size_t at; (at = text.find("quendix")) != std::string::npos;) text.replace(at, 7, "ostrind");
    return text;
  };
  setToolEdition({false, false, &onlyTwo});
  EXPECT_EQ(run("/c0 add vd tervalune help"), banner() + ostrind(detailedText(9)) + "\n\n");
  // An exclusion list that excludes id 1 shows both editions' entries.
  registeredCpidsMutable().push_back(TOKEN_CPID_SET_VD_PROPERTY);
  setToolEdition({false, false, &refuseOne});
  EXPECT_EQ(run("/c0/v0 set wrcache help"), banner() + ostrind(shortText(97) + shortText(98)));
  restoreBuildToolEdition();
  EXPECT_EQ(run("/c0/v0 set wrcache help"), banner() + detailedText(94) + "\n\n");
}

// The vfmap processor is not registered, so its short entries are hidden;
// its detailed entries follow their own CPIDs (none, and the VD property
// processor's).
TEST_F(HelpCpTest, DetailedEntriesFollowTheirOwnCpid) {
  const std::string nothing =
      banner() + "\nCould not find help for the given combination of commands\n\n" + generalHelp();
  EXPECT_EQ(run("/c0/v0 show vfmap verbose help"), banner() + detailedText(338) + "\n\n");
  EXPECT_EQ(run("/c0/v0 set vfmap verbose help"), nothing);
  registeredCpidsMutable().push_back(TOKEN_CPID_SET_VD_PROPERTY);
  EXPECT_EQ(run("/c0/v0 set vfmap verbose help"), banner() + detailedText(339) + "\n\n");
  EXPECT_EQ(run("/c0/dall split mirror verbose help"), banner() + detailedText(40) + "\n\n");
  registeredCpidsMutable().clear();
  EXPECT_EQ(run("/c0/v0 show vfmap verbose help"), banner() + detailedText(338) + "\n\n");
  EXPECT_EQ(run("/c0/dall split mirror verbose help"), nothing);
}

TEST_F(HelpCpTest, JsonRunIsOneDocumentCarryingTheText) {
  const std::string out = run("help J");
  const nlohmann::json document = nlohmann::json::parse(out);
  ASSERT_EQ(document.at("Controllers").size(), 1u);
  EXPECT_EQ(document["Controllers"][0].get<std::string>(), banner() + visible(kHelp, ""));
}

}  // namespace
