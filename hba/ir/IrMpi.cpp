#include "hba/ir/IrMpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrStatus.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"

namespace ir {
namespace {

struct PageSizeRow {
  uint8_t type;  // ExtPageType for extended pages
  uint8_t number;
  uint16_t size;
};
constexpr PageSizeRow kKnownPageSizes[] = {
    {0x00, 0, 20},
    {0x00, 1, 8},
    {0x00, 3, 10},
    {0x00, 5, 48},
    {0x00, 6, 28},
    {0x00, 7, 40},
    {0x00, 8, 40},
    {0x00, 9, 32},
    {0x00, 10, 20},
    {0x00, 11, 48},
    {0x01, 0, 28},
    {0x01, 1, 24},
    {0x01, 6, 60},
    {0x01, 7, 32},
    {0x01, 8, 24},
    {0x02, 1, 32},
    {0x02, 2, 112},
    {0x02, 3, 96},
    {0x02, 4, 24},
    {0x08, 0, 44},
    {0x08, 1, 64},
    {0x09, 0, 76},
    {0x09, 1, 260},
    {0x09, 2, 12},
    {0x09, 3, 12},
    {0x09, 4, 108},
    {0x09, 5, 32},
    {0x09, 6, 8},
    {0x09, 7, 64},
    {0x09, 8, 8},
    {0x09, 9, 8},
    {0x09, 10, 8},
    {0x09, 11, 8},
    {0x09, 12, 8},
    {0x09, 13, 8},
    {0x09, 14, 8},
    {0x09, 15, 8},
    {0x09, 16, 8},
    {0x09, 17, 8},
    {0x09, 18, 8},
    {0x09, 19, 8},
    {0x09, 20, 8},
    {0x09, 21, 8},
    {0x09, 22, 8},
    {0x09, 23, 8},
    {0x09, 24, 8},
    {0x09, 25, 8},
    {0x09, 26, 8},
    {0x09, 27, 8},
    {0x09, 28, 8},
    {0x09, 29, 8},
    {0x09, 30, 8},
    {0x09, 31, 8},
    {0x0A, 0, 120},
    {0x0A, 1, 36},
    {0x10, 0, 36},
    {0x10, 1, 32},
    {0x10, 4, 48},
    {0x10, 5, 28},
    {0x10, 6, 28},
    {0x10, 7, 32},
    {0x10, 8, 20},
    {0x11, 0, 60},
    {0x11, 1, 44},
    {0x12, 0, 56},
    {0x12, 1, 48},
    {0x13, 0, 32},
    {0x13, 1, 28},
    {0x13, 2, 24},
    {0x13, 3, 32},
    {0x13, 4, 40},
    {0x14, 0, 68},
    {0x15, 0, 40},
    {0x16, 0, 56},
    {0x17, 0, 28},
    {0x18, 0, 36},
    {0x19, 0, 156},
    {0x19, 1, 156},
    {0x1A, 0, 12},
    {0x1A, 1, 12},
    {0x1A, 2, 12},
    {0x1A, 3, 12},
    {0x1A, 4, 12},
    {0x1A, 5, 12},
    {0x1A, 6, 12},
    {0x1A, 7, 12},
    {0x1A, 8, 12},
    {0x1A, 9, 12},
    {0x1A, 10, 12},
    {0x1A, 11, 12},
    {0x1A, 12, 12},
    {0x1A, 13, 12},
    {0x1A, 14, 12},
    {0x1A, 15, 12},
    {0x1A, 16, 12},
    {0x1A, 17, 12},
    {0x1A, 18, 12},
    {0x1A, 19, 12},
    {0x1A, 20, 12},
    {0x1A, 21, 12},
    {0x1A, 22, 12},
    {0x1A, 23, 12},
    {0x1A, 24, 12},
    {0x1A, 25, 12},
    {0x1A, 26, 12},
    {0x1A, 27, 12},
    {0x1A, 28, 12},
    {0x1A, 29, 12},
    {0x1A, 30, 12},
    {0x1A, 31, 12},
};

uint32_t gConfigPageSize[31 * 32];

constexpr uint8_t kLogPageType = 0x14;

bool isExtended(const Mpi2ConfigRequest &r) { return (r.Header.PageType & kMpi2PageTypeMask) == kMpi2PageTypeExtended; }
uint8_t cacheType(const Mpi2ConfigRequest &r) { return isExtended(r) ? r.ExtPageType : (r.Header.PageType & kMpi2PageTypeMask); }

// The descriptor of one CONFIG exchange: the request copy, a reply and the
// optional page buffer in the given direction.
uint32_t sendConfig(AB_CONFIG_PAGE_S *icp, uint8_t action, uint32_t dataIn, const void *dataOut, uint32_t outLen,
                    AB_MPI_IOCTL_S *mpi, const char *who) {
  std::memset(mpi, 0, sizeof *mpi);
  mpi->ctrlId = icp->ctrlId;
  mpi->pMessageFrame = IrAllocLow(sizeof(Mpi2ConfigRequest));
  mpi->pReplyFrame = IrAllocLow(kIrReplySize);
  if (dataIn) mpi->pDataRead = IrAllocLow(dataIn);
  if (outLen) mpi->pDataWrite = IrAllocLow(outLen);
  if (!mpi->pMessageFrame || !mpi->pReplyFrame || (dataIn && !mpi->pDataRead) || (outLen && !mpi->pDataWrite)) {
    DebugLog("%s: Memory alloc failed\n", who);
    FreeMpiIoctl(mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2ConfigRequest *>(mpi->pMessageFrame);
  *req = icp->request;
  req->Action = action;
  req->Function = kMpi2FunctionConfig;
  req->VP_ID = req->VF_ID = 0;
  mpi->messageFrameSize = sizeof(Mpi2ConfigRequest);
  mpi->replyFrameSize = kIrReplySize;
  mpi->dataReadSize = dataIn;
  if (outLen) {
    std::memcpy(mpi->pDataWrite, dataOut, outLen);
    mpi->dataWriteSize = outLen;
    mpi->dataDirection = 1;
  }
  return AB_SUCCESS;
}

}  // namespace

uint32_t CheckReply(const void *reply) {
  uint16_t status;
  std::memcpy(&status, static_cast<const uint8_t *>(reply) + 14, sizeof status);
  status &= kMpi2IocStatusMask;
  return status ? kIrMpiStatusBase + status : AB_SUCCESS;
}

void setConfigPageSize() {
  std::memset(gConfigPageSize, 0, sizeof gConfigPageSize);
  for (const PageSizeRow &r : kKnownPageSizes) gConfigPageSize[r.type * 32u + r.number] = r.size;
}

uint32_t getConfigurationPageSize(uint8_t type, uint8_t number) {
  if (type >= 31 || number >= 32) return 0;
  return gConfigPageSize[type * 32u + number];
}

uint32_t GetConfigPageSize(AB_CONFIG_PAGE_S *icp) {
  AB_MPI_IOCTL_S mpi;
  uint32_t rc = sendConfig(icp, kMpi2ConfigActionPageHeader, 0, nullptr, 0, &mpi, "GetConfigPageSize");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc == AB_SUCCESS) {
    rc = CheckReply(mpi.pReplyFrame);
    if (rc != AB_SUCCESS) {
      DebugLog("GetConfigPageSize: Error: maskedIOCStatus = 0x%x", rc - kIrMpiStatusBase);
    } else {
      const auto *reply = static_cast<const Mpi2ConfigReply *>(mpi.pReplyFrame);
      icp->request.Header = reply->Header;
      if (isExtended(icp->request)) {
        icp->dataLen = reply->ExtPageLength * 4u;
        icp->request.ExtPageLength = reply->ExtPageLength;
      } else {
        icp->dataLen = reply->Header.PageLength * 4u;
      }
    }
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t GetConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  Mpi2ConfigRequest &r = icp->request;
  uint32_t callerLen = icp->dataLen;
  uint8_t type = cacheType(r);
  uint8_t number = r.Header.PageNumber;
  bool cacheable = type < 31 && number < 16;
  bool logPage = isExtended(r) && r.ExtPageType == kLogPageType && number == 0;
  uint16_t cached = cacheable ? gABSystemIR.pageSizeCache[type][number] : 0;
  // A page whose size changes (a configuration, a volume's member list)
  // can have grown since its size was cached: the reply's header tells,
  // and the page is read again at its new size.
  for (int attempt = 0;; ++attempt) {
    if (cached == 0 || logPage) {
      uint32_t rc = GetConfigPageSize(icp);
      if (rc != AB_SUCCESS) return rc;
      if (cacheable) gABSystemIR.pageSizeCache[type][number] = static_cast<uint16_t>(icp->dataLen);
    } else {
      icp->dataLen = cached;
      if (isExtended(r))
        r.ExtPageLength = static_cast<uint16_t>(cached / 4);
      else
        r.Header.PageLength = static_cast<uint8_t>(cached / 4);
    }
    if (action != 0 && action != 1 && action != 5 && action != 6) {
      DebugLog("GetConfigPage: Invalid Action requested (0x%x) \n", action);
      return AB_ERR_INVALID_PARAM;
    }
    AB_MPI_IOCTL_S mpi;
    uint32_t rc = sendConfig(icp, action, icp->dataLen, nullptr, 0, &mpi, "GetConfigPage");
    if (rc != AB_SUCCESS) return rc;
    rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
    if (rc != AB_SUCCESS) {
      DebugLog("GetConfigPage: SendMpiIoctl failed with rval = %d \n", rc);
      FreeMpiIoctl(&mpi);
      return rc;
    }
    rc = CheckReply(mpi.pReplyFrame);
    if (rc == AB_SUCCESS && cached != 0 && !logPage && attempt == 0) {
      Mpi2ConfigReply reply;
      std::memcpy(&reply, mpi.pReplyFrame, sizeof reply);
      const uint32_t actual = isExtended(r) ? uint32_t{reply.ExtPageLength} * 4 : uint32_t{reply.Header.PageLength} * 4;
      if (actual > icp->dataLen) {
        DebugLog("GetConfigPage: page grew from %d to %d bytes, reading it again\n", icp->dataLen, actual);
        FreeMpiIoctl(&mpi);
        gABSystemIR.pageSizeCache[type][number] = 0;
        cached = 0;
        continue;
      }
    }
    if (rc == AB_SUCCESS) {
      if (callerLen < icp->dataLen || !icp->pData) {
        void *grown = std::realloc(icp->pData, icp->dataLen);
        if (!grown) {
          icp->dataLen = callerLen;
          FreeMpiIoctl(&mpi);
          return AB_ERR_NO_MEMORY;
        }
        icp->pData = grown;
      }
      std::memcpy(icp->pData, mpi.pDataRead, icp->dataLen);
      DebugLog(
          "GetConfigPage: Successfully obtained configuration page: pageType %d, pageNumber %d, dataLen %d, rval "
          "0x%X\n",
          r.Header.PageType, number, icp->dataLen, rc);
    } else {
      DebugLog("GetConfigPage: Failed to get configuration page: pageType %d, pageNumber %d, dataLen %d, rval 0x%X\n",
               r.Header.PageType, number, icp->dataLen, rc);
    }
    FreeMpiIoctl(&mpi);
    return rc;
  }
}

uint32_t WriteConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  uint32_t rc = GetConfigPageSize(icp);
  if (rc != AB_SUCCESS) return rc;
  AB_MPI_IOCTL_S mpi;
  rc = sendConfig(icp, action, 0, icp->pData, icp->dataLen, &mpi, "WriteConfigPage");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc == AB_SUCCESS) rc = CheckReply(mpi.pReplyFrame);
  if (rc != AB_SUCCESS)
    DebugLog("WriteConfigPage: Failed to get configuration page: pageType %d, pageNumber %d, dataLen %d, rval 0x%X\n",
             icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rc);
  FreeMpiIoctl(&mpi);
  return rc;
}

bool IsIntegratedRaidCapable(const Mpi2IocFactsReply &facts) {
  bool recent = facts.MsgVersion > 0x0105 || (facts.MsgVersion == 0x0105 && facts.HeaderVersion >= 0x0D00);
  return recent && (facts.IOCCapabilities & kMpi2IocCapIntegratedRaid) != 0;
}

uint32_t GetIOCFacts(uint32_t ctrlId, Mpi2IocFactsReply *out) {
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ctrlId;
  mpi.pMessageFrame = IrAllocLow(sizeof(Mpi2IocFactsRequest));
  mpi.pReplyFrame = IrAllocLow(sizeof(Mpi2IocFactsReply));
  mpi.pSenseData = IrAllocLow(256);
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || !mpi.pSenseData) {
    DebugLog("GetIOCFacts: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  static_cast<Mpi2IocFactsRequest *>(mpi.pMessageFrame)->Function = kMpi2FunctionIocFacts;
  mpi.messageFrameSize = sizeof(Mpi2IocFactsRequest);
  mpi.replyFrameSize = sizeof(Mpi2IocFactsReply);
  mpi.senseDataSize = 256;
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc == AB_SUCCESS)
    std::memcpy(out, mpi.pReplyFrame, sizeof *out);
  else
    DebugLog("IOC Facts rVal :%d\n", rc);
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t RaidActionRequest(AB_RAID_ACTION_S *ra) {
  AB_MPI_IOCTL_S mpi{};
  mpi.ctrlId = ra->ctrlId;
  mpi.pMessageFrame = IrAllocLow(sizeof(Mpi2RaidActionRequest));
  mpi.pReplyFrame = IrAllocLow(kIrReplySize);
  const bool out = ra->direction == 1;
  if (ra->dataSize) {
    if (out)
      mpi.pDataWrite = IrAllocLow(ra->dataSize);
    else
      mpi.pDataRead = IrAllocLow(ra->dataSize);
  }
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || (ra->dataSize && !mpi.pDataWrite && !mpi.pDataRead)) {
    DebugLog("RaidActionRequest: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2RaidActionRequest *>(mpi.pMessageFrame);
  *req = ra->request;
  req->Function = kMpi2FunctionRaidAction;
  req->VP_ID = req->VF_ID = 0;
  mpi.messageFrameSize = sizeof(Mpi2RaidActionRequest);
  mpi.replyFrameSize = kIrReplySize;
  if (ra->dataSize && out) {
    std::memcpy(mpi.pDataWrite, ra->pData, ra->dataSize);
    mpi.dataWriteSize = ra->dataSize;
    mpi.dataDirection = 1;
  } else if (ra->dataSize) {
    mpi.dataReadSize = ra->dataSize;
  }
  std::memset(mpi.pReplyFrame, 0, kIrReplySize);
  uint32_t rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  if (rc == AB_SUCCESS) {
    std::memcpy(&ra->reply, mpi.pReplyFrame, sizeof ra->reply);
    rc = CheckReply(mpi.pReplyFrame);
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

uint32_t GetIOCPage6(uint32_t ctrlId, Mpi2IocPage6 *page) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("GetIOCPage6: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  if (!IsIntegratedRaidCapable(ctrl->m_iocFactsReply)) return kIrErrNoRaidSupport;
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = sizeof *page;
  icp.pData = std::calloc(1, sizeof *page);
  if (!icp.pData) return AB_ERR_NO_MEMORY;
  icp.request.Header.PageType = kMpi2PageTypeIoc;
  icp.request.Header.PageNumber = 6;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  if (rc == AB_SUCCESS) std::memcpy(page, icp.pData, std::min<size_t>(sizeof *page, icp.dataLen));
  std::free(icp.pData);
  return rc;
}

uint32_t ReadConfigPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length) {
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = size;
  icp.pData = std::calloc(1, size);
  if (!icp.pData) return AB_ERR_NO_MEMORY;
  icp.request.Header.PageType = type;
  icp.request.Header.PageNumber = number;
  icp.request.ExtPageType = ext;
  icp.request.PageAddress = address;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  if (rc != AB_SUCCESS) {
    std::free(icp.pData);
    return rc;
  }
  *out = icp.pData;
  if (length) *length = icp.dataLen;
  return AB_SUCCESS;
}

namespace {

uint32_t readPage(uint32_t ctrlId, uint8_t ext, uint8_t number, uint32_t address, uint32_t size, void **out) {
  return ReadConfigPage(ctrlId, kMpi2PageTypeExtended, ext, number, address, size, out, nullptr);
}

constexpr uint32_t kInitiatorBits = 0x70;  // SMP, STP and SSP initiator
constexpr uint32_t kDevicePgadHandle = 0x20000000;

}  // namespace

uint32_t ReadPhyAttachment(uint32_t ctrlId, uint8_t phy, AB_PHY_ATTACHMENT_S *out) {
  *out = AB_PHY_ATTACHMENT_S{};
  void *phyPage = nullptr;
  uint32_t rc = readPage(ctrlId, kMpi2ExtPageTypeSasPhy, 0, phy, sizeof(Mpi2SasPhyPage0), &phyPage);
  if (rc != AB_SUCCESS) return rc;
  const auto *pp = static_cast<const Mpi2SasPhyPage0 *>(phyPage);
  const uint16_t handle = pp->AttachedDevHandle;
  const uint8_t attachedPhy = pp->AttachedPhyIdentifier;
  std::free(phyPage);
  void *devPage = nullptr;
  rc = readPage(ctrlId, kMpi2ExtPageTypeSasDevice, 0, kDevicePgadHandle | handle, sizeof(Mpi2SasDevicePage0), &devPage);
  if (rc != AB_SUCCESS) return rc;
  const auto *dp = static_cast<const Mpi2SasDevicePage0 *>(devPage);
  out->attachedDevHandle = handle;
  out->attachedPhyId = attachedPhy;
  out->deviceInfo = dp->DeviceInfo;
  out->sasAddress = dp->SASAddress;
  std::free(devPage);
  return AB_SUCCESS;
}

uint32_t GetSASPhyConnection(CABCtrl *ctrl) {
  ctrl->sasConnectionCount = 0;
  void *raw = nullptr;
  uint32_t rc = readPage(ctrl->ctrlId, kMpi2ExtPageTypeSasIoUnit, 0, 0, sizeof(Mpi2SasIoUnitPage0), &raw);
  if (rc != AB_SUCCESS) {
    DebugLog("GetSASPhyConnection: GetSasIOUnitPage0 failed\n");
    return rc;
  }
  auto *io = static_cast<Mpi2SasIoUnitPage0 *>(raw);
  // The page's own length bounds the PHY entries read.
  uint32_t length = io->Header.ExtPageLength * 4u;
  uint32_t room = length > offsetof(Mpi2SasIoUnitPage0, PhyData)
                      ? (length - offsetof(Mpi2SasIoUnitPage0, PhyData)) / sizeof(Mpi2SasIoUnit0PhyData)
                      : 0;
  uint32_t phys = std::min<uint32_t>(io->NumPhys, room);
  for (uint32_t i = 0; i < phys; ++i) {
    const Mpi2SasIoUnit0PhyData &d = io->PhyData[i];
    if (!(d.ControllerPhyDeviceInfo & kInitiatorBits) || (d.PhyFlags & kMpi2SasIoUnit0PhyFlagsPhyDisabled)) continue;
    AB_PHY_ATTACHMENT_S attached;
    rc = ReadPhyAttachment(ctrl->ctrlId, static_cast<uint8_t>(i), &attached);
    if (rc != AB_SUCCESS) continue;
    const uint64_t address = attached.sasAddress;
    bool known = false;
    for (uint32_t k = 0; k < ctrl->sasConnectionCount; ++k) known = known || ctrl->sasConnections[k] == address;
    if (!known && ctrl->sasConnectionCount < std::size(ctrl->sasConnections))
      ctrl->sasConnections[ctrl->sasConnectionCount++] = address;
  }
  std::free(raw);
  return rc;
}

uint32_t GetAdapterInfoCommon(uint32_t ctrlId, zol2_adapter_info *out) {
  std::memset(out, 0, sizeof *out);
  unsigned long request = VMWARE_NATIVE_DRV_SUPPORT ? MSGZOL_IOCINFO : ZOL2IOCINFO;
  uint32_t rc = DriverPassThru(ctrlId, request, out, sizeof *out, nullptr);
  if (rc != AB_SUCCESS) return rc;
  DebugLog("Adapter Information Page\n");
  switch (out->AdapterType) {
    case 1: DebugLog("\t\tAdapter Type is SCSI OVER FC.\n"); break;
    case 6: DebugLog("\t\tAdapter Type is SAS3.\n"); break;
    case 0: DebugLog("\t\tAdapter Type is SCSI.\n"); break;
    default: DebugLog("\t\tUnknown Adapter Type.\n"); break;
  }
  auto v = [](uint32_t x, int shift) { return static_cast<int>((x >> shift) & 0xFFu); };
  DebugLog("\t\tPort Number: %d\n", out->MpiPortNumber);
  DebugLog("\t\tPCI Device Id: 0x%x  Revision: 0x%x\n", out->PciDeviceId, out->PciDeviceHwRev);
  DebugLog("\t\tSubsystem Id: 0x%x  Vendor: 0x%x\n", out->SubSystem, out->SubSystemVendorId);
  DebugLog("\t\tFirmware Version: %02d.%02d.%02d.%02d\n", v(out->MpiFirmwareVersion, 24), v(out->MpiFirmwareVersion, 16),
           v(out->MpiFirmwareVersion, 8), v(out->MpiFirmwareVersion, 0));
  DebugLog("\t\tBIOS Version: %02d.%02d.%02d.%02d\n", v(out->BiosVersion, 24), v(out->BiosVersion, 16),
           v(out->BiosVersion, 8), v(out->BiosVersion, 0));
  DebugLog("\t\tDriver Version: %.32s\n", out->DriverVersion);
  DebugLog("\t\tPCI Device: %d  Function: %d  Bus: %d\n", msgzolPciDevice(out->PciInfo.location),
           msgzolPciFunction(out->PciInfo.location), v(out->PciInfo.location, 8));
  return AB_SUCCESS;
}

namespace {

// Formats the four bytes of the header word at `at` (highest first) after
// uploading the first `length` bytes of the firmware in flash; a byte
// over 99 shortens the text rather than passing the 12 bytes of room.
uint32_t flashVersionText(const char *who, uint32_t ctrlId, uint32_t length, size_t at, char *text) {
  auto *head = static_cast<uint8_t *>(std::calloc(1, length));
  if (!head) return AB_ERR_NO_MEMORY;
  uint32_t actual = 0;
  uint32_t rc = UploadImage(ctrlId, kMpi2FwImageTypeFirmware, head, length, 0, &actual);
  if (rc != AB_SUCCESS) {
    DebugLog("%s: UploadImage failed, rval = 0x%x, bytesRead = %d", who, rc, actual);
  } else {
    std::snprintf(text, 12, "%.2d.%.2d.%.2d.%.2d", head[at + 3], head[at + 2], head[at + 1], head[at]);
  }
  std::free(head);
  return rc;
}

}  // namespace

uint32_t GetFirmwareVersion(uint32_t ctrlId, char *text) {
  return flashVersionText("GetFirmwareVersion", ctrlId, 512, offsetof(MPI2_FW_IMAGE_HEADER, FWVersion), text);
}

uint32_t GetPackageVersion(uint32_t ctrlId, char *text) {
  return flashVersionText("GetPackageVersion", ctrlId, 256, offsetof(MPI2_FW_IMAGE_HEADER, PackageVersion), text);
}

}  // namespace ir
