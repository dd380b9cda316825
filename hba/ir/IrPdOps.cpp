#include "hba/ir/IrPdOps.h"

#include <cstdlib>
#include <cstring>

#include "hba/common/MptSep.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2ConfigPages.h"

namespace ir {

[[nodiscard]] uint32_t FireSEPRequest(uint32_t ctrlId, Mpi2SepRequest *request) {
  return hba::FireSEPRequest(IrMptLib(), ctrlId, request);
}

[[nodiscard]] uint32_t GetSlotStatus(uint32_t ctrlId, uint8_t physDiskNum, uint32_t *slotStatus) {
  void *raw = nullptr;
  uint32_t status = 0;
  const uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | physDiskNum,
                                     sizeof(Mpi2RaidPhysDiskPage0), &raw, nullptr);
  if (rc == AB_SUCCESS) {
    const auto *p = static_cast<const Mpi2RaidPhysDiskPage0 *>(raw);
    if (p->HotSparePool)
      status = kSlotHotSpare;
    else if (p->PhysDiskStatusFlags & kMpi2PhysDiskFlagsOutOfSync)
      status = kSlotDevRebuilding;
    if (p->PhysDiskState == kMpi2PhysDiskStateOnline || p->PhysDiskState == kMpi2PhysDiskStateOptimal)
      status |= kSlotNoError;
    switch (p->OfflineReason) {
      case kMpi2PhysDiskOfflineMissing: status = kSlotUnconfigured; break;
      case kMpi2PhysDiskOfflineFailed:
      case kMpi2PhysDiskOfflineFailedRequested: status = kSlotDevFaulty; break;
      case kMpi2PhysDiskOfflineInitializing: status |= kSlotNoError; break;
      case kMpi2PhysDiskOfflineRequested:
      case kMpi2PhysDiskOfflineOther: status |= kSlotUnconfigured; break;
      default: break;
    }
    std::free(raw);
  }
  DebugLog("GetSlotStatus: physDiskNum = %d, slotStatus = 0x%x", physDiskNum, status);
  *slotStatus = status;
  return rc;
}

[[nodiscard]] uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, bool stop, AB_LIB_CMD_PARAM_S *rec) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  const AB_IR_PD_INFO_S *found = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!found) return kIrErrNoSuchDevice;
  const AB_IR_PD_INFO_S pd = *found;
  // How the slot is reached rests on the enclosure's management: one not
  // read sends nothing.
  if (const uint32_t unread = GetPdEnclosureReadStatus(&ctrl->pdInfo, deviceId))
    return AB_NoteFailedRead(rec, AB_FAILED_READ_ENCLOSURE_PAGE, unread);
  const hba::LocateSlot slot{pd.enclDeviceId, pd.enclosureManagement, pd.sgpioEnclosure, pd.enclIndex, pd.slot};
  // The RAID physical disk page tells the slot status the read could not.
  return hba::LocatePD(IrMptLib(), ctrlId, deviceId, slot, stop,
                       [&](uint32_t *slotStatus) { return GetSlotStatus(ctrlId, pd.physDiskNum, slotStatus); }, rec);
}

[[nodiscard]] uint32_t RemoveHotspareFunc(uint32_t ctrlId, uint16_t deviceId) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  // A drive the cache does not know is refused rather than sent as disk
  // number 255.
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!pd) {
    DebugLog("GetTargetIdByDeviceId: Invalid DeviceId: %d\n", deviceId);
    return kIrErrNoSuchDevice;
  }
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = ctrlId;
  ra.request.Action = kMpi2RaidActionDeleteHotSpare;
  ra.request.PhysDiskNum = pd->physDiskNum;
  uint32_t rc = RaidActionRequest(&ra);
  // The spare is gone whatever the rebuild gives; a rebuild that fails
  // leaves drives out of the cache, a command naming one is refused, and
  // the drive list answers the rebuild's status.
  if (rc == AB_SUCCESS) (void)UpdateCtrlCache(ctrl);
  return rc;
}

uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, false, rec); }
uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, true, rec); }
uint32_t RemoveHotspare(AB_LIB_CMD_PARAM_S *rec) { return RemoveHotspareFunc(rec->ctrlId, rec->pdDeviceId); }

}  // namespace ir
