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
constexpr uint8_t kActionHeader = 0, kActionReadCurrent = 1, kActionWriteNvram = 4, kActionReadNvram = 6;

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

uint32_t GetSASConfigPageFunc(AB_LIB_CMD_PARAM_S *rec) {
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
  if (!dcmd->pData) return AB_ERR_NULL_POINTER;
  auto *block = static_cast<VZ_SAS_CONFIG_PAGE *>(dcmd->pData);
  const uint32_t room = dcmd->dataTransferlength - kBlockHead;  // no copy passes the block's end
  AB_CONFIG_PAGE_S icp{};
  fillRequest(*block, &icp, rec->ctrlId);
  uint32_t rc = GetConfigPageSize(&icp);
  if (rc != AB_SUCCESS || icp.dataLen == 0) {
    DebugLog("GetSASConfigPageFunc: Invalid configuration page requested. Page type = %x, Ext Page type = %x, Page "
             "number = %x",
             block->pageType, block->extPageType, block->pageNumber);
    return kIrErrNoRaidSupport;
  }
  const uint32_t pageSize = icp.dataLen;
  uint32_t words = extended(*block) ? block->extPageLength : block->pageLength;
  if (words == 0) words = room / 4;
  const uint32_t wanted = std::min({4 * words, pageSize, room});
  switch (block->action) {
    case kActionHeader: {
      AB_CONFIG_PAGE_S again{};
      fillRequest(*block, &again, rec->ctrlId);
      rc = GetConfigPageSize(&again);
      if (rc != AB_SUCCESS) return rc;
      if (extended(*block)) block->extPageLength = again.request.ExtPageLength;
      const Mpi2ConfigPageHeader &h = again.request.Header;
      const uint8_t header[4] = {h.PageVersion, h.PageLength, h.PageNumber, h.PageType};
      std::memcpy(block->page, header, std::min<uint32_t>(4, room));
      return AB_SUCCESS;
    }
    case kActionReadCurrent:
    case kActionReadNvram: {
      icp.pData = std::calloc(1, pageSize);
      if (!icp.pData) return AB_ERR_NO_MEMORY;
      rc = GetConfigPage(&icp, block->action);
      if (rc == AB_SUCCESS) {
        if (extended(*block)) block->extPageLength = icp.request.ExtPageLength;
        std::memcpy(block->page, icp.pData, std::min(wanted, icp.dataLen));
      }
      std::free(icp.pData);
      return rc;
    }
    case kActionWriteNvram: {
      icp.pData = std::calloc(1, pageSize);
      if (!icp.pData) return AB_ERR_NO_MEMORY;
      // The caller's bytes go over the page as NVRAM holds it; without
      // that copy nothing is written.
      rc = GetConfigPage(&icp, kActionReadNvram);
      if (rc == AB_SUCCESS) {
        std::memcpy(icp.pData, block->page, std::min(wanted, icp.dataLen));
        rc = WriteConfigPage(&icp, kActionWriteNvram);
      }
      std::free(icp.pData);
      return rc;
    }
    default:
      return AB_ERR_INVALID_PARAM;
  }
}

uint32_t GetSASConfigPageCurrentFunc(AB_LIB_CMD_PARAM_S *rec) {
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

uint32_t GetMFCDefaults(AB_LIB_CMD_PARAM_S *rec) {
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

uint32_t GetControllerConnectorInfo(uint32_t ctrlId, VZ_SAS_CONNECTORS *out) {
  std::memset(out, 0, sizeof *out);
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeManufacturing, 0, 7, 0, sizeof(Mpi2ManufacturingPage7), &raw,
                               &length);
  if (rc != AB_SUCCESS) return rc;
  const auto *p = static_cast<const Mpi2ManufacturingPage7 *>(raw);
  constexpr size_t head = offsetof(Mpi2ManufacturingPage7, ConnectorInfo);
  const uint32_t room = length > head ? static_cast<uint32_t>((length - head) / sizeof(Mpi2ManPage7ConnectorInfo)) : 0;
  const uint32_t phys = std::min<uint32_t>({p->NumPhys, room, 32});
  // One 20-byte entry per receptacle, in receptacle order: location type,
  // the PHYs wired to it, two zero bytes, the connector's name.
  uint32_t count = 0;
  auto *entries = reinterpret_cast<uint8_t *>(out->connector);
  for (uint8_t receptacle = 1; receptacle <= 8 && count < 8; ++receptacle) {
    uint8_t *e = entries + static_cast<size_t>(count) * sizeof(QdxConnectorEntry);
    bool used = false;
    for (uint32_t i = 0; i < phys; ++i) {
      const Mpi2ManPage7ConnectorInfo &c = p->ConnectorInfo[i];
      if (c.ReceptacleID != receptacle) continue;
      if (!used) {
        e[0] = c.Location == 0x02 ? 2 : c.Location == 0x04 ? 3 : 0;
        std::memcpy(e + 4, c.Connector, sizeof c.Connector);
        used = true;
      }
      if (i < 8) e[1] = static_cast<uint8_t>(e[1] | 1u << i);
    }
    if (used) ++count;
  }
  std::memcpy(out, &count, sizeof count);
  std::free(raw);
  return AB_SUCCESS;
}

uint32_t PrepareForPDFirmwareDownload(AB_LIB_CMD_PARAM_S *rec) {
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
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = rec->ctrlId;
  icp.dataLen = 32;
  icp.pData = std::calloc(1, 32);
  if (!icp.pData) {
    DebugLog("PrepareForPDFirmwareDownload: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.Header.PageNumber = 1;
  icp.request.ExtPageType = kMpi2ExtPageTypeSasIoUnit;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  if (rc != AB_SUCCESS) {
    DebugLog("PrepareForPDFirmwareDownload: GetSasIOUnitPage1 failed rval %d\n", rc);
    std::free(icp.pData);
    return rc;
  }
  auto *page = static_cast<Mpi2SasIoUnitPage1 *>(icp.pData);
  DebugLog("PrepareForPDFirmwareDownload: ReportDeviceMissingDelay: %d IODeviceMissingDelay: %d\n",
           page->ReportDeviceMissingDelay, page->IODeviceMissingDelay);
  if (page->ReportDeviceMissingDelay == 0 || page->IODeviceMissingDelay == 0) {
    if (page->ReportDeviceMissingDelay == 0) page->ReportDeviceMissingDelay = 60;
    if (page->IODeviceMissingDelay == 0) page->IODeviceMissingDelay = 25;
    rc = WriteConfigPage(&icp, kMpi2ConfigActionPageWriteCurrent);
    if (rc != AB_SUCCESS) {
      DebugLog("PrepareForPDFirmwareDownload: SetIOUnitPage1 failed rval %d\n", rc);
      std::free(icp.pData);
      return rc;
    }
  }
  std::free(icp.pData);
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

uint32_t GetPHYConnections(AB_LIB_CMD_PARAM_S *rec) {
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

uint32_t diagCall(AB_LIB_CMD_PARAM_S *rec, uint8_t sub) {
  const uint8_t type = static_cast<const uint8_t *>(rec->pData)[0];
  return DiagBufferRequest(rec->ctrlId, sub, kDiagUniqueIdBase | type);
}

}  // namespace

uint32_t SendReceiveDiagBufferQueryFunc(AB_LIB_CMD_PARAM_S *rec) {
  if (rec->dataSize >= 8 && !rec->pData) {
    DebugLog("SendReceiveDiagBufferQueryFunc: Memory alloc failed for PtrDiagnosticBufferQuery\n");
    return AB_ERR_NO_MEMORY;
  }
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 8, &rc) ? diagCall(rec, 3) : rc;
}

uint32_t DiagBufferRegisterFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  if (!diagBlock(rec, 104, &rc)) return rc;
  uint32_t size = 0;
  std::memcpy(&size, static_cast<const uint8_t *>(rec->pData) + 4, 4);
  if (size <= 0x4000 || size % 4) return kIrErrDiagParam;
  return diagCall(rec, 1);
}

uint32_t DiagBufferReadFunc(AB_LIB_CMD_PARAM_S *rec) {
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

uint32_t DiagBufferUnregisterFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 1, &rc) ? diagCall(rec, 2) : rc;
}

uint32_t DiagBufferReleaseFunc(AB_LIB_CMD_PARAM_S *rec) {
  uint32_t rc = AB_SUCCESS;
  return diagBlock(rec, 1, &rc) ? diagCall(rec, 5) : rc;
}

uint32_t SendDCMDPassthru(AB_LIB_CMD_PARAM_S *rec) {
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
