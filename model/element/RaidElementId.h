// Ids of the RAID model's elements: how an element is named towards its
// controller. Each data object owns the id of its element.
#pragma once

#include <cstdint>
#include <string>

class RaidElementId {
 public:
  RaidElementId() = default;
  virtual ~RaidElementId();
  RaidElementId(const RaidElementId&) = delete;
  RaidElementId& operator=(const RaidElementId&) = delete;

  virtual std::string toString() const = 0;
};

// A virtual drive's id: the number shown as "VD n" and the target id the
// controller knows it by.
class VdId : public RaidElementId {
 public:
  ~VdId() override = 0;

  virtual std::uint16_t getTargetId() const = 0;
  // True when other names the same virtual drive (a virtual-drive id of the
  // same target id); false for null and for ids of other elements.
  virtual bool equals(const RaidElementId* other) const = 0;

  std::uint8_t getNumber() const { return number_; }
  std::uint8_t setNumber(std::uint8_t number) {
    number_ = number;
    return number_;
  }

 private:
  std::uint8_t number_ = 0;
};

// A physical drive's id; the firmware interface supplies the concrete class.
class PhysicalDeviceId : public RaidElementId {
 public:
  ~PhysicalDeviceId() override = 0;
};

// A drive group, by its index in configuration order.
class DiskGroupId : public RaidElementId {
 public:
  explicit DiskGroupId(std::uint8_t index) : index_(index) {}
  std::string toString() const override { return std::string(); }
  std::uint8_t getIndex() const { return index_; }

 private:
  std::uint8_t index_;
};
