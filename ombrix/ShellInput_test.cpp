/*
 * Drives the shell's input side: first the two text steps that turn a typed line into words, then
 * whole program runs that get a command as arguments, as lines at the prompt or from a command
 * file. In the runs a recording backend stands in for the real objects, so a test compares the
 * exit status, both output streams and the list of commands that arrived. That list and the
 * planned failures live outside the fixture, so they are emptied before each fixture test. The
 * list also grows from run to run, and some tests empty it in between.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::events;

namespace {

// Runs of blanks and tabs shrink to one, blanks at the ends and around '=' go, and a value is set
// off from the word after it by two blanks: "a=b c" becomes "a=b  c".
TEST(ShellInput, NormalisesLines) {
  const struct {
    const char* line;
    const char* normalised;
  } cases[] = {
      {"set  rebuild =5", "set rebuild=5"},
      {"a=b c", "a=b  c"},
      {"\t/c0\tshow\t", "/c0 show"},
      {"set rebuild = 5", "set rebuild=5"},
      {"a =", "a="},
      {"   \t ", ""},
      {"", ""},
      {"x==y", "x==  y"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    Shell::normalizeLine(line);
    EXPECT_EQ(line, c.normalised) << '"' << c.line << '"';
  }
}

// Words are prepared from a line that is already normalised. Case is dropped except in the value
// after name= and the path after fw=, so "SET Name=Backup" gives "set name=Backup".
TEST(ShellInput, PreparesWordsKeepingNamesAndFirmwareFiles) {
  const struct {
    const char* line;
    const char* prepared;
  } cases[] = {
      {"/C0/U1 SET Name=Backup", "/c0/u1 set name=Backup"},
      {"xname=Ab", "name=Ab"},
      {"/c0 UPDATE fw=/tmp/IMG.bin FORCE", "/c0 update fw=/tmp/IMG.bin  force"},
      {"/C0 SHOW", "/c0 show"},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    Shell::normalizeLine(line);
    Shell::prepareWords(line);
    EXPECT_EQ(line, c.prepared) << c.line;
  }
}

class ShellModes : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    fetest::failures().clear();
    backend.system = fetest::smallSystem();
  }

  // Holds the streams of the latest run only; check out and err before calling it again. The
  // recorded events are not reset here.
  int run(std::vector<std::string> arguments, const std::string& input = "") {
    fetest::ProgramRun result = fetest::runProgram(backend, platform, std::move(arguments), input);
    out = result.out;
    err = result.err;
    return result.status;
  }

  // The process id keeps test processes that run side by side apart. A second call in one test
  // overwrites the same file, so one removal at the end is enough.
  std::string writeFile(const std::string& text) {
    path = std::filesystem::temp_directory_path() /
           ("ombrix-cmds-" + std::to_string(getpid()) + ".txt");
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // a run opens it.
    std::ofstream(path) << text;
    return path.string();
  }

  void TearDown() override {
    // The path stays empty in a test that wrote no file.
    if (!path.empty()) std::filesystem::remove(path);
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::string out, err;
  std::filesystem::path path;
};

TEST_F(ShellModes, OneShotCommandIsPreparedAndRun) {
  EXPECT_EQ(run({"/C0", "SHOW"}), 0);
  EXPECT_EQ(events(), std::vector<std::string>{"c0.processCommand show"});
  EXPECT_EQ(out, "\n");
  events().clear();
  EXPECT_EQ(run({"/c0/u0", "set", "name=MyVol"}), 0);
  EXPECT_EQ(run({"/c0", "update", "fw=/tmp/IMG.bin"}), 0);
  // An '=' given as an argument of its own is joined to its neighbours, so this run and the next
  // record the same command.
  EXPECT_EQ(run({"/c0", "set", "rebuild", "=", "5"}), 0);
  EXPECT_EQ(run({"/c0", "set", "rebuild=5"}), 0);
  EXPECT_EQ(events(),
            (std::vector<std::string>{
                "c0/u0.processCommand set name=MyVol", "c0.processCommand update fw=/tmp/IMG.bin",
                "c0.processCommand set rebuild=5", "c0.processCommand set rebuild=5"}));
}

TEST_F(ShellModes, OneShotErrorEndsWithStatusOne) {
  EXPECT_EQ(run({"/c9", "show"}), 1);
  EXPECT_EQ(err, "Error: (CLI:003) Specified controller does not exist.\n\n\n");
  // A command that fails leaves out even the newline that ends a successful one.
  EXPECT_EQ(out, "");
  // "-f" alone and with two names is a one-shot command of the host.
  EXPECT_EQ(run({"-f"}), 1);
  EXPECT_EQ(err, "Error: (CLI:041) Invalid shell command.\n\n\n");
  EXPECT_EQ(run({"-f", "a", "b"}), 1);
  EXPECT_EQ(err, "Error: (CLI:041) Invalid shell command.\n\n\n");
}

TEST_F(ShellModes, PromptRunsLinesUntilAQuitWord) {
  EXPECT_EQ(run({}, "/C0 SHOW\n   \nQUIT\n/c1 show\n"), 0);
  // Three prompts for three lines read: the command adds its newline, the blank line adds nothing,
  // and QUIT ends the session before "/c1 show" is read.
  EXPECT_EQ(out, "//myhost> \n//myhost> //myhost> ");
  EXPECT_EQ(events(), std::vector<std::string>{"c0.processCommand show"});
  // Quit words are taken in any case, and the first word decides: "quit now" ends the session too.
  for (const char* quit : {"Exit\n", "q\n", "quit now\n/c0 show\n"}) {
    events().clear();
    EXPECT_EQ(run({}, quit), 0) << quit;
    EXPECT_TRUE(events().empty()) << quit;
  }
}

TEST_F(ShellModes, PromptShowsErrorsAndGoesOn) {
  // The shell goes on after the error; the session ends with its status.
  EXPECT_EQ(run({}, "/c9 show\n/c1 show"), 1);
  EXPECT_EQ(err, "Error: (CLI:003) Specified controller does not exist.\n\n");
  // The last line has no newline but still runs. The input is then at its end, so no third prompt
  // appears.
  EXPECT_EQ(out, "//myhost> //myhost> \n");
  EXPECT_EQ(events(), std::vector<std::string>{"c1.processCommand show"});
}

TEST_F(ShellModes, PromptRefusesALineLongerThanItsBuffer) {
  // 254 characters are taken; a longer line is refused whole, not cut and run.
  std::string longLine = "/c0 show " + std::string(300, 'x');
  // "/c1 show " is 9 characters, so 245 more make exactly the 254 that are still taken.
  std::string fitting = "/c1 show " + std::string(254 - 9, 'y');
  EXPECT_EQ(run({}, longLine + "\n" + fitting + "\n/c0 show\n"), 1);
  EXPECT_EQ(err, "Error: (CLI:043) Invalid shell command syntax.\n\n");
  EXPECT_EQ(events(), (std::vector<std::string>{"c1.processCommand show " + std::string(245, 'y'),
                                                "c0.processCommand show"}));
}

TEST_F(ShellModes, PromptHelpListsFocus) {
  EXPECT_EQ(run({}, "help\n"), 0);
  // The focus line belongs to the help of the prompt; the one-shot help below must not have it.
  EXPECT_NE(out.find("focus     Changes from one object"), std::string::npos);
  EXPECT_EQ(run({"help"}), 0);
  EXPECT_EQ(out.find("focus     Changes from one object"), std::string::npos);
}

TEST_F(ShellModes, CommandFileRunsLinesAsWritten) {
  std::string file = writeFile("/c0 show\n/C0 SHOW\n/c1 show\n");
  EXPECT_EQ(run({"-f", file}), 1);
  // A file's words are not lower-cased: "/C0 SHOW" is echoed, then refused as a syntax error, and
  // the file ends there without running "/c1 show".
  EXPECT_EQ(out, "//myhost> /c0 show\n\n//myhost> /C0 SHOW\n");
  EXPECT_EQ(err, "Error: (CLI:002) Syntax Error.\n\n\n");
  EXPECT_EQ(events(), std::vector<std::string>{"c0.processCommand show"});
}

TEST_F(ShellModes, CommandFileEndsAtQuit) {
  std::string file = writeFile("/c0   show\nquit\n/c1 show\n");
  EXPECT_EQ(run({"-fq", file}), 0);
  // The echo shows the line after its blanks were normalised, and the quit line is echoed as well
  // before it ends the file.
  EXPECT_EQ(out, "//myhost> /c0 show\n\n//myhost> quit\n");
  EXPECT_EQ(events(), std::vector<std::string>{"c0.processCommand show"});
}

TEST_F(ShellModes, CommandFileEchoesTheEmptyReadAtItsEnd) {
  std::string file = writeFile("# a comment\n\n/c1 show\n");
  EXPECT_EQ(run({"-f", file}), 0);
  // Comment and blank lines are echoed but run nothing. The newline after the last command leaves
  // one more, empty read, which gives the final bare prompt.
  EXPECT_EQ(out, "//myhost> # a comment\n//myhost> \n//myhost> /c1 show\n\n//myhost> \n");
  file = writeFile("/c1 show");
  EXPECT_EQ(run({"-f", file}), 0);
  // Without a newline at the end of the file there is no empty read to echo.
  EXPECT_EQ(out, "//myhost> /c1 show\n\n");
}

TEST_F(ShellModes, CommandFileMustBeARegularFile) {
  EXPECT_EQ(run({"-f", "/nonexistent/cmds.txt"}), 1);
  EXPECT_EQ(err, "Failed to open input command file\n\n\n");
  // A directory exists but is no regular file, so it gets the same message as a missing one.
  EXPECT_EQ(run({"-f", std::filesystem::temp_directory_path().string()}), 1);
  EXPECT_EQ(err, "Failed to open input command file\n\n\n");
  EXPECT_TRUE(events().empty());
}

TEST_F(ShellModes, ACommandThatNotedAFailureFailsTheRun) {
  // updateAll reports a controller's error and goes on; the run still fails.
  fetest::failures()["c0.updateCommand"] = 95;
  EXPECT_EQ(run({"update", "fw=a.bin"}), 1);
  // The newline shows that the command itself came to its normal end; only the noted failure makes
  // the status 1.
  EXPECT_EQ(out, "\n");
  EXPECT_EQ(err, "Error: (CLI:095) Invalid image filename or update command syntax.\n\n\n");
  std::string file = writeFile("update fw=a.bin\n/c1 show\n");
  EXPECT_EQ(run({"-f", file}), 1);
  // The noted failure ends the file at its first line, so "/c1 show" is not reached.
  EXPECT_TRUE(events().empty());
  // At the prompt the shell goes on, and the session fails too.
  EXPECT_EQ(run({}, "update fw=a.bin\n/c1 show\n"), 1);
  EXPECT_EQ(events(), std::vector<std::string>{"c1.processCommand show"});
}

TEST_F(ShellModes, AFailureWhileTheControllersAreGatheredFailsTheRunNotTheFile) {
  // Something no line names could not be read: every line runs, the run
  // fails; a failing command still ends the file.
  backend.failWhileGathering = true;
  std::string file = writeFile("/c0 show\n/c1 show\n");
  EXPECT_EQ(run({"-f", file}), 1);
  EXPECT_EQ(events(), (std::vector<std::string>{"c0.processCommand show", "c1.processCommand show"}));
  // The message is expected twice for a file of two lines, and neither time does it stop the file.
  EXPECT_EQ(err, "gathering failed\ngathering failed\n");
  events().clear();
  EXPECT_EQ(run({"/c1", "show"}), 1);
  EXPECT_EQ(events(), std::vector<std::string>{"c1.processCommand show"});
  events().clear();
  fetest::failures()["c0.updateCommand"] = 95;
  // Now the command itself fails as well, and that does end the file before its second line.
  file = writeFile("update fw=a.bin\n/c1 show\n");
  EXPECT_EQ(run({"-f", file}), 1);
  EXPECT_TRUE(events().empty());
}

}  // namespace
