// Controller discovery of the IR library: the adapters the transport finds,
// each set up with its PCI location, IOC facts and integrated-RAID limits.
#ifndef HBA_IR_IR_DISCOVERY_H
#define HBA_IR_IR_DISCOVERY_H

#include <stdint.h>

#include "ambrisol/AbLibRecords.h"

namespace ir {

// Runs once from InitLib; fills the caller's 260-byte list.
[[nodiscard]] uint32_t DiscoverCtrl(AB_CTRL_LIST_S *list);

}  // namespace ir

#endif
