/*
 * Reduces a virtual drive's model id to one byte.
 */
#include "commands/vd/VdCommandSupport.h"

#include "model/element/RaidElementId.h"
#include "model/element/VirtualDisk.h"

namespace vdcmd {

std::uint8_t targetIdOf(VirtualDisk* vd) {
  if (vd == nullptr) return 255;
  const auto* id = dynamic_cast<const VdId*>(vd->getId());
  // Only the low byte is kept: 0x1FF would give 255, the same as no id.
  return id != nullptr ? static_cast<std::uint8_t>(id->getTargetId() & 0xFF) : 255;
}

}  // namespace vdcmd
