#include "model/element/VdIdQdx.h"

VdIdQdx::VdIdQdx(std::uint16_t targetId, std::uint16_t sequence)
    : targetId_(targetId), sequence_(sequence) {
  setNumber(static_cast<std::uint8_t>(targetId & 0xFF));
}

std::string VdIdQdx::toString() const { return std::string(); }

bool VdIdQdx::equals(const RaidElementId* other) const {
  const auto* vd = dynamic_cast<const VdIdQdx*>(other);
  return vd != nullptr && vd->targetId_ == targetId_;
}

void VdIdQdx::setTargetId(std::uint16_t targetId) {
  targetId_ = targetId;
  setNumber(static_cast<std::uint8_t>(targetId & 0xFF));
}
