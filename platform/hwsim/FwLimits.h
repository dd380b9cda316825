// The configuration limits a controller reports in its own controller
// information: drives per RAID level (per span and in all spans), drives
// per array, spans, arrays, virtual drives (in all and per array), hot
// spares and attached drives, and the list sizes of the records the
// firmware answers with. The configuration-add command refuses a
// configuration beyond them; a state file that holds one is refused when
// it is loaded.
#ifndef HWSIM_FW_LIMITS_H
#define HWSIM_FW_LIMITS_H

#include <cstdint>
#include <string>

#include "platform/hwsim/SimModel.h"

namespace hwsim {

// What is beyond the limits: the firmware status the configuration-add
// command answers and a text for the state loader.
struct FwLimitFault {
  uint8_t status = 0;
  std::string reason;
};

// Whether the arrays, virtual drives, spares and drives of the controller
// stay within what its controller information reports. A limit the
// controller reports as 0 is taken as not reported (only the record
// formats bound then).
[[nodiscard]] bool fwConfigWithinLimits(const SimController &c, FwLimitFault *fault);

// The record formats' own bounds, whatever the controller reports.
inline constexpr size_t kFwMaxArrayMembers = 32;   // member rows of an array entry
inline constexpr size_t kFwMaxSpans = 8;           // span rows of a virtual-drive entry
inline constexpr size_t kFwMaxSpareArrays = 16;    // array references of a spare entry
inline constexpr size_t kFwMaxLds = 256;           // rows of the virtual-drive list
inline constexpr size_t kFwMaxEnclosures = 32;     // rows of the enclosure list

}  // namespace hwsim

#endif
