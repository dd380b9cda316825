/*
 * Makes an SSD-cache drive on the drives named in the command, and edits the list of virtual
 * drives tied to such a cache. process reads the controller's limits, then may make RAID 1 volumes
 * first, then the cache drive, then the association, so a volume made early stays even when a
 * later step fails. buildCacheDriveList fills driveLists, which the adding methods read, so it
 * runs before each of them. The disk group returned by validateNewArrays decides between
 * addOnFreeSpace and addOnFreshDrives. Both leave the new drive's id in createdCacheVd, which
 * spares changeAssociation a search for the cache.
 */
#include "CpMgmt/CmdPro/SSCDAddCp.h"

#include <cstring>
#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "cli/framework/CpController.h"
#include "cli/framework/RVCliRootCp.h"
#include "model/element/DiskGroup.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace legacy;

namespace {

constexpr std::uint16_t kCommandAdd = 107;
constexpr std::uint16_t kCommandAssociation = 129;
constexpr std::uint8_t kAssign = 1;
constexpr std::uint8_t kRemove = 2;
constexpr std::uint8_t kElasticCache = 236;
constexpr std::uint8_t kMediaSsd = 1;
constexpr std::uint8_t kMediaDff = 2;
constexpr std::uint16_t kMaxCacheDrives = 32;
// Smallest boot volume accepted beside a cache, in blocks. It equals 4 << 21, so it is four of the
// units that addOnFreshDrives converts the largest cache size from.
constexpr std::uint64_t kMinBootBlocks = 8388608;
// Sizes are cut down to a multiple of this many blocks by dividing and multiplying again: 10000 /
// 2048 * 2048 gives 8192.
constexpr std::uint64_t kSliceAlign = 2048;
constexpr std::size_t kCtrlInfoSize = 2384;
// Byte offset into the controller information record; changeAssociation reads two bytes there, so
// the offset plus 2 has to stay within kCtrlInfoSize.
constexpr std::size_t kSscCapacity = 1938;

constexpr std::uint32_t kMsgConfigureFailed = 0x35073;
constexpr std::uint32_t kMsgConfigured = 0x35074;
constexpr std::uint32_t kMsgCreated = 0x3507A;
// The nonzero code from validateNewArrays is added to this to pick the message. The adding methods
// use code 2 directly for a drive that cannot join.
constexpr std::uint32_t kMsgValidateBase = 0x35050;

// A null list counts as holding nothing, so a level list that was not delivered refuses each level
// instead of crashing.
bool inList(ArrayList<unsigned char>* list, std::uint8_t value) {
  for (std::uint16_t i = 0; list != nullptr && i < list->getCount(); ++i) {
    if (list->get(i) == value) return true;
  }
  return false;
}

// Deletes the segments as well as the list, so a pointer picked out of the list is dead
// afterwards. addOnFreeSpace therefore calls it only on its way out.
void freeSegments(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

void printVdLine(const char* tail, int number) {
  printText(" VD : ");
  printMessage(kMsgNumber, number);
  printText(tail);
}

}  // namespace

// Both plans are normally null by now, since the adding methods drop and clear them on their way
// out; deleting null does nothing.
SSCDAddCp::~SSCDAddCp() {
  delete cacheFreshPlan;
  delete cacheFreeSpacePlan;
  // createdCacheVd points at the base's kept id.
}

// Turns the typed enclosure and slot pairs into drive objects, replacing whatever driveLists held.
// It produces exactly one inner list, which is why the cache code reads driveLists->get(0). On a
// failure part of the list may already be filled, so callers must stop on any nonzero result.
// dffSupported has to be read beforehand, because it decides which media passes.
int SSCDAddCp::buildCacheDriveList(CpController* controller, ParsedObject* command, RaidManager* manager) {
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  EnclSlotList* typed = record != nullptr ? record->getDriveList() : nullptr;
  if (typed == nullptr || manager == nullptr) return -1;
  freeDriveLists();
  driveLists = new (std::nothrow) DriveLists(1);
  auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(typed->getCount());
  if (driveLists == nullptr || list == nullptr) {
    delete list;
    return -1;
  }
  // From here the inner list is reached through driveLists, so the early returns below leave it
  // there and do not delete it.
  driveLists->add(list);
  const int index = record->getControllerIndex();
  for (std::uint16_t i = 0; i < typed->getCount(); ++i) {
    const EnclSlotId* entry = typed->get(i);
    // Copied to a variable because findDrive takes its address and may change it; the messages
    // below print the value as it stands after the lookup.
    std::uint16_t enclosure = entry->getEnclosureId();
    PhysicalDevice* drive = nullptr;
    const int resolved = findDrive(*this, controller, manager, &enclosure, entry->getSlot(), &drive);
    if (resolved != 0) return resolved;
    // A lookup can succeed and still find nothing, which is reported as a missing drive, apart
    // from a lookup that failed with a status.
    if (drive == nullptr) {
      printMessage(kMsgDriveNotFound, index, formatEnclosureId(enclosure), entry->getSlot());
      return -1;
    }
    // A drive whose media cannot be read is no drive that passed the check.
    std::uint8_t media = 0;
    if (const int status = drive->getMediaType(&media); status != 0) {
      printDriveUnread(index, enclosure, entry->getSlot(), status);
      return status;
    }
    // One media type is accepted per controller: type 2 when dffSupported is nonzero, type 1
    // otherwise. A single drive of another type refuses the whole command.
    if (media != (dffSupported != 0 ? kMediaDff : kMediaSsd)) {
      printMessage(0x33307, index, formatEnclosureId(enclosure), entry->getSlot());
      return -1;
    }
    list->add(drive);
  }
  return 0;
}

// Plans and makes a RAID 1 volume on the drives in driveLists. A nonzero result does not mean that
// nothing was made: the id is taken from the plan whatever the add returned, and process lets -2
// and -3 pass. *out points at the base's createdId, so the caller must not delete it.
int SSCDAddCp::addBootVolume(CpController* controller, ParsedObject* command, RaidManager* manager, VdIdQdx** out) {
  *out = nullptr;
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  if (record == nullptr || manager == nullptr || driveLists == nullptr) return -1;
  int planned = 0;
  UnCfgdVdOnFreshPd* plan = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  if (plan == nullptr) return defaultsUnread(planned);
  DriveLists* arrays = new (std::nothrow) DriveLists(driveLists->getCount());
  // Every exit after this point goes through here. The arrays are detached from the plan before
  // they are freed, so the plan is destroyed without a pointer to dead lists. The inner lists are
  // deleted but not the drives in them.
  auto drop = [&](int result) {
    *plan->getArrays() = nullptr;
    if (arrays != nullptr) {
      for (std::uint16_t i = 0; i < arrays->getCount(); ++i) delete arrays->get(i);
      delete arrays;
    }
    delete plan;
    return result;
  };
  if (arrays == nullptr) return drop(-1);
  // The drives the plan may use: with none there the usability check below
  // refuses every drive; a gathering that failed is no such refusal.
  if (const int gathered = gatherCandidateDrives(plan, record->getControllerIndex(), driveLists); gathered != 0) return drop(gathered);
  ArrayList<unsigned char>* levels = nullptr;
  int status = plan->getSupportedRaidLevels(&levels, 0);
  if (status != 0) return drop(status);
  // The answer is kept in a variable because the level list is deleted before it is acted on.
  const bool known = inList(levels, record->getRaidLevel());
  delete levels;
  if (!known) return drop(30);
  // A level the controller supports is still refused unless it is 1. The order of the checks gives
  // 30 for an unsupported level and -1 for a supported one other than 1.
  if (record->getRaidLevel() != 1) {
    printText("Unsupported RAID level \n");
    return drop(-1);
  }
  // The plan's setters only keep the values given.
  (void)plan->setRaidLevel(1);
  (void)plan->setDrivesPerArray(static_cast<std::uint8_t>(driveLists->get(0)->getCount()));
  *plan->getArrays() = arrays;
  // Builds one array for each inner drive list. The lists are new, so drop can free them without
  // touching driveLists.
  for (std::uint16_t l = 0; l < driveLists->getCount(); ++l) {
    auto* array = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
    if (array == nullptr) return drop(-1);
    arrays->add(array);
    ArrayList<PhysicalDevice*>* source = driveLists->get(l);
    for (std::uint16_t d = 0; d < source->getCount(); ++d) {
      PhysicalDevice* drive = source->get(d);
      // Every named drive joins the volume, or nothing is made.
      bool joins = false;
      if (const int checked = checkDriveJoins(plan, drive, record->getControllerIndex(), &joins); checked != 0) return drop(checked);
      if (!joins) {
        printMessage(kMsgValidateBase + 2);
        return drop(38);
      }
      array->add(drive);
    }
  }
  std::uint64_t largest = 0;
  status = plan->getMaxSize(&largest);
  if (status != 0) return drop(status);
  const std::uint64_t size = record->getBootVolumeSize();
  // The typed size is compared with what the plan can hold before it is set; a size equal to the
  // largest still passes.
  if (size > largest) return drop(13);
  (void)plan->setSize(size);
  std::uint64_t resolved = 0;
  // The size is replaced by the one the controller would really use. If that cannot be worked out,
  // the typed size stays and the add goes on, whereas addOnFreshDrives gives up in the same case.
  if (plan->getResolvedSize(&resolved) == 0) (void)plan->setSize(resolved);
  status = manager->addVdOnFreshPds(plan);
  printPlanUnread(record->getControllerIndex(), plan);
  VdIdQdx* id = plan->getVdId();
  // Whether a volume exists is judged by its id, not by the status. Without an id, a status of 0
  // is turned into 3, so the caller cannot take it for success.
  if (id == nullptr) return drop(status != 0 ? status : 3);
  delete createdId;
  // The id is copied while the plan is still alive, because drop deletes the plan before the
  // caller looks at the result.
  createdId = new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence());
  *out = createdId;
  if (status == 0) printMessage(kMsgCreated, record->getControllerIndex(), id->getTargetId());
  return drop(status);
}

// Makes the cache drive on drives that belong to no disk group yet. Level, drive count, drive
// fitness and size are settled in that order on cacheFreshPlan, and the manager then carries out
// the plan. The first inner list of driveLists is the one used.
int SSCDAddCp::addOnFreshDrives(CpController* controller, ParsedObject* command, RaidManager* manager) {
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  Adapter* adapter = nullptr;
  if (record == nullptr || driveLists == nullptr || driveLists->getCount() == 0) return -1;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  const int index = record->getControllerIndex();
  // The levels and the size the cache may have follow from these.
  std::uint8_t writeBack = 0;
  std::uint8_t raid5 = 0;
  std::uint16_t maxSize = 0;
  std::uint16_t usedSize = 0;
  // Each read runs only if the one before it succeeded, so the first failure is the status
  // returned.
  int status = adapter->isSscWriteBackSupported(&writeBack);
  if (status == 0) status = adapter->isSscRaid5Supported(&raid5);
  if (status == 0) status = adapter->getMaxSscSize(&maxSize);
  if (status == 0) status = adapter->getCurrentSscSize(&usedSize);
  if (status != 0) return status;
  // Widened to 64 bits before the shift, since a limit of 2048 already gives 4294967296 blocks,
  // one more than 32 bits can hold. A limit of 512 gives 1073741824.
  const std::uint64_t maxBlocks = std::uint64_t{maxSize} << 21;
  ArrayList<PhysicalDevice*>* drives = driveLists->get(0);
  delete cacheFreshPlan;
  int planned = 0;
  // The member is assigned even when creation fails, so it becomes null and no longer points at
  // the plan deleted above.
  cacheFreshPlan = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  if (cacheFreshPlan == nullptr) return defaultsUnread(planned);
  UnCfgdVdOnFreshPd* plan = cacheFreshPlan;
  DriveLists* arrays = nullptr;
  // Works before and after the arrays exist, because it captures the pointer by reference and
  // tests it. Clearing the member keeps the destructor from deleting the plan a second time.
  auto drop = [&](int result) {
    *plan->getArrays() = nullptr;
    if (arrays != nullptr) {
      for (std::uint16_t i = 0; i < arrays->getCount(); ++i) delete arrays->get(i);
      delete arrays;
    }
    delete cacheFreshPlan;
    cacheFreshPlan = nullptr;
    return result;
  };
  // The drives the plan may use: with none there the usability check below
  // refuses every drive; a gathering that failed is no such refusal.
  if (const int gathered = gatherCandidateDrives(plan, index, drives); gathered != 0) return drop(gathered);
  std::uint8_t level = record->getRaidLevel();
  std::uint8_t cacheType = 1;
  const bool bootOrSlices = record->bootVolume != 0 || record->sliced != 0;
  // Level 236 is a request, not a level for the plan: it becomes RAID 0 with cache type 2 and
  // needs write policy 0 and at least two drives. With a boot volume or slices it is not
  // translated and falls to the level check below.
  if (level == kElasticCache && !bootOrSlices) {
    if (record->getWritePolicy() != 0 || drives->getCount() < 2) {
      printText("\nElastic Cache Unsupported [Raid level = EC, Write Policy = 0 (WB always), Pd's = Min of 2]");
      return drop(-1);
    }
    level = 0;
    cacheType = 2;
  } else {
    // With write-back support levels 0 and 1 pass, and 5 if the controller allows it; without it
    // only 0 does.
    const bool allowed = writeBack != 0 ? (level == 0 || level == 1 || (level == 5 && raid5 != 0)) : level == 0;
    // A dffSupported of 1 lifts the level rule, except that with a boot volume a level outside the
    // rule must be 1. Level 5 on a controller without RAID 5 support is refused when dffSupported
    // is 0, but goes on to the plan when it is 1 and there is no boot volume.
    if (!allowed && (dffSupported != 1 || (record->bootVolume != 0 && level != 1))) {
      printText(" Unsupported RAID level \n");
      return drop(-1);
    }
  }
  // The plan's setters only keep the values given.
  (void)plan->setRaidLevel(level);
  // 255 stands for no policy given, so the plan keeps the one it has.
  if (record->getWritePolicy() != 255) (void)plan->setWritePolicy(record->getWritePolicy());
  (void)plan->setDrivesPerArray(static_cast<std::uint8_t>(drives->getCount()));
  if (drives->getCount() > kMaxCacheDrives) {
    printText("Can't Configure more than Max Row Size =");
    printMessage(kMsgNumber, static_cast<int>(kMaxCacheDrives));
    printMessage(kMsgNewline);
    printMessage(kMsgOperationFailed, index, "configuration");
    return drop(3);
  }
  arrays = new (std::nothrow) DriveLists(1);
  auto* array = new (std::nothrow) ArrayList<PhysicalDevice*>(drives->getCount());
  // Either allocation may have failed: the inner list is not yet in arrays and is deleted here,
  // while drop takes care of arrays.
  if (arrays == nullptr || array == nullptr) {
    delete array;
    return drop(-1);
  }
  arrays->add(array);
  *plan->getArrays() = arrays;
  // One drive that cannot join, or lacks protection support when it was asked for, ends the
  // command; the cache is not made on the remaining drives.
  for (std::uint16_t d = 0; d < drives->getCount(); ++d) {
    PhysicalDevice* drive = drives->get(d);
    bool joins = false;
    if (const int checked = checkDriveJoins(plan, drive, index, &joins); checked != 0) return drop(checked);
    if (!joins) {
      printMessage(kMsgValidateBase + 2);
      return drop(38);
    }
    if (record->getProtectionInfo() != 0) {
      if (const int checked = checkPiCapable(index, drive); checked != 0) return drop(checked);
    }
    array->add(drive);
  }
  const char* name = record->getName();
  // A null or empty name leaves the plan's name alone; a name the plan refuses ends the command.
  if (name != nullptr && name[0] != '\0' && plan->setName(name) != 0) return drop(-1);
  std::uint64_t largest = 0;
  status = plan->getMaxSize(&largest);
  if (status != 0) return drop(status);
  std::uint64_t size = largest;
  std::uint64_t resolved = 0;
  if (record->bootVolume != 0) {
    const std::uint64_t boot = record->getBootVolumeSize();
    // The upper bound of half the space also keeps the subtraction below from wrapping. With
    // 40000000 blocks available and a boot volume of 10000000, the cache gets 30000000, which the
    // alignment cuts to 29999104 if the plan resolves it unchanged.
    if (boot < kMinBootBlocks || boot > largest / 2) {
      printText("Specified Boot Volume size is not valid \n");
      printMessage(kMsgOperationFailed, index, "configuration");
      return drop(13);
    }
    (void)plan->setSize(largest - boot);
    status = plan->getResolvedSize(&resolved);
    if (status != 0) return drop(status);
    size = resolved / kSliceAlign * kSliceAlign;
  } else {
    std::uint8_t limited = 0;
    if (const int read = adapter->isSscSizeLimited(&limited)) {
      printReadFailure(index, "Failed to get the controller information", read);
      return drop(read);
    }
    // The limit covers all cache drives together, so what is already configured is taken off. With
    // a limit of 1073741824 blocks and 805306368 configured, 268435456 remain, and a plan that
    // could hold 400000000 gets that remainder. Where the flag is not 1, the largest size stands.
    if (limited == 1) {
      if (usedSize != 0) {
        std::uint64_t configured = 0;
        status = adapter->getConfiguredSscSize(&configured);
        if (status != 0) return drop(status);
        if (configured != 0) {
          // A configuration already over the limit gives 0 here, where a plain unsigned
          // subtraction would wrap to a huge size.
          const std::uint64_t remainder = maxBlocks > configured ? maxBlocks - configured : 0;
          size = largest >= remainder ? remainder : largest;
        }
      } else {
        size = largest < maxBlocks ? largest : maxBlocks;
      }
    }
    (void)plan->setSize(size);
    // The resolved size is worked out from the size just set, so the set, resolve, set order
    // matters.
    status = plan->getResolvedSize(&resolved);
    if (status != 0) return drop(status);
    size = resolved;
  }
  (void)plan->setSize(size);
  (void)plan->setCacheVd(cacheType);
  status = manager->addVdOnFreshPds(plan);
  printPlanUnread(index, plan);
  VdIdQdx* id = plan->getVdId();
  if (id == nullptr) return drop(status != 0 ? status : 3);
  delete createdId;
  createdId = new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence());
  // Shares the object with createdId and owns nothing, so it is repointed as soon as createdId is
  // replaced.
  createdCacheVd = createdId;
  if (status == 0) printMessage(kMsgCreated, index, id->getTargetId());
  return drop(status);
}

// Makes the cache drive in a free segment of an existing disk group. The segment is first chosen
// from the space map of the group's first array, then looked up in the plan's own free-space list.
// Without a group it returns -1, and without a usable segment 3.
int SSCDAddCp::addOnFreeSpace(CpController* controller, ParsedObject* command, DiskGroup* group,
                              std::uint8_t afterTargetId, RaidManager* manager) {
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  if (record == nullptr || manager == nullptr) return -1;
  const int index = record->getControllerIndex();
  ArrayList<Array*>* arrays = nullptr;
  int status = group != nullptr ? group->getArrays(&arrays) : -1;
  if (status != 0) return status;
  if (arrays == nullptr) return 3;
  Adapter* adapter = nullptr;
  Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
  if (first == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // The levels a cache may have follow from this.
  std::uint8_t writeBack = 0;
  status = adapter->isSscWriteBackSupported(&writeBack);
  if (status != 0) return status;
  const std::uint8_t level = record->getRaidLevel();
  // Level 5 is not accepted here even where the controller supports it for fresh drives.
  if (writeBack != 0 ? (level != 0 && level != 1) : level != 0) {
    printText(writeBack != 0 ? " Unsupported RAID level \n" : "Unsupported RAID level \n");
    return -1;
  }
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ArrayList<ArraySpaceInfo*>* usable = nullptr;
  ArrayList<unsigned char>* levels = nullptr;
  // Frees both segment lists, so the chosen segment and its match die here; it must not run before
  // the manager has carried out the plan. Unlike drop, it has no arrays to detach.
  auto release = [&](int result) {
    freeSegments(segments);
    freeSegments(usable);
    delete levels;
    delete cacheFreeSpacePlan;
    cacheFreeSpacePlan = nullptr;
    return result;
  };
  status = first->getSpaceMap(&segments);
  if (status != 0) return release(status);
  ArraySpaceInfo* chosen = freeSegmentAfter(segments, afterTargetId);
  if (chosen == nullptr) return release(3);
  delete cacheFreeSpacePlan;
  int planned = 0;
  cacheFreeSpacePlan = UnCfgdVdOnFreeSpOnPd::create(controller->getController(), group, &planned);
  if (cacheFreeSpacePlan == nullptr) return release(defaultsUnread(planned));
  UnCfgdVdOnFreeSpOnPd* plan = cacheFreeSpacePlan;
  if (plan->getFreeSpaceList(&usable) != 0 || usable == nullptr) return release(3);
  // The chosen segment belongs to the array's map, so the corresponding entry of the plan's list
  // is needed before the plan can be given it.
  ArraySpaceInfo* match = matchingFreeSpace(usable, chosen);
  if (match == nullptr) return release(3);
  // A level list that cannot be read and a level missing from it both end in 30.
  if (plan->getSupportedRaidLevels(&levels, 0) != 0 || !inList(levels, level)) return release(30);
  // The plan's setters only keep the values given (the segment is one of
  // the plan's own).
  (void)plan->setFreeSpace(match);
  (void)plan->setRaidLevel(level);
  (void)plan->setProtectionInfo(record->getProtectionInfo() != 0 ? 8 : 0);
  std::uint64_t largest = 0;
  status = plan->getMaxSize(&largest);
  if (status != 0) return release(status);
  std::uint64_t size = largest;
  // Slices take the typed size, which must fit the segment; after a boot volume the cache takes
  // the whole segment. With both set the typed size counts, and with neither the call is refused.
  if (record->sliced != 0) {
    size = record->getSize();
    if (size > largest) return release(13);
  } else if (record->bootVolume == 0) {
    return release(-1);
  }
  (void)plan->setSize(size);
  std::uint64_t resolved = 0;
  status = plan->getResolvedSize(&resolved);
  if (status != 0) return release(status);
  (void)plan->setSize(resolved / kSliceAlign * kSliceAlign);
  if (record->getWritePolicy() != 255) (void)plan->setWritePolicy(record->getWritePolicy());
  (void)plan->setCacheVd(1);
  status = manager->addVdOnFreeSpace(plan);
  // The id is taken only on full success, so after a nonzero status createdId and createdCacheVd
  // stay as they were.
  VdIdQdx* id = status == 0 ? plan->getVdId() : nullptr;
  if (id != nullptr) {
    delete createdId;
    createdId = new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence());
    createdCacheVd = createdId;
    printMessage(kMsgCreated, index, id->getTargetId());
  }
  return release(status);
}

// Reads the ids now tied to the cache, edits that list in memory and writes it back whole. Nothing
// is written before the last step, so each earlier return leaves the association unchanged. After
// a successful write the result can still be nonzero, when a drive named in the command was
// skipped.
int SSCDAddCp::changeAssociation(CpController* controller, ParsedObject* command, RaidManager* manager) {
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  std::uint8_t association = 0;
  // A support flag that cannot be read is treated like one that says no.
  if (adapter->isSscAssociationSupported(&association) != 0 || association != 1) {
    printText("Manual SSC Association is not allowed\n");
    return -1;
  }
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgSSCAddParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  // Any mode other than kRemove is handled as assigning.
  const bool remove = record->assignMode == kRemove;
  // A record or list that cannot be read is no answer that there is no
  // SSD cache, nor that a drive is not there.
  std::uint8_t info[kCtrlInfoSize] = {};
  std::uint16_t capacity = 0;
  if (const int status = adapter->readCtrlInfo(info); status != 0) {
    printReadFailure(index, "Failed to get the controller information", status);
    printMessageWithStatus(status, kMsgOperationFailed, index, "Controller information");
    return status;
  }
  // Copied bytewise because the record is a plain byte array, with no promise of alignment for a
  // 16-bit read at this offset.
  std::memcpy(&capacity, info + kSscCapacity, 2);
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (const int listed = readSortedVdList(manager, &vds); listed != 0) return listed;
  std::uint16_t cacheTarget = 0;
  bool haveCache = false;
  if (createdCacheVd != nullptr) {
    cacheTarget = createdCacheVd->getTargetId();
    haveCache = true;
  } else {
    VirtualDisk* cache = nullptr;
    VirtualDisk* unreadVd = nullptr;
    if (const int read = VirtualDisk::findSsdCacheVd(vds, &cache, &unreadVd)) {
      printVdUnread(index, unreadVd, read);
      return read;
    }
    if (cache != nullptr) {
      cacheTarget = vdTargetIdOf(cache);
      haveCache = true;
    }
  }
  if (!haveCache) {
    printText("Failed to associate the VD as there is no Tervalune\n");
    return -1;
  }
  if (capacity == 0) {
    printText(remove ? "NO VD is associated with Tervalune\n" : "Failed to associate the VD as there is no Tervalune\n");
    return -1;
  }
  std::uint8_t* current = nullptr;
  // The ids already there start the list to be written: a list that cannot
  // be read is named and changes nothing.
  if (const int read = adapter->getSscAssociation(&current, static_cast<std::uint8_t>(cacheTarget)); read != 0) {
    printMessageWithStatus(read, kMsgOperationFailed, index, "to get Tervalune association");
    return read;
  }
  ArrayList<unsigned char> ids(4);
  readSscAssociationIds(current, &ids);
  delete[] current;
  // Kept to tell later whether the list changed at all.
  const std::uint16_t before = ids.getCount();
  const ArrayList<unsigned long long>* targets = record->getLdList();
  // Without targets there is nothing to do, which counts as success; the checks above have already
  // run and may have failed first.
  if (targets == nullptr || targets->getCount() == 0) return 0;
  std::uint16_t vdCount = 0;
  if (const int counted = legacy::readVdCount(manager, index, &vdCount); counted != 0) return counted;
  if (vdCount == 0) {
    printMessage(kMsgNoVd, index);
    return -1;
  }
  // 255 as the first target means all virtual drives, and any further targets are then ignored.
  const bool all = targets->getCount() > 0 && targets->get(0) == 255;
  FirstFailure skipped;
  bool removeAll = false;
  if (remove && all) {
    if (ids.getCount() == 0) {
      printText("VDs are not associated with Tervalune\n");
      return -1;
    }
    removeAll = true;
    // Removing all needs no look at the single drives: an empty list is written in place of the
    // old one.
    ids = ArrayList<unsigned char>(4);
  } else {
    const std::uint16_t count = all ? vds->getCount() : targets->getCount();
    for (std::uint16_t i = 0; i < count; ++i) {
      const unsigned long long wanted = all ? vdNumberOf(vds->get(i)) : targets->get(i);
      // Checked before the number is narrowed to 8 bits, as 256 would otherwise become drive 0.
      if (wanted > 255) {
        printMessage(kMsgVdMissing, index, static_cast<int>(wanted));
        return -1;
      }
      if (const int there = requireVd(manager, static_cast<std::uint8_t>(wanted), 0, index); there != 0) return there;
      const auto number = static_cast<std::uint8_t>(wanted);
      VirtualDisk* vd = findVdByNumber(vds, number);
      bool cacheVd = false;
      if (vd != nullptr) {
        if (const int read = readSsdCacheVd(index, vd, &cacheVd)) return skipped.end(read);
      }
      if (cacheVd) {
        printVdLine(" is SSCD VD, Can't associate to Tervalune Pool\n", number);
        // The cache drive cannot be tied to itself. Named outright, that is noted as a failure;
        // met while going through all drives, it is passed over.
        if (!all) skipped.note(-1);
        continue;
      }
      // A drive whose permission cannot be read is named, even for "-Lall",
      // and the association is left as it is: the list to be written would
      // rest on that read.
      std::uint32_t allowed = 0;
      const int read = vd != nullptr ? vd->getAllowedOperations(&allowed) : 0;
      // The drive must exist and have bit 0x4000 set in its allowed operations. A missing drive
      // leaves the read status at 0, so it is skipped like a forbidden one and does not end the
      // command.
      if (vd == nullptr || read != 0 || (allowed & 0x4000) == 0) {
        if (read != 0)
          printReadFailure(index, "Failed to get the allowed operations of Virtual Drive " + std::to_string(number), read);
        printVdLine(" Can't associate to Tervalune Pool\n", number);
        if (read != 0) {
          printText(remove ? "failed to remove VD from Cache\n" : "failed to add VD to Cache \n");
          return skipped.end(read);
        }
        if (!all) skipped.note(-1);
        continue;
      }
      if (!remove) {
        // An id already in the list is not added twice; if no target is new, the count check after
        // the loop reports the failure.
        if (!inList(&ids, number)) ids.add(number);
        continue;
      }
      // Once the list is empty the remaining targets are not looked at. Removing 1 and 2 from a
      // list holding just 1 therefore ends here at 2, and the emptied list is written.
      if (ids.getCount() == 0) break;
      bool found = false;
      for (std::uint16_t k = 0; k < ids.getCount() && !found; ++k) {
        if (ids.get(k) == number) {
          ids.remove(k);
          found = true;
        }
      }
      // A target that is not in the list ends the command with nothing written, even if earlier
      // targets were already taken out of the list in memory.
      if (!found) {
        printText("VD is not associated with Tervalune\n");
        return -1;
      }
    }
  }
  // One run either adds or removes, so an equal count means an unchanged list, and there is
  // nothing to write.
  if (!removeAll && ids.getCount() == before) {
    printText(remove ? "failed to remove VD from Cache\n" : "failed to add VD to Cache \n");
    return -1;
  }
  std::uint8_t* updated = newSscAssociationRecord(ids);
  if (updated == nullptr) return -1;
  const int status = adapter->setSscAssociation(updated);
  delete[] updated;
  if (status != 0) {
    printText(remove ? "Dis-association failed ! \n" : "Association failed ! \n");
    return status;
  }
  printText(remove ? "Successfully removed VD from Cache  \n" : "Successfully assigned VD to Cache  \n");
  return skipped.get();
}

// Order matters here: the limits are read before anything is made, extra volumes come before the
// cache drive, and the association comes last because it needs the cache's id. Failures after
// which the run may go on are noted in result, and the first of them is returned.
int SSCDAddCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<CfgSSCDAddParsedObject*>(command);
  if (record == nullptr) {
    printMessage(kMsgDynamicCast, controllerIndexOf(controller), "CfgSSCAddParsedObject *");
    return -1;
  }
  const int index = record->getControllerIndex();
  RaidManager* manager = raidManagerOf(controller, index);
  if (manager == nullptr) return -1;
  raidManager = dynamic_cast<SnapShotRaidManager*>(manager);
  // What a refresh could not read is read again when asked; the adapter
  // is checked next.
  (void)manager->refresh();
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
  // The OEM value decides the drive-cache rule; the sizes whether a cache
  // may be made at all.
  std::uint16_t maxSize = 0;
  std::uint16_t usedSize = 0;
  int status = adapter->getOem(&oemId);
  // Moved on together with each read, so that the text names the read that failed.
  const char* unread = "Failed to get the OEM id";
  if (status == 0) {
    status = adapter->getMaxSscSize(&maxSize);
    unread = "Failed to get the largest Tervalune size";
  }
  if (status == 0) {
    status = adapter->getCurrentSscSize(&usedSize);
    unread = "Failed to get the Tervalune size in use";
  }
  if (status == 0) {
    status = adapter->isDffSupported(&dffSupported);
    unread = "Failed to get the controller information";
  }
  if (status != 0) {
    printReadFailure(index, unread, status);
    printMessage(kMsgNoAdapter, index);
    return status;
  }
  // A cache that is exactly full still passes, since changing the association needs no room; the
  // stricter test for making a cache drive follows further down.
  if (maxSize == 0 || usedSize > maxSize) {
    printText("SSC is not supported \n");
    return -1;
  }
  std::uint8_t piSupported = 0;
  status = adapter->isPiSupported(&piSupported);
  if (status != 0) return status;
  if (record->getProtectionInfo() != 0 && piSupported == 0) {
    printText("Adapter Doesn't support PI\n");
    return -1;
  }
  FirstFailure result;
  const std::uint16_t commandId = record->getCommandId();
  // Slices lead into this part under either command, a boot volume only under the add command.
  if ((commandId == kCommandAdd && record->bootVolume != 0) || record->sliced != 0) {
    ArrayList<unsigned long long*>* sizes = record->getSizeList();
    // One pass for each listed size, and a single pass when there is no list or it is empty.
    const std::uint16_t passes = sizes != nullptr && sizes->getCount() > 0 ? sizes->getCount() : 1;
    for (std::uint16_t i = 0; i < passes; ++i) {
      // Read again when asked, as at the start.
      (void)manager->refresh();
      // Looked up again in each pass, because the refresh above may have changed what the manager
      // knows about the drives.
      status = buildCacheDriveList(controller, command, manager);
      if (status != 0) {
        printMessageWithStatus(status, kMsgConfigureFailed, index);
        return status;
      }
      DiskGroup* group = nullptr;
      const int code = manager->validateNewArrays(driveLists, &group, 255);
      if (code != 0) {
        printMessage(kMsgValidateBase + static_cast<std::uint32_t>(code));
        return -1;
      }
      std::uint8_t possible = 0;
      std::uint8_t piWarning = 0;
      int refusal = 0;
      // Hides the outer variable of the same name; canCreateVd fills it with the text for the read
      // that failed.
      const char* unread = nullptr;
      status = manager->canCreateVd(&possible, &piWarning, &refusal, &unread);
      // A controller that cannot say whether a volume can be made gets
      // none, nor the cache drive over the whole drives instead.
      if (status != 0) {
        printReadFailure(index, unread, status);
        printMessage(kMsgConfigureFailed, index);
        return status;
      }
      if (refusal == 26) return 26;
      if (possible == 0) {
        printMessage(kMsgNotPossible, index);
        // Ends the volume passes but not the command: the add command still goes on to the cache
        // drive.
        break;
      }
      VdIdQdx* boot = nullptr;
      status = addBootVolume(controller, command, manager, &boot);
      if (status != 0 && status != -2 && status != -3) {
        printMessage(kMsgConfigureFailed, index);
        return status;
      }
      // Made, though not added to the host's view: the run says so.
      if (status == -2) {
        printMessage(kMsgOsUpdateFailed);
        result.note(-2);
      }
      if (status == -3) result.note(associationFailure);
      // There is one boot volume, however many sizes are listed.
      if (record->bootVolume != 0) break;
    }
  }
  if (commandId == kCommandAdd) {
    // Read again when asked, as at the start.
    (void)manager->refresh();
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) return -1;
    // Read again because the value from the start may be out of date after the volumes made above.
    status = adapter->getCurrentSscSize(&usedSize);
    if (status != 0) {
      printMessageWithStatus(status, kMsgNoAdapter, index);
      return status;
    }
    if (usedSize >= maxSize) {
      printText("Maximum SSC is already configured to ");
      printMessage(kMsgNumber, static_cast<int>(maxSize));
      printMessage(kMsgNewline);
      return -1;
    }
    std::uint8_t writeBack = 0;
    status = adapter->isSscWriteBackSupported(&writeBack);
    if (status != 0) {
      printMessageWithStatus(status, kMsgNoAdapter, index);
      return status;
    }
    // Write policy 0 is write-back, so it is refused on a controller without support for it.
    if (record->getWritePolicy() == 0 && writeBack == 0) {
      printText("SSC is not supported WriteBack Mode \n");
      return -1;
    }
    status = buildCacheDriveList(controller, command, manager);
    if (status != 0) {
      printMessageWithStatus(status, kMsgConfigureFailed, index);
      return status;
    }
    DiskGroup* group = nullptr;
    const int code = manager->validateNewArrays(driveLists, &group, 255);
    if (code != 0) {
      printMessage(kMsgValidateBase + static_cast<std::uint32_t>(code));
      return -1;
    }
    // A group means the named drives already belong to a disk group, so the cache has to fit into
    // its free space. Without one the drives are fresh, and the check is whether the controller
    // has room for another virtual drive.
    if (group != nullptr) {
      std::uint8_t possible = 0;
      status = manager->canCreateVdOnArray(group, &possible);
      // Status 11 is an answer and not a failed read: it is handled like a plain no, with the same
      // message.
      if (status != 0 && status != 11) {
        printMessage(kMsgOperationFailed, index, "configuration");
        return status;
      }
      if (status == 11 || possible == 0) {
        printMessage(kMsgNotPossible, index);
        return 11;
      }
    } else if (const int room = checkRoomForVd(manager, index); room != 0) {
      return room;
    }
    status = group != nullptr ? addOnFreeSpace(controller, command, group, 255, manager)
                              : addOnFreshDrives(controller, command, manager);
    if (status != 0) {
      printMessageWithStatus(status, kMsgConfigureFailed, index);
      // If a volume made earlier left a failure noted, that one is returned and not this status.
      result.note(status);
      return result.get();
    }
    if (record->assignMode == kAssign) {
      status = changeAssociation(controller, command, manager);
      if (status != 0) {
        result.note(status);
        return result.get();
      }
    }
  } else if (commandId == kCommandAssociation) {
    result.note(changeAssociation(controller, command, manager));
  }
  // Printed after either command, and only if nothing was noted; a volume made but not added to
  // the host's view suppresses it.
  if (result.get() == 0) printMessage(kMsgConfigured, index);
  return result.get();
}
