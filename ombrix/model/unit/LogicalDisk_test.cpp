// The unit's command words and the operations the base answers itself.
#include <string>

#include <gtest/gtest.h>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;

class WatchedUnit : public modeltest::BareUnit {
 public:
  using BareUnit::BareUnit;
  std::string stripeTextOf(CmlAddress unitAddress) override {
    return "stripe of unit " + std::to_string(unitAddress.b[4]);
  }
};

class LogicalDiskDispatch : public ::testing::Test {
 protected:
  void SetUp() override { theShell = &shell; }
  void TearDown() override { theShell = nullptr; }

  unsigned run(const std::string& words, std::string* out) {
    CapturedStreams streams;
    std::stringstream stream(words);
    unsigned code = 0;
    try {
      EXPECT_EQ(unit.processCommand(stream), 0);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    *out = streams.out();
    return code;
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  Shell shell{backend, platform};
  modeltest::BareController controller{"c0", 0, 8};
  WatchedUnit unit{&controller, "u2", 2,
                   CmlAddress{{2, 0, 0xFF, 1, 2, 0xFF, 0xFF, 0xFF}}, LogicalDisk::kTypeRaid5};
};

TEST_F(LogicalDiskDispatch, MissingUnknownAndAcceptedWords) {
  const struct {
    const char* words;
    unsigned code;
  } cases[] = {
      {"", 39},    {"  \t  ", 39}, {"frobnicate", 38}, {"SHOW", 38},
      {"Del", 38}, {"import", 0},  {"import x y", 0},  {" import", 0},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.words, &out), c.code) << "[" << c.words << "]";
    EXPECT_EQ(out, "") << c.words;
  }
  EXPECT_EQ(QZ_Exception(39u).getMessage(), "Error: (CLI:039) Invalid unit command syntax.\n");
  EXPECT_EQ(QZ_Exception(38u).getMessage(), "Error: (CLI:038) Invalid unit command.\n");
}

// "help" and "?" print the unit's whole help, whatever words follow them.
TEST_F(LogicalDiskDispatch, HelpPrintsTheWholeHelp) {
  std::string help;
  {
    CapturedStreams streams;
    shell.getHelp()->printUnitHelp("all");
    help = streams.out();
  }
  ASSERT_NE(help, "");
  std::string out;
  EXPECT_EQ(run("help", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("?", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("help set", &out), 0u);
  EXPECT_EQ(out, help);
  EXPECT_EQ(run("? show all", &out), 0u);
  EXPECT_EQ(out, help);
}

TEST_F(LogicalDiskDispatch, BaseAnswers) {
  EXPECT_EQ(unit.getGroupSize(true), 0);
  EXPECT_EQ(unit.getGroupSize(false), 0);
  EXPECT_EQ(unit.stripeText(), "stripe of unit 2");
  EXPECT_EQ(unit.getKindCode(), 5);
  EXPECT_EQ(unit.getName(), "u2");
  EXPECT_EQ(unit.getControllerName(), "c0");
  EXPECT_EQ(unit.getAddress().b[4], 2);
  try {
    (void)unit.getParityCount();
    ADD_FAILURE() << "no refusal";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(e.getMessage(), "Error: (CLI:025) Invalid operation(s) for the specified unit.\n");
  }
}

}  // namespace
