// A drive's address as the command line names it ("e:s"): the enclosure's
// device id and the slot number.
#pragma once

#include <cstdint>

class EnclSlotId {
 public:
  EnclSlotId(std::uint16_t enclosureId, std::uint8_t slot) : enclosureId_(enclosureId), slot_(slot) {}
  virtual ~EnclSlotId();

  std::uint16_t getEnclosureId() const { return enclosureId_; }
  std::uint8_t getSlot() const { return slot_; }

 private:
  std::uint16_t enclosureId_;
  std::uint8_t slot_;
};
