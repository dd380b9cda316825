/*
 * Tests how a run starts and ends: the settings taken from the environment, the host name and
 * prompt, the check for root, and the errors that stop a run before any command. Settings are
 * tested on a shell built directly, the rest mostly through whole runs whose status and streams
 * are compared. Environment and fake platform must be set up before the shell is built. The global
 * shell pointer must be null again after a run, whichever way it ended.
 */
#include "ombrix/Shell.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::ScopedEnv;

namespace {

class ShellStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fetest::events().clear();
    backend.system = fetest::smallSystem();
  }

  // Each call replaces out and err, so they belong to the latest run.
  int run(std::vector<std::string> arguments, const std::string& input = "") {
    fetest::ProgramRun result = fetest::runProgram(backend, platform, std::move(arguments), input);
    out = result.out;
    err = result.err;
    return result.status;
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::string out, err;
};

// Only the word "old" in any case selects the old style. Unset, empty, "older" and "OLD " with its
// trailing blank all leave the new one.
TEST_F(ShellStart, ReadsItsStylesIgnoringCase) {
  const struct {
    const char* value;
    bool isNew;
  } styles[] = {{nullptr, true}, {"old", false}, {"OLD", false}, {"Old", false},
                {"older", true}, {"", true},     {"OLD ", true}};
  for (const auto& s : styles) {
    // A null value stands for an unset variable. Both variables must be in place before the shell
    // is constructed below.
    ScopedEnv output("OMBRIX_STYLE", s.value);
    ScopedEnv input("OMBRIX_INPUT_STYLE", s.value);
    Shell shell(backend, platform);
    EXPECT_EQ(shell.isNewOutputStyle(), s.isNew) << (s.value ? s.value : "unset");
    EXPECT_EQ(shell.isNewInputStyle(), s.isNew) << (s.value ? s.value : "unset");
    EXPECT_EQ(shell.getHelp()->isNewOutputStyle(), s.isNew);
  }
}

TEST_F(ShellStart, AuditLoggingIsOffOnlyForOff) {
  const struct {
    const char* value;
    bool enabled;
  } cases[] = {{nullptr, true}, {"off", false}, {"Off", false},
               {"0", true},     {"ON", true},   {"", true}};
  for (const auto& c : cases) {
    ScopedEnv log("OMBRIX_LOG", c.value);
    Shell shell(backend, platform);
    // The audit log is a global that exists once a shell has been built; the assertion stops the
    // test before a null pointer is used.
    ASSERT_NE(theAuditLog, nullptr);
    EXPECT_EQ(theAuditLog->isEnabled(), c.enabled) << (c.value ? c.value : "unset");
    EXPECT_EQ(theAuditLog->getPath(), "/var/log/qz_mgmt.log");
  }
  EXPECT_EQ(Shell::auditLogPath(), "/var/log/qz_mgmt.log");
}

// The prompt shows the name up to its first dot. An empty name, or a blank or tab in that first
// part, gives "localhost"; a blank after the dot does not matter, so "db01.ex ample" is kept.
TEST_F(ShellStart, HostNameAndPrompt) {
  const struct {
    const char* system;
    const char* full;
    const char* prompt;
  } cases[] = {
      {"db01.example.com", "db01.example.com", "//db01> "},
      {"", "localhost", "//localhost> "},
      {"my host.example.com", "localhost", "//localhost> "},
      {"my\thost", "localhost", "//localhost> "},
      {"db01.ex ample", "db01.ex ample", "//db01> "},
  };
  for (const auto& c : cases) {
    platform.host = c.system;
    Shell shell(backend, platform);
    EXPECT_EQ(shell.getHostName(false), c.full) << c.system;
    EXPECT_EQ(shell.getPrompt(), c.prompt) << c.system;
  }
}

TEST_F(ShellStart, AFailedHostNameEndsTheStartWithTheSystemText) {
  platform.hostError = ENAMETOOLONG;
  EXPECT_EQ(run({"/c0", "show"}), 1);
  // The text is the system's own for ENAMETOOLONG, not one of the numbered CLI errors.
  EXPECT_EQ(err, "File name too long\n\n\n");
  EXPECT_TRUE(fetest::events().empty());
}

TEST_F(ShellStart, RefusesUsersOtherThanRoot) {
  platform.userId = 1000;
  // Prompt, one-shot command and command file are all refused alike, and no prompt is printed.
  for (std::vector<std::string> arguments :
       std::vector<std::vector<std::string>>{{}, {"/c0", "show"}, {"-f", "cmds"}}) {
    EXPECT_EQ(run(arguments, "/c0 show\n"), 1);
    EXPECT_EQ(err, "Error: (CLI:001) Only root/administrator can run this program.\n\n\n");
    EXPECT_EQ(out, "");
  }
  // The refusal comes before the backend is asked to build anything.
  EXPECT_EQ(backend.managersBuilt, 0);
  EXPECT_TRUE(fetest::events().empty());
}

TEST_F(ShellStart, NoArgumentsAtAllIsASyntaxError) {
  CapturedStreams streams;
  // With a count of 0 there is not even a program name, and the null argument list must not be
  // read.
  EXPECT_EQ(runOmbrix(0, nullptr, backend, platform), 1);
  EXPECT_EQ(streams.err(), "Error: (CLI:002) Syntax Error.\n\n\n");
}

// A platform whose user question fails with something that is no error of
// the tool's own.
class ThrowingPlatform : public fetest::FakePlatform {
 public:
  int kind = 0;  // 0: a standard exception, 1: anything else
  unsigned realUserId() override {
    if (kind == 0) throw std::runtime_error("user table unreadable");
    // An int does not derive from std::exception, so only a catch-all handler can take it.
    throw 42;
  }
};

TEST_F(ShellStart, OtherExceptionsEndTheRunWithTheirLine) {
  ThrowingPlatform throwing;
  const struct {
    int kind;
    const char* err;
  } cases[] = {{0, "std::exception: user table unreadable\n"},
               {1, "Error: Unexpected exception was caught!\n"}};
  for (const auto& c : cases) {
    throwing.kind = c.kind;
    fetest::ProgramRun result = fetest::runProgram(backend, throwing, {"/c0", "show"}, "");
    EXPECT_EQ(result.status, 1) << c.kind;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    // The global must not be left pointing at a shell when an exception ends the run.
    EXPECT_EQ(theShell, nullptr);
  }
}

TEST_F(ShellStart, TheShellIsGoneAfterTheRun) {
  EXPECT_EQ(run({"/c0", "show"}), 0);
  EXPECT_EQ(theShell, nullptr);
  // The same must hold after a command that ended in an error.
  EXPECT_EQ(run({"/c9", "show"}), 1);
  EXPECT_EQ(theShell, nullptr);
}

}  // namespace
