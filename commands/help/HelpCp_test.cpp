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

// The detailed entry of a command carries its short entry's CPID, so the
// detail switch finds it whenever the short one is shown.
TEST_F(HelpTableTest, DetailedEntriesTakeTheirShortEntrysCpid) {
  const struct {
    int shortNumber;
    int detailedNumber;
  } pairs[] = {{44, 40}, {45, 41}, {69, 66}, {136, 137}, {266, 269}, {323, 338}, {324, 339},
               {328, 341}, {327, 342}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(shortEntry(pair.shortNumber).getCpid(), detailedEntry(pair.detailedNumber).getCpid())
        << pair.shortNumber;
  }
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

TEST_F(HelpCpTest, JsonRunIsOneDocumentCarryingTheText) {
  const std::string out = run("help J");
  const nlohmann::json document = nlohmann::json::parse(out);
  ASSERT_EQ(document.at("Controllers").size(), 1u);
  EXPECT_EQ(document["Controllers"][0].get<std::string>(), banner() + visible(kHelp, ""));
}

}  // namespace
