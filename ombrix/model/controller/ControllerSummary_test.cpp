// The controller's summary reports on small fixtures.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace {

using fetest::CapturedStreams;
using nlohmann::json;

// A unit that prints a marker as its table row.
class RowUnit : public modeltest::BareUnit {
 public:
  RowUnit(Controller* owner, int number)
      : BareUnit(owner, 'u' + std::to_string(number), number, CmlAddress{}, LogicalDisk::kTypeRaid0) {}
  int printTableRow() override {
    std::cout << "[row " << name << "]\n";
    return 0;
  }
};

TEST(UnitTable, RowsInUnitNumberOrder) {
  modeltest::BareController controller("c0", 0, 8);
  for (int number : {10, 2, 0}) controller.unitMap()['u' + std::to_string(number)] = new RowUnit(&controller, number);
  CapturedStreams streams;
  controller.showUnitTable();
  EXPECT_EQ(streams.out(),
            "\nUnit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n" +
                std::string(78, '-') + "\n[row u0]\n[row u2]\n[row u10]\n");
}

TEST(UnitTable, HeaderOnlyWithoutUnits) {
  modeltest::BareController controller("c0", 0, 8);
  CapturedStreams streams;
  controller.showUnitTable();
  EXPECT_EQ(streams.out(),
            "\nUnit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n" +
                std::string(78, '-') + "\n");
}

TEST(ShowAllAttributes, WordsByGeneration) {
  const std::string identity = "driver model memory firmware bios monitor serial pcb pchip achip ";
  const struct {
    int generation;
    std::string words;
  } cases[] = {
      {3, identity + "allunitstatus unitstatus drivestatus "},
      {4, identity + "numports numdrives numunits allunitstatus exportjbod spinup stagger ondegrade "
                     "unitstatus drivestatus bbustatus "},
      {6, identity + "numports numdrives numunits allunitstatus exportjbod spinup stagger autocarve "
                     "carvesize autorebuild rebuildmode rebuildrate verifymode verifyrate ctlbus "
                     "unitstatus drivestatus bbustatus "},
      {7, identity + "numports numdrives numunits allunitstatus exportjbod spinup stagger autocarve "
                     "carvesize autorebuild rebuildmode rebuildrate verifymode verifyrate ctlbus "
                     "unitstatus drivestatus bbustatus "},
      {8, identity + "ctlrphys connectioncnt drvcnt unitcnt activedrvcnt activeunitcnt maxdrivesperunit "
                     "allunitstatus spinup stagger autocarve carvesize autorebuild rebuildmode rebuildrate "
                     "verifymode verifyrate ctlbus unitstatus drivestatus bbustatus "},
      {10, identity + "ctlrphys connectioncnt drvcnt unitcnt activedrvcnt activeunitcnt maxdrivesperunit "
                      "allunitstatus spinup stagger autocarve carvesize autorebuild rebuildmode rebuildrate "
                      "verifymode verifyrate ctlbus unitstatus drivestatus bbustatus "},
  };
  for (const auto& c : cases) {
    modeltest::BareController controller("c0", 0, c.generation);
    std::ostringstream words;
    controller.allAttributeNames(words);
    EXPECT_EQ(words.str(), c.words) << c.generation;
  }
}

class AlarmController : public modeltest::BareController {
 public:
  AlarmController() : BareController("c0", 0, 8) {}
  void showAlarms() override { calls.push_back("alarms"); }
  void showAlarmsReverse() override { calls.push_back("reverse"); }
  std::vector<std::string> calls;
};

TEST(ShowAlarms, OptionalReverse) {
  const struct {
    const char* words;
    unsigned code;
    std::vector<std::string> calls;
  } cases[] = {
      {"", 0, {"alarms"}},          {"  ", 0, {"alarms"}},   {"reverse", 0, {"reverse"}},
      {"reverse ", 0, {"reverse"}}, {"forward", 31, {}},     {"REVERSE", 31, {}},
      {"reverse x", 31, {}},
  };
  for (const auto& c : cases) {
    AlarmController controller;
    std::stringstream words(c.words);
    unsigned code = 0;
    try {
      EXPECT_EQ(controller.showAlarmsCommand(words), 0);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    EXPECT_EQ(code, c.code) << c.words;
    EXPECT_EQ(controller.calls, c.calls) << c.words;
  }
}

// Controller 0 (generation 8, 7 ports): drives on ports 0-5; unit 0 a
// degraded RAID 5 on 0-2, unit 1 a RAID 1 on 3-4 (the larger drives) that
// verifies; the drive on port 5 is free, port 6 is empty.
class SummaryReports : public cmltest::CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    theShell = &shell;
    json c = besk(0, 8,
                  {{"ports", 7},
                   {"model", "9750-8i"},
                   {"serial", "L326019A"},
                   {"bios", "BE9X 4.08.00.004"},
                   {"monitor", "BL9X 4.08.00.001"},
                   {"pcb", "Rev 032"},
                   {"pchip", "B4"},
                   {"achip", "2.00"}});
    for (int p = 0; p < 6; ++p) c["drives"].push_back(drive(p, p == 3 || p == 4 ? 976773168 : 1000000));
    json u0 = unitOf(0, 5, {member(0, 500000), member(1, 500000), member(2, 500000)}, 1000000);
    u0["status"] = 0xEF;
    u0["stripe"] = 7;
    json u1 = unitOf(1, 2, {member(3, 976773168), member(4, 976773168)}, 976773168);
    u1["status"] = 0xFB;
    u1["progress"] = 0x8000 | 256;
    c["units"] = {u0, u1};
    useControllers(json::array({c}));
  }
  void TearDown() override {
    theShell = nullptr;
    CmlSimTest::TearDown();
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  Shell shell{backend, platform};
  modeltest::BareController controller{"c0", 0, 8};
};

TEST_F(SummaryReports, UnitCounts) {
  EXPECT_EQ(controller.getUnitCount(), 2);
  // The degraded unit; the verifying one counts as optimal.
  EXPECT_EQ(controller.getNotOptimalUnitCount(), 1);
}

// A drive record the unit list names without being a unit: counted in
// neither count, whatever its status.
TEST_F(SummaryReports, DriveEntriesCountInNeitherCount) {
  json state = CmlSimTest::controller(0);
  json entry = {{"number", 2}, {"kind", 12}, {"port", 5}, {"status", 0}, {"capacity", 1000000}};
  state["units"].push_back(entry);
  useControllers(json::array({state}));
  ASSERT_EQ(CmlSimTest::controller(0)["units"].size(), 3u);
  EXPECT_EQ(this->controller.getUnitCount(), 2);
  EXPECT_EQ(this->controller.getNotOptimalUnitCount(), 1);
}

// The units the controller holds by their status: OK, verifying and a
// paused verify are optimal; degraded, rebuilding and initializing are not.
TEST_F(SummaryReports, AllUnitStatus) {
  json state = CmlSimTest::controller(0);
  const struct {
    int status;
    int progress;
  } units[] = {{0xFF, 0}, {0xFB, 0x8000 | 256}, {0xFB, 256}, {0xDF, 0x8000 | 100}, {0xEF, 0}, {0xF7, 0x8000}};
  state["units"] = json::array();
  for (int n = 0; n < 6; ++n) {
    json u = unitOf(n, 0, json::array({member(n, 500000)}), 500000);
    u["stripe"] = 7;
    u["status"] = units[n].status;
    if (units[n].progress != 0) u["progress"] = units[n].progress;
    state["units"].push_back(u);
  }
  useControllers(json::array({state}));
  const struct {
    int count;
    const char* out;
  } cases[] = {
      {0, "/c0 Total Optimal Units = 0\n/c0 Not Optimal Units = 0 \n"},
      {3, "/c0 Total Optimal Units = 3\n/c0 Not Optimal Units = 0 \n"},
      {6, "/c0 Total Optimal Units = 3\n/c0 Not Optimal Units = 3 \n"},
  };
  for (const auto& c : cases) {
    modeltest::BareController owner("c0", 0, 8);
    for (int n = 0; n < c.count; ++n)
      owner.unitMap()['u' + std::to_string(n)] =
          newUnitOfType(LogicalDisk::kTypeRaid0, &owner, 'u' + std::to_string(n), n, unit(0, n));
    CapturedStreams streams;
    owner.showAllUnitStatus();
    EXPECT_EQ(streams.out(), c.out) << c.count;
  }
}

TEST_F(SummaryReports, OlderStyleLists) {
  CapturedStreams streams;
  controller.showUnitStatusOld(ctrl(0));
  controller.showDriveStatusOld(ctrl(0));
  EXPECT_EQ(streams.out(),
            "# of units: 2\n"
            "\tUnit 0: RAID 5 488.28 MB ( 1000000 blocks): DEGRADED\n"
            "\tUnit 1: RAID 1 465.76 GB ( 976773168 blocks): VERIFYING (25%)\n"
            "# of ports: 7\n"
            "\tPort 0: QOV SAS3000 QS0 488.28 MB (1000000 blocks): OK(unit 0)\n"
            "\tPort 1: QOV SAS3000 QS1 488.28 MB (1000000 blocks): OK(unit 0)\n"
            "\tPort 2: QOV SAS3000 QS2 488.28 MB (1000000 blocks): OK(unit 0)\n"
            "\tPort 3: QOV SAS3000 QS3 465.76 GB (976773168 blocks): OK(unit 1)\n"
            "\tPort 4: QOV SAS3000 QS4 465.76 GB (976773168 blocks): OK(unit 1)\n"
            "\tPort 5: QOV SAS3000 QS5 488.28 MB (1000000 blocks): OK(NO UNIT)\n");
  // The empty port answers that it has no drive: it gets no line.
}

TEST_F(SummaryReports, InfoReport) {
  CapturedStreams streams;
  controller.printInfoReport(ctrl(0));
  const std::string out = streams.out();
  EXPECT_EQ(out.substr(0, out.find("# of units")),
            "Controller: c0\n"
            "-------------\n"
            "Driver:   2.26.08.036-40\n"
            "Model:    9750-8i\n"
            "FW:       FQ8X 4.10.00.027\n"
            "BIOS:     BE9X 4.08.00.004\n"
            "Monitor:  BL9X 4.08.00.001\n"
            "Serial #: L326019A\n"
            "PCB:      Rev 032\n"
            "PCHIP:    B4\n"
            "ACHIP:    2.00\n"
            "\n\n");
  EXPECT_NE(out.find("VERIFYING (25%)\n\n# of ports: 7\n"), std::string::npos) << out;
}

// Everything is read before anything is printed: a text that cannot be
// read is named first, its line marked, and the report goes on.
TEST_F(SummaryReports, InfoReportReadsEverythingBeforePrinting) {
  addHook({{"qzParam", "0x402/7"}, {"fwError", "0x010C"}, {"count", 1}});
  CapturedStreams streams;
  try {
    controller.printInfoReport(ctrl(0));
  } catch (const QZ_Exception& e) {
    ADD_FAILURE() << e.getMessage();
  }
  const std::string out = streams.out();
  EXPECT_NE(out.find("PCB:      Rev 032\nPCHIP:    Unread\nACHIP:    2.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("VERIFYING (25%)\n\n# of ports: 7\n"), std::string::npos) << out;
  EXPECT_EQ(streams.err(), "The PCHIP version of /c0 could not be read: (0x03:0x010C): Parameter index does not exist\n");
}

}  // namespace
