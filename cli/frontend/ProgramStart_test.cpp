#include "cli/frontend/ProgramStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/frontend/DriverTestSupport.h"
#include "cli/services/KemError.h"
#include "cli/frontend/TokenCodes.h"

namespace {

struct MainRun {
  int exitStatus;
  std::string out;
  std::vector<std::string> argv;  // the arguments as main left them
};

MainRun runMain(const std::vector<std::string>& args) {
  std::vector<std::vector<char>> storage;
  storage.push_back({'q', 'u', 'e', 'n', 'd', 'i', 'x', '\0'});
  for (const std::string& a : args) {
    storage.emplace_back(a.begin(), a.end());
    storage.back().push_back('\0');
  }
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  StdoutCapture capture;
  const int status = runQuendix(static_cast<int>(storage.size()), argv.data());
  MainRun r{status, capture.finish(), {}};
  for (std::size_t i = 1; i < storage.size(); ++i) r.argv.emplace_back(storage[i].data());
  return r;
}

// The texts of the words the object grammar read, last line first.
std::vector<std::string> objectWords() {
  std::vector<std::string> texts;
  const auto& lines = grammarDoubles().objectLines;
  if (lines.empty()) return texts;
  for (const ScannedWord& w : lines.front()) texts.push_back(w.text);
  return texts;
}

// The texts of the words the older grammar read on the last line.
std::vector<std::string> legacyWords() {
  std::vector<std::string> texts;
  const auto& lines = grammarDoubles().legacyLines;
  if (lines.empty()) return texts;
  for (const ScannedWord& w : lines.front()) texts.push_back(w.text);
  return texts;
}

const char kTooLong[] =
    "\nMaximum token string size exceeded, should be less than or equals to 200.\n";

class ProgramStart : public DriverTest {};

TEST_F(ProgramStart, NoArgumentsRunTheGeneralHelp) {
  const MainRun r = runMain({});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(objectWords(), (std::vector<std::string>{"pleh", "?"}));
  ASSERT_EQ(managerDouble().received.size(), 1u);
  EXPECT_EQ(managerDouble().received[0].commandId, TOKEN_HELP_RVCLI);
  EXPECT_EQ(r.out.find("Exit Code"), std::string::npos);
}

TEST_F(ProgramStart, LineLimitCountsEveryArgumentWithItsBlank) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  const Case cases[] = {
      {{std::string(198, 'a')}, true},  // 199 bytes with its blank, 200 with the zero
      {{std::string(199, 'a')}, false},
      {{std::string(197, 'a'), ""}, true},  // an empty argument is just its blank
      {{std::string(198, 'a'), ""}, false},
      {{"/c0", "show", std::string(190, 'a')}, false},
      {{"/c0", "show", std::string(189, 'a')}, true},
  };
  for (const Case& c : cases) {
    resetDoubles();
    const MainRun r = runMain(c.args);
    if (c.accepted) {
      EXPECT_EQ(r.out.find("Maximum token"), std::string::npos);
      EXPECT_EQ(managerDouble().calls, 1);
    } else {
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(r.out, kTooLong);
      EXPECT_TRUE(grammarDoubles().legacyLines.empty());
      EXPECT_EQ(managerDouble().calls, 0);
    }
  }
}

TEST_F(ProgramStart, HelpWordsBecomeH) {
  for (const char* word : {"-h", "-H", "-HELP", "-help", "-HeLp", "-?"}) {
    resetDoubles();
    runMain({word});
    EXPECT_EQ(legacyWords(), (std::vector<std::string>{"h"})) << word;
    EXPECT_FALSE(gHelpMode) << word;  // the first argument is not examined
  }
  resetDoubles();
  runMain({"-hx", "--h", "h-", "-help?"});  // none of them is a help word
  const std::vector<std::string> words = legacyWords();
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), "-hx");
  EXPECT_NE(words, (std::vector<std::string>{"h", "h", "h", "h"}));
}

TEST_F(ProgramStart, TheArgumentsAreClearedOnceTheLineIsRead) {
  // A key typed on the line must not stay readable in the process's
  // argument list.
  const MainRun r = runMain({"-CreateSecurityKey", "-SecurityKey", "Secret-Key-1234", "-a0"});
  EXPECT_FALSE(legacyWords().empty());
  EXPECT_EQ(r.argv, (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ProgramStart, HelpModeComesFromTheArgumentsAfterTheFirst) {
  struct Case {
    std::vector<std::string> args;
    bool helpMode;
  };
  const Case cases[] = {
      {{"/c0", "show", "help"}, true},
      {{"/c0", "show", "-h"}, true},
      {{"/c0", "show", "H"}, true},
      {{"/c0", "show", "?"}, true},
      {{"/c0", "show", "help", "legacy"}, false},
      {{"/c0", "LEGACY", "show", "HeLp"}, false},
      {{"help"}, false},
      {{"/c0", "show"}, false},
      {{"/c0", "show", "helpful"}, false},
  };
  for (const Case& c : cases) {
    resetDoubles();
    gHelpMode = false;
    runMain(c.args);
    EXPECT_EQ(gHelpMode, c.helpMode) << c.args.back();
  }
}

TEST_F(ProgramStart, ObjectPathsAreReSpacedBeforeScanning) {
  runMain({"/c0/v1", "show"});
  EXPECT_EQ(objectWords(), (std::vector<std::string>{"/", "c", "0", "/", "v", "1", "show"}));
  resetDoubles();
  runMain({"/c12", "show", "help"});
  EXPECT_EQ(objectWords(), (std::vector<std::string>{"/", "cx", "show", "help"}));
}

TEST_F(ProgramStart, ExitStatusOfTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> statuses;
    std::int32_t lastError;
    const char* tail;  // end of what was printed
    int exitStatus;
  };
  const Case cases[] = {
      {{"-AdpAllInfo", "-aALL"}, {0}, 0, "\nExit Code: 0x00\n", 0},
      {{"-AdpAllInfo", "-aALL"}, {-1}, 0, "\nExit Code: 0x01\n", 1},
      {{"-AdpAllInfo", "-aALL"},
       {26},
       0x0001001A,
       "\nFW error description: \n Requested command cannot be completed as maximum supported "
       "virtual disks are already configured.  \n\nExit Code: 0x1a\n",
       26},
      {{"/c0", "show"}, {0}, 0, "", 0},
      {{"/c0", "show"}, {3}, 0, "", 3},
      {{"/c300", "show"}, {}, 0, "", 255},
  };
  for (const Case& c : cases) {
    resetDoubles();
    (void)KemError::takeLastError();
    KemError::setLastError(c.lastError);
    managerDouble().statuses = c.statuses;
    const MainRun r = runMain(c.args);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.args[0];
    const std::string tail = c.tail;
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
    if (tail.empty()) {
      EXPECT_EQ(r.out.find("Exit Code"), std::string::npos) << r.out;
    }
  }
}

int gReleases = 0;

TEST_F(ProgramStart, CleanerReleasesTheSupportedDeviceList) {
  gReleases = 0;
  { DavUruvCleaner cleaner; }  // nothing installed: nothing to release
  setVendorDeviceIdRelease([] { ++gReleases; });
  {
    DavUruvCleaner cleaner;
    EXPECT_EQ(gReleases, 0);
  }
  EXPECT_EQ(gReleases, 1);
}

}  // namespace
