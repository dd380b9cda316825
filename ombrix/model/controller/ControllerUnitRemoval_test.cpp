// Units leaving a simulated controller: the "deleteunit", "remove" and
// "export" commands and the confirmations of deletion and removal.
#include <string>

#include <gtest/gtest.h>

#include "ombrix/model/controller/ControllerCommandTest.h"
#include "hwsim/Json.h"

namespace {

using ctrltest::calls;
using ctrltest::ControllerCommandTest;
using ctrltest::Outcome;
using nlohmann::json;

// Controller 0 with three units of two drives each: u0 on p0 and p1, u1 on p2 and p3, u2 on p4 and
// p5. The simulated units and the controller's own unit objects are separate records, and a
// removal has to change both, so the tests check each of them.
class UnitRemoval : public ControllerCommandTest {
 protected:
  void SetUp() override {
    ControllerCommandTest::SetUp();
    json b = besk(0, 8, {{"ports", 8}});
    for (int p = 0; p < 6; ++p) b["drives"].push_back(drive(p));
    b["units"] = {unitOf(0, 0, {member(0), member(1)}), unitOf(1, 0, {member(2), member(3)}),
                  unitOf(2, 0, {member(4), member(5)})};
    build(json::array({b}), 0, 8);
    // The objects are added by hand after build(), since the commands look units up in the
    // controller's map and not in the simulator.
    for (int u = 0; u < 3; ++u) controller->addUnit(u, 0);
    // Only p3 gets a port object. That is why "remove p4" ends in error 9 below although a drive
    // sits on that port.
    controller->addPort(3);
  }
  // Asks the simulator, not the controller's map, which units still exist; a state without a
  // "units" entry counts as none.
  std::vector<int> simulatedUnits() {
    std::vector<int> numbers;
    const json state = CmlSimTest::controller(0);
    for (const json& u : state.value("units", json::array())) numbers.push_back(u["number"].get<int>());
    return numbers;
  }
  // count() does not insert, so asking for a missing key leaves the map as it is.
  bool hasUnitObject(const std::string& key) { return controller->unitMap().count(key) != 0; }
};

// The command passes 1 for skipConfirmation, so the expected output holds no question. Without
// "noscan" the flag stays 1, which the audit text shows as yes.
TEST_F(UnitRemoval, DeleteUnitCommandDeletesWithoutAsking) {
  const Outcome o = run("deleteunit u1");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Deleting unit c0/u1 ...Done.\n\n", o.out);
  EXPECT_EQ((std::vector<int>{0, 2}), simulatedUnits());
  EXPECT_FALSE(hasUnitObject("u1"));
  EXPECT_EQ((std::vector<std::string>{"Delete Unit(controller=0, unit=1, make os aware=yes): Success"}),
            auditTexts());
}

TEST_F(UnitRemoval, AFinalNoscanCounts) {
  // Whether or not anything follows it, noscan keeps the operating system
  // out of it.
  EXPECT_EQ(0u, run("deleteunit u0 noscan").code);
  EXPECT_EQ(0u, run("remove u2 noscan").code);
  EXPECT_EQ((std::vector<std::string>{
                "Delete Unit(controller=0, unit=0, make os aware=no): Success",
                "Remove Unit(controller=0, unit=2, make os aware=no): Success"}),
            auditTexts());
  EXPECT_EQ((std::vector<int>{1}), simulatedUnits());
}

// The order of the checks decides the code. "p3 x" is refused with 16 for the extra word before
// the port is looked up, while "p3x" gets as far as the port check and gives 9. "u0x" passes
// namesObject(), which looks at two characters only, and is then stopped by digitsAfterFirst()
// with 16.
TEST_F(UnitRemoval, MalformedDeleteAndRemoveWordsAreRefused) {
  const struct {
    const char* line;
    unsigned code;
  } rows[] = {
      {"deleteunit u0 now", 16},   {"deleteunit u0 noscan x", 16}, {"deleteunit u7", 6},
      {"remove", 16},              {"remove u0 now", 16},          {"remove u0 noscan x", 16},
      {"remove u0x", 16},          {"remove u7", 6},               {"remove p3x", 9},
      {"remove p4", 9},            {"remove p3 x", 16},            {"remove x", 16},
      {"export 0", 16},
  };
  // The rows run on one controller, so each relies on the refusals before it having changed
  // nothing.
  for (const auto& row : rows) EXPECT_EQ(row.code, run(row.line).code) << row.line;
  EXPECT_EQ((std::vector<int>{0, 1, 2}), simulatedUnits());
  EXPECT_TRUE(auditTexts().empty());
  // A port looked up and refused is not added to the port map.
  EXPECT_EQ(1u, controller->portMap().size());
}

// removeCommand() passes 0 for exportUnit whichever word was typed, so the audit log names both as
// "Remove Unit".
TEST_F(UnitRemoval, RemoveAndExportBothRemove) {
  Outcome o = run("remove u0");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ("Removing /c0/u0 ... Done.\n\n", o.out);
  o = run("export u1");
  EXPECT_EQ(0u, o.code) << o.message;
  EXPECT_EQ((std::vector<std::string>{
                "Remove Unit(controller=0, unit=0, make os aware=yes): Success",
                "Remove Unit(controller=0, unit=1, make os aware=yes): Success"}),
            auditTexts());
  EXPECT_FALSE(hasUnitObject("u0"));
  EXPECT_FALSE(hasUnitObject("u1"));
  EXPECT_TRUE(hasUnitObject("u2"));
}

// A removal is an export and then the drives' removals: a drive that
// stays after the unit went leaves the unit gone, its object dropped (the
// shell goes on without it); a refused export leaves both as they were.
TEST_F(UnitRemoval, ARefusedDriveRemovalLeavesTheUnitGoneAndNamesTheDrive) {
  // One request is refused, and it is the removal of the drive on p2; the drive on p3 still goes.
  // The failure counted in drivesLeft is what makes removeUnit() drop the unit's object before it
  // raises the error.
  addHook({{"qzOpcode", "0xA"}, {"fwError", "0x010C"}, {"count", 1}});
  Outcome o = run("remove u1");
  EXPECT_NE(0u, o.code);
  EXPECT_EQ("Removing /c0/u1 ... \nThe unit /c0/u1 is removed; the drives of it that could not be removed stay on "
            "their ports.\nThe drive(s) of it that were removed: [/c0/p3].\n",
            o.out);
  EXPECT_EQ("The drive of /c0/p2 could not be removed: (0x03:0x010C): Parameter index does not exist\n", o.err);
  EXPECT_EQ((std::vector<int>{0, 2}), simulatedUnits());
  EXPECT_FALSE(hasUnitObject("u1"));
  // Here the unit's own departure is refused. No drive failure is counted, so removeUnit() keeps
  // the object, and the output ends after the progress text.
  addHook({{"qzOpcode", "0x15"}, {"fwError", "0x010C"}, {"count", 1}});
  o = run("remove u2");
  EXPECT_NE(0u, o.code);
  EXPECT_EQ("Removing /c0/u2 ... ", o.out);
  EXPECT_EQ((std::vector<int>{0, 2}), simulatedUnits());
  EXPECT_TRUE(hasUnitObject("u2"));
}

TEST_F(UnitRemoval, RemoveOfAPortRemovesItsDriveWithoutAsking) {
  EXPECT_EQ(0u, run("remove p3").code);
  // The 1 is the argument removeCommand() hands to the port's remove().
  EXPECT_EQ((std::vector<std::string>{"p3.remove 1"}), calls());
}

TEST_F(UnitRemoval, DeletionAsksFirst) {
  const std::string question =
      "Deleting /c0/u1 will cause the data on the unit to be permanently lost.\n"
      "Do you want to continue ? Y|N [N]: ";
  {
    fetest::CapturedStreams streams("n\n");
    // The last argument, 0, turns the question on. A declined deletion also returns 0, so the
    // return value cannot tell it from a finished one; the shell's failure mark and the surviving
    // unit can.
    EXPECT_EQ(0, controller->deleteUnit("u1", 1, 0));
    EXPECT_EQ(question + "The command is aborted.\n", streams.out());
  }
  EXPECT_TRUE(shell->hasFailed()) << "an aborted command fails the run";
  EXPECT_EQ((std::vector<int>{0, 1, 2}), simulatedUnits());
  EXPECT_TRUE(hasUnitObject("u1"));
  {
    // Two lines of input are needed: "maybe" is not accepted and brings the question up again,
    // then "yes" lets the deletion run.
    fetest::CapturedStreams streams("maybe\nyes\n");
    EXPECT_EQ(0, controller->deleteUnit("u1", 1, 0));
    // An answer that is none of the four asks again.
    EXPECT_EQ(question + question + "Deleting unit c0/u1 ...Done.\n\n",
              streams.out());
  }
  EXPECT_EQ((std::vector<int>{0, 2}), simulatedUnits());
  EXPECT_FALSE(hasUnitObject("u1"));
}

// The question of a removal names the unit's state, which the unit's
// status text gives.
TEST_F(UnitRemoval, RemovalOfAnInoperableUnitWarnsOfTheCache) {
  // The current state is copied, u2 is given status 0, and a controller is built again from the
  // same drives and units. The warning must then appear for u2 and stay away for u0.
  json state = CmlSimTest::controller(0);
  state["units"][2]["status"] = 0;
  json b = besk(0, 8, {{"ports", 8}});
  b["drives"] = state["drives"];
  b["units"] = state["units"];
  build(json::array({b}), 0, 8);
  for (int u = 0; u < 3; ++u) controller->addUnit(u, 0);
  {
    fetest::CapturedStreams streams("no\n");
    EXPECT_EQ(0, controller->removeUnit("u2", 1, 0, 0));
    EXPECT_EQ(
        "Removing /c0/u2 will take the unit offline.\n"
        "Any unflushed cache associated with this unit will be deleted.\n"
        "Do you want to continue ? Y|N [N]: The command is aborted.\n",
        streams.out());
  }
  fetest::CapturedStreams streams("y\n");
  // The arguments after the name are makeOsAware 0, exportUnit 1 and skipConfirmation 0, so the
  // question is asked and the audit log shows an export with "no".
  EXPECT_EQ(0, controller->removeUnit("u0", 0, 1, 0));
  EXPECT_EQ(
      "Removing /c0/u0 will take the unit offline.\n"
      "Do you want to continue ? Y|N [N]: Removing /c0/u0 ... Done.\n\n",
      streams.out());
  // The export flag exports.
  EXPECT_EQ((std::vector<std::string>{"Export Unit(controller=0, unit=0, make os aware=no): Success"}),
            auditTexts());
  EXPECT_EQ((std::vector<int>{1, 2}), simulatedUnits());
}

TEST_F(UnitRemoval, ALibraryFailureLeavesTheUnitMap) {
  // No count is given, unlike in the drive removal test. deleteUnit() raises the error before it
  // reaches dropUnitObject(), so the simulated unit and its object both stay.
  addHook({{"qzOpcode", "0x15"}, {"fwError", "0x010C"}});
  const Outcome o = run("deleteunit u0");
  // A library failure ends with all bits set, which keeps it apart from the small CLI codes such
  // as 6 or 16.
  EXPECT_EQ(~0u, o.code);
  EXPECT_NE(std::string::npos, o.message.find("0x010C")) << o.message;
  EXPECT_EQ("Deleting unit c0/u0 ...Failed.\n", o.out);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), simulatedUnits());
  EXPECT_TRUE(hasUnitObject("u0"));
}

}  // namespace

namespace {

using ctrltest::ControllerCommandTest;
using nlohmann::json;

class UnitMigration : public ControllerCommandTest {};

// The refusals come in the order generation, kind, unit: 24, then 46, then 6. Each part of the
// test gets past the earlier checks to reach its own.
TEST_F(UnitMigration, RefusedOnTheOlderFamilyAndForUnknownKinds) {
  useControllers(json::array({besk(0, 8), arvo(1)}));
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<ctrltest::TestController>(1, 3);
  }
  std::stringstream none;
  try {
    // No unit was added to this controller, so 24 instead of 6 shows that the generation is
    // checked before the unit is looked up.
    controller->migrateUnit("u0", "raid5", none);
    ADD_FAILURE() << "nothing was raised";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(24u, e.getCode());
  }
  {
    fetest::CapturedStreams quiet;
    controller = std::make_unique<ctrltest::TestController>(0, 8);
  }
  controller->addUnit(0, 0);
  // Kinds are compared whole and with case: "raid" is only a prefix of known words, and "RAID5"
  // differs from "raid5".
  for (const char* type : {"raid", "jbod", "spare", "RAID5", ""}) {
    try {
      controller->migrateUnit("u0", type, none);
      ADD_FAILURE() << type;
    } catch (const QZ_Exception& e) {
      EXPECT_EQ(46u, e.getCode()) << type;
    }
  }
  try {
    // The kind is valid here, so getUnit() is what refuses, before migrateUnit() touches the unit
    // map.
    controller->migrateUnit("u7", "raid5", none);
    ADD_FAILURE() << "nothing was raised";
  } catch (const QZ_Exception& e) {
    EXPECT_EQ(6u, e.getCode());
  }
  EXPECT_EQ(1u, controller->unitMap().count("u0"));
}

}  // namespace
