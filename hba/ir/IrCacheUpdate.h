// The rebuild of a controller's drive cache from the adapter's SAS device
// and enclosure pages: drives that disappeared move to the removed list,
// second paths of dual-ported drives fold into one record, and readers on
// other threads are kept out while the records change.
#ifndef HBA_IR_IR_CACHE_UPDATE_H
#define HBA_IR_IR_CACHE_UPDATE_H

#include <stdint.h>

#include "hba/ir/IrSystem.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace ir {

inline constexpr uint16_t kIrRemovedKeep = 0xFFFE;
inline constexpr uint16_t kIrRemovedNone = 0xFFFF;

// 0, or the walk's first failure (the cache keeps it for the drive list),
// or the status of the cache-update mutex (nothing rebuilt), or else the
// read status of the first drive kept unread (the drive list is whole then).
[[nodiscard]] uint32_t UpdateCtrlCache(CABCtrl *ctrl);
void StartCacheUpdate();
void CompleteCacheUpdate();
// The position in the removed list of the drive `pd`, kIrRemovedKeep for a
// second path of a multipath drive, or kIrRemovedNone.
uint16_t CheckIfPdWithSasAddressExistinPdRemovedList(CABIRPDInfo *cache, const AB_IR_PD_INFO_S *pd, uint8_t noWait);
// The first present record holding `sasAddress` as one of its two
// addresses, or null.
AB_IR_PD_INFO_S *GetPdInfoBySasAddress(CABIRPDInfo *cache, uint64_t sasAddress, uint8_t noWait);
// Adds (or refreshes) the drive of one SAS device page. A drive that a read
// cannot enter whole (its target id, volume or spare pages) is entered
// unread, the read's status kept with its record (m_readStatus); one whose
// INQUIRY cannot be read is entered without its device type, that status
// kept apart (m_typeReadStatus);
// one whose enclosure page cannot be read is entered with the rest of what
// is read of it, its enclosure fields marked not known with the page's
// status (m_enclosurePageStatus); an enclosure's own device (SEP) whose
// page it is is entered unread, keeping its place as that enclosure's.
// Fails only when the cache has no room for it.
[[nodiscard]] uint32_t AddPd(CABIRPDInfo *cache, uint32_t ctrlId, const Mpi2SasDevicePage0 *page);

}  // namespace ir

#endif
