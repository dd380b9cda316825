#include "hba/ir/IrScsi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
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

uint32_t FireScsiCmd(uint32_t ctrlId, AB_SCSI_PASSTHRU_S *psp, uint32_t room, bool hidden, uint16_t devHandle) {
  if (psp->direction == kDirRefused) {
    DebugLog("FireScsiCmd: Invalid direction. Must be either read or write. dir %d\n", psp->direction);
    return kIrErrBadDirection;
  }
  // The record carries at most 16 CDB bytes and `room` data bytes.
  if (psp->cdbLength > sizeof psp->cdb) return AB_ERR_INVALID_PARAM;
  if (psp->dataSize > room) return AB_ERR_BUFFER_TOO_SMALL;
  uint16_t handle = devHandle;
  if (!hidden) {
    if (!gABSystemIR.GetCtrl(ctrlId)) return AB_ERR_INVALID_CTRL;
    handle = psp->targetId;  // drives are addressed by their own handle
  }
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = IrAllocLow(sizeof(Mpi2ScsiIoRequest));
  mpi.pReplyFrame = IrAllocLow(kIrReplySize);
  mpi.pSenseData = IrAllocLow(kSenseSize);
  const uint32_t length = psp->dataSize;
  uint8_t *data = AB_ScsiPassthruData(psp);
  const bool read = psp->direction == kDirRead;
  const bool write = psp->direction == kDirWrite;
  if (read && length) mpi.pDataRead = IrAllocLow(length);
  if (write && length) mpi.pDataWrite = IrAllocLow(length);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData || (read && length && !mpi.pDataRead) ||
      (write && length && !mpi.pDataWrite)) {
    DebugLog("FireScsiCmd: Memory alloc failed\n");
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
  mpi.replyFrameSize = kIrReplySize;
  mpi.senseDataSize = kSenseSize;
  mpi.timeout = psp->timeout;
  DebugLog("Before SendMpiIoctl psp %d\n", length);
  uint32_t status = AB_SUCCESS;
  bool retry = false;
  for (uint32_t tries = 0; tries <= kIrScsiBusyRetries; ++tries) {
    std::memset(mpi.pReplyFrame, 0, kIrReplySize);
    uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
    DebugLog("FireScsiCmd: SendMpiIoctl rval %d\n", rc);
    if (rc != AB_SUCCESS && !retry) {
      status = rc;
      break;
    }
    retry = false;
    Mpi2ScsiIoReply reply;
    std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
    uint32_t first;
    std::memcpy(&first, mpi.pReplyFrame, sizeof first);
    if (first == 0) {
      DebugLog("msgContext == AB_MSG_CONTEXT\n");
      psp->scsiStatus = 0;
      if (read && length) std::memcpy(data, mpi.pDataRead, length);
      status = AB_SUCCESS;
      break;
    }
    DebugLog("msgContext != AB_MSG_CONTEXT\n");
    psp->scsiStatus = reply.SCSIStatus;
    DebugLog("psp->scsiStatus = %x\n", psp->scsiStatus);
    if (read && length) std::memcpy(data, mpi.pDataRead, length);
    const uint16_t ioc = reply.IOCStatus & 0x7FFF;
    if (ioc == 0)
      status = AB_SUCCESS;
    else if (ioc == kMpi2IocStatusScsiDataUnderrun) {
      psp->dataSize = std::min(reply.TransferCount, length);
      status = AB_SUCCESS;
    } else {
      status = ioc | kIrMpiStatusBase;
    }
    if (reply.SCSIStatus == kStatusCheckCondition) {
      const auto *sense = static_cast<const uint8_t *>(mpi.pSenseData);
      std::memcpy(psp->sense, sense, sizeof psp->sense);
      if (driveBusy(sense) && tries < kIrScsiBusyRetries) {
        DebugLog("FireScsiCmd : retry count if drives are in busy state = %d\n", tries);
        IrOsPort().sleepMs(1000);
        retry = true;
        continue;
      }
    }
    break;
  }
  FreeMpiIoctl(&mpi);
  return status;
}

uint32_t FireSCSIInquiry(const AB_SCSI_ADDRESS_S &address, uint32_t length, void *buffer, uint8_t page,
                         bool byNumber) {
  std::memset(buffer, 0, length);
  std::vector<uint8_t> block(sizeof(AB_SCSI_PASSTHRU_S) + length, 0);
  auto *psp = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
  psp->targetId = byNumber ? address.physDiskNum : address.targetId;
  psp->direction = kDirRead;
  psp->timeout = kIrScsiTimeout;
  psp->cdbLength = 6;
  psp->cdb[0] = 0x12;
  if (page) {
    psp->cdb[1] = 0x01;
    psp->cdb[2] = page == 0x84 ? 0x00 : page;
  }
  psp->cdb[3] = static_cast<uint8_t>(length >> 8);
  psp->cdb[4] = static_cast<uint8_t>(length);
  psp->dataSize = length;
  uint32_t rc = FireScsiCmd(address.ctrlId, psp, length, byNumber, address.devHandle);
  if (rc != AB_SUCCESS) {
    DebugLog("FireSCSIInquiry failed!! retVal 0x%X\n", rc);
    return rc;
  }
  std::memcpy(buffer, AB_ScsiPassthruData(psp), length);
  return AB_SUCCESS;
}

uint32_t FireScsiRead(const AB_SCSI_ADDRESS_S &address, const uint8_t *cdb, uint8_t cdbLength, uint32_t length,
                      void *out, bool byNumber) {
  std::vector<uint8_t> block(sizeof(AB_SCSI_PASSTHRU_S) + length, 0);
  auto *psp = reinterpret_cast<AB_SCSI_PASSTHRU_S *>(block.data());
  psp->targetId = byNumber ? address.physDiskNum : address.targetId;
  psp->direction = kDirRead;
  psp->timeout = kIrScsiTimeout;
  psp->cdbLength = cdbLength;
  std::memcpy(psp->cdb, cdb, cdbLength);
  psp->dataSize = length;
  uint32_t rc = FireScsiCmd(address.ctrlId, psp, length, byNumber, address.devHandle);
  if (rc == AB_SUCCESS && psp->scsiStatus != 0) rc = AB_ERR_INVALID_PARAM;  // the drive refused
  if (rc == AB_SUCCESS) std::memcpy(out, AB_ScsiPassthruData(psp), length);
  return rc;
}

namespace {

uint32_t readCapacity16(const AB_SCSI_ADDRESS_S &address, uint8_t *data, bool byNumber) {
  const uint8_t cdb[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
  return FireScsiRead(address, cdb, sizeof cdb, 32, data, byNumber);
}

uint64_t bigEndian(const uint8_t *p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

uint32_t GetBlockSizeUsingReadCapacity(const AB_SCSI_ADDRESS_S &address, uint16_t *blockSize, bool byNumber) {
  const uint8_t cdb[10] = {0x25};
  uint8_t data[8];
  uint32_t rc = FireScsiRead(address, cdb, sizeof cdb, sizeof data, data, byNumber);
  if (rc == AB_SUCCESS) *blockSize = static_cast<uint16_t>(data[6] << 8 | data[7]);
  return rc;
}

uint32_t FireReadCapacity(const AB_SCSI_ADDRESS_S &address, uint64_t *lastLba, bool byNumber) {
  const uint8_t cdb[10] = {0x25};
  uint8_t data[32];
  uint32_t rc = FireScsiRead(address, cdb, sizeof cdb, 8, data, byNumber);
  if (rc != AB_SUCCESS) return rc;
  *lastLba = bigEndian(data, 4);
  if (*lastLba != 0xFFFFFFFF) return AB_SUCCESS;
  rc = readCapacity16(address, data, byNumber);
  if (rc == AB_SUCCESS) *lastLba = bigEndian(data, 8);
  return rc;
}

uint32_t GetEmulatedBlockSizeUsingReadCap16(const AB_SCSI_ADDRESS_S &address, uint8_t *exponent, bool byNumber) {
  uint8_t data[32];
  uint32_t rc = readCapacity16(address, data, byNumber);
  if (rc == AB_SUCCESS) *exponent = data[13] & 0x0F;
  return rc;
}

uint32_t GetPDMediaType(const AB_SCSI_ADDRESS_S &address, uint8_t *mediaType, bool byNumber) {
  *mediaType = 0;
  uint8_t pages[64];
  if (FireSCSIInquiry(address, sizeof pages, pages, 0x84, byNumber) != AB_SUCCESS) return AB_SUCCESS;
  const uint32_t listed = std::min<uint32_t>(pages[3], sizeof pages - 4);
  bool hasB1 = false;
  for (uint32_t i = 0; i < listed; ++i) hasB1 = hasB1 || pages[4 + i] == 0xB1;
  if (!hasB1) return AB_SUCCESS;
  uint8_t b1[64];
  if (FireSCSIInquiry(address, sizeof b1, b1, 0xB1, byNumber) == AB_SUCCESS && (b1[4] << 8 | b1[5]) == 1)
    *mediaType = 1;
  return AB_SUCCESS;
}

uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < sizeof(AB_SCSI_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog("SendSCSIPassthru: pCtrl is NULL, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  auto *psp = static_cast<AB_SCSI_PASSTHRU_S *>(rec->pData);
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, psp->targetId);
  if (!pd) return kIrErrNoSuchDevice;
  const uint32_t room = rec->dataSize - sizeof(AB_SCSI_PASSTHRU_S);
  if (pd->physDiskNum == 0xFF) {
    psp->targetId = pd->targetId;
    return FireScsiCmd(rec->ctrlId, psp, room, false, 0);
  }
  psp->targetId = pd->physDiskNum;
  return FireScsiCmd(rec->ctrlId, psp, room, true, pd->devHandle);
}

}  // namespace ir
