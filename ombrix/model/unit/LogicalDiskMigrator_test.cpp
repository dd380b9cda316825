// Migrating units on simulated controllers: the object built for a unit the
// controller lists as migrating, and the migration (or mirror split) of a
// migrate command.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/model/unit/LogicalDiskMigrator.h"
#include "hwsim/Json.h"
#include "ombrix/tests/UnitTestSupport.h"

namespace {

using nlohmann::json;
using unittest::Outcome;
using unittest::PlainUnit;
using unittest::UnitsController;

// A destination layout as a kind class would make it: its attributes are
// a drive list ("disk=") and it accepts any source, or refuses with the
// code given.
class Destination : public PlainUnit {
 public:
  Destination(Controller* owner, int type, unsigned refusal = 0)
      : PlainUnit(owner, "", 0, CmlAddress{}, type, type != kTypeSingle && type != kTypeRaid0),
        refusal(refusal) {
    stripeCode = type == kTypeRaid5 ? kStripe64K : kStripeNone;
    rescan = 1;
    writeCache = 1;
    autoVerify = 1;
  }
  int parseMigrateOptions(LogicalDisk*, std::stringstream& words) override {
    std::string word;
    while (words >> word)
      if (word.rfind("disk=", 0) == 0) parseDriveList("p" + word.substr(5));
    return 1;
  }
  int checkMigration(LogicalDisk*) override {
    if (refusal != 0) throwCliError(static_cast<int>(refusal));
    return 1;
  }
  unsigned refusal;
};

class Migration : public unittest::UnitSimTest {
 protected:
  // Generation 8: u1 a RAID-1 on ports 3 and 4 in the state given, drives
  // free on 5 to 7; and, when given, u2 a migrating unit.
  void build(int u1Status = 0xFF, bool running = true, const json& u2 = json()) {
    json c = besk(0, 8, {{"featureWord", 2}, {"maxCreateDrives", 16}});
    for (int p = 0; p < 8; ++p) c["drives"].push_back(drive(p, 2000000));
    json u1 = unitOf(1, 2, json::array({member(3, 1000000), member(4, 1000000)}), 1000000);
    u1["status"] = u1Status;
    if (u1Status != 0xFF) u1["progress"] = (running ? 0x8000 : 0) | 100;
    u1["params"] = {{"cacheFlags", 1}, {"autoVerify", 0}};
    c["units"] = json::array({u1});
    if (!u2.is_null()) c["units"].push_back(u2);
    useControllers(json::array({c}));
    startShell();
  }

  // A unit listed as migrating whose halves are the records given.
  static json migrating(int number, const json& halves) {
    json u = unitOf(number, 32, halves, 1000000);
    u["progress"] = 0x8000 | 512;
    return u;
  }

  json unitState(int number) {
    const json state = controller(0);
    for (const json& u : state["units"])
      if (u["number"] == number) return u;
    return json();
  }
};

TEST_F(Migration, ListedUnitWithoutObjectsForItsHalves) {
  // Two halves that are single drives: no objects for them.
  build(0xFF, true, migrating(2, json::array({member(5), member(6)})));
  UnitsController c0("c0", 0, 8);
  std::unique_ptr<LogicalDisk> u(newUnitOfType(LogicalDisk::kTypeMigrator, &c0, "u2", 2, unit(0, 2)));
  auto* migrator = dynamic_cast<LogicalDiskMigrator*>(u.get());
  ASSERT_NE(nullptr, migrator);
  EXPECT_EQ(nullptr, migrator->source);
  EXPECT_EQ(nullptr, migrator->destination);
  EXPECT_FALSE(migrator->sourceBorrowed);
  EXPECT_EQ("u2", u->getName());
  EXPECT_EQ("Migrator", u->typeName);
  EXPECT_EQ(LogicalDisk::kTypeMigrator, u->getKindCode());
  EXPECT_EQ("-", u->stripeText());
  std::stringstream none;
  EXPECT_EQ(1, u->parseCreateOptions(none));
  EXPECT_EQ(1, u->parseOldCreateOptions(none));
  EXPECT_EQ(1, u->checkCreateParameters());
  EXPECT_EQ(1, u->parseMigrateOptions(nullptr, none));
  EXPECT_EQ(1, u->checkMigration(nullptr));

  const Outcome shown = capture([&] { u->showUnit(true); });
  EXPECT_FALSE(shown.thrown) << shown.message;
  EXPECT_EQ(
      "\n"
      "Unit     UnitType  Status         %RCmpl  %V/I/M  VPort Stripe  Size(GB)\n"
      "------------------------------------------------------------------------\n"
      "u2       Migrator  OK             -       -       -     -       -         \n"
      "\n"
      "\n",
      shown.out);
  const Outcome row = capture([&] { u->printTableRow(); });
  EXPECT_EQ(0, row.out.rfind("u2    Migrator  ", 0)) << row.out;
  EXPECT_EQ(0, row.out.substr(6 + 10 + 15 + 8 + 8).rfind("-       ", 0)) << row.out;
}

// A migrating unit that has not two halves, or a half of a kind no class
// serves, cannot be built.
TEST_F(Migration, ListedUnitWithWrongHalvesIsRefused) {
  const struct {
    json halves;
    unsigned code;
    const char* message;
  } cases[] = {
      {json::array({member(5)}), 0, "I can not have more than 2 subunits for a migrator\n"},
      {json::array({member(5), member(6), member(7)}), 0,
       "I can not have more than 2 subunits for a migrator\n"},
      {json::array({member(5), {{"kind", 3}, {"children", json::array({member(6)})}}}), 18,
       "Error: (CLI:018) Invalid unit configuration detected.\n"},
  };
  for (const auto& c : cases) {
    build(0xFF, true, migrating(2, c.halves));
    UnitsController c0("c0", 0, 8);
    const Outcome built = capture([&] {
      std::unique_ptr<LogicalDisk> u(
          newUnitOfType(LogicalDisk::kTypeMigrator, &c0, "u2", 2, unit(0, 2)));
    });
    EXPECT_EQ(c.code, built.code);
    EXPECT_EQ(c.message, built.message);
  }
}

// A migrator that cannot be built is a unit that could not be read: the
// controller is built, and naming the unit fails with the migrator's error.
TEST_F(Migration, WrongHalvesLeaveTheUnitUnread) {
  build(0xFF, true, migrating(2, json::array({member(5)})));
  std::unique_ptr<UnitsController> c0;
  const Outcome built = capture([&] { c0 = std::make_unique<UnitsController>("c0", 0, ctrl(0), 8); });
  ASSERT_FALSE(built.thrown) << built.message;
  const Outcome named = capture([&] { c0->getUnit("u2"); });
  EXPECT_EQ("The sub-units of /c0/u2 could not be read: I can not have more than 2 subunits for a migrator\n",
            named.message);
}

TEST_F(Migration, MigrateCommandSendsTheSourcesAndTheAddedDrives) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit source(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid1, true);
  LogicalDiskMigrator migrator(&c0, &source, new Destination(&c0, LogicalDisk::kTypeRaid5));
  EXPECT_TRUE(migrator.sourceBorrowed);
  EXPECT_EQ(cmltest::hexOf(unit(0, 1)), cmltest::hexOf(migrator.getAddress()));
  EXPECT_EQ(1, migrator.redundant);
  EXPECT_EQ("", migrator.getName());
  std::stringstream words(" disk=5");
  const Outcome done = capture([&] { migrator.migrate(words); });
  EXPECT_FALSE(done.thrown) << done.message;
  EXPECT_EQ("Sending migration message to /c0/u1 ... Done.\n", done.out);
  EXPECT_EQ((std::vector<std::string>{"Start Migrate Unit(controller=0, unit=1, drives=3 4 5, "
                                      "type=RAID 5, stripe=64, make os aware=yes): Success"}),
            auditTexts());
  EXPECT_EQ(32, unitState(1)["kind"]);
}

// The drives of a migration: the source unit's as the library reports them,
// then the destination's own, repeats kept.
TEST_F(Migration, DriveListOfAMigration) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit source(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid1, true);
  auto* destination = new Destination(&c0, LogicalDisk::kTypeRaid5);
  LogicalDiskMigrator migrator(&c0, &source, destination);
  destination->driveList = {7, 3};
  std::list<int> drives;
  const Outcome read = capture([&] { drives = migrator.migrationDriveList(); });
  EXPECT_FALSE(read.thrown) << read.message;
  EXPECT_EQ((std::list<int>{3, 4, 7, 3}), drives);
}

// Only an OK or verifying source migrates; a refusal prints and sends
// nothing.
TEST_F(Migration, SourceStateAndDestinationRefusals) {
  const struct {
    int status;
    bool running;
    unsigned refusal;
    unsigned code;
  } cases[] = {
      {0xEF, true, 0, 19},   // DEGRADED
      {0xDF, true, 0, 19},   // REBUILDING
      {0xF7, true, 0, 19},   // INITIALIZING
      {0xFF, true, 46, 46},  // the destination kind refuses
  };
  for (const auto& c : cases) {
    build(c.status, c.running);
    UnitsController c0("c0", 0, 8);
    PlainUnit source(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid1, true);
    LogicalDiskMigrator migrator(&c0, &source,
                                 new Destination(&c0, LogicalDisk::kTypeRaid5, c.refusal));
    const json before = controller(0)["units"];
    std::stringstream words(" disk=5");
    const Outcome done = capture([&] { migrator.migrate(words); });
    EXPECT_EQ(c.code, done.code) << c.status;
    EXPECT_EQ("", done.out);
    EXPECT_TRUE(auditTexts().empty());
    EXPECT_EQ(before, controller(0)["units"]);
  }
}

TEST_F(Migration, VerifyPausedSourceMigrates) {
  build(0xFB, false);
  UnitsController c0("c0", 0, 8);
  PlainUnit source(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid1, true);
  ASSERT_EQ("VERIFY-PAUSED", source.statusText());
  LogicalDiskMigrator migrator(&c0, &source, new Destination(&c0, LogicalDisk::kTypeRaid5));
  std::stringstream words(" disk=5");
  const Outcome done = capture([&] { migrator.migrate(words); });
  EXPECT_NE(19u, done.code);
  EXPECT_EQ(0, done.out.rfind("Sending migration message to /c0/u1 ... ", 0)) << done.out;
  EXPECT_EQ(1u, auditTexts().size());
}

// A mirror migrated to a single drive is split: no migration is sent, the
// units it gives are listed, and the destination's cache and auto-verify
// settings go to the source unit.
TEST_F(Migration, MirrorToSingleDriveIsSplit) {
  build();
  UnitsController c0("c0", 0, 8);
  PlainUnit source(&c0, "u1", 1, unit(0, 1), LogicalDisk::kTypeRaid1, true);
  LogicalDiskMigrator migrator(&c0, &source, new Destination(&c0, LogicalDisk::kTypeSingle));
  std::stringstream words;
  const Outcome done = capture([&] { migrator.migrate(words); });
  EXPECT_FALSE(done.thrown) << done.message;
  const json state = controller(0);
  ASSERT_EQ(2u, state["units"].size());
  const int added = state["units"][0]["number"] == 1 ? state["units"][1]["number"].get<int>()
                                                     : state["units"][0]["number"].get<int>();
  EXPECT_NE(1, added);
  EXPECT_EQ("Sending migration message to /c0/u1 ... Done.\nSplit or migrate u1 to [u1, u" +
                std::to_string(added) + "].\n",
            done.out);
  EXPECT_EQ(11, unitState(1)["kind"]);
  EXPECT_EQ((std::vector<std::string>{
                "Split Mirror(controller=0, unit=1, make os aware=yes): Success",
                "Enable Write Cache(controller=0, unit=1): Success",
                "Enable Auto Verify(controller=0, unit=1): Success"}),
            auditTexts());
  EXPECT_EQ(4, unitState(1)["params"]["cacheFlags"].get<int>() & 4);
  EXPECT_EQ(1, unitState(1)["params"]["autoVerify"]);
}

// The report of a migrating unit: its own row, then each half's report
// without header, an empty line before each (the halves' sizes are the
// unit's before and after the migration).
TEST_F(Migration, ReportShowsBothHalves) {
  json u2 = migrating(2, json::array({member(0), member(1)}));
  u2["status"] = 0xAF;
  u2["destinationCapacity"] = 2000000;
  build(0xFF, true, u2);
  UnitsController c0("c0", 0, 8);
  LogicalDiskMigrator u(&c0, "u2", 2, unit(0, 2));
  u.source = new PlainUnit(&c0, "su2", 2, unit(0, 2, 0), LogicalDisk::kTypeSingle, false);
  u.source->typeName = "SINGLE";
  u.destination = new PlainUnit(&c0, "du2", 2, unit(0, 2, 1), LogicalDisk::kTypeSingle, false);
  u.destination->typeName = "SINGLE";
  const Outcome shown = capture([&] { u.showUnit(false); });
  EXPECT_FALSE(shown.thrown) << shown.message;
  EXPECT_EQ(
      "u2       Migrator  MIGRATING      -       50%     -     -       -         \n"
      "\n"
      "su2      SINGLE    OK             -       -       p0    -       0.476837  \n"
      "\n"
      "du2      SINGLE    OK             -       -       p1    -       0.953674  \n",
      shown.out);
}

}  // namespace
