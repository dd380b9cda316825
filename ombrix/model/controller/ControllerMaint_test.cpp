// The controller's maintenance commands on simulated controllers.
#include <climits>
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

class ControllerMaint : public ControllerCommandTest {
 protected:
  void useGeneration(int archId, int generation) {
    build(json::array({besk(0, archId)}), 0, generation);
  }
};

TEST_F(ControllerMaint, AddScheduleSlotsAndUnitCreation) {
  useGeneration(8, 8);
  const struct {
    const char* line;
    unsigned code;
    std::vector<std::string> calls;
  } rows[] = {
      {"add", 32, {}},
      {"add rebuild=mon-2:30 verify=tue-5:60", 0,
       {"add rebuild mon-2:30 1", "add verify tue-5:60 1"}},
      // A unit word takes every word after it, schedule words included.
      {"add type=raid5 disk=0-2 rebuild=mon-2:30", 0,
       {"create raid5 new [ disk=0-2 rebuild=mon-2:30]"}},
      {"add verify=sun-1:2 disk=0-2 type=raid1 type=raid0", 0,
       {"add verify sun-1:2 1", "create raid0 new [ disk=0-2]"}},
      // No type: refused after every word was read.
      {"add disk=0-2 stripe=64", 57, {}},
      {"add disk=0-2 help type=raid5", 0, {}},
  };
  for (const auto& row : rows) {
    calls().clear();
    const Outcome o = run(row.line);
    EXPECT_EQ(row.code, o.code) << row.line;
    EXPECT_EQ(row.calls, calls()) << row.line;
  }
  // The help in the middle of unit options printed the help of "add".
  EXPECT_NE(std::string::npos, run("add disk=0 help type=raid5").out.find("add"));
}

TEST_F(ControllerMaint, JbodCreationIsRefusedOnGenerationTen) {
  useGeneration(10, 10);
  EXPECT_EQ(24u, run("add type=jbod disk=3").code);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(0u, run("add type=single disk=3").code);
  EXPECT_EQ((std::vector<std::string>{"create single new [ disk=3]"}), calls());
}

TEST_F(ControllerMaint, DelPassesTheSlotNumberAsTyped) {
  useGeneration(8, 8);
  const struct {
    const char* line;
    unsigned code;
    std::vector<std::string> calls;
  } rows[] = {
      {"del", 32, {}},
      {"del rebuild=9 selftest=3", 0, {"remove rebuild 9", "remove selftest 3"}},
      // A value that is no whole number names no slot: the removal gets 0,
      // which it refuses with its own range error.
      {"del verify=x", 0, {"remove verify 0"}},
      {"del verify=99999999999", 0, {"remove verify 0"}},
      {"del verify=-2", 0, {"remove verify 0"}},
      {"del rebuild=1x", 0, {"remove rebuild 0"}},
      {"del rebuild=+1", 0, {"remove rebuild 0"}},
      {"del selftest=", 0, {"remove selftest 0"}},
      {"del rebuild=1 slot=2", 33, {"remove rebuild 1"}},
  };
  for (const auto& row : rows) {
    calls().clear();
    EXPECT_EQ(row.code, run(row.line).code) << row.line;
    EXPECT_EQ(row.calls, calls()) << row.line;
  }
}

TEST_F(ControllerMaint, RescanWords) {
  useGeneration(8, 8);
  const struct {
    const char* line;
    unsigned code;
    std::vector<std::string> calls;
  } rows[] = {
      {"rescan", 0, {"rescan 1"}},
      {"rescan noscan noscan", 0, {"rescan 0", "rescan 0"}},
      {"rescan help", 0, {}},
      {"rescan now", 32, {}},
  };
  for (const auto& row : rows) {
    calls().clear();
    EXPECT_EQ(row.code, run(row.line).code) << row.line;
    EXPECT_EQ(row.calls, calls()) << row.line;
  }
}

TEST_F(ControllerMaint, Commit) {
  useControllers(json::array({besk(0, 8), besk(1, 9)}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 8);
  }
  Outcome o = run("commit");
  EXPECT_EQ(0u, o.code);
  EXPECT_EQ("Committing transactions on controller /c0 ...Done.\n\n", o.out);
  EXPECT_EQ(o.out, run("shutdown").out);
}

TEST_F(ControllerMaint, FlushOfNamedUnits) {
  useGeneration(8, 8);
  for (int u : {0, 1, 2}) controller->addUnit(u, 0);
  const struct {
    const char* line;
    unsigned code;
    std::vector<std::string> calls;
    const char* out;
    bool failed;
  } rows[] = {
      {"flush u1:0:1", 0, {"u0.flush", "u1.flush"}, "", false},
      {"flush u", 0, {}, "Error: (CLI:006) Specified unit does not exist.\n\n", true},
      {"flush u0:7", 0, {"u0.flush"}, "Error: (CLI:006) Specified unit does not exist.\n\n", true},
      {"flush 0", 16, {}, "", false},
      {"flush u0 x1", 16, {}, "", false},
      {"flush u0-1", 16, {}, "", false},
      {"flush u2 u0", 0, {"u0.flush", "u2.flush"}, "", false},
  };
  for (const auto& row : rows) {
    calls().clear();
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    theAuditLog = audit.get();
    const Outcome o = run(row.line);
    EXPECT_EQ(row.code, o.code) << row.line;
    EXPECT_EQ(row.calls, calls()) << row.line;
    EXPECT_EQ(row.out, o.out) << row.line;
    // A unit that could not be flushed makes the run end with status 1.
    EXPECT_EQ(row.failed, shell->hasFailed()) << row.line;
  }
}

TEST_F(ControllerMaint, FlushRefusesALongerListThanTheControllerHolds) {
  useGeneration(8, 8);
  controller->addUnit(0, 0);
  std::string list = "u0";
  for (int i = 1; i < 128; ++i) list += ":0";
  EXPECT_EQ(0u, run("flush " + list).code);
  EXPECT_EQ((std::vector<std::string>{"u0.flush"}), calls());
  calls().clear();
  EXPECT_EQ(16u, run("flush " + list + ":0").code);
  EXPECT_TRUE(calls().empty());
}

// A flush of every unit skips the spare u1 and goes on past u0's failure;
// a u1 that could not be read may have a cache: its failure is named in its
// place and the others are flushed.
TEST_F(ControllerMaint, FlushOfEveryUnitSkipsSparesAndGoesOnAfterAFailure) {
  const struct {
    const char* what;
    bool u1Unread;
    const char* out;
  } rows[] = {
      {"u0 refused", false, "Error: (CLI:025) Invalid operation(s) for the specified unit.\n\n"},
      {"u1 not read", true,
       "The type of /c0/u1 could not be read: (0x03:0x010C): Parameter index does not exist\n\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    calls().clear();
    useGeneration(8, 8);
    controller->addUnit(0, 0)->failFlush = !row.u1Unread;
    if (row.u1Unread)
      controller->unreadUnitMap().emplace(
          "u1", ControllerUnread(QZ_Exception("(0x03:0x010C): Parameter index does not exist "),
                                 "The type of /c0/u1 could not be read"));
    else
      controller->addUnit(1, 13);
    controller->addUnit(2, 5);
    const Outcome o = run("flush");
    EXPECT_EQ(0u, o.code);
    EXPECT_EQ((std::vector<std::string>{"u0.flush", "u2.flush"}), calls());
    EXPECT_EQ(row.out, o.out);
    EXPECT_TRUE(shell->hasFailed());
  }
}

TEST_F(ControllerMaint, MediaScanOnlyOnTheOlderFamily) {
  useControllers(json::array({besk(0, 8), arvo(1)}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 8);
  }
  const struct {
    const char* line;
    unsigned code;
  } refused[] = {{"start", 32}, {"stop", 32}, {"start mediascan", 24}, {"stop mediascan", 24},
                 {"start media", 33}, {"stop x", 33}};
  for (const auto& row : refused) EXPECT_EQ(row.code, run(row.line).code) << row.line;
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(1, 3);
  }
  Outcome o = run("start mediascan");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Sending MediaScan-Start request to /c1 ... Done.\n\n", o.out);
  o = run("stop mediascan");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Sending MediaScan-Stop request to /c1 ... Done.\n\n", o.out);
  EXPECT_EQ(0u, run("start help").code);
}

TEST_F(ControllerMaint, OlderSyntaxMediaScan) {
  useControllers(json::array({arvo(0)}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(0, 3);
  }
  auto older = [&](const std::string& line) {
    fetest::CapturedStreams streams;
    std::stringstream words(line);
    try {
      controller->mediaScanCommand(words);
    } catch (const QZ_Exception& e) {
      return e.getCode();
    }
    return 0u;
  };
  EXPECT_EQ(16u, older("begin c0"));
  EXPECT_EQ(16u, older("start c0 more"));
  EXPECT_EQ(0u, older("start c0"));
  EXPECT_EQ(0u, older("stop c0"));
}

// The update command's words; the update itself is the generation's
// (ControllerGastelFirmware_test.cpp).
TEST_F(ControllerMaint, UpdateWords) {
  useGeneration(8, 8);
  const struct {
    const char* words;
    unsigned code;
  } rows[] = {
      {"update", 32}, {"update force", 92}, {"update fw=", 92}, {"update fw=a.img now", 95},
      {"update force fw=a.img", 24}, {"update fw=a.img fw=b.img", 24},
  };
  for (const auto& row : rows) EXPECT_EQ(row.code, run(row.words).code) << row.words;
  const Outcome help = run("update fw=a.img help");
  EXPECT_EQ(0u, help.code);
  EXPECT_NE(std::string::npos, help.out.find("update")) << help.out;
}

}  // namespace
