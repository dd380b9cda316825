#include "hba/ir/IrFlash.h"

#include <algorithm>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

struct IocStatusName {
  uint16_t status;
  const char *text;
};

constexpr IocStatusName kIocStatusNames[] = {
    {0x00, "Success"},
    {0x01, "Invalid Function"},
    {0x02, "IOC Busy"},
    {0x03, "Invalid SGL"},
    {0x04, "Internal Error"},
    {0x06, "Insufficient Resources"},
    {0x07, "Invalid Field"},
    {0x08, "Invalid State"},
    {0x09, "Operational State Not Supported"},
    {0x0A, "Insufficient Power"},
    {0x20, "Invalid Action"},
    {0x21, "Invalid Type"},
    {0x22, "Invalid Page"},
    {0x23, "Invalid Data"},
    {0x24, "No Defaults"},
    {0x25, "Can't Commit"},
    {0x40, "Recovered Error"},
    {0x42, "Invalid Bus"},
    {0x43, "Device Not There"},
    {0x44, "Data Overrun"},
    {0x45, "Data Underrun"},
    {0x46, "I/O Data Error"},
    {0x47, "Protocol Error"},
    {0x48, "Task Terminated"},
    {0x49, "Residual Mismatch"},
    {0x4A, "Task Managment Failed"},
    {0x4B, "IOC Terminated"},
    {0x4C, "Externally Terminated"},
    {0xA0, "Diagnostic Buffer Released"},
};

}  // namespace

const char *GetIocStatusString(uint16_t status) {
  for (const IocStatusName &row : kIocStatusNames)
    if (row.status == status) return row.text;
  return "";
}

uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buf, uint32_t size, uint32_t offset, uint32_t *actual) {
  if (!gABSystemIR.GetCtrl(ctrlId)) {
    DebugLog("UploadImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  DebugLog("\nUploading image...\n");
  auto *out = static_cast<uint8_t *>(buf);
  uint32_t remaining = size;
  do {
    const uint32_t chunk = std::min(remaining, kIrFlashChunk);
    DebugLog("UploadImage: fwUpload.ImageSize 0x%x\n", chunk);
    AB_MPI_IOCTL_S mpi{};
    mpi.ctrlId = ctrlId;
    mpi.pMessageFrame = IrAllocLow(kIrFwTransferFrameSize);
    mpi.pReplyFrame = IrAllocLow(sizeof(Mpi2FwUploadReply));
    mpi.pSenseData = IrAllocLow(256);
    if (chunk) mpi.pDataRead = IrAllocLow(chunk);
    if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData || (chunk && !mpi.pDataRead)) {
      DebugLog("UploadImage: Memory alloc failed\n");
      FreeMpiIoctl(&mpi);
      return AB_ERR_NO_MEMORY;
    }
    std::memset(mpi.pMessageFrame, 0, kIrFwTransferFrameSize);
    auto *req = static_cast<Mpi25FwUploadRequest *>(mpi.pMessageFrame);
    req->ImageType = type;
    req->Function = kMpi2FunctionFwUpload;
    req->ImageOffset = offset;
    req->ImageSize = chunk;
    mpi.messageFrameSize = kIrFwTransferFrameSize;
    mpi.replyFrameSize = sizeof(Mpi2FwUploadReply);
    mpi.senseDataSize = 256;
    mpi.dataReadSize = chunk;
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
    if (rc != AB_SUCCESS) {
      DebugLog("UploadImage: SendMpiIoctl failed retVal %x\n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    Mpi2FwUploadReply reply;
    std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
    const uint16_t status = reply.IOCStatus & 0x7FFF;
    if (status != 0) {
      DebugLog("Upload failed, maskedIOCStatus = %04x (%s)\n", status, GetIocStatusString(status));
      FreeMpiIoctl(&mpi);
      if (size < reply.ActualImageSize) {
        if (actual) *actual = reply.ActualImageSize;
        return AB_ERR_BUFFER_TOO_SMALL;
      }
      return kIrMpiStatusBase + status;
    }
    if (actual) *actual = reply.ActualImageSize;
    if (chunk) std::memcpy(out, mpi.pDataRead, chunk);
    FreeMpiIoctl(&mpi);
    offset += chunk;
    out += chunk;
    remaining -= chunk;
  } while (remaining > 0);
  DebugLog("Upload succeeded\n");
  return AB_SUCCESS;
}

}  // namespace ir
