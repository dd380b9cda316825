// The controller's "show" command on simulated controllers.
#include <string>

#include <gtest/gtest.h>

#include "ombrix/model/controller/ControllerCommandTest.h"
#include "hwsim/Json.h"

namespace {

using ctrltest::calls;
using ctrltest::ControllerCommandTest;
using ctrltest::Outcome;
using ctrltest::TestController;
using nlohmann::json;

class ControllerShow : public ControllerCommandTest {
 protected:
  void useGeneration8() {
    json b = besk(0, 8, {{"ports", 4}, {"memory", 512u << 20}});
    b["params"]["model"] = "QZ-8120-16E";
    b["params"]["serial"] = "QZ8120A0001234";
    build(json::array({b}), 0, 8);
  }
};

TEST_F(ControllerShow, AttributesPrintOneLineEachInTheOrderGiven) {
  useGeneration8();
  Outcome o = run("show driver model");
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ("/c0 Driver Version = 2.26.08.036-40\n/c0 Model = QZ-8120-16E\n", o.out);

  o = run("show driver nonsense model");
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ(
      "/c0 Driver Version = 2.26.08.036-40\n"
      "'nonsense' is not a valid controller parameter of the show command.\n"
      "/c0 Model = QZ-8120-16E\n",
      o.out);

  // Words of the first position only are attributes no more after another.
  o = run("show driver all");
  EXPECT_EQ(
      "/c0 Driver Version = 2.26.08.036-40\n"
      "'all' is not a valid controller parameter of the show command.\n",
      o.out);

  o = run("show memory serial firmware");
  EXPECT_EQ(
      "/c0 Available Memory = 512MB\n/c0 Serial Number = QZ8120A0001234\n"
      "/c0 Firmware Version = FQ8X 4.10.00.027\n",
      o.out);
}

TEST_F(ControllerShow, AllAndHelpTakeNoFurtherWord) {
  useGeneration8();
  const struct {
    const char* line;
    unsigned code;
  } rows[] = {{"show all driver", 56}, {"show help model", 13}, {"show ? x", 13}};
  for (const auto& row : rows) {
    const Outcome o = run(row.line);
    EXPECT_EQ(row.code, o.code) << row.line;
    EXPECT_EQ("", o.out) << row.line;
  }
  const Outcome help = run("show help");
  EXPECT_EQ(0u, help.code);
  EXPECT_NE(std::string::npos, help.out.find("show")) << help.out;
}

// The statistics and capture words are first words of their own; after an
// attribute they are words the attribute list does not know.
TEST_F(ControllerShow, StatisticsAndCaptureWordsOnlyFirst) {
  useGeneration8();
  for (const char* word : {"pmstat", "dpmstat", "capture", "capturemode", "capture=debug"}) {
    const Outcome o = run(std::string("show driver ") + word);
    EXPECT_EQ(0u, o.code) << word;
    EXPECT_EQ("/c0 Driver Version = 2.26.08.036-40\n'" + std::string(word) +
                  "' is not a valid controller parameter of the show command.\n",
              o.out);
  }
  EXPECT_EQ(56u, run("show capture=debug bogus").code);
  EXPECT_EQ(146u, run("show pmstat type=bogus").code);
}

TEST_F(ControllerShow, PortsAreConnectionsFromGenerationEight) {
  json six = besk(0, 6, {{"ports", 4}});
  json eight = besk(1, 8, {{"ports", 4}});
  for (int p = 0; p < 2; ++p) {
    json d = drive(p);
    d["connections"] = 1;
    six["drives"].push_back(d);
    eight["drives"].push_back(d);
  }
  useControllers(json::array({six, eight}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 6);
  }
  Outcome o = run("show numports numdrives");
  EXPECT_EQ("/c0 Number of Ports = 4\n/c0 Number of Drives = 2\n", o.out);
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(1, 8);
  }
  // The controller of this build offers no connection limit yet: refused
  // before anything of the line is printed.
  o = run("show numports");
  EXPECT_EQ(24u, o.code);
  EXPECT_EQ("", o.out);
}

TEST_F(ControllerShow, JbodExportOfGenerationTenIsNotAvailable) {
  useControllers(json::array({besk(0, 10), besk(1, 8, {{"0x403/17", 1}})}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 10);
  }
  EXPECT_EQ("/c0 JBOD Export Policy = N/A\n", run("show exportjbod").out);
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(1, 8);
  }
  EXPECT_EQ("/c1 JBOD Export Policy = on\n", run("show exportjbod").out);
}

TEST_F(ControllerShow, OverviewPrintsUnitsPortsAndBattery) {
  json b = besk(0, 8, {{"ports", 3}});
  build(json::array({b}), 0, 8);
  for (int p = 0; p < 3; ++p) controller->addPort(p);
  const Outcome o = run("show");
  EXPECT_EQ(0u, o.code);
  const std::string ports = "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n" +
                            std::string(78, '-') + "\np0 row\np1 row\np2 row\n";
  EXPECT_NE(std::string::npos, o.out.find(ports + "battery table\n")) << o.out;
  EXPECT_EQ(0u, o.out.find("\nUnit  UnitType")) << o.out;
}

TEST_F(ControllerShow, PortTableLayoutFollowsGenerationAndBasicVerify) {
  const std::string older = "\nPort   Status           Unit   Size        Blocks        Serial\n" +
                            std::string(63, '-') + "\n";
  const std::string newer = "\nVPort Status         Unit Size      Type  Phy Encl-Slot    Model\n" +
                            std::string(78, '-') + "\n";
  // Generation 7 (architecture word bit 8): the newer layout only above
  // compatibility level 35.
  useControllers(json::array({besk(0, 6, {{"archWord", 0x100}, {"compatLevel", 35}, {"ports", 2}}),
                              besk(1, 6, {{"archWord", 0x100}, {"compatLevel", 36}, {"ports", 2}}),
                              besk(2, 6, {{"ports", 2}})}));
  const struct {
    int id;
    int generation;
    const std::string& header;
  } rows[] = {{0, 7, older}, {1, 7, newer}, {2, 6, older}};
  for (const auto& row : rows) {
    {
      fetest::CapturedStreams quiet;
      controller = std::make_unique<TestController>(row.id, row.generation);
    }
    controller->addPort(0);
    controller->addPort(1);
    const Outcome o = run("show drivestatus");
    EXPECT_EQ(row.header + "p0 row\np1 row\n", o.out) << row.id;
  }
}

TEST_F(ControllerShow, PagedPortTableStopsOnQuit) {
  build(json::array({besk(0, 8, {{"ports", 5}})}), 0, 8);
  for (int p = 0; p < 5; ++p) controller->addPort(p);
  const std::string prompt = "\n<CR> to continue, q to quit...\n";
  {
    fetest::CapturedStreams streams("\nQ\n");
    controller->showPortTablePaged(2);
    EXPECT_EQ("\nPort Status         Unit Size      Type  Phy  Encl-Slot    Model\n" +
                  std::string(78, '-') + "\np0 row\np1 row\n" + prompt + "p2 row\np3 row\n" + prompt,
              streams.out());
  }
  // A page that ends with the last row asks once more; an empty answer goes on.
  fetest::CapturedStreams streams("\n\n\n");
  controller->showPortTablePaged(5);
  EXPECT_EQ(prompt, streams.out().substr(streams.out().size() - prompt.size()));
}

TEST_F(ControllerShow, SummaryRowColumns) {
  json b = besk(0, 8, {{"ports", 4}, {"rebuildRate", 170}});
  b["params"]["model"] = "QZ-8120-16E-LONG";
  for (int p = 0; p < 2; ++p) {
    json d = drive(p);
    d["connections"] = 1;
    b["drives"].push_back(d);
  }
  b["units"] = {unitOf(0, 0, {member(0), member(1)})};
  build(json::array({b}), 0, 8);
  fetest::CapturedStreams streams;
  controller->showSummaryRow();
  EXPECT_EQ("c0    QZ-8120-16E- 2         2        1       0       2       3      OK       \n",
            streams.out());
}

TEST_F(ControllerShow, TaskModesAndRatesReachTheGenerationWithTheFromAllFlag) {
  useGeneration8();
  run("show rebuildrate rebuildmode verifyrate verifymode");
  EXPECT_EQ((std::vector<std::string>{"taskmode 0 1 0", "taskmode 0 0 0", "taskmode 1 1 0",
                                      "taskmode 1 0 0"}),
            calls());
}

TEST_F(ControllerShow, ARefusedAttributeEndsTheCommand) {
  useGeneration8();
  // The test controller offers no carve size: CLI error 24 after the lines
  // before it; the words after it are not shown.
  const Outcome o = run("show driver carvesize model");
  EXPECT_EQ(24u, o.code);
  EXPECT_EQ("/c0 Driver Version = 2.26.08.036-40\n", o.out);
}

TEST_F(ControllerShow, PhyTableNeedsGenerationSeven) {
  useControllers(json::array({besk(0, 6)}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 6);
  }
  EXPECT_EQ(24u, run("show phy").code);
}

}  // namespace
