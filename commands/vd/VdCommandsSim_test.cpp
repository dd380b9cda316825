// The drive-group show, settings and mirror join and the preserved-cache
// discard on the simulated default system, run through the root processor
// as quendix runs them: the numbers the drive groups are shown and set
// under when one of them cannot be read, and what a read that fails stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hwsim/Json.h"

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/framework/CpController.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/RVCliRootCp.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/ServicesTestSupport.h"
#include "commands/cache/MirrorCp.h"
#include "commands/cache/PreservedCacheCp.h"
#include "commands/cache/SetDgCp.h"
#include "commands/vd/CpShowDgrp.h"
#include "data/config/SpanDataQdx.h"
#include "data/config/VdDataQdx.h"
#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/RaidElementData.h"
#include "model/element/RaidElementFactory.h"
#include "model/element/RaidElementId.h"
#include "model/element/Spare.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"

namespace {

using modeltest::RaidModelTest;
using ordered_json = nlohmann::ordered_json;

constexpr int kAllGroups = -1;

using Options = std::vector<std::pair<int, std::string>>;

void registerProcessors() {
  static const bool registered = [] {
    CpSubFactory* factory = CpSubFactory::getInstance();
    factory->registerCreator(TOKEN_CPID_SHOW_DG, makeFunctor(static_cast<CpCreator*>(nullptr), &CpShowDgrp::create));
    factory->registerCreator(TOKEN_CPID_SET_DG_PROPERTY,
                             makeFunctor(static_cast<CpCreator*>(nullptr), &SetDgCp::create));
    factory->registerCreator(TOKEN_CPID_DG_MIRROR, makeFunctor(static_cast<CpCreator*>(nullptr), &MirrorCp::create));
    factory->registerCreator(TOKEN_CPID_PRESERVED_CACHE,
                             makeFunctor(static_cast<CpCreator*>(nullptr), &PreservedCacheCp::create));
    return true;
  }();
  (void)registered;
}

// The command of the given verb and processor with its options, run on the
// controller as quendix runs it; the printed document of the controller,
// and the status in *status.
ordered_json runCommand(Controller* controller, int verb, int cpid, const Options& options, int* status) {
  auto* command = new CmdObject;
  command->setCommandId(static_cast<unsigned short>(verb));
  command->setCpid(static_cast<unsigned short>(cpid));
  command->setObjectSyntax(1);
  for (const auto& [key, value] : options)
    command->getKeyValues()->push_back(makeKeyValue(static_cast<unsigned short>(key), value));
  CpController cp(controller, command);
  RVCliRootCp root;
  setOutputMode(kOutputModeJson);
  StdoutCapture out;
  *status = root.process(&cp, command);
  const std::string text = out.finish();
  setOutputMode(kOutputModeText);
  const ordered_json parsed = ordered_json::parse(text, nullptr, false);
  EXPECT_TRUE(parsed.is_object()) << text;
  const ordered_json controllers = parsed.is_object() ? parsed.value("Controllers", ordered_json::array())
                                                       : ordered_json::array();
  EXPECT_EQ(controllers.size(), 1u) << text;
  return controllers.empty() ? ordered_json::object() : controllers[0];
}

// The rows of the command's Detailed Status, each the given members joined
// by a space (numbers as JSON).
std::vector<std::string> detailedRows(const ordered_json& document, std::initializer_list<const char*> members) {
  std::vector<std::string> rows;
  const ordered_json summary = document.value("Command Status", ordered_json::object());
  for (const auto& row : summary.value("Detailed Status", ordered_json::array())) {
    std::string line;
    for (const char* member : members) {
      const ordered_json value = row.value(member, ordered_json());
      if (!line.empty()) line += " ";
      line += value.is_string() ? value.get<std::string>() : value.dump();
    }
    rows.push_back(line);
  }
  return rows;
}

class DriveGroupShowTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    registerProcessors();
    ASSERT_NO_FATAL_FAILURE(prepareSystem());
    // The management controller's two drive groups, with a group whose
    // arrays cannot be read put before them: the controller's list as
    // the snapshot would hold it with its first group unreadable.
    RaidManager* rm = manager(mgmt());
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<DiskGroup*>* groups = nullptr;
    ASSERT_EQ(rm->getDiskGroups(&groups), 0);
    ASSERT_EQ(groups->getCount(), 2);
    auto* unreadable = static_cast<DiskGroup*>(RaidElementFactory::getInstance()->create(
        kElementDiskGroup, new DgData(mgmt(), new DiskGroupId(9)), mgmt()));
    ASSERT_NE(unreadable, nullptr);
    ArrayList<Array*>* none = nullptr;
    ASSERT_NE(unreadable->getArrays(&none), 0);
    DiskGroup* first = groups->get(0);
    DiskGroup* second = groups->get(1);
    groups->remove(1);
    groups->remove(0);
    groups->add(unreadable);
    groups->add(first);
    groups->add(second);
  }

  // The show of the given drive groups (kAllGroups for /dall), with "all"
  // when asked; the printed document and the status in *status.
  ordered_json show(std::initializer_list<int> numbers, bool all, int* status) {
    return run(TOKEN_SHOW, TOKEN_CPID_SHOW_DG, numbers, all ? TOKEN_ALL : 0, "", status);
  }

  // The given drive groups' transport setting cleared.
  ordered_json clearTransport(std::initializer_list<int> numbers, int* status) {
    return run(TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY, numbers, TOKEN_TRANSPORT, std::to_string(TOKEN_OFF), status);
  }

  // Changes the simulated system before the groups are read (the default
  // system as it is).
  virtual void prepareSystem() {}

  // The command of the given verb and processor on the drive groups, with
  // one option (none when 0).
  ordered_json run(int verb, int cpid, std::initializer_list<int> numbers, int option, const std::string& value,
                   int* status) {
    Options options;
    for (int n : numbers) options.emplace_back(TOKEN_OBJ_DG, std::to_string(n == kAllGroups ? TOKEN_OBJ_ALL : n));
    if (option != 0) options.emplace_back(option, value);
    return runCommand(mgmt(), verb, cpid, options, status);
  }
};

// The show's own document (the report nests it under "Response Data"
// twice); empty when absent.
ordered_json responseData(const ordered_json& document) {
  return document.value("Response Data", ordered_json::object()).value("Response Data", ordered_json::object());
}

// The numbers of the topology's group rows, in order, once each.
std::vector<int> groupNumbers(const ordered_json& document) {
  std::vector<int> numbers;
  for (const auto& row : responseData(document).value("TOPOLOGY", ordered_json::array())) {
    const ordered_json number = row.value("DG", ordered_json());
    if (!number.is_number() || row.value("Arr", ordered_json()) != "-") continue;
    numbers.push_back(number.get<int>());
  }
  return numbers;
}

// One member of every row of a list of the response; none without the
// list.
std::vector<std::string> column(const ordered_json& data, const char* list, const char* member) {
  std::vector<std::string> values;
  if (!data.contains(list)) return values;
  for (const auto& row : data[list]) values.push_back(row.value(member, std::string("<absent>")));
  return values;
}

const ordered_json kUnreadableRow = {
    {"DG", 0}, {"Status", "Failed"}, {"ErrCd", 255}, {"ErrMsg", "Failed to read the drive group"}};

TEST_F(DriveGroupShowTest, AGroupThatCannotBeReadKeepsItsNumber) {
  struct Case {
    const char* name;
    std::initializer_list<int> numbers;
    int status;
    std::vector<int> shown;
    ordered_json detailed;
  } cases[] = {
      // Every group: the unreadable one fails under its number 0, the
      // others are 1 and 2 as in the controller's list (they were shown
      // as 0 and 1, so /c1/d0 named another group than the one shown).
      {"all", {kAllGroups}, 255, {1, 2}, ordered_json::array({kUnreadableRow})},
      {"the unreadable one", {0}, 255, {}, ordered_json::array({kUnreadableRow})},
      // A group the show does not name does not fail it.
      {"the one after it", {1}, 0, {1}, nullptr},
      {"the last one", {2}, 0, {2}, nullptr},
      // Past the list: not found, after the unreadable row, whose status
      // the show keeps.
      {"the unreadable one and one past the list", {0, 3}, 255, {},
       ordered_json::array({kUnreadableRow, {{"DG", 3}, {"Status", "Not found"}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = 0;
    const ordered_json document = show(c.numbers, false, &status);
    EXPECT_EQ(status, c.status);
    const ordered_json summary = document.value("Command Status", ordered_json::object());
    EXPECT_EQ(summary.value("Status", std::string()), c.status == 0 ? "Success" : "Failure");
    EXPECT_EQ(summary.value("Description", std::string()),
              c.status == 0 ? "Show Diskgroup Succeeded" : "Failed to read the drive group (status 0xFF)");
    EXPECT_EQ(summary.value("Detailed Status", ordered_json()), c.detailed);
    EXPECT_EQ(groupNumbers(document), c.shown);
  }
}

// With "all", the drives and virtual drives of the readable groups are
// still theirs: a group that cannot be read does not end the search of the
// groups named after it.
TEST_F(DriveGroupShowTest, AGroupThatCannotBeReadHidesNoOtherGroupsDrives) {
  int status = 0;
  const ordered_json everything = show({kAllGroups}, true, &status);
  EXPECT_EQ(status, 255);
  const ordered_json data = responseData(everything);
  EXPECT_EQ(column(data, "DG Drive LIST", "EID:Slt"),
            (std::vector<std::string>{"252:0", "252:1", "252:4", "252:5", "252:6"}));
  // Outside every group only drives that are in none (no online drive).
  const std::vector<std::string> outside = column(data, "UN-CONFIGURED DRIVE LIST", "State");
  EXPECT_FALSE(outside.empty());
  EXPECT_EQ(std::count(outside.begin(), outside.end(), "Onln"), 0);
  EXPECT_EQ(column(data, "VD LIST", "DG/VD"), (std::vector<std::string>{"1/0", "2/1"}));

  const ordered_json named = show({0, 1}, true, &status);
  EXPECT_EQ(status, 255);
  const ordered_json namedData = responseData(named);
  EXPECT_EQ(column(namedData, "DG Drive LIST", "EID:Slt"), (std::vector<std::string>{"252:0", "252:1"}));
  EXPECT_EQ(column(namedData, "VD LIST", "DG/VD"), (std::vector<std::string>{"1/0"}));
}

// The drive-group cell of each drive row: a group that cannot be read
// hides no other group's member (a drive is in one group at most), and a
// drive its own record places in no array is in none of them, the
// unreadable one too.
TEST_F(DriveGroupShowTest, AGroupThatCannotBeReadLeavesTheOtherDrivesTheirGroups) {
  int status = 0;
  const ordered_json data = responseData(show({kAllGroups}, true, &status));
  auto groupsOf = [&data](const char* list) {
    std::vector<std::string> cells;
    for (const auto& row : data.value(list, ordered_json::array()))
      cells.push_back(row.value("DG", ordered_json()).dump());
    return cells;
  };
  EXPECT_EQ(groupsOf("DG Drive LIST"), (std::vector<std::string>{"1", "1", "2", "2", "2"}));
  // The two foreign drives are "F" whatever the groups.
  EXPECT_EQ(groupsOf("UN-CONFIGURED DRIVE LIST"),
            (std::vector<std::string>{"\"-\"", "\"-\"", "\"-\"", "\"-\"", "\"-\"", "\"F\"", "\"F\""}));
}

// A setting of every group names the unreadable one under its number with
// a failed row (it was passed over without one) and goes on to the others,
// under their own numbers (this controller cannot transport a group, which
// each row says); the command fails.
TEST_F(DriveGroupShowTest, AGroupThatCannotBeReadIsASettingsFailureUnderItsNumber) {
  int status = 0;
  const ordered_json document = clearTransport({kAllGroups}, &status);
  EXPECT_NE(status, 0);
  const ordered_json summary = document.value("Command Status", ordered_json::object());
  EXPECT_EQ(summary.value("Status", std::string()), "Failure");
  std::vector<std::string> rows;
  for (const auto& row : summary.value("Detailed Status", ordered_json::array()))
    rows.push_back(row.value("DG", ordered_json()).dump() + " " + row.value("Status", std::string()) + " " +
                   row.value("Description", std::string()));
  EXPECT_EQ(rows, (std::vector<std::string>{"0 Failed Failed to read the drive group", "1 Failed Transport of Disk group is not Supported",
                                            "2 Failed Transport of Disk group is not Supported"}));
}

// The management controller offering mirror joins (allowed-operations byte
// 1509 bit 6) and the transport of drive groups, with the same unreadable
// group put before its two groups.
class DriveGroupChangeTest : public DriveGroupShowTest {
 protected:
  void prepareSystem() override {
    nlohmann::json system = defaultFixture();
    nlohmann::json& fields = system["controllers"][kMgmtSimIndex]["records"]["ctrlInfo"]["fields"];
    fields["ldOperations"] = {255, 86, 1, 0};
    fields["maxTransportableLds"] = 4;
    resetTo(system.dump());
    ASSERT_NO_FATAL_FAILURE(discover());
  }
  void TearDown() override {
    DriveGroupShowTest::TearDown();
    // Only once the arrays that list it are gone.
    spare_.reset();
  }

  std::unique_ptr<Spare> spare_;
};

// A join of every group names the unreadable one under its number with a
// failed row (the command used to end there, with no report) and asks the
// others under their own numbers (neither has a mirror to join).
TEST_F(DriveGroupChangeTest, AGroupThatCannotBeReadIsAJoinFailureUnderItsNumber) {
  journalOn();
  int status = 0;
  const ordered_json document = run(TOKEN_ADD, TOKEN_CPID_DG_MIRROR, {kAllGroups}, TOKEN_SOURCE_PATH, "0", &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(detailedRows(document, {"DG", "Status", "Description"}),
            (std::vector<std::string>{"0 Failed Failed to read the drive group",
                                      "1 Failed DG does not have mirror or join mirror is not supported",
                                      "2 Failed DG does not have mirror or join mirror is not supported"}));
  EXPECT_TRUE(dcmds(0x03110300).empty());
}

// A dedicated spare whose drive cannot be found may be one kept for its
// enclosure: the group it serves is not made transport ready (it was, as
// one without such spares), and the other group named still is.
TEST_F(DriveGroupChangeTest, ASpareThatCannotBeReadMakesNoGroupTransportReady) {
  ArrayList<DiskGroup*>* groups = nullptr;
  ASSERT_EQ(manager(mgmt())->getDiskGroups(&groups), 0);
  ArrayList<Array*>* arrays = nullptr;
  ASSERT_EQ(groups->get(1)->getArrays(&arrays), 0);
  spare_.reset(static_cast<Spare*>(
      RaidElementFactory::getInstance()->create(kElementSpare, new SpareDataQdx(mgmt()), mgmt())));
  ASSERT_NE(spare_, nullptr);
  PhysicalDevice* none = nullptr;
  ASSERT_NE(spare_->getPhysicalDevice(&none), 0);
  arrays->get(0)->addDedicatedSpare(spare_.get());
  journalOn();
  int status = 0;
  const ordered_json document =
      run(TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY, {1, 2}, TOKEN_TRANSPORT, std::to_string(TOKEN_ON), &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(detailedRows(document, {"DG", "Property", "Status", "Description"}),
            (std::vector<std::string>{"1 Transport Failed Failed to read the hot spares",
                                      "2 Transport Success Transport Drive Group success"}));
  EXPECT_EQ(dcmds(0x03040070).size(), 1u);
}

// The management controller's offline drive "data" (target 1) with
// preserved cache, as the discard would find it with its information
// record unreadable: a drive of target 1 without a configuration entry
// (its information is read from the controller, and that read fails)
// takes the place of the snapshot's.
class PreservedCacheDiscardTest : public RaidModelTest {
 protected:
  void SetUp() override {
    RaidModelTest::SetUp();
    registerProcessors();
    nlohmann::json system = defaultFixture();
    nlohmann::json& controller = system["controllers"][kMgmtSimIndex];
    controller["records"]["ctrlInfo"]["fields"]["ldOperations"] = {255, 150, 1, 0};
    controller["lds"][1]["parameters"] = {{"preservedCachePresent", 1}};
    controller["lds"][1]["state"] = 0;
    resetTo(system.dump());
    ASSERT_NO_FATAL_FAILURE(discover());
    RaidManager* rm = manager(mgmt());
    ASSERT_EQ(rm->refresh(), 0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(rm->getVirtualDisks(&vds), 0);
    auto* unread = static_cast<VirtualDisk*>(RaidElementFactory::getInstance()->create(
        kElementVirtualDrive, new VdDataQdx(mgmt(), new VdIdQdx(1, VdIdQdx::kUnresolvedSequence)), mgmt()));
    ASSERT_NE(unread, nullptr);
    std::vector<VirtualDisk*> kept;
    while (vds->getCount() > 0) {
      VirtualDisk* vd = vds->get(0);
      vds->remove(0);
      const auto* id = dynamic_cast<const VdId*>(vd->getId());
      if (id != nullptr && id->getTargetId() == 1) original_.reset(vd);
      else kept.push_back(vd);
    }
    ASSERT_NE(original_, nullptr);
    vds->add(unread);
    for (VirtualDisk* vd : kept) vds->add(vd);
    hook({{"opcode", "0x03020000"}, {"status", 3}});
  }

  // The snapshot's drive of target 1, out of the list (it goes after the
  // snapshot, which no longer holds it).
  std::unique_ptr<VirtualDisk> original_;
};

// Neither its access, its cache drive's state nor its own state can be
// read: the drive is not taken for an offline one whose cache a forced
// discard throws away and which it then deletes. The command ends with the
// read's status, and nothing is sent.
TEST_F(PreservedCacheDiscardTest, ADriveThatCannotBeReadKeepsItsCache) {
  const struct {
    const char* name;
    std::string vd;
  } cases[] = {{"named", "1"}, {"all", tokenCodeText(TOKEN_OBJ_ALL)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journalOn();
    int status = 0;
    const ordered_json document = runCommand(mgmt(), TOKEN_DELETE, TOKEN_CPID_PRESERVED_CACHE,
                                             {{TOKEN_OBJ_VD, c.vd}, {TOKEN_FORCE, ""}}, &status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(detailedRows(document, {"VD", "Status", "ErrCd", "ErrMsg"}),
              (std::vector<std::string>{"1 Failed 3 Failed to get Virtual Drive information (status 0x3)"}));
    EXPECT_TRUE(dcmds(0x030D0100).empty());
    EXPECT_TRUE(dcmds(0x03090000).empty());
  }
}

}  // namespace
