// A unit whose drives are gone (type code 64): it refuses whatever needs
// its RAID kind, shows "UNKNOWN" and "-", and takes the settings the base
// carries out.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/model/unit/LogicalDiskDead.h"
#include "hwsim/Json.h"
#include "ombrix/tests/UnitTestSupport.h"

namespace {

using nlohmann::json;
using unittest::Outcome;
using unittest::UnitsController;

class DeadUnit : public unittest::UnitSimTest {
 protected:
  // The controllers must be in place before the shell starts. Unit 2 has no member drives, and
  // both its cache and auto-verify begin switched on, so that switching them off later can be
  // seen.
  void SetUp() override {
    UnitSimTest::SetUp();
    json c = besk(0, 8, {{"maxCreateDrives", 16}});
    for (int p = 0; p < 4; ++p) c["drives"].push_back(drive(p, 2000000));
    json u2 = unitOf(2, 64, json::array(), 1048576);
    u2["status"] = 0;
    u2["params"] = {{"cacheFlags", 4}, {"autoVerify", 1}};
    c["units"] = json::array({u2});
    useControllers(json::array({c}));
    startShell();
  }
};

TEST_F(DeadUnit, IsBuiltForTypeCodeSixtyFour) {
  UnitsController c0("c0", 0, 8);
  // The factory picks the class from the type code and hands over ownership, which the unique_ptr
  // takes.
  std::unique_ptr<LogicalDisk> u(newUnitOfType(LogicalDisk::kTypeDead, &c0, "u2", 2, unit(0, 2)));
  ASSERT_NE(nullptr, dynamic_cast<LogicalDiskDead*>(u.get()));
  EXPECT_EQ(LogicalDisk::kTypeDead, u->getKindCode());
  EXPECT_EQ("u2", u->getName());
  EXPECT_EQ(2, u->unitNumber);
  EXPECT_EQ("UNKNOWN", u->typeName);
  EXPECT_EQ(0, u->redundant);
  EXPECT_EQ(cmltest::hexOf(unit(0, 2)), cmltest::hexOf(u->getAddress()));

  // The second constructor is checked on its own, as the factory call with a name and number does
  // not show its defaults.
  LogicalDiskDead fresh(&c0);
  EXPECT_EQ(LogicalDisk::kTypeDead, fresh.unitType);
  EXPECT_EQ(1, fresh.rescan);
  EXPECT_EQ(0u, fresh.stripeCode);
  EXPECT_EQ(0, fresh.groupSize);
  EXPECT_EQ("UNKNOWN", fresh.typeName);
  EXPECT_EQ(0, fresh.writeCache);
  EXPECT_EQ(0, fresh.autoVerify);
}

// Every operation that needs the unit's kind: CLI error 25, nothing
// printed, nothing sent.
TEST_F(DeadUnit, RefusesWhatNeedsItsKind) {
  UnitsController c0("c0", 0, 8);
  LogicalDiskDead u(&c0, "u2", 2, unit(0, 2));
  // An empty stream is enough for the parsers, which refuse before they read a word.
  std::stringstream none;
  LogicalDiskDead source(&c0, "u1", 1, unit(0, 1));
  const std::function<void()> refused[] = {
      [&] { u.parseOldCreateOptions(none); },
      [&] { u.parseCreateOptions(none); },
      [&] { u.checkCreateParameters(); },
      [&] { u.parseMigrateOptions(&source, none); },
      [&] { u.checkMigration(&source); },
      [&] {
        std::stringstream words("p1");
        u.runRebuildCommand(words);
      },
      [&] { u.setIgnoreEcc(true); },
      [&] { u.startRebuild(false); },
      [&] { u.resumeRebuild(); },
      [&] { u.pauseRebuild(); },
  };
  // Switched on right before the calls, so an empty journal afterwards means that none of them
  // sent anything.
  journalOn();
  for (const auto& call : refused) {
    const Outcome done = capture(call);
    EXPECT_EQ(25u, done.code);
    EXPECT_EQ("", done.out);
  }
  EXPECT_TRUE(journalEntries().empty());
  // Through the unit's commands, the refusal comes when the operation is
  // reached.
  Outcome done = run(u, "start rebuild disk=1");
  EXPECT_EQ(25u, done.code);
  EXPECT_EQ("", done.out);
  // The command prints its progress line before it reaches the refusing method, so unlike the
  // rebuild above it leaves a line ending in "Failed."
  done = run(u, "set ignoreecc=on");
  EXPECT_EQ(25u, done.code);
  EXPECT_EQ("Setting Ignore ECC Policy on /c0/u2 to [on] ... Failed.\n", done.out);
  EXPECT_EQ(25u, run(u, "pause rebuild").code);
  EXPECT_EQ(25u, run(u, "resume rebuild").code);
  // Refused commands leave no audit entry.
  EXPECT_TRUE(auditTexts().empty());
}

TEST_F(DeadUnit, ShowsUnknownAndDashes) {
  UnitsController c0("c0", 0, 8);
  LogicalDiskDead u(&c0, "u2", 2, unit(0, 2));
  EXPECT_EQ("-", u.stripeText());
  EXPECT_EQ("-", u.ignoreEccText());
  EXPECT_EQ(0, u.getStripeCode(false));
  // Cached or not makes no difference, as there is no stripe to ask the controller for.
  EXPECT_EQ(0, u.getStripeCode(true));
  const Outcome row = capture([&] { u.printTableRow(); });
  EXPECT_FALSE(row.thrown) << row.message;
  // The size of 1048576 from SetUp shows as 0.5, so 2097152 make one GB. Cache flags 4 show as RiW
  // and auto-verify 1 as ON.
  EXPECT_EQ("u2    UNKNOWN   INOPERABLE     -       -       -       0.5       RiW    ON     \n",
            row.out);
}

// The settings the base carries out through the library are the dead
// unit's too.
TEST_F(DeadUnit, TakesTheCommonSettings) {
  UnitsController c0("c0", 0, 8);
  LogicalDiskDead u(&c0, "u2", 2, unit(0, 2));
  // A cache word must be the last but for a quiet word.
  EXPECT_EQ(81u, run(u, "set cache=off autoverify=off").code);
  // The same two settings with the cache word last, which is the order the command accepts; they
  // are carried out in the order typed.
  const Outcome done = run(u, "set autoverify=off cache=off");
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ(
      "Setting Auto-Verify Policy on /c0/u2 to [off] ... Done.\n"
      "Setting Write Cache Policy on /c0/u2 to [off] ... Done.\n",
      done.out);
  EXPECT_EQ((std::vector<std::string>{"Disable Auto Verify(controller=0, unit=2): Success",
                                      "Disable Write Cache(controller=0, unit=2): Success"}),
            auditTexts());
  // Read back from the simulated controller, so the test does not rest on the printed "Done."
  // alone.
  const json state = controller(0);
  EXPECT_EQ(0, state["units"][0]["params"]["cacheFlags"]);
  EXPECT_EQ(0, state["units"][0]["params"]["autoVerify"]);
}

}  // namespace
