// An array: one row of drives on which virtual drives lie as consecutive
// segments, with free space between and after them. ArrayHmg is the one
// concrete (homogeneous) array.
#pragma once

#include <cstdint>
#include <string>

#include "cli/services/ArrayList.h"
#include "model/element/RaidElement.h"

class ArrayData;
class ArraySpaceInfo;
class DiskGroup;
class PhysicalDevice;
class Spare;
class VirtualDisk;

class Array : public RaidElement {
 public:
  Array(ArrayData* data, Controller* controller);
  // Takes the array out of its dedicated spares' lists and frees its own
  // lists (not the elements).
  ~Array() override;

  std::string toString() override;
  virtual std::uint8_t isHomogeneous() = 0;
  [[nodiscard]] virtual int isRedundant(std::uint8_t* out) = 0;

  int addPhysicalDevice(PhysicalDevice* drive);
  int addVirtualDisk(VirtualDisk* vd);
  int addDedicatedSpare(Spare* spare);
  int setDiskGroup(DiskGroup* group);
  [[nodiscard]] int getDiskGroup(DiskGroup** out) const;
  [[nodiscard]] int getVirtualDisks(ArrayList<VirtualDisk*>** out) const;
  // Always 0; the list is null when the array has no dedicated spare.
  int getDedicatedSpares(ArrayList<Spare*>** out) const;
  [[nodiscard]] int getPhysicalDevices(ArrayList<PhysicalDevice*>** out);

  [[nodiscard]] int isMissing(std::uint8_t* out);
  [[nodiscard]] int getSize(std::uint64_t* out);
  [[nodiscard]] int getArrayRef(std::uint16_t* out);
  [[nodiscard]] int getMaxVdsPerArray(std::uint8_t* out);
  [[nodiscard]] int isOptimal(std::uint8_t* out);
  // *unread (when given, and still 0) takes the status of the first drive
  // whose record could not be read: a "no" then rests on it.
  [[nodiscard]] int hasForeignDrive(std::uint8_t* out, int* unread = nullptr);

  // Every segment in block order (virtual drives and free space); a new
  // list and segments owned by the caller.
  [[nodiscard]] int getSpaceMap(ArrayList<ArraySpaceInfo*>** out);
  // The free segments only; 26 when the array is full.
  [[nodiscard]] int getFreeSegments(ArrayList<ArraySpaceInfo*>** out);
  // Usable capacity of a virtual drive on the segment at the level of the
  // array's first virtual drive.
  [[nodiscard]] int computeVdSizeForSegment(ArraySpaceInfo* segment, std::uint64_t* out);
  [[nodiscard]] int getSmallestDriveSize(std::uint64_t* out);
  [[nodiscard]] int resizeToSmallestDrive();
  // Gives the array this size per drive: the controller takes it while the
  // array's virtual drives still fit, so a growth can also be taken back.
  [[nodiscard]] int resizeTo(std::uint64_t size);

 protected:
  ArrayData* arrayData_;
  ArrayList<PhysicalDevice*>* drives_ = nullptr;
  ArrayList<VirtualDisk*>* virtualDisks_ = nullptr;
  DiskGroup* diskGroup_ = nullptr;
  ArrayList<Spare*>* dedicatedSpares_ = nullptr;
};

class ArrayHmg : public Array {
 public:
  using Array::Array;
  ~ArrayHmg() override;

  // Element creator of kind 3: null for a null data object.
  static RaidElement* create(RaidElementData* data, Controller* controller);

  std::uint8_t isHomogeneous() override { return 1; }
  // 1 for RAID 1, 5 and 6 (the level of the first virtual drive).
  [[nodiscard]] int isRedundant(std::uint8_t* out) override;
};

// An array grown to its smallest drive's size for an expansion. The size
// it had is kept, so that an expansion that is then not started gives the
// array its size back rather than leaving it grown.
class ArrayGrowth {
 public:
  // The step of grow() that failed.
  enum class Step { None, DriveSizes, GroupSize, Resize };

  explicit ArrayGrowth(Array* array) : array_(array) {}

  // Reads the smallest drive's size and the array's own, then sends the
  // resize (also when the two are equal). 0, or the status of the step
  // failedStep() names; a failed read sends nothing.
  [[nodiscard]] int grow();
  Step failedStep() const { return failed_; }
  // Gives the array the size it had before grow() changed it: 0 when it is
  // put back or was never changed, else the controller's status (the array
  // then stays grown).
  [[nodiscard]] int takeBack();

 private:
  Array* array_;
  std::uint64_t before_ = 0;
  bool changed_ = false;
  Step failed_ = Step::None;
};

// Data drives of an array of n drives at a RAID level; false for levels
// other than 0, 1, 5 and 6, and where the level leaves no data drive.
bool dataDriveCount(std::uint8_t raidLevel, std::uint64_t n, std::uint64_t* out);
