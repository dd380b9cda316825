// New-drive plans, the configuration they become, configuration changes
// and the virtual-drive reports, against the simulated default system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/element/Adapter.h"
#include "hwsim/Json.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/element/DiskGroup.h"
#include "model/controller/ExpLd.h"
#include "cli/services/DocumentTree.h"
#include "model/element/PhysicalDevice.h"
#include "data/config/QdxData.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "model/element/ReportValues.h"
#include "data/config/RmDataQdx.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "data/config/VdDataQdx.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxConfig.h"
#include "hwsim/SimControl.h"

namespace {

using modeltest::RaidModelTest;

std::vector<std::uint8_t> hexBytes(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

class ConfigChangesTest : public RaidModelTest {
 protected:
  // The controller's manager with its snapshot read once; drive and
  // virtual-drive elements live until the next refresh.
  RaidManager* rm() {
    RaidManager* m = manager(mgmt());
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (m->getVirtualDisks(&vds) != 0) m->refresh();
    return m;
  }
  PhysicalDevice* drive(std::uint16_t id) { return rm()->getPdByDeviceId(id); }
  VirtualDisk* vd(std::uint8_t target) {
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (rm()->getVirtualDisks(&vds) != 0) return nullptr;
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      const auto* id = dynamic_cast<const VdId*>(vds->get(i)->getId());
      if (id != nullptr && id->getTargetId() == target) return vds->get(i);
    }
    return nullptr;
  }
  // A plan on the free space of the group of "data" (RAID 5 over three
  // drives) when that drive keeps only its first million blocks; null when
  // the system or the plan cannot be made.
  UnCfgdVdOnFreeSpOnPd* freeSpacePlanAfterData() {
    nlohmann::json fixture = defaultFixture();
    fixture["controllers"][0]["lds"][1]["spans"][0]["blocks"] = 1000000;
    fixture["controllers"][0]["lds"][1]["disk"] = nlohmann::json::object();
    resetTo(fixture.dump());
    discover();
    Array* array = nullptr;
    DiskGroup* group = nullptr;
    if (vd(1) == nullptr || drive(12) == nullptr || drive(12)->getArray(&array) != 0 || array == nullptr ||
        array->getDiskGroup(&group) != 0)
      return nullptr;
    return UnCfgdVdOnFreeSpOnPd::create(mgmt(), group);
  }
  // One planned array of the given drives, installed in the plan.
  static void install(UnCfgdVdOnFreshPd* plan, std::initializer_list<PhysicalDevice*> drives) {
    auto* lists = *plan->getArrays();
    if (lists == nullptr) {
      lists = new UnCfgdVdOnFreshPd::DriveLists(4);
      *plan->getArrays() = lists;
    }
    auto* list = new ArrayList<PhysicalDevice*>(4);
    for (PhysicalDevice* d : drives) list->add(d);
    lists->add(list);
  }
  static void uninstall(UnCfgdVdOnFreshPd* plan) {
    auto* lists = *plan->getArrays();
    for (std::uint16_t i = 0; lists != nullptr && i < lists->getCount(); ++i) delete lists->get(i);
    delete lists;
    *plan->getArrays() = nullptr;
  }
};

TEST_F(ConfigChangesTest, PlanFieldsNamesAndStripMask) {
  UnCfgdVdOnFreshPd* plan = UnCfgdVdOnFreshPd::create(mgmt());
  ASSERT_NE(plan, nullptr);
  std::uint8_t level = 0;
  plan->getRaidLevel(&level);
  EXPECT_EQ(level, 255);
  EXPECT_EQ(plan->setName("fifteen-chars-x"), 0);
  EXPECT_EQ(plan->setName("sixteen-chars-xx"), -1);
  const char* name = nullptr;
  plan->getName(&name);
  EXPECT_STREQ(name, "fifteen-chars-x");
  plan->setStripSize(7);
  std::uint64_t mask = 0;
  plan->getStripMask(&mask);
  EXPECT_EQ(mask, ~std::uint64_t{0x7F});
  plan->setProtectedCache(9);
  std::uint8_t kind = 0;
  plan->getCacheKind(&kind);
  EXPECT_EQ(kind, 2);
  plan->setRaidLevel(1);
  plan->setDrivesPerArray(5);
  EXPECT_EQ(plan->getDrivesPerArray(), 4);
  plan->setRaidLevel(5);
  plan->setDrivesPerArray(5);
  EXPECT_EQ(plan->getDrivesPerArray(), 5);
  EXPECT_EQ(plan->setVdId(nullptr), -1);
  delete plan;
}

TEST_F(ConfigChangesTest, FreshPlanSizesAndChecksItsArrays) {
  UnCfgdVdOnFreshPd* plan = UnCfgdVdOnFreshPd::create(mgmt());
  ASSERT_NE(plan, nullptr);
  ArrayList<PhysicalDevice*>* candidates = nullptr;
  ASSERT_EQ(plan->getCandidateDrives(&candidates), 0);
  // Gathered again, the earlier list is not lost (the sanitizer watches).
  ASSERT_EQ(plan->getCandidateDrives(&candidates), 0);
  // 11, 15, 16 and 17 are fresh; 10 is a hot spare, 18 and 19 foreign.
  EXPECT_EQ(candidates->getCount(), 4);
  ArrayList<unsigned char>* levels = nullptr;
  ASSERT_EQ(plan->getSupportedRaidLevels(&levels, 0), 0);
  EXPECT_GE(levels->getCount(), 3);
  delete levels;
  plan->setRaidLevel(1);
  plan->setStripSize(7);
  plan->setDrivesPerArray(2);
  EXPECT_EQ(plan->fitsLastArray(drive(11)), 1);  // no array yet
  install(plan, {drive(11), drive(15)});
  EXPECT_EQ(plan->isDriveUsable(drive(15)), 1);
  std::uint64_t small = 0;
  ASSERT_EQ(drive(11)->getCoercedSize(&small), 0);
  std::uint64_t maximum = 0;
  ASSERT_EQ(plan->getMaxSize(&maximum), 0);
  EXPECT_EQ(maximum, small & ~std::uint64_t{0x7F});
  // A request below 100 MiB is raised to it.
  std::uint64_t resolved = 0;
  ASSERT_EQ(plan->computeSizeFor(1000, &resolved), 0);
  EXPECT_EQ(resolved, 204800u);
  plan->setSize(maximum);
  std::uint8_t valid = 0;
  EXPECT_EQ(plan->validate(&valid), 0);
  EXPECT_EQ(valid, 1);
  plan->setSize(maximum + 128);
  EXPECT_EQ(plan->validate(&valid), -1);
  EXPECT_EQ(valid, 0);
  // RAID 5 allows one array only.
  plan->setRaidLevel(5);
  install(plan, {drive(16), drive(17)});
  std::uint8_t checked = 9;
  EXPECT_EQ(plan->checkArrays(&checked), -1);
  EXPECT_EQ(plan->getMaxSize(&maximum), -1);
  uninstall(plan);
  delete plan;
}

// A controller without a usable drive answers with no candidates; a
// gathering whose drive list fails says so with the read's status instead
// (the virtual-drive commands took a failure of -1, a drive list that
// cannot be read, for "no usable drive"). A drive whose progress cannot be
// read is no candidate and is kept with the read's status, which the plan
// answers for it alone (drive 11 here); the others are gathered.
TEST_F(ConfigChangesTest, CandidatesNoneTellsApartFromUnread) {
  struct Case {
    const char* what;
    bool noneUsable;
    const char* failing;
    int after;
    bool fails;
    std::uint16_t count;
    int drive11;  // what the plan answers for drive 11
  };
  const Case cases[] = {
      {"fresh drives", false, nullptr, 0, false, 4, 0},
      {"no unconfigured good drive", true, nullptr, 0, false, 0, 0},
      {"drive list unread", false, "0x02010000", 0, true, 0, 0},
      {"progress unread", false, "0x02060000", 0, false, 0, 3},
      {"one drive's progress unread", false, "0x02060000", 1, false, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json fixture = defaultFixture();
    if (c.noneUsable) {
      for (auto& d : fixture["controllers"][0]["drives"])
        if (d["state"] == "UGood") d["state"] = "UBad";
    }
    resetTo(fixture.dump());
    discover();
    UnCfgdVdOnFreshPd* plan = UnCfgdVdOnFreshPd::create(mgmt());
    ASSERT_NE(plan, nullptr);
    if (c.failing != nullptr) {
      nlohmann::json failing = {{"opcode", c.failing}, {"controller", kMgmtSimIndex}, {"status", 3}};
      if (c.after != 0) failing.update({{"after", c.after}, {"count", 1}});
      hook(failing);
    }
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    const int status = plan->getCandidateDrives(&candidates);
    EXPECT_EQ(status != 0, c.fails) << status;
    EXPECT_EQ(candidates != nullptr ? candidates->getCount() : 0, c.count);
    const char* what = nullptr;
    EXPECT_EQ(plan->gatheringFailureOf(drive(11), &what), c.drive11);
    if (c.drive11 != 0) {
      EXPECT_STREQ(what, "the operation progress");
      std::uint8_t usable = 9;
      EXPECT_EQ(plan->checkDriveUsable(drive(11), &usable), c.drive11);
      EXPECT_EQ(usable, 0);
    }
    delete plan;
  }
}

TEST_F(ConfigChangesTest, FreshDrivesBecomeOneConfigurationRecord) {
  UnCfgdVdOnFreshPd* plan = UnCfgdVdOnFreshPd::create(mgmt());
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(plan->getCandidateDrives(nullptr), 0);
  plan->setRaidLevel(1);
  plan->setStripSize(7);
  plan->setDrivesPerArray(2);
  install(plan, {drive(11), drive(15)});
  ASSERT_EQ(plan->setName("mirror"), 0);
  const std::uint64_t request = 20971520;
  plan->setSize(request);
  std::uint64_t resolved = 0;
  ASSERT_EQ(plan->getResolvedSize(&resolved), 0);
  EXPECT_EQ(resolved, request);
  plan->setSize(resolved);
  journalOn();
  ASSERT_EQ(rm()->addVdOnFreshPds(plan), 0);
  ASSERT_NE(plan->getVdId(), nullptr);
  EXPECT_EQ(plan->getVdId()->getTargetId(), 2);
  const auto adds = dcmds(0x04020000);
  ASSERT_EQ(adds.size(), 1u);
  const std::vector<std::uint8_t> record = hexBytes(adds[0]["data"].get<std::string>());
  ASSERT_EQ(record.size(), 32u + 288 + 256);
  QdxConfig header{};
  std::memcpy(&header, record.data(), sizeof header);
  EXPECT_EQ(header.arrayCount, 1);
  EXPECT_EQ(header.arraySize, 288);
  EXPECT_EQ(header.ldCount, 1);
  EXPECT_EQ(header.spareSize, 40);
  QdxArray array{};
  std::memcpy(&array, record.data() + 32, sizeof array);
  EXPECT_EQ(array.arrayRef, 2);  // after the two arrays the controller holds
  EXPECT_EQ(array.numDrives, 2);
  EXPECT_EQ(array.drives[0].deviceId, 11);
  EXPECT_EQ(array.drives[1].state, 0x18);
  QdxLdConfig entry{};
  std::memcpy(&entry, record.data() + 32 + 288, sizeof entry);
  EXPECT_EQ(entry.properties.targetId, 2);
  EXPECT_STREQ(entry.properties.name, "mirror");
  EXPECT_EQ(entry.parameters.primaryRaidLevel, 1);
  EXPECT_EQ(entry.parameters.raidLevelQualifier, 0);
  EXPECT_EQ(entry.parameters.spanDepth, 1);
  EXPECT_EQ(entry.spans[0].numBlocks, request);  // 2R / 2 drives
  EXPECT_EQ(entry.spans[0].arrayRef, 2);
  uninstall(plan);
  delete plan;
  // The controller holds it, and the next snapshot shows it.
  rm()->refresh();
  ASSERT_NE(vd(2), nullptr);
  std::uint64_t size = 0;
  ASSERT_EQ(vd(2)->getSize(&size), 0);
  EXPECT_EQ(size, request);
}

TEST_F(ConfigChangesTest, FreeSpacePlanTakesTheGroupsLevelAndSegment) {
  UnCfgdVdOnFreeSpOnPd* plan = freeSpacePlanAfterData();
  ASSERT_NE(plan, nullptr);
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ASSERT_EQ(plan->getFreeSpaceList(&segments), 0);
  ASSERT_EQ(segments->getCount(), 1);
  EXPECT_EQ(segments->get(0)->getStart(), 1000000u);
  ArrayList<unsigned char>* levels = nullptr;
  ASSERT_EQ(plan->getSupportedRaidLevels(&levels, 0), 0);
  ASSERT_EQ(levels->getCount(), 1);
  EXPECT_EQ(levels->get(0), 5);
  delete levels;
  plan->setStripSize(7);
  ASSERT_EQ(plan->setFreeSpace(segments->get(0)), 0);
  std::uint64_t maximum = 0;
  ASSERT_EQ(plan->getMaxSize(&maximum), 0);
  EXPECT_EQ(maximum, 2 * (segments->get(0)->getSize() & ~std::uint64_t{0x7F}));
  plan->setSize(0);
  std::uint8_t valid = 9;
  EXPECT_EQ(plan->validate(&valid), -1);  // a request of nothing
  plan->setSize(10485760);
  ASSERT_EQ(plan->validate(&valid), 0);
  EXPECT_EQ(valid, 1);
  journalOn();
  ASSERT_EQ(rm()->addVdOnFreeSpace(plan), 0);
  const auto adds = dcmds(0x04020000);
  ASSERT_EQ(adds.size(), 1u);
  const std::vector<std::uint8_t> record = hexBytes(adds[0]["data"].get<std::string>());
  QdxLdConfig entry{};
  std::memcpy(&entry, record.data() + 32 + 288, sizeof entry);
  EXPECT_EQ(entry.parameters.primaryRaidLevel, 5);
  EXPECT_EQ(entry.parameters.raidLevelQualifier, 3);
  EXPECT_EQ(entry.spans[0].startBlock, 1000000u);
  EXPECT_EQ(entry.spans[0].numBlocks, 10485760u / 2);
  for (std::uint16_t i = 0; i < segments->getCount(); ++i) delete segments->get(i);
  delete segments;
  delete plan;
}

// A flash-cache level has no size rule of the free-space plan: it is the
// only thing that keeps getMaxSize from answering, so the command leaves
// the size to the one given for it and for it alone.
TEST_F(ConfigChangesTest, FreeSpacePlanSizeRuleByLevel) {
  UnCfgdVdOnFreeSpOnPd* plan = freeSpacePlanAfterData();
  ASSERT_NE(plan, nullptr);
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ASSERT_EQ(plan->getFreeSpaceList(&segments), 0);
  ASSERT_EQ(segments->getCount(), 1);
  ASSERT_EQ(plan->setFreeSpace(segments->get(0)), 0);
  const struct {
    std::uint8_t level;
    bool ruled;
  } cases[] = {{UnConfiguredVd::kRaid0, true},  {UnConfiguredVd::kRaid1, true},  {UnConfiguredVd::kRaid5, true},
               {UnConfiguredVd::kRaid6, true},  {UnConfiguredVd::kRaid10, true}, {UnConfiguredVd::kRaid50, true},
               {UnConfiguredVd::kRaid60, true}, {UnConfiguredVd::kRaid00, true}, {UnConfiguredVd::kRaid1E, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    plan->setRaidLevel(c.level);
    EXPECT_EQ(plan->hasSizeRule(), c.ruled);
    std::uint64_t maximum = 0;
    EXPECT_EQ(plan->getMaxSize(&maximum) == 0, c.ruled);
  }
  for (std::uint16_t i = 0; i < segments->getCount(); ++i) delete segments->get(i);
  delete segments;
  delete plan;
}

// Without the largest virtual-drive count no target id can be told to be
// the last one free: a virtual drive on free space whose count cannot be
// read ends with the read's status (it was answered 26, no free target
// id), and nothing is sent.
TEST_F(ConfigChangesTest, FreeSpaceDriveWithoutTheLargestCount) {
  UnCfgdVdOnFreeSpOnPd* plan = freeSpacePlanAfterData();
  ASSERT_NE(plan, nullptr);
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ASSERT_EQ(plan->getFreeSpaceList(&segments), 0);
  ASSERT_EQ(segments->getCount(), 1);
  ArrayList<unsigned char>* levels = nullptr;
  ASSERT_EQ(plan->getSupportedRaidLevels(&levels, 0), 0);
  delete levels;
  plan->setStripSize(7);
  ASSERT_EQ(plan->setFreeSpace(segments->get(0)), 0);
  std::uint64_t maximum = 0;
  ASSERT_EQ(plan->getMaxSize(&maximum), 0);
  plan->setSize(10485760);
  std::uint8_t valid = 0;
  ASSERT_EQ(plan->validate(&valid), 0);
  ASSERT_EQ(valid, 1);
  // The controller information read afresh fails: something sent since it
  // was read (the alarm set as it is) leaves the kept copy out of date, and
  // a check that needs it current drops it.
  Adapter* adapter = nullptr;
  ASSERT_EQ(rm()->getAdapter(&adapter), 0);
  std::uint8_t alarm = 0;
  ASSERT_EQ(adapter->getalarmState(&alarm), 0);
  ASSERT_EQ(adapter->setalarmState(alarm), 0);
  hook({{"opcode", "0x01010000"}, {"status", 3}});
  std::uint8_t reboot = 0;
  ASSERT_EQ(adapter->isRebootRequiredForSecurity(&reboot), 3);
  journalOn();
  EXPECT_EQ(rm()->addVdOnFreeSpace(plan), 3);
  EXPECT_TRUE(dcmds(0x04020000).empty());
  for (std::uint16_t i = 0; i < segments->getCount(); ++i) delete segments->get(i);
  delete segments;
  delete plan;
}

TEST_F(ConfigChangesTest, DeletesAndAssociationsSendOnlyWhatChanges) {
  auto* data = dynamic_cast<RmDataQdx*>(rm()->getData());
  ASSERT_NE(data, nullptr);
  journalOn();
  VdIdQdx missing(7, VdIdQdx::kUnresolvedSequence);
  EXPECT_EQ(data->deleteVd(&missing, 0, 0, 0), -1);
  EXPECT_TRUE(dcmds(0x03090000).empty());
  // Clearing what is not associated, twice, sends no list.
  EXPECT_EQ(data->setSsdCacheAssociation(1, 0), 0);
  EXPECT_TRUE(dcmds(0x03100100).empty());
  EXPECT_EQ(data->setSsdCacheAssociation(1, 1), 0);
  EXPECT_EQ(data->setSsdCacheAssociation(1, 1), 0);
  const auto writes = dcmds(0x03100100);
  ASSERT_EQ(writes.size(), 1u);
  const std::vector<std::uint8_t> list = hexBytes(writes[0]["data"].get<std::string>());
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[4], 1);
  EXPECT_EQ(list[11], 1);
  VdIdQdx os(0, VdIdQdx::kUnresolvedSequence);
  EXPECT_EQ(data->deleteVd(&os, 0, 1, 0), 0);
  const auto deletes = dcmds(0x03090000);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0]["mbox"].get<std::string>().substr(0, 4), "0000");  // target 0
  EXPECT_EQ(deletes[0]["mbox"].get<std::string>().substr(8, 2), "01");    // force
}

// A host view that cannot let go of its drives: nothing is deleted or
// cleared under it, and the caller learns why (-2).
class RefusingOsView : public ExpLd {
 public:
  int updateOsView(Controller*, std::uint16_t, std::uint8_t) override { return 1; }
};

TEST_F(ConfigChangesTest, DrivesTheHostKeepsAreNeitherDeletedNorCleared) {
  auto* data = dynamic_cast<RmDataQdx*>(rm()->getData());
  ASSERT_NE(data, nullptr);
  RefusingOsView refusing;
  installOsViewNotifier(&refusing);
  journalOn();
  VdIdQdx os(0, VdIdQdx::kUnresolvedSequence);
  EXPECT_EQ(data->deleteVd(&os, 0, 1, 0), -2);
  EXPECT_EQ(data->clearConfig(1), -2);
  installOsViewNotifier(nullptr);
  EXPECT_TRUE(dcmds(0x03090000).empty());
  EXPECT_TRUE(dcmds(0x04030000).empty());
  // An SSD-cache drive is not offered to the host: no view to ask.
  installOsViewNotifier(&refusing);
  EXPECT_EQ(data->deleteVd(&os, 1, 1, 0), 0);
  installOsViewNotifier(nullptr);
  EXPECT_EQ(dcmds(0x03090000).size(), 1u);
}

TEST_F(ConfigChangesTest, PartitionsOfTheFirstBlocks) {
  ASSERT_NE(vd(0), nullptr);
  std::uint8_t found = 0;
  ASSERT_EQ(vd(0)->readOsPartitions(&found), 0);
  EXPECT_EQ(found, 1);  // GPT: EFI system and VMFS
  EXPECT_EQ(vd(0)->hasBootPartition(), 1);
  EXPECT_EQ(vd(1)->hasPartitions(), 1);  // "data": GPT with one VMFS partition
  EXPECT_EQ(vd(1)->hasBootPartition(), 0);
  found = 0;
  ASSERT_EQ(rm()->readOsVds(&found), 0);
  EXPECT_EQ(found, 1);
  // A partition of "data" ending on the drive's last block counts; one
  // reaching a block past the end, or far beyond it, is not counted.
  const std::uint64_t size = 1870659584, start = 2048;
  const struct {
    std::uint64_t blocks;
    int counted;
  } cases[] = {{size - start, 1}, {size - start + 1, 0}, {4000000000ull, 0}};
  for (const auto& c : cases) {
    nlohmann::json fixture = defaultFixture();
    nlohmann::json& entry = fixture["controllers"][kMgmtSimIndex]["lds"][1]["disk"]["partitions"]["entries"][0];
    ASSERT_EQ(entry["start"], start);
    entry["blocks"] = c.blocks;
    resetTo(fixture.dump());
    discover();
    ASSERT_NE(vd(1), nullptr);
    std::uint64_t blocks = 0;
    ASSERT_EQ(vd(1)->getSize(&blocks), 0);
    EXPECT_EQ(blocks, size);
    EXPECT_EQ(vd(1)->hasPartitions(), c.counted) << c.blocks;
    EXPECT_EQ(vd(1)->hasBootPartition(), 0) << c.blocks;
  }
}

TEST_F(ConfigChangesTest, UnreadableFirstBlocksAreNoAnswer) {
  // The information record gives the drive no blocks: nothing can be read
  // from it, so it may hold anything; the check fails and its answer says
  // nothing.
  patch({{"opcode", "0x03020000"}, {"controller", kMgmtSimIndex}, {"offset", 256}, {"hex", "0000000000000000"}});
  ASSERT_NE(vd(1), nullptr);
  std::uint8_t found = 9;
  EXPECT_NE(vd(1)->readOsPartitions(&found), 0);
  EXPECT_EQ(found, 0);
  found = 9;
  EXPECT_NE(rm()->readOsVds(&found), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(ConfigChangesTest, SectorsLargerThanUsualAreStillExamined) {
  // The member drives report 8 KiB sectors: the first sector is read (or
  // its read fails) all the same; it is never taken as an empty drive.
  patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 404}, {"hex", "0020"}});
  ASSERT_NE(vd(0), nullptr);
  std::uint8_t found = 0;
  ASSERT_EQ(vd(0)->readOsPartitions(&found), 0);
  EXPECT_EQ(found, 1);
}

// The OEM id names only the always-write-back word of the Cache cell and is
// read for it alone: a row without that word does not read it, and one
// with it marks the cell unread when the read fails, builds the rest and
// fails with the read's status (the row failed whole before the group
// index was read, whether the cell needed the OEM id or not).
TEST_F(ConfigChangesTest, TableRowReadsTheOemIdOnlyForItsWriteBackWord) {
  struct Case {
    const char* what;
    bool alwaysWriteBack;
    bool oemFails;
    int status;
    const char* cache;
  };
  const Case cases[] = {
      {"write back", false, false, 0, "RWBD"},
      {"write back, OEM id unread", false, true, 0, "RWBD"},
      {"always write back", true, false, 0, "RAWBD"},
      {"always write back, OEM id unread", true, true, 3, "Unread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json fixture = defaultFixture();
    if (c.alwaysWriteBack) {
      // Bit 4 of the cache policies: write back with a bad battery too.
      fixture["controllers"][0]["lds"][1]["properties"]["defaultCachePolicy"] = 0x15;
      fixture["controllers"][0]["lds"][1]["properties"]["currentCachePolicy"] = 0x15;
    }
    resetTo(fixture.dump());
    discover();
    ASSERT_NE(vd(1), nullptr);
    if (c.oemFails) hook({{"opcode", "0x010E8481"}, {"controller", kMgmtSimIndex}, {"status", 3}, {"count", 1}});
    json::Object row;
    EXPECT_EQ(vd(1)->printVdTable(row), c.status);
    EXPECT_EQ(report::memberText(row, "Cache"), c.cache);
    EXPECT_EQ(report::memberText(row, "TYPE"), "RAID5");
    EXPECT_EQ(report::memberText(row, "Name"), "data");
  }
}

// A schedule or an OEM id that cannot be read leaves its cell unread and the
// row whole, failing with the first such read's status; a read the row
// cannot go on without ends it before its last column.
TEST_F(ConfigChangesTest, TableRowMarksWhatItCouldNotReadAndTellsAWholeRow) {
  struct Case {
    const char* what;
    int oemFails;        // status of the OEM read (0: it answers)
    int scheduleFails;   // status of the consistency-check schedule read
    int infoFails;       // status of the virtual drive's information read
    int status;
    const char* cache;
    const char* scc;
    bool whole;
  };
  const Case cases[] = {
      {"everything read", 0, 0, 0, 0, "RAWBD", "ON", true},
      {"schedule unread", 0, 12, 0, 12, "RAWBD", "Unread", true},
      {"OEM id and schedule unread: the first is kept", 3, 12, 0, 3, "Unread", "Unread", true},
      // The cache policy comes from the information: its cell is unread, the
      // rest of the row is shown.
      {"information unread", 0, 0, 3, 3, "Unread", "ON", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json fixture = defaultFixture();
    // Write back with a bad battery too: the cache cell needs the OEM id.
    fixture["controllers"][0]["lds"][1]["properties"]["defaultCachePolicy"] = 0x15;
    fixture["controllers"][0]["lds"][1]["properties"]["currentCachePolicy"] = 0x15;
    resetTo(fixture.dump());
    discover();
    ASSERT_NE(vd(1), nullptr);
    const struct {
      const char* opcode;
      int status;
    } failing[] = {{"0x010E8481", c.oemFails}, {"0x01140200", c.scheduleFails}, {"0x03020000", c.infoFails}};
    for (const auto& f : failing) {
      if (f.status != 0) hook({{"opcode", f.opcode}, {"controller", kMgmtSimIndex}, {"status", f.status}});
    }
    json::Object row;
    EXPECT_EQ(vd(1)->printVdTable(row), c.status);
    EXPECT_EQ(VirtualDisk::isWholeTableRow(row), c.whole);
    EXPECT_EQ(report::memberText(row, "Cache"), c.cache);
    EXPECT_EQ(report::memberText(row, "sCC"), c.scc);
    EXPECT_EQ(report::memberText(row, "Name"), c.whole ? "data" : "");
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

TEST_F(ConfigChangesTest, TableRowLegendAndDigits) {
  ASSERT_NE(vd(1), nullptr);
  json::Object row;
  ASSERT_EQ(vd(1)->printVdTable(row), 0);
  EXPECT_EQ(report::memberText(row, "DG/VD"), "1/1");
  EXPECT_EQ(report::memberText(row, "TYPE"), "RAID5");
  EXPECT_EQ(report::memberText(row, "Cache"), "RWBD");
  EXPECT_EQ(report::memberText(row, "Name"), "data");
  char digits[3] = {};
  ASSERT_EQ(vd(1)->getRaidLevelDigits(digits), 0);
  EXPECT_STREQ(digits, "5");
  const std::string legend = vd(1)->getVdTableLegend(2);
  EXPECT_NE(legend.find("FWB=Forced WriteBack"), std::string::npos);
  EXPECT_EQ(vd(1)->getVdTableLegend(0).find("FWB="), std::string::npos);
  EXPECT_NE(vd(1)->getVdTableLegend(0).find("\nAWB=Always WriteBack|WT=WriteThrough|"), std::string::npos);
  const std::string text = vd(0)->toString();
  EXPECT_EQ(text.rfind("Name                :os\nRAID Level          : Primary-1, Secondary-0, RAID Level Qualifier-0\n", 0), 0u);
  EXPECT_NE(text.find("Strip Size          : 64 KB\n"), std::string::npos);
}

}  // namespace
