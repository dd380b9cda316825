#include "hba/it/ItPassthru.h"

#include <cstring>

#include "hba/common/MptDcmd.h"
#include "hba/common/MptSasPassthru.h"
#include "hba/common/MptScsi.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItMpi.h"
#include "hba/it/ItPdInfo.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"

namespace it {
namespace {

constexpr uint32_t kScsiRecordSize = 64;
constexpr uint32_t kSmpRecordSize = 24;
constexpr uint32_t kStpRecordSize = 40;
constexpr uint32_t kDcmdBlockSize = 32;
constexpr uint32_t kOpcodeMfcDefaults = 0x010E0201;
constexpr uint32_t kMfcDefaultsSize = 76;
constexpr uint32_t kOpcodeConnectors = 0x07030000;
constexpr uint32_t kOpcodePdFwDownloadPrepare = 0x01130200;
constexpr uint32_t kOpcodePhyConnections = 0x07010000;
constexpr uint32_t kOpcodeSasConfigPage = 0x07040000;


// The drive of a pass-through record by its device id, as a copy.
[[nodiscard]] uint32_t driveOf(const char *who, uint32_t ctrlId, uint16_t deviceId, AB_IT_PD_INFO_S *pd) {
  CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "%s: Error: Invalid ctrlId %d", who, ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  return GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId, pd) ? AB_SUCCESS : kItErrNoSuchDevice;
}

[[nodiscard]] uint32_t PrepareForPDFirmwareDownload(AB_LIB_CMD_PARAM_S *rec, AB_DCMD_INPUT_S *block) {
  if (!block) {
    DebugLog(kItLogFail, "%s: Error: pData is NULL", "PrepareForPDFirmwareDownload");
    return AB_ERR_NULL_POINTER;
  }
  uint16_t deviceId = 0;
  std::memcpy(&deviceId, block->mbox, sizeof deviceId);
  AB_IT_PD_INFO_S pd{};
  uint32_t rc = driveOf("PrepareForPDFirmwareDownload", rec->ctrlId, deviceId, &pd);
  if (rc != AB_SUCCESS) return rc;
  DebugLog(kItLogProgress, "%s: physDiskNum: %d", "PrepareForPDFirmwareDownload", pd.physDiskNum);
  return hba::EnsureDeviceMissingDelays(ItConfigOps(), rec->ctrlId);
}

[[nodiscard]] uint32_t GetPhyConnections(AB_LIB_CMD_PARAM_S *rec, AB_DCMD_INPUT_S *block) {
  DebugLog(kItLogStep, "%s: Entry", "GetPhyConnections");
  if (!block) return AB_ERR_NULL_POINTER;
  if (block->dataTransferlength < sizeof(hba::AB_PHY_CONNECTIONS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!block->pData) return AB_ERR_NULL_POINTER;
  auto *list = static_cast<hba::AB_PHY_CONNECTIONS_S *>(block->pData);
  std::memset(list, 0, sizeof *list);
  uint32_t rc = hba::GetSASPhyConnection(ItConfigOps(), rec->ctrlId, list);
  if (rc == AB_SUCCESS) DebugLog(kItLogProgress, "%s: Successfully Retrieved", "GetPhyConnections");
  return rc;
}

[[nodiscard]] uint32_t GetMFCDefaults(AB_DCMD_INPUT_S *block) {
  if (!block) return AB_ERR_NULL_POINTER;
  if (block->dataTransferlength < kMfcDefaultsSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!block->pData) return AB_ERR_NULL_POINTER;
  std::memset(block->pData, 0, kMfcDefaultsSize);
  return AB_ERR_INVALID_CMD;
}

}  // namespace

[[nodiscard]] uint32_t SendSCSIPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kScsiRecordSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  auto *psp = static_cast<AB_SCSI_PASSTHRU_S *>(rec->pData);
  AB_IT_PD_INFO_S pd{};
  uint32_t rc = driveOf("SendSCSIPassthru", rec->ctrlId, psp->targetId, &pd);
  if (rc != AB_SUCCESS) return rc;
  psp->targetId = pd.targetId;
  // The record's data follows its header; what lies beyond the buffer is
  // never read or written.
  const uint32_t room = rec->dataSize >= sizeof(AB_SCSI_PASSTHRU_S)
                            ? rec->dataSize - static_cast<uint32_t>(sizeof(AB_SCSI_PASSTHRU_S))
                            : 0;
  return hba::FireScsiCmd(ItMptLib(), rec->ctrlId, psp, room, false, 0);
}

[[nodiscard]] uint32_t SendSMPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kSmpRecordSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < sizeof(AB_SMP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  return hba::FireSMPCmd(ItMptLib(), rec->ctrlId, static_cast<AB_SMP_PASSTHRU_S *>(rec->pData),
                         rec->dataSize - static_cast<uint32_t>(sizeof(AB_SMP_PASSTHRU_S)));
}

[[nodiscard]] uint32_t SendSTPPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kStpRecordSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < sizeof(AB_STP_PASSTHRU_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *stp = static_cast<AB_STP_PASSTHRU_S *>(rec->pData);
  AB_IT_PD_INFO_S pd{};
  uint32_t rc = driveOf("SendSTPPassthru", rec->ctrlId, stp->targetId, &pd);
  if (rc != AB_SUCCESS) return rc;
  stp->targetId = static_cast<uint8_t>(pd.targetId);
  return hba::FireSATACmd(ItMptLib(), rec->ctrlId, stp,
                          rec->dataSize - static_cast<uint32_t>(sizeof(AB_STP_PASSTHRU_S)));
}

[[nodiscard]] uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) return AB_ERR_NULL_POINTER;
  if (rec->dataSize < kDcmdBlockSize) return AB_ERR_BUFFER_TOO_SMALL;
  // The block is read whole, its data pointer included.
  if (rec->dataSize < sizeof(AB_DCMD_INPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  auto *block = static_cast<AB_DCMD_INPUT_S *>(rec->pData);
  DebugLog(kItLogProgress, "%s Opcode: 0x%x", "SendDCMDPassthru", block->opcode);
  if (block->opcode == kOpcodeMfcDefaults) return GetMFCDefaults(block);
  if (block->opcode == kOpcodePdFwDownloadPrepare) return PrepareForPDFirmwareDownload(rec, block);
  if (block->opcode == kOpcodePhyConnections) return GetPhyConnections(rec, block);
  if (block->opcode == kOpcodeConnectors) {
    if (block->dataTransferlength < sizeof(VZ_SAS_CONNECTORS)) {
      DebugLog(kItLogFail, "GetControllerConnectorInfo: dataTransferLength (%d) < VZ_SAS_CONNECTORS (%d)",
               block->dataTransferlength, 168);
      return AB_ERR_BUFFER_TOO_SMALL;
    }
    if (!block->pData) return AB_ERR_NULL_POINTER;
    return hba::GetControllerConnectorInfo(ItConfigOps(), rec->ctrlId, static_cast<VZ_SAS_CONNECTORS *>(block->pData));
  }
  // Every value of the record's byte 16 takes the same handler here.
  if (block->opcode == kOpcodeSasConfigPage) return hba::GetSASConfigPageFunc(ItConfigOps(), rec);
  DebugLog(kItLogFail, "%s Invalid Opcode (0x%x)", "SendDCMDPassthru", block->opcode);
  return AB_ERR_INVALID_CMD;
}

[[nodiscard]] uint32_t SendPCIEPassthru(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize < kScsiRecordSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  uint16_t deviceId = 0;
  std::memcpy(&deviceId, rec->pData, sizeof deviceId);
  AB_IT_PD_INFO_S pd{};
  uint32_t rc = driveOf("SendPCIEPassthru", rec->ctrlId, deviceId, &pd);
  if (rc != AB_SUCCESS) return rc;
  std::memcpy(rec->pData, &pd.targetId, sizeof pd.targetId);
  return AB_SUCCESS;
}

}  // namespace it
