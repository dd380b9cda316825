// The unit commands that act, on simulated controllers: flush, the words
// handed to the controller for del, remove and migrate, the rebuild and
// verify tasks in both input syntaxes, and their refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/Help.h"
#include "hwsim/Json.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/tests/UnitTestSupport.h"

namespace {

using nlohmann::json;
using unittest::Outcome;
using unittest::PlainUnit;
using unittest::UnitsController;

class UnitTasks : public unittest::UnitSimTest {
 protected:
  // Generation 8: u0 a RAID-5 on ports 0-2 (its state as given), u1 a
  // degraded RAID-5 whose member on port 4 failed, u2 a RAID-6 on 6-9
  // (its state as given); port 5 and 10 free.
  void build(int u0Status = 0xFF, bool u0Initialized = true, int u2Status = 0xFF) {
    json c = besk(0, 8, {{"featureWord", 2}, {"maxCreateDrives", 16}});
    for (int p = 0; p < 12; ++p) c["drives"].push_back(drive(p, 2000000));
    json u0 = unitOf(0, 5, json::array({member(0), member(1), member(2)}));
    u0["stripe"] = 7;
    u0["status"] = u0Status;
    if (u0Status != 0xFF) u0["progress"] = 0x8000 | 100;
    if (!u0Initialized) u0["initialized"] = false;
    json failed = member(4);
    failed["status"] = 0;
    json u1 = unitOf(1, 5, json::array({member(3), failed, member(11)}));
    u1["stripe"] = 7;
    u1["status"] = 0xEF;
    u1["concerns"] = 1;  // the failed member
    json u2 = unitOf(2, 7, json::array({member(6), member(7), member(8), member(9)}));
    u2["stripe"] = 7;
    u2["status"] = u2Status;
    c["units"] = json::array({u0, u1, u2});
    useControllers(json::array({c}));
    startShell();
  }

  std::string helpOf(void (Help::*print)()) {
    fetest::CapturedStreams streams;
    (shell->getHelp()->*print)();
    return streams.out();
  }
  std::string helpOf(void (Help::*print)(const std::string&), const std::string& word) {
    fetest::CapturedStreams streams;
    (shell->getHelp()->*print)(word);
    return streams.out();
  }

  int unitStatus(int number) {
    const json state = controller(0);
    for (const json& u : state["units"])
      if (u["number"] == number) return u.value("status", 0xFF);
    return -1;
  }
};

TEST_F(UnitTasks, FlushWritesTheCacheOrReportsTheFailure) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  Outcome done = run(u0, "flush");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Flushing write-cache on unit /c0/u0 ...Done.\n", done.out);
  EXPECT_EQ(std::vector<std::string>{"Flush Write Cache(controller=0, unit=0): Success"},
            auditTexts());

  // A unit the controller does not have.
  PlainUnit u7(&c0, "u7", 7, unit(0, 7), LogicalDisk::kTypeRaid5, true);
  done = run(u7, "flush");
  EXPECT_EQ("Flushing write-cache on unit /c0/u7 ...Failed.\n", done.out);
  EXPECT_NE("", done.message);
  EXPECT_EQ(0u, done.code);
  EXPECT_EQ("Flush Write Cache(controller=0, unit=7): Failed", auditTexts().back());

  EXPECT_EQ(67u, run(u0, "flush now").code);
  EXPECT_EQ(67u, run(u0, "flush help now").code);
  EXPECT_EQ(helpOf(&Help::printUnitFlushHelp), run(u0, "flush ?").out);
  EXPECT_EQ(2u, auditTexts().size());
}

// del, remove and migrate hand the unit's key and the words they read to
// the controller; refused words hand nothing.
TEST_F(UnitTasks, DeleteRemoveAndMigrateGoToTheController) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  const struct {
    const char* words;
    unsigned code;
    const char* call;  // what the controller received, "" for nothing
  } cases[] = {
      {"del", 0, "deleteUnit u0 1 0"},
      {"del noscan quiet", 0, "deleteUnit u0 0 1"},
      {"del q", 0, "deleteUnit u0 1 1"},
      {"del now", 78, ""},
      {"del noscan help", 0, ""},
      {"remove", 0, "removeUnit u0 1 0 0"},
      {"export noscan unitonly q", 0, "removeUnit u0 0 1 1"},
      {"remove quiet", 0, "removeUnit u0 1 0 1"},
      {"remove now", 79, ""},
      {"remove ?", 0, ""},
      {"migrate type=raid5 disk=3 stripe=64", 0, "migrateUnit u0 raid5 [ disk=3 stripe=64]"},
      {"migrate type=raid0 noscan type=raid10", 0, "migrateUnit u0 raid10 [ noscan]"},
      {"migrate disk=3", 40, ""},
      {"migrate", 40, ""},
      {"migrate type=raid5 help", 0, ""},
  };
  for (const auto& c : cases) {
    c0.calls.clear();
    const Outcome done = run(u0, c.words);
    EXPECT_EQ(c.code, done.code) << c.words;
    EXPECT_EQ(std::string(c.call), c0.calls.empty() ? "" : c0.calls.front()) << c.words;
    EXPECT_LE(c0.calls.size(), 1u) << c.words;
  }
  EXPECT_EQ(helpOf(&Help::printUnitDelHelp), run(u0, "del help").out);
  EXPECT_EQ(helpOf(&Help::printUnitRemoveHelp), run(u0, "export help").out);
  EXPECT_EQ(helpOf(&Help::printUnitMigrateHelp), run(u0, "migrate ?").out);
}

TEST_F(UnitTasks, RefusedTaskWordsSendNothing) {
  build(0xEF);
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  const json before = controller(0)["units"];
  const struct {
    const char* words;
    unsigned code;
  } cases[] = {
      {"start", 68},
      {"start now", 68},
      {"start rebuild verify", 68},
      {"start verify verify", 68},
      {"start rebuild", 68},
      {"start rebuild ignoreecc", 10},
      {"start rebuild disk=5 now", 68},
      {"start verify now", 68},
      {"stop", 71},
      {"stop rebuild", 71},
      {"stop verify verify", 71},
      {"stop verify now", 71},
      {"pause", 74},
      {"pause rebuild now", 74},
      {"pause now rebuild", 74},
      {"pause rebuild rebuild", 74},
      {"pause rebuild", 24},
      {"resume", 76},
      {"resume now", 76},
      {"resume rebuild now", 76},
      {"resume rebuild", 24},
      // A degraded RAID-5 unit is not verified.
      {"start verify", 19},
      {"stop verify", 19},
  };
  for (const auto& c : cases) {
    const Outcome done = run(u0, c.words);
    EXPECT_EQ(c.code, done.code) << c.words << ": " << done.message;
    EXPECT_EQ("", done.out) << c.words;
  }
  EXPECT_EQ(before, controller(0)["units"]);
  EXPECT_TRUE(auditTexts().empty());
}

TEST_F(UnitTasks, HelpAnywhereAmongTheTaskWords) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  EXPECT_EQ(helpOf(&Help::printUnitStartHelp, "all"), run(u0, "start foo help").out);
  EXPECT_EQ(helpOf(&Help::printUnitStartHelp, "all"), run(u0, "start rebuild help").out);
  EXPECT_EQ(helpOf(&Help::printUnitStartHelp, "all"), run(u0, "start verify ?").out);
  EXPECT_EQ(helpOf(&Help::printUnitStopHelp, "all"), run(u0, "stop help verify").out);
  EXPECT_EQ(helpOf(&Help::printUnitPauseHelp), run(u0, "pause help").out);
  EXPECT_EQ(helpOf(&Help::printUnitResumeHelp), run(u0, "resume rebuild ?").out);
  EXPECT_TRUE(auditTexts().empty());
}

TEST_F(UnitTasks, VerifyStartsAndStops) {
  build(0xFF, false);
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  Outcome done = run(u0, "start verify");
  EXPECT_FALSE(done.thrown) << done.message;
  // A unit never initialized is initialized first.
  EXPECT_EQ(
      "Sending start verify message to /c0/u0 ... Done.\n"
      "Unit was not previously initialized.  Will be initialized first before verified.\n",
      done.out);
  // The simulated controller verifies at once.
  EXPECT_EQ(0xFB, unitStatus(0));
  // Running: it cannot be started again.
  EXPECT_EQ(19u, run(u0, "start verify").code);
  done = run(u0, "stop verify");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Stopped verify on /c0/u0\n", done.out);
  EXPECT_EQ(0xFF, unitStatus(0));
  EXPECT_EQ(std::vector<std::string>{"Verify Unit(controller=0, unit=0): Success"}, auditTexts());
}

TEST_F(UnitTasks, VerifyOfAnInitializedUnitAndStopOfARunningVerify) {
  build(0xFB);
  UnitsController c0("c0", 0, 8);
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  Outcome done = run(u0, "stop verify");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Stopped verify on /c0/u0\n", done.out);
  EXPECT_EQ(0xFF, unitStatus(0));
  done = run(u0, "start verify");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending start verify message to /c0/u0 ... Done.\n", done.out);
  EXPECT_EQ(0xFB, unitStatus(0));
}

// A degraded RAID-6 unit may be verified; a degraded RAID-5 may not.
TEST_F(UnitTasks, DegradedRaidSixMayBeVerified) {
  build(0xFF, true, 0xEF);
  UnitsController c0("c0", 0, 8);
  PlainUnit u2(&c0, "u2", 2, unit(0, 2), LogicalDisk::kTypeRaid6, true);
  const Outcome done = run(u2, "start verify");
  EXPECT_NE(19u, done.code);
  EXPECT_EQ(0, done.out.rfind("Sending start verify message to /c0/u2 ... ", 0)) << done.out;
  ASSERT_FALSE(auditTexts().empty());
  EXPECT_EQ(0, auditTexts().front().rfind("Verify Unit(controller=0, unit=2): ", 0));
}

TEST_F(UnitTasks, RebuildOntoAFreeDrive) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit u1(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid5, true);
  const Outcome done = run(u1, "start rebuild disk=5 ignoreecc");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending rebuild start request to /c0/u1 on 1 disk(s) [5] ... Done.\n\n", done.out);
  EXPECT_EQ(
      std::vector<std::string>{"Rebuild Unit(controller=0, unit=1, drives=5, ignore ecc=yes): Success"},
      auditTexts());
  EXPECT_EQ(0xDF, unitStatus(1));
}

TEST_F(UnitTasks, RebuildRefusedByTheControllerSaysFailed) {
  build();
  UnitsController c0("c0", 0, 8);
  // An OK unit has nothing to rebuild: the drive list is named in full.
  PlainUnit u0(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid5, true);
  const Outcome done = run(u0, "start rebuild disk=5:10");
  EXPECT_EQ("Sending rebuild start request to /c0/u0 on 2 disk(s) [5, 10] ... Failed.\n",
            done.out);
  EXPECT_NE("", done.message);
  EXPECT_EQ(std::vector<std::string>{
                "Rebuild Unit(controller=0, unit=0, drives=5 10, ignore ecc=no): Failed"},
            auditTexts());
  EXPECT_EQ(0xFF, unitStatus(0));
}

// The older input syntax: "rebuild" and "verify" with their own words.
TEST_F(UnitTasks, OlderSyntaxHandlers) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit u1(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid5, true);
  auto older = [&](int (LogicalDisk::*handler)(std::stringstream&), const std::string& words) {
    return capture([&] {
      std::stringstream stream(words);
      (u1.*handler)(stream);
    });
  };
  EXPECT_EQ(16u, older(&LogicalDisk::runRebuildCommand, "5").code);
  EXPECT_EQ(16u, older(&LogicalDisk::runRebuildCommand, "").code);
  EXPECT_EQ(16u, older(&LogicalDisk::runRebuildCommand, "p5 now").code);
  EXPECT_EQ(24u, older(&LogicalDisk::runRebuildCommand, "pause").code);
  EXPECT_EQ(24u, older(&LogicalDisk::runRebuildCommand, "resume").code);
  EXPECT_EQ(16u, older(&LogicalDisk::runVerifyCommand, "begin").code);
  EXPECT_EQ(19u, older(&LogicalDisk::runVerifyCommand, "").code);
  EXPECT_EQ(19u, older(&LogicalDisk::runVerifyCommand, "stop").code);
  EXPECT_TRUE(auditTexts().empty());
  // The unit's own ignore-ECC policy (off) when the word is not given.
  const Outcome done = older(&LogicalDisk::runRebuildCommand, "p5");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending rebuild start request to /c0/u1 on 1 disk(s) [5] ... Done.\n\n", done.out);
  EXPECT_EQ(
      std::vector<std::string>{"Rebuild Unit(controller=0, unit=1, drives=5, ignore ecc=no): Success"},
      auditTexts());
}

// Pausing and resuming a rebuild is the older family's.
TEST_F(UnitTasks, PauseAndResumeOnTheOlderFamily) {
  json a = arvo(0);
  for (int p = 0; p < 3; ++p) a["drives"].push_back(drive(p, 1000000));
  json bad = member(1, 997888);
  bad["status"] = 0xEF;
  json u0 = unitOf(0, 2, json::array({member(0, 997888), bad}), 997888);
  u0["status"] = 0xEF;
  a["units"] = json::array({u0});
  useControllers(json::array({a}));
  startShell();
  UnitsController c0("c0", 0, 3);
  PlainUnit u(&c0, "u0", 0, unit(0, 0), LogicalDisk::kTypeRaid1, true);
  Outcome done = run(u, "start rebuild disk=2");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending rebuild start request to /c0/u0 on 1 disk(s) [2] ... Done.\n\n", done.out);
  done = run(u, "pause rebuild");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending rebuild pause request to /c0/u0 ... Done.\n", done.out);
  done = run(u, "resume rebuild");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending rebuild resume request to /c0/u0 ... Done.\n", done.out);
  EXPECT_EQ(std::vector<std::string>{
                "Rebuild Unit(controller=0, unit=0, drives=2, ignore ecc=no): Success"},
            auditTexts());
}

}  // namespace
