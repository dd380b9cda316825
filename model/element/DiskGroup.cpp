/*
 * Combines the arrays of one drive group, its spans, into answers for the whole group. State
 * questions go through the arrays in order and stop at the first one that decides the result.
 * Total capacity is built from the smallest array, so it follows the weakest span, while free
 * capacity is a plain sum over the arrays. The RAID level comes from the first virtual drive of
 * the first array and stands for the entire group.
 */
#include "model/element/DiskGroup.h"

#include <cstdio>

#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/element/RaidElementData.h"
#include "model/element/VirtualDisk.h"

DiskGroup::DiskGroup(DgData* data, Controller* controller) : RaidElement(data, controller) {}

// Frees the list only; the arrays in it are not owned by the group.
DiskGroup::~DiskGroup() { delete arrays_; }

RaidElement* DiskGroup::create(RaidElementData* data, Controller* controller) {
  // Unlike ArrayHmg::create, this builds a group even when the cast yields null.
  return new DiskGroup(dynamic_cast<DgData*>(data), controller);
}

std::string DiskGroup::toString() {
  if (arrays_ == nullptr) return std::string();
  char text[48];
  std::snprintf(text, sizeof text, "Number of Spans: %d\n", arrays_->getCount());
  return text;
}

int DiskGroup::addArray(Array* array) {
  if (arrays_ == nullptr) arrays_ = new ArrayList<Array*>(4);
  arrays_->add(array);
  return 0;
}

int DiskGroup::getArrays(ArrayList<Array*>** out) const {
  if (arrays_ == nullptr) return -1;
  *out = arrays_;
  return 0;
}

std::uint16_t DiskGroup::getArrayCount() const { return arrays_ != nullptr ? arrays_->getCount() : 0; }

// A list that was never created gives -1, whereas an existing list counts as optimal until an
// array says otherwise.
int DiskGroup::isOptimal(std::uint8_t* out) {
  if (arrays_ == nullptr) return -1;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    Array* array = arrays_->get(i);
    if (array == nullptr) return -1;
    std::uint8_t optimal = 0;
    const int status = array->isOptimal(&optimal);
    if (status != 0) return status;
    if (optimal == 0) {
      *out = 0;
      return 0;
    }
  }
  *out = 1;
  return 0;
}

int DiskGroup::hasForeignDrive(std::uint8_t* out, int* unread) {
  if (arrays_ == nullptr) return -1;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    Array* array = arrays_->get(i);
    if (array == nullptr) return -1;
    std::uint8_t missing = 0;
    int status = array->isMissing(&missing);
    if (status != 0) return status;
    // Array::hasForeignDrive answers -1 for a missing array, so without this skip one missing span
    // would fail the query for the whole group.
    if (missing != 0) continue;
    std::uint8_t foreign = 0;
    status = array->hasForeignDrive(&foreign, unread);
    if (status != 0) return status;
    if (foreign != 0) {
      *out = 1;
      return 0;
    }
  }
  *out = 0;
  return 0;
}

// The flag is true only when a level has really been read. Status 0 with found false means there
// was nothing to read it from, and out must then not be used.
int DiskGroup::firstRaidLevel(std::uint8_t* out, bool* found) {
  *found = false;
  if (arrays_ == nullptr) return -1;
  if (arrays_->getCount() == 0) return 0;
  ArrayList<VirtualDisk*>* vds = nullptr;
  const int status = arrays_->get(0)->getVirtualDisks(&vds);
  if (status != 0) return status;
  if (vds == nullptr || vds->getCount() == 0) return 0;
  const int read = vds->get(0)->getRaidLevel(out);
  *found = read == 0;
  return read;
}

namespace {

// The size of an array: 0 for a missing one, which holds nothing.
[[nodiscard]] int arraySize(Array* array, std::uint64_t* out) {
  if (array == nullptr) return -1;
  std::uint8_t missing = 0;
  const int status = array->isMissing(&missing);
  if (status != 0) return status;
  if (missing != 0) {
    *out = 0;
    return 0;
  }
  return array->getSize(out);
}

}  // namespace

int DiskGroup::getSmallestArraySize(std::uint64_t* out) {
  if (arrays_ == nullptr) return -1;
  // Starting from the largest value lets the first array's size replace it. A missing array counts
  // as 0 and therefore pulls the result down to 0.
  std::uint64_t smallest = ~std::uint64_t{0};
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    std::uint64_t size = 0;
    const int status = arraySize(arrays_->get(i), &size);
    if (status != 0) return status;
    if (size < smallest) smallest = size;
  }
  *out = smallest;
  return 0;
}

// Each array is rated by the smallest size in the group, not by its own. With arrays of 1000 and
// 1200 blocks, each of 4 drives at level 5, both answer 1000 * 3 = 3000.
int DiskGroup::getArrayCapacity(std::uint16_t index, std::uint64_t* out) {
  if (arrays_ == nullptr || index >= arrays_->getCount() || arrays_->get(index) == nullptr) return -1;
  Array* array = arrays_->get(index);
  // A missing array, a group without virtual drives or a level without
  // data drives holds no capacity.
  std::uint8_t missing = 0;
  int status = array->isMissing(&missing);
  if (status != 0) return status;
  std::uint8_t level = 0;
  bool leveled = false;
  if (missing == 0) status = firstRaidLevel(&level, &leveled);
  if (status != 0) return status;
  std::uint64_t data = 0;
  if (leveled) {
    ArrayList<PhysicalDevice*>* drives = nullptr;
    status = array->getPhysicalDevices(&drives);
    if (status != 0) return status;
    if (drives == nullptr) return -1;
    if (!dataDriveCount(level, drives->getCount(), &data)) data = 0;
  }
  std::uint64_t smallest = 0;
  // With no data drives the product is 0 anyway, so the sizes are not read and cannot fail the
  // call.
  if (data != 0) status = getSmallestArraySize(&smallest);
  if (status != 0) return status;
  *out = smallest * data;
  return 0;
}

int DiskGroup::getCapacity(std::uint64_t* out) {
  if (arrays_ == nullptr || arrays_->getCount() == 0) {
    *out = 0;
    return 0;
  }
  std::uint64_t smallest = ~std::uint64_t{0};
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    std::uint64_t capacity = 0;
    const int status = getArrayCapacity(i, &capacity);
    if (status != 0) return status;
    if (capacity < smallest) smallest = capacity;
  }
  *out = smallest * arrays_->getCount();
  return 0;
}

int DiskGroup::getArrayFreeCapacity(std::uint16_t index, std::uint64_t* out) {
  if (arrays_ == nullptr || index >= arrays_->getCount()) return -1;
  Array* array = arrays_->get(index);
  if (array == nullptr) return -1;
  std::uint8_t missing = 0;
  int status = array->isMissing(&missing);
  if (status != 0) return status;
  ArrayList<ArraySpaceInfo*>* free = nullptr;
  // 26: the array has no free segment.
  status = missing != 0 ? 26 : array->getFreeSegments(&free);
  if (status == 26) {
    *out = 0;
    return 0;
  }
  if (status != 0) return status;
  std::uint64_t total = 0;
  // The loop keeps running after a failure because every segment still has to be deleted. The
  // first bad status stops further calculation and is returned once the list is freed.
  for (std::uint16_t i = 0; i < free->getCount(); ++i) {
    std::uint64_t capacity = 0;
    if (status == 0) status = array->computeVdSizeForSegment(free->get(i), &capacity);
    if (status == 0) total += capacity;
    delete free->get(i);
  }
  delete free;
  if (status != 0) return status;
  *out = total;
  return 0;
}

// A group without arrays has 0 free. On a failure the partial total is dropped and the output
// stays unwritten.
int DiskGroup::getFreeCapacity(std::uint64_t* out) {
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < getArrayCount(); ++i) {
    std::uint64_t capacity = 0;
    const int status = getArrayFreeCapacity(i, &capacity);
    if (status != 0) return status;
    total += capacity;
  }
  *out = total;
  return 0;
}
