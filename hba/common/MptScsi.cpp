#include "hba/common/MptScsi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/common/HbaOs.h"
#include "hba/common/MptConfig.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {
namespace {

constexpr uint16_t kDirectionRead = 0x4000, kDirectionWrite = 0x4001;
constexpr uint8_t kDirNone = 0, kDirWrite = 1, kDirRead = 2, kDirRefused = 3;
constexpr uint32_t kSenseSize = 256;
constexpr uint8_t kStatusCheckCondition = 2;

// NOT READY, becoming ready (and the descriptor-format kin): ask again.
bool driveBusy(const uint8_t *sense) {
  const uint8_t code = sense[0] & 0x7F;
  if (code == 0x70 || code == 0x71) return (sense[2] & 0x0F) == 2 && sense[12] == 0x04 && sense[13] == 0x01;
  if (code == 0x72 || code == 0x73) {
    if ((sense[1] & 0x0F) != 2 || sense[2] != 0x04) return false;
    switch (sense[3]) {
      case 0x00: case 0x01: case 0x02: case 0x07: case 0x11: case 0x1A: return true;
      default: return false;
    }
  }
  return false;
}

}  // namespace

[[nodiscard]] uint32_t FireScsiCmd(const MptLib &lib, uint32_t ctrlId, AB_SCSI_PASSTHRU_S *psp, uint32_t room, bool hidden, uint16_t devHandle) {
  if (psp->direction == kDirRefused) {
    MptLog(lib, kMptLogStep, "FireScsiCmd: Invalid direction. Must be either read or write. dir %d\n", psp->direction);
    return kMptErrBadDirection;
  }
  // The record carries at most 16 CDB bytes and `room` data bytes.
  if (psp->cdbLength > sizeof psp->cdb) return AB_ERR_INVALID_PARAM;
  if (psp->dataSize > room) return AB_ERR_BUFFER_TOO_SMALL;
  uint16_t handle = devHandle;
  if (!hidden) {
    MptCtrlView view{};
    if (!lib.find(ctrlId, &view)) return AB_ERR_INVALID_CTRL;
    handle = psp->targetId;  // drives are addressed by their own handle
  }
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = AllocLow(sizeof(Mpi2ScsiIoRequest));
  mpi.pReplyFrame = AllocLow(kMptReplySize);
  mpi.pSenseData = AllocLow(kSenseSize);
  const uint32_t length = psp->dataSize;
  uint8_t *data = AB_ScsiPassthruData(psp);
  const bool read = psp->direction == kDirRead;
  const bool write = psp->direction == kDirWrite;
  if (read && length) mpi.pDataRead = AllocLow(length);
  if (write && length) mpi.pDataWrite = AllocLow(length);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData || (read && length && !mpi.pDataRead) ||
      (write && length && !mpi.pDataWrite)) {
    MptLog(lib, kMptLogStep, "FireScsiCmd: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2ScsiIoRequest *>(mpi.pMessageFrame);
  std::memset(req, 0, sizeof *req);
  req->Function = hidden ? kMpi2FunctionRaidScsiIoPassthrough : kMpi2FunctionScsiIoRequest;
  req->DevHandle = handle;
  req->IoFlags = psp->cdbLength;
  req->DataLength = length;
  req->LUN[1] = psp->lun;
  std::memcpy(req->CDB, psp->cdb, psp->cdbLength);
  req->SGLOffset0 = 24;
  if (read) {
    mpi.dataDirection = kDirectionRead;
    if (psp->isPd <= 1) req->Control = kMpi2ScsiIoControlRead;
    mpi.dataReadSize = length;
  } else if (write) {
    mpi.dataDirection = kDirectionWrite;
    req->Control = kMpi2ScsiIoControlWrite;
    if (length) std::memcpy(mpi.pDataWrite, data, length);
    mpi.dataWriteSize = length;
  } else if (psp->direction == kDirNone) {
    mpi.dataDirection = kDirectionRead;
  }
  mpi.messageFrameSize = sizeof(Mpi2ScsiIoRequest);
  mpi.replyFrameSize = kMptReplySize;
  mpi.senseDataSize = kSenseSize;
  mpi.timeout = psp->timeout;
  MptLog(lib, kMptLogStep, "Before SendMpiIoctl psp %d\n", length);
  uint32_t status = AB_SUCCESS;
  for (uint32_t tries = 0; tries <= kMptScsiBusyRetries; ++tries) {
    std::memset(mpi.pReplyFrame, 0, kMptReplySize);
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
    MptLog(lib, kMptLogStep, "FireScsiCmd: SendMpiIoctl rval %d\n", rc);
    // A send that failed has no reply to read, on a retry as on the first
    // try: its status is the command's.
    if (rc != AB_SUCCESS) {
      status = rc;
      break;
    }
    Mpi2ScsiIoReply reply;
    std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
    uint32_t first;
    std::memcpy(&first, mpi.pReplyFrame, sizeof first);
    if (first == 0) {
      MptLog(lib, kMptLogStep, "msgContext == AB_MSG_CONTEXT\n");
      psp->scsiStatus = 0;
      if (read && length) std::memcpy(data, mpi.pDataRead, length);
      status = AB_SUCCESS;
      break;
    }
    MptLog(lib, kMptLogStep, "msgContext != AB_MSG_CONTEXT\n");
    psp->scsiStatus = reply.SCSIStatus;
    MptLog(lib, kMptLogStep, "psp->scsiStatus = %x\n", psp->scsiStatus);
    if (read && length) std::memcpy(data, mpi.pDataRead, length);
    const uint16_t ioc = reply.IOCStatus & 0x7FFF;
    if (ioc == 0)
      status = AB_SUCCESS;
    else if (ioc == kMpi2IocStatusScsiDataUnderrun) {
      psp->dataSize = std::min(reply.TransferCount, length);
      status = AB_SUCCESS;
    } else {
      status = ioc | kMptStatusBase;
    }
    if (reply.SCSIStatus == kStatusCheckCondition) {
      const auto *sense = static_cast<const uint8_t *>(mpi.pSenseData);
      std::memcpy(psp->sense, sense, sizeof psp->sense);
      if (driveBusy(sense) && tries < kMptScsiBusyRetries) {
        MptLog(lib, kMptLogStep, "FireScsiCmd : retry count if drives are in busy state = %d\n", tries);
        OsPort().sleepMs(1000);
        continue;
      }
    }
    break;
  }
  FreeMpiIoctl(&mpi);
  return status;
}

[[nodiscard]] uint32_t FireSCSIInquiry(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint32_t length, void *buffer, uint8_t page,
                         bool byNumber) {
  std::memset(buffer, 0, length);
  std::vector<uint8_t> block(sizeof(AB_SCSI_PASSTHRU_S) + length, 0);
  auto *psp = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
  psp->targetId = byNumber ? address.physDiskNum : address.targetId;
  psp->direction = kDirRead;
  psp->timeout = kMptScsiTimeout;
  psp->cdbLength = 6;
  psp->cdb[0] = 0x12;
  if (page) {
    psp->cdb[1] = 0x01;
    psp->cdb[2] = page == 0x84 ? 0x00 : page;
  }
  psp->cdb[3] = static_cast<uint8_t>(length >> 8);
  psp->cdb[4] = static_cast<uint8_t>(length);
  psp->dataSize = length;
  uint32_t rc = FireScsiCmd(lib, address.ctrlId, psp, length, byNumber, address.devHandle);
  if (rc != AB_SUCCESS) {
    MptLog(lib, kMptLogStep, "FireSCSIInquiry failed!! retVal 0x%X\n", rc);
    return rc;
  }
  std::memcpy(buffer, AB_ScsiPassthruData(psp), length);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t FireScsiRead(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, const uint8_t *cdb, uint8_t cdbLength, uint32_t length,
                      void *out, bool byNumber) {
  std::vector<uint8_t> block(sizeof(AB_SCSI_PASSTHRU_S) + length, 0);
  auto *psp = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
  psp->targetId = byNumber ? address.physDiskNum : address.targetId;
  psp->direction = kDirRead;
  psp->timeout = kMptScsiTimeout;
  psp->cdbLength = cdbLength;
  std::memcpy(psp->cdb, cdb, cdbLength);
  psp->dataSize = length;
  uint32_t rc = FireScsiCmd(lib, address.ctrlId, psp, length, byNumber, address.devHandle);
  if (rc == AB_SUCCESS && psp->scsiStatus != 0) rc = AB_ERR_INVALID_PARAM;  // the drive refused
  if (rc == AB_SUCCESS) std::memcpy(out, AB_ScsiPassthruData(psp), length);
  return rc;
}

namespace {

[[nodiscard]] uint32_t readCapacity16(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint8_t *data, bool byNumber) {
  const uint8_t cdb[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
  return FireScsiRead(lib, address, cdb, sizeof cdb, 32, data, byNumber);
}

uint64_t bigEndian(const uint8_t *p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

[[nodiscard]] uint32_t GetBlockSizeUsingReadCapacity(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint16_t *blockSize, bool byNumber) {
  const uint8_t cdb[10] = {0x25};
  uint8_t data[8];
  uint32_t rc = FireScsiRead(lib, address, cdb, sizeof cdb, sizeof data, data, byNumber);
  if (rc == AB_SUCCESS) *blockSize = static_cast<uint16_t>(data[6] << 8 | data[7]);
  return rc;
}

[[nodiscard]] uint32_t FireReadCapacity(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint64_t *lastLba, bool byNumber) {
  const uint8_t cdb[10] = {0x25};
  uint8_t data[32];
  uint32_t rc = FireScsiRead(lib, address, cdb, sizeof cdb, 8, data, byNumber);
  if (rc != AB_SUCCESS) return rc;
  *lastLba = bigEndian(data, 4);
  if (*lastLba != 0xFFFFFFFF) return AB_SUCCESS;
  rc = readCapacity16(lib, address, data, byNumber);
  if (rc == AB_SUCCESS) *lastLba = bigEndian(data, 8);
  return rc;
}

[[nodiscard]] uint32_t GetEmulatedBlockSizeUsingReadCap16(const MptLib &lib, const AB_SCSI_ADDRESS_S &address, uint8_t *exponent, bool byNumber) {
  uint8_t data[32];
  uint32_t rc = readCapacity16(lib, address, data, byNumber);
  if (rc == AB_SUCCESS) *exponent = data[13] & 0x0F;
  return rc;
}

}  // namespace hba
