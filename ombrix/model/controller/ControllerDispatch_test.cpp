// The controller's command words and the operations only some generations
// offer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;

// Records which handler a command word reached and the words left for it.
class WatchedController : public modeltest::BareController {
 public:
  // The arguments are the controller's name, id and generation.
  WatchedController() : BareController("c0", 0, 8) {}
  // One entry for each handler reached, as "handler:rest". Commit takes no words, so its entry is
  // the bare name.
  std::vector<std::string> calls;

  int removeCommand(std::stringstream& words) override { return note("remove", words); }
  int deleteUnitCommand(std::stringstream& words) override { return note("deleteunit", words); }
  int flushCommand(std::stringstream& words) override { return note("flush", words); }
  int commitCommand() override {
    calls.push_back("commit");
    return 0;
  }
  // The warning argument is made part of the name, so the expected "update1" also checks that the
  // dispatcher passed 1.
  int updateCommand(std::stringstream& words, int warning) override {
    return note("update" + std::to_string(warning), words);
  }
  int createUnitCommand(std::stringstream& words) override { return note("createunit", words); }

 private:
  // Takes what is left in the stream, so an entry shows exactly which words the dispatcher had not
  // used. The 0 is what run() expects back from processCommand.
  int note(const std::string& handler, std::stringstream& words) {
    calls.push_back(handler + ":" + fetest::restOf(words));
    return 0;
  }
};

class ControllerDispatch : public ::testing::Test {
 protected:
  // Code under test reaches the shell through the global theShell. The shell is a member of the
  // fixture and dies with it, so TearDown resets the pointer before that.
  void SetUp() override { theShell = &shell; }
  void TearDown() override { theShell = nullptr; }

  // Runs the words on the controller: the CLI code raised (0 for none) and
  // what was printed.
  unsigned run(const std::string& words, std::string* out = nullptr) {
    CapturedStreams streams;
    std::stringstream stream(words);
    unsigned code = 0;
    try {
      // A command that does not raise must return 0; when one raises, this check is skipped and
      // the code is taken in the handler.
      EXPECT_EQ(controller.processCommand(stream), 0);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    if (out != nullptr) *out = streams.out();
    return code;
  }

  // The help text to compare with is printed by the help object itself, so the tests need no copy
  // of it.
  std::string controllerHelp() {
    CapturedStreams streams;
    shell.getHelp()->printControllerHelp("all");
    return streams.out();
  }

  // Members are built in the order they are declared, and the shell is built from the platform and
  // the backend, so it has to come after them.
  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  Shell shell{backend, platform};
  WatchedController controller;
};

// "export" is another word for "remove", and "shutdown" for "commit". Blanks around the command
// word are dropped: "  flush   u0:1" arrives as "flush:u0:1".
TEST_F(ControllerDispatch, WordsReachTheirHandlersWithTheRestOfTheLine) {
  const struct {
    const char* words;
    const char* call;
  } cases[] = {
      {"remove u1 noscan", "remove:u1 noscan"},
      {"export p3", "remove:p3"},
      {"deleteunit u0", "deleteunit:u0"},
      {"createunit c0 rraid1 p0:1", "createunit:c0 rraid1 p0:1"},
      {"flush", "flush:"},
      {"  flush   u0:1", "flush:u0:1"},
      {"commit", "commit"},
      {"shutdown", "commit"},
      {"update fw=/tmp/image force", "update1:fw=/tmp/image force"},
  };
  for (const auto& c : cases) {
    // The controller is shared by all rows, so the record is emptied to let the count of one apply
    // to the current words alone.
    controller.calls.clear();
    std::string out;
    EXPECT_EQ(run(c.words, &out), 0u) << c.words;
    EXPECT_EQ(out, "") << c.words;
    // Stops the test if nothing was recorded, since reading calls[0] below would then be
    // undefined.
    ASSERT_EQ(controller.calls.size(), 1u) << c.words;
    EXPECT_EQ(controller.calls[0], c.call);
  }
}

// A line that is empty or just blanks gives 32, a word that is not known 31. Words must match in
// full and in lower case, so "SHOW", "Commit" and "showx" are unknown.
TEST_F(ControllerDispatch, MissingAndUnknownWordsAreRefused) {
  const struct {
    const char* words;
    unsigned code;
  } cases[] = {
      {"", 32},         {"   \t ", 32},     {"frobnicate", 31}, {"SHOW", 31},
      {"Commit", 31},   {"showx", 31},
      // The capture and counter commands read their own words.
      {"get", 32},      {"get counters", 33}, {"clear", 32}, {"clear counters", 31},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.words, &out), c.code) << "[" << c.words << "]";
    EXPECT_EQ(out, "") << c.words;
  }
  EXPECT_TRUE(controller.calls.empty());
  EXPECT_EQ(QZ_Exception(32u).getMessage(), "Error: (CLI:032) Invalid controller command syntax.\n");
  EXPECT_EQ(QZ_Exception(31u).getMessage(), "Error: (CLI:031) Invalid controller command.\n");
}

TEST_F(ControllerDispatch, HelpIgnoresTheWordsAfterIt) {
  const std::string help = controllerHelp();
  // Without this, an empty help text would match an empty output and the checks below would prove
  // nothing.
  ASSERT_NE(help, "");
  std::string out;
  EXPECT_EQ(run("help", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("?", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("help   ", &out), 0u);
  EXPECT_EQ(out, help);
  // The words after it are not looked at: the whole help, nothing run.
  EXPECT_EQ(run("help show", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("? all", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_TRUE(controller.calls.empty());
}

// Returns 0 when nothing is raised. Exceptions of other types pass through and fail the test.
unsigned codeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const QZ_Exception& e) {
    return e.getCode();
  }
  return 0;
}

// What the base offers for the operations that only some generations have:
// CLI error 24, nothing printed.
TEST_F(ControllerDispatch, OperationsOfSomeGenerationsAreRefusedByTheBase) {
  // The calls go through a Controller reference, and WatchedController overrides none of them.
  Controller& base = controller;
  std::stringstream words("x");
  const std::string attribute = "attribute=x";
  // The numbers just label the operations in failure messages. Getters that return a value are
  // cast to void because only the exception matters.
  const std::vector<std::pair<int, std::function<void()>>> slots = {
      {60, [&] { base.setAutoRebuild(attribute); }},
      {61, [&] { base.getAutoRebuildText("showmessage"); }},
      {62, [&] { base.showControllerBus(); }},
      {63, [&] { base.getCarveSizeText("nomessage"); }},
      {64, [&] { base.setCarveSize(attribute); }},
      {65, [&] { (void)base.getMaxConnections(); }},
      {66, [&] { (void)base.getUnitLimit(); }},
      {67, [&] { (void)base.getMaxUnits(); }},
      {68, [&] { (void)base.getMaxDrives(); }},
      {69, [&] { (void)base.getMaxActiveUnits(); }},
      {70, [&] { (void)base.getMaxDrivesPerUnit(); }},
      {71, [&] { (void)base.getControllerPhyCount(); }},
      {72, [&] { (void)base.getActiveDriveCount(); }},
      {73, [&] { base.getSasEnclosureLinkLimitText(); }},
      {74, [&] { base.getSataEnclosureLinkLimitText(); }},
      {75, [&] { (void)base.getActiveUnitCount(); }},
      {76, [&] { base.showModePageControl(words); }},
      {77, [&] { base.setModePageControl(words, attribute); }},
      {78, [&] { base.showAutoExport(words); }},
      {79, [&] { base.setAutoExport(words, attribute); }},
      {80, [&] { base.showForceHaltTimer(words); }},
      {81, [&] { base.setForceHaltTimer(words, attribute); }},
      {82, [&] { base.showForcePeerRead(words); }},
      {83, [&] { base.setForcePeerRead(words, attribute); }},
      {84, [&] { base.showPciReset(words); }},
      {85, [&] { base.setPciReset(words, attribute); }},
      {86, [&] { base.setRebuildTaskMode(words, attribute, 0); }},
      {87, [&] { base.setVerifyTaskMode(words, attribute, 1); }},
      {88, [&] { base.showTaskMode(0, 1, 0); }},
  };
  for (const auto& [slot, call] : slots) {
    // A fresh capture for each call, so that stray output is blamed on the right slot.
    CapturedStreams streams;
    EXPECT_EQ(codeOf(call), 24u) << "slot " << slot;
    EXPECT_EQ(streams.out(), "") << "slot " << slot;
  }
  EXPECT_EQ(QZ_Exception(24u).getMessage(),
            "Error: (CLI:024) Invalid operation for the specified controller.\n");
}

TEST(ControllerHelpers, LowerCasesAndNamesSeverities) {
  modeltest::BareController controller("c3", 3, 8);
  std::string text = "MiXeD Case 12-AB";
  // The string is changed in place; digits, blanks and the hyphen stay as they are.
  controller.toLowerCase(text);
  EXPECT_EQ(text, "mixed case 12-ab");
  EXPECT_EQ(controller.getName(), "c3");
  EXPECT_EQ(controller.getId(), 3);
  EXPECT_EQ(controller.getGeneration(), 8);
  // Severities 1 to 4 have names. Zero, 5 and 255, the largest value the type holds, fall back to
  // UNKNOWN.
  const struct {
    uint8_t severity;
    const char* name;
  } severities[] = {{0, "UNKNOWN"}, {1, "ERROR"},  {2, "WARNING"},
                    {3, "INFO"},    {4, "DEBUG"}, {5, "UNKNOWN"}, {255, "UNKNOWN"}};
  for (const auto& s : severities) EXPECT_EQ(Controller::aenSeverityName(s.severity), s.name);
}

}  // namespace
