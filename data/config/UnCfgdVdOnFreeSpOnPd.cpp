/*
 * Plans a new virtual drive on the free space of an existing disk group. Creation reads the
 * controller's defaults and takes the security state from the group's first virtual drive. A
 * caller then lists the usable segments, picks one with setFreeSpace and lets
 * getSupportedRaidLevels settle the level. getMaxSize needs both the segment and the level and
 * returns -1 without them. The size methods round each drive's share down to whole strips, and
 * validate accepts only a size that this rounding leaves unchanged.
 */
#include "data/config/UnCfgdVdOnFreeSpOnPd.h"

#include <new>

#include "model/element/Adapter.h"
#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/VirtualDisk.h"

namespace {

// The first virtual drive of the group's first array; null when missing.
VirtualDisk* firstVd(DiskGroup* group, Array** firstArray, int* status) {
  *status = -1;
  // status is -1 whenever something is missing and the callee's own code when a call fails. It is
  // set back to -1 after each successful call, so the null checks that follow can simply return.
  if (group == nullptr) return nullptr;
  ArrayList<Array*>* arrays = nullptr;
  *status = group->getArrays(&arrays);
  if (*status != 0) return nullptr;
  *status = -1;
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) return nullptr;
  if (firstArray != nullptr) *firstArray = arrays->get(0);
  ArrayList<VirtualDisk*>* vds = nullptr;
  *status = arrays->get(0)->getVirtualDisks(&vds);
  if (*status != 0) return nullptr;
  *status = -1;
  if (vds == nullptr || vds->getCount() == 0) return nullptr;
  *status = 0;
  return vds->get(0);
}

// Adds the data blocks of an array of n drives, e usable blocks each, at a
// level; false for a level that has no size rule here.
bool addArrayData(std::uint8_t level, std::uint64_t n, std::uint64_t e, std::uint64_t* total) {
  // With n = 4 and e = 1000 the levels add 4000 (0), 2000 (1), 3000 (5) and 2000 (6). The spanned
  // levels use the same rule, as the caller adds one array at a time.
  switch (level) {
    case UnConfiguredVd::kRaid0:
    case UnConfiguredVd::kRaid00: *total += n * e; return true;
    case UnConfiguredVd::kRaid1:
    case UnConfiguredVd::kRaid10: *total += n * e / 2; return true;
    case UnConfiguredVd::kRaid5:
    // The test on n keeps the unsigned subtraction from wrapping to a huge number for an empty
    // array.
    case UnConfiguredVd::kRaid50: *total += n >= 1 ? (n - 1) * e : 0; return true;
    case UnConfiguredVd::kRaid6:
    case UnConfiguredVd::kRaid60: *total += n >= 2 ? (n - 2) * e : 0; return true;
    default: return false;
  }
}

}  // namespace

bool UnCfgdVdOnFreeSpOnPd::hasSizeRule() const {
  std::uint64_t total = 0;
  // Zero drives of zero blocks add nothing; only the answer whether the level has a rule is
  // wanted.
  return addArrayData(raidLevel_, 0, 0, &total);
}

UnCfgdVdOnFreeSpOnPd* UnCfgdVdOnFreeSpOnPd::create(Controller* controller, DiskGroup* group) {
  int status = 0;
  return create(controller, group, &status);
}

// The caller owns the returned plan. On null, status tells why: -1 for a null argument or lack of
// memory, otherwise the code from reading the defaults.
UnCfgdVdOnFreeSpOnPd* UnCfgdVdOnFreeSpOnPd::create(Controller* controller, DiskGroup* group, int* status) {
  *status = -1;
  if (controller == nullptr || group == nullptr) return nullptr;
  Defaults d;
  *status = readDefaults(controller, &d);
  if (*status != 0) return nullptr;
  auto* plan = new (std::nothrow) UnCfgdVdOnFreeSpOnPd(controller, d.strip, d.io, d.write, d.read, d.badBbu, group, 0);
  if (plan == nullptr) *status = -1;
  return plan;
}

UnCfgdVdOnFreeSpOnPd::UnCfgdVdOnFreeSpOnPd(Controller* controller, std::uint8_t stripSize, std::uint8_t ioPolicy,
                                           std::uint8_t writePolicy, std::uint8_t readPolicy,
                                           std::uint8_t badBbuWriteCache, DiskGroup* group,
                                           std::uint8_t exclusiveAccess)
    : UnConfiguredVd(controller, stripSize, ioPolicy, writePolicy, readPolicy, badBbuWriteCache, exclusiveAccess),
      group_(group) {
  std::uint8_t secured = 0;
  // When the group's state cannot be read, secured_ keeps its initial value and the plan is still
  // made.
  if (readGroupSecurity(&secured) == 0) secured_ = secured;
}

UnCfgdVdOnFreeSpOnPd::~UnCfgdVdOnFreeSpOnPd() = default;

int UnCfgdVdOnFreeSpOnPd::readGroupSecurity(std::uint8_t* out) {
  int status = 0;
  VirtualDisk* vd = firstVd(group_, nullptr, &status);
  if (vd == nullptr) return -1;
  return vd->isSecured(out);
}

// On success the caller owns the list and its segments; on failure both are deleted here and out
// is left as it was.
int UnCfgdVdOnFreeSpOnPd::getFreeSpaceList(ArrayList<ArraySpaceInfo*>** out) {
  if (out == nullptr || group_ == nullptr) return -1;
  ArrayList<Array*>* arrays = nullptr;
  int status = group_->getArrays(&arrays);
  if (status != 0) return status;
  if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr) return -1;
  Array* first = arrays->get(0);
  ArrayList<ArraySpaceInfo*>* segments = nullptr;
  status = first->getFreeSegments(&segments);
  if (status != 0) return status;
  for (std::uint16_t i = 0; i < segments->getCount();) {
    std::uint64_t capacity = 0;
    status = first->computeVdSizeForSegment(segments->get(i), &capacity);
    if (status != 0) {
      for (std::uint16_t k = 0; k < segments->getCount(); ++k) delete segments->get(k);
      delete segments;
      return status;
    }
    // The test is on the size a virtual drive would get from the segment, not on the segment's own
    // length. i moves on only when a segment stays, because remove brings the next one to the same
    // index.
    if (capacity < kMinimumBlocks) {
      delete segments->get(i);
      segments->remove(i);
    } else {
      ++i;
    }
  }
  *out = segments;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::setFreeSpace(ArraySpaceInfo* segment) {
  if (segment == nullptr) return -1;
  // Only the pointer is kept, and getMaxSize reads through it, so the segment must live as long as
  // the plan uses it.
  segment_ = segment;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSpace(ArraySpaceInfo** out) const {
  if (out == nullptr) return -1;
  *out = segment_;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::getDiskGroup(DiskGroup** out) const {
  *out = group_;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::getSlicedCache(std::uint8_t* out) const {
  *out = slicedCache_;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::setSlicedCache(std::uint8_t value) {
  slicedCache_ = value;
  return 0;
}

// Offers a single level, the one of the group's first virtual drive, and also stores it in
// raidLevel_, on which the size methods depend. The caller owns the list.
int UnCfgdVdOnFreeSpOnPd::getSupportedRaidLevels(ArrayList<unsigned char>** out, std::uint8_t /*ssdOnly*/) {
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  std::uint8_t uneven = 0;
  // A capability that cannot be read counts as not supported.
  if (a->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  int status = 0;
  VirtualDisk* vd = firstVd(group_, nullptr, &status);
  if (vd == nullptr) return status != 0 ? status : -1;
  std::uint8_t level = 0, depth = 0;
  status = vd->getRaidLevel(&level);
  if (status == 0) status = vd->getSpanDepth(&depth);
  if (status != 0) return status;
  std::uint8_t code = kNoLevel;
  switch (level) {
    // Level 1 with depth 2 becomes kRaid10, but stays kRaid1 on a controller with uneven spans.
    // For the other levels the depth alone decides.
    case 1: code = depth == 1 || uneven == 1 ? kRaid1 : kRaid10; break;
    case 0: code = depth == 1 ? kRaid0 : kRaid00; break;
    case 5: code = depth == 1 ? kRaid5 : kRaid50; break;
    case 6: code = depth == 1 ? kRaid6 : kRaid60; break;
    default: return -1;
  }
  auto* list = new (std::nothrow) ArrayList<unsigned char>(4);
  if (list == nullptr) return -1;
  list->add(code);
  raidLevel_ = code;
  *out = list;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::getMaxSize(std::uint64_t* out) {
  if (segment_ == nullptr || group_ == nullptr || raidLevel_ == kNoLevel) return -1;
  std::uint64_t mask = 0;
  getStripMask(&mask);
  // One drive's share, cut down to whole strips: with a mask that clears the low 7 bits, 1000
  // blocks become 896. The same share is used for the drives of every array.
  const std::uint64_t e = segment_->getSize() & mask;
  ArrayList<Array*>* arrays = nullptr;
  int status = group_->getArrays(&arrays);
  if (status != 0) return status;
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
    if (arrays->get(i) == nullptr) return -1;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    status = arrays->get(i)->getPhysicalDevices(&drives);
    if (status != 0) return status;
    if (drives == nullptr) return 0;
    if (!addArrayData(raidLevel_, drives->getCount(), e, &total)) return -1;
  }
  *out = total;
  return 0;
}

// Splits the request evenly over the arrays, rounds each drive's share down to whole strips and
// adds the shares up again. RAID 5 on one array of 4 drives with 128-block strips: 10000 / 3 =
// 3333, rounded to 3328, gives 9984.
int UnCfgdVdOnFreeSpOnPd::computeSizeFor(std::uint64_t request, std::uint64_t* out) {
  if (raidLevel_ == kNoLevel) return -1;
  RaidManager* manager = RaidManager::getInstance(controller_);
  if (manager == nullptr) return -1;
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  std::uint8_t uneven = 0;
  if (a->isUnevenSpanSupported(&uneven) != 0) uneven = 0;
  ArrayList<Array*>* arrays = nullptr;
  int status = group_->getArrays(&arrays);
  if (status != 0) return status;
  VirtualDisk* vd = firstVd(group_, nullptr, &status);
  if (vd == nullptr) return -1;
  std::uint16_t sectorSize = 0;
  if ((status = vd->getSectorSize(&sectorSize)) != 0) return status;
  // Keeps sectorSize / 512 from being 0 in the division below. With 4096-byte sectors the minimum
  // is an eighth of kMinimumBlocks.
  if (sectorSize < 512) sectorSize = 512;
  const std::uint64_t minimum = kMinimumBlocks / (sectorSize / 512);
  if (request < minimum) request = minimum;
  const std::uint64_t count = arrays->getCount();
  if (count == 0) return -1;
  std::uint64_t mask = 0;
  getStripMask(&mask);
  const std::uint64_t perArray = request / count;
  std::uint64_t totalDrives = 0;
  const bool mirror = raidLevel_ == kRaid1 || raidLevel_ == kRaid10;
  if (uneven == 1 && mirror) {
    // A drive count left out would size every span wrongly.
    for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
      ArrayList<PhysicalDevice*>* drives = nullptr;
      if (arrays->get(i) == nullptr) return -1;
      if ((status = arrays->get(i)->getPhysicalDevices(&drives)) != 0) return status;
      if (drives != nullptr) totalDrives += drives->getCount();
    }
  }
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < arrays->getCount(); ++i) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (arrays->get(i) == nullptr) return -1;
    status = arrays->get(i)->getPhysicalDevices(&drives);
    if (status != 0) return status;
    const std::uint64_t n = drives->getCount();
    std::uint64_t q = 0;
    switch (raidLevel_) {
      case kRaid0:
      case kRaid00:
        if (n == 0) return -1;
        q = (perArray / n) & mask;
        total += n * q;
        break;
      case kRaid5:
      case kRaid50:
        // At least one data drive must remain, or the division by n - 1 would be by 0; RAID 6
        // needs three drives for the same reason.
        if (n < 2) return -1;
        q = (perArray / (n - 1)) & mask;
        total += (n - 1) * q;
        break;
      case kRaid6:
      case kRaid60:
        if (n < 3) return -1;
        q = (perArray / (n - 2)) & mask;
        total += (n - 2) * q;
        break;
      case kRaid1:
      case kRaid10:
        if (uneven == 1 && (count > 1 || totalDrives > 2)) {
          if (totalDrives == 0) return -1;
          // Uneven mirrors share by drive, not by array. Spans of 4 and 2 drives and a request of
          // 6000: 12000 / 6 = 2000, rounded to 1920 with 128-block strips, gives 3840 + 1920 =
          // 5760.
          q = (2 * request / totalDrives) & mask;
        } else {
          if (n == 0) return -1;
          q = (2 * perArray / n) & mask;
        }
        total += n * q / 2;
        break;
      default: return -1;
    }
  }
  *out = total;
  return 0;
}

int UnCfgdVdOnFreeSpOnPd::getResolvedSize(std::uint64_t* out) {
  if (raidLevel_ == kNoLevel) return -1;
  std::uint64_t maximum = 0;
  const int status = getMaxSize(&maximum);
  if (status != 0) return status;
  // The maximum is returned as it is, because an even split may not reach it. RAID 50 on arrays of
  // 3 and 5 drives with 1152 blocks each has a maximum of 6912, but computeSizeFor, leaving its
  // minimum aside, would make 6400 of it.
  if (size_ == maximum) {
    *out = maximum;
    return 0;
  }
  return computeSizeFor(size_, out);
}

int UnCfgdVdOnFreeSpOnPd::validate(std::uint8_t* out) {
  *out = 0;
  if (RaidManager::getInstance(controller_) == nullptr) return -1;
  Adapter* a = adapter();
  if (a == nullptr) return -1;
  std::uint64_t maximum = 0;
  int status = getMaxSize(&maximum);
  if (status != 0) return status;
  std::uint8_t dff = 0;
  if (status = a->isDffSupported(&dff); status != 0) return status;
  // A size of 0 or above the maximum is refused here, except when the controller reports DFF
  // support and slicedCache_ is set.
  if (!(dff == 1 && slicedCache_ != 0) && (size_ > maximum || size_ == 0)) return -1;
  std::uint64_t resolved = 0;
  status = getResolvedSize(&resolved);
  if (status != 0) return status;
  // The size must already be a resolved one: in the RAID 5 example 10000 is refused and 9984
  // passes. A caller therefore takes the value from getResolvedSize first.
  if (resolved != size_) return -1;
  *out = 1;
  return 0;
}
