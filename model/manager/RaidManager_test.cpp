// The RAID manager and its snapshot over the simulated default system,
// through the real path down to the simulated controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/element/Adapter.h"
#include "hwsim/Json.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "data/config/ConfigRecordView.h"
#include "model/element/DiskGroup.h"
#include "model/manager/DriveMixRules.h"
#include "model/element/EnclSlotId.h"
#include "model/element/PhysicalDevice.h"
#include "data/drive/PdIdQdx.h"
#include "data/config/QdxData.h"
#include "model/element/RaidElementFactory.h"
#include "model/manager/RaidManager.h"
#include "model/testsupport/RaidModelFixture.h"
#include "model/manager/RmCfg.h"
#include "model/element/Spare.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "hwsim/SimControl.h"

namespace {

using modeltest::RaidModelTest;

std::uint16_t idOf(PhysicalDevice* drive) {
  std::uint16_t id = 0xFFFF;
  EXPECT_EQ(drive->getDeviceId(&id), 0);
  return id;
}

std::vector<int> ids(ArrayList<PhysicalDevice*>* drives) {
  std::vector<int> result;
  for (std::uint16_t i = 0; drives != nullptr && i < drives->getCount(); ++i) result.push_back(idOf(drives->get(i)));
  return result;
}

std::vector<int> arrayDrives(Array* array) {
  ArrayList<PhysicalDevice*>* drives = nullptr;
  EXPECT_EQ(array->getPhysicalDevices(&drives), 0);
  return ids(drives);
}

std::string nameOf(VirtualDisk* vd) {
  const char* name = nullptr;
  EXPECT_EQ(vd->getName(&name), 0);
  return name != nullptr ? std::string(name) : std::string();
}

class RaidManagerTest : public RaidModelTest {};

TEST_F(RaidManagerTest, OneManagerPerControllerUntilReleased) {
  RaidManager* first = manager(mgmt());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager(mgmt()), first);
  EXPECT_NE(manager(classic()), first);
  EXPECT_EQ(first->getController(), mgmt());
  RaidManager::releaseAll();
  RaidManager* again = manager(mgmt());
  ASSERT_NE(again, nullptr);
  // The creators were registered once: one adapter creator of kind 0.
  Adapter* adapter = nullptr;
  EXPECT_EQ(again->getAdapter(&adapter), 0);
  EXPECT_EQ(RaidManager::getInstance(nullptr), nullptr);
}

TEST_F(RaidManagerTest, SnapshotOfTheManagementControllersConfiguration) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);

  ArrayList<DiskGroup*>* groups = nullptr;
  ASSERT_EQ(rm->getDiskGroups(&groups), 0);
  ASSERT_EQ(groups->getCount(), 2);
  struct Expected {
    std::vector<int> drives;
    const char* name;
    std::uint8_t level;
  } expected[] = {{{8, 9}, "os", 1}, {{12, 13, 14}, "data", 5}};
  for (std::uint16_t g = 0; g < 2; ++g) {
    ArrayList<Array*>* arrays = nullptr;
    ASSERT_EQ(groups->get(g)->getArrays(&arrays), 0);
    ASSERT_EQ(arrays->getCount(), 1);
    EXPECT_EQ(groups->get(g)->toString(), "Number of Spans: 1\n");
    Array* array = arrays->get(0);
    EXPECT_EQ(arrayDrives(array), expected[g].drives);
    DiskGroup* owner = nullptr;
    EXPECT_EQ(array->getDiskGroup(&owner), 0);
    EXPECT_EQ(owner, groups->get(g));
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(array->getVirtualDisks(&vds), 0);
    ASSERT_EQ(vds->getCount(), 1);
    EXPECT_EQ(nameOf(vds->get(0)), expected[g].name);
    std::uint8_t level = 0;
    EXPECT_EQ(vds->get(0)->getRaidLevel(&level), 0);
    EXPECT_EQ(level, expected[g].level);
    std::uint8_t redundant = 0;
    EXPECT_EQ(array->isRedundant(&redundant), 0);
    EXPECT_EQ(redundant, 1);
    // Each member drive knows its array.
    ArrayList<PhysicalDevice*>* drives = nullptr;
    ASSERT_EQ(array->getPhysicalDevices(&drives), 0);
    Array* linked = nullptr;
    drives->get(0)->getArray(&linked);
    EXPECT_EQ(linked, array);
    // The space map covers the array: the virtual drive from block 0, and
    // the free space after it.
    ArrayList<ArraySpaceInfo*>* map = nullptr;
    ASSERT_EQ(array->getSpaceMap(&map), 0);
    std::uint64_t arraySize = 0;
    ASSERT_EQ(array->getSize(&arraySize), 0);
    std::uint64_t covered = 0;
    for (std::uint16_t i = 0; i < map->getCount(); ++i) {
      EXPECT_EQ(map->get(i)->getStart(), covered);
      covered += map->get(i)->getSize();
    }
    EXPECT_EQ(covered, arraySize);
    EXPECT_EQ(map->get(0)->getVirtualDisk(), vds->get(0));
    for (std::uint16_t i = 0; i < map->getCount(); ++i) delete map->get(i);
    delete map;
  }
  // RAID 5 over three drives: two drives' worth of data per array.
  std::uint64_t size = 0;
  ArrayList<Array*>* dataArrays = nullptr;
  ASSERT_EQ(groups->get(1)->getArrays(&dataArrays), 0);
  ASSERT_EQ(dataArrays->get(0)->getSize(&size), 0);
  std::uint64_t capacity = 0;
  EXPECT_EQ(groups->get(1)->getArrayCapacity(0, &capacity), 0);
  EXPECT_EQ(capacity, size * 2);
  capacity = 0;
  EXPECT_EQ(groups->get(1)->getCapacity(&capacity), 0);
  EXPECT_EQ(capacity, size * 2);

  ArrayList<VirtualDisk*>* vds = nullptr;
  ASSERT_EQ(rm->getVirtualDisks(&vds), 0);
  EXPECT_EQ(vds->getCount(), 2);
  ArrayList<Spare*>* spares = nullptr;
  ASSERT_EQ(rm->getSpares(&spares), 0);
  ASSERT_EQ(spares->getCount(), 1);
  PhysicalDevice* spareDrive = nullptr;
  ASSERT_EQ(spares->get(0)->getPhysicalDevice(&spareDrive), 0);
  EXPECT_EQ(idOf(spareDrive), 10);
  EXPECT_EQ(spareDrive->getSpare(), spares->get(0));
  EXPECT_EQ(spares->get(0)->toString(), "Hotspare Information: \nType: Global\n\n");

  ArrayList<PhysicalDevice*>* unconfigured = nullptr;
  ASSERT_EQ(rm->getUnconfiguredPds(&unconfigured), 0);
  EXPECT_EQ(ids(unconfigured), (std::vector<int>{10, 11, 15, 16, 17, 18, 19}));
  ArrayList<PhysicalDevice*>* all = nullptr;
  ASSERT_EQ(rm->getAllPds(&all), 0);
  EXPECT_EQ(ids(all), (std::vector<int>{10, 11, 15, 16, 17, 18, 19, 8, 9, 12, 13, 14}));
  ArrayList<PhysicalDevice*>* jbod = nullptr;
  ASSERT_EQ(rm->getJbodPds(&jbod), 0);
  EXPECT_EQ(jbod->getCount(), 0);

  // Usable drives, smallest first; the spare and the foreign drives are not.
  ArrayList<PhysicalDevice*>* usable = nullptr;
  ASSERT_EQ(rm->getUsableUnconfiguredPds(&usable, 0), 0);
  EXPECT_EQ(ids(usable), (std::vector<int>{17, 11, 15, 16}));
  delete usable;
  EXPECT_EQ(rm->getUsableUnconfiguredPds(&usable, 1), 12);
}

TEST_F(RaidManagerTest, DrivesAreFoundByEnclosureSlotAndDeviceId) {
  RaidManager* rm = manager(mgmt());
  struct Case {
    std::uint16_t enclosure;
    std::uint8_t slot;
    int deviceId;  // -1: no drive there
  } cases[] = {{252, 3, 11}, {252, 0, 8}, {252, 11, 19}, {252, 12, -1}, {251, 3, -1}};
  for (int pass = 0; pass < 2; ++pass) {
    // Before the snapshot exists the data object answers; after it, the
    // snapshot does.
    for (const Case& c : cases) {
      EnclSlotId slot(c.enclosure, c.slot);
      PhysicalDevice* drive = nullptr;
      EXPECT_EQ(rm->getPdByEnclSlot(&slot, &drive), 0);
      if (c.deviceId < 0) {
        EXPECT_EQ(drive, nullptr) << c.enclosure << ":" << int(c.slot);
      } else {
        ASSERT_NE(drive, nullptr) << c.enclosure << ":" << int(c.slot);
        EXPECT_EQ(idOf(drive), c.deviceId);
      }
    }
    ASSERT_EQ(rm->refresh(), 0);
  }
  PhysicalDevice* drive = rm->getPdByDeviceId(13);
  ASSERT_NE(drive, nullptr);
  std::uint8_t slot = 0;
  std::uint16_t enclosure = 0;
  EXPECT_EQ(drive->getSlotNumber(&slot), 0);
  EXPECT_EQ(drive->getEnclosureDeviceId(&enclosure), 0);
  EXPECT_EQ(slot, 5);
  EXPECT_EQ(enclosure, 252);
  EXPECT_EQ(rm->getPdByDeviceId(13), drive);

  std::uint16_t single = 0;
  auto answer = RaidManager::SingleEnclosure::kSeveral;
  EXPECT_EQ(rm->getSingleEnclosureId(&single, &answer), 0);
  EXPECT_EQ(answer, RaidManager::SingleEnclosure::kFound);
  EXPECT_EQ(single, 252);
  std::uint32_t count = 0;
  EXPECT_EQ(rm->getEnclosureCount(&count), 0);
  EXPECT_EQ(count, 1u);
  // Direct-attached drives only: no enclosure.
  answer = RaidManager::SingleEnclosure::kSeveral;
  EXPECT_EQ(manager(classic())->getSingleEnclosureId(&single, &answer), 0);
  EXPECT_EQ(answer, RaidManager::SingleEnclosure::kFound);
  EXPECT_EQ(single, 0xFFFF);

  VdIdQdx id(1, VdIdQdx::kUnresolvedSequence);
  VirtualDisk* vd = nullptr;
  ASSERT_EQ(rm->getVd(&id, &vd), 0);
  EXPECT_EQ(nameOf(vd), "data");
  EXPECT_NE(id.getSequence(), VdIdQdx::kUnresolvedSequence);
}

// A read that fails under a look-up or a list is that read's status, never
// "no drive there", "no drive usable" or a list short of drives.
TEST_F(RaidManagerTest, DriveReadsThatFailAreNoAnswers) {
  const struct {
    const char* name;
    const char* opcode;
    int lookedUp;      // status of the look-up of 252:3 (device 11)
    int absent;        // status of the look-up of 252:12 (no drive)
    int lists;         // status of the all-drives and unconfigured lists
    int creation;      // status of canCreateVd
    const char* creationUnread;  // the read canCreateVd names
    int usable;        // status of getUsableUnconfiguredPds
  } cases[] = {
      {"drive list", "0x02010000", 3, 3, 3, 3, "Failed to get the unconfigured drives", 3},
      // The data object answers the look-ups from the drive list.
      {"configuration", "0x04010000", 0, 0, 3, 3, "Failed to get the unconfigured drives", 3},
      // A record that cannot be read keeps its drive in the lists.
      {"drive records", "0x02020000", 0, 0, 0, 3,
       "Failed to get the information of the unconfigured drive in enclosure 252, slot 2", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaidManager::releaseAll();
    hook({{"opcode", c.opcode}, {"status", 3}, {"controller", kMgmtSimIndex}});
    RaidManager* rm = manager(mgmt());
    ASSERT_NE(rm, nullptr);
    ASSERT_EQ(rm->refresh(), 0);
    EnclSlotId there(252, 3);
    PhysicalDevice* drive = nullptr;
    EXPECT_EQ(rm->getPdByEnclSlot(&there, &drive), c.lookedUp);
    if (c.lookedUp == 0) {
      // Its record may be the read that fails: the id it was made for.
      ASSERT_NE(drive, nullptr);
      const auto* id = dynamic_cast<const PdIdQdx*>(drive->getId());
      ASSERT_NE(id, nullptr);
      EXPECT_EQ(id->getDeviceId(), 11);
    } else {
      EXPECT_EQ(drive, nullptr);
    }
    EnclSlotId empty(252, 12);
    drive = reinterpret_cast<PhysicalDevice*>(&empty);
    EXPECT_EQ(rm->getPdByEnclSlot(&empty, &drive), c.absent);
    EXPECT_EQ(drive, nullptr);
    ArrayList<PhysicalDevice*>* all = nullptr;
    ArrayList<PhysicalDevice*>* unconfigured = nullptr;
    EXPECT_EQ(rm->getAllPds(&all), c.lists);
    EXPECT_EQ(rm->getUnconfiguredPds(&unconfigured), c.lists);
    std::uint8_t possible = 0xEE;
    std::uint8_t warning = 0;
    int refusal = -7;
    const char* unread = nullptr;
    EXPECT_EQ(rm->canCreateVd(&possible, &warning, &refusal, &unread), c.creation);
    EXPECT_EQ(possible, 0);
    EXPECT_STREQ(unread, c.creationUnread);
    ArrayList<PhysicalDevice*>* usable = nullptr;
    EXPECT_EQ(rm->getUsableUnconfiguredPds(&usable, 0), c.usable);
    EXPECT_EQ(usable, nullptr);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

// Answers that rest on a capability of the controller information: one
// that cannot be read answers the read's status, never "no" (no cache
// drives to count, no multipath partner).
TEST_F(RaidManagerTest, AnswersOnControllerCapabilitiesKeepTheStatusOfTheirRead) {
  const struct {
    const char* name;
    bool hooked;
    int associated;  // status of isVdSscAssociated for VD 0
    int partner;     // status of the linked enclosure of device 11
  } cases[] = {
      {"information read", false, 0, -1},
      {"information unread", true, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaidManager::releaseAll();
    RaidManager* rm = manager(mgmt());
    ASSERT_NE(rm, nullptr);
    PhysicalDevice* drive = rm->getPdByDeviceId(11);
    ASSERT_NE(drive, nullptr);
    std::uint16_t id = 0;
    ASSERT_EQ(drive->getDeviceId(&id), 0);
    if (c.hooked) hook({{"opcode", "0x01010000"}, {"status", 3}, {"controller", kMgmtSimIndex}});
    std::uint8_t associated = 0xEE;
    EXPECT_EQ(rm->isVdSscAssociated(0, &associated), c.associated);
    EXPECT_EQ(associated, 0);
    std::uint16_t partner = 0xEEEE;
    EXPECT_EQ(drive->getLinkedEnclosureDeviceId(&partner), c.partner);
    EXPECT_EQ(partner, 0xEEEE);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

// Whether a virtual drive is there is read from the configuration: one
// that cannot be read is its status, never "no such drive" (VD 1 is there,
// VD 7 is not).
TEST_F(RaidManagerTest, AVdPresenceThatCannotBeReadIsNoAbsence) {
  const struct {
    const char* name;
    bool readFirst;  // the configuration read before the hook
    bool hooked;     // 0x04010000 failing with status 3
    std::uint8_t number;
    std::uint8_t refresh;
    int status;
    std::uint8_t present;
  } cases[] = {
      {"there", false, false, 1, 0, 0, 1},
      {"not there", false, false, 7, 0, 0, 0},
      {"configuration unread", false, true, 1, 0, 3, 0},
      {"configuration unread, number of no drive", false, true, 7, 0, 3, 0},
      {"read again and unread", true, true, 1, 1, 3, 0},
      {"the configuration read before", true, true, 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RaidManager::releaseAll();
    RaidManager* rm = manager(mgmt());
    ASSERT_NE(rm, nullptr);
    std::uint8_t present = 0xEE;
    if (c.readFirst) {
      ASSERT_EQ(rm->isVdPresent(c.number, 1, &present), 0);
    }
    if (c.hooked) hook({{"opcode", "0x04010000"}, {"status", 3}, {"controller", kMgmtSimIndex}});
    present = 0xEE;
    EXPECT_EQ(rm->isVdPresent(c.number, c.refresh, &present), c.status);
    EXPECT_EQ(present, c.present);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

// The enclosure "?" names: one enclosure beside drives that are all in it,
// or the reason there is none; a list that cannot be read names none, and
// says which list it was.
TEST_F(RaidManagerTest, TheOnlyEnclosureIsNamedFromListsThatWereRead) {
  using Answer = RaidManager::SingleEnclosure;
  const struct {
    const char* name;
    bool directDrive;    // 252:11 taken out of the enclosure
    const char* failing;
    int status;
    Answer answer;
    std::uint16_t id;    // 0x1234: left as it was
  } cases[] = {
      {"every drive in the enclosure", false, nullptr, 0, Answer::kFound, 252},
      {"a drive beside the enclosure", true, nullptr, 0, Answer::kDirectBeside, 0x1234},
      {"the drive list unreadable", false, "0x02010000", 3, Answer::kDrivesUnread, 0x1234},
      {"the drive list unreadable, a drive beside", true, "0x02010000", 3, Answer::kDrivesUnread, 0x1234},
      {"the drives' records unreadable", true, "0x02020000", 3, Answer::kDrivesUnread, 0x1234},
      {"the enclosure list unreadable", false, "0x09010000", 3, Answer::kEnclosuresUnread, 0x1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json system = defaultFixture();
    if (c.directDrive) system["controllers"][kMgmtSimIndex]["drives"][11].erase("enclosure");
    resetTo(system.dump());
    ASSERT_EQ(reinitialiseLibrary(), 0);
    if (c.failing != nullptr) hook({{"opcode", c.failing}, {"status", 3}, {"controller", kMgmtSimIndex}});
    RaidManager* rm = manager(mgmt());
    ASSERT_NE(rm, nullptr);
    std::uint16_t id = 0x1234;
    auto answer = Answer::kSeveral;
    EXPECT_EQ(rm->getSingleEnclosureId(&id, &answer), c.status);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(id, c.id);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    RaidManager::releaseAll();
  }
}

// Dedicated spares of a virtual drive about to be made, answered before
// it is: on drives 252:3 and 252:7 (unconfigured, 2344225968 blocks), and on
// the free space of drive group 1 (the SSDs 252:4 to 252:6).
TEST_F(RaidManagerTest, SparesOfANewDriveAreJudgedBeforeItIsMade) {
  nlohmann::json system = defaultFixture();
  nlohmann::json& drives = system["controllers"][kMgmtSimIndex]["drives"];
  drives[10]["state"] = "UShielded";  // 252:10
  drives[11]["blockSize"] = 4096;     // 252:11
  drives[11]["sizeBlocks"] = 293028246;
  resetTo(system.dump());
  ASSERT_EQ(reinitialiseLibrary(), 0);
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  auto at = [&](std::uint8_t slot) {
    EnclSlotId address(252, slot);
    PhysicalDevice* drive = nullptr;
    EXPECT_EQ(rm->getPdByEnclSlot(&address, &drive), 0);
    EXPECT_NE(drive, nullptr) << int(slot);
    return drive;
  };
  ArrayList<PhysicalDevice*> fresh(2);
  fresh.add(at(3));
  fresh.add(at(7));
  ArrayList<ArrayList<PhysicalDevice*>*> freshLists(1);
  freshLists.add(&fresh);
  ArrayList<PhysicalDevice*> members(3);
  for (std::uint8_t slot = 4; slot <= 6; ++slot) members.add(at(slot));
  ArrayList<ArrayList<PhysicalDevice*>*> groupLists(1);
  groupLists.add(&members);
  ArrayList<DiskGroup*>* groups = nullptr;
  ASSERT_EQ(rm->getDiskGroups(&groups), 0);
  ASSERT_EQ(groups->getCount(), 2);

  // Whole drives: their coerced size (2342518784 blocks) down to a whole
  // strip, of the controller's default size too; a strip of 2^22 blocks
  // takes off what is left over.
  std::uint64_t size = 0;
  ASSERT_EQ(rm->getNewVdSpareSize(&freshLists, nullptr, 22, &size), 0);
  EXPECT_EQ(size, 2340421632u);
  ASSERT_EQ(rm->getNewVdSpareSize(&freshLists, nullptr, 255, &size), 0);
  EXPECT_EQ(size, 2342518784u);
  ASSERT_EQ(rm->getNewVdSpareSize(&freshLists, nullptr, 7, &size), 0);
  EXPECT_EQ(size, 2342518784u);
  std::uint64_t groupSize = 0;
  ASSERT_EQ(rm->getNewVdSpareSize(&groupLists, groups->get(1), 7, &groupSize), 0);
  Array* array = nullptr;
  ArrayList<Array*>* arrays = nullptr;
  ASSERT_EQ(groups->get(1)->getArrays(&arrays), 0);
  array = arrays->get(0);
  std::uint64_t arraySize = 0;
  ASSERT_EQ(array->getSize(&arraySize), 0);
  EXPECT_EQ(groupSize, arraySize);

  using Fit = RaidManager::SpareFit;
  const struct {
    const char* name;
    std::uint8_t slot;
    bool onGroup;
    Fit fit;
  } cases[] = {
      {"an unconfigured drive as large", 8, false, Fit::kFits},
      {"a drive of another drive group", 0, false, Fit::kNotUsable},
      {"the global hot spare", 2, false, Fit::kNotUsable},
      {"a smaller drive", 9, false, Fit::kTooSmall},
      {"a shielded drive", 10, false, Fit::kShielded},
      {"a drive of another block size", 11, false, Fit::kOtherBlockSize},
      {"the smaller drive on the group of its size", 9, true, Fit::kFits},
      {"a drive of another drive group on a group", 1, true, Fit::kNotUsable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fit fit = Fit::kFits;
    if (c.onGroup) {
      EXPECT_EQ(RaidManager::checkSpareForNewVd(at(c.slot), &groupLists, groupSize, &fit), 0);
    } else {
      EXPECT_EQ(RaidManager::checkSpareForNewVd(at(c.slot), &freshLists, size, &fit), 0);
    }
    EXPECT_EQ(fit, c.fit);
  }

  // A spare whose record cannot be read is judged neither way; nor is the
  // size of drives whose sizes cannot be read.
  RaidManager::releaseAll();
  hook({{"opcode", "0x02020000"}, {"status", 3}, {"controller", kMgmtSimIndex}});
  rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ArrayList<PhysicalDevice*> unread(2);
  unread.add(at(3));
  unread.add(at(7));
  ArrayList<ArrayList<PhysicalDevice*>*> unreadLists(1);
  unreadLists.add(&unread);
  EXPECT_EQ(rm->getNewVdSpareSize(&unreadLists, nullptr, 7, &size), 3);
  Fit fit = Fit::kFits;
  EXPECT_EQ(RaidManager::checkSpareForNewVd(at(8), &unreadLists, 0, &fit), 3);
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
}

TEST_F(RaidManagerTest, ExtendedConfigurationAndJbodOfTheClassicController) {
  RaidManager* rm = manager(classic());
  Adapter* adapter = nullptr;
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  std::uint8_t extended = 0;
  EXPECT_EQ(adapter->isCtrlInfoExtendedSupported(&extended), 0);
  EXPECT_EQ(extended, 1);
  ASSERT_EQ(rm->refresh(), 0);
  ArrayList<Array*>* arrays = nullptr;
  ASSERT_EQ(rm->getArrays(&arrays), 0);
  ASSERT_EQ(arrays->getCount(), 1);
  std::uint8_t missing = 1;
  EXPECT_EQ(arrays->get(0)->isMissing(&missing), 0);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(arrayDrives(arrays->get(0)), (std::vector<int>{0, 1}));
  std::uint16_t ref = 0xFFFF;
  EXPECT_EQ(arrays->get(0)->getArrayRef(&ref), 0);
  EXPECT_EQ(ref, 0);
  ArrayList<PhysicalDevice*>* jbod = nullptr;
  ASSERT_EQ(rm->getJbodPds(&jbod), 0);
  EXPECT_EQ(ids(jbod), std::vector<int>{3});
  ArrayList<PhysicalDevice*>* unconfigured = nullptr;
  ASSERT_EQ(rm->getUnconfiguredPds(&unconfigured), 0);
  EXPECT_EQ(ids(unconfigured), std::vector<int>{2});
  ArrayList<Spare*>* spares = nullptr;
  ASSERT_EQ(rm->getSpares(&spares), 0);
  EXPECT_EQ(spares->getCount(), 0);
}

TEST_F(RaidManagerTest, ForeignConfigurationAndItsCountAfterReRead) {
  RaidManager* rm = manager(mgmt());
  int status = 0xEE;
  EXPECT_EQ(rm->getForeignConfigCount(&status), 1);
  EXPECT_EQ(status, 0);

  RmCfg* foreign = nullptr;
  ASSERT_EQ(rm->getForeignConfig(&foreign, 0, 0), 0);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(foreign->isForeign(), 1);
  ASSERT_NE(foreign->getVirtualDisks(), nullptr);
  ASSERT_EQ(foreign->getVirtualDisks()->getCount(), 1);
  EXPECT_EQ(nameOf(foreign->getVirtualDisks()->get(0)), "archive");
  ASSERT_EQ(foreign->getArrays()->getCount(), 1);
  EXPECT_EQ(arrayDrives(foreign->getArrays()->get(0)), (std::vector<int>{18, 19}));
  // The foreign view has drives of its own, which carry the states the
  // foreign configuration gives them; the controller's drive stays as the
  // controller lists it (unconfigured, foreign), in no array.
  ArrayList<PhysicalDevice*>* viewed = nullptr;
  ASSERT_EQ(foreign->getArrays()->get(0)->getPhysicalDevices(&viewed), 0);
  ASSERT_NE(viewed, nullptr);
  PhysicalDevice* member = rm->getPdByDeviceId(18);
  PhysicalDevice* view = viewed->get(0);
  EXPECT_NE(view, member);
  std::uint16_t override = 0;
  EXPECT_EQ(view->getConfiguredState(&override), 0);
  EXPECT_NE(override, 0xFFFF);
  EXPECT_EQ(member->getConfiguredState(&override), 0);
  EXPECT_EQ(override, 0xFFFF);
  std::uint8_t foreignFlag = 0;
  EXPECT_EQ(member->isForeign(&foreignFlag), 0);
  EXPECT_EQ(foreignFlag, 1);
  Array* linked = reinterpret_cast<Array*>(1);
  member->getArray(&linked);
  EXPECT_EQ(linked, nullptr);
  delete foreign;
  member->getArray(&linked);
  EXPECT_EQ(linked, nullptr);

  // The count is kept until the configuration is read again.
  EXPECT_EQ(rm->clearForeignConfig(0), 0);
  EXPECT_EQ(rm->getForeignConfigCount(nullptr), 1);
  ASSERT_EQ(rm->refresh(), 0);
  EXPECT_EQ(rm->getForeignConfigCount(nullptr), 0);
  EXPECT_EQ(rm->clearForeignConfig(3), -1);
}

TEST_F(RaidManagerTest, AFailedConfigurationReadIsNoEmptyConfiguration) {
  hook({{"opcode", "0x04010000"}, {"status", 3}, {"controller", kMgmtSimIndex}, {"count", 1}});
  RaidManager* rm = manager(mgmt());
  RmCfg* config = nullptr;
  EXPECT_EQ(rm->getConfig(&config), 3);
  EXPECT_EQ(config, nullptr);
  // The virtual-drive list answers the read's status, which tells why there
  // is none.
  ArrayList<VirtualDisk*>* vds = nullptr;
  EXPECT_EQ(rm->getVirtualDisks(&vds), 3);
  EXPECT_EQ(vds, nullptr);
  // The next call answers the same failure: the hook fails one read only,
  // so a second read would have answered another configuration.
  EXPECT_EQ(rm->getConfig(&config), 3);
  EXPECT_EQ(config, nullptr);
  // Reloading the snapshot reads it anew.
  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getConfig(&config), 0);
  ASSERT_NE(config->getVirtualDisks(), nullptr);
  EXPECT_EQ(config->getVirtualDisks()->getCount(), 2);
}

// A header announcing 255 arrays and neither virtual drives nor spares: such
// a configuration is taken from the first, 872-byte read, which holds the
// header and the controller's two array entries. The walk stops at the end
// of the record, and the snapshot built from it is made within it.
TEST_F(RaidManagerTest, ARecordAnnouncingMoreThanItHoldsIsWalkedWithinIt) {
  patch({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"offset", 4}, {"hex", "ff00"}});
  patch({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"offset", 8}, {"hex", "0000"}});
  patch({{"opcode", "0x04010000"}, {"controller", kMgmtSimIndex}, {"offset", 12}, {"hex", "0000"}});
  const ConfigRecordView view = QdxData::getInstance(mgmt())->configView();
  ASSERT_TRUE(view.isValid());
  EXPECT_EQ(view.arrayCount(), 2);
  EXPECT_EQ(view.arrayRef(0), 0);
  EXPECT_EQ(view.arrayRef(1), 1);
  EXPECT_EQ(view.arrayDriveCount(1), 3);
  EXPECT_EQ(view.vdCount(), 0);
  EXPECT_EQ(view.spareCount(), 0);
  EXPECT_EQ(view.arrayEntry(2), nullptr);

  RaidManager* rm = manager(mgmt());
  RmCfg* config = nullptr;
  ASSERT_EQ(rm->getConfig(&config), 0);
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->getVirtualDisks(), nullptr);
  EXPECT_EQ(config->getVirtualDisks()->getCount(), 0);
}

TEST_F(RaidManagerTest, DriveMixRulesBelongToEachController) {
  // The classic controller refuses hard disks and solid-state drives in one
  // array; the management controller allows them.
  patch({{"opcode", "0x01010000"}, {"controller", kClassicSimIndex}, {"offset", 1520}, {"hex", "00"}, {"mask", "40"}});
  RaidManager* m = manager(mgmt());
  RaidManager* c = manager(classic());
  ASSERT_EQ(m->refresh(), 0);
  ASSERT_EQ(c->refresh(), 0);
  // SAS hard disk 8 and SATA solid-state drive 12; SATA hard disk 0 and SAS
  // solid-state drive 2.
  EXPECT_EQ(m->arePdsCompatible(m->getPdByDeviceId(8), m->getPdByDeviceId(12)), 1);
  EXPECT_EQ(c->arePdsCompatible(c->getPdByDeviceId(0), c->getPdByDeviceId(2)), 0);
  EXPECT_EQ(c->arePdsCompatible(c->getPdByDeviceId(0), c->getPdByDeviceId(1)), 1);
  auto* snap = dynamic_cast<SnapShotRaidManager*>(c);
  EXPECT_EQ(snap->getDriveMixRules().isHddSsdMixAllowed(), 0);
}

// Two drives whose records cannot be read are not two drives of one kind,
// nor of one sector size: neither may join an array beside the other.
TEST_F(RaidManagerTest, DrivesThatCannotBeReadAreCompatibleWithNothing) {
  hook({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"status", 3}});
  RaidManager* m = manager(mgmt());
  EXPECT_EQ(m->refresh(), 0);
  PhysicalDevice* first = m->getPdByDeviceId(8);
  PhysicalDevice* second = m->getPdByDeviceId(9);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::uint8_t media = 0;
  std::uint16_t sectorSize = 0;
  EXPECT_EQ(first->getMediaType(&media), 3);
  EXPECT_EQ(second->getLogicalSectorSize(&sectorSize), 3);
  EXPECT_EQ(m->arePdsCompatible(first, second), 0);
  ArrayList<PhysicalDevice*> empty(1);
  EXPECT_EQ(m->isSectorSizeCompatible(first, &empty), 0);
  // A record whose read failed answers that failure for the element's
  // life: the drives read anew are compatible.
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  EXPECT_EQ(m->arePdsCompatible(first, second), 0);
  release();
  discover();
  m = manager(mgmt());
  first = m->getPdByDeviceId(8);
  second = m->getPdByDeviceId(9);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(m->arePdsCompatible(first, second), 1);
  EXPECT_EQ(m->isSectorSizeCompatible(first, &empty), 1);
}

TEST_F(RaidManagerTest, CreationChecksAndSameArray) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  std::uint8_t possible = 0;
  std::uint8_t warning = 0xEE;
  int refusal = -7;
  const char* unread = "";
  EXPECT_EQ(rm->canCreateVd(&possible, &warning, &refusal, &unread), 0);
  EXPECT_EQ(possible, 1);
  EXPECT_EQ(refusal, 0);
  EXPECT_EQ(unread, nullptr);
  ArrayList<DiskGroup*>* groups = nullptr;
  ASSERT_EQ(rm->getDiskGroups(&groups), 0);
  // "os" fills its array: no room for another virtual drive.
  EXPECT_EQ(rm->canCreateVdOnArray(groups->get(0), &possible), 3);

  // A controller that allows as many virtual drives as it has.
  patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1343}, {"hex", "02"}});
  RaidManager::releaseAll();
  rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  // The controller's "no" is an answer, apart from the status.
  possible = 0xEE;
  EXPECT_EQ(rm->canCreateVd(&possible, &warning, &refusal, &unread), 0);
  EXPECT_EQ(possible, 0);
  EXPECT_EQ(refusal, 26);

  // Online drive 8 and unconfigured good drive 11 of equal size.
  std::uint8_t same = 0;
  EXPECT_EQ(rm->isSameArray(rm->getPdByDeviceId(8), rm->getPdByDeviceId(11), &same), 0);
  EXPECT_EQ(same, 1);
  Array* array = nullptr;
  rm->getPdByDeviceId(8)->getArray(&array);
  std::uint8_t candidate = 0;
  EXPECT_EQ(rm->isSpareCandidateForArray(rm->getPdByDeviceId(11), array, &candidate), 0);
  EXPECT_EQ(candidate, 1);
}

TEST_F(RaidManagerTest, AdapterBootDeviceAndSsdCacheCapacity) {
  RaidManager* rm = manager(mgmt());
  Adapter* adapter = nullptr;
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  EXPECT_EQ(adapter->getController(), mgmt());
  // The default system boots from virtual drive 0 ("os"), not from a drive:
  // no boot drive, and the drive pointer is left as it was.
  std::uint16_t bootId = 0;
  ASSERT_EQ(adapter->getBootDriveDeviceId(&bootId), 0);
  EXPECT_EQ(bootId, 0xFFFF);
  PhysicalDevice* bootDrive = reinterpret_cast<PhysicalDevice*>(8);
  EXPECT_EQ(adapter->getBootDrive(&bootDrive), 0);
  EXPECT_EQ(bootDrive, reinterpret_cast<PhysicalDevice*>(8));
  // The virtual drives come from the snapshot: none before it is read.
  VirtualDisk* bootVd = nullptr;
  VdIdQdx* bootVdId = nullptr;
  ASSERT_EQ(adapter->getBootVdId(&bootVdId), 0);
  ASSERT_NE(bootVdId, nullptr);
  EXPECT_EQ(adapter->getBootVd(&bootVd), -1);
  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  EXPECT_EQ(adapter->getBootVd(&bootVd), 0);
  ASSERT_NE(bootVd, nullptr);
  EXPECT_TRUE(bootVdId->equals(bootVd->getId()));
  EXPECT_EQ(nameOf(bootVd), "os");
  delete bootVdId;

  // The controller data reaches drives, virtual drives and the adapter
  // through the model: a drive and then a virtual drive become the boot
  // device, written to the controller and read back by a new manager.
  ASSERT_EQ(adapter->beginBiosDataUpdate(), 0);
  ASSERT_EQ(adapter->setBootPd(rm->getPdByDeviceId(11)), 0);
  ASSERT_EQ(adapter->endBiosDataUpdate(), 0);
  RaidManager::releaseAll();
  rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  bootDrive = nullptr;
  ASSERT_EQ(adapter->getBootDrive(&bootDrive), 0);
  ASSERT_NE(bootDrive, nullptr);
  EXPECT_EQ(idOf(bootDrive), 11);
  ArrayList<VirtualDisk*>* vds = nullptr;
  ASSERT_EQ(rm->getVirtualDisks(&vds), 0);
  ASSERT_EQ(adapter->beginBiosDataUpdate(), 0);
  ASSERT_EQ(adapter->setBootLd(vds->get(1)), 0);
  ASSERT_EQ(adapter->endBiosDataUpdate(), 0);
  RaidManager::releaseAll();
  rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  bootVd = nullptr;
  ASSERT_EQ(adapter->getBootVd(&bootVd), 0);
  ASSERT_NE(bootVd, nullptr);
  EXPECT_EQ(nameOf(bootVd), "data");
  bootDrive = reinterpret_cast<PhysicalDevice*>(8);
  EXPECT_EQ(adapter->getBootDrive(&bootDrive), 0);
  EXPECT_EQ(bootDrive, reinterpret_cast<PhysicalDevice*>(8));

  // An array asks the adapter how many virtual drives it may carry.
  Array* array = nullptr;
  rm->getPdByDeviceId(8)->getArray(&array);
  std::uint8_t perArray = 0;
  std::uint8_t fromAdapter = 0;
  ASSERT_EQ(array->getMaxVdsPerArray(&perArray), 0);
  ASSERT_EQ(adapter->getMaxVdsPerArray(&fromAdapter), 0);
  EXPECT_EQ(perArray, fromAdapter);
  EXPECT_NE(perArray, 0);

  // SSD-cache capacity from the information words at 1936 (maximum) and
  // 1938 (in use), one fresh snapshot per row.
  const struct {
    const char* words;  // maximum, then in use, little-endian
    std::uint8_t available;
    std::uint8_t full;
  } capacities[] = {
      {"00000000", 0, 0},
      {"08000200", 1, 0},
      {"08000800", 1, 1},
      {"08000900", 0, 0},  // more in use than the maximum
  };
  for (const auto& c : capacities) {
    SCOPED_TRACE(c.words);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", 1936}, {"hex", c.words}});
    RaidManager::releaseAll();
    rm = manager(mgmt());
    ASSERT_EQ(rm->refresh(), 0);
    ASSERT_EQ(rm->getAdapter(&adapter), 0);
    std::uint8_t available = 9;
    std::uint8_t full = 9;
    EXPECT_EQ(adapter->getSscCapacityState(&available, &full), 0);
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(full, c.full);
  }

  // Sizes that cannot be read are no answer: not "no cache", and never
  // "room left" for a cache that may be full.
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  hook({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"status", 4}});
  RaidManager::releaseAll();
  rm = manager(mgmt());
  ASSERT_NE(rm, nullptr);
  // The adapter element reads no record of its own when it is made.
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  std::uint8_t available = 9;
  std::uint8_t full = 9;
  EXPECT_EQ(adapter->getSscCapacityState(&available, &full), 4);
  EXPECT_EQ(available, 0);
  EXPECT_EQ(full, 0);
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
}

// A key without a passphrase is confirmed by comparing the old key first;
// with the controller's key mode unread that check could be skipped, so
// nothing is sent: neither the comparison nor the new key.
TEST_F(RaidManagerTest, AKeyChangeWithItsModeUnreadSendsNothing) {
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  hook({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"status", 4}});
  RaidManager::releaseAll();
  RaidManager* rm = manager(mgmt());
  ASSERT_NE(rm, nullptr);
  Adapter* adapter = nullptr;
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  journalOn();
  EXPECT_EQ(adapter->changeLockKey("NewKey#1", "id1", "", "OldKey#1", nullptr), 4);
  for (const std::uint32_t opcode : {0x01150100u, 0x01150500u, 0x01150700u})
    EXPECT_TRUE(dcmds(opcode).empty()) << modeltest::opcodeText(opcode);
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
}

// A confirmation of a new key that fails withdraws the prepared key
// whether or not the caller asks what was left.
TEST_F(RaidManagerTest, AKeyWhoseConfirmationFailsIsWithdrawnWithoutTheCallerAsking) {
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  RaidManager::releaseAll();
  RaidManager* rm = manager(mgmt());
  ASSERT_NE(rm, nullptr);
  Adapter* adapter = nullptr;
  ASSERT_EQ(rm->getAdapter(&adapter), 0);
  ASSERT_EQ(adapter->createLockKey("OldKey#1", "id0", "", 0), 0);
  hook({{"opcode", "0x01150700"}, {"controller", kMgmtSimIndex}, {"status", 3}, {"count", 1}});
  journalOn();
  EXPECT_EQ(adapter->changeLockKey("NewKey#1", "id1", "", "OldKey#1", nullptr), 3);
  EXPECT_EQ(dcmds(0x01150700u).size(), 2u);
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
}

TEST_F(RaidManagerTest, SafeModeCodeOfTheControllerReport) {
  struct Case {
    const char* name;
    int offset;
    const char* hex;
    const char* mask;
    std::uint8_t code;
  } cases[] = {
      {"all well", 0, "", "", 0},
      {"safe mode bit", 1529, "04", "04", 2},
      {"memory errors", 1494, "0100", "", 1},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    if (c.offset != 0)
      patch({{"opcode", "0x01010000"}, {"controller", kMgmtSimIndex}, {"offset", c.offset}, {"hex", c.hex},
             {"mask", c.mask}});
    RaidManager::releaseAll();
    RaidManager* rm = manager(mgmt());
    ASSERT_EQ(rm->refresh(), 0);
    EXPECT_EQ(rm->getSafeModeCode(), c.code) << c.name;
  }
  // A failed drive makes the controller need attention.
  std::string error;
  ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  patch({{"opcode", "0x02020000"}, {"controller", kMgmtSimIndex}, {"offset", 184}, {"hex", "1100"}});
  RaidManager::releaseAll();
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  EXPECT_EQ(rm->getSafeModeCode(), 1);
}

TEST_F(RaidManagerTest, ValidationOfPlannedArrays) {
  RaidManager* rm = manager(mgmt());
  ASSERT_EQ(rm->refresh(), 0);
  ArrayList<PhysicalDevice*> two;
  two.add(rm->getPdByDeviceId(11));
  two.add(rm->getPdByDeviceId(15));
  ArrayList<PhysicalDevice*> three(two);
  three.add(rm->getPdByDeviceId(16));
  ArrayList<ArrayList<PhysicalDevice*>*> lists;
  lists.add(&two);
  lists.add(&three);
  DiskGroup* group = reinterpret_cast<DiskGroup*>(1);
  EXPECT_EQ(rm->validateNewArrays(&lists, &group, 0), 3);
  EXPECT_EQ(rm->validateNewArrays(&lists, &group, 1), 0);
  EXPECT_EQ(group, nullptr);
  EXPECT_EQ(rm->validateNewArrays(nullptr, &group, 0), 6);

  // The drives of an existing array: its drive group is full.
  ArrayList<PhysicalDevice*> existing;
  existing.add(rm->getPdByDeviceId(8));
  existing.add(rm->getPdByDeviceId(9));
  ArrayList<ArrayList<PhysicalDevice*>*> onArray;
  onArray.add(&existing);
  EXPECT_EQ(rm->validateNewArrays(&onArray, &group, 0), 11);
  // Drives of another array in the list: not exactly the array's drives.
  existing.add(rm->getPdByDeviceId(12));
  EXPECT_EQ(rm->validateNewArrays(&onArray, &group, 0), 5);
  // A usable drive among drives of an array: mixed kinds.
  existing.add(rm->getPdByDeviceId(11));
  EXPECT_EQ(rm->validateNewArrays(&onArray, &group, 0), 1);
}

}  // namespace
