/*
 * Plans a virtual drive on unconfigured drives, from picking candidates to a checked size.
 * getCandidateDrives must run first, because it fills candidates_ and unreadDrives_, on which the
 * drive checks and the list of RAID levels rest. The level comes next, then the drives per array,
 * and the caller fills the lists behind getArrays. checkArrays judges the shape of those lists
 * before getMaxSize and computeSizeFor calculate with it, and validate compares the planned size
 * with both results. A status of 0 means the question was answered, which can still be a no in the
 * out parameter.
 */
#include "data/config/UnCfgdVdOnFreshPd.h"

#include <algorithm>
#include <new>

#include "model/element/Adapter.h"
#include "data/drive/DrivePlace.h"
#include "data/drive/PdIdQdx.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "qdx/QdxPdRecords.h"

namespace {

constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;

bool isMirrorLevel(std::uint8_t level) { return level == UnConfiguredVd::kRaid1 || level == UnConfiguredVd::kRaid10; }

// Null both when there is no manager and when the manager is of another type, since dynamic_cast
// passes a null through; the callers turn either into -1.
SnapShotRaidManager* snapshotOf(Controller* controller) {
  return dynamic_cast<SnapShotRaidManager*>(RaidManager::getInstance(controller));
}

// The drive's interface and media, or the status of the read that failed.
int readDriveTypes(PhysicalDevice* drive, std::uint8_t* interface, std::uint8_t* media) {
  // Gives -1 for a null list entry, so the loops over candidates_ need no test of their own.
  if (drive == nullptr) return -1;
  if (const int status = drive->getInterfaceType(interface)) return status;
  return drive->getMediaType(media);
}

std::uint16_t deviceIdOf(PhysicalDevice* drive) { return listedPlaceOf(drive).device; }

}  // namespace

UnCfgdVdOnFreshPd* UnCfgdVdOnFreshPd::create(Controller* controller) {
  int status = 0;
  return create(controller, &status);
}

// A null plan comes with a non-zero status: the failed read's own, or -1 when the allocation fails
// after the defaults were read.
UnCfgdVdOnFreshPd* UnCfgdVdOnFreshPd::create(Controller* controller, int* status) {
  Defaults d;
  *status = readDefaults(controller, &d);
  if (*status != 0) return nullptr;
  auto* plan = new (std::nothrow) UnCfgdVdOnFreshPd(controller, d.strip, d.io, d.write, d.read, d.badBbu, 0);
  if (plan == nullptr) *status = -1;
  return plan;
}

UnCfgdVdOnFreshPd::UnCfgdVdOnFreshPd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy,
                                     std::uint8_t writePolicy, std::uint8_t readPolicy,
                                     std::uint8_t badBbuWriteCache, std::uint8_t exclusiveAccess)
    : UnConfiguredVd(controller, stripSize, ioPolicy, writePolicy, readPolicy, badBbuWriteCache, exclusiveAccess) {}

UnCfgdVdOnFreshPd::~UnCfgdVdOnFreshPd() { delete candidates_; }

int UnCfgdVdOnFreshPd::setDrivesPerArray(std::uint8_t count) {
  // Clearing the lowest bit turns 5 into 4 and 1 into 0. The level is looked up now, so
  // setRaidLevel has to come first; a later change of level does not round the count again.
  drivesPerArray_ = isMirrorLevel(raidLevel_) ? static_cast<std::uint8_t>(count & ~1u) : count;
  return 0;
}

int UnCfgdVdOnFreshPd::getCandidateDrives(ArrayList<PhysicalDevice*>** out) {
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  ArrayList<PhysicalDevice*>* unconfigured = nullptr;
  int status = manager->getUnconfiguredPds(&unconfigured);
  // Leaving here keeps the candidates and unread drives of an earlier gathering, as neither list
  // has been touched yet.
  if (status != 0) return status;
  // A second gathering replaces the list of the first.
  delete candidates_;
  // Cleared together with the candidates, so that a failure from an earlier gathering is not held
  // against a drive that answers this time.
  unreadDrives_.clear();
  candidates_ = new (std::nothrow) ArrayList<PhysicalDevice*>(4);
  if (candidates_ == nullptr) return -1;
  for (std::uint16_t i = 0; i < unconfigured->getCount() && status == 0; ++i) {
    PhysicalDevice* drive = unconfigured->get(i);
    // A null entry fails the whole gathering, and the candidates collected so far are dropped
    // below.
    if (drive == nullptr) {
      status = -1;
      break;
    }
    std::uint32_t progress[8] = {};
    const char* what = "the operation progress";
    int read = drive->getOperationProgress(progress);
    // Any of the low five bits set in word 0 or word 4 rules the drive out. The read did answer,
    // so the drive leaves no entry in unreadDrives_.
    if (read == 0 && ((progress[0] & 0x1F) != 0 || (progress[4] & 0x1F) != 0)) continue;
    std::uint8_t usable = 0;
    // The second read runs only if the first answered, and "what" changes along with it, so the
    // entry below names the read that really failed.
    if (read == 0) {
      what = "the fitness for a new configuration";
      read = drive->canBeHotSpare(&usable);
    }
    if (read != 0) {
      unreadDrives_.push_back(UnreadDrive{drive, read, what});
      continue;
    }
    if (usable == 1) candidates_->add(drive);
  }
  // No usable drive is an answer, told apart from a failed gathering: the
  // plan then has no candidates and takes no drive.
  if (status != 0 || candidates_->getCount() == 0) {
    // An empty list becomes null as well, so one null test on candidates_ covers both cases later:
    // checkDriveUsable answers no and getSupportedRaidLevels returns -1.
    delete candidates_;
    candidates_ = nullptr;
  }
  if (out != nullptr) *out = candidates_;
  return status;
}

int UnCfgdVdOnFreshPd::firstNamedGatheringFailure(const ArrayList<ArrayList<PhysicalDevice*>*>* named,
                                                  PhysicalDevice** drive) const {
  // A null outer list or a null inner list counts as naming no drive. *drive is written only when
  // a failure is found.
  for (std::uint16_t l = 0; named != nullptr && l < named->getCount(); ++l) {
    const ArrayList<PhysicalDevice*>* drives = named->get(l);
    for (std::uint16_t d = 0; drives != nullptr && d < drives->getCount(); ++d) {
      if (const int unread = gatheringFailureOf(drives->get(d), nullptr)) {
        *drive = drives->get(d);
        return unread;
      }
    }
  }
  return 0;
}

int UnCfgdVdOnFreshPd::gatheringFailureOf(PhysicalDevice* drive, const char** what) const {
  // The command's drives are elements of their own: a drive is known by its
  // device id, which its element holds without a read.
  const std::uint16_t device = deviceIdOf(drive);
  for (const UnreadDrive& unread : unreadDrives_) {
    // The same pointer matches at once, other elements by equal device id. 0xFFFF is not compared
    // as an id: two different elements that both hold it stay two different drives.
    if (unread.drive != drive && (device == 0xFFFF || deviceIdOf(unread.drive) != device)) continue;
    if (what != nullptr) *what = unread.what;
    return unread.status;
  }
  return 0;
}

// Counts the candidates that may share a group with this drive and compares the count with the
// smallest number of drives the planned level needs. The level must therefore be set before
// asking.
int UnCfgdVdOnFreshPd::checkDriveUsable(PhysicalDevice* drive, std::uint8_t* usable) {
  *usable = 0;
  // Asked before the test on candidates_, so that a drive with a failed read gives its status, not
  // a plain no, even when no candidate was found.
  if (const int unread = gatheringFailureOf(drive, nullptr)) return unread;
  if (candidates_ == nullptr || drive == nullptr) return 0;
  std::uint8_t interface = 0, media = 0;
  if (const int status = readDriveTypes(drive, &interface, &media)) return status;
  // Interfaces 5 and 6 are accepted here without the mix count or the level's minimum; of the
  // rest, only 2 and 3 go on to the mix rules.
  if (interface == 5 || interface == 6) {
    *usable = 1;
    return 0;
  }
  if (interface <= 1 || interface == 4 || interface > 6) return 0;
  SnapShotRaidManager* manager = snapshotOf(controller_);
  if (manager == nullptr) return -1;
  const DriveMixRules& rules = manager->getDriveMixRules();
  const std::uint8_t kind = DriveMixRules::driveKind(media, interface);
  std::uint32_t sasSsd = 0, otherSsd = 0, sasHdd = 0, otherHdd = 0, compatible = 0;
  for (std::uint16_t i = 0; i < candidates_->getCount(); ++i) {
    std::uint8_t ci = 0, cm = 0;
    // Without every candidate's type the mix cannot be counted.
    if (const int status = readDriveTypes(candidates_->get(i), &ci, &cm)) return status;
    if (cm != 0) (ci == kInterfaceSas ? sasSsd : otherSsd)++;
    else (ci == kInterfaceSas ? sasHdd : otherHdd)++;
    if (rules.isAllowed(kind, DriveMixRules::driveKind(cm, ci)) == 1) ++compatible;
  }
  // Passing the pairwise rule with this drive does not mean the candidates fit each other. For a
  // hard disk where SSDs may not mix SAS and SATA, only the larger SSD group can join: with 4 hard
  // disks, 3 SAS SSDs and 2 other SSDs all compatible, 9 becomes 7. Including "compatible" in the
  // minimum keeps the unsigned subtraction from wrapping.
  if (rules.isHddSsdMixAllowed() != 0) {
    if (media == 0 && rules.isSsdSasSataMixAllowed() == 0 && rules.isHddSasSataMixAllowed() != 0) {
      compatible -= std::min({sasSsd, otherSsd, compatible});
    } else if (media != 0 && rules.isHddSasSataMixAllowed() == 0 && rules.isSsdSasSataMixAllowed() != 0) {
      compatible -= std::min({sasHdd, otherHdd, compatible});
    }
  }
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  std::uint8_t minSpans = 0, minDrives = 0;
  // The level's minimum is drives per span times spans: 3 drives and 2 spans ask for 6 compatible
  // candidates.
  if (const int status = a->getMinSpansForRaidLevel(&minSpans, raidLevel_)) return status;
  if (const int status = a->getMinPdsForRaidLevel(&minDrives, raidLevel_)) return status;
  *usable = compatible >= std::uint32_t{minDrives} * minSpans ? 1 : 0;
  return 0;
}

std::uint8_t UnCfgdVdOnFreshPd::isDriveUsable(PhysicalDevice* drive) {
  std::uint8_t usable = 0;
  return checkDriveUsable(drive, &usable) == 0 ? usable : 0;
}

// Needs at least one array in arrays_, since the index of the last one is count minus 1;
// checkFitsLastArray answers the empty case before calling.
int UnCfgdVdOnFreshPd::checkRoomForDrive(std::uint8_t* room) {
  *room = 0;
  ArrayList<PhysicalDevice*>* last = arrays_->get(static_cast<std::uint16_t>(arrays_->getCount() - 1));
  Adapter* a = adapter();
  if (a == nullptr || last == nullptr) return -1;
  std::uint8_t driveLimit = 0, arrayLimit = 0, uneven = 0;
  // A spanned level fills each array to the planned count, not to the controller's limit. With 3
  // planned, a last array of 3 is full, but there is still room while another array may be opened.
  if (a->isSpannedRaidLevel(raidLevel_) == 1) {
    driveLimit = drivesPerArray_;
  } else if (const int status = a->getMaxPdsForRaidLevel(&driveLimit, raidLevel_)) {
    return status;
  }
  if (const int status = a->getMaxSpansForRaidLevel(&arrayLimit, raidLevel_)) return status;
  // Uneven support on RAID 10 lifts both limits, so a failed read ends the check here instead of
  // being taken as a no.
  if (const int status = a->isUnevenSpanSupported(&uneven)) return status;
  *room = (uneven == 1 && raidLevel_ == kRaid10) || last->getCount() < driveLimit || arrays_->getCount() < arrayLimit
              ? 1
              : 0;
  return 0;
}

int UnCfgdVdOnFreshPd::checkFitsLastArray(PhysicalDevice* drive, std::uint8_t* fits) {
  *fits = 0;
  // Without candidates, drive or level the answer is no with status 0, while the first drive of an
  // empty plan fits without further checks.
  if (candidates_ == nullptr || drive == nullptr || raidLevel_ == kNoLevel) return 0;
  if (arrays_ == nullptr || arrays_->getCount() == 0) {
    *fits = 1;
    return 0;
  }
  SnapShotRaidManager* manager = snapshotOf(controller_);
  if (manager == nullptr) return -1;
  ArrayList<PhysicalDevice*>* last = arrays_->get(static_cast<std::uint16_t>(arrays_->getCount() - 1));
  if (manager->isSectorSizeCompatible(drive, last) != 1) return 0;
  return checkRoomForDrive(fits);
}

std::uint8_t UnCfgdVdOnFreshPd::fitsLastArray(PhysicalDevice* drive) {
  std::uint8_t fits = 0;
  return checkFitsLastArray(drive, &fits) == 0 ? fits : 0;
}

// Has two ways to refuse: a spanned level with no drives per array set returns 0 with *valid at 0,
// and a broken shape returns -1. Callers have to test both the status and *valid.
int UnCfgdVdOnFreshPd::checkArrays(std::uint8_t* valid) {
  *valid = 0;
  if (arrays_ == nullptr || raidLevel_ == kNoLevel) return -1;
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  const bool spanned = a->isSpannedRaidLevel(raidLevel_) == 1;
  if (spanned && drivesPerArray_ == 0) return 0;
  std::uint8_t minDrives = 0, maxDrives = 0, maxArrays = 0, minArrays = 0, uneven = 0;
  int status = a->getMinPdsForRaidLevel(&minDrives, raidLevel_);
  if (status == 0) status = a->getMaxPdsForRaidLevel(&maxDrives, raidLevel_);
  if (status == 0) status = a->getMaxSpansForRaidLevel(&maxArrays, raidLevel_);
  if (status == 0) status = a->getMinSpansForRaidLevel(&minArrays, raidLevel_);
  if (status != 0) return status;
  // Unread support for uneven spans counts as none, which leaves the stricter rules below in
  // force.
  if (a->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  const std::uint16_t count = arrays_->getCount();
  const bool unevenMirror = uneven == 1 && isMirrorLevel(raidLevel_);
  // With uneven support a mirror level may have any number of arrays; the limits on each array's
  // own drive count still apply to it.
  if ((count < minArrays || count > maxArrays) && !unevenMirror) return -1;
  for (std::uint16_t i = 0; i < count; ++i) {
    ArrayList<PhysicalDevice*>* array = arrays_->get(i);
    if (array == nullptr) return -1;
    const std::uint16_t n = array->getCount();
    if (isMirrorLevel(raidLevel_) && (n & 1) != 0) return -1;
    // Arrays of a spanned level must all have the planned count, except on RAID 10 with uneven
    // support: with 3 planned, arrays of 3 and 4 drives are refused.
    if (spanned && !(uneven == 1 && raidLevel_ == kRaid10) && n != drivesPerArray_) return -1;
    if (n > maxDrives || n < minDrives) return -1;
  }
  *valid = 1;
  return 0;
}

int UnCfgdVdOnFreshPd::getSmallestDriveSize(ArrayList<PhysicalDevice*>* array, std::uint64_t* out) {
  if (array == nullptr) return -1;
  std::uint64_t smallest = 0;
  for (std::uint16_t i = 0; i < array->getCount(); ++i) {
    std::uint64_t size = 0;
    const int status = array->get(i)->getCoercedSize(&size);
    if (status != 0) return status;
    // The test for i == 0 takes the first size as it is; otherwise the starting 0 would stay the
    // smallest. An empty array gives 0.
    if (i == 0 || size < smallest) smallest = size;
  }
  *out = smallest;
  return 0;
}

int UnCfgdVdOnFreshPd::getSmallestDriveSizeOfAll(std::uint64_t* out) {
  if (arrays_ == nullptr) return -1;
  std::uint64_t smallest = 0;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    std::uint64_t size = 0;
    const int status = getSmallestDriveSize(arrays_->get(i), &size);
    if (status != 0) return status;
    if (i == 0 || size < smallest) smallest = size;
  }
  *out = smallest;
  return 0;
}

int UnCfgdVdOnFreshPd::getMaxSize(std::uint64_t* out) {
  std::uint8_t valid = 0;
  int status = checkArrays(&valid);
  if (status != 0) return status;
  // *out is not written on this path, so callers start it at 0, as validate and getResolvedSize
  // do.
  if (valid == 0) return 0;
  std::uint64_t smallest = 0, mask = 0;
  status = getSmallestDriveSizeOfAll(&smallest);
  if (status != 0) return status;
  getStripMask(&mask);
  // Each drive counts only as much as the smallest one, cut to whole strips: with a strip size of
  // 7, 1000 blocks become 896. Two RAID 5 arrays of 3 drives then give 2 * 2 * 896 = 3584.
  const std::uint64_t s = smallest & mask;
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    const std::uint64_t n = arrays_->get(i)->getCount();
    switch (raidLevel_) {
      case kRaid0:
      case kRaid1E:
      case kRaid00: total += n * s; break;
      case kRaid1:
      case kRaid10:
      case kRaid1Spanned: total += n * s / 2; break;
      case kRaid5:
      case kRaid50: total += (n - 1) * s; break;
      case kRaid6:
      case kRaid60: total += (n - 2) * s; break;
      default: return -1;
    }
  }
  *out = total;
  return 0;
}

int UnCfgdVdOnFreshPd::computeSizeFor(std::uint64_t request, std::uint64_t* out) {
  if (raidLevel_ == kNoLevel || arrays_ == nullptr || arrays_->getCount() == 0 || arrays_->get(0) == nullptr ||
      arrays_->get(0)->getCount() == 0 || arrays_->get(0)->get(0) == nullptr)
    return -1;
  std::uint16_t sectorSize = 0;
  if (int status = arrays_->get(0)->get(0)->getLogicalSectorSize(&sectorSize)) return status;
  // The floor of 512 also keeps the divisor in the next line from being 0. With 4096-byte sectors
  // the minimum is divided by 8.
  if (sectorSize < 512) sectorSize = 512;
  const std::uint64_t minimum = kMinimumBlocks / (sectorSize / 512);
  if (request < minimum) request = minimum;
  std::uint8_t valid = 0;
  int status = checkArrays(&valid);
  if (status != 0 || valid == 0) return status != 0 ? status : -1;
  Adapter* a = adapter();
  std::uint8_t uneven = 0;
  if (a == nullptr || a->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  const std::uint64_t arrays = arrays_->getCount();
  const std::uint64_t n = arrays_->get(0)->getCount();
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) total += arrays_->get(i)->getCount();
  std::uint64_t mask = 0;
  getStripMask(&mask);
  // The request is split over the arrays, then over the drives that carry data, and rounded down
  // to whole strips. For one RAID 5 array of 4 drives, strip size 7 and a request of 1000 at this
  // point, 1000 / 3 = 333 is cut to 256, giving 768.
  const std::uint64_t perArrayRequest = request / arrays;
  std::uint64_t perArray = 0;
  switch (raidLevel_) {
    case kRaid0:
    case kRaid00: perArray = n * ((perArrayRequest / n) & mask); break;
    case kRaid5:
    case kRaid50:
      // Keeps the divisor n - 1 above 0; the RAID 6 case does the same for n - 2.
      if (n < 2) return -1;
      perArray = (n - 1) * ((perArrayRequest / (n - 1)) & mask);
      break;
    case kRaid6:
    case kRaid60:
      if (n < 3) return -1;
      perArray = (n - 2) * ((perArrayRequest / (n - 2)) & mask);
      break;
    case kRaid1:
    case kRaid10:
      // Uneven arrays cannot be sized from the first one's count, so the request is spread over
      // all drives. With arrays of 2 and 4 drives, strip size 7 and a request of 1000, 2000 / 6 =
      // 333 is cut to 256, and 6 * 256 / 2 = 768.
      if (uneven == 1 && (arrays >= 2 || total >= 3)) {
        *out = total * ((2 * request / total) & mask) / 2;
        return 0;
      }
      perArray = n * ((2 * perArrayRequest / n) & mask) / 2;
      break;
    default: return -1;
  }
  *out = arrays * perArray;
  return 0;
}

int UnCfgdVdOnFreshPd::getResolvedSize(std::uint64_t* out) {
  if (raidLevel_ == kNoLevel) return -1;
  std::uint64_t maximum = 0;
  const int status = getMaxSize(&maximum);
  if (status != 0) return status;
  // The maximum is taken without rounding it again. A level that getMaxSize covers and
  // computeSizeFor refuses, such as kRaid1E, therefore resolves at its full size only.
  if (size_ == maximum) {
    *out = maximum;
    return 0;
  }
  return computeSizeFor(size_, out);
}

int UnCfgdVdOnFreshPd::validate(std::uint8_t* out) {
  *out = 0;
  std::uint64_t maximum = 0;
  int status = getMaxSize(&maximum);
  if (status != 0) return status;
  if (maximum == 0) return 0;
  if (size_ > maximum) return -1;
  std::uint64_t resolved = 0;
  status = getResolvedSize(&resolved);
  if (status != 0) return status;
  // The size must already be one that computeSizeFor leaves unchanged, or the maximum itself, so
  // callers should store a resolved size first. A maximum of 0 is a no with status 0, but a size
  // that is too large or unrounded returns -1.
  if (resolved != size_) return -1;
  *out = 1;
  return 0;
}

// Works out the largest number of candidates that may be used together and keeps the controller's
// levels whose minimum it reaches.
int UnCfgdVdOnFreshPd::getSupportedRaidLevels(ArrayList<unsigned char>** out, std::uint8_t ssdOnly) {
  if (candidates_ == nullptr) return -1;
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  SnapShotRaidManager* manager = snapshotOf(controller_);
  if (manager == nullptr) return -1;
  const DriveMixRules& rules = manager->getDriveMixRules();
  std::uint32_t sasSsd = 0, sataSsd = 0, sasHdd = 0, sataHdd = 0;
  std::uint32_t ssd5 = 0, hdd5 = 0, ssd6 = 0, hdd6 = 0;
  for (std::uint16_t i = 0; i < candidates_->getCount(); ++i) {
    std::uint8_t interface = 0, media = 0;
    if (const int status = readDriveTypes(candidates_->get(i), &interface, &media)) return status;
    const bool ssd = media != 0;
    if (interface == kInterfaceSas) (ssd ? sasSsd : sasHdd)++;
    else if (interface == kInterfaceSata) (ssd ? sataSsd : sataHdd)++;
    else if (interface == 5) (ssd ? ssd5 : hdd5)++;
    else if (interface == 6) (ssd ? ssd6 : hdd6)++;
  }
  std::uint32_t total = sasSsd + sataSsd + sasHdd + sataHdd;
  std::uint32_t ssdUsable = 0, hddUsable = 0;
  if (rules.isSsdSasSataMixAllowed() != 0) {
    ssdUsable = sasSsd + sataSsd;
  } else {
    // Where SAS and SATA may not mix, only the larger group counts: 3 SAS and 2 SATA SSDs leave 3
    // usable and take 2 off the total.
    ssdUsable = std::max(sasSsd, sataSsd);
    total -= std::min(sasSsd, sataSsd);
  }
  if (rules.isHddSasSataMixAllowed() != 0) {
    hddUsable = sasHdd + sataHdd;
  } else {
    hddUsable = std::max(sasHdd, sataHdd);
    total -= std::min(sasHdd, sataHdd);
  }
  // Without mixing of media the smaller side drops out as well: 3 usable SSDs and 4 usable hard
  // disks leave 4.
  if (rules.isHddSsdMixAllowed() == 0) total -= std::min(ssdUsable, hddUsable);
  if (ssdOnly != 0) total = ssdUsable;
  // Drives on interfaces 5 and 6 are not added to the others; their larger group replaces the
  // total only if it is bigger.
  if (ssd5 + hdd5 > 0) total = std::max(total, std::max(ssd5, hdd5));
  if (ssd6 + hdd6 > 0) total = std::max(total, std::max(ssd6, hdd6));
  ArrayList<unsigned char>* levels = nullptr;
  // The list of levels is freed here on each path once it has been read.
  if (a->getSupportedRaidLevels(&levels) != 0 || levels == nullptr) return -1;
  auto* result = new (std::nothrow) ArrayList<unsigned char>(4);
  if (result == nullptr) {
    delete levels;
    return -1;
  }
  for (std::uint16_t i = 0; i < levels->getCount(); ++i) {
    std::uint8_t minSpans = 0, minDrives = 0;
    const std::uint8_t level = levels->get(i);
    // A level whose minimums cannot be read is not taken as one the drives
    // cannot carry: the list fails with the read's status.
    int status = a->getMinSpansForRaidLevel(&minSpans, level);
    if (status == 0) status = a->getMinPdsForRaidLevel(&minDrives, level);
    if (status != 0) {
      delete levels;
      delete result;
      return status;
    }
    if (total >= std::uint32_t{minDrives} * minSpans) result->add(level);
  }
  delete levels;
  // No fitting level is a failure, so a caller that gets 0 has at least one level, in a new list
  // that the plan does not keep.
  if (result->getCount() == 0) {
    delete result;
    return -1;
  }
  *out = result;
  return 0;
}
