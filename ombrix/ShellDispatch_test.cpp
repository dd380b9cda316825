#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::events;
using fetest::ScopedEnv;

namespace {

class ShellDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    fetest::failures().clear();
    backend.system = fetest::smallSystem();
  }

  void makeShell() {
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
  }

  void TearDown() override { theShell = nullptr; }

  // Runs one prepared line; the CLI code it raised, 0 for none.
  unsigned line(const std::string& text) {
    if (!shell) makeShell();
    CapturedStreams streams;
    unsigned code = 0;
    try {
      std::stringstream words(text);
      more = shell->executeLine(words);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
      if (code == 0) code = ~0u;
    }
    out = streams.out();
    return code;
  }

  std::vector<std::string> take() {
    std::vector<std::string> taken = events();
    events().clear();
    return taken;
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::unique_ptr<Shell> shell;
  std::string out;
  bool more = true;
};

TEST_F(ShellDispatch, PathsReachTheirObjects) {
  const struct {
    const char* line;
    const char* event;
  } cases[] = {
      {"/c0 show", "c0.processCommand show"},
      {"/c0//u1 show all", "c0/u1.processCommand show all"},
      {"//myhost/c1/u0 show", "c1/u0.processCommand show"},
      {"//MyHost/c0 show", "c0.processCommand show"},
      {"/c0/p1 show", "c0/p1.processCommand show"},
      {"/c0/phy0 show", "c0/phy0.processCommand show"},
      {"/c0/bbu show", "c0/bbu.processCommand show"},
      {"/c0/bbu/x show", "c0/bbu.processCommand show"},
      {"/c0/e0 show", "c0/e0.processCommand show"},
      {"/c0/e0/slot0 show", "c0/e0/slot0.processCommand show"},
      {"/c0/e0/fan0 set speed=3", "c0/e0/fan0.processCommand set speed=3"},
      {"/c0/e0/temp0 show", "c0/e0/temp0.processCommand show"},
      {"/c0/e0/pwrs0 show", "c0/e0/pwrs0.processCommand show"},
      {"/c0/e0/alm0 show", "c0/e0/alm0.processCommand show"},
      {"/e0 show", "e0.processCommand show"},
      {"/e0/slot1 show", "e0/slot1.processCommand show"},
      {"/e1/slot0 show", "e1/slot0.processCommand show"},
      {"/e0/alm0 show", "e0/alm0.processCommand show"},
      // The element is decided by its components, wherever the '/' stand.
      {"//myhost/c0/e0/slot0 show", "c0/e0/slot0.processCommand show"},
      {"/c0/e0//slot0 show", "c0/e0/slot0.processCommand show"},
      // The drive port tables write a slot as "slt": that name is typed back.
      {"/c0/e0/slt0 show", "c0/e0/slot0.processCommand show"},
      {"/e0/slt1 show", "e0/slot1.processCommand show"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(c.line), 0u) << c.line;
    EXPECT_EQ(take(), std::vector<std::string>{c.event}) << c.line;
    EXPECT_EQ(out, "\n") << c.line;
  }
}

TEST_F(ShellDispatch, ElementPathsWithLongNumbersResolve) {
  fetest::ControllerLayout c12;
  c12.id = 12;
  c12.enclosures["e10"] = {"slot11"};
  backend.system.controllers.push_back(c12);
  EXPECT_EQ(line("/c12/e10/slot11 show"), 0u);
  EXPECT_EQ(take(), std::vector<std::string>{"c12/e10/slot11.processCommand show"});
}

TEST_F(ShellDispatch, PathErrors) {
  const struct {
    const char* line;
    unsigned code;
  } cases[] = {
      {"/ show", 43},
      {"// show", 43},
      {"//otherhost/c0 show", 54},
      {"/x0 show", 2},
      {"/c0/u1/x show", 2},
      {"/c0/phy0/x show", 2},
      {"/c0/p0/x show", 2},
      {"/c0/x0 show", 2},
      {"/c9 show", 3},
      {"/c9/u0 show", 3},
      {"/c0/u9 show", 6},
      {"/c0/p9 show", 9},
      {"/c0/phy9 show", 136},
      {"/c0/e9 show", 112},
      {"/e9 show", 112},
      {"/e9/slot0 show", 112},
      // "slt" names a slot as the drive port tables write it.
      {"/e0/slt3 show", 113},
      {"/e0/bogus0 show", 2},
      {"/e0/slot0/x show", 2},
      {"/c0/e0/slot0/x show", 2},
      {"/c0/e0/bogus show", 2},
      {"/c0/e0/slt3 show", 113},
      {"/c0/e0/fan9 show", 114},
      {"/c0/e0/temp9 show", 127},
      {"/c0/e0/pwrs9 show", 129},
      {"/c0/e0/alm9 show", 111},
      {"/c0/e0/door0 show", 111},
      {"/C0 show", 2},
      {"/c0", 0},
  };
  for (const auto& c : cases) {
    unsigned code = line(c.line);
    // A path with nothing after it reaches the object with no words.
    EXPECT_EQ(code, c.code) << c.line;
    if (c.code != 0) {
      EXPECT_EQ(out, "") << c.line;
    }
  }
  EXPECT_EQ(take(), std::vector<std::string>{"c0.processCommand"});
}

TEST_F(ShellDispatch, EveryLineBuildsItsOwnManager) {
  line("/c0 show");
  line("/c1 show");
  EXPECT_EQ(backend.managersBuilt, 2);
  line("help");
  line("# note");
  EXPECT_EQ(backend.managersBuilt, 2);
  backend.refuse = true;
  EXPECT_EQ(line("/c0 show"), 21u);
}

TEST_F(ShellDispatch, FirstWordsOfTheShell) {
  EXPECT_EQ(line(""), 0u);
  EXPECT_TRUE(more);
  EXPECT_EQ(line("# /c0 show"), 0u);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(out, "");
  for (const char* quit : {"quit", "exit", "q", "quit now"}) {
    EXPECT_EQ(line(quit), 0u);
    EXPECT_FALSE(more) << quit;
  }
  EXPECT_EQ(line("help /cx/ux stop"), 0u);
  EXPECT_EQ(out, "  /cx/ux stop verify\n\n");
  EXPECT_EQ(line("? /cx/bbu test"), 0u);
  EXPECT_EQ(out, "  /cx/bbu test [quiet]                                     (Besk series)\n\n");
}

TEST_F(ShellDispatch, NewInputStyleQualifiesLinesWithTheFocus) {
  EXPECT_EQ(line("show"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.showSummaryRow", "c1.showSummaryRow"}));
  EXPECT_EQ(line("c0 show"), 41u);
  EXPECT_EQ(line("commit c0"), 93u);
  EXPECT_EQ(line("focus c0"), 0u);
  EXPECT_EQ(shell->getPrompt(), "//myhost/c0> ");
  EXPECT_EQ(line("show all"), 0u);
  EXPECT_EQ(line("./u1 show"), 0u);
  EXPECT_EQ(line("/c1 show"), 0u);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"c0.processCommand show all", "c0/u1.processCommand show",
                                      "c1.processCommand show"}));
}

TEST_F(ShellDispatch, FocusMoves) {
  const struct {
    const char* command;
    unsigned code;
    const char* focus;
  } steps[] = {
      {"focus ..", 0, "//myhost"},
      {"focus c0", 0, "//myhost/c0"},
      {"cf u1", 0, "//myhost/c0/u1"},
      {"focus ..", 0, "//myhost/c0"},
      {"focus /", 0, "//myhost"},
      {"focus /c1/u0", 0, "//myhost/c1/u0"},
      {"focus /e0", 0, "//myhost/e0"},
      {"focus //myhost/c0/p1", 0, "//myhost/c0/p1"},
      {"focus //myhost", 0, "//myhost"},
      {"focus /x", 44, "//myhost"},
      {"focus //", 44, "//myhost"},
      {"focus c0 u1", 42, "//myhost"},
      {"focus", 42, "//myhost"},
      {"focus c9", 3, "//myhost"},
      {"focus //otherhost/c0", 54, "//myhost"},
      {"focus //MYHOST/c0", 54, "//myhost"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(line(s.command), s.code) << s.command;
    EXPECT_EQ(shell->getFocus(), s.focus) << s.command;
  }
}

TEST_F(ShellDispatch, FocusChecksWithAManagerOfItsOwn) {
  line("focus c0");
  // The line's manager and the one that checks the new focus.
  EXPECT_EQ(backend.managersBuilt, 2);
}

TEST_F(ShellDispatch, FocusComparesTheFullHostName) {
  platform.host = "db01.example.com";
  EXPECT_EQ(line("focus //db01.example.com/c0"), 0u);
  EXPECT_EQ(shell->getFocus(), "//db01.example.com/c0");
  EXPECT_EQ(line("//DB01.EXAMPLE.COM/c1 show"), 0u);
  EXPECT_EQ(take(), std::vector<std::string>{"c1.processCommand show"});
}

TEST_F(ShellDispatch, OldInputStyleTakesTheOlderWords) {
  ScopedEnv style("OMBRIX_INPUT_STYLE", "Old");
  EXPECT_EQ(line("focus c0"), 55u);
  EXPECT_EQ(line("c0 show"), 41u);
  const struct {
    const char* line;
    std::vector<std::string> events;
  } cases[] = {
      {"show", {"c0.showSummaryRow", "c1.showSummaryRow"}},
      {"commit c0", {"c0.commitCommand"}},
      {"shutdown", {"c0.commitCommand", "c1.commitCommand"}},
      {"flush c1 u0:1", {"c1.flushCommand u0:1"}},
      {"flush", {"c0.flushCommand", "c1.flushCommand"}},
      {"remove c0 u1 noscan", {"c0.removeCommand u1 noscan"}},
      {"export c0 p1", {"c0.removeCommand p1"}},
      {"deleteunit c0 u0", {"c0.deleteUnitCommand u0"}},
      {"createunit c1 rraid1 p0:1", {"c1.createUnitCommand rraid1 p0:1"}},
      {"rebuild c0 u1 p2 ignoreecc", {"c0/u1.runRebuildCommand p2 ignoreecc"}},
      {"verify c0 u0 stop", {"c0/u0.runVerifyCommand stop"}},
      {"mediascan c1 start", {"c1.mediaScanCommand start"}},
      {"rescan c1", {"c1.rescan 1"}},
      {"set rebuild c0 3", {"c0.setRebuildRate 3"}},
      {"update fw=a.bin", {"c0.updateCommand 1 fw=a.bin"}},
      {"/c0 show", {"c0.processCommand show"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(c.line), 0u) << c.line;
    EXPECT_EQ(take(), c.events) << c.line;
  }
  EXPECT_EQ(line("commit help"), 0u);
  EXPECT_NE(out.find("  commit                        (Windows only)"), std::string::npos);
  EXPECT_EQ(line("commit c0 ?"), 93u);
  EXPECT_EQ(line("rebuild c0 u9 p2"), 6u);
  EXPECT_EQ(line("mediascan c9 start"), 3u);
  EXPECT_TRUE(take().empty());
}

TEST_F(ShellDispatch, HostCommands) {
  EXPECT_EQ(line("show version"), 0u);
  EXPECT_EQ(out, "CLI Version = 2.00.11.016esxi\nAPI Version = 2.08.00.017\n\n");
  EXPECT_EQ(line("show ver alarms"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.showAlarms", "c1.showAlarms"}));
  EXPECT_EQ(line("show events reverse"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.showAlarmsReverse", "c1.showAlarmsReverse"}));
  EXPECT_EQ(line("show aens bogus"), 56u);
  EXPECT_EQ(line("show diag rebuild verify selftest"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "c0.showDiag", "c1.showDiag", "c0.showRebuildSchedule",
                        "c1.showRebuildSchedule", "c0.showVerifySchedule", "c1.showVerifySchedule",
                        "c0.showSelftestSchedule", "c1.showSelftestSchedule"}));
  EXPECT_EQ(line("show bogus"), 41u);
  EXPECT_EQ(line("//myhost"), 43u);
  EXPECT_EQ(line("bogus"), 41u);
  EXPECT_EQ(line("rescan noscan"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.rescan 0", "c1.rescan 0"}));
  EXPECT_EQ(line("rescan c0"), 89u);
  EXPECT_EQ(line("rescan help"), 0u);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(line("flush"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.flushCommand", "c1.flushCommand"}));
  EXPECT_EQ(line("flush u0"), 91u);
  EXPECT_EQ(line("commit"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.commitCommand", "c1.commitCommand"}));
  EXPECT_EQ(line("update"), 92u);
  EXPECT_EQ(line("update force"), 92u);
  EXPECT_EQ(line("update fw=/tmp/A.bin force"), 0u);
  // Generation 3 controllers are passed over; the first one warns.
  EXPECT_EQ(take(), std::vector<std::string>{"c0.updateCommand 1 fw=/tmp/A.bin force"});
  EXPECT_EQ(line("set cache c0 u1 on"), 0u);
  EXPECT_EQ(take(), std::vector<std::string>{"c0/u1.setWriteCache on quiet"});
  EXPECT_EQ(line("? show"), 0u);
  EXPECT_NE(out.find("  show ver\n"), std::string::npos);
}

TEST_F(ShellDispatch, OlderInfoMaintAlarmsAndSched) {
  const struct {
    const char* line;
    std::vector<std::string> events;
  } cases[] = {
      {"info", {"c0.showSummaryRow", "c1.showSummaryRow"}},
      {"info c1 u0 status", {"c1.infoCommand u0 status"}},
      {"alarms", {"c0.showAlarms", "c1.showAlarms"}},
      {"sched verify c0 add d1 h2 t3", {"c0.verifyScheduleCommand add d1 h2 t3"}},
      {"maint rescan c1 c0 noscan", {"c1.rescan 0", "c0.rescan 0"}},
      {"maint flush c0 u1", {"c0.flushCommand u1"}},
      {"maint commit c1", {"c1.commitCommand"}},
      {"maint remove c0 p0", {"c0.removeCommand p0"}},
      {"maint verify c0 u1", {"c0/u1.runVerifyCommand"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(c.line), 0u) << c.line;
    EXPECT_EQ(take(), c.events) << c.line;
  }
  EXPECT_EQ(line("info x"), 12u);
  EXPECT_EQ(line("info c9"), 3u);
  EXPECT_EQ(line("alarms c0"), 15u);
  EXPECT_EQ(line("sched bogus c9"), 17u);
  EXPECT_EQ(line("maint rescan x"), 16u);
  EXPECT_EQ(line("maint bogus"), 16u);
  EXPECT_EQ(line("maint"), 16u);
  EXPECT_EQ(line("maint commit"), 3u);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(line("maint help"), 0u);
  EXPECT_EQ(out.rfind("\nmaint\n", 0), 0u);
  EXPECT_EQ(line("info ?"), 0u);
  EXPECT_NE(out.find("  info c<c> diag\n"), std::string::npos);
}

TEST_F(ShellDispatch, AnErrorDeletesTheManagerAndSkipsTheLineEnd) {
  fetest::failures()["c0.commitCommand"] = 24;
  EXPECT_EQ(line("commit"), 24u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(shell->getFocus(), "//myhost");
}

}  // namespace
