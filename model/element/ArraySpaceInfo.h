// One segment of an array's space map: where it starts, how long it is
// (per drive, in blocks) and the virtual drive occupying it (none: free).
#pragma once

#include <cstdint>
#include <string>

class VirtualDisk;

class ArraySpaceInfo {
 public:
  ArraySpaceInfo(std::uint64_t start, std::uint64_t size, VirtualDisk* virtualDisk)
      : start_(start), size_(size), virtualDisk_(virtualDisk) {}
  virtual ~ArraySpaceInfo();

  std::uint64_t getStart() const { return start_; }
  std::uint64_t getSize() const { return size_; }
  VirtualDisk* getVirtualDisk() const { return virtualDisk_; }
  // Same start and size; the occupying virtual drive is not compared.
  [[nodiscard]] int equals(const ArraySpaceInfo* other) const;
  // "Start: 0x..(..MB)\t Size: 0x..(..MB) \n".
  std::string toString() const;

 private:
  std::uint64_t start_;
  std::uint64_t size_;
  VirtualDisk* virtualDisk_;
};
