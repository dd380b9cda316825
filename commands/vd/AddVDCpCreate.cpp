// Creation of one virtual drive on unconfigured drives or on a free
// segment of an existing drive group, with the spin-up before it.
#include <cstdio>
#include <new>

#include "commands/vd/AddVDCp.h"
#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "model/request/DcmdQdxDpParams.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/system/SystemVmware.h"
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"
#include "data/config/UnCfgdVdOnFreshPd.h"
#include "commands/vd/VdCommandSupport.h"
#include "model/element/VdIdQdx.h"
#include "model/element/VirtualDisk.h"

using namespace vdcmd;

namespace {

// Busy answers of a spin-up are asked again this often at most, after a
// pause each.
constexpr int kSpinUpAttempts = 12;
// A pause follows each busy answer, the twelfth included, so drives that stay busy end the spin-up
// after 12 pauses of 5 seconds, 60 seconds in all.
constexpr std::uint32_t kSpinUpPauseSeconds = 5;

// A pause cut short only asks again sooner.
void systemPause(std::uint32_t seconds) { (void)SystemVmware::getInstance()->sleep(seconds); }
// Shared by all commands of the process: a pause set through setPauseFunction stays in force until
// it is set again.
AddVDCp::PauseFunction gPause = systemPause;

// The emulation type asked for, checked against what the controller
// supports and set on the plan. *refusal is null, or the refusal's text;
// the answer is the status of the support read.
[[nodiscard]] int applyEmulationType(const KeyValueLookup& options, Adapter* a, UnConfiguredVd* plan,
                                     const char** refusal) {
  *refusal = nullptr;
  const int emulation = intValue(options, kKeyEmulationType);
  std::uint8_t supported = 0;
  // Type 2 depends on a different controller capability from the other types, so each branch reads
  // its own support flag. A failed read returns at once with *refusal still null, which lets the
  // caller tell it from a refusal.
  if (emulation == 2) {
    const int status = a->isForceTo512eSupported(&supported);
    if (status != 0) return status;
    if (supported == 0) *refusal = "Controller does not support ForceEmulation  on Drives ";
  } else {
    const int status = a->isEmulatedDrivesSupported(&supported);
    if (status != 0) return status;
    if (supported == 0) *refusal = "Controller does not support Emulated Drives ";
  }
  // The range is judged after the support, so a value of 7 on a controller without emulated drives
  // is answered with the support text and not with the range text. A refused value does not reach
  // the plan.
  if (*refusal == nullptr && (emulation < 0 || emulation > 2)) *refusal = "Valid range for EmulationType is from 0 to 2";
  if (*refusal == nullptr) (void)plan->setEmulationType(static_cast<std::uint8_t>(emulation));  // stores it
  return 0;
}

// A null list holds nothing, so a level looked up in a list that was not delivered counts as
// unsupported.
bool inList(ArrayList<unsigned char>* list, std::uint8_t value) {
  if (list == nullptr) return false;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) {
    if (list->get(i) == value) return true;
  }
  return false;
}

// Deletes the inner lists and then the outer one, but issues no delete for the drives, because
// driveLists_ points to the same drives and is still in use by the command.
void freeLists(ArrayList<ArrayList<PhysicalDevice*>*>* lists) {
  if (lists == nullptr) return;
  for (std::uint16_t i = 0; i < lists->getCount(); ++i) delete lists->get(i);
  delete lists;
}

}  // namespace

// Null brings back the system pause, so gPause can be called without a check.
void AddVDCp::setPauseFunction(PauseFunction pause) { gPause = pause != nullptr ? pause : systemPause; }

// Asks for the spin-up until the answer is no longer busy. A partial or timed-out spin-up returns
// -1 with its own text, while another failure is returned bare; createVdOnFreshPds relies on that
// difference when it restores the text.
int AddVDCp::spinUpDrives(DriveLists* lists) {
  for (int attempt = 0; attempt < kSpinUpAttempts; ++attempt) {
    // The counts start at zero on each attempt, so numbers from a busy answer cannot be mistaken
    // for those of the final one.
    std::uint32_t up = 0, needed = 0;
    const int status = currentRaidManager->spinUpPds(lists, &up, &needed);
    // 85 and 86 are the answers treated as busy; any other nonzero status ends the loop without
    // another attempt.
    if (status == 85 || status == 86) {
      gPause(kSpinUpPauseSeconds);
      continue;
    }
    if (status != 0) return status;
    // No drive needing a spin-up counts as success, as does 4 up of 4 needed; 3 up of 4 falls
    // through to the error.
    if (needed == 0 || up == needed) return 0;
    return setResult(-1, "Failed to spinup some of the phisical drives");
  }
  return setResult(-1, "Failed to spinup some of the phisical drives");
}

// Turns powerSavePolicy_ into the value for the plan. The result goes to *policy on success alone,
// and the member itself is left as it was, so a later call starts from the same request. On
// failure the status text is already recorded, and callers must save it before they release their
// plan.
int AddVDCp::applyPowerSavePolicy(std::uint8_t* policy, bool perVirtualDrive) {
  // Byte 55 of the manufacturing defaults and byte 1509 of the controller
  // information, from the records the adapter holds.
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "");
  std::uint8_t byte55 = 0, perDrive = 0, maxWithCache = 0;
  int status = a->getPowerSavingOption(&byte55);
  if (status == -1) return setResult(-1, "Failed to read MFC default data from Controller");
  if (status != 0) return recordUnread(status, report::withStatus("Failed to read MFC default data from Controller", status));
  status = a->isPowerSavingsSupported(&perDrive);
  if (status == 0) status = a->isPowerSaveMaxWithCacheSupported(&maxWithCache);
  if (status != 0) return recordUnread(status, report::withStatus(kCtrlInfoUnread, status));
  // Rebuilds the two tested bits from the separate support flags: 0x10 for power savings per drive
  // and 0x20 for the level that needs the second flag. Both supported gives 0x30.
  const std::uint8_t byte1509 = static_cast<std::uint8_t>((perDrive != 0 ? 0x10 : 0) | (maxWithCache != 0 ? 0x20 : 0));
  std::uint8_t p = powerSavePolicy_;
  // The values 0 to 6 and 254 count as a request. 25 does not, so it passes a controller without
  // power savings and ends as 0 below.
  const bool given = p <= 6 || p == 254;
  if ((byte1509 & 0x10) == 0 && given)
    return setResult(-1, perVirtualDrive ? "Controller does not support Power savings on VD"
                                         : "Controller does not support Power savings on virtual drives");
  // 0xFF has the 0x08 bit set too, so it is excluded first: a byte of 0x08 refuses a policy of 2,
  // a byte of 0xFF does not.
  if (byte55 != 0xFF && (byte55 & 0x08) != 0 && p != 25)
    return setResult(-1, perVirtualDrive ? "Power savings level cannot be selected on per VD basis"
                                         : "Power savings level cannot be selected on per virtual drive basis");
  // This refusal must come before the next line, which turns 2 into 6. Without the 0x20 bit a
  // requested 6 is refused but a requested 2 is planned as 6; in the other order the 2 would be
  // refused as well.
  if ((byte1509 & 0x20) == 0 && p == 6) return setResult(-1, "Invalid power savings level input");
  if ((byte1509 & 0x20) == 0 && p == 2) p = 6;
  if (p == 25) p = 0;
  *policy = p;
  return 0;
}

// Checks the named drives and options, fills freshPlan_ and sends it through the RAID manager.
// *out is written after the plan was sent, not on an earlier refusal; a non-null id in it belongs
// to the caller. With a null out the id is deleted here.
int AddVDCp::createVdOnFreshPds(CpController* controller, VdIdQdx** out, CmdObject* command) {
  createStatus_ = 0;
  KeyValueLookup options(command->getKeyValues());
  Adapter* a = adapter();
  if (a == nullptr) return setResult(-1, "");
  DriveLists* newLists = nullptr;
  ArrayList<unsigned char>* levels = nullptr;
  // Ends the creation from any stage, since pointers not yet set are null and are passed over. The
  // arrays are detached from the plan before it is deleted, because the lists they pointed to have
  // just been freed here.
  auto refuse = [&](int status, const std::string& message) {
    freeLists(newLists);
    if (freshPlan_ != nullptr) *freshPlan_->getArrays() = nullptr;
    newLists = nullptr;
    delete levels;
    levels = nullptr;
    delete freshPlan_;
    freshPlan_ = nullptr;
    return setResult(status, message);
  };
  // A read the new drive is planned from that failed: nothing is sent.
  // A drive it names is named with it (named, which carries the status).
  auto unread = [&](int status, const std::string& named = std::string()) {
    // The release goes first because it records an empty text; the text for the failed read has to
    // be recorded after it to remain.
    refuse(status, "");
    return named.empty() ? planUnread(status) : recordUnread(status, named);
  };
  std::uint8_t piSupported = 0;
  int status = a->getSupportedRaidLevels(&levels);
  if (status == 0) status = a->isPiSupported(&piSupported);
  if (status != 0) return unread(status);
  const bool pi = has(options, kKeyPi);
  if (pi && piSupported == 0) return refuse(-1, "Controller does not support Data Protection");
  // This first check is against the controller as a whole. The level is checked again further down
  // against what the plan offers for its candidate drives, which can be a shorter list.
  if (!inList(levels, raidLevel_)) return refuse(30, "Un-supported RAID level");
  delete levels;
  levels = nullptr;
  if (driveLists_ == nullptr || driveLists_->getCount() == 0 || driveLists_->get(0) == nullptr)
    return refuse(-1, "Invalid PDs specified");
  // The count of the first list becomes the plan's drives per array. Other lists are not compared
  // with it here; counts the level does not allow show up as -1 from getMaxSize.
  const std::uint16_t n = driveLists_->get(0)->getCount();
  int planned = 0;
  freshPlan_ = UnCfgdVdOnFreshPd::create(controller->getController(), &planned);
  // A null plan has two meanings: a status other than 0 and -1 is a failed read and is reported
  // with that status, while 0 or -1 means the settings do not permit a plan.
  if (freshPlan_ == nullptr && planned != 0 && planned != -1) {
    refuse(planned, "");
    return recordUnread(planned, "Cannot create configuration with current raid settings: " +
                                     report::withStatus(kPlanDefaultsUnread, planned));
  }
  if (freshPlan_ == nullptr) return refuse(-1, "Cannot create configuration with current raid settings.");
  // With no usable drive at all the named ones are refused below.
  status = freshPlan_->getCandidateDrives(nullptr);
  if (status != 0) return unread(status);
  // A named drive the gathering could not read decides the command before
  // anything is judged from the candidates; a drive not named does not.
  std::string namedUnread;
  if ((status = gatheredUnreadOfNamed(&namedUnread)) != 0) return unread(status, namedUnread);
  status = freshPlan_->getSupportedRaidLevels(&levels, 0);
  if (status != 0) return unread(status);
  if (levels == nullptr) return refuse(30, "");
  // No array lists exist yet at this point, so deleting the levels and the plan is a full release,
  // and this path ends with report instead of refuse.
  if (!inList(levels, raidLevel_)) {
    delete levels;
    levels = nullptr;
    delete freshPlan_;
    freshPlan_ = nullptr;
    report(-1, "Operation not possible for the RAID level/Drives specified.");
    return -1;
  }
  delete levels;
  levels = nullptr;
  freshPlan_->setRaidLevel(raidLevel_);
  std::uint8_t minimum = 0, maximum = 0;
  status = a->getMinPdsForRaidLevel(&minimum, raidLevel_);
  if (status == 0) status = a->getMaxPdsForRaidLevel(&maximum, raidLevel_);
  if (status != 0) return unread(status);
  // With limits of 3 and 32, two drives give "Cannot create configuration with 2 drives". As
  // maximum is a single byte, a count that passes is at most 255, so the narrowing for
  // setDrivesPerArray loses nothing.
  if (n > maximum || n < minimum) {
    char text[64];
    std::snprintf(text, sizeof text, "Cannot create configuration with %d drives", n);
    return refuse(-1, text);
  }
  (void)freshPlan_->setDrivesPerArray(static_cast<std::uint8_t>(n));  // stores it
  // The plan is given these lists but they stay owned by this method. They must be detached from
  // the plan before it is deleted, both in refuse and after the send.
  newLists = new (std::nothrow) DriveLists(4);
  if (newLists == nullptr) return refuse(-1, "");
  *freshPlan_->getArrays() = newLists;
  for (std::uint16_t l = 0; l < driveLists_->getCount(); ++l) {
    ArrayList<PhysicalDevice*>* source = driveLists_->get(l);
    auto* list = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
    if (list == nullptr) return refuse(-1, "");
    // The reference is taken afresh from the first drive of each list, so this comparison covers
    // the drives within one array. An empty list leaves it at 0 and has no drive to compare.
    std::uint16_t reference = 0;
    if (source->getCount() > 0) {
      status = source->get(0)->getLogicalSectorSize(&reference);
      if (status != 0) {
        // The list is not part of newLists yet, so refuse would not free it; after the add below
        // it does.
        delete list;
        return unread(status);
      }
    }
    // The array being filled is the last of the plan's arrays.
    newLists->add(list);
    // Each drive is added after its own checks, so checkFitsLastArray judges it against the drives
    // already accepted into the same array.
    for (std::uint16_t d = 0; d < source->getCount(); ++d) {
      PhysicalDevice* drive = source->get(d);
      std::uint16_t sectorSize = 0;
      status = drive->getLogicalSectorSize(&sectorSize);
      if (status != 0) return unread(status);
      if (sectorSize != reference) return refuse(-1, "Cannot create configuration with drives of different block size.");
      std::uint16_t piCapable = 0;
      // A drive whose capability cannot be read is refused like one that lacks it, but only when
      // data protection was asked for.
      if (pi && (drive->isPiCapable(&piCapable) != 0 || piCapable == 0))
        return refuse(-1, "One or more drives are not Data protection capable.");
      std::uint8_t usable = 0, fits = 0;
      status = freshPlan_->checkDriveUsable(drive, &usable);
      // The fit is asked for a usable drive alone. For an unusable one fits stays 0, and the drive
      // is refused as invalid without a second query.
      if (status == 0 && usable == 1) status = freshPlan_->checkFitsLastArray(drive, &fits);
      if (status != 0) return unread(status, gatheredDriveUnread(drive, status));
      if (usable != 1 || fits != 1) return refuse(-1, "Invalid PDs specified");
      std::uint8_t secured = 0;
      if (drive->isSecured(&secured) == 0 && secured == 1 && !has(options, kKeySed) && !has(options, kKeyForce))
        return refuse(-1, "Using SED drive for a non secured VD. Please use force to complete the operation.");
      list->add(drive);
    }
  }
  if (newLists->getCount() < driveLists_->getCount())
    return refuse(-1, "Some of the specified drives cannot be used for configuration");
  // Comes after the drive checks, so a command refused for its drives has spun nothing up.
  status = spinUpDrives(driveLists_);
  if (status != 0) {
    // The spin-up recorded its own text, or leaves the description to the
    // report; only the plan is released here.
    const std::string recorded = *statusText;
    const int recordedStatus = commandStatus;
    refuse(status, "");
    setStatus(recordedStatus == status ? status : status, recordedStatus == status ? recorded : std::string());
    return status;
  }
  // The strip size was judged before this call and its error held in the member, so errors about
  // level and drives are reported ahead of it.
  if (stripSizeError_ != 0) return refuse(stripSizeError_, "Un-supported strip size");
  ArrayList<PhysicalDevice*>* lastList = newLists->get(static_cast<std::uint16_t>(newLists->getCount() - 1));
  std::uint16_t sectorSize = 512;
  if (lastList->getCount() > 0) {
    status = lastList->get(0)->getLogicalSectorSize(&sectorSize);
    if (status != 0) return unread(status);
  }
  // Keeps perBlock at 1 or more, so the size divisions below cannot divide by zero.
  if (sectorSize < 512) sectorSize = 512;
  // The plan's setters store their value and answer 0; only a name can be
  // refused (its length was checked with the options).
  if (stripExponent_ != 255) freshPlan_->setStripSize(stripExponent_);
  (void)freshPlan_->setWritePolicy(writePolicy_);
  (void)freshPlan_->setReadPolicy(readPolicy_);
  (void)freshPlan_->setIoPolicy(ioPolicy_);
  (void)freshPlan_->setBadBbuWriteCache(alwaysWriteBack_);
  (void)freshPlan_->setDiskCachePolicy(pdCachePolicy_);
  std::uint8_t cacheVd = 0;
  freshPlan_->getCacheVd(&cacheVd);
  // A sliced cache drive takes its name from the cache name option; any other drive takes it from
  // the ordinary one.
  const int nameKey = has(options, kKeySlice) && cacheVd != 0 ? kKeyZavazideruName : kKeyName;
  // nameIndex_ is a member and moves on with each creation that gets past this point, so several
  // drives of one command take successive names. When the names run out the drive keeps the plan's
  // own, and the index still advances.
  if (nameIndex_ < options.getKeyCount(nameKey) &&
      freshPlan_->setName(textValue(options, nameKey, nameIndex_).c_str()) != 0)
    return refuse(-1, "");
  ++nameIndex_;
  (void)freshPlan_->setExclusiveAccess(exclusiveAccess_);
  std::uint8_t blocked = 0;
  status = a->isSsdWriteCacheChangeBlocked(&blocked);
  if (status != 0) {
    refuse(status, "");
    return recordUnread(status, report::withStatus("Failed to get the Controller properties", status) + ".");
  }
  // Overrides the disk cache policy stored above, so it has to come after it. It applies when
  // flash drives are involved and the controller blocks the change, except for OEM ids 7 and 9.
  if (oemId_ != 7 && oemId_ != 9 && blocked != 0 && anyPdFlash_ != 0) (void)freshPlan_->setDiskCachePolicy(0);
  (void)freshPlan_->setSecured(has(options, kKeySed) ? 1 : 0);
  // Asked after level, arrays and strip size are in the plan, as the answer is worked out from the
  // plan.
  std::uint64_t largest = 0;
  status = freshPlan_->getMaxSize(&largest);
  // -1 is the plan's answer for arrays whose drive counts the level does not
  // allow; any other status is a read that failed (a limit of the level, a
  // drive's size), which says nothing of the drives named.
  if (status == -1) return refuse(-1, "Invalid number of drives specified");
  if (status != 0) return unread(status);
  std::uint64_t size = largest;
  // Converts sizes given in 512-byte blocks to the drives' own sectors. With 4096-byte sectors
  // perBlock is 8, so 8000 blocks become 1000 sectors; the result is compared with largest after
  // the division.
  const std::uint64_t perBlock = sectorSize / 512;
  if (has(options, kKeyBootVolSize)) {
    if (!dff_) return refuse(-1, "BootVolume option not supported");
    const std::string value = textValue(options, kKeyBootVolSize);
    if (value == "REMAINING") return refuse(-1, "REMAINING option not supported");
    std::uint64_t given = 0;
    if (!blocksValue(options, kKeyBootVolSize, 0, &given)) return refuse(13, "Insufficient space");
    size = given / perBlock;
    if (size > largest) return refuse(13, "Insufficient space");
    (void)freshPlan_->setCacheVd(0);
  }
  // Evaluated after the boot volume size, so when both options are given this one decides the
  // size. With neither, the drive takes the largest size.
  if (has(options, kKeySize)) {
    const std::string value = textValue(options, kKeySize, 0);
    if (value == "REMAINING") {
      size = largest;
      replaceSizeText(command, kKeySize, 0, largest);
    } else {
      std::uint64_t given = 0;
      if (!blocksValue(options, kKeySize, 0, &given)) return refuse(13, "Insufficient space");
      size = given / perBlock;
      if (size > largest) return refuse(13, "Insufficient space");
    }
  }
  (void)freshPlan_->setSize(size);
  // The requested size is stored first so the plan has something to resolve; the resolved value
  // then replaces it.
  std::uint64_t resolved = 0;
  status = freshPlan_->getResolvedSize(&resolved);
  // As for the largest size: only the plan's own -1 is a size it cannot give.
  if (status == -1) return refuse(13, "Insufficient space");
  if (status != 0) return unread(status);
  (void)freshPlan_->setSize(resolved);
  std::uint8_t power = 0;
  status = applyPowerSavePolicy(&power, true);
  if (status != 0) {
    // The policy check has recorded its own text, which refuse would replace with an empty one, so
    // it is saved and put back after the release.
    const std::string recorded = *statusText;
    refuse(status, "");
    setStatus(status, recorded);
    return status;
  }
  (void)freshPlan_->setPowerSavePolicy(power);
  if (has(options, kKeyEmulationType)) {
    const char* refusal = nullptr;
    status = applyEmulationType(options, a, freshPlan_, &refusal);
    if (status != 0) return unread(status);
    if (refusal != nullptr) return refuse(-1, refusal);
  }
  if (has(options, kKeyCbSize))
    (void)freshPlan_->setCacheBypass(static_cast<std::uint8_t>(cacheBypassSize_),
                                     static_cast<std::uint8_t>(cacheBypassMode_));
  (void)freshPlan_->setProtectionInfo(pi ? 8 : 0);

  int st = currentRaidManager->addVdOnFreshPds(freshPlan_);
  // Has to be read while the plan exists; it is needed later, when a failed creation is recorded.
  const int configUnread = freshPlan_->getUnreadConfigStatus();
  *freshPlan_->getArrays() = nullptr;
  freeLists(newLists);
  VdIdQdx* id = freshPlan_->getVdId();
  // Both 0 and -2 count as a drive having been created. The id is copied because the plan it came
  // from is deleted next.
  VdIdQdx* created = st == 0 || st == -2 ? (id != nullptr ? new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence()) : nullptr) : nullptr;
  delete freshPlan_;
  freshPlan_ = nullptr;
  if (out != nullptr) *out = created;
  // A creation that reports success but yields no id ends with status 3; any other status goes to
  // recordCreateFailure with the configuration read status.
  if (created == nullptr) {
    if (st == 0) return setResult(3, "");
    return recordCreateFailure(st, configUnread);
  }
  // A failed association changes the result to -3 but does not undo the creation: the new drive's
  // id is still handed out.
  if (has(options, kKeyCacheVd) && associateVdWithSsc(controller, created->getTargetId() & 0xFF) != 0) st = -3;
  if (out == nullptr) delete created;
  return setResult(st, "");
}

// Builds and sends a plan for one free segment of the group. An afterVd of 255 takes the first
// free segment, another value the one right behind that virtual drive. sizeIndex picks the size
// and name belonging to this drive when the options carry several. *out starts as null, so a
// refusal leaves no id, and an id found there belongs to the caller.
int AddVDCp::createVdOnFreeSpace(CpController* controller, DiskGroup* group, VdIdQdx** out, int sizeIndex,
                                 std::uint8_t afterVd, CmdObject* command) {
  createStatus_ = 0;
  KeyValueLookup options(command->getKeyValues());
  Adapter* a = adapter();
  if (out != nullptr) *out = nullptr;
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  ArrayList<ArraySpaceInfo*>* usable = nullptr;
  ArrayList<unsigned char>* levels = nullptr;
  // Frees the segments as well as their lists. chosen, match and the plan's id must not be used
  // after this, since the first two point into those lists and the plan is deleted too.
  auto release = [&]() {
    for (ArrayList<ArraySpaceInfo*>* list : {segments, usable}) {
      if (list == nullptr) continue;
      for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
      delete list;
    }
    segments = usable = nullptr;
    delete levels;
    levels = nullptr;
    delete freeSpacePlan_;
    freeSpacePlan_ = nullptr;
  };
  auto refuse = [&](int status, const std::string& message) {
    release();
    return setResult(status, message);
  };
  // A read the new drive is planned from that failed: nothing is sent.
  auto unread = [&](int status) {
    release();
    return planUnread(status);
  };
  if (a == nullptr || group == nullptr) return refuse(-1, "");
  ArrayList<Array*>* arrays = nullptr;
  int status = group->getArrays(&arrays);
  if (status != 0) return unread(status);
  if (arrays == nullptr) return refuse(3, "");
  if (arrays->getCount() == 0 || arrays->get(0) == nullptr) return refuse(-1, "");
  Array* first = arrays->get(0);
  status = first->getSpaceMap(&segments);
  if (status != 0) return unread(status);
  if (segments == nullptr) return refuse(3, "");
  ArraySpaceInfo* chosen = nullptr;
  // For segments of drive 0, free, drive 1, free, an afterVd of 255 or 0 picks index 1, and 1
  // picks index 3. For drive 0, drive 1, free, an afterVd of 0 is refused, because the free space
  // does not follow directly.
  for (std::uint16_t i = 0; i < segments->getCount() && chosen == nullptr; ++i) {
    ArraySpaceInfo* segment = segments->get(i);
    if (afterVd == 255) {
      if (segment->getVirtualDisk() == nullptr) chosen = segment;
      continue;
    }
    if (segment->getVirtualDisk() == nullptr || targetIdOf(segment->getVirtualDisk()) != afterVd) continue;
    // A drive in the last segment has nothing behind it; the loop ends and the null chosen is
    // refused with status 3.
    if (i + 1 >= segments->getCount()) break;
    if (segments->get(static_cast<std::uint16_t>(i + 1))->getVirtualDisk() != nullptr)
      return refuse(3, "Insufficient space after specified ld");
    chosen = segments->get(static_cast<std::uint16_t>(i + 1));
  }
  if (chosen == nullptr) return refuse(3, "");
  int planned = 0;
  freeSpacePlan_ = UnCfgdVdOnFreeSpOnPd::create(controller->getController(), group, &planned);
  if (freeSpacePlan_ == nullptr && planned != 0 && planned != -1) {
    release();
    return recordUnread(planned, "Cannot create configuration with current raid settings: " +
                                     report::withStatus(kPlanDefaultsUnread, planned));
  }
  if (freeSpacePlan_ == nullptr) return refuse(-1, "Cannot create configuration with current raid settings.");
  status = freeSpacePlan_->getFreeSpaceList(&usable);
  // -1 is taken as the plan having no free space and becomes status 3; any other failure is
  // reported as a failed read.
  if (status != 0 && status != -1) return unread(status);
  if (status != 0 || usable == nullptr) return refuse(3, "");
  ArraySpaceInfo* match = nullptr;
  for (std::uint16_t i = 0; i < usable->getCount() && match == nullptr; ++i) {
    // The chosen segment comes from the array and the usable ones from the plan, so they are
    // compared by content, not by pointer. The plan is given its own segment.
    if (usable->get(i)->equals(chosen) != 0) match = usable->get(i);
  }
  if (match == nullptr) return refuse(3, "");
  status = freeSpacePlan_->getSupportedRaidLevels(&levels, 0);
  if (status != 0 && status != -1) return unread(status);
  if (status != 0 || !inList(levels, raidLevel_)) return refuse(30, "Invalid RAID level");
  // Fails only for no segment; match is one.
  (void)freeSpacePlan_->setFreeSpace(match);
  std::uint8_t groupSecured = 0;
  freeSpacePlan_->getSecured(&groupSecured);
  const std::uint8_t wanted = has(options, kKeySed) ? 1 : 0;
  // Both sides are reduced to 0 or 1, and a mismatch is refused either way round: a secured group
  // without the option, or an unsecured group with it.
  if (freeSpacePlan_->isSecurityMatchRequired() == 1 && (groupSecured != 0 ? 1 : 0) != wanted)
    return refuse(-1, "Encryption type missmatch");
  std::uint8_t power = 0;
  status = applyPowerSavePolicy(&power, false);
  if (status != 0) {
    const std::string recorded = *statusText;
    release();
    setStatus(status, recorded);
    return status;
  }
  // The plan's setters store their value and answer 0; only a name can be
  // refused (its length was checked with the options).
  (void)freeSpacePlan_->setPowerSavePolicy(power);
  const bool dff = dff_;
  if (buildingSscOnFreeSpace_ != 0) {
    std::uint8_t writeBack = 0, raid5 = 0;
    status = a->isSscWriteBackSupported(&writeBack);
    if (status == 0) status = a->isSscRaid5Supported(&raid5);
    if (status != 0) return unread(status);
    if (raidLevel_ != 1 && has(options, kKeyBootVolSize)) return refuse(-1, "Unsupported RAID level for Boot Volume");
    if (has(options, kKeySlice)) {
      std::uint8_t slicedLevel = 0;
      status = a->isSlicedCacheRaidLevelSupported(raidLevel_, &slicedLevel);
      if (status != 0) return unread(status);
      if (slicedLevel != 1) return refuse(-1, "Unsupported RAID level for Sliced ZavazIderu");
    }
    // With write-back support, levels 0 and 1 pass, and 5 if raid5 is 1; without it only level 0
    // does. Level 17 passes the check below when dff_ is set, whatever these flags say.
    const bool allowed = writeBack == 1 ? (raidLevel_ == 0 || raidLevel_ == 1 || (raidLevel_ == 5 && raid5 == 1))
                                        : raidLevel_ == 0;
    if (!allowed && !(raidLevel_ == 17 && dff)) return refuse(-1, "Unsupported RAID level");
  }
  freeSpacePlan_->setRaidLevel(raidLevel_);
  if (has(options, kKeyEmulationType)) {
    const char* refusal = nullptr;
    status = applyEmulationType(options, a, freeSpacePlan_, &refusal);
    if (status != 0) return unread(status);
    if (refusal != nullptr) return refuse(-1, refusal);
  }
  if (has(options, kKeyCbSize))
    (void)freeSpacePlan_->setCacheBypass(static_cast<std::uint8_t>(cacheBypassSize_),
                                         static_cast<std::uint8_t>(cacheBypassMode_));
  (void)freeSpacePlan_->setProtectionInfo(has(options, kKeyPi) ? 8 : 0);
  if (stripSizeError_ != 0) return refuse(stripSizeError_, "Invalid strip size");
  std::uint16_t sectorSize = 512;
  ArrayList<PhysicalDevice*>* firstDrives = nullptr;
  // If the drive list cannot be had, or is empty, 512 stands. A sector size that fails to read on
  // an existing drive stops the creation, since the sizes would be converted wrongly.
  if (first->getPhysicalDevices(&firstDrives) == 0 && firstDrives != nullptr && firstDrives->getCount() > 0) {
    status = firstDrives->get(0)->getLogicalSectorSize(&sectorSize);
    if (status != 0) return unread(status);
  }
  if (sectorSize < 512) sectorSize = 512;
  const std::uint64_t perBlock = sectorSize / 512;
  if (stripExponent_ != 255) freeSpacePlan_->setStripSize(stripExponent_);
  std::uint64_t largest = 0;
  // A flash-cache level has no size rule here (largest stays 0): the size
  // given decides. Any other plan fails on a size it cannot work out.
  const bool sized = buildingSscOnFreeSpace_ == 0 || freeSpacePlan_->hasSizeRule();
  if (sized && (status = freeSpacePlan_->getMaxSize(&largest)) != 0) return unread(status);
  std::uint64_t size = largest;
  bool explicitZero = false;
  const bool cacheSize = has(options, kKeyZavazideruSize);
  // Sources of the size in order: a boot volume takes all the space, then the cache size option
  // for a build value of 1, then the ordinary size option. With none of them the largest size
  // remains.
  if (has(options, kKeyBootVolSize)) {
    size = largest;
    (void)freeSpacePlan_->setCacheVd(buildingSscOnFreeSpace_);
  } else {
    if (cacheSize && buildingSscOnFreeSpace_ == 1) {
      const std::string value = textValue(options, kKeyZavazideruSize, sizeIndex);
      if (value == "REMAINING") {
        size = largest;
        replaceSizeText(command, kKeyZavazideruSize, sizeIndex, largest);
      } else {
        std::uint64_t given = 0;
        // A cache size of zero is refused here, whereas the ordinary size option below accepts a
        // zero and passes it on.
        if (!blocksValue(options, kKeyZavazideruSize, sizeIndex, &given) || given == 0)
          return refuse(-1, "No ZavazIderu size specified");
        size = given / perBlock;
      }
    } else if (has(options, kKeySize)) {
      const std::string value = textValue(options, kKeySize, sizeIndex);
      if (value == "REMAINING") {
        size = largest;
        replaceSizeText(command, kKeySize, sizeIndex, largest);
      } else {
        std::uint64_t given = 0;
        if (!blocksValue(options, kKeySize, sizeIndex, &given)) return refuse(13, "Insufficient space");
        size = given / perBlock;
        explicitZero = given == 0;
      }
    }
    (void)freeSpacePlan_->setCacheVd(buildingSscOnFreeSpace_);
    if (buildingSscOnFreeSpace_ != 0) freeSpacePlan_->setPartialCache(sliceSsc_);
  }
  std::uint8_t cacheVd = 0;
  freeSpacePlan_->getCacheVd(&cacheVd);
  // A cache drive with no cache name at its index falls through to the ordinary name at the same
  // index.
  if (cacheVd != 0 && sizeIndex < options.getKeyCount(kKeyZavazideruName)) {
    if (freeSpacePlan_->setName(textValue(options, kKeyZavazideruName, sizeIndex).c_str()) != 0) return refuse(-1, "");
  } else if (sizeIndex < options.getKeyCount(kKeyName)) {
    if (freeSpacePlan_->setName(textValue(options, kKeyName, sizeIndex).c_str()) != 0) return refuse(-1, "");
  }
  if (explicitZero) size = 0;
  // Without a size rule largest is 0, so a nonzero size then passes only when dff_ is set and the
  // cache size option was given. Zero skips the comparison.
  if (size != 0 && size > largest && !(dff && cacheSize)) return refuse(13, "Insufficient space");
  // Clears the low 11 bits, rounding down to a multiple of 2048: 10000 becomes 8192, and anything
  // below 2048 becomes 0. Rounding down after the check cannot exceed the largest size.
  if (dff) size &= ~std::uint64_t{2047};
  (void)freeSpacePlan_->setSize(size);
  // A size without a rule stands as given; any other is resolved, and one
  // that cannot be is not sent unresolved.
  if (sized) {
    std::uint64_t resolved = 0;
    if ((status = freeSpacePlan_->getResolvedSize(&resolved)) != 0) return unread(status);
    (void)freeSpacePlan_->setSize(resolved);
  }
  // A sliced cache drive uses its own write policy. In this method 255 means not set, and the
  // value the plan came with is kept.
  const std::uint8_t write = buildingSscOnFreeSpace_ != 0 && has(options, kKeySlice) ? cacheWritePolicy_ : writePolicy_;
  if (write != 255) (void)freeSpacePlan_->setWritePolicy(write);
  if (readPolicy_ != 255) (void)freeSpacePlan_->setReadPolicy(readPolicy_);
  if (ioPolicy_ != 255) (void)freeSpacePlan_->setIoPolicy(ioPolicy_);
  if (pdCachePolicy_ != 255) (void)freeSpacePlan_->setDiskCachePolicy(pdCachePolicy_);
  (void)freeSpacePlan_->setBadBbuWriteCache(alwaysWriteBack_);
  (void)freeSpacePlan_->setExclusiveAccess(exclusiveAccess_);
  std::uint8_t blocked = 0;
  status = a->isSsdWriteCacheChangeBlocked(&blocked);
  if (status != 0) {
    release();
    return recordUnread(status, report::withStatus("Failed to get the Controller properties", status));
  }
  // Must follow the disk cache policy set above, as it replaces it.
  if (oemId_ != 7 && oemId_ != 9 && blocked != 0 && anyPdFlash_ != 0) (void)freeSpacePlan_->setDiskCachePolicy(0);

  int st = currentRaidManager->addVdOnFreeSpace(freeSpacePlan_);
  // This status and the id are taken before release deletes the plan.
  const int configUnread = freeSpacePlan_->getUnreadConfigStatus();
  VdIdQdx* id = freeSpacePlan_->getVdId();
  VdIdQdx* created = (st == 0 || st == -2) && id != nullptr ? new (std::nothrow) VdIdQdx(id->getTargetId(), id->getSequence()) : nullptr;
  std::string message;
  if (created != nullptr && has(options, kKeyCacheVd) && associateVdWithSsc(controller, created->getTargetId() & 0xFF) != 0) {
    st = -3;
    message = "Failed to associate VD with tervalune";
  }
  if (out != nullptr) *out = created;
  else delete created;
  release();
  if (st == -3) {
    setStatus(-3, message);
    return setResult(-3, "");
  }
  // -2 is passed on as the result instead of being recorded as a failure, because it stands for a
  // drive that was created.
  if (st != 0 && st != -2) return recordCreateFailure(st, configUnread);
  return setResult(st, "");
}
