// Drive selection and option checks of the root processor on the default
// simulated system, through a test processor that the root processor runs:
// controller 0 has four drives without enclosure, controller 1 an
// enclosure (252) of twelve drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/frontend/CmdObject.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/services/DocumentTree.h"
#include "cli/framework/FrameworkModelTestSupport.h"
#include "cli/frontend/KeyValue.h"
#include "model/element/PhysicalDevice.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/frontend/TokenCodes.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"
#include "model/element/RaidElementId.h"
#include "model/element/DiskGroup.h"

namespace {

using frameworktest::addOption;
using frameworktest::objectCommand;
using nlohmann::ordered_json;

// Registry ids above the object syntax's CPIDs (1-106), which no processor
// of the tool serves.
constexpr std::uint16_t kTestCpid = 245;
constexpr std::uint16_t kCheckCpid = 246;
constexpr std::uint16_t kGroupCpid = 247;
// firstValueIsAll tests the first value of a key alone, so in a case's enclosure, slot,
// virtual-drive or group list this value has to stand first to mean every object.
constexpr int kAll = TOKEN_OBJ_ALL;
// The enclosure id the older syntax gives "?".
constexpr int kQuestion = 0xCCCC;
// Passed as an enclosure option, this stands for a path without an enclosure part: the rows
// expected for it read /c1/s3, not /c1/e65535/s3. In a drive pair it equals the value
// checkDriveList takes when no enclosure is given. It is also the enclosure id that drives outside
// an enclosure report, as in "65535:1".
constexpr int kNone = 65535;

// Both reads are expected to succeed. A failing one marks the test as failed but does not stop it,
// and the text then shows the initial 0 for that part. The slot is a byte, which std::to_string
// takes as a number, so enclosure 252 and slot 3 give "252:3".
json::TrivialType_T<std::string> position(PhysicalDevice* pd) {
  std::uint16_t enclosure = 0;
  std::uint8_t slot = 0;
  EXPECT_EQ(pd->getEnclosureDeviceId(&enclosure), 0);
  EXPECT_EQ(pd->getSlotNumber(&slot), 0);
  return json::TrivialType_T<std::string>(std::to_string(enclosure) + ":" + std::to_string(slot));
}

// Selects the drives of the command and lists them as "enclosure:slot",
// and the snapshot's drives in the snapshot's order after the selection;
// every row is shown.
struct SelectingProcessor : RVCliRootCp {
  // The status of selectDrives becomes the status of the command, so each case sees directly what
  // the selection answered.
  int process(CpController* cp, ParsedObject* command) override {
    showDetailAlways = 1;
    // The list receives the snapshot's own drive elements, not copies, so the places read below
    // come from the same objects that the snapshot holds.
    ArrayList<PhysicalDevice*> selected(4);
    const int status = selectDrives(cp, dynamic_cast<CmdObject*>(command), &selected);
    json::Array drives;
    for (std::uint32_t i = 0; i < selected.getCount(); ++i) drives.insert(position(selected.get(i)));
    // Returning before the response is touched keeps a failed selection without "Response Data",
    // which the tests check for. A selection that finds some of its drives returns 0 and goes on,
    // with the missing ones named in rows.
    if (status != 0) return status;
    (*responseObject)["Drives"] = drives;
    // Read again after the selection: had selectDrives sorted the snapshot itself instead of its
    // copy, the changed order would show here.
    ArrayList<PhysicalDevice*>* snapshot = nullptr;
    json::Array order;
    if (currentRaidManager->getAllPds(&snapshot) == 0 && snapshot != nullptr) {
      for (std::uint32_t i = 0; i < snapshot->getCount(); ++i) order.insert(position(snapshot->get(i)));
    }
    (*responseObject)["Snapshot"] = order;
    return status;
  }
};

// Answers the virtual-drive and drive-group selection checks for every
// virtual drive, drive group and drive of the snapshot.
struct GroupCheckingProcessor : RVCliRootCp {
  // Each check is put to every element in the snapshot's order, so the arrays in the response
  // follow that order and not the order in which the command names things. Naming groups 5 and 1
  // therefore still lists the drives of group 1 as the snapshot has them.
  int process(CpController*, ParsedObject* command) override {
    KeyValueLookup options(dynamic_cast<CmdObject*>(command)->getKeyValues());
    json::Array vdsSelected;
    json::Array vdsInGroups;
    json::Array groupsSelected;
    json::Array drivesInGroups;
    ArrayList<VirtualDisk*>* vds = nullptr;
    ArrayList<DiskGroup*>* groups = nullptr;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    // The three lists are needed before any check can be asked. If one cannot be read the command
    // ends with -1 and no response, which a case would notice by its status.
    if (currentRaidManager->getVirtualDisks(&vds) != 0 || currentRaidManager->getDiskGroups(&groups) != 0 ||
        currentRaidManager->getAllPds(&drives) != 0) {
      return -1;
    }
    for (std::uint32_t i = 0; i < vds->getCount(); ++i) {
      VirtualDisk* vd = vds->get(i);
      const long number = dynamic_cast<const VdId*>(vd->getId())->getNumber();
      if (isVdSelected(vd, &options)) vdsSelected.insert(json::TrivialType_T<long>(number));
      if (isVdInSelectedDriveGroups(vd, &options)) vdsInGroups.insert(json::TrivialType_T<long>(number));
    }
    // isDriveGroupSelected compares numbers and does not ask whether the group exists. Numbers 0
    // and 1 are the groups of controller 1 and 2 is one past them. The value for "all" equals none
    // of the three, so the "every group" cases expect an empty "Groups selected".
    for (int group = 0; group < 3; ++group) {
      if (isDriveGroupSelected(group, &options)) groupsSelected.insert(json::TrivialType_T<long>(group));
    }
    for (std::uint32_t i = 0; i < drives->getCount(); ++i) {
      PhysicalDevice* drive = drives->get(i);
      bool in = false;
      // Status 0 is expected even while the drives' records cannot be read: these drives are the
      // snapshot's own elements, so membership is settled by comparing pointers and no device id
      // is needed.
      EXPECT_EQ(isDriveInSelectedDriveGroups(drive, &options, &in), 0);
      if (!in) continue;
      // A drive whose record cannot be read by its place in the snapshot.
      std::uint16_t enclosure = 0;
      std::uint8_t slot = 0;
      // Calling position here would fail the test when a record is unreadable, so both reads are
      // tried first and the index is used if either fails.
      if (drive->getEnclosureDeviceId(&enclosure) == 0 && drive->getSlotNumber(&slot) == 0) {
        drivesInGroups.insert(position(drive));
      } else {
        // On controller 1 seven drives outside arrays take indexes 0 to 6. The members of group 0
        // are then #7 and #8, and those of group 1 are #9 to #11.
        drivesInGroups.insert(json::TrivialType_T<std::string>("unread #" + std::to_string(i)));
      }
    }
    (*responseObject)["VDs selected"] = vdsSelected;
    (*responseObject)["VDs in groups"] = vdsInGroups;
    (*responseObject)["Groups selected"] = groupsSelected;
    (*responseObject)["Drives in groups"] = drivesInGroups;
    return 0;
  }
};

// Answers the option checks as a response: each check's answer (1 or 0)
// and the status of its reads.
struct CheckingProcessor : RVCliRootCp {
  // The statuses of the checks are put in the response as data and the command itself returns 0. A
  // case with a failing read can so compare answer and status side by side, where a returned
  // status would leave one number for two checks.
  int process(CpController*, ParsedObject* command) override {
    KeyValueLookup options(dynamic_cast<CmdObject*>(command)->getKeyValues());
    bool drives = false;
    bool vds = false;
    // Both checks run whatever the other answers. This lets one case show that an unreadable drive
    // list, status 3 for the drives, leaves the virtual-drive check at 1 with status 0.
    const int driveStatus = checkDriveList(&options, &drives);
    const int vdStatus = checkVdList(&options, &vds);
    (*responseObject)["Drive list"] = json::TrivialType_T<long>(drives ? 1 : 0);
    (*responseObject)["Drive list status"] = json::TrivialType_T<long>(driveStatus);
    (*responseObject)["VD list"] = json::TrivialType_T<long>(vds ? 1 : 0);
    (*responseObject)["VD list status"] = json::TrivialType_T<long>(vdStatus);
    return 0;
  }
};

// Creator function for one processor type: the type is fixed by the template argument, so the
// number passed in is not used. Each call makes a new processor.
template <class X>
CommandProcessor* make(unsigned short) {
  return new X;
}

// Adds the three test processors to the fixture that runs commands on the simulated system. A test
// reaches one of them by building a command with its CPID.
class DriveSelection : public frameworktest::ManagerTest {
 protected:
  // Runs once before the first test of the suite. The registrations go into the one factory
  // instance and are not taken back here, so the ids must not meet those of real processors. The
  // null pointer handed to makeFunctor serves for its type alone.
  static void SetUpTestSuite() {
    CpSubFactory::getInstance()->registerCreator(
        kTestCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &make<SelectingProcessor>));
    CpSubFactory::getInstance()->registerCreator(
        kCheckCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &make<CheckingProcessor>));
    CpSubFactory::getInstance()->registerCreator(
        kGroupCpid, makeFunctor(static_cast<CpCreator*>(nullptr), &make<GroupCheckingProcessor>));
  }
};

// One path and its outcome. The enclosures and slots become options in the order given, and the
// selection combines every enclosure with every slot: {252, 250} with {1} asks for 252:1 and
// 250:1.
struct Selection {
  const char* name;
  int controller;
  std::vector<int> enclosures;
  std::vector<int> slots;
  // The status that run hands back. The -1 of a selection without drives is expected as 255, its
  // low byte.
  int status;
  const char* drives;  // JSON array, null when nothing is selected
  const char* rows;    // JSON array of "Detailed Status", null for none
};

// A missing drive fails the command when nothing else was selected. With slots 3 and 20 of
// enclosure 252, slot 3 is selected, slot 20 gets a row and the status is 0. With enclosure 7
// every slot gets a row, nothing is selected and the status is 255.
TEST_F(DriveSelection, PathsSelectTheirDrivesAndReportTheMissingOnes) {
  static const Selection kCases[] = {
      {"one slot in an enclosure", 1, {252}, {3}, 0, R"(["252:3"])", nullptr},
      {"a slot list in reverse", 1, {252}, {5, 2}, 0, R"(["252:2","252:5"])", nullptr},
      {"one of two slots missing", 1, {252}, {3, 20}, 0, R"(["252:3"])",
       R"([{"Drive":"/c1/e252/s20","Status":"Failure","ErrCd":255,"ErrMsg":"Drive not found"}])"},
      {"every slot of the enclosure", 1, {252}, {kAll}, 0,
       R"(["252:0","252:1","252:2","252:3","252:4","252:5","252:6","252:7","252:8","252:9","252:10","252:11"])",
       nullptr},
      {"every slot of every enclosure", 1, {kAll}, {kAll}, 0,
       R"(["252:0","252:1","252:2","252:3","252:4","252:5","252:6","252:7","252:8","252:9","252:10","252:11"])",
       nullptr},
      {"a slot of every enclosure", 1, {kAll}, {7}, 0, R"(["252:7"])", nullptr},
      // The object syntax has no "?": the number it stands for in the older
      // syntax names that enclosure alone.
      {"an enclosure numbered as the older syntax's ?", 1, {kQuestion}, {2}, 255, nullptr,
       R"([{"Drive":"/c1/e52428/s2","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 52428 not found"}])"},
      {"an enclosure the controller has not", 1, {7}, {1, 2}, 255, nullptr,
       R"([{"Drive":"/c1/e7/s1","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"},
           {"Drive":"/c1/e7/s2","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"}])"},
      {"every slot of an enclosure the controller has not", 1, {7}, {kAll}, 255, nullptr,
       R"([{"Drive":"/c1/e7/sALL","Status":"Failure","ErrCd":255,"ErrMsg":"Enclosure 7 not found"}])"},
      {"no drive outside the enclosure", 1, {kNone}, {kAll}, 255, nullptr,
       R"([{"Drive":"/c1/sALL","Status":"Failure","ErrCd":255,"ErrMsg":"Drives not found"}])"},
      {"a slot without enclosure on a controller with an enclosure", 1, {kNone}, {3}, 255, nullptr,
       R"([{"Drive":"/c1/s3","Status":"Failure","ErrCd":255,"ErrMsg":"Drive not found"}])"},
      {"a drive without enclosure", 0, {kNone}, {1}, 0, R"(["65535:1"])", nullptr},
      {"every drive without enclosure", 0, {kNone}, {kAll}, 0,
       R"(["65535:0","65535:1","65535:2","65535:3"])", nullptr},
      {"a slot without drive", 0, {kNone}, {9}, 255, nullptr,
       R"([{"Drive":"/c0/s9","Status":"Failure","ErrCd":255,"ErrMsg":"Drive not found"}])"},
  };
  for (const Selection& c : kCases) {
    SCOPED_TRACE(c.name);
    CmdObject* command = objectCommand(TOKEN_SHOW, kTestCpid, static_cast<std::uint8_t>(c.controller));
    for (int e : c.enclosures) addOption(command, TOKEN_OBJ_ENCLOSURE, e);
    for (int s : c.slots) addOption(command, TOKEN_OBJ_SLOT, s);
    // A value that no case expects, so a run that leaves the status unset cannot pass as one of
    // the outcomes.
    int status = -7;
    ordered_json documents = run({command}, &status);
    EXPECT_EQ(status, c.status);
    // The checks below index the first document, so the test stops here if there is not exactly
    // one. That also ends the remaining cases.
    ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
    const ordered_json& commandStatus = documents[0]["Command Status"];
    EXPECT_EQ(commandStatus["Controller"], c.controller);
    if (c.drives != nullptr) {
      EXPECT_EQ(commandStatus["Status"], "Success");
      EXPECT_EQ(documents[0]["Response Data"]["Drives"], ordered_json::parse(c.drives));
    } else {
      EXPECT_EQ(commandStatus["Status"], "Failure");
      // The description is the same for every failing case, a missing enclosure included, because
      // they all end in noneSelected with no drive unread. What was missing is told by the rows.
      EXPECT_EQ(commandStatus["Description"], "No drive found!");
      EXPECT_FALSE(documents[0].contains("Response Data"));
    }
    if (c.rows != nullptr) {
      EXPECT_EQ(commandStatus["Detailed Status"], ordered_json::parse(c.rows));
    } else {
      // Without rows the key itself is absent; an empty array would fail here.
      EXPECT_FALSE(commandStatus.contains("Detailed Status")) << commandStatus.dump(1);
    }
  }
}

// Covers the three outcomes of each check: all found (1, status 0), one missing (0, status 0) and
// unreadable (0 with the read's status). An empty list, or "all" for virtual drives, counts as
// found without a read.
TEST_F(DriveSelection, DriveAndVirtualDriveListChecks) {
  struct Check {
    const char* name;
    // checkDriveList pairs the n-th drive value with the n-th enclosure value, so each pair adds
    // one of both, even where there is no enclosure.
    std::vector<std::pair<int, int>> pairs;  // enclosure, slot
    std::vector<int> vds;
    long drives;
    long vdList;
    const char* failing = nullptr;  // the opcode of a read that fails (status 3)
    long driveStatus = 0;
    long vdStatus = 0;
  };
  // The failing reads differ in reach. Without the configuration both lists are unknown, so both
  // statuses are 3. Without the drive list or the drives' records the virtual-drive check is
  // untouched.
  static const Check kChecks[] = {
      {"no lists", {}, {}, 1, 1},
      {"drives present", {{252, 0}, {252, 11}}, {}, 1, 1},
      {"a drive absent", {{252, 0}, {252, 30}}, {}, 0, 1},
      {"an enclosure numbered as the older syntax's ?", {{kQuestion, 4}}, {}, 0, 1},
      {"a slot named without enclosure on a controller with one", {{kNone, 4}}, {}, 0, 1},
      {"virtual drives present", {}, {0, 1}, 1, 1},
      {"a virtual drive absent", {}, {0, 9}, 1, 0},
      {"all virtual drives", {}, {kAll}, 1, 1},
      // A read that fails answers neither present nor absent.
      {"the drive list unreadable", {{252, 0}}, {0}, 0, 1, "0x02010000", 3, 0},
      {"the drive list unreadable, for a drive that is not there", {{252, 30}}, {}, 0, 1, "0x02010000", 3, 0},
      {"the configuration unreadable", {{252, 0}}, {0}, 0, 0, "0x04010000", 3, 3},
      {"the drives' records unreadable", {{252, 0}}, {}, 0, 1, "0x02020000", 3, 0},
  };
  for (const Check& c : kChecks) {
    SCOPED_TRACE(c.name);
    if (c.failing != nullptr) hook({{"opcode", c.failing}, {"controller", kMgmtSimIndex}, {"status", 3}});
    CmdObject* command = objectCommand(TOKEN_SHOW, kCheckCpid, 1);
    for (const auto& [enclosure, slot] : c.pairs) {
      addOption(command, TOKEN_OBJ_PD, slot);
      addOption(command, TOKEN_OBJ_ENCLOSURE, enclosure);
    }
    for (int vd : c.vds) addOption(command, TOKEN_OBJ_VD, vd);
    int status = -7;
    ordered_json documents = run({command}, &status);
    std::string error;
    // Hooks are cleared right after the run and before the assertions that can leave the test, so
    // that a failing read does not reach the next case.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]["Response Data"]["Drive list"], c.drives);
    EXPECT_EQ(documents[0]["Response Data"]["Drive list status"], c.driveStatus);
    EXPECT_EQ(documents[0]["Response Data"]["VD list"], c.vdList);
    EXPECT_EQ(documents[0]["Response Data"]["VD list status"], c.vdStatus);
  }
}

// A drive list that cannot be read selects nothing and says so with the
// read's status; it is no controller without the drives named.
TEST_F(DriveSelection, AnUnreadableDriveListIsNamedWithItsStatus) {
  const struct {
    const char* name;
    const char* failing;
    std::vector<int> enclosures;
    std::vector<int> slots;
  } cases[] = {
      {"a slot of an enclosure", "0x02010000", {252}, {3}},
      {"every slot of every enclosure", "0x02010000", {kAll}, {kAll}},
      {"the JBOD list", "0x02010100", {252}, {3}},
      {"the configuration", "0x04010000", {252}, {kAll}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hook({{"opcode", c.failing}, {"controller", kMgmtSimIndex}, {"status", 3}});
    CmdObject* command = objectCommand(TOKEN_SHOW, kTestCpid, 1);
    for (int e : c.enclosures) addOption(command, TOKEN_OBJ_ENCLOSURE, e);
    for (int slot : c.slots) addOption(command, TOKEN_OBJ_SLOT, slot);
    int status = -7;
    ordered_json documents = run({command}, &status);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    // The read's status 3 comes through unchanged because its low byte is not 0; selectionResult
    // would turn a status such as 0x100 into -1.
    EXPECT_EQ(status, 3);
    ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
    const ordered_json& commandStatus = documents[0]["Command Status"];
    EXPECT_EQ(commandStatus["Status"], "Failure");
    EXPECT_EQ(commandStatus["Description"], "Failed to get Physical Drive Information (status 0x3)");
    // No row is expected because selectDrives gives up on the drive list before it looks at a
    // single slot of the path.
    EXPECT_FALSE(commandStatus.contains("Detailed Status")) << commandStatus.dump(1);
    EXPECT_FALSE(documents[0].contains("Response Data"));
  }
}

// Controller 1 with a second enclosure, 250, holding the drives that were in
// slots 8 to 11 of enclosure 252 (device ids 16 to 19) in its slots 0 to 3.
// The snapshot lists the drives outside arrays first, then those of each
// array, each part by device id; selections come sorted by enclosure and
// slot, and the snapshot keeps its own order.
TEST_F(DriveSelection, SeveralEnclosuresComeSortedAndTheSnapshotKeepsItsOrder) {
  nlohmann::json system = defaultFixture();
  nlohmann::json& controller = system["controllers"][kMgmtSimIndex];
  // A copy, so the changes below leave enclosure 252 as it is, while the controller above is a
  // reference and writes through to the system.
  nlohmann::json second = controller["enclosures"][0];
  second["deviceId"] = 250;
  second["slots"] = 4;
  second["sasAddress"] = "0x500605b00d0c7e7f";
  second["position"] = 2;
  controller["enclosures"].push_back(second);
  for (nlohmann::json& drive : controller["drives"]) {
    const int device = drive["deviceId"];
    // Device ids 16 to 19 move to slots 0 to 3, for example 18 to slot 2. The other drives keep
    // their places, and device ids and arrays are not changed.
    if (device >= 16 && device <= 19) {
      drive["enclosure"] = 250;
      drive["slot"] = device - 16;
    }
  }
  // The edits so far touch the JSON alone. The simulator has to take the new system first, and the
  // library is then started again on it.
  resetTo(system.dump());
  ASSERT_EQ(reinitialiseLibrary(), 0);

  const ordered_json snapshot = ordered_json::parse(
      R"(["252:2","252:3","252:7","250:0","250:1","250:2","250:3","252:0","252:1","252:4","252:5","252:6"])");
  const struct {
    const char* name;
    std::vector<int> enclosures;
    std::vector<int> slots;
    const char* drives;
  } cases[] = {
      {"every slot of every enclosure", {kAll}, {kAll},
       R"(["250:0","250:1","250:2","250:3","252:0","252:1","252:2","252:3","252:4","252:5","252:6","252:7"])"},
      {"a slot of two enclosures named high first", {252, 250}, {1}, R"(["250:1","252:1"])"},
      {"slots of every enclosure in reverse", {kAll}, {3, 0}, R"(["250:0","250:3","252:0","252:3"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CmdObject* command = objectCommand(TOKEN_SHOW, kTestCpid, 1);
    for (int e : c.enclosures) addOption(command, TOKEN_OBJ_ENCLOSURE, e);
    for (int slot : c.slots) addOption(command, TOKEN_OBJ_SLOT, slot);
    int status = -7;
    ordered_json documents = run({command}, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
    EXPECT_EQ(documents[0]["Response Data"]["Drives"], ordered_json::parse(c.drives));
    // The same order is expected after every case, whichever drives were selected and sorted.
    EXPECT_EQ(documents[0]["Response Data"]["Snapshot"], snapshot);
  }
}

// Controller 1: drive group 0 is array 0 (drives 252:0 and 252:1, virtual
// drive 0), drive group 1 is array 1 (252:4 to 252:6, virtual drive 1). The
// snapshot lists the seven drives outside arrays first, then the members.
TEST_F(DriveSelection, VirtualDriveAndDriveGroupSelectionChecks) {
  // The expected text is the whole response, so a check that answers yes where it should not fails
  // the case too. Group 5 is past the two groups of the controller and is passed over, while group
  // 1 named after it is still searched.
  const struct {
    const char* name;
    std::vector<int> vds;
    std::vector<int> groups;
    const char* expected;
    const char* failing = nullptr;  // a read failing throughout
  } cases[] = {
      {"nothing named", {}, {},
       R"({"VDs selected":[],"VDs in groups":[],"Groups selected":[],"Drives in groups":[]})"},
      {"a virtual drive", {1}, {},
       R"({"VDs selected":[1],"VDs in groups":[],"Groups selected":[],"Drives in groups":[]})"},
      {"both virtual drives and the first group", {0, 1}, {0},
       R"({"VDs selected":[0,1],"VDs in groups":[0],"Groups selected":[0],"Drives in groups":["252:0","252:1"]})"},
      {"the second group", {}, {1},
       R"({"VDs selected":[],"VDs in groups":[1],"Groups selected":[1],
           "Drives in groups":["252:4","252:5","252:6"]})"},
      {"every group", {}, {kAll},
       R"({"VDs selected":[],"VDs in groups":[0,1],"Groups selected":[],
           "Drives in groups":["252:0","252:1","252:4","252:5","252:6"]})"},
      {"a group past the last is skipped", {}, {5, 1},
       R"({"VDs selected":[],"VDs in groups":[1],"Groups selected":[1],
           "Drives in groups":["252:4","252:5","252:6"]})"},
      // A member whose record cannot be read is still in its group.
      {"every group, the drives' records unreadable", {}, {kAll},
       R"({"VDs selected":[],"VDs in groups":[0,1],"Groups selected":[],
           "Drives in groups":["unread #7","unread #8","unread #9","unread #10","unread #11"]})",
       "0x02020000"},
      {"the second group, the drives' records unreadable", {}, {1},
       R"({"VDs selected":[],"VDs in groups":[1],"Groups selected":[1],
           "Drives in groups":["unread #9","unread #10","unread #11"]})",
       "0x02020000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CmdObject* command = objectCommand(TOKEN_SHOW, kGroupCpid, 1);
    for (int vd : c.vds) addOption(command, TOKEN_OBJ_VD, vd);
    for (int group : c.groups) addOption(command, TOKEN_OBJ_DG, group);
    // Set just before the run, so the failing read is in force while the lists are loaded as well
    // as during the checks. The lists are still expected to load, since only the records of single
    // drives are unreadable.
    if (c.failing != nullptr) hook({{"opcode", c.failing}, {"controller", kMgmtSimIndex}, {"status", 3}});
    int status = -7;
    ordered_json documents = run({command}, &status);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(documents.size(), 1u) << documents.dump(1);
    EXPECT_EQ(documents[0]["Response Data"], ordered_json::parse(c.expected));
  }
}

}  // namespace
