// A configuration as model elements: drive groups, arrays, virtual drives
// and hot spares, built by the configuration data from a configuration
// record. Owns the elements it lists. The drives of the controller's own
// configuration belong to the configuration data's drive cache; a foreign
// configuration's view of its drives (their states in it) are drive
// elements of its own, kept here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/services/ArrayList.h"

class Array;
class DiskGroup;
class PhysicalDevice;
class Spare;
class VirtualDisk;

class RmCfg {
 public:
  RmCfg() = default;
  // Destroys the arrays, drive groups and virtual drives, then every spare
  // of the snapshot (global and dedicated), its own drives, the lists and
  // the raw records.
  virtual ~RmCfg();
  RmCfg(const RmCfg&) = delete;
  RmCfg& operator=(const RmCfg&) = delete;

  ArrayList<DiskGroup*>* getDiskGroups() const { return diskGroups_; }
  ArrayList<Array*>* getArrays() const { return arrays_; }
  ArrayList<VirtualDisk*>* getVirtualDisks() const { return virtualDisks_; }
  // The spares that guard no array (global ones).
  ArrayList<Spare*>* getSpares() const { return spares_; }
  // Every spare of the snapshot, dedicated ones included, in record order.
  ArrayList<Spare*>* getAllSpares() const { return allSpares_; }

  void setDiskGroups(ArrayList<DiskGroup*>* list);
  void setArrays(ArrayList<Array*>* list);
  void setVirtualDisks(ArrayList<VirtualDisk*>* list);
  void setSpares(ArrayList<Spare*>* list);
  void setAllSpares(ArrayList<Spare*>* list);
  // Takes over the record the snapshot's data objects point into.
  void setRawRecord(std::uint8_t* record);
  std::uint8_t* getRawRecord() const { return rawRecord_; }
  // Takes over a further record the snapshot's data objects point into.
  void keepRecord(std::uint8_t* record, std::size_t size);
  // Takes over a drive element of the snapshot's own.
  void keepDrive(PhysicalDevice* drive);
  // The snapshot's own drive element of that device id; null when none.
  PhysicalDevice* findKeptDrive(std::uint16_t deviceId) const;
  void setForeign(std::uint8_t foreign) { foreign_ = foreign; }
  std::uint8_t isForeign() const { return foreign_; }

  void addArray(Array* array);
  void addVirtualDisk(VirtualDisk* vd);

 private:
  ArrayList<DiskGroup*>* diskGroups_ = nullptr;
  ArrayList<Array*>* arrays_ = nullptr;
  ArrayList<VirtualDisk*>* virtualDisks_ = nullptr;
  ArrayList<Spare*>* spares_ = nullptr;
  ArrayList<Spare*>* allSpares_ = nullptr;
  std::uint8_t* rawRecord_ = nullptr;
  ArrayList<std::uint8_t*>* keptRecords_ = nullptr;
  ArrayList<PhysicalDevice*>* keptDrives_ = nullptr;
  std::uint8_t foreign_ = 0;
};
