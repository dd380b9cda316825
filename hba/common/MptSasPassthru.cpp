#include "hba/common/MptSasPassthru.h"

#include <algorithm>
#include <cstring>

#include "hba/common/HbaOs.h"
#include "hba/common/MptConfig.h"
#include "hba/common/MptScsi.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
namespace {

constexpr uint32_t kSmpFrameSize = 32;
constexpr uint32_t kSmpReplyHead = 24;
constexpr uint8_t kStpWrite = 1, kStpRead = 2, kStpRefused = 3;

}  // namespace

[[nodiscard]] uint32_t FireSMPCmd(const MptLib &lib, uint32_t ctrlId, AB_SMP_PASSTHRU_S *smp, uint32_t room) {
  const uint32_t r = smp->responseLen, q = smp->requestLen;
  // The response and the request lie inside the caller's block.
  if (static_cast<uint64_t>(r) + q > room || q > 0xFFFF) return AB_ERR_BUFFER_TOO_SMALL;
  MptCtrlView ctrl{};
  if (!lib.find(ctrlId, &ctrl)) return AB_ERR_INVALID_CTRL;
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  const uint32_t replySize = r ? r + kSmpReplyHead : 28;
  mpi.pMessageFrame = AllocLow(kSmpFrameSize + q);
  mpi.pReplyFrame = AllocLow(replySize);
  mpi.pSenseData = AllocLow(256);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData) {
    MptLog(lib, kMptLogStep, "FireSMPCmd: Memory alloc failed\n");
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
  MptLog(lib, kMptLogStep, "FireSMPCmd: psmp->responseLen = %d, mpiIoctl.replyFrameSize = %d\n", r, replySize);
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc != AB_SUCCESS) {
    FreeMpiIoctl(&mpi);
    return rc;
  }
  Mpi2SmpPassthroughReply reply;
  std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
  const uint16_t s = reply.IOCStatus & 0x7FFF;
  bool answer = s == 0 || s == kMpi2IocStatusSasSmpDataOverrun;
  if (s == 4 || s == 7) {
    const uint32_t adapterReply = 4u * ctrl.replyFrameSize;
    if (replySize > adapterReply) {
      MptLog(lib, kMptLogStep, "FireSMPCmd: requested reply frame size (%d) is greater than iocfacts reply frame size (%d)\n",
               replySize, adapterReply);
      answer = true;
    } else {
      rc = kMptStatusBase + s;
    }
  } else if (!answer) {
    MptLog(lib, kMptLogStep, "FireSMPCmd: SMP Passthru failed!! maskedIOCStatus %x\n", s);
    rc = kMptStatusBase + s;
  }
  if (answer) {
    if (reply.SASStatus != 0) {
      MptLog(lib, kMptLogStep, "FireSMPCmd: Non zero SASStatus. SASStatus from reply frame = 0x%X\n", reply.SASStatus);
    } else if (reply.ResponseDataLength == 0) {
      MptLog(lib, kMptLogStep, "FireSMPCmd: IOCStatus is SUCCESS but response data length from reply frame is zero\n");
    } else {
      if (reply.ResponseDataLength > r)
        MptLog(lib, kMptLogStep, "FireSMPCmd: response data len is greater than response len expected, response data len from FW = "
                 "%d, response data len expected = %d\n",
                 reply.ResponseDataLength, r);
      const uint32_t n = std::min<uint32_t>(reply.ResponseDataLength, r);
      std::memcpy(AB_SmpResponse(smp), static_cast<uint8_t *>(mpi.pReplyFrame) + kSmpReplyHead, n);
      if (s == kMpi2IocStatusSasSmpDataOverrun) rc = kMptSmpDataOverrun;
    }
  }
  smp->connStatus = reply.SASStatus;
  FreeMpiIoctl(&mpi);
  return rc;
}

[[nodiscard]] uint32_t FireSATACmd(const MptLib &lib, uint32_t ctrlId, AB_STP_PASSTHRU_S *stp, uint32_t room) {
  MptCtrlView view{};
  if (!lib.find(ctrlId, &view)) return AB_ERR_INVALID_CTRL;
  if (stp->direction == kStpRefused) {
    MptLog(lib, kMptLogStep, "FireSATACmd: Invalid direction. Must be either read or write. dir %d\n", stp->direction);
    return kMptErrBadDirection;
  }
  const uint32_t s = stp->firstLen, d = stp->dataLen;
  // The status FIS and the data lie inside the caller's block.
  if (s > 20 || static_cast<uint64_t>(s) + d > room) return AB_ERR_BUFFER_TOO_SMALL;
  uint8_t *statusFis = AB_StpFirstBuffer(stp);
  uint8_t *data = statusFis + s;
  const bool read = stp->direction == kStpRead;
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = AllocLow(sizeof(Mpi2SataPassthroughRequest));
  mpi.pReplyFrame = AllocLow(sizeof(Mpi2SataPassthroughReply));
  mpi.pSenseData = AllocLow(256);
  if (d) {
    if (read)
      mpi.pDataRead = AllocLow(d);
    else
      mpi.pDataWrite = AllocLow(d);
  }
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData || (d && !mpi.pDataRead && !mpi.pDataWrite)) {
    MptLog(lib, kMptLogStep, "FireSATACmd: Memory alloc failed\n");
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
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc != AB_SUCCESS) {
    FreeMpiIoctl(&mpi);
    return rc;
  }
  Mpi2SataPassthroughReply reply;
  std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
  const uint16_t status = reply.IOCStatus & 0x7FFF;
  if (status) {
    MptLog(lib, kMptLogStep, "FireSATACmd: STP Passthru failed!! maskedIOCStatus %x\n", status);
    rc = kMptStatusBase + status;
  } else {
    if (s) std::memcpy(statusFis, reply.StatusFIS, s);
    if (read && d) std::memcpy(data, mpi.pDataRead, d);
  }
  stp->status = reply.SASStatus;
  FreeMpiIoctl(&mpi);
  return rc;
}

}  // namespace hba
