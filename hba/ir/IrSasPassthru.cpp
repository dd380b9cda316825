#include "hba/ir/IrSasPassthru.h"

#include <algorithm>
#include <cstring>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

constexpr uint32_t kSmpFrameSize = 32;
constexpr uint32_t kSmpReplyHead = 24;
constexpr uint32_t kStpHead = sizeof(AB_STP_PASSTHRU_S);
constexpr uint8_t kStpWrite = 1, kStpRead = 2, kStpRefused = 3;

}  // namespace

uint32_t FireSMPCmd(uint32_t ctrlId, AB_SMP_PASSTHRU_S *smp, uint32_t room) {
  const uint32_t r = smp->responseLen, q = smp->requestLen;
  // The response and the request lie inside the caller's block.
  if (static_cast<uint64_t>(r) + q > room || q > 0xFFFF) return AB_ERR_BUFFER_TOO_SMALL;
  const CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) return AB_ERR_INVALID_CTRL;
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  const uint32_t replySize = r ? r + kSmpReplyHead : 28;
  mpi.pMessageFrame = IrAllocLow(kSmpFrameSize + q);
  mpi.pReplyFrame = IrAllocLow(replySize);
  mpi.pSenseData = IrAllocLow(256);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData) {
    DebugLog("FireSMPCmd: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  std::memset(mpi.pMessageFrame, 0, kSmpFrameSize + q);
  std::memset(mpi.pReplyFrame, 0, replySize);
  auto *req = static_cast<Mpi2SmpPassthroughRequest *>(mpi.pMessageFrame);
  req->Function = kMpi2FunctionSmpPassthrough;
  req->PassthroughFlags = kMpi2SmpPassthroughImmediate;
  req->PhysicalPort = 0xFF;
  req->RequestDataLength = static_cast<uint16_t>(q);
  req->SASAddress = smp->sasAddress;
  std::memcpy(static_cast<uint8_t *>(mpi.pMessageFrame) + kSmpFrameSize, AB_SmpRequest(smp), q);
  mpi.messageFrameSize = kSmpFrameSize + q;
  mpi.replyFrameSize = replySize;
  mpi.senseDataSize = 256;
  mpi.timeout = smp->timeout;
  DebugLog("FireSMPCmd: psmp->responseLen = %d, mpiIoctl.replyFrameSize = %d\n", r, replySize);
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc != AB_SUCCESS) {
    FreeMpiIoctl(&mpi);
    return rc;
  }
  Mpi2SmpPassthroughReply reply;
  std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
  const uint16_t s = reply.IOCStatus & 0x7FFF;
  bool answer = s == 0 || s == kMpi2IocStatusSasSmpDataOverrun;
  if (s == 4 || s == 7) {
    const uint32_t adapterReply = 4u * ctrl->m_iocFactsReply.ReplyFrameSize;
    if (replySize > adapterReply) {
      DebugLog("FireSMPCmd: requested reply frame size (%d) is greater than iocfacts reply frame size (%d)\n",
               replySize, adapterReply);
      answer = true;
    } else {
      rc = kIrMpiStatusBase + s;
    }
  } else if (!answer) {
    DebugLog("FireSMPCmd: SMP Passthru failed!! maskedIOCStatus %x\n", s);
    rc = kIrMpiStatusBase + s;
  }
  if (answer) {
    if (reply.SASStatus != 0) {
      DebugLog("FireSMPCmd: Non zero SASStatus. SASStatus from reply frame = 0x%X\n", reply.SASStatus);
    } else if (reply.ResponseDataLength == 0) {
      DebugLog("FireSMPCmd: IOCStatus is SUCCESS but response data length from reply frame is zero\n");
    } else {
      if (reply.ResponseDataLength > r)
        DebugLog("FireSMPCmd: response data len is greater than response len expected, response data len from FW = "
                 "%d, response data len expected = %d\n",
                 reply.ResponseDataLength, r);
      const uint32_t n = std::min<uint32_t>(reply.ResponseDataLength, r);
      std::memcpy(AB_SmpResponse(smp), static_cast<uint8_t *>(mpi.pReplyFrame) + kSmpReplyHead, n);
      if (s == kMpi2IocStatusSasSmpDataOverrun) rc = kIrSmpDataOverrun;
    }
  }
  smp->connStatus = reply.SASStatus;
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t FireSATACmd(uint32_t ctrlId, AB_STP_PASSTHRU_S *stp, uint32_t room) {
  if (!gABSystemIR.GetCtrl(ctrlId)) return AB_ERR_INVALID_CTRL;
  if (stp->direction == kStpRefused) {
    DebugLog("FireSATACmd: Invalid direction. Must be either read or write. dir %d\n", stp->direction);
    return kIrErrBadDirection;
  }
  const uint32_t s = stp->firstLen, d = stp->dataLen;
  // The status FIS and the data lie inside the caller's block.
  if (s > 20 || static_cast<uint64_t>(s) + d > room) return AB_ERR_BUFFER_TOO_SMALL;
  uint8_t *statusFis = AB_StpFirstBuffer(stp);
  uint8_t *data = statusFis + s;
  const bool read = stp->direction == kStpRead;
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = IrAllocLow(sizeof(Mpi2SataPassthroughRequest));
  mpi.pReplyFrame = IrAllocLow(sizeof(Mpi2SataPassthroughReply));
  mpi.pSenseData = IrAllocLow(256);
  if (d) {
    if (read)
      mpi.pDataRead = IrAllocLow(d);
    else
      mpi.pDataWrite = IrAllocLow(d);
  }
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData || (d && !mpi.pDataRead && !mpi.pDataWrite)) {
    DebugLog("FireSATACmd: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2SataPassthroughRequest *>(mpi.pMessageFrame);
  std::memset(req, 0, sizeof *req);
  req->Function = kMpi2FunctionSataPassthrough;
  req->DevHandle = stp->targetId;
  req->PassthroughFlags = static_cast<uint16_t>(stp->stpFlags);
  req->DataLength = d;
  std::memcpy(req->CommandFIS, stp->fis, sizeof req->CommandFIS);
  if (read) {
    mpi.dataReadSize = d;
  } else {
    if (d) std::memcpy(mpi.pDataWrite, data, d);
    mpi.dataWriteSize = d;
    mpi.dataDirection = stp->direction == kStpWrite ? 1 : 0;
  }
  mpi.messageFrameSize = sizeof(Mpi2SataPassthroughRequest);
  mpi.replyFrameSize = sizeof(Mpi2SataPassthroughReply);
  mpi.senseDataSize = 256;
  mpi.timeout = stp->timeout;
  std::memset(mpi.pReplyFrame, 0, sizeof(Mpi2SataPassthroughReply));
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc != AB_SUCCESS) {
    FreeMpiIoctl(&mpi);
    return rc;
  }
  Mpi2SataPassthroughReply reply;
  std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
  const uint16_t status = reply.IOCStatus & 0x7FFF;
  if (status) {
    DebugLog("FireSATACmd: STP Passthru failed!! maskedIOCStatus %x\n", status);
    rc = kIrMpiStatusBase + status;
  } else {
    if (s) std::memcpy(statusFis, reply.StatusFIS, s);
    if (read && d) std::memcpy(data, mpi.pDataRead, d);
  }
  stp->status = reply.SASStatus;
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_SMP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  return FireSMPCmd(rec->ctrlId, static_cast<AB_SMP_PASSTHRU_S *>(rec->pData),
                    rec->dataSize - static_cast<uint32_t>(sizeof(AB_SMP_PASSTHRU_S)));
}

uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < 24) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog("SendSTPPassthru: pCtrl is NULL, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  // The block's fixed part is read and written whole.
  if (rec->dataSize < kStpHead) return AB_ERR_BUFFER_TOO_SMALL;
  auto *stp = static_cast<AB_STP_PASSTHRU_S *>(rec->pData);
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, stp->targetId);
  if (!pd) return kIrErrNoSuchDevice;
  stp->targetId = static_cast<uint8_t>(pd->targetId);
  return FireSATACmd(rec->ctrlId, stp, rec->dataSize - kStpHead);
}

}  // namespace ir
