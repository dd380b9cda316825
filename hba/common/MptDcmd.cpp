#include "hba/common/MptDcmd.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Messages.h"

namespace hba {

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

[[nodiscard]] uint32_t GetSASConfigPageFunc(const ConfigOps &ops, AB_LIB_CMD_PARAM_S *rec) {
  if (!rec || !rec->pData) {
    MptLog(*ops.lib, kMptLogFail, "GetSASConfigPageFunc: Either plcp or pData was NULL");
    return AB_ERR_NULL_POINTER;
  }
  AB_DCMD_INPUT_S *dcmd = dcmdOf(rec);
  if (dcmd->dataTransferlength <= kBlockHead) {
    MptLog(*ops.lib, kMptLogFail, "GetSASConfigPageFunc: dataTransferLength (%d) < VZ_SAS_CONFIG_PAGE (%d)\n", dcmd->dataTransferlength,
             32);
    return AB_ERR_BUFFER_TOO_SMALL;
  }
  if (!dcmd->pData) return AB_ERR_NULL_POINTER;
  auto *block = static_cast<VZ_SAS_CONFIG_PAGE *>(dcmd->pData);
  const uint32_t room = dcmd->dataTransferlength - kBlockHead;  // no copy passes the block's end
  AB_CONFIG_PAGE_S icp{};
  fillRequest(*block, &icp, rec->ctrlId);
  uint32_t rc = ops.size(&icp);
  // Only the adapter's answer that it has no such page is "no such page": a
  // size request that failed otherwise answers its own status.
  if (rc != AB_SUCCESS && !IsInvalidPage(rc)) {
    MptLog(*ops.lib, kMptLogFail, "GetSASConfigPageFunc: Getting configuration page size failed, rval 0x%x\n", rc);
    return rc;
  }
  if (rc != AB_SUCCESS || icp.dataLen == 0) {
    MptLog(*ops.lib, kMptLogFail, "GetSASConfigPageFunc: Invalid configuration page requested. Page type = %x, Ext Page type = %x, Page "
             "number = %x",
             block->pageType, block->extPageType, block->pageNumber);
    return kMptErrNoSuchPage;
  }
  const uint32_t pageSize = icp.dataLen;
  uint32_t words = extended(*block) ? block->extPageLength : block->pageLength;
  if (words == 0) words = room / 4;
  const uint32_t wanted = std::min({4 * words, pageSize, room});
  switch (block->action) {
    case kActionHeader: {
      AB_CONFIG_PAGE_S again{};
      fillRequest(*block, &again, rec->ctrlId);
      rc = ops.size(&again);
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
      rc = ops.read(&icp, block->action);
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
      rc = ops.read(&icp, kActionReadNvram);
      if (rc == AB_SUCCESS) {
        std::memcpy(icp.pData, block->page, std::min(wanted, icp.dataLen));
        rc = ops.write(&icp, kActionWriteNvram);
      }
      std::free(icp.pData);
      return rc;
    }
    default:
      return AB_ERR_INVALID_PARAM;
  }
}

[[nodiscard]] uint32_t GetControllerConnectorInfo(const ConfigOps &ops, uint32_t ctrlId, VZ_SAS_CONNECTORS *out) {
  std::memset(out, 0, sizeof *out);
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ops.readPage(ctrlId, kMpi2PageTypeManufacturing, 0, 7, 0, sizeof(Mpi2ManufacturingPage7), &raw,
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

namespace {

// One CONFIG exchange of the whole SAS IO unit page 1 in either direction.
[[nodiscard]] uint32_t exchangeIoUnit1(const MptLib &lib, AB_CONFIG_PAGE_S *icp, uint8_t action, std::vector<uint8_t> *page) {
  AB_MPI_IOCTL_S mpi;
  const bool write = action == kMpi2ConfigActionPageWriteCurrent;
  const uint32_t length = static_cast<uint32_t>(page->size());
  uint32_t rc = SendConfig(lib, icp, action, write ? 0 : length, write ? page->data() : nullptr, write ? length : 0,
                           &mpi, "SetIOUnitPage1");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(lib, &mpi));
  if (rc == AB_SUCCESS) rc = CheckReply(mpi.pReplyFrame);
  if (rc == AB_SUCCESS && !write) std::memcpy(page->data(), mpi.pDataRead, length);
  FreeMpiIoctl(&mpi);
  return rc;
}

}  // namespace

[[nodiscard]] uint32_t EnsureDeviceMissingDelays(const ConfigOps &ops, uint32_t ctrlId) {
  const MptLib &lib = *ops.lib;
  // The page's own header gives its length and whether it may be changed;
  // it is read and written whole.
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.Header.PageNumber = 1;
  icp.request.ExtPageType = kMpi2ExtPageTypeSasIoUnit;
  uint32_t rc = ops.size(&icp);
  if (rc == AB_SUCCESS && icp.dataLen < sizeof(Mpi2SasIoUnitPage1)) rc = kMptStatusBase + kMpi2IocStatusConfigInvalidData;
  std::vector<uint8_t> page;
  if (rc == AB_SUCCESS) {
    page.assign(icp.dataLen, 0);
    rc = exchangeIoUnit1(lib, &icp, kMpi2ConfigActionPageReadCurrent, &page);
  }
  if (rc != AB_SUCCESS) {
    MptLog(lib, kMptLogFail, "PrepareForPDFirmwareDownload: GetSasIOUnitPage1 failed rval %d\n", rc);
    return rc;
  }
  Mpi2SasIoUnitPage1 head;
  std::memcpy(&head, page.data(), sizeof head);
  MptLog(lib, kMptLogProgress, "PrepareForPDFirmwareDownload: ReportDeviceMissingDelay: %d IODeviceMissingDelay: %d\n",
         head.ReportDeviceMissingDelay, head.IODeviceMissingDelay);
  if (head.ReportDeviceMissingDelay != 0 && head.IODeviceMissingDelay != 0) return AB_SUCCESS;
  if (head.ReportDeviceMissingDelay == 0) head.ReportDeviceMissingDelay = 60;
  if (head.IODeviceMissingDelay == 0) head.IODeviceMissingDelay = 25;
  const uint8_t attributes = icp.request.Header.PageType & 0xF0;
  if (attributes != 0x10 && attributes != 0x20) return AB_SUCCESS;  // the adapter does not let it change
  std::memcpy(page.data(), &head, sizeof head);
  rc = exchangeIoUnit1(lib, &icp, kMpi2ConfigActionPageWriteCurrent, &page);
  if (rc != AB_SUCCESS) MptLog(lib, kMptLogFail, "PrepareForPDFirmwareDownload: SetIOUnitPage1 failed rval %d\n", rc);
  return rc;
}

bool ReadExtPage(const ConfigOps &ops, uint32_t ctrlId, uint8_t ext, uint32_t address, uint32_t size,
                 std::vector<uint8_t> *out) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = size;
  icp.pData = std::calloc(1, size);
  if (!icp.pData) return false;
  icp.request.Header.PageType = kMpi2PageTypeExtended;
  icp.request.ExtPageType = ext;
  icp.request.PageAddress = address;
  uint32_t rc = ops.read(&icp, kMpi2ConfigActionPageReadCurrent);
  out->assign(std::max<uint32_t>(size, icp.dataLen), 0);
  if (rc == AB_SUCCESS) std::memcpy(out->data(), icp.pData, icp.dataLen);
  std::free(icp.pData);
  return rc == AB_SUCCESS;
}

namespace {

constexpr uint32_t kDevicePgadHandle = 0x20000000;

}  // namespace

[[nodiscard]] uint32_t ReadPhyAttachment(const ConfigOps &ops, uint32_t ctrlId, uint8_t phy, AB_PHY_ATTACHMENT_S *out) {
  *out = AB_PHY_ATTACHMENT_S{};
  void *phyPage = nullptr;
  uint32_t rc = ops.readPage(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasPhy, 0, phy, sizeof(Mpi2SasPhyPage0),
                             &phyPage, nullptr);
  if (rc != AB_SUCCESS) return rc;
  const auto *pp = static_cast<const Mpi2SasPhyPage0 *>(phyPage);
  const uint16_t handle = pp->AttachedDevHandle;
  const uint8_t attachedPhy = pp->AttachedPhyIdentifier;
  std::free(phyPage);
  void *devPage = nullptr;
  rc = ops.readPage(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasDevice, 0, kDevicePgadHandle | handle,
                    sizeof(Mpi2SasDevicePage0), &devPage, nullptr);
  // A PHY with nothing attached names handle 0, which has no device page:
  // that is an answer (nothing attached), not a failed read.
  if (rc != AB_SUCCESS) return handle == 0 ? AB_SUCCESS : rc;
  const auto *dp = static_cast<const Mpi2SasDevicePage0 *>(devPage);
  out->attachedDevHandle = handle;
  out->attachedPhyId = attachedPhy;
  out->deviceInfo = dp->DeviceInfo;
  out->sasAddress = dp->SASAddress;
  std::free(devPage);
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t GetSASPhyConnection(const ConfigOps &ops, uint32_t ctrlId, AB_PHY_CONNECTIONS_S *list) {
  AB_CONFIG_PAGE_S probe{};
  probe.ctrlId = ctrlId;
  probe.dataLen = sizeof(Mpi2SasIoUnitPage0);
  probe.pData = std::calloc(1, probe.dataLen);
  if (!probe.pData) {
    MptLog(*ops.lib, kMptLogFail, "GetSASPhyConnection: Memory alloc failed\n");
    return AB_ERR_NO_MEMORY;
  }
  probe.request.Header.PageType = kMpi2PageTypeExtended;
  probe.request.ExtPageType = kMpi2ExtPageTypeSasIoUnit;
  uint32_t rc = ops.read(&probe, kMpi2ConfigActionPageReadCurrent);
  if (rc != AB_SUCCESS) {
    std::free(probe.pData);
    return rc;
  }
  const uint8_t numPhys = static_cast<const Mpi2SasIoUnitPage0 *>(probe.pData)->NumPhys;
  std::free(probe.pData);
  list->count = numPhys;
  uint8_t code = 0;
  // A PHY whose pages cannot be read is left unwritten and the others are
  // still read; the first failure is the answer, so that no caller takes
  // the PHY for one with nothing attached.
  uint32_t result = AB_SUCCESS;
  for (uint32_t i = 0; i < numPhys; ++i) {
    AB_PHY_ATTACHMENT_S attached;
    const uint32_t read = ReadPhyAttachment(ops, ctrlId, static_cast<uint8_t>(i), &attached);
    if (read != AB_SUCCESS) {
      MptLog(*ops.lib, kMptLogFail, "GetSASPhyConnection: PHY %u could not be read, rval 0x%x\n", i, read);
      if (result == AB_SUCCESS) result = read;
      code = 0;
      continue;
    }
    const uint32_t info = attached.deviceInfo;
    switch (info & 7) {
      case 0: code = 0; continue;
      case 1: case 2: case 3: code = static_cast<uint8_t>(info & 7); break;
      default: if (code == 0) continue; break;
    }
    if (i >= kMptMaxTopologyPhys) continue;  // the record holds 24 PHYs
    AB_PHY_CONNECTION_S &e = list->phy[i];
    e.sasAddress = attached.sasAddress;
    e.attachedPhyId = attached.attachedPhyId;
    e.typeAndFlags = static_cast<uint8_t>(code | ((info >> 7) & 1u) << 3 | (info & 0x70u) | ((info >> 8) & 1u) << 7);
    e.targetFlags = static_cast<uint8_t>((e.targetFlags & ~3u) | ((info >> 9) & 3u));
  }
  return result;
}

}  // namespace hba
