// The identity of one drive as the firmware's drive list gives it.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElementId.h"

class PdIdQdx : public PhysicalDeviceId {
 public:
  static constexpr std::uint8_t kNoEnclosureIndex = 255;
  static constexpr std::uint8_t kNoSlot = 255;

  PdIdQdx(std::uint8_t enclosureIndex, std::uint8_t slot, std::uint16_t deviceId, std::uint16_t enclosureDeviceId)
      : enclosureIndex_(enclosureIndex), slot_(slot), deviceId_(deviceId), enclosureDeviceId_(enclosureDeviceId) {}
  ~PdIdQdx() override;

  std::string toString() const override { return std::string(); }
  std::uint8_t getEnclosureIndex() const { return enclosureIndex_; }
  std::uint8_t getSlot() const { return slot_; }
  std::uint16_t getDeviceId() const { return deviceId_; }
  std::uint16_t getEnclosureDeviceId() const { return enclosureDeviceId_; }
  // False for a drive known by its device id alone (made while the drive
  // list could not be read): no enclosure index, slot or enclosure.
  bool placeKnown() const {
    return enclosureIndex_ != kNoEnclosureIndex || slot_ != kNoSlot || enclosureDeviceId_ != 0xFFFF;
  }
  // A drive known by its device id alone stands where the drive list, read
  // since, puts it.
  void placeAt(std::uint8_t enclosureIndex, std::uint8_t slot, std::uint16_t enclosureDeviceId) {
    enclosureIndex_ = enclosureIndex;
    slot_ = slot;
    enclosureDeviceId_ = enclosureDeviceId;
  }

 private:
  std::uint8_t enclosureIndex_;
  std::uint8_t slot_;
  std::uint16_t deviceId_;
  std::uint16_t enclosureDeviceId_;
};
