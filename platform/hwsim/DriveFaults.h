// What happens to a drive from outside the firmware, as the firmware sees
// it: the drive fails, is pulled from its slot, or is put back. The
// controller's virtual drives follow their drives (they degrade, or go
// offline), hot spares take the place of lost members and rebuild on the
// simulated clock, and each step is logged as the firmware logs it. Each
// returns false with *error (and changes nothing) when the drive cannot
// take that step.
#ifndef HWSIM_DRIVE_FAULTS_H
#define HWSIM_DRIVE_FAULTS_H

#include <cstdint>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// A member drive fails (its virtual drives lose it), a hot spare stops
// being one, an unconfigured or JBOD drive becomes unconfigured bad.
[[nodiscard]] bool fwFailDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error);
// The drive leaves its slot: an array row it held becomes missing, a hot
// spare is gone; the firmware no longer lists it.
[[nodiscard]] bool fwPullDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error);
// A pulled drive goes back into its slot. It takes back the array row it
// left when that row is still missing (and rebuilds when the controller
// rebuilds on its own); otherwise it returns unconfigured.
[[nodiscard]] bool fwInsertDrive(SimSystemState &sys, SimController &c, uint16_t deviceId, std::string *error);

}  // namespace hwsim

#endif
