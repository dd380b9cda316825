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

[[nodiscard]] uint32_t FireScsiCmd(uint32_t ctrlId, AB_SCSI_PASSTHRU_S *psp, uint32_t room, bool hidden, uint16_t devHandle) {
  return hba::FireScsiCmd(IrMptLib(), ctrlId, psp, room, hidden, devHandle);
}

[[nodiscard]] uint32_t FireSCSIInquiry(const AB_SCSI_ADDRESS_S &address, uint32_t length, void *buffer, uint8_t page,
                         bool byNumber) {
  return hba::FireSCSIInquiry(IrMptLib(), address, length, buffer, page, byNumber);
}

[[nodiscard]] uint32_t FireScsiRead(const AB_SCSI_ADDRESS_S &address, const uint8_t *cdb, uint8_t cdbLength, uint32_t length,
                      void *out, bool byNumber) {
  return hba::FireScsiRead(IrMptLib(), address, cdb, cdbLength, length, out, byNumber);
}

[[nodiscard]] uint32_t GetBlockSizeUsingReadCapacity(const AB_SCSI_ADDRESS_S &address, uint16_t *blockSize, bool byNumber) {
  return hba::GetBlockSizeUsingReadCapacity(IrMptLib(), address, blockSize, byNumber);
}

[[nodiscard]] uint32_t FireReadCapacity(const AB_SCSI_ADDRESS_S &address, uint64_t *lastLba, bool byNumber) {
  return hba::FireReadCapacity(IrMptLib(), address, lastLba, byNumber);
}

[[nodiscard]] uint32_t GetEmulatedBlockSizeUsingReadCap16(const AB_SCSI_ADDRESS_S &address, uint8_t *exponent, bool byNumber) {
  return hba::GetEmulatedBlockSizeUsingReadCap16(IrMptLib(), address, exponent, byNumber);
}

[[nodiscard]] uint32_t GetPDMediaType(const AB_SCSI_ADDRESS_S &address, uint8_t *mediaType, bool byNumber) {
  *mediaType = 0;
  uint8_t pages[64];
  // A page list or page 0xB1 that cannot be read is a failure: an unknown
  // medium is not a rotating one.
  uint32_t rc = FireSCSIInquiry(address, sizeof pages, pages, 0x84, byNumber);
  if (rc != AB_SUCCESS) return rc;
  const uint32_t listed = std::min<uint32_t>(pages[3], sizeof pages - 4);
  bool hasB1 = false;
  for (uint32_t i = 0; i < listed; ++i) hasB1 = hasB1 || pages[4 + i] == 0xB1;
  if (!hasB1) return AB_SUCCESS;
  uint8_t b1[64];
  rc = FireSCSIInquiry(address, sizeof b1, b1, 0xB1, byNumber);
  if (rc != AB_SUCCESS) return rc;
  if ((b1[4] << 8 | b1[5]) == 1) *mediaType = 1;
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *rec) {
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
