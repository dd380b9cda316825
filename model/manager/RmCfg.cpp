#include "model/manager/RmCfg.h"

#include "model/element/Array.h"
#include "model/element/DiskGroup.h"
#include "model/element/PhysicalDevice.h"
#include "model/element/Spare.h"
#include "model/element/VirtualDisk.h"

namespace {

template <class T>
void destroyAll(ArrayList<T*>* list) {
  if (list == nullptr) return;
  for (std::uint16_t i = 0; i < list->getCount(); ++i) delete list->get(i);
  delete list;
}

}  // namespace

RmCfg::~RmCfg() {
  destroyAll(arrays_);
  destroyAll(diskGroups_);
  destroyAll(virtualDisks_);
  delete spares_;
  destroyAll(allSpares_);
  // After the arrays and spares, which unlink themselves from their drives.
  destroyAll(keptDrives_);
  delete[] rawRecord_;
  if (keptRecords_ != nullptr) {
    for (std::uint16_t i = 0; i < keptRecords_->getCount(); ++i) delete[] keptRecords_->get(i);
    delete keptRecords_;
  }
}

void RmCfg::keepRecord(std::uint8_t* record, std::size_t /*size*/) {
  if (keptRecords_ == nullptr) keptRecords_ = new ArrayList<std::uint8_t*>(4);
  keptRecords_->add(record);
}

void RmCfg::keepDrive(PhysicalDevice* drive) {
  if (keptDrives_ == nullptr) keptDrives_ = new ArrayList<PhysicalDevice*>(4);
  keptDrives_->add(drive);
}

PhysicalDevice* RmCfg::findKeptDrive(std::uint16_t deviceId) const {
  for (std::uint16_t i = 0; keptDrives_ != nullptr && i < keptDrives_->getCount(); ++i) {
    std::uint16_t id = 0;
    if (keptDrives_->get(i)->getDeviceId(&id) == 0 && id == deviceId) return keptDrives_->get(i);
  }
  return nullptr;
}

void RmCfg::setDiskGroups(ArrayList<DiskGroup*>* list) { diskGroups_ = list; }
void RmCfg::setArrays(ArrayList<Array*>* list) { arrays_ = list; }
void RmCfg::setVirtualDisks(ArrayList<VirtualDisk*>* list) { virtualDisks_ = list; }
void RmCfg::setSpares(ArrayList<Spare*>* list) { spares_ = list; }
void RmCfg::setAllSpares(ArrayList<Spare*>* list) { allSpares_ = list; }

void RmCfg::setRawRecord(std::uint8_t* record) {
  if (record != rawRecord_) delete[] rawRecord_;
  rawRecord_ = record;
}

void RmCfg::addArray(Array* array) {
  if (arrays_ == nullptr) arrays_ = new ArrayList<Array*>(4);
  arrays_->add(array);
}

void RmCfg::addVirtualDisk(VirtualDisk* vd) {
  if (virtualDisks_ == nullptr) virtualDisks_ = new ArrayList<VirtualDisk*>(4);
  virtualDisks_->add(vd);
}
