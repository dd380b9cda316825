/*
 * Keeps the drives, virtual drives and dedicated spares linked to one array and derives its layout
 * and capacity from them. The add methods fill lists that stay null until their first entry, and
 * several getters answer -1 while a list is null or the array is missing. getSpaceMap is the
 * centre: it lays the virtual drives out in block order, getFreeSegments filters its result, and
 * computeVdSizeForSegment turns a free segment into usable capacity. ArrayGrowth wraps the resize
 * so that it can be undone. Methods return 0 or a status, which is passed up unchanged.
 */
#include "model/element/Array.h"

#include <cstdio>

#include "model/element/Adapter.h"
#include "data/ArrayData.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/Span.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"


namespace {

// Null stands for both a missing manager and a manager without an adapter. getSpaceMap turns it
// into -1, while toString carries on without the adapter.
Adapter* adapterOf(Controller* controller) {
  RaidManager* manager = RaidManager::getInstance(controller);
  Adapter* adapter = nullptr;
  if (manager == nullptr || manager->getAdapter(&adapter) != 0) return nullptr;
  return adapter;
}

// Orders virtual drives by the start block of their first span: 1 when the
// first starts at or after the second, -1 when before, 0 when unreadable.
[[nodiscard]] int compareVdStartBlocks(const void* a, const void* b) {
  // The list elements are themselves pointers, so the comparator receives pointers to VirtualDisk
  // pointers.
  VirtualDisk* first = *static_cast<VirtualDisk* const*>(a);
  VirtualDisk* second = *static_cast<VirtualDisk* const*>(b);
  if (first == nullptr || second == nullptr) return 0;
  std::uint64_t startA = 0;
  std::uint64_t startB = 0;
  if (first->getStartBlock(&startA) != 0 || second->getStartBlock(&startB) != 0) return 0;
  return startA >= startB ? 1 : -1;
}

// Frees the segments together with the list, for the error exits of getSpaceMap. The virtual
// drives the segments refer to are not touched.
void deleteSegments(ArrayList<ArraySpaceInfo*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

}  // namespace

// Eight drives give 8, 4, 7 and 6 data drives at levels 0, 1, 5 and 6. The checks before the
// subtractions keep the unsigned value from wrapping: one drive at level 6 gives 0 and thus false.
// For an unlisted level the output is not written.
bool dataDriveCount(std::uint8_t raidLevel, std::uint64_t n, std::uint64_t* out) {
  switch (raidLevel) {
    case 0: *out = n; break;
    case 1: *out = n / 2; break;
    case 5: *out = n >= 1 ? n - 1 : 0; break;
    case 6: *out = n >= 2 ? n - 2 : 0; break;
    default: return false;
  }
  return *out != 0;
}

Array::Array(ArrayData* data, Controller* controller) : RaidElement(data, controller), arrayData_(data) {}

Array::~Array() {
  // The spares hold references back to this array, so they are told first, while the list that
  // names them still exists.
  if (dedicatedSpares_ != nullptr) {
    for (std::uint16_t i = 0; i < dedicatedSpares_->getCount(); ++i) dedicatedSpares_->get(i)->removeArray(this);
  }
  // A drive outlives the snapshot it was linked into.
  if (drives_ != nullptr) {
    for (std::uint16_t i = 0; i < drives_->getCount(); ++i) {
      Array* linked = nullptr;
      // The link is cleared only if it still points here. A drive that has since been linked to
      // another array keeps that newer link.
      if (drives_->get(i)->getArray(&linked) == 0 && linked == this) drives_->get(i)->setArray(nullptr);
    }
  }
  delete dedicatedSpares_;
  delete virtualDisks_;
  delete drives_;
}

// The array stores the pointer without taking ownership; its destructor frees the list alone.
int Array::addPhysicalDevice(PhysicalDevice* drive) {
  if (drives_ == nullptr) drives_ = new ArrayList<PhysicalDevice*>(4);
  drives_->add(drive);
  return 0;
}

// The order of adding matters: the first virtual drive supplies the RAID level for
// computeVdSizeForSegment and ArrayHmg::isRedundant.
int Array::addVirtualDisk(VirtualDisk* vd) {
  if (virtualDisks_ == nullptr) virtualDisks_ = new ArrayList<VirtualDisk*>(4);
  virtualDisks_->add(vd);
  return 0;
}

int Array::addDedicatedSpare(Spare* spare) {
  if (dedicatedSpares_ == nullptr) dedicatedSpares_ = new ArrayList<Spare*>(4);
  dedicatedSpares_->add(spare);
  return 0;
}

int Array::setDiskGroup(DiskGroup* group) {
  diskGroup_ = group;
  return 0;
}

int Array::getDiskGroup(DiskGroup** out) const {
  if (diskGroup_ == nullptr) return -1;
  *out = diskGroup_;
  return 0;
}

int Array::getVirtualDisks(ArrayList<VirtualDisk*>** out) const {
  if (virtualDisks_ == nullptr) return -1;
  *out = virtualDisks_;
  return 0;
}

int Array::getDedicatedSpares(ArrayList<Spare*>** out) const {
  *out = dedicatedSpares_;
  return 0;
}

int Array::isMissing(std::uint8_t* out) { return arrayData_->isMissing(out); }

int Array::getPhysicalDevices(ArrayList<PhysicalDevice*>** out) {
  std::uint8_t missing = 0;
  const int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0 || drives_ == nullptr) return -1;
  *out = drives_;
  return 0;
}

int Array::getSize(std::uint64_t* out) {
  std::uint8_t missing = 0;
  const int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0) return -1;
  return arrayData_->getSize(out);
}

int Array::getArrayRef(std::uint16_t* out) {
  std::uint8_t missing = 0;
  const int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0) return -1;
  return arrayData_->getArrayRef(out);
}

int Array::getMaxVdsPerArray(std::uint8_t* out) {
  std::uint8_t missing = 0;
  const int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0) return -1;
  return arrayData_->getMaxVdPerArray(out);
}

// An array without virtual drives counts as optimal. The first virtual drive whose state is not 3,
// or cannot be read, ends the loop with output 0; the returned status tells the two cases apart.
int Array::isOptimal(std::uint8_t* out) {
  if (virtualDisks_ != nullptr) {
    for (std::uint16_t i = 0; i < virtualDisks_->getCount(); ++i) {
      std::uint8_t state = 0;
      const int status = virtualDisks_->get(i)->getState(&state);
      if (status != 0 || state != 3) {
        *out = 0;
        return status;
      }
    }
  }
  *out = 1;
  return 0;
}

int Array::hasForeignDrive(std::uint8_t* out, int* unread) {
  ArrayList<PhysicalDevice*>* drives = nullptr;
  int status = getPhysicalDevices(&drives);
  if (status != 0) return status;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    // A drive that is gone, or whose record cannot be read, is passed over;
    // an unread one is told to a caller that asks (the foreign views, whose
    // list a "no" would shorten), while a snapshot deciding only whether it
    // keeps a virtual drive's record passes over it.
    std::uint8_t unavailable = 1;
    const int read = drives->get(i)->isInfoUnavailable(&unavailable);
    // Only the first failure is kept, since a later one would otherwise replace it. The caller
    // must start with *unread at 0, and one variable can serve several arrays in turn, as
    // DiskGroup::hasForeignDrive does.
    if (read != 0 && unread != nullptr && *unread == 0) *unread = read;
    if (read != 0 || unavailable != 0) continue;
    std::uint8_t foreign = 0;
    status = drives->get(i)->isForeign(&foreign);
    if (status != 0) return status;
    if (foreign != 0) {
      *out = 1;
      return 0;
    }
  }
  *out = 0;
  return 0;
}

// Walks the virtual drives in block order with a cursor that marks the end of the space covered so
// far. Gaps before a drive and the rest after the last one become segments without a virtual
// drive. All positions and sizes are per drive: with an array size of 1000 and one drive at 200
// taking 300, the map is 0+200 free, 200+300 used, 500+500 free.
int Array::getSpaceMap(ArrayList<ArraySpaceInfo*>** out) {
  Adapter* adapter = adapterOf(controller_);
  if (adapter == nullptr) return -1;
  std::uint8_t uneven = 0;
  int status = adapter->isUnevenSpanSupported(&uneven);
  if (status != 0) return status;
  std::uint8_t maskFlag = 1;
  status = adapter->getRaidLevelMaskBit8(&maskFlag);
  if (status != 0) return status;
  std::uint8_t missing = 0;
  status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0 || virtualDisks_ == nullptr) return -1;

  if (virtualDisks_->getCount() == 1) {
    VirtualDisk* vd = virtualDisks_->get(0);
    std::uint8_t secondary = 0;
    // A virtual drive's value that cannot be read fails the map with its
    // read's status.
    if ((status = vd->getSecondaryRaidLevel(&secondary)) != 0) return status;
    // This case takes the virtual drive's own start and size without dividing by drives or spans.
    // The map then has no free segment, so getFreeSegments answers 26.
    if (secondary == 3 && uneven == 0) {
      std::uint64_t start = 0;
      std::uint64_t size = 0;
      if ((status = vd->getStartBlock(&start)) != 0 || (status = vd->getSize(&size)) != 0) return status;
      auto* map = new ArrayList<ArraySpaceInfo*>(4);
      map->add(new ArraySpaceInfo(start, size, vd));
      *out = map;
      return 0;
    }
  }

  // The sort runs on a second list object rather than on virtualDisks_, whose first entry decides
  // the RAID level elsewhere.
  ArrayList<VirtualDisk*> work(*virtualDisks_);
  work.sort(compareVdStartBlocks);
  std::uint64_t arraySize = 0;
  status = getSize(&arraySize);
  if (status != 0) return status;

  auto* map = new ArrayList<ArraySpaceInfo*>(4);
  std::uint64_t cursor = 0;
  for (std::uint16_t i = 0; i < work.getCount(); ++i) {
    VirtualDisk* vd = work.get(i);
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::uint8_t level = 0;
    std::uint8_t depth = 0;
    // A depth of 0 is refused here because the size is divided by it below. When every read
    // succeeded, status is still 0, so the exit substitutes -1.
    if ((status = vd->getStartBlock(&start)) != 0 || (status = vd->getSize(&size)) != 0 ||
        (status = vd->getRaidLevel(&level)) != 0 || (status = vd->getSpanDepth(&depth)) != 0 || depth == 0) {
      deleteSegments(map);
      return status != 0 ? status : -1;
    }
    // Free space is recorded only when the drive starts beyond the cursor, which also keeps the
    // unsigned difference from wrapping.
    if (start > cursor) {
      map->add(new ArraySpaceInfo(cursor, start - cursor, nullptr));
      cursor = start;
    }
    std::uint64_t footprint = 0;
    if (depth > 1 && maskFlag == 1) {
      footprint = arraySize;
    } else {
      // The footprint is the share of the virtual drive on each physical drive. With size 6000,
      // depth 2 and level 5 on 4 drives per span, a span holds 3000, the divisor is 3 and the
      // footprint is 1000.
      const std::uint64_t perSpan = size / depth;
      std::uint8_t perSpanDrives = 0;
      if ((status = vd->getDrivesPerSpan(&perSpanDrives)) != 0) {
        deleteSegments(map);
        return status;
      }
      const std::uint64_t d = perSpanDrives;
      // Every divisor is checked: a level that leaves no data drive has no
      // footprint to compute.
      std::uint64_t divisor = 0;
      // Spans may differ in drive count here, so the drives of all spans are counted instead of
      // using one span's number. With size 900 on spans of 2 and 4 drives, the mirrored 1800
      // blocks spread over 6 drives give 300 each.
      if (level == 1 && uneven != 0 && depth != 1) {
        ArrayList<Span*>* spans = nullptr;
        status = vd->getSpans(&spans);
        if (status != 0 || spans == nullptr) {
          deleteSegments(map);
          return status != 0 ? status : -1;
        }
        std::uint64_t total = 0;
        for (std::uint16_t s = 0; s < spans->getCount(); ++s) {
          Array* spanArray = nullptr;
          ArrayList<PhysicalDevice*>* drives = nullptr;
          status = spans->get(s)->getArray(&spanArray);
          // A span whose array is missing answers -1 here, which fails the whole map instead of
          // giving a total that is too low.
          if (status == 0) status = spanArray->getPhysicalDevices(&drives);
          if (status != 0) {
            deleteSegments(map);
            return status;
          }
          total += drives->getCount();
        }
        if (total == 0) {
          deleteSegments(map);
          return -1;
        }
        footprint = size * 2 / total;
      } else {
        switch (level) {
          case 0: divisor = d; break;
          case 1: divisor = d; break;
          case 5: divisor = d >= 1 ? d - 1 : 0; break;
          case 6: divisor = d >= 2 ? d - 2 : 0; break;
          default: break;
        }
        if (divisor == 0) {
          deleteSegments(map);
          return -1;
        }
        // Level 1 stores everything twice, so its span size is doubled and divided by all drives:
        // 600 blocks on 4 drives take 1200 / 4 = 300 each.
        footprint = level == 1 ? perSpan * 2 / divisor : perSpan / divisor;
      }
    }
    map->add(new ArraySpaceInfo(cursor, footprint, vd));
    cursor += footprint;
  }
  // Whatever lies behind the last virtual drive is free. The comparison guards the unsigned
  // subtraction when the footprints reach or pass the array size.
  if (cursor < arraySize) map->add(new ArraySpaceInfo(cursor, arraySize - cursor, nullptr));
  *out = map;
  return 0;
}

// The caller receives ownership of the new list and its segments, but only with status 0; with 26
// there is nothing to free.
int Array::getFreeSegments(ArrayList<ArraySpaceInfo*>** out) {
  std::uint8_t missing = 0;
  int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0) return -1;
  ArrayList<ArraySpaceInfo*>* map = nullptr;
  status = getSpaceMap(&map);
  if (status != 0) return status;
  auto* free = new ArrayList<ArraySpaceInfo*>(4);
  for (std::uint16_t i = 0; i < map->getCount(); ++i) {
    ArraySpaceInfo* segment = map->get(i);
    // Free segments move to the result by pointer and occupied ones are deleted, so that
    // afterwards only the container of the map is left to delete.
    if (segment->getVirtualDisk() == nullptr) {
      free->add(segment);
    } else {
      delete segment;
    }
  }
  delete map;
  if (free->getCount() == 0) {
    delete free;
    return 26;
  }
  *out = free;
  return 0;
}

// The reverse of the footprint calculation in getSpaceMap. A segment of 1000 blocks on 4 drives
// yields 4000, 2000, 3000 and 2000 at levels 0, 1, 5 and 6. Without a first virtual drive there is
// no level to go by, hence -1.
int Array::computeVdSizeForSegment(ArraySpaceInfo* segment, std::uint64_t* out) {
  std::uint8_t missing = 0;
  int status = isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0 || virtualDisks_ == nullptr || virtualDisks_->getCount() == 0 || segment == nullptr) return -1;
  std::uint8_t level = 0;
  status = virtualDisks_->get(0)->getRaidLevel(&level);
  if (status != 0) return status;
  const std::uint64_t n = drives_ != nullptr ? drives_->getCount() : 0;
  switch (level) {
    case 0: *out = segment->getSize() * n; return 0;
    case 1: *out = segment->getSize() * n / 2; return 0;
    case 5: *out = n >= 1 ? segment->getSize() * (n - 1) : 0; return 0;
    case 6: *out = n >= 2 ? segment->getSize() * (n - 2) : 0; return 0;
    default: return -1;
  }
}

int Array::getSmallestDriveSize(std::uint64_t* out) {
  ArrayList<PhysicalDevice*>* drives = nullptr;
  int status = getPhysicalDevices(&drives);
  if (status != 0) return status;
  std::uint64_t smallest = 0;
  for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
    // A drive that is gone has no size; one that cannot be read may be the
    // smallest.
    std::uint8_t unavailable = 1;
    status = drives->get(i)->isInfoUnavailable(&unavailable);
    if (status != 0) return status;
    if (unavailable != 0) continue;
    std::uint64_t size = 0;
    status = drives->get(i)->getCoercedSize(&size);
    if (status != 0) return status;
    // Zero means that no size has been taken yet. It is also the result, with status 0, when no
    // drive is available.
    if (smallest == 0 || size < smallest) smallest = size;
  }
  *out = smallest;
  return 0;
}

int Array::resizeToSmallestDrive() {
  std::uint64_t size = 0;
  const int status = getSmallestDriveSize(&size);
  if (status != 0) return status;
  return resizeTo(size);
}

int Array::resizeTo(std::uint64_t size) { return arrayData_->setSize(size); }

// failed_ is set before each step, so an early return leaves it naming the step that failed. The
// old size must be read before the resize is sent, because takeBack relies on it.
int ArrayGrowth::grow() {
  std::uint64_t smallest = 0;
  failed_ = Step::DriveSizes;
  int status = array_->getSmallestDriveSize(&smallest);
  if (status != 0) return status;
  failed_ = Step::GroupSize;
  status = array_->getSize(&before_);
  if (status != 0) return status;
  failed_ = Step::Resize;
  status = array_->resizeTo(smallest);
  if (status != 0) return status;
  failed_ = Step::None;
  // A resize to the same size leaves nothing to undo: growing from 1000 to 1200 sets the flag,
  // 1000 to 1000 clears it.
  changed_ = smallest != before_;
  return 0;
}

// The flag is cleared only after success, so a failed attempt can be repeated and a second call
// after success sends nothing.
int ArrayGrowth::takeBack() {
  if (!changed_) return 0;
  const int status = array_->resizeTo(before_);
  if (status == 0) changed_ = false;
  return status;
}

std::string Array::toString() {
  std::string text = arrayData_->toString();
  char line[64];
  std::snprintf(line, sizeof line, "Number of PDs: %d\n", drives_ != nullptr ? drives_->getCount() : 0);
  text += line;
  const int vdCount = virtualDisks_ != nullptr ? virtualDisks_->getCount() : 0;
  Adapter* adapter = adapterOf(controller_);
  std::uint8_t flash = 0;
  // The configuration display reads the controller information before any
  // group and ends without it, so the adapter's kept copy answers here.
  if (adapter != nullptr) (void)adapter->isDffSupported(&flash);
  if (flash == 1) {
    std::snprintf(line, sizeof line, "Number of ZavazIderu drives: %d\n", vdCount);
  } else {
    std::snprintf(line, sizeof line, "Number of VDs: %d\n", vdCount);
  }
  text += line;
  std::snprintf(line, sizeof line, "Number of dedicated Hotspares: %d\n",
                dedicatedSpares_ != nullptr ? dedicatedSpares_->getCount() : 0);
  text += line;
  return text;
}

ArrayHmg::~ArrayHmg() = default;

RaidElement* ArrayHmg::create(RaidElementData* data, Controller* controller) {
  // The cast gives null for a null pointer and also for a data object of another kind, so neither
  // produces an array.
  auto* arrayData = dynamic_cast<ArrayData*>(data);
  return arrayData != nullptr ? new ArrayHmg(arrayData, controller) : nullptr;
}

// Without virtual drives there is no level to judge, so the answer is -1 and not "not redundant".
int ArrayHmg::isRedundant(std::uint8_t* out) {
  if (virtualDisks_ == nullptr || virtualDisks_->getCount() == 0) return -1;
  std::uint8_t level = 0;
  const int status = virtualDisks_->get(0)->getRaidLevel(&level);
  if (status != 0) return status;
  *out = level == 1 || level == 5 || level == 6 ? 1 : 0;
  return 0;
}
