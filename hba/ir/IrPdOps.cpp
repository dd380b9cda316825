#include "hba/ir/IrPdOps.h"

#include <cstdlib>
#include <cstring>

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

uint32_t FireSEPRequest(uint32_t ctrlId, Mpi2SepRequest *request) {
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = IrAllocLow(sizeof(Mpi2SepRequest));
  mpi.pReplyFrame = IrAllocLow(sizeof(Mpi2SepReply));
  mpi.pSenseData = IrAllocLow(256);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData) {
    DebugLog("FireSEPRequest: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2SepRequest *>(mpi.pMessageFrame);
  *req = *request;
  req->Function = kMpi2FunctionScsiEnclosureProcessor;
  req->ChainOffset = 0;
  req->VP_ID = req->VF_ID = 0;
  mpi.messageFrameSize = sizeof(Mpi2SepRequest);
  mpi.replyFrameSize = sizeof(Mpi2SepReply);
  mpi.senseDataSize = 256;
  std::memset(mpi.pReplyFrame, 0, sizeof(Mpi2SepReply));
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc != AB_SUCCESS) {
    DebugLog("FireSEPRequest: SendMpiIoctl returned rval = %d", rc);
  } else {
    Mpi2SepReply reply;
    std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
    const uint16_t status = reply.IOCStatus & 0x7FFF;
    if (status) {
      DebugLog("FireSEPRequest: SendMpiIoctl returned maskedIOCStatus = %d", status);
      rc = kIrMpiStatusBase | status;
    } else {
      request->SlotStatus = reply.SlotStatus;
    }
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t GetSlotStatus(uint32_t ctrlId, uint8_t physDiskNum) {
  void *raw = nullptr;
  uint32_t status = 0;
  if (ReadConfigPage(ctrlId, kMpi2PageTypeRaidPhysDisk, 0, 0, kMpi2PgadForm1 | physDiskNum,
                     sizeof(Mpi2RaidPhysDiskPage0), &raw, nullptr) == AB_SUCCESS) {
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
  return status;
}

uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, bool stop) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  const AB_IR_PD_INFO_S *found = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!found) return kIrErrNoSuchDevice;
  const AB_IR_PD_INFO_S pd = *found;
  if (pd.enclDeviceId == 0xFFFF && pd.enclosureManagement != 2) {
    DebugLog("LocatePD: Device Not Within Enclosure\n");
    return kIrErrNotLocatable;
  }
  if (pd.enclDeviceId != 0xFFFF && pd.enclosureManagement == 0) {
    DebugLog("LocatePD: Device within Enclosure, but Enclosure management type is UNKNOWN, can not locate\n");
    return kIrErrNotLocatable;
  }
  Mpi2SepRequest req{};
  req.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  req.EnclosureHandle = pd.enclosureManagement == 2 ? pd.sgpioEnclosure : pd.enclIndex;
  req.Slot = pd.slot;
  req.Action = kMpi2SepActionReadStatus;
  uint32_t rc = FireSEPRequest(ctrlId, &req);
  if (rc == AB_SUCCESS) {
    DebugLog("LocatePD: Read FireSEPRequest Success slotStatus = 0x%x\n", req.SlotStatus);
  } else {
    DebugLog("LocatePD: Read FireSEPRequest Failed rval = 0x%x\n", rc);
    DebugLog("LocatePD: Calling GetSlotStatus for deviceId = %d", deviceId);
    req.SlotStatus = GetSlotStatus(ctrlId, pd.physDiskNum);
  }
  if (stop)
    req.SlotStatus &= ~kSlotIdentifyRequest;
  else
    req.SlotStatus |= kSlotIdentifyRequest;
  DebugLog("LocatePD: stopLocate = %d, sepReq.SlotStatus = 0x%x\n", stop ? 1 : 0, req.SlotStatus);
  req.Action = kMpi2SepActionWriteStatus;
  rc = FireSEPRequest(ctrlId, &req);
  if (rc == AB_SUCCESS)
    DebugLog("LocatePD: FireSEPRequest Success\n");
  else
    DebugLog("LocatePD: FireSEPRequest Failed rval = 0x%x\n", rc);
  return rc;
}

uint32_t RemoveHotspareFunc(uint32_t ctrlId, uint16_t deviceId) {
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
  if (rc == AB_SUCCESS) UpdateCtrlCache(ctrl);
  return rc;
}

uint32_t StartLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, false); }
uint32_t StopLocatePD(AB_LIB_CMD_PARAM_S *rec) { return LocatePD(rec->ctrlId, rec->pdDeviceId, true); }
uint32_t RemoveHotspare(AB_LIB_CMD_PARAM_S *rec) { return RemoveHotspareFunc(rec->ctrlId, rec->pdDeviceId); }

}  // namespace ir
