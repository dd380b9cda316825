#include "ombrix/ControllerMgr.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

using fetest::CapturedStreams;
using fetest::ControllerLayout;
using fetest::events;
using fetest::ScopedEnv;

namespace {

class ControllerMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    fetest::failures().clear();
    system = fetest::smallSystem();
  }
  void TearDown() override { theShell = nullptr; }

  // Runs a call on a manager of the system with a shell in place; the CLI
  // code raised, 0 for none.
  unsigned run(const std::function<void(ControllerMgr&)>& call) {
    fetest::FakePlatform platform;
    fetest::RecordingBackend backend;
    Shell shell(backend, platform);
    theShell = &shell;
    fetest::RecordingMgr mgr(system);
    CapturedStreams streams;
    unsigned code = 0;
    try {
      call(mgr);
    } catch (const QZ_Exception& e) {
      code = e.getCode();
    }
    out = streams.out();
    err = streams.err();
    failed = shell.hasFailed();
    theShell = nullptr;
    return code;
  }

  unsigned older(void (ControllerMgr::*command)(std::stringstream&), const std::string& words) {
    return run([&](ControllerMgr& mgr) {
      std::stringstream line(words);
      (mgr.*command)(line);
    });
  }

  std::vector<std::string> take() {
    std::vector<std::string> taken = events();
    events().clear();
    return taken;
  }

  fetest::SystemLayout system;
  std::string out;
  std::string err;
  bool failed = false;
};

TEST_F(ControllerMgrTest, SummaryInBothStyles) {
  run([](ControllerMgr& mgr) { mgr.showSummary(); });
  EXPECT_EQ(out, "\nCtl   Model        (V)Ports  Drives   Units   NotOpt  RRate   VRate  BBU\n" +
                     std::string(72, '-') + "\n[row c0]\n[row c1]\n");
  ScopedEnv style("OMBRIX_STYLE", "old");
  run([](ControllerMgr& mgr) { mgr.showSummary(); });
  EXPECT_EQ(out,
            "List of controllers\n-------------------\n"
            "Controller 0: 9750-8i (8)\nController 1: 9550SX-4LP (4)\n");
}

// A controller that could not be read keeps its place in both styles, the
// reason on its row, and the run fails; one left out for a generation
// without a class gets no row and fails nothing.
TEST_F(ControllerMgrTest, SummaryKeepsAControllerThatCouldNotBeRead) {
  struct Case {
    const char* what;
    bool c0Built;
    std::map<std::string, QZ_Exception> leftOut;
    std::map<std::string, std::string> leftOutWhat;
    const char* newer;
    const char* older;
    bool failed;
  } cases[] = {
      {"no class for its generation", true,
       {{"c2", QZ_Exception(4u)}},
       {},
       "[row c0]\n[row c1]\n",
       "Controller 0: 9750-8i (8)\nController 1: 9550SX-4LP (4)\n",
       false},
      {"a reading failed", false,
       {{"c0", QZ_Exception("(0x03:0x010C): Parameter index does not exist \n(0x0B:0x0003): Second line")}},
       {},
       "c0    Could not be read: (0x03:0x010C): Parameter index does not exist (0x0B:0x0003): Second "
       "line\n[row c1]\n",
       "Controller 0: could not be read: (0x03:0x010C): Parameter index does not exist (0x0B:0x0003): "
       "Second line\nController 1: 9550SX-4LP (4)\n",
       true},
      {"a reading of its make-up failed: the row names it", false,
       {{"c0", QZ_Exception("(0x03:0x010C): Parameter index does not exist")}},
       {{"c0", "The units of /c0 could not be listed"}},
       "c0    The units of /c0 could not be listed: (0x03:0x010C): Parameter index does not exist\n[row c1]\n",
       "Controller 0: The units of /c0 could not be listed: (0x03:0x010C): Parameter index does not "
       "exist\nController 1: 9550SX-4LP (4)\n",
       true},
      {"a reading failed after the built ones", true,
       {{"c10", QZ_Exception("Unit gone")}, {"c3", QZ_Exception(4u)}},
       {},
       "[row c0]\n[row c1]\nc10   Could not be read: Unit gone\n",
       "Controller 0: 9750-8i (8)\nController 1: 9550SX-4LP (4)\nController 10: could not be "
       "read: Unit gone\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system = fetest::smallSystem();
    if (!c.c0Built) system.controllers.erase(system.controllers.begin());
    system.leftOut = c.leftOut;
    system.leftOutWhat = c.leftOutWhat;
    run([](ControllerMgr& mgr) { mgr.showSummary(); });
    EXPECT_EQ(out, "\nCtl   Model        (V)Ports  Drives   Units   NotOpt  RRate   VRate  BBU\n" +
                       std::string(72, '-') + "\n" + c.newer);
    EXPECT_EQ(failed, c.failed);
    ScopedEnv style("OMBRIX_STYLE", "old");
    run([](ControllerMgr& mgr) { mgr.showSummary(); });
    EXPECT_EQ(out, std::string("List of controllers\n-------------------\n") + c.older);
    EXPECT_EQ(failed, c.failed);
  }
  // Only a controller that could not be read: its row, not "No controller found."
  system.controllers.clear();
  system.leftOut = {{"c0", QZ_Exception("Unit gone")}};
  run([](ControllerMgr& mgr) { mgr.showSummary(); });
  EXPECT_EQ(out, "\nCtl   Model        (V)Ports  Drives   Units   NotOpt  RRate   VRate  BBU\n" +
                     std::string(72, '-') + "\nc0    Could not be read: Unit gone\n");
  EXPECT_TRUE(failed);
}

// The older listing reads a controller's values before its row: a model
// that cannot be read is marked in its cell, the row keeps its place with
// the port count, and the failure is named on a line of its own with what
// could not be read and its status; the run fails.
TEST_F(ControllerMgrTest, OlderListingNamesAnUnreadModelApartFromItsRow) {
  system.controllers[0].modelFailure = QZ_Exception("(0x0E:0x010C): Arvo controller message not found");
  ScopedEnv style("OMBRIX_STYLE", "old");
  run([](ControllerMgr& mgr) { mgr.showSummary(); });
  EXPECT_EQ(out, "List of controllers\n-------------------\nController 0: Unread (8)\nController 1: 9550SX-4LP (4)\n");
  EXPECT_EQ(err, "The model of /c0 could not be read: (0x0E:0x010C): Arvo controller message not found\n");
  EXPECT_TRUE(failed);
}

TEST_F(ControllerMgrTest, SummaryWithoutControllers) {
  system = {};
  run([](ControllerMgr& mgr) { mgr.showSummary(); });
  EXPECT_EQ(
      out,
      "\nNo controller found.\nMake sure appropriate Qov/Nubex device driver(s) are loaded.\n");
  EXPECT_EQ(run([](ControllerMgr& mgr) {
              std::stringstream line("update fw=x");
              mgr.updateAll(line);
            }),
            23u);
  EXPECT_EQ(run([](ControllerMgr& mgr) {
              mgr.commitAll();
              mgr.flushAll();
            }),
            0u);
  EXPECT_EQ(out, "");
  run([](ControllerMgr& mgr) { mgr.showAlarmsWith("reverse"); });
  EXPECT_EQ(out, "\nCtl  Date                        Severity  Alarm Message\n" +
                     std::string(78, '-') + "\n");
  // A word no listing knows is refused also without controllers.
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.showAlarmsWith("bogus"); }), 56u);
}

TEST_F(ControllerMgrTest, ControllersAreVisitedInTheTextOrderOfTheirNames) {
  system.controllers.clear();
  for (int id : {2, 10, 0, 1, 9}) {
    ControllerLayout c;
    c.id = id;
    system.controllers.push_back(c);
  }
  run([](ControllerMgr& mgr) { mgr.commitAll(); });
  EXPECT_EQ(take(),
            (std::vector<std::string>{"c0.commitCommand", "c1.commitCommand", "c10.commitCommand",
                                      "c2.commitCommand", "c9.commitCommand"}));
}

TEST_F(ControllerMgrTest, EachEnclosureTableHasItsOwnHeader) {
  system.listedEnclosures = {"/c0/e1", "/c0/e0"};
  run([](ControllerMgr& mgr) { mgr.showEnclosures(); });
  EXPECT_EQ(out,
            "[enclosure header]\n[enclosure /c0/e0]\n[enclosure /c0/e1]\n"
            "[numbered enclosure header]\n[numbered enclosure e0]\n[numbered enclosure e1]\n");
  system.listedEnclosures.clear();
  system.numberedEnclosures.clear();
  run([](ControllerMgr& mgr) { mgr.showEnclosures(); });
  EXPECT_EQ(out, "");
}

TEST_F(ControllerMgrTest, LooksUpControllersAndNumberedEnclosures) {
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.getController("c2"); }), 3u);
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.getEnclosure("e2"); }), 112u);
  // The listing's enclosures are not addressable as /eN.
  system.listedEnclosures = {"/c0/e1"};
  system.numberedEnclosures.clear();
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.getEnclosure("e1"); }), 112u);
}

TEST_F(ControllerMgrTest, ScheduleListingsPassOverControllersWithout) {
  fetest::failures()["c1.showRebuildSchedule"] = 24;
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.showRebuildSchedules(); }), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(take(), std::vector<std::string>{"c0.showRebuildSchedule"});
  // Elsewhere the first error stops the walk.
  fetest::failures()["c0.showDiag"] = 24;
  EXPECT_EQ(run([](ControllerMgr& mgr) { mgr.showDiag(); }), 24u);
  EXPECT_TRUE(take().empty());
}

TEST_F(ControllerMgrTest, UpdateGoesOnAfterAFailureAndFailsTheRun) {
  ControllerLayout c2;
  c2.id = 2;
  system.controllers.push_back(c2);
  fetest::failures()["c0.updateCommand"] = 95;
  EXPECT_EQ(older(&ControllerMgr::updateAll, "//updatehost update fw=/tmp/I.bin force"), 0u);
  // The failure goes where the tool's other failure lines go.
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Error: (CLI:095) Invalid image filename or update command syntax.\n\n\n");
  // Only the first controller of the newer generations gets the warning flag.
  EXPECT_EQ(take(), std::vector<std::string>{"c2.updateCommand 0 fw=/tmp/I.bin force"});
  EXPECT_TRUE(failed);
}

TEST_F(ControllerMgrTest, OlderSetCommand) {
  const struct {
    const char* words;
    unsigned code;
    std::vector<std::string> events;
    const char* out;
  } cases[] = {
      {"?", 0, {}, nullptr},
      {"rebuild c0", 14, {}, ""},
      {"rebuild c0 5", 0, {"c0.setRebuildRate 5"}, ""},
      {"verify c1 2", 0, {"c1.setVerifyRate 2"}, ""},
      {"cache c0 u0 maybe", 14, {}, ""},
      {"cache c0 u0 on more", 14, {}, ""},
      {"cache c0 u1 off", 0, {"c0/u1.setWriteCache off quiet"}, ""},
      {"cache c0 u9 on", 6, {}, "Failed.\n"},
      {"cache c9 u0 on", 3, {}, "Failed.\n"},
      {"autoverify c1 u0 on", 24, {}, ""},
      {"autoverify c9 u0 on", 3, {}, ""},
      {"autoverify c0 u1 on",
       0,
       {"c0/u1.setAutoVerify on"},
       "Setting AutoVerify Policy on /c0/u1 to on ... Done.\n"},
      {"autoverify c0 u9 off", 6, {}, "Setting AutoVerify Policy on /c0/u9 to off ... Failed.\n"},
      {"overwriteecc c0 u0 off",
       0,
       {"c0/u0.setIgnoreEcc off"},
       "Setting Overwrite ECC Policy on /c0/u0 to off ... Done.\n"},
      {"bogus c0 u0", 14, {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(older(&ControllerMgr::setCommand, c.words), c.code) << c.words;
    EXPECT_EQ(take(), c.events) << c.words;
    if (c.out != nullptr) {
      EXPECT_EQ(out, c.out) << c.words;
    }
  }
  fetest::failures()["c0/u0.setWriteCache"] = 19;
  EXPECT_EQ(older(&ControllerMgr::setCommand, "cache c0 u0 on"), 19u);
  EXPECT_EQ(out, "Failed.\n");
}

TEST_F(ControllerMgrTest, OlderRescanSchedAndAlarms) {
  EXPECT_EQ(older(&ControllerMgr::rescanCommand, "C1 c1 NOSCAN"), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c1.rescan 0", "c1.rescan 0"}));
  // The controllers before an unknown one have been rescanned.
  EXPECT_EQ(older(&ControllerMgr::rescanCommand, "c1 c9"), 3u);
  EXPECT_EQ(take(), std::vector<std::string>{"c1.rescan 1"});
  EXPECT_EQ(older(&ControllerMgr::rescanCommand, ""), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.rescan 1", "c1.rescan 1"}));
  EXPECT_EQ(older(&ControllerMgr::schedCommand, "selftest c0 enable s1"), 0u);
  EXPECT_EQ(take(), std::vector<std::string>{"c0.selftestScheduleCommand enable s1"});
  EXPECT_EQ(older(&ControllerMgr::schedCommand, "rebuild c9"), 3u);
  EXPECT_EQ(older(&ControllerMgr::alarmsCommand, ""), 0u);
  EXPECT_EQ(take(), (std::vector<std::string>{"c0.showAlarms", "c1.showAlarms"}));
}

}  // namespace
