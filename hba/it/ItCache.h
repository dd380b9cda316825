// The rebuild of an IT controller's drive cache: NVMe devices from PCIe
// device page 0 first, then SAS devices, drives that disappeared kept in
// the removed list, the second path of a dual-ported drive folded into
// its record with the alternate device handle.
#ifndef HBA_IT_IT_CACHE_H
#define HBA_IT_IT_CACHE_H

#include <stdint.h>

#include "hba/it/ItSystem.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace it {

// 0, or the walks' first failure (the cache then holds what was found and
// keeps that status for the drive list), or the status of the cache-update
// mutex (nothing rebuilt; the cache keeps the status of the rebuild before),
// or else the read status of the first drive kept unread (the drive list is
// whole then).
[[nodiscard]] uint32_t UpdateCtrlCache(CABCtrl *ctrl);
void StartCacheUpdate();
void CompleteCacheUpdate();

// 1 with the position when a non-zero SAS address of `pd` is one of a
// removed record's, else 0.
[[nodiscard]] uint32_t CheckIfPdInRemovedList(CABITPDInfo *cache, const AB_IT_PD_INFO_S *pd, uint8_t noWait, uint32_t *position);

// Adds (or refreshes, by SAS address) the device of one SAS device page;
// adds the NVMe device of one PCIe device page as a new record. A drive
// whose enclosure page cannot be read is entered without its enclosure
// fields (m_enclosurePageStatus); an enclosure's own device (SEP) whose
// enclosure page cannot be read is entered unread (m_readStatus) and stays
// its enclosure's device. One whose INQUIRY cannot be read is entered
// without its device type (m_typeReadStatus). Fails when the cache has no
// room for it.
[[nodiscard]] uint32_t AddPd(CABITPDInfo *cache, uint32_t ctrlId, const Mpi2SasDevicePage0 *page);
[[nodiscard]] uint32_t AddPciePd(CABITPDInfo *cache, uint32_t ctrlId, const Mpi26PcieDevicePage0 *page);

// SCSI peripheral device type of INQUIRY byte 0 (a host-managed zoned
// disk, 0x14, counts as a disk).
uint8_t PeripheralType(uint8_t byte0);

}  // namespace it

#endif
