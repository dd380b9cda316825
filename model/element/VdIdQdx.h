// The virtual-drive id of the Qdx firmware interface: target id and the
// sequence value the firmware keeps per virtual drive.
#pragma once

#include <cstdint>
#include <string>

#include "model/element/RaidElementId.h"

class VdIdQdx : public VdId {
 public:
  // A sequence value still to be read from the virtual-drive list (the id of
  // a planned drive, or a lookup key).
  static constexpr std::uint16_t kUnresolvedSequence = 0xFFFF;

  // The VD number becomes the low byte of the target id.
  VdIdQdx(std::uint16_t targetId, std::uint16_t sequence);

  std::string toString() const override;
  std::uint16_t getTargetId() const override { return targetId_; }
  // Compares target ids only; the sequence values may differ.
  bool equals(const RaidElementId* other) const override;

  std::uint16_t getSequence() const { return sequence_; }
  void setSequence(std::uint16_t sequence) { sequence_ = sequence; }
  // Also renumbers the id to the new target id's low byte.
  void setTargetId(std::uint16_t targetId);

 private:
  std::uint16_t targetId_;
  std::uint16_t sequence_;
};
