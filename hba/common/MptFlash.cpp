#include "hba/common/MptFlash.h"

#include <algorithm>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "hba/common/MptConfig.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
namespace {

constexpr uint32_t kFrameSize = 48;

}  // namespace

uint32_t UploadImage(const MptLib &lib, uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset,
                     uint32_t *actual, uint32_t chunkSize) {
  MptCtrlView view{};
  if (!lib.find(ctrlId, &view)) {
    MptLog(lib, kMptLogFail, "UploadImage: pCtrl is Null, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  MptLog(lib, kMptLogFlash, "\nUploading image...\n");
  auto *dest = static_cast<uint8_t *>(buffer);
  uint32_t remaining = size;
  do {
    const uint32_t chunk = std::min(remaining, chunkSize);
    MptLog(lib, kMptLogFlash, "UploadImage: fwUpload.ImageSize 0x%x\n", chunk);
    AB_MPI_IOCTL_S mpi;
    if (!PrepareMpiIoctl(&mpi, ctrlId, kFrameSize, sizeof(Mpi2FwUploadReply), 256) ||
        (chunk && !(mpi.pDataRead = AllocLow(chunk)))) {
      MptLog(lib, kMptLogFail, "UploadImage: Memory alloc failed\n");
      FreeMpiIoctl(&mpi);
      return AB_ERR_NO_MEMORY;
    }
    auto *q = static_cast<Mpi25FwUploadRequest *>(mpi.pMessageFrame);
    q->Function = kMpi2FunctionFwUpload;
    q->ImageType = type;
    q->ImageOffset = offset;
    q->ImageSize = chunk;
    mpi.dataReadSize = chunk;
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
    if (rc != AB_SUCCESS) {
      MptLog(lib, kMptLogFail, "UploadImage: SendMpiIoctl failed retVal %x\n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    const auto *r = static_cast<const Mpi2FwUploadReply *>(mpi.pReplyFrame);
    const uint16_t s = static_cast<uint16_t>(r->IOCStatus & 0x7FFF);
    if (s != 0) {
      MptLog(lib, kMptLogFail, "Upload failed, maskedIOCStatus = %04x (%s)\n", s, lib.iocStatusName ? lib.iocStatusName(s) : "");
      uint32_t status = kMptStatusBase + s;
      if (size < r->ActualImageSize) {
        if (actual) *actual = r->ActualImageSize;
        status = AB_ERR_BUFFER_TOO_SMALL;
      }
      FreeMpiIoctl(&mpi);
      return status;
    }
    if (actual) *actual = r->ActualImageSize;
    if (chunk) std::memcpy(dest, mpi.pDataRead, chunk);
    FreeMpiIoctl(&mpi);
    offset += chunk;
    dest += chunk;
    remaining -= chunk;
  } while (remaining > 0);
  MptLog(lib, kMptLogFlash, "Upload succeeded\n");
  return AB_SUCCESS;
}

}  // namespace hba
