#include "VdCommandSupport.h"

#include "RaidElementId.h"
#include "VirtualDisk.h"

namespace vdcmd {

std::uint8_t targetIdOf(VirtualDisk* vd) {
  if (vd == nullptr) return 255;
  const auto* id = dynamic_cast<const VdId*>(vd->getId());
  return id != nullptr ? static_cast<std::uint8_t>(id->getTargetId() & 0xFF) : 255;
}

}  // namespace vdcmd
