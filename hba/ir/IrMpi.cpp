/*
 * Carries the IR library's requests to the IOC: configuration pages, IOC facts, RAID actions and
 * version words read from the firmware in flash. Much of it passes IrMptLib() to shared code. The
 * requests sent from here go through SendMpiIoctl, then CheckReply on the reply frame, then
 * FreeMpiIoctl. Page reads share the size cache in gABSystemIR, and IOC page 6 relies on facts
 * already stored in the controller.
 */
#include "hba/ir/IrMpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/MptCtrlInfo.h"
#include "hba/ir/IrDebug.h"
#include "hba/ir/IrFlash.h"
#include "hba/ir/IrOs.h"
#include "hba/ir/IrStatus.h"
#include "mpi2/Mpi2FirmwareImage.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTransport.h"

namespace ir {
namespace {

// Sizes by page type and number, 32 numbers to a type: type 2, number 3 is entry 67. An entry of 0
// means that no size is known.
uint32_t gConfigPageSize[31 * 32];


}  // namespace

uint32_t CheckReply(const void *reply) { return hba::CheckReply(reply); }

// Must run before getConfigurationPageSize can give anything but 0. A row needs a type below 31
// and a number below 32 to land inside the table.
void setConfigPageSize() {
  std::memset(gConfigPageSize, 0, sizeof gConfigPageSize);
  for (size_t i = 0; i < hba::kKnownPageSizeCount; ++i) {
    const hba::PageSizeRow &r = hba::kKnownPageSizes[i];
    gConfigPageSize[r.type * 32u + r.number] = r.size;
  }
}

[[nodiscard]] uint32_t getConfigurationPageSize(uint8_t type, uint8_t number) {
  // Both limits are needed: type 1 with number 32 would give index 64, which is the entry of type
  // 2, number 0.
  if (type >= 31 || number >= 32) return 0;
  return gConfigPageSize[type * 32u + number];
}

uint32_t GetConfigPageSize(AB_CONFIG_PAGE_S *icp) { return hba::GetConfigPageSize(IrMptLib(), icp); }

[[nodiscard]] uint32_t GetConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  return hba::GetConfigPage(IrMptLib(), gABSystemIR.pageSizeCache, icp, action);
}

[[nodiscard]] uint32_t WriteConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  // The page's size is asked for first; if that fails, no write is sent.
  uint32_t rc = GetConfigPageSize(icp);
  if (rc != AB_SUCCESS) return rc;
  AB_MPI_IOCTL_S mpi;
  rc = hba::SendConfig(IrMptLib(), icp, action, 0, icp->pData, icp->dataLen, &mpi, "WriteConfigPage");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  // A successful ioctl means only that the request was carried; whether the IOC accepted it stands
  // in the reply frame. The frame must be checked before FreeMpiIoctl releases it.
  if (rc == AB_SUCCESS) rc = CheckReply(mpi.pReplyFrame);
  if (rc != AB_SUCCESS)
    DebugLog("WriteConfigPage: Failed to get configuration page: pageType %d, pageNumber %d, dataLen %d, rval 0x%X\n",
             icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rc);
  FreeMpiIoctl(&mpi);
  return rc;
}

bool IsIntegratedRaidCapable(const Mpi2IocFactsReply &facts) {
  // The header version counts only at message version 0x0105: there 0x0D00 passes and 0x0C00 does
  // not, while message version 0x0200 passes with any header version.
  bool recent = facts.MsgVersion > 0x0105 || (facts.MsgVersion == 0x0105 && facts.HeaderVersion >= 0x0D00);
  return recent && (facts.IOCCapabilities & kMpi2IocCapIntegratedRaid) != 0;
}

uint32_t GetIOCFacts(uint32_t ctrlId, Mpi2IocFactsReply *out) { return hba::GetIOCFacts(IrMptLib(), ctrlId, out); }

[[nodiscard]] uint32_t RaidActionRequest(AB_RAID_ACTION_S *ra) {
  // Zeroed so that a buffer not allocated below stays null, which the allocation check and the
  // clean-up on failure both depend on.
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
  // With dataSize 0 neither data buffer is needed, so their being null is no error then.
  if (!mpi.pMessageFrame || !mpi.pReplyFrame || (ra->dataSize && !mpi.pDataWrite && !mpi.pDataRead)) {
    DebugLog("RaidActionRequest: Memory alloc failed\n");
    FreeMpiIoctl(&mpi);
    return AB_ERR_NO_MEMORY;
  }
  auto *req = static_cast<Mpi2RaidActionRequest *>(mpi.pMessageFrame);
  *req = ra->request;
  // Set after the caller's request has been copied, so these fields hold whatever the caller left
  // in them.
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
    // Copied before the check, so the caller has the IOC's reply even when it is a refusal. If the
    // ioctl itself fails, ra->reply stays as it was.
    std::memcpy(&ra->reply, mpi.pReplyFrame, sizeof ra->reply);
    rc = CheckReply(mpi.pReplyFrame);
  }
  FreeMpiIoctl(&mpi);
  return rc;
}

[[nodiscard]] uint32_t GetIOCPage6(uint32_t ctrlId, Mpi2IocPage6 *page) {
  CABCtrl *ctrl = gABSystemIR.GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog("GetIOCPage6: pCtrl is NULL, ctrlId %d\n", ctrlId);
    return AB_ERR_INVALID_CTRL;
  }
  // Decided from the stored facts, so an adapter without integrated RAID is answered without a
  // request to it.
  if (!IsIntegratedRaidCapable(ctrl->m_iocFactsReply)) return kIrErrNoRaidSupport;
  AB_CONFIG_PAGE_S icp{};
  icp.ctrlId = ctrlId;
  icp.dataLen = sizeof *page;
  icp.pData = std::calloc(1, sizeof *page);
  if (!icp.pData) return AB_ERR_NO_MEMORY;
  icp.request.Header.PageType = kMpi2PageTypeIoc;
  icp.request.Header.PageNumber = 6;
  uint32_t rc = GetConfigPage(&icp, kMpi2ConfigActionPageReadCurrent);
  // Bounded by both lengths: a longer page is cut to the structure, and after a shorter one the
  // rest of *page keeps what the caller had there.
  if (rc == AB_SUCCESS) std::memcpy(page, icp.pData, std::min<size_t>(sizeof *page, icp.dataLen));
  std::free(icp.pData);
  return rc;
}

[[nodiscard]] uint32_t ReadConfigPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length) {
  return hba::ReadConfigPage(IrMptLib(), gABSystemIR.pageSizeCache, ctrlId, type, ext, number, address, size, out,
                             length);
}

namespace {

[[nodiscard]] uint32_t readPage(uint32_t ctrlId, uint8_t ext, uint8_t number, uint32_t address, uint32_t size, void **out) {
  return ReadConfigPage(ctrlId, kMpi2PageTypeExtended, ext, number, address, size, out, nullptr);
}

constexpr uint32_t kInitiatorBits = 0x70;  // SMP, STP and SSP initiator

}  // namespace

const hba::ConfigOps &IrConfigOps() {
  static const hba::ConfigOps ops = {&IrMptLib(), GetConfigPageSize, GetConfigPage, WriteConfigPage, ReadConfigPage};
  return ops;
}

[[nodiscard]] uint32_t ReadPhyAttachment(uint32_t ctrlId, uint8_t phy, AB_PHY_ATTACHMENT_S *out) {
  return hba::ReadPhyAttachment(IrConfigOps(), ctrlId, phy, out);
}

// Rebuilds the controller's list of distinct attached SAS addresses. The count is cleared first,
// so a failed page read leaves an empty list. Several PHYs that lead to the same address, as in a
// wide port, make one entry.
[[nodiscard]] uint32_t GetSASPhyConnection(CABCtrl *ctrl) {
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
  // ExtPageLength counts 4-byte words. Without the comparison, a length shorter than the fixed
  // part would wrap in the unsigned subtraction and give a huge number of entries.
  uint32_t room = length > offsetof(Mpi2SasIoUnitPage0, PhyData)
                      ? (length - offsetof(Mpi2SasIoUnitPage0, PhyData)) / sizeof(Mpi2SasIoUnit0PhyData)
                      : 0;
  uint32_t phys = std::min<uint32_t>(io->NumPhys, room);
  for (uint32_t i = 0; i < phys; ++i) {
    const Mpi2SasIoUnit0PhyData &d = io->PhyData[i];
    // Disabled PHYs and those without an initiator bit are passed over, but i still counts them,
    // because it is the PHY number used in the next read.
    if (!(d.ControllerPhyDeviceInfo & kInitiatorBits) || (d.PhyFlags & kMpi2SasIoUnit0PhyFlagsPhyDisabled)) continue;
    AB_PHY_ATTACHMENT_S attached;
    // A PHY that cannot be read leaves the ports short: the first such
    // failure is the answer, the PHYs after it are still read.
    const uint32_t read = ReadPhyAttachment(ctrl->ctrlId, static_cast<uint8_t>(i), &attached);
    if (read != AB_SUCCESS && rc == AB_SUCCESS) rc = read;
    // A device handle of 0 means that nothing is attached to this PHY.
    if (read != AB_SUCCESS || attached.attachedDevHandle == 0) continue;
    const uint64_t address = attached.sasAddress;
    bool known = false;
    for (uint32_t k = 0; k < ctrl->sasConnectionCount; ++k) known = known || ctrl->sasConnections[k] == address;
    // An address is added once and while there is room; with the array full, further addresses are
    // left out and rc does not change.
    if (!known && ctrl->sasConnectionCount < std::size(ctrl->sasConnections))
      ctrl->sasConnections[ctrl->sasConnectionCount++] = address;
  }
  std::free(raw);
  return rc;
}

[[nodiscard]] uint32_t GetAdapterInfoCommon(uint32_t ctrlId, zol2_adapter_info *out) {
  return hba::GetAdapterInfoCommon(IrMptLib(), ctrlId, out);
}

namespace {

// Formats the four bytes of the header word at `at` (highest first) after
// uploading the first `length` bytes of the firmware in flash; `text` has
// hba::kMptVersionTextRoom bytes, room for three digits in every place.
[[nodiscard]] uint32_t flashVersionText(const char *who, uint32_t ctrlId, uint32_t length, size_t at, char *text) {
  // `length` must reach past at + 3, as the four bytes formatted below are taken from this buffer.
  auto *head = static_cast<uint8_t *>(std::calloc(1, length));
  if (!head) return AB_ERR_NO_MEMORY;
  uint32_t actual = 0;
  uint32_t rc = UploadImage(ctrlId, kMpi2FwImageTypeFirmware, head, length, 0, &actual);
  if (rc != AB_SUCCESS) {
    DebugLog("%s: UploadImage failed, rval = 0x%x, bytesRead = %d", who, rc, actual);
  } else {
    std::snprintf(text, hba::kMptVersionTextRoom, "%.2d.%.2d.%.2d.%.2d", head[at + 3], head[at + 2], head[at + 1],
                  head[at]);
  }
  std::free(head);
  return rc;
}

}  // namespace

[[nodiscard]] uint32_t GetFirmwareVersion(uint32_t ctrlId, char *text) {
  return flashVersionText("GetFirmwareVersion", ctrlId, 512, offsetof(MPI2_FW_IMAGE_HEADER, FWVersion), text);
}

// flashVersionText limits its output to kMptVersionTextRoom and not to the caller's buffer, so a
// smaller packageVersion field could be overrun if passed as `text`.
static_assert(sizeof(CABCtrl::packageVersion) == hba::kMptVersionTextRoom);
[[nodiscard]] uint32_t GetPackageVersion(uint32_t ctrlId, char *text) {
  return flashVersionText("GetPackageVersion", ctrlId, 256, offsetof(MPI2_FW_IMAGE_HEADER, PackageVersion), text);
}

}  // namespace ir
