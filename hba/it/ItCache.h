// The rebuild of an IT controller's drive cache: NVMe devices from PCIe
// device page 0 first, then SAS devices, drives that disappeared kept in
// the removed list, the second path of a dual-ported drive folded into
// its record with the alternate device handle.
#ifndef HBA_IT_IT_CACHE_H
#define HBA_IT_IT_CACHE_H

#include <stdint.h>

#include "hba/it/ItSystem.h"

namespace it {

// 0, also when a step failed (the cache then holds what was found).
uint32_t UpdateCtrlCache(CABCtrl *ctrl);

}  // namespace it

#endif
