#include "hba/ir/IrDcmd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hba/ir/IrCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrMpi.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrScsi.h"
#include "hba/ir/IrStatus.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTopology.h"
#include "hba/ir/IrTransport.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace ir {
namespace {

constexpr uint32_t kBlockHead = offsetof(VZ_SAS_CONFIG_PAGE, page);
constexpr uint8_t kActionReadCurrent = 1;

AB_DCMD_INPUT_S *dcmdOf(AB_LIB_CMD_PARAM_S *rec) { return static_cast<AB_DCMD_INPUT_S *>(rec->pData); }

void fillRequest(const VZ_SAS_CONFIG_PAGE &block, AB_CONFIG_PAGE_S *icp, uint32_t ctrlId) {
  icp->ctrlId = ctrlId;
  icp->request.Header.PageType = block.pageType;
  icp->request.Header.PageNumber = block.pageNumber;
  icp->request.ExtPageType = block.extPageType;
  icp->request.PageAddress = block.pageAddress;
}

bool extended(const VZ_SAS_CONFIG_PAGE &block) { return (block.pageType & 0x0F) == kMpi2PageTypeExtended; }

}  // namespace

namespace {

const hba::ConfigOps &kOps = IrConfigOps();

}  // namespace

uint32_t GetSASConfigPageFunc(AB_LIB_CMD_PARAM_S *rec) { return hba::GetSASConfigPageFunc(kOps, rec); }

[[nodiscard]] uint32_t GetSASConfigPageCurrentFunc(AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    DebugLog("GetSASConfigPageFunc: Either plcp or pData was NULL");
    return AB_ERR_NULL_POINTER;
  }
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  if (dcmd->dataTransferlength <= kBlockHead) {
    DebugLog("GetSASConfigPageFunc: dataTransferLength (%d) < VZ_SAS_CONFIG_PAGE (%d)\n", dcmd->dataTransferlength,
             32);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  if (!dcmd->pData) return AB_ERR_INVALID_PARAM;
  auto *block = static_cast<VZ_SAS_CONFIG_PAGE *>(dcmd->pData);
  const uint32_t room = dcmd->dataTransferlength - kBlockHead;
  const uint8_t type = extended(*block) ? block->extPageType : block->pageType;
  const uint32_t size = getConfigurationPageSize(type, block->pageNumber);
  if (size == 0) {
    DebugLog("GetSASConfigPageFunc: Invalid configuration page requested. Page type = %x, Ext Page type = %x, Page "
             "number = %x",
             block->pageType, block->extPageType, block->pageNumber);
    return kIrErrNoRaidSupport;
  }
  if (size > room) {
    DebugLog("GetSASConfigPageFunc: Insufficient data size");
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  AB_CONFIG_PAGE_S icp{};
  fillRequest(*block, &icp, rec->ctrlId);
  icp.dataLen = size;
  icp.pData = std::calloc(1, size);
  if (!icp.pData) return AB_ERR_NULL_POINTER;
  uint32_t rc = GetConfigPage(&icp, kActionReadCurrent);
  if (rc != AB_SUCCESS) {
    DebugLog("GetSASConfigPageFunc: GetConfigPage failed. RetVal = %x", rc);
  } else if (icp.dataLen > room) {
    DebugLog("GetSASConfigPageFunc: Buffer Size smaller than the actual page Size \n");
    rc = AB_ERR_BUFFER_TOO_SMALL;
  } else {
    std::memcpy(block->page, icp.pData, icp.dataLen);
  }
  std::free(icp.pData);
  return rc;
}

[[nodiscard]] uint32_t GetMFCDefaults(AB_LIB_CMD_PARAM_S *rec) {
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  if (!dcmd) return AB_ERR_NULL_POINTER;
  if (dcmd->dataTransferlength < kMfcDefaultsSize) return AB_ERR_BUFFER_TOO_SMALL;
  if (!dcmd->pData) return AB_ERR_NULL_POINTER;
  auto *out = static_cast<uint8_t *>(dcmd->pData);
  if (IsITController(rec->ctrlId)) {
    std::memset(out, 0, kMfcDefaultsSize);
    return AB_SUCCESS;
  }
  void *raw = nullptr;
  uint32_t rc = ReadConfigPage(rec->ctrlId, kMpi2PageTypeManufacturing, 0, 10, 0, sizeof(Mpi2ManufacturingPage10),
                               &raw, nullptr);
  if (rc == AB_ERR_NO_MEMORY) {
    DebugLog("GetMFCDefaults: Memory alloc pMnfPage10 failed\n");
    return rc;
  }
  if (rc == AB_SUCCESS) {
    const auto *p = static_cast<const uint8_t *>(raw);
    if (p[4] != 0) {
      out[50] = (p[12] & 0x04) ? 1 : 0;
      DebugLog("GetMFCDefaults: ctrlID:%d treatR1EAsR10:%d\n", rec->ctrlId, out[50]);
    }
    std::free(raw);
  }
  return rc;
}

[[nodiscard]] uint32_t GetControllerConnectorInfo(uint32_t ctrlId, VZ_SAS_CONNECTORS *out) {
  return hba::GetControllerConnectorInfo(kOps, ctrlId, out);
}

[[nodiscard]] uint32_t PrepareForPDFirmwareDownload(AB_LIB_CMD_PARAM_S *rec) {
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  if (!dcmd) return AB_ERR_NULL_POINTER;
  CABCtrl *ctrl = gABSystemIR.GetCtrl(rec->ctrlId);
  if (!ctrl) {
    DebugLog("PrepareForPDFirmwareDownload: pCtrl is NULL, ctrlId %d\n", rec->ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  // A block without a data buffer takes the default timeout.
  uint8_t timeout = dcmd->pData && dcmd->dataTransferlength > 1 ? static_cast<const uint8_t *>(dcmd->pData)[1] : 0;
  if (timeout == 0) timeout = 10;
  uint16_t deviceId;
  std::memcpy(&deviceId, dcmd->mbox, sizeof deviceId);
  const AB_IR_PD_INFO_S *pd = GetPdInfoByDeviceId(&ctrl->pdInfo, deviceId);
  if (!pd) return kIrErrNoSuchDevice;
  const uint8_t physDiskNum = pd->physDiskNum;
  DebugLog("PrepareForPDFirmwareDownload: physDiskNum: %d\n", physDiskNum);
  uint32_t rc = hba::EnsureDeviceMissingDelays(kOps, rec->ctrlId);
  if (rc != AB_SUCCESS) return rc;
  if (physDiskNum == 0xFF) return rc;
  uint8_t data[4] = {1, timeout, 0, 0};
  AB_RAID_ACTION_S ra{};
  ra.ctrlId = rec->ctrlId;
  ra.request.Action = kMpi2RaidActionDeviceFwUpdateMode;
  ra.request.PhysDiskNum = physDiskNum;
  std::memcpy(&ra.request.ActionDataWord, data, sizeof data);
  rc = RaidActionRequest(&ra);
  DebugLog("PrepareForPDFirmwareDownload: rval from RaidActionRequest : %d\n", rc);
  switch (rc & ~kIrMpiStatusBase) {
    case 2: return 7;
    case 7: return 3;
    case 8: return 50;
    default: return rc;
  }
}

[[nodiscard]] uint32_t GetPHYConnections(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog("GetPHYConnections: Entry\n");
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  if (!dcmd) return AB_ERR_NULL_POINTER;
  if (dcmd->dataTransferlength < sizeof(AB_PHY_CONNECTIONS_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!dcmd->pData) return AB_ERR_NULL_POINTER;
  auto *list = static_cast<AB_PHY_CONNECTIONS_S *>(dcmd->pData);
  uint32_t rc = GetSASPhyConnection(rec->ctrlId, list);
  if (rc != AB_SUCCESS) return rc;
  DebugLog("GetPHYConnections: Successfully Retrieved\n");
  const uint32_t phys = std::min<uint32_t>(list->count, kIrMaxTopologyPhys);
  for (uint32_t i = 0; i < phys; ++i) {
    const AB_PHY_CONNECTION_S &p = list->phy[i];
    char address[17];
    FormatSasAddress(static_cast<uint32_t>(p.sasAddress), static_cast<uint32_t>(p.sasAddress >> 32), address);
    DebugLog("Printing details for Phy %d\n", i);
    DebugLog("----------------------------\n");
    DebugLog("\t%-15s : %s\n", "SAS Address", address);
    const uint8_t type = p.typeAndFlags & 0x07;
    const char *name = type == 1 ? "End Device" : type == 2 ? "Edge Expander" : type == 3 ? "Fanout Expander" : nullptr;
    if (name)
      DebugLog("\t%-15s : %s\n", "Device Type", name);
    else
      DebugLog("\t%-15s : 0x%8x\n", "Device Type", type);
    static const struct {
      bool second;
      uint8_t bit;
      const char *text;
    } roles[] = {{false, 0x08, "SATA Device"}, {false, 0x10, "SMP Initiator"}, {false, 0x20, "STP Initiator"},
                 {false, 0x40, "SSP Initiator"}, {false, 0x80, "SMP Target"},   {true, 0x01, "STP Target"},
                 {true, 0x02, "SSP Target"}};
    for (const auto &r : roles)
      if ((r.second ? p.targetFlags : p.typeAndFlags) & r.bit) DebugLog("\t%-15s\n", r.text);
  }
  return AB_SUCCESS;
}

// ---- diagnostic buffers (CTRL/27-31) ----

namespace {

constexpr uint32_t kIrErrDiagType = 0x8120;
constexpr uint32_t kIrErrDiagParam = 0x8121;
constexpr uint32_t kDiagUniqueIdBase = 0x07075900;

// The block checks shared by the five commands; the buffer type, or a
// status in *rc.
bool diagBlock(AB_LIB_CMD_PARAM_S *rec, uint32_t minimum, uint32_t *rc) {
  if (rec->dataSize < minimum) {
    *rc = AB_ERR_BUFFER_TOO_SMALL;
    return false;
  }
  if (!rec->pData) {
    *rc = AB_ERR_NULL_POINTER;
    return false;
  }
  if (static_cast<const uint8_t *>(rec->pData)[0] != 0) {
    *rc = kIrErrDiagType;
    return false;
  }
  return true;
}

[[nodiscard]] uint32_t diagCall(AB_LIB_CMD_PARAM_S *rec, uint8_t sub) {
  const uint8_t type = static_cast<const uint8_t *>(rec->pData)[0];
  return DiagBufferRequest(rec->ctrlId, sub, kDiagUniqueIdBase | type);
}

}  // namespace

[[nodiscard]] uint32_t SendReceiveDiagBufferQueryFunc(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize >= 8 && !rec->pData) {
    DebugLog("SendReceiveDiagBufferQueryFunc: Memory alloc failed for PtrDiagnosticBufferQuery\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 8, &rc) ? diagCall(rec, 3) : rc;
}

[[nodiscard]] uint32_t DiagBufferRegisterFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  if (!diagBlock(rec, 104, &rc)) return rc;
  uint32_t size = 0;
  std::memcpy(&size, static_cast<const uint8_t *>(rec->pData) + 4, 4);
  if (size <= 0x4000 || size % 4) return kIrErrDiagParam;
  return diagCall(rec, 1);
}

[[nodiscard]] uint32_t DiagBufferReadFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  if (!diagBlock(rec, 12, &rc)) return rc;
  // Destination and length travel as 32-bit addresses; they are checked
  // for presence only and never followed.
  uint32_t destination = 0, length = 0;
  std::memcpy(&destination, static_cast<const uint8_t *>(rec->pData) + 4, 4);
  std::memcpy(&length, static_cast<const uint8_t *>(rec->pData) + 8, 4);
  if (destination == 0 || length == 0) return kIrErrDiagParam;
  return diagCall(rec, 4);
}

[[nodiscard]] uint32_t DiagBufferUnregisterFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 1, &rc) ? diagCall(rec, 2) : rc;
}

[[nodiscard]] uint32_t DiagBufferReleaseFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 1, &rc) ? diagCall(rec, 5) : rc;
}

[[nodiscard]] uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec) {
  DebugLog("plcp->dataSize:%d AB_DCMD_INPUT_S :%d", rec->dataSize, 32);
  if (rec->dataSize < sizeof(AB_DCMD_INPUT_S)) return AB_ERR_BUFFER_TOO_SMALL;
  if (!rec->pData) return AB_ERR_NULL_POINTER;
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  DebugLog("SendDCMDPassthru Opcode: %x\n", dcmd->opcode);
  switch (dcmd->opcode) {
    case kDcmdMfcDefaults: return GetMFCDefaults(rec);
    case kDcmdPhyConnections: return GetPHYConnections(rec);
    case kDcmdPdFwDownloadPrepare: return PrepareForPDFirmwareDownload(rec);
    case kDcmdConnectors:
      if (dcmd->dataTransferlength < sizeof(VZ_SAS_CONNECTORS)) {
        DebugLog("GetControllerConnectorInfo: dataTransferLength (%d) < VZ_SAS_CONNECTORS (%d)",
                 dcmd->dataTransferlength, 168);
        return AB_ERR_BUFFER_TOO_SMALL;
      }
      if (!dcmd->pData) return AB_ERR_NULL_POINTER;
      return GetControllerConnectorInfo(rec->ctrlId, static_cast<VZ_SAS_CONNECTORS *>(dcmd->pData));
    case kDcmdSasConfigPage:
      return rec->cmdParam[4] == 1 ? GetSASConfigPageFunc(rec) : GetSASConfigPageCurrentFunc(rec);
    default:
      DebugLog("SendDCMDPassthru Default case.\n");
      return AB_ERR_INVALID_CMD;
  }
}

}  // namespace ir
