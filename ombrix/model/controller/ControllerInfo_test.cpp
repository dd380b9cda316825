// The controller's rescan and the older syntax's info command on simulated
// controllers.
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/ControllerCommandTest.h"

namespace {

using ctrltest::calls;
using ctrltest::ControllerCommandTest;
using ctrltest::Outcome;
using nlohmann::json;

class ControllerInfo : public ControllerCommandTest {
 protected:
  void SetUp() override {
    ControllerCommandTest::SetUp();
    json b = besk(0, 8, {{"ports", 8}});
    for (int p = 0; p < 4; ++p) b["drives"].push_back(drive(p, 976773168));
    b["drives"][3]["firmware"] = "QS04";
    b["units"] = {unitOf(0, 0, {member(0), member(1)}), unitOf(1, 11, json::array({member(2)}))};
    build(json::array({b}), 0, 8);
    controller->recordRescan = false;
    controller->addUnit(0, 0);
    for (int p = 0; p < 8; ++p) controller->addPort(p);
  }
  Outcome info(const std::string& line) {
    fetest::CapturedStreams streams;
    Outcome outcome;
    std::stringstream words(line);
    try {
      controller->infoCommand(words);
    } catch (const QZ_Exception& e) {
      outcome.code = e.getCode() != 0 ? e.getCode() : ~0u;
      outcome.message = e.getMessage();
    }
    outcome.out = streams.out();
    return outcome;
  }
  void useOldStyle() {
    fetest::ScopedEnv old("OMBRIX_STYLE", "old");
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    theAuditLog = audit.get();
  }
};

TEST_F(ControllerInfo, RescanThatFindsNothing) {
  const Outcome o = run("rescan");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ(
      "Rescanning controller /c0 for units and drives ...Done.\n"
      "Found the following unit(s): [none].\n"
      "Found the following drive(s): [none].\n",
      o.out);
  EXPECT_EQ((std::vector<std::string>{
                "Rescan Controller(controller=0, make os aware=yes): Success (nothing found)"}),
            auditTexts());
}

TEST_F(ControllerInfo, RescanFindsExportedUnits) {
  {
    fetest::CapturedStreams quiet;
    ASSERT_EQ(0, controller->removeUnit("u0", 0, 1, 1));
  }
  const Outcome o = run("rescan noscan");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ(
      "Rescanning controller /c0 for units and drives ...Done.\n"
      "Found the following unit(s): [/c0/u0].\n"
      "Found the following drive(s): [none].\n",
      o.out);
  // What a rescan finds gets no object in this run.
  EXPECT_EQ(0u, controller->unitMap().count("u0"));
}

TEST_F(ControllerInfo, RescanFailure) {
  // The exported unit is found, but the controller refuses to take it in.
  {
    fetest::CapturedStreams quiet;
    ASSERT_EQ(0, controller->removeUnit("u0", 0, 1, 1));
  }
  addHook({{"qzOpcode", "0x07"}, {"fwError", "0x010C"}});
  const Outcome o = run("rescan");
  EXPECT_EQ(~0u, o.code);
  EXPECT_EQ("Rescanning controller /c0 for units and drives ...Failed.\n", o.out);
}

TEST_F(ControllerInfo, WordsAfterTheController) {
  const struct {
    const char* line;
    unsigned code;
    std::vector<std::string> calls;
  } rows[] = {
      {"u0", 0, {"u0.show"}},
      {"u0 status name", 0, {"u0.show status name"}},
      {"u5", 6, {}},
      {"p3", 0, {"p3.row header"}},
      {"p3 status model serial capacity smart firmware", 0,
       {"p3.status", "p3.model", "p3.serial", "p3.capacity", "p3.smart", "p3.firmware"}},
      {"p3 status size model", 12, {"p3.status"}},
      {"p3x", 9, {}},
      {"p9", 9, {}},
      {"driver model", 12, {}},
      // The diagnostic report (which this test controller refuses with CLI
      // error 24), the words after it not looked at.
      {"diag", 24, {}},
      {"diag now", 24, {}},
  };
  for (const auto& row : rows) {
    calls().clear();
    const Outcome o = info(row.line);
    EXPECT_EQ(row.code, o.code) << row.line;
    EXPECT_EQ(row.calls, calls()) << row.line;
  }
  EXPECT_EQ("/c0 Driver Version = 2.26.08.036-40\n", info("driver").out);
  EXPECT_EQ("'model2' is not a valid controller parameter of the show command.\n", info("model2").out);
  // Nothing after the controller: the overview.
  EXPECT_NE(std::string::npos, info("").out.find("p7 row\nbattery table\n"));
}

TEST_F(ControllerInfo, OlderStylePortReport) {
  useOldStyle();
  Outcome o = info("p1");
  EXPECT_EQ(0u, o.code) << o.message;
  uint8_t status = 0;
  ASSERT_EQ(0, CmlGetPortStatus(port(0, 1), &status));
  EXPECT_EQ(
      "Controller 0, Port 1\n"
      "----------------------\n"
      "Status:    " + Controller::driveStatusName(status) + "\n"
      "Model:     QOV SAS3000\n"
      "Size:      465.76 GB (976773168 blocks)\n"
      "Serial #:  QS1\n"
      "FW:        \n"
      "Unit:      0\n",
      o.out);
  o = info("p3");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_NE(std::string::npos, o.out.find("FW:        QS04\nUnit:      NO UNIT\n")) << o.out;
  EXPECT_EQ(20u, info("p5").code);
  EXPECT_EQ(9u, info("p8").code);
  EXPECT_EQ(9u, info("p99999999999999999999").code);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
