#include "model/element/DiskGroup.h"

#include <cstdio>

#include "model/element/Array.h"
#include "model/element/ArraySpaceInfo.h"
#include "model/element/RaidElementData.h"
#include "model/element/VirtualDisk.h"

DiskGroup::DiskGroup(DgData* data, Controller* controller) : RaidElement(data, controller) {}

DiskGroup::~DiskGroup() { delete arrays_; }

RaidElement* DiskGroup::create(RaidElementData* data, Controller* controller) {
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

int DiskGroup::hasForeignDrive(std::uint8_t* out) {
  if (arrays_ == nullptr) return -1;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    Array* array = arrays_->get(i);
    if (array == nullptr) return -1;
    std::uint8_t missing = 0;
    int status = array->isMissing(&missing);
    if (status != 0) return status;
    if (missing != 0) continue;
    std::uint8_t foreign = 0;
    status = array->hasForeignDrive(&foreign);
    if (status != 0) return status;
    if (foreign != 0) {
      *out = 1;
      return 0;
    }
  }
  *out = 0;
  return 0;
}

bool DiskGroup::firstRaidLevel(std::uint8_t* out) {
  if (arrays_ == nullptr || arrays_->getCount() == 0) return false;
  ArrayList<VirtualDisk*>* vds = nullptr;
  if (arrays_->get(0)->getVirtualDisks(&vds) != 0 || vds->getCount() == 0) return false;
  return vds->get(0)->getRaidLevel(out) == 0;
}

// A size that cannot be read counts as no capacity: a status never stands
// in for a block count.
std::uint64_t DiskGroup::getSmallestArraySize() {
  std::uint64_t smallest = ~std::uint64_t{0};
  if (arrays_ == nullptr) return 0;
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    std::uint64_t size = 0;
    if (arrays_->get(i)->getSize(&size) != 0) return 0;
    if (size < smallest) smallest = size;
  }
  return smallest;
}

std::uint64_t DiskGroup::getArrayCapacity(std::uint16_t index) {
  if (arrays_ == nullptr || index >= arrays_->getCount()) return 0;
  std::uint64_t size = 0;
  if (arrays_->get(index)->getSize(&size) != 0) return 0;
  std::uint8_t level = 0;
  ArrayList<PhysicalDevice*>* drives = nullptr;
  std::uint64_t data = 0;
  if (!firstRaidLevel(&level) || arrays_->get(index)->getPhysicalDevices(&drives) != 0 ||
      !dataDriveCount(level, drives->getCount(), &data))
    return 0;
  return getSmallestArraySize() * data;
}

std::uint64_t DiskGroup::getCapacity() {
  if (arrays_ == nullptr || arrays_->getCount() == 0) return 0;
  std::uint64_t smallest = ~std::uint64_t{0};
  for (std::uint16_t i = 0; i < arrays_->getCount(); ++i) {
    const std::uint64_t capacity = getArrayCapacity(i);
    if (capacity < smallest) smallest = capacity;
  }
  return smallest * arrays_->getCount();
}

std::uint64_t DiskGroup::getArrayFreeCapacity(std::uint16_t index) {
  if (arrays_ == nullptr || index >= arrays_->getCount()) return 0;
  Array* array = arrays_->get(index);
  ArrayList<ArraySpaceInfo*>* free = nullptr;
  if (array->getFreeSegments(&free) != 0) return 0;
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < free->getCount(); ++i) {
    std::uint64_t capacity = 0;
    if (array->computeVdSizeForSegment(free->get(i), &capacity) == 0) total += capacity;
    delete free->get(i);
  }
  delete free;
  return total;
}

std::uint64_t DiskGroup::getFreeCapacity() {
  std::uint64_t total = 0;
  for (std::uint16_t i = 0; i < getArrayCount(); ++i) total += getArrayFreeCapacity(i);
  return total;
}
