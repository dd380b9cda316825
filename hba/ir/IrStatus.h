// Library statuses of the IR library beyond those of the command
// interface.
#ifndef HBA_IR_IR_STATUS_H
#define HBA_IR_IR_STATUS_H

#include <stdint.h>

namespace ir {

inline constexpr uint32_t kIrErrItController = 0x800D;   // LD or CONFIG command on an IT-type controller
inline constexpr uint32_t kIrErrNoRaidSupport = 0x8111;  // the firmware offers no integrated RAID / unknown page
inline constexpr uint32_t kIrErrNotSupported = 0x8119;   // controller command not supported

}  // namespace ir

#endif
