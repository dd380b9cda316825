/*
 * Sets or clears the identify indication of an enclosure slot by reading the slot's status word,
 * changing one bit in it and writing the word back. Both exchanges go through FireSEPRequest,
 * which copies the caller's request into a transport buffer and hands the reply's slot status back
 * in that same request. The write carries the bits the read returned, so the read must come first.
 */
#include "hba/common/MptSep.h"

#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptConfig.h"

namespace hba {

[[nodiscard]] uint32_t FireSEPRequest(const MptLib &lib, uint32_t ctrlId, Mpi2SepRequest *request) {
  AB_MPI_IOCTL_S mpi;
  if (!PrepareMpiIoctl(&mpi, ctrlId, sizeof(Mpi2SepRequest), sizeof(Mpi2SepReply), 256)) {
    MptLog(lib, kMptLogFail, "FireSEPRequest: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2SepRequest *>(mpi.pMessageFrame);
  *req = *request;
  req->Function = kMpi2FunctionScsiEnclosureProcessor;
  req->ChainOffset = 0;
  req->VP_ID = req->VF_ID = 0;
  std::memset(mpi.pReplyFrame, 0, sizeof(Mpi2SepReply));
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc != AB_SUCCESS) {
    MptLog(lib, kMptLogFail, "FireSEPRequest: SendMpiIoctl returned rval = %d", rc);
  } else {
    Mpi2SepReply reply;
    std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
    // Bit 15 of an MPI2 IOCStatus only announces log information, so it is masked off before the
    // test. 0x8000 therefore counts as success, and 0x8022 is answered as kMptStatusBase | 0x22.
    const uint16_t status = reply.IOCStatus & 0x7FFF;
    if (status) {
      MptLog(lib, kMptLogFail, "FireSEPRequest: SendMpiIoctl returned maskedIOCStatus = %d", status);
      rc = kMptStatusBase | status;
    } else {
      request->SlotStatus = reply.SlotStatus;
    }
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

[[nodiscard]] uint32_t LocatePD(const MptLib &lib, uint32_t ctrlId, uint16_t deviceId, const LocateSlot &pd, bool stop,
                  const std::function<uint32_t(uint32_t *slotStatus)> &fallback, AB_LIB_CMD_PARAM_S *rec) {
  // Management 2 passes both tests even without an enclosure device, because such a slot is
  // addressed through its own SGPIO enclosure handle. Management 1 passes only with an enclosure
  // device id other than 0xFFFF.
  if (pd.enclDeviceId == 0xFFFF && pd.enclosureManagement != 2) {
    MptLog(lib, kMptLogFail, "LocatePD: Device Not Within Enclosure\n");
    return kMptErrNotLocatable;
  }
  if (pd.enclDeviceId != 0xFFFF && pd.enclosureManagement == 0) {
    MptLog(lib, kMptLogFail,
           "LocatePD: Device within Enclosure, but Enclosure management type is UNKNOWN, can not locate\n");
    return kMptErrNotLocatable;
  }
  Mpi2SepRequest req{};
  req.Flags = kMpi2SepFlagsEnclosureSlotAddress;
  req.EnclosureHandle = pd.enclosureManagement == 2 ? pd.sgpioEnclosure : pd.enclIndex;
  req.Slot = pd.slot;
  req.Action = kMpi2SepActionReadStatus;
  uint32_t rc = FireSEPRequest(lib, ctrlId, &req);
  if (rc == AB_SUCCESS) {
    MptLog(lib, kMptLogStep, "LocatePD: Read FireSEPRequest Success slotStatus = 0x%x\n", req.SlotStatus);
  } else {
    MptLog(lib, kMptLogFail, "LocatePD: Read FireSEPRequest Failed rval = 0x%x\n", rc);
    // The write sets every bit of the slot: one made up from a failed read
    // would clear the others.
    if (!fallback) return AB_NoteFailedRead(rec, AB_FAILED_READ_SLOT_STATUS, rc);
    MptLog(lib, kMptLogStep, "LocatePD: Calling GetSlotStatus for deviceId = %d", deviceId);
    uint32_t derived = 0;
    rc = fallback(&derived);
    if (rc != AB_SUCCESS) return AB_NoteFailedRead(rec, AB_FAILED_READ_SLOT_STATUS, rc);
    req.SlotStatus = derived;
  }
  // Only the identify bit moves: a status of 0x1 becomes 0x20001 on start, and 0x20001 becomes 0x1
  // again on stop.
  if (stop)
    req.SlotStatus &= ~kMptSlotIdentifyRequest;
  else
    req.SlotStatus |= kMptSlotIdentifyRequest;
  MptLog(lib, kMptLogStep, "LocatePD: stopLocate = %d, sepReq.SlotStatus = 0x%x\n", stop ? 1 : 0, req.SlotStatus);
  // The request is reused with only the action changed, so flags, handle and slot still name the
  // slot just read.
  req.Action = kMpi2SepActionWriteStatus;
  rc = FireSEPRequest(lib, ctrlId, &req);
  if (rc == AB_SUCCESS)
    MptLog(lib, kMptLogStep, "LocatePD: FireSEPRequest Success\n");
  else
    MptLog(lib, kMptLogFail, "LocatePD: FireSEPRequest Failed rval = 0x%x\n", rc);
  return rc;
}

}  // namespace hba
