/*
 * Keeps one manager per controller and answers questions about its drives, arrays and virtual
 * drives from a snapshot read through the controller's data object. getInstance finds or makes the
 * manager; refresh drops the snapshot when the controller's change count has moved, and
 * fillSnapshot reads the parts that are absent. List getters hand out the snapshot's own lists, so
 * a reload ends the ones a caller still holds. A failed read of the configuration or the drive
 * lists keeps its status, which later getters return in place of the list. Many other methods pass
 * straight through to the data object and leave the snapshot alone.
 */
#include "model/manager/RaidManager.h"

#include "data/drive/DrivePlace.h"
#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/Controller.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "model/element/EnclSlotId.h"
#include "cli/services/KemError.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/RaidElementId.h"
#include "model/manager/RmCfg.h"
#include "model/manager/RmData.h"
#include "model/element/Spare.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"
#include "qdx/QdxCtrlInfo.h"

namespace {

// Slots are filled from the front, so those below count are the ones that were given a manager.
// prepared stays 1 when the managers are released, which keeps the element creators from being
// registered a second time.
struct ManagerTable {
  SnapShotRaidManager* slots[RaidManager::kMaxManagers] = {};
  std::uint8_t count = 0;
  std::uint8_t prepared = 0;
};

// The table is made on the first call, so it is ready however early in the program a manager is
// asked for.
ManagerTable& managerTable() {
  static ManagerTable table;
  return table;
}

// Smallest coerced size first.
[[nodiscard]] int compareCoercedSize(const void* a, const void* b) {
  // The sort hands over the addresses of two list slots, and each slot holds a drive pointer:
  // hence the cast to a pointer to a pointer and the dereference.
  PhysicalDevice* first = *static_cast<PhysicalDevice* const*>(a);
  PhysicalDevice* second = *static_cast<PhysicalDevice* const*>(b);
  std::uint64_t sizeA = 0;
  std::uint64_t sizeB = 0;
  // Every size was read before the sort (getUsableUnconfiguredPds).
  (void)first->getCoercedSize(&sizeA);
  (void)second->getCoercedSize(&sizeB);
  // Compared rather than subtracted: the sizes are unsigned 64-bit values, and a difference cut
  // down to int could carry the wrong sign.
  return sizeA < sizeB ? -1 : (sizeA > sizeB ? 1 : 0);
}

// Copies the pointers only, so both lists then refer to the same drive objects. A null source adds
// nothing, which lets callers pass a list that may be absent.
void appendAll(ArrayList<PhysicalDevice*>* to, ArrayList<PhysicalDevice*>* from) {
  if (from == nullptr) return;
  for (std::uint16_t i = 0; i < from->getCount(); ++i) to->add(from->get(i));
}

// Compares the places and not the pointers, so two objects that describe the same drive still
// match. If any of the four reads fails the answer is false.
bool sameSlot(PhysicalDevice* a, PhysicalDevice* b) {
  std::uint16_t encA = 0;
  std::uint16_t encB = 0;
  std::uint8_t slotA = 0;
  std::uint8_t slotB = 0;
  return a->getEnclosureDeviceId(&encA) == 0 && b->getEnclosureDeviceId(&encB) == 0 &&
         a->getSlotNumber(&slotA) == 0 && b->getSlotNumber(&slotB) == 0 && encA == encB && slotA == slotB;
}

}  // namespace

// Prefers the adapter's own read and sends the command itself only when no manager or adapter can
// be had. A failure of the adapter's read is returned as it is and not tried again by the command.
// The buffer must hold a whole QdxCtrlInfo, the size the command is given.
int RaidManager::readCtrlInfo(Controller* controller, void* buffer) {
  if (controller == nullptr || buffer == nullptr) return -1;
  RaidManager* manager = getInstance(controller);
  Adapter* adapter = nullptr;
  if (manager != nullptr && manager->getAdapter(&adapter) == 0 && adapter != nullptr) return adapter->readCtrlInfo(buffer);
  DcmdQdxDpParams read(0x01010000, 0, 0, 0, buffer, sizeof(QdxCtrlInfo));
  return controller->execute(&read);
}

// Finds the controller's manager or makes it, so repeated calls for one controller share one
// snapshot. The result is null for a null controller, for a new controller when the table is full,
// and when no creator of the data factory takes the controller.
RaidManager* RaidManager::getInstance(Controller* controller) {
  ManagerTable& table = managerTable();
  if (table.prepared == 0) {
    for (auto& slot : table.slots) slot = nullptr;
    table.count = 0;
    registerRaidElementCreators();
    table.prepared = 1;
  }
  for (std::uint8_t i = 0; i < table.count; ++i) {
    if (table.slots[i] != nullptr && table.slots[i]->getController() == controller) return table.slots[i];
  }
  // Tested only after the search, so a full table still answers for the controllers it already
  // holds.
  if (controller == nullptr || table.count >= kMaxManagers) return nullptr;
  RmData* data = RmDataFactory::getInstance()->create(controller);
  if (data == nullptr) return nullptr;
  auto* manager = new SnapShotRaidManager(data, controller);
  table.slots[table.count++] = manager;
  return manager;
}

// Pointers obtained from getInstance, and the lists of those managers, end here. A later
// getInstance starts again from slot 0 with new managers.
void RaidManager::releaseAll() {
  ManagerTable& table = managerTable();
  for (std::uint8_t i = 0; i < table.count; ++i) {
    delete table.slots[i];
    table.slots[i] = nullptr;
  }
  table.count = 0;
}

// The manager takes over the data object and deletes it in its destructor; the controller is only
// referred to and must outlive the calls that use it.
RaidManager::RaidManager(RmData* data, Controller* controller) : controller_(controller), data_(data) {}

RaidManager::~RaidManager() { delete data_; }

// Runs before the base destructor deletes data_, so the elements go while the data object that
// made them still exists.
SnapShotRaidManager::~SnapShotRaidManager() {
  delete allPds_;
  allPds_ = nullptr;
  delete unconfiguredPds_;
  unconfiguredPds_ = nullptr;
  delete config_;
  config_ = nullptr;
  delete adapter_;
  adapter_ = nullptr;
  delete jbodPds_;
  jbodPds_ = nullptr;
  // These drives were made by getVd outside the configuration and handed to callers. dropSnapshot
  // leaves them alone, so they stay valid across reloads and are deleted only here; a caller must
  // not delete one.
  for (VirtualDisk* vd : lookedUpVds_) delete vd;
}

// Each pointer becomes null after its delete, because null is how fillSnapshot and the getters
// tell that a part still has to be read. The statuses kept from earlier reads are not touched.
void SnapShotRaidManager::dropSnapshot() {
  delete allPds_;
  allPds_ = nullptr;
  delete unconfiguredPds_;
  unconfiguredPds_ = nullptr;
  delete jbodPds_;
  jbodPds_ = nullptr;
  delete config_;
  config_ = nullptr;
  delete adapter_;
  adapter_ = nullptr;
}

// The count starts at the controller's present value, so the first refresh does not load because
// of it but because dataReloaded_ is not yet set.
SnapShotRaidManager::SnapShotRaidManager(RmData* data, Controller* controller)
    : RaidManager(data, controller),
      snapshotChangeCount_(controller != nullptr ? controller->getChangeCount() : 0) {}

// Reloads the snapshot when the controller may have changed since it was
// read (this run sent it a command other than a read) and the first time.
// Otherwise
// what was read is still current: the objects stay, and only what the
// snapshot lacks is read.
int SnapShotRaidManager::refresh() {
  const std::uint32_t now = controller_ != nullptr ? controller_->getChangeCount() : 0;
  // Tested for a difference and not for a greater value, so a count that wrapped around still
  // shows as a change.
  const bool changed = now != snapshotChangeCount_;
  if (changed || !dataReloaded_) {
    // Taken out of the member first, because dropSnapshot deletes whatever adapter_ holds. Below,
    // the adapter is either deleted or put back.
    Adapter* adapter = adapter_;
    adapter_ = nullptr;
    dropSnapshot();
    // The adapter reads its own records, not the configuration data's; one
    // made for the current state is kept.
    if (changed) delete adapter;
    else adapter_ = adapter;
    // A re-read configuration may hold other foreign configurations.
    foreignConfigCount_ = -1;
    // Drops the data object's caches and reads the drive list again; a
    // failure there is the first of the drive lists' reads, kept as their
    // answer when they cannot be read on first use either.
    driveListStatus_ = data_->refresh();
    // This is the count from before the reads. If it moves while they run, the next refresh sees a
    // difference and loads again.
    snapshotChangeCount_ = now;
    dataReloaded_ = true;
  }
  // Runs even when nothing was dropped, so a part whose read failed earlier is tried again at each
  // refresh.
  return fillSnapshot();
}

// Reads what the snapshot lacks. Objects already made stay: a caller may be
// running inside one of them (a drive or the adapter asking its manager).
int SnapShotRaidManager::fillSnapshot() {
  // Only a missing adapter fails the call. A failed read of the drive lists or the configuration
  // is kept in driveListStatus_ or configStatus_, and the method still returns 0.
  if (adapter_ == nullptr) {
    const int status = data_->createAdapterElement(&adapter_);
    if (status != 0) return status;
  }
  bool listsRead = false;
  if (allPds_ == nullptr) {
    int read = data_->getUnconfiguredPdList(&unconfiguredPds_);
    if (read == 0) {
      // Without the JBOD list its drives would be missing from the list of
      // all drives, which would then look complete: no drive list is made.
      read = data_->getJbodPdList(&jbodPds_);
      listsRead = read == 0;
      if (!listsRead) {
        // Both lists are kept or neither. allPds_ stays null here, so the next fill reads both
        // again and would overwrite this pointer while its list was still allocated.
        delete unconfiguredPds_;
        unconfiguredPds_ = nullptr;
      }
    }
    // Example: refresh left 3 in driveListStatus_. If the data object holds the drive list by now
    // and the JBOD read gives 5, the kept answer becomes 5; if it still holds no drive list, 3
    // stays.
    if (read != 0) {
      // Once the drive list is read this time, an earlier failure of it is
      // overcome: what failed after it (the configuration, a drive, the
      // JBOD list) is what the lists lack. A list read again and failing
      // again is still the list whose read failed first: that failure
      // stays its answer.
      if (data_->holdsDriveList() || driveListStatus_ == 0) driveListStatus_ = read;
    }
  }
  if (listsRead) {
    // The order is unconfigured drives, JBOD drives, then the members of each array. The members
    // are added only when the configuration and its arrays can be had; without them the list is
    // still made from the first two.
    allPds_ = new ArrayList<PhysicalDevice*>(4);
    appendAll(allPds_, unconfiguredPds_);
    appendAll(allPds_, jbodPds_);
    // readConfig runs only when no configuration is held, since it writes over the pointer. A
    // configuration already there is used as it is.
    if ((config_ != nullptr || readConfig() == 0) && config_->getArrays() != nullptr) {
      ArrayList<Array*>* arrays = config_->getArrays();
      for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* drives = nullptr;
        if (arrays->get(i)->getPhysicalDevices(&drives) == 0) appendAll(allPds_, drives);
      }
    }
  } else if (config_ == nullptr) {
    (void)readConfig();  // its status is kept for getDiskGroups
  }
  fillMixRules();
  return 0;
}

// Every read leaves its status, success included, so a later read that works clears an earlier
// failure. config_ must be null on entry, because the pointer is written without deleting what it
// held; the callers test that first.
int SnapShotRaidManager::readConfig() {
  configStatus_ = data_->getConfig(&config_);
  return configStatus_;
}

// Once filled, the rules stay through later refreshes, because nothing here clears them. Without
// an adapter nothing is filled and the next call tries again. A flag that cannot be read counts as
// 0, which forbids that mix.
void SnapShotRaidManager::fillMixRules() {
  if (mixRules_.isFilled()) return;
  Adapter* adapter = nullptr;
  if (getAdapter(&adapter) != 0) return;
  std::uint8_t bit6 = 0;
  std::uint8_t bit5 = 0;
  std::uint8_t bit3 = 0;
  if (adapter->getPdMixSupportBit6(&bit6) != 0) bit6 = 0;
  if (adapter->getPdMixSupportBit5(&bit5) != 0) bit5 = 0;
  if (adapter->getPdMixSupportBit3(&bit3) != 0) bit3 = 0;
  // The order is that of DriveMixRules::fill: bit 6 is for hard disks with solid-state drives, bit
  // 5 for SAS with SATA among solid-state drives, bit 3 for the same among hard disks.
  mixRules_.fill(bit6, bit5, bit3);
}

// Returns 0 only with allPds_ in place. A missing configuration also starts a fill, but its
// absence alone does not fail the call.
int SnapShotRaidManager::ensureDriveLists() {
  // What it could not read stays absent; the lists are then answered by
  // the status of the read that failed.
  int filled = 0;
  if (allPds_ == nullptr || config_ == nullptr) filled = fillSnapshot();
  // The list is tested before any status, because driveListStatus_ may still hold an older failure
  // after the lists were read.
  if (allPds_ != nullptr) return 0;
  if (filled != 0) return filled;
  return driveListStatus_ != 0 ? driveListStatus_ : -1;
}

// Searches the snapshot if there is one, without reading anything to build it, and asks the data
// object when that gives no match. A null slot goes straight to the data object.
int SnapShotRaidManager::getPdByEnclSlot(EnclSlotId* slot, PhysicalDevice** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (allPds_ != nullptr && slot != nullptr) {
    for (std::uint16_t i = 0; i < allPds_->getCount(); ++i) {
      PhysicalDevice* drive = allPds_->get(i);
      std::uint8_t type = 0;
      // A device whose type is above 1 or cannot be read is passed over, and the search goes on
      // with the next.
      if (drive->getScsiDeviceType(&type) != 0 || type > 1) continue;
      std::uint16_t enclosure = 0;
      std::uint8_t number = 0;
      // A place that cannot be read ends the search but not the method: the data object then gives
      // the answer.
      if (drive->getEnclosureDeviceId(&enclosure) != 0 || drive->getSlotNumber(&number) != 0) break;
      if (enclosure == slot->getEnclosureId() && number == slot->getSlot()) {
        *out = drive;
        return 0;
      }
    }
  }
  return data_->findPdBySlot(slot, out);
}

// Like getPdByEnclSlot, this uses the snapshot only if it is there. An id that cannot be read ends
// the walk, since that drive might be the one wanted, and the data object is asked instead.
PhysicalDevice* SnapShotRaidManager::getPdByDeviceId(std::uint16_t deviceId) {
  if (allPds_ != nullptr) {
    for (std::uint16_t i = 0; i < allPds_->getCount(); ++i) {
      std::uint16_t id = 0;
      if (allPds_->get(i)->getDeviceId(&id) != 0) break;
      if (id == deviceId) return allPds_->get(i);
    }
  }
  return data_->findPdByDeviceId(deviceId);
}

// Before a step that can fail, *answer is set to the reason that holds if it does, so an error
// return already carries it. A return of 0 does not mean that *out was written: for kSeveral and
// kDirectBeside only *answer counts.
int SnapShotRaidManager::getSingleEnclosureId(std::uint16_t* out, SingleEnclosure* answer) {
  *answer = SingleEnclosure::kEnclosuresUnread;
  std::uint32_t count = 0;
  int status = getEnclosureCount(&count);
  if (status != 0) return status;
  // With no enclosure at all the answer is certain: 0xFFFF, the id that the drive loop below also
  // takes to mean outside an enclosure.
  if (count == 0) {
    *out = 0xFFFF;
    *answer = SingleEnclosure::kFound;
    return 0;
  }
  if (count > 1) {
    *answer = SingleEnclosure::kSeveral;
    return 0;
  }
  // Without the drives a drive outside the enclosure could not be told,
  // and "?" would name an enclosure for a drive that is in none.
  *answer = SingleEnclosure::kDrivesUnread;
  status = ensureDriveLists();
  if (status != 0) return status;
  if (allPds_->getCount() == 0) {
    *answer = SingleEnclosure::kEnclosuresUnread;
    // There is no drive to ask, so the id comes from the enclosure list. The count is 1 at this
    // point, which makes index 0 the only entry.
    status = getEnclosureDeviceId(0, out);
    if (status == 0) *answer = SingleEnclosure::kFound;
    return status;
  }
  // With a single enclosure and no drive outside it, each drive gives the same id, so the last one
  // read serves for all.
  std::uint16_t last = 0;
  for (std::uint16_t i = 0; i < allPds_->getCount(); ++i) {
    std::uint16_t id = 0;
    // A drive passed over could be the one beside the enclosure, and "?"
    // would then name the wrong drive.
    status = allPds_->get(i)->getEnclosureDeviceId(&id);
    if (status != 0) return status;
    if (id == 0xFFFF) {
      *answer = SingleEnclosure::kDirectBeside;
      return 0;
    }
    last = id;
  }
  *out = last;
  *answer = SingleEnclosure::kFound;
  return 0;
}

// Reads the configuration on demand when none is held. On failure *out is left as it was, so the
// caller must go by the status. The snapshot keeps the object; the caller must not delete it.
int SnapShotRaidManager::getConfig(RmCfg** out) {
  if (config_ == nullptr) {
    const int status = readConfig();
    if (status != 0) return status;
  }
  *out = config_;
  return 0;
}

int SnapShotRaidManager::getAdapter(Adapter** out) {
  if (adapter_ == nullptr) {
    const int status = data_->createAdapterElement(&adapter_);
    // A creation that reports 0 but leaves no adapter becomes -1, so a caller that receives 0 can
    // use the pointer without testing it.
    if (status != 0 || adapter_ == nullptr) return status != 0 ? status : -1;
  }
  *out = adapter_;
  return 0;
}

int SnapShotRaidManager::getDiskGroups(ArrayList<DiskGroup*>** out) {
  if (config_ == nullptr) (void)fillSnapshot();  // an absent configuration is answered below
  // The configuration read's own status tells why there are no groups.
  if (config_ == nullptr) return configStatus_ != 0 ? configStatus_ : -1;
  if (config_->getDiskGroups() == nullptr) return -1;
  *out = config_->getDiskGroups();
  return 0;
}

int RaidManager::getNumberedDiskGroups(ArrayList<DiskGroup*>* out) { return getNumberedDiskGroups(out, nullptr); }

// Appends the groups in configuration order. A group's position in that list is its number, which
// diskGroupNumber looks up, so leaving a group out moves the numbers of all that follow.
int RaidManager::getNumberedDiskGroups(ArrayList<DiskGroup*>* out, ArrayList<DiskGroup*>* undecided) {
  if (out == nullptr) return -1;
  ArrayList<DiskGroup*>* groups = nullptr;
  const int status = getDiskGroups(&groups);
  if (status != 0) return status;
  if (groups == nullptr) return -1;
  // A group that cannot be told numbered or not leaves every number after
  // it unknown: the list fails, with nothing appended unless the caller
  // takes the groups left undecided.
  ArrayList<DiskGroup*> numbered(groups->getCount() > 0 ? groups->getCount() : 4);
  int read = 0;
  std::uint16_t decided = 0;
  for (; decided < groups->getCount(); ++decided) {
    DiskGroup* group = groups->get(decided);
#if QOV_OLDER_BUILD
    // Only this build leaves out groups that hold a drive that is not configurable. Otherwise
    // every group is taken, read stays 0 and decided reaches the group count.
    bool unnumbered = false;
    read = group != nullptr ? group->holdsNotConfigurableDrive(&unnumbered) : -1;
    if (read != 0) break;
    if (unnumbered) continue;
#endif
    numbered.add(group);
  }
  if (read != 0 && undecided == nullptr) return read;
  for (std::uint16_t i = 0; i < numbered.getCount(); ++i) out->add(numbered.get(i));
  // When read is 0, decided equals the group count and this loop does not run, so undecided may be
  // null. With four groups and a failure at index 2, out gets the groups taken from 0 and 1, and
  // undecided gets 2 and 3.
  for (std::uint16_t i = decided; i < groups->getCount(); ++i) undecided->add(groups->get(i));
  return read;
}

// The groups are compared by pointer, so the list and the group must come from the same snapshot.
// A null group, or one that is not in the list, gives -1.
int RaidManager::diskGroupNumber(const ArrayList<DiskGroup*>& numbered, const DiskGroup* group) {
  if (group == nullptr) return -1;
  for (std::uint16_t i = 0; i < numbered.getCount(); ++i) {
    if (numbered.get(i) == group) return i;
  }
  return -1;
}

// Walks groups, arrays and virtual drives for the target id, then turns the group found into its
// number. A return of 0 with kInNoGroup means that no group looked at holds the drive; a group
// without arrays to read is passed over.
int RaidManager::findNumberedGroupOfVd(std::uint8_t targetId, int* out) {
  if (out == nullptr) return -1;
  *out = kInNoGroup;
  ArrayList<DiskGroup*>* groups = nullptr;
  int status = getDiskGroups(&groups);
  if (status != 0) return status;
  if (groups == nullptr) return -1;
  // The numbers are made before the walk, so a group that cannot be told numbered or not fails the
  // call even if the drive is in another group.
  ArrayList<DiskGroup*> numbered(4);
  status = getNumberedDiskGroups(&numbered);
  if (status != 0) return status;
  const DiskGroup* holder = nullptr;
  for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
    ArrayList<Array*>* arrays = nullptr;
    if (groups->get(i) == nullptr || groups->get(i)->getArrays(&arrays) != 0 || arrays == nullptr) continue;
    for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
      if (arrays->get(a) == nullptr) return 255;
      ArrayList<VirtualDisk*>* vds = nullptr;
      status = arrays->get(a)->getVirtualDisks(&vds);
      if (status != 0) return status;
      for (std::uint16_t v = 0; vds != nullptr && v < vds->getCount(); ++v) {
        const auto* id = vds->get(v) != nullptr ? dynamic_cast<const VdId*>(vds->get(v)->getId()) : nullptr;
        // Only the low 8 bits are compared, so an id of 0x0105 matches 5. The walk goes on after a
        // match: the last matching group counts, and a read that fails later still fails the call.
        if (id != nullptr && (id->getTargetId() & 0xFF) == targetId) holder = groups->get(i);
      }
    }
  }
  if (holder == nullptr) return 0;
  // The holder may be a group left out of the numbering. kUnnumberedGroup tells that case from a
  // drive in no group.
  const int number = diskGroupNumber(numbered, holder);
  *out = number >= 0 ? number : kUnnumberedGroup;
  return 0;
}

// Compared as whole values and not bit by bit: 0x81 is not one of them although it shares a bit
// with 0x80.
bool RaidManager::isShieldedState(std::uint16_t state) { return state == 0x80 || state == 0x82 || state == 0x90; }

namespace {

// Guards the callers' get(0)->get(0) and their loops over sizes: there must be at least one list,
// and none may be null or empty. The drives in the lists are not looked at.
[[nodiscard]] bool hasEveryList(ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
  if (lists == nullptr || lists->getCount() == 0) return false;
  for (std::uint16_t l = 0; l < lists->getCount(); ++l) {
    if (lists->get(l) == nullptr || lists->get(l)->getCount() == 0) return false;
  }
  return true;
}

}  // namespace

// There are two cases. On an existing group a spare must cover its largest array, and the new
// drives serve only for the entry check. Without a group, the smallest new drive sets the size,
// rounded down to a strip boundary.
int RaidManager::getNewVdSpareSize(ArrayList<ArrayList<PhysicalDevice*>*>* newDrives, DiskGroup* group,
                                   std::uint8_t stripExponent, std::uint64_t* out) {
  if (out == nullptr || !hasEveryList(newDrives)) return -1;
  std::uint64_t needed = 0;
  if (group != nullptr) {
    ArrayList<Array*>* arrays = nullptr;
    int status = group->getArrays(&arrays);
    if (status != 0) return status;
    if (arrays == nullptr) return -1;
    for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
      if (arrays->get(a) == nullptr) return -1;
      std::uint64_t size = 0;
      status = arrays->get(a)->getSize(&size);
      if (status != 0) return status;
      if (size > needed) needed = size;
    }
    *out = needed;
    return 0;
  }
  // 255 means that no strip exponent was given, and the adapter's default takes its place. The
  // group case returned earlier and never needs it.
  if (stripExponent == 255) {
    Adapter* adapter = nullptr;
    int status = getAdapter(&adapter);
    if (status == 0) status = adapter->getDefaultStripSize(&stripExponent);
    if (status != 0) return status;
  }
  // After the loop the smallest size is cut down to a multiple of two to the power of
  // stripExponent: 1000 with exponent 7 gives 896. An exponent of 64 or more gives 0, since
  // shifting a 64-bit value that far is undefined.
  bool first = true;
  for (std::uint16_t l = 0; l < newDrives->getCount(); ++l) {
    for (std::uint16_t d = 0; d < newDrives->get(l)->getCount(); ++d) {
      std::uint64_t size = 0;
      const int status = newDrives->get(l)->get(d)->getCoercedSize(&size);
      if (status != 0) return status;
      // needed starts at 0 and no size is below that, so the first drive's size must be taken
      // without a comparison.
      if (first || size < needed) needed = size;
      first = false;
    }
  }
  *out = needed & (stripExponent < 64 ? ~std::uint64_t{0} << stripExponent : 0);
  return 0;
}

// The tests run in a fixed order and the first one not passed decides *out. The return value tells
// only of arguments or reads that failed; *out may already say kFits at that point, so it counts
// only with a return of 0.
int RaidManager::checkSpareForNewVd(PhysicalDevice* drive, ArrayList<ArrayList<PhysicalDevice*>*>* newDrives,
                                    std::uint64_t spareSize, SpareFit* out) {
  if (out == nullptr || drive == nullptr || !hasEveryList(newDrives)) return -1;
  *out = SpareFit::kFits;
  std::uint16_t state = 0;
  int status = drive->getFirmwareState(&state);
  if (status != 0) return status;
  if (isShieldedState(state)) {
    *out = SpareFit::kShielded;
    return 0;
  }
  // The new drive's block size is its members'.
  std::uint16_t reference = 0;
  std::uint16_t sectorSize = 0;
  status = newDrives->get(0)->get(0)->getLogicalSectorSize(&reference);
  if (status == 0) status = drive->getLogicalSectorSize(&sectorSize);
  if (status != 0) return status;
  if (sectorSize != reference) {
    *out = SpareFit::kOtherBlockSize;
    return 0;
  }
  std::uint8_t usable = 0;
  status = drive->canBeHotSpare(&usable);
  if (status != 0) return status;
  if (usable != 1) {
    *out = SpareFit::kNotUsable;
    return 0;
  }
  std::uint64_t size = 0;
  status = drive->getCoercedSize(&size);
  if (status != 0) return status;
  // A drive of exactly spareSize still fits.
  if (size < spareSize) *out = SpareFit::kTooSmall;
  return 0;
}

// Prefers the object in the held configuration. Otherwise the data object makes one, which
// lookedUpVds_ keeps until the manager is destroyed, so that one outlives a refresh.
int SnapShotRaidManager::getVd(VdIdQdx* id, VirtualDisk** out) {
  if (id == nullptr) return -1;
  if (config_ != nullptr && config_->getVirtualDisks() != nullptr) {
    ArrayList<VirtualDisk*>* vds = config_->getVirtualDisks();
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
      // An id that is not a VdId makes the cast null, and that drive is passed over.
      const auto* vdId = dynamic_cast<const VdId*>(vds->get(i)->getId());
      if (vdId != nullptr && vdId->getTargetId() == id->getTargetId()) {
        *out = vds->get(i);
        // Finding the drive is not the whole answer: the status comes from resolveVdSequence, and
        // *out is already set if that fails.
        return data_->resolveVdSequence(id, nullptr, 1);
      }
    }
  }
  // A drive made without the configuration would have no spans to show.
  if (config_ == nullptr && configStatus_ != 0) return configStatus_;
  VirtualDisk* vd = nullptr;
  if (const int status = data_->findVd(id, &vd); status != 0) return status;
  lookedUpVds_.push_back(vd);
  *out = vd;
  return 0;
}

// Comes from the data object and not from the length of a snapshot list, so it does not depend on
// a held configuration.
int SnapShotRaidManager::getVdCount(std::uint16_t* out) { return data_->getVdCount(out); }

int SnapShotRaidManager::getVirtualDisks(ArrayList<VirtualDisk*>** out) {
  // As for the groups, the configuration read's own status tells why there
  // is no list.
  if (config_ == nullptr) return configStatus_ != 0 ? configStatus_ : -1;
  if (config_->getVirtualDisks() == nullptr) return -1;
  *out = config_->getVirtualDisks();
  return 0;
}

// Reads nothing, unlike getConfig: without a held configuration the answer is -1. getSpares works
// the same way.
int SnapShotRaidManager::getArrays(ArrayList<Array*>** out) {
  if (config_ == nullptr || config_->getArrays() == nullptr) return -1;
  *out = config_->getArrays();
  return 0;
}

int SnapShotRaidManager::getSpares(ArrayList<Spare*>** out) {
  if (config_ == nullptr || config_->getSpares() == nullptr) return -1;
  *out = config_->getSpares();
  return 0;
}

// The drive lists always come from the snapshot (made by a refresh when
// absent), so a caller never receives a list of another owner.
int SnapShotRaidManager::getAllPds(ArrayList<PhysicalDevice*>** out) {
  const int status = ensureDriveLists();
  if (status != 0) return status;
  *out = allPds_;
  return 0;
}

int SnapShotRaidManager::getUnconfiguredPds(ArrayList<PhysicalDevice*>** out) {
  const int status = ensureDriveLists();
  if (status != 0) return status;
  if (unconfiguredPds_ == nullptr) return -1;
  *out = unconfiguredPds_;
  return 0;
}

int SnapShotRaidManager::getJbodPds(ArrayList<PhysicalDevice*>** out) {
  const int status = ensureDriveLists();
  if (status != 0) return status;
  if (jbodPds_ == nullptr) return -1;
  *out = jbodPds_;
  return 0;
}

// On success the caller receives a new list that it must delete, but the drives in it belong to
// the snapshot. On failure the list is deleted here and *out stays as it was. When no drive
// qualifies the result is 12, so a list handed out always holds at least one drive.
int SnapShotRaidManager::getUsableUnconfiguredPds(ArrayList<PhysicalDevice*>** out, std::uint8_t sataOnly) {
  ArrayList<PhysicalDevice*>* unconfigured = nullptr;
  const int status = getUnconfiguredPds(&unconfigured);
  if (status != 0) return status;
  auto* usable = new ArrayList<PhysicalDevice*>(4);
  for (std::uint16_t i = 0; i < unconfigured->getCount(); ++i) {
    PhysicalDevice* drive = unconfigured->get(i);
    if (drive == nullptr) {
      delete usable;
      return -1;
    }
    // A drive that cannot be told usable or not would leave the list short
    // of it without a word: the list fails instead.
    std::uint8_t canSpare = 0;
    int read = drive->canBeHotSpare(&canSpare);
    // The interface is read only for a drive that is usable already, so an unreadable interface on
    // any other drive does not fail the list.
    if (read == 0 && canSpare == 1 && sataOnly != 0) {
      std::uint8_t interfaceType = 0;
      read = drive->getInterfaceType(&interfaceType);
      if (read == 0 && interfaceType != 3) continue;
    }
    if (read != 0) {
      delete usable;
      return read;
    }
    if (canSpare != 1) continue;
    // The list is ordered by size: a size that cannot be read would put
    // the drive first, so the list fails instead.
    std::uint64_t size = 0;
    const int sizeRead = drive->getCoercedSize(&size);
    if (sizeRead != 0) {
      delete usable;
      return sizeRead;
    }
    usable->add(drive);
  }
  if (usable->getCount() == 0) {
    delete usable;
    return 12;
  }
  usable->sort(compareCoercedSize);
  *out = usable;
  return 0;
}

// Asks the data object for its own list; the snapshot's list comes from getAllPds.
int SnapShotRaidManager::readAllPds(ArrayList<PhysicalDevice*>** out) { return data_->getPdList(out); }

// The number is the data object's getPdCount and not the length of unconfiguredPds_.
int SnapShotRaidManager::getUnconfiguredPdCount(std::uint16_t* out) { return data_->getPdCount(out); }

// Sets *out to 1 only for certain pairs of states: a in 0 or 2 with b in 24, or a in 24 with b in
// 0 or 2, some under further conditions. When a has no array, or b does not match the drives of
// that array in sector size and kind, the result is 0 with *out 0 and no state is read.
int SnapShotRaidManager::isSameArray(PhysicalDevice* a, PhysicalDevice* b, std::uint8_t* out) {
  *out = 0;
  Array* array = nullptr;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (a->getArray(&array) != 0 || array == nullptr || array->getPhysicalDevices(&drives) != 0 ||
      isSectorSizeCompatible(b, drives) != 1)
    return 0;
  std::uint16_t stateA = 0xFFFF;
  std::uint16_t stateB = 0xFFFF;
  std::uint64_t sizeA = 0;
  std::uint64_t sizeB = 0;
  int read = a->getFirmwareState(&stateA);
  if (read == 0) read = b->getFirmwareState(&stateB);
  if (read == 0) read = a->getCoercedSize(&sizeA);
  if (read == 0) read = b->getCoercedSize(&sizeB);
  if (read != 0) return read;
  if (stateA == 0 || stateA == 2) {
    std::uint8_t copyback = 0;
    // Here b may not be larger than a and must itself allow a copyback to start. If that
    // permission cannot be read, it counts as refused.
    if (sizeB <= sizeA && stateB == 24 && b->isStartCopybackAllowed(&copyback) == 0 && copyback != 0) *out = 1;
  } else if (stateA == 24) {
    if (stateB == 0) {
      *out = 1;
    } else if (stateB == 2) {
      // State 2 is not enough by itself: b must also be the drive of a spare, either in the
      // configuration's list or among the dedicated spares of a's array.
      ArrayList<Spare*>* spares = nullptr;
      if (getSpares(&spares) == 0) {
        for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
          PhysicalDevice* drive = nullptr;
          if (spares->get(i)->getPhysicalDevice(&drive) == 0 && drive == b) *out = 1;
        }
      }
      Array* arrayOfA = nullptr;
      const int status = a->getArray(&arrayOfA);
      if (status != 0) return status;
      if (arrayOfA == nullptr) return -1;
      ArrayList<Spare*>* dedicated = nullptr;
      arrayOfA->getDedicatedSpares(&dedicated);
      if (dedicated != nullptr) {
        for (std::uint16_t i = 0; i < dedicated->getCount(); ++i) {
          PhysicalDevice* drive = nullptr;
          if (dedicated->get(i)->getPhysicalDevice(&drive) == 0 && drive == b) *out = 1;
        }
      }
    }
  }
  return 0;
}

int SnapShotRaidManager::getEnclosureCount(std::uint32_t* out) { return data_->getEnclosureCount(out); }

int SnapShotRaidManager::getEnclosureDeviceId(std::uint8_t index, std::uint16_t* out) {
  return data_->getEnclosureDeviceId(index, out);
}

int SnapShotRaidManager::getEnclosureInfoByte(std::uint16_t enclosureDeviceId, std::uint8_t* out) {
  return data_->getEnclosureInfoByte(enclosureDeviceId, out);
}

// The count is kept until refresh sets it back to -1, and a result of -1 is never kept, so the
// next call reads again. *status is handed on only when a read is made; a caller must give it a
// starting value to tell anything from it.
int SnapShotRaidManager::getForeignConfigCount(int* status) {
  if (foreignConfigCount_ == -1) foreignConfigCount_ = data_->getForeignConfigCount(status);
  return foreignConfigCount_;
}

// The adapter is consulted only when afterImport is 1, and then index 255 is turned down unless it
// supports the enhanced import. Any other call goes straight to the data object.
int SnapShotRaidManager::getForeignConfig(RmCfg** out, std::uint8_t index, std::uint8_t afterImport) {
  if (afterImport == 1) {
    Adapter* adapter = nullptr;
    int status = getAdapter(&adapter);
    if (status != 0) return status;
    std::uint8_t enhanced = 0;
    status = adapter->isEnhancedForeignImportSupported(&enhanced);
    if (status != 0) return status;
    if (index == 255 && enhanced == 0) return -1;
  }
  return data_->readForeignConfig(out, index, afterImport);
}

// The adapter is asked whatever the index, so a capability that cannot be read stops the import
// even for an index other than 255.
int SnapShotRaidManager::importForeignConfig(std::uint8_t index) {
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status != 0) return status;
  std::uint8_t enhanced = 0;
  status = adapter->isEnhancedForeignImportSupported(&enhanced);
  if (status != 0) return status;
  if (index == 255 && enhanced == 0) return -1;
  return data_->importForeignConfig(index);
}

int SnapShotRaidManager::clearForeignConfig(std::uint8_t index) { return data_->clearForeignConfig(index); }

namespace {

// Where the drive list places the drive, without a read of its own.
std::string placeOf(PhysicalDevice* drive) {
  // A place that is not known falls back to the device id, and 0xFFFF there leaves nothing to
  // name. Enclosure 252 with slot 3 gives "in enclosure 252, slot 3"; enclosure 0xFFFF gives "in
  // slot 3".
  const DrivePlace place = listedPlaceOf(drive);
  if (!place.known) return place.device == 0xFFFF ? "of unknown place" : "with device id " + std::to_string(place.device);
  if (place.enclosure == 0xFFFF) return "in slot " + std::to_string(place.slot);
  return "in enclosure " + std::to_string(place.enclosure) + ", slot " + std::to_string(place.slot);
}

}  // namespace

// There are three outcomes. A failed read returns its status and names itself in *unread; a
// reached limit or a lack of usable drives returns 0 with *refusal set; otherwise the data object
// decides *possible. A return of 0 alone therefore does not mean that a drive can be created.
int SnapShotRaidManager::canCreateVd(std::uint8_t* possible, std::uint8_t* piWarning, int* refusal,
                                     const char** unread) {
  *piWarning = 0;
  *possible = 0;
  *refusal = 0;
  *unread = nullptr;
  // The read that failed is named with the status it answers.
  auto failed = [unread](int status, const char* what) {
    *unread = what;
    return status;
  };
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status != 0) return failed(status, "Failed to get the controller information");
  std::uint16_t count = 0;
  std::uint8_t maximum = 0;
  status = getVdCount(&count);
  if (status != 0) return failed(status, "Failed to get the VD count");
  status = adapter->getMaxLdCount(&maximum);
  if (status != 0) return failed(status, "Failed to get the maximum VD count");
  if (count >= maximum) {
    *refusal = 26;
    return 0;
  }
  ArrayList<PhysicalDevice*>* unconfigured = nullptr;
  bool usable = false;
  // A list that cannot be read is no controller without a usable drive.
  status = getUnconfiguredPds(&unconfigured);
  if (status != 0) return failed(status, "Failed to get the unconfigured drives");
  if (unconfigured != nullptr) {
    // A drive that cannot be read keeps no other from being the usable one.
    int firstUnread = 0;
    PhysicalDevice* unreadDrive = nullptr;
    // The walk stops at the first usable drive, so *piWarning speaks only for the drives looked at
    // up to there.
    for (std::uint16_t i = 0; i < unconfigured->getCount() && !usable; ++i) {
      std::uint8_t canSpare = 0;
      status = unconfigured->get(i)->canBeHotSpare(&canSpare);
      if (status != 0) {
        if (firstUnread == 0) {
          firstUnread = status;
          unreadDrive = unconfigured->get(i);
        }
        continue;
      }
      std::uint16_t piCapable = 0;
      // A capability that cannot be read raises no warning and does not fail the call.
      if (unconfigured->get(i)->isPiCapable(&piCapable) == 0 && piCapable == 0) *piWarning = 1;
      usable = canSpare == 1;
    }
    // An unread drive matters only when no other is usable. It might have been the usable one, so
    // its status is returned instead of the refusal 11.
    if (!usable && firstUnread != 0) {
      // *unread is a plain pointer, so the text built here must outlive the call and is kept in a
      // member. The next call that gets here writes over it, and a caller who needs it longer must
      // copy it.
      canCreateUnread_ = "Failed to get the information of the unconfigured drive " + placeOf(unreadDrive);
      return failed(firstUnread, canCreateUnread_.c_str());
    }
  }
  if (!usable) {
    *refusal = 11;
    return 0;
  }
  status = data_->isSupportedA(possible);
  if (status != 0) {
    *possible = 0;
    return failed(status, "Failed to get whether the configuration allows a new VD");
  }
  return 0;
}

// Unlike in canCreateVd, a refusal is the return value here: 26 for a reached limit, 28 for a
// member drive in state 20, 3 for an array with no free segment. Every array of the group is
// tested in turn and the first obstacle ends the call; only then is the data object asked.
int SnapShotRaidManager::canCreateVdOnArray(DiskGroup* group, std::uint8_t* possible) {
  Adapter* adapter = nullptr;
  int status = getAdapter(&adapter);
  if (status != 0) return status;
  std::uint16_t count = 0;
  std::uint8_t maximum = 0;
  status = getVdCount(&count);
  if (status != 0) return status;
  status = adapter->getMaxLdCount(&maximum);
  if (status != 0) return status;
  if (count >= maximum) {
    *possible = 0;
    // The low byte 0x1A is 26, the same code as the return value, in the form that getLastFwStatus
    // unpacks.
    KemError::setLastError(0x0201001A);
    return 26;
  }
  if (group == nullptr) return -1;
  ArrayList<Array*>* arrays = nullptr;
  status = group->getArrays(&arrays);
  if (status != 0) return status;
  for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
    Array* array = arrays->get(i);
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (array->getPhysicalDevices(&drives) == 0) {
      for (std::uint16_t k = 0; k < drives->getCount(); ++k) {
        std::uint16_t state = 0;
        // A member whose state cannot be read does not stand in the way.
        if (drives->get(k)->getFirmwareState(&state) == 0 && state == 20) return 28;
      }
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (array->getVirtualDisks(&vds) != 0) {
      *possible = 0;
      return 3;
    }
    std::uint8_t perArray = 0;
    if (array->getMaxVdsPerArray(&perArray) == 0 && vds->getCount() == perArray) {
      *possible = 0;
      KemError::setLastError(0x0201001A);
      return 26;
    }
    ArrayList<ArraySpaceInfo*>* free = nullptr;
    status = array->getFreeSegments(&free);
    if (status == 26) return 3;
    if (status != 0) return status;
    // Only the number of free segments is wanted. It is taken before the segments and their list,
    // which are the caller's to delete, go away.
    const std::uint16_t freeCount = free->getCount();
    for (std::uint16_t k = 0; k < freeCount; ++k) delete free->get(k);
    delete free;
    if (freeCount == 0) return 3;
  }
  return data_->isSupportedB(0, possible);
}

// Usable here means that the drive could be a hot spare, the same test that the creation checks
// make.
int SnapShotRaidManager::isPdUsable(PhysicalDevice* drive, std::uint8_t* out) { return drive->canBeHotSpare(out); }

// Does the work for isSpareCandidateForArray and isSpareUsableForArray; only the first also tests
// that the drive can be a hot spare. An array without redundancy, a null drive or a drive that
// does not match the members gives 0 with *out 0. A return other than 0 means that the redundancy
// or a size could not be read.
int SnapShotRaidManager::isSpareFit(PhysicalDevice* drive, Array* array, bool testUsable, std::uint8_t* out) {
  std::uint8_t redundant = 0;
  int status = array->isRedundant(&redundant);
  if (status != 0) return status;
  *out = 0;
  if (redundant == 0 || drive == nullptr) return 0;
  if (testUsable) {
    std::uint8_t canSpare = 0;
    if (drive->canBeHotSpare(&canSpare) != 0 || canSpare != 1) return 0;
  }
  ArrayList<PhysicalDevice*>* drives = nullptr;
  if (array->getPhysicalDevices(&drives) != 0 || isSectorSizeCompatible(drive, drives) != 1) return 0;
  std::uint64_t driveSize = 0;
  std::uint64_t arraySize = 0;
  status = drive->getCoercedSize(&driveSize);
  if (status != 0) return status;
  status = array->getSize(&arraySize);
  if (status != 0) return status;
  // The drive is measured against the array's size and not against the members' own sizes, and an
  // equal size is enough.
  if (driveSize >= arraySize) *out = 1;
  return 0;
}

int SnapShotRaidManager::isSpareCandidateForArray(PhysicalDevice* drive, Array* array, std::uint8_t* out) {
  return isSpareFit(drive, array, true, out);
}

int SnapShotRaidManager::isSpareUsableForArray(Spare* spare, Array* array, std::uint8_t* out) {
  PhysicalDevice* drive = nullptr;
  // A spare without a drive leaves it null, which fits no array.
  if (spare != nullptr) (void)spare->getPhysicalDevice(&drive);
  return isSpareFit(drive, array, false, out);
}

// Fills the rules on demand. If no adapter can be had the table stays all zero, and the answer is
// 0 even for two drives of the same kind.
std::uint8_t SnapShotRaidManager::arePdsCompatible(PhysicalDevice* a, PhysicalDevice* b) {
  fillMixRules();
  std::uint8_t kinds[2];
  PhysicalDevice* drives[2] = {a, b};
  // A drive whose kind cannot be read mixes with nothing.
  for (int i = 0; i < 2; ++i) {
    std::uint8_t media = 255;
    std::uint8_t interfaceType = 255;
    if (drives[i]->getMediaType(&media) != 0 || drives[i]->getInterfaceType(&interfaceType) != 0) return 0;
    kinds[i] = DriveMixRules::driveKind(media, interfaceType);
  }
  return mixRules_.isAllowed(kinds[0], kinds[1]);
}

// Checks more than the sector size: each drive still present must also be of a kind that may be
// mixed with this one. A null list gives 1, and so does an empty one once the drive's own sector
// size has been read.
std::uint8_t SnapShotRaidManager::isSectorSizeCompatible(PhysicalDevice* drive, ArrayList<PhysicalDevice*>* list) {
  // A sector size that cannot be read is compatible with nothing.
  if (list == nullptr) return 1;
  std::uint16_t sectorSize = 0;
  if (drive->getLogicalSectorSize(&sectorSize) != 0) return 0;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) {
    PhysicalDevice* other = list->get(i);
    // A drive that is gone is passed over; one that cannot be read cannot
    // be told compatible.
    std::uint8_t unavailable = 1;
    if (other->isInfoUnavailable(&unavailable) != 0) return 0;
    if (unavailable != 0) continue;
    std::uint16_t otherSize = 0;
    if (other->getLogicalSectorSize(&otherSize) != 0 || otherSize != sectorSize || arePdsCompatible(drive, other) != 1)
      return 0;
  }
  return 1;
}

int SnapShotRaidManager::countSecuredPds(std::uint16_t* out) { return data_->countPdsWithTwoFlags(out); }

int SnapShotRaidManager::countSecuredPdsFiltered(std::uint16_t* out) { return data_->countPdsWithThreeFlags(out); }

// Checks the drive lists of a plan and returns 0 or the code of the first rule that is broken. If
// all drives are usable the plan is fresh and *out becomes null. Otherwise the lists must repeat
// the arrays of an existing group, which is returned in *out.
int SnapShotRaidManager::validateNewArrays(ArrayList<ArrayList<PhysicalDevice*>*>* lists, DiskGroup** out,
                                           std::uint8_t mode) {
  if (lists == nullptr) return 6;
  if (lists->getCount() == 0) return 7;
  for (std::uint16_t i = 0; i < lists->getCount(); ++i) {
    if (lists->get(i) == nullptr) return 6;
    if (lists->get(i)->getCount() == 0) return 7;
    // Unless mode is 1 the lists must be equally long: lists of three and four drives give 3.
    if (mode != 1 && lists->get(i)->getCount() != lists->get(0)->getCount()) return 3;
  }
  PhysicalDevice* first = lists->get(0)->get(0);
  // A drive whose use cannot be read counts as not usable (0): a fresh plan
  // is then refused, and a plan on arrays needs the drive's state too.
  std::uint8_t canSpare = 0;
  (void)first->canBeHotSpare(&canSpare);
  // The first drive decides which of the two plans this is, and the loop below holds all the
  // others to it.
  bool fresh;
  if (canSpare == 1) {
    fresh = true;
  } else {
    std::uint16_t state = 0;
    // A plan on arrays needs bit 0x10 in the first drive's state: 24 (0x18) has it, while 2 does
    // not and ends with code 2.
    if (canSpare == 0 && first->getFirmwareState(&state) == 0 && (state & 0x10) != 0) {
      fresh = false;
    } else {
      return 2;
    }
  }
  for (std::uint16_t i = 0; i < lists->getCount(); ++i) {
    for (std::uint16_t k = 0; k < lists->get(i)->getCount(); ++k) {
      std::uint8_t usable = 0;
      (void)lists->get(i)->get(k)->canBeHotSpare(&usable);  // unread: not usable, as above
      // Usable drives mixed with others are refused, whichever sort comes first.
      if ((usable == 1) != fresh) return 1;
    }
  }
  if (fresh) {
    *out = nullptr;
    return 0;
  }

  // From here on, each list must name the present members of the array that its first drive
  // belongs to.
  Array* lastArray = nullptr;
  for (std::uint16_t i = 0; i < lists->getCount(); ++i) {
    ArrayList<PhysicalDevice*>* list = lists->get(i);
    Array* array = nullptr;
    if (list->get(0)->getArray(&array) != 0 || array == nullptr) return 2;
    lastArray = array;
    ArrayList<PhysicalDevice*>* members = nullptr;
    if (array->getPhysicalDevices(&members) != 0) return 5;
    bool tolerateMissing = false;
    ArrayList<VirtualDisk*>* vds = nullptr;
    // The state is read from the first virtual drive below, so the array must have at least one.
    if (array->getVirtualDisks(&vds) != 0 || vds->getCount() == 0) return -1;
    std::uint8_t vdState = 0;
    // Missing members are accepted only when the state of the array's first virtual drive was read
    // and is not 3. A state that cannot be read accepts none.
    tolerateMissing = vds->get(0)->getState(&vdState) == 0 && vdState != 3;
    std::uint16_t present = 0;
    for (std::uint16_t m = 0; m < members->getCount(); ++m) {
      PhysicalDevice* member = members->get(m);
      std::uint16_t id = 0;
      // A device id of 0xFFFF marks a missing member. It is not counted as present and need not be
      // in the list.
      if (member->getDeviceId(&id) == 0 && id == 0xFFFF) {
        if (!tolerateMissing) return 5;
        continue;
      }
      ++present;
      bool listed = false;
      // Matched by enclosure and slot, so the list may hold other objects for the same drives.
      for (std::uint16_t k = 0; k < list->getCount() && !listed; ++k) listed = sameSlot(member, list->get(k));
      if (!listed) return 5;
    }
    // Every present member was found in the list, so a different count means that the list names
    // something more. With four members, one of them missing and tolerated, a list of three
    // passes.
    if (present != list->getCount()) return 5;
  }

  DiskGroup* group = nullptr;
  // lastArray is set by now, because there is at least one list and each pass either sets it or
  // returns.
  if (lastArray->getDiskGroup(&group) != 0 || group == nullptr) return 8;
  ArrayList<Array*>* groupArrays = nullptr;
  if (group->getArrays(&groupArrays) != 0 || groupArrays == nullptr) return 9;
  // The plan must cover the whole group: two lists for a group of three arrays give 10.
  if (groupArrays->getCount() != lists->getCount()) return 10;
  for (std::uint16_t g = 0; g < groupArrays->getCount(); ++g) {
    if (groupArrays->get(g) == nullptr) return 9;
    bool matched = false;
    for (std::uint16_t i = 0; i < lists->getCount() && !matched; ++i) {
      Array* array = nullptr;
      if (lists->get(i)->get(0)->getArray(&array) != 0 || array == nullptr) return 9;
      DiskGroup* other = nullptr;
      if (array->getDiskGroup(&other) != 0 || other == nullptr) return 8;
      matched = other == group;
    }
    if (!matched) return 10;
  }
  // The first array's free segments are the measure for all the others, which is why the loop
  // below starts at index 1.
  ArrayList<ArraySpaceInfo*>* reference = nullptr;
  if (groupArrays->get(0)->getFreeSegments(&reference) != 0 || reference->getCount() == 0) return 11;
  // Mismatches found in the loop are carried in result and not returned at once, so that the
  // reference list is still deleted after it.
  int result = 0;
  for (std::uint16_t g = 1; g < groupArrays->getCount() && result == 0; ++g) {
    ArrayList<ArraySpaceInfo*>* segments = nullptr;
    if (groupArrays->get(g)->getFreeSegments(&segments) != 0 || segments->getCount() == 0) {
      result = 11;
      break;
    }
    if (segments->getCount() != reference->getCount()) result = 12;
    // Each segment must equal some segment of the reference, in whatever order. The numbers of
    // segments were compared just before.
    for (std::uint16_t s = 0; s < segments->getCount() && result == 0; ++s) {
      bool found = false;
      for (std::uint16_t r = 0; r < reference->getCount() && !found; ++r)
        found = segments->get(s)->equals(reference->get(r)) == 1;
      if (!found) result = 12;
    }
    for (std::uint16_t s = 0; s < segments->getCount(); ++s) delete segments->get(s);
    delete segments;
  }
  for (std::uint16_t r = 0; r < reference->getCount(); ++r) delete reference->get(r);
  delete reference;
  if (result != 0) return result;
  *out = group;
  return 0;
}

// Only an error with 1 in bits 16 to 23 and a low half other than zero counts, and its low byte is
// the result. 0x0201001A, which canCreateVdOnArray sets, gives 26; with 2 in those bits it would
// give 0.
std::uint8_t SnapShotRaidManager::getLastFwStatus() {
  const std::int32_t last = KemError::takeLastError();
  if (last != 0 && ((last >> 16) & 0xFF) == 1 && (last & 0xFFFF) != 0) return static_cast<std::uint8_t>(last & 0xFF);
  return 0;
}

// refresh is the parameter here, a flag passed on to the data object. The method of that name is
// not called.
int SnapShotRaidManager::isVdPresent(std::uint8_t targetId, std::uint8_t refresh, std::uint8_t* out) {
  return data_->isVdPresent(targetId, refresh, out);
}

int SnapShotRaidManager::sortVdList(ArrayList<VirtualDisk*>* list) { return data_->sortVdList(list); }

// Puts a configuration converted from the record in place of the held one. The old one is deleted
// only after the conversion succeeded, so a failure leaves it in use. On success, configuration
// pointers handed out before must no longer be used; the drive lists are not rebuilt.
int SnapShotRaidManager::buildConfig(QdxConfig* record) {
  RmCfg* config = nullptr;
  const int status = data_->convertConfig(record, &config);
  if (status != 0) return status;
  delete config_;
  config_ = config;
  return 0;
}

int SnapShotRaidManager::getPdsOfVd(ArrayList<PhysicalDevice*>* list, std::uint8_t targetId) {
  return data_->getPdsOfVd(list, targetId);
}

int SnapShotRaidManager::getPdInfo(std::uint16_t deviceId, void* out512) { return data_->readPdInfo(deviceId, out512); }

int SnapShotRaidManager::getEnclosureList(void* out4616) { return data_->getEnclosureList(out4616); }

// Hands the record to the data object's applyConfig and, unlike buildConfig, leaves config_ as it
// is.
int SnapShotRaidManager::buildConfigRequest(QdxConfig* record, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  return data_->applyConfig(record, a, b, c);
}

// Only the low 8 bits of the data object's code are kept.
std::uint8_t SnapShotRaidManager::getSafeModeCode() { return static_cast<std::uint8_t>(data_->getSafeModeCode()); }

int SnapShotRaidManager::areAllVdsOptimal(std::uint8_t* out) { return data_->allVdsOptimal(out); }

int SnapShotRaidManager::loadAllPdStates() { return data_->scanDriveList(); }

int SnapShotRaidManager::hasEnclosureFlag(std::uint8_t* out) { return data_->anyEnclosureFaulty(out); }

// Counts the drives that the data object finds not optimal.
int SnapShotRaidManager::getDegradedVdCount(std::uint16_t* out) { return data_->countNonOptimalVds(out); }

int SnapShotRaidManager::getRawConfig(QdxConfig** out) { return data_->getConfigRecord(out); }

int SnapShotRaidManager::getEnclosureSummary(void** out) { return data_->getEnclosureSummary(out); }

// One factory serves the whole process and is made on first use. Until a creator has been added,
// create returns null and getInstance of RaidManager can make no manager.
RmDataFactory* RmDataFactory::getInstance() {
  static RmDataFactory instance;
  return &instance;
}

RmDataFactory::RmDataFactory() : creators_(new ArrayList<Creator>(4)) {}

RmDataFactory::~RmDataFactory() { delete creators_; }

void RmDataFactory::addCreator(const Creator& creator) { creators_->add(creator); }

// The creators are asked in the order they were added, and the first to return an object ends the
// search, so an earlier creator takes precedence. A null result passes the controller on to the
// next. RaidManager takes over the object and deletes it.
RmData* RmDataFactory::create(Controller* controller) {
  for (std::uint16_t i = 0; i < creators_->getCount(); ++i) {
    if (RmData* data = creators_->get(i)(controller)) return data;
  }
  return nullptr;
}

// The id is fetched once, here. A null controller leaves it null instead of being called.
RmData::RmData(Controller* controller)
    : controller_(controller), controllerId_(controller != nullptr ? controller->getControllerId() : nullptr) {}

RmData::~RmData() = default;

// This and the forwards below go to the data object without touching the snapshot. After one that
// changes the controller, lists read earlier stay held until refresh finds that the change count
// has moved.
int RaidManager::clearConfig(std::uint8_t force) { return data_->clearConfig(force); }
int RaidManager::deleteVd(VdIdQdx* id, std::uint8_t sscDrive, std::uint8_t force, std::uint8_t discardCache) {
  return data_->deleteVd(id, sscDrive, force, discardCache);
}
int RaidManager::spinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* lists, std::uint32_t* spunUp,
                           std::uint32_t* collected) {
  return data_->spinUpPds(lists, spunUp, collected);
}
int RaidManager::addVdOnFreshPds(UnConfiguredVd* plan) { return data_->addVdOnFreshDrives(plan); }
int RaidManager::addVdOnFreeSpace(UnConfiguredVd* plan) { return data_->addVdOnFreeSpace(plan); }
int RaidManager::addVdOnDriveList(QdxAddVdRequest* request) { return data_->addVdOnDriveList(request); }
int RaidManager::addVdOnArrays(VirtualDisk* plan, ArrayList<ArrayList<PhysicalDevice*>*>* arrays,
                               QdxAddVdRequest* request) {
  return data_->addVdOnArrays(plan, arrays, request);
}
int RaidManager::readOsVds(std::uint8_t* found) { return data_->readOsVds(found); }
int RaidManager::isVdSscAssociated(std::uint8_t targetId, std::uint8_t* out) {
  return data_->isVdSscAssociated(targetId, out);
}
// The answer is that of the data object's getSsdCacheMode.
int RaidManager::scanVdStates2(std::uint8_t* out) { return data_->getSsdCacheMode(out); }
int RaidManager::scanForeignPds(ArrayList<PhysicalDevice*>* list, ForeignPdScanUnread* unread) {
  return data_->scanForeignPds(list, unread);
}
int RaidManager::saveConfig(const char* path) { return data_->saveConfigToFile(path); }
// The status alone does not tell how far the restore got. The outcome object records the steps,
// and its describe and stopped put them into words.
int RaidManager::restoreConfig(const char* path, ConfigRestoreOutcome* outcome) {
  return data_->restoreConfigFromFile(path, outcome);
}
