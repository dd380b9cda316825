// What the other handler files ask of the drive-exposure model
// (FwExposure.cpp): the not-configurable mark of a drive, the personality
// change and what waits for the controller's next start.
#ifndef HWSIM_FW_EXPOSURE_H
#define HWSIM_FW_EXPOSURE_H

#include <cstdint>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// The firmware takes the drive into no configuration: marked so, or held by
// an emulated physical drive (drive-information byte 409 bit 7).
bool pdNotConfigurable(const SimController &c, const SimDrive &d);

// A personality change (its personality bit): the status to answer. The
// current personality asks nothing; a change waits for the next start
// (116); one away from RAID while virtual drives are configured is not
// possible now (118); a personality the record does not list is refused.
[[nodiscard]] uint8_t fwSetPersonality(SimSystemState &sys, SimController &c, uint16_t personality);

// The requested personality and a waiting behaviour record take effect.
void fwApplyExposureAtStart(SimSystemState &sys, SimController &c);

}  // namespace hwsim

#endif
