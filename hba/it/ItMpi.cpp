/*
 * Reads and writes an IT adapter's configuration pages, firmware facts, version texts and driver
 * event data. Much of it is a thin layer that calls the shared hba functions with ItMptLib() and,
 * for page reads, the size cache in gABSystemIT. setConfigPageSize fills that cache from the table
 * of known sizes, and GetConfigPage and ReadConfigPage pass it on. The typed readers for IOC page
 * 0 and the expander pages build on ReadConfigPage, while the event calls go straight to
 * DriverPassThru. ItConfigOps gathers the page functions into one table for shared code such as
 * the manufacturing-page restore.
 */
#include "hba/it/ItMpi.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ambrisol/AbLibCommand.h"
#include "hba/common/HbaOs.h"
#include "hba/common/MptCtrlInfo.h"
#include "hba/common/MptFlash.h"
#include "hba/it/ItDebug.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTransport.h"
#include "mpi2/Mpi2FirmwareImage.h"

namespace it {

uint32_t GetConfigPageSize(AB_CONFIG_PAGE_S *icp) { return hba::GetConfigPageSize(ItMptLib(), icp); }

[[nodiscard]] uint32_t GetConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  return hba::GetConfigPage(ItMptLib(), gABSystemIT.pageSizeCache, icp, action);
}

// On success the page arrives in a heap buffer that the caller must release with free, as
// GetIOCPage0 and readExpanderPage do. `length` receives the size of the data and may be null when
// the caller has no use for it.
[[nodiscard]] uint32_t ReadConfigPage(uint32_t ctrlId, uint8_t type, uint8_t ext, uint8_t number, uint32_t address, uint32_t size,
                        void **out, uint32_t *length) {
  return hba::ReadConfigPage(ItMptLib(), gABSystemIT.pageSizeCache, ctrlId, type, ext, number, address, size, out,
                             length);
}

[[nodiscard]] uint32_t WriteConfigPage(AB_CONFIG_PAGE_S *icp, uint8_t action) {
  DebugLog(kItLogStep, "%s: Enter: ", "WriteConfigPage");
  hba::AB_MPI_IOCTL_S mpi;
  uint32_t rc = hba::SendConfig(ItMptLib(), icp, action, 0, icp->pData, icp->dataLen, &mpi, "WriteConfigPage");
  if (rc != AB_SUCCESS) return rc;
  rc = static_cast<uint32_t>(SendMpiIoctl(&mpi));
  // The reply frame is examined only after the ioctl itself succeeded; otherwise the transport's
  // status is the one returned. A write can therefore reach the adapter and still fail here, by
  // the status in its reply.
  if (rc == AB_SUCCESS) rc = hba::CheckReply(mpi.pReplyFrame);
  if (rc != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: Failed to write configuration page: pageType %d, pageNumber %d, dataLen %d, rval 0x%X",
             "WriteConfigPage", icp->request.Header.PageType, icp->request.Header.PageNumber, icp->dataLen, rc);
  hba::FreeMpiIoctl(&mpi);
  DebugLog(kItLogStep, "%s: Exit: rval 0x%x", "WriteConfigPage", rc);
  return rc;
}

// Clears the whole cache before filling it, so sizes from an earlier initialisation do not
// survive. Pages without a row in the table keep a zero entry.
void setConfigPageSize() {
  DebugLog(kItLogFail, "%s: Entry", "setConfigPageSize");
  std::memset(gABSystemIT.pageSizeCache, 0, sizeof gABSystemIT.pageSizeCache);
  for (size_t i = 0; i < hba::kKnownPageSizeCount; ++i) {
    const hba::PageSizeRow &r = hba::kKnownPageSizes[i];
    // Type and number index the cache directly, so rows outside these bounds are skipped rather
    // than written past the array. A row of type 5, number 2 lands in pageSizeCache[5][2]; a row
    // with number 16 is dropped.
    if (r.type < 31 && r.number < 16) gABSystemIT.pageSizeCache[r.type][r.number] = r.size;
  }
  DebugLog(kItLogFail, "%s: Exit", "setConfigPageSize");
}

namespace {
constexpr const char *kStarLine = "**********************************************************\n";
}  // namespace

// Fetches the facts through the shared code and dumps them to the log. The fields of `out` are
// read only after success, because a failed request need not have filled them.
[[nodiscard]] uint32_t GetIOCFacts(uint32_t ctrlId, Mpi2IocFactsReply *out) {
  DebugLog(kItLogStep, "GetIOFacts Entry\n");
  uint32_t rc = hba::GetIOCFacts(ItMptLib(), ctrlId, out);
  if (rc == AB_SUCCESS) {
    DebugLog(kItLogPages, "%s", kStarLine);
    DebugLog(kItLogPages, "*  IOC Facts Reply - MPI Adapter 0x%x", ctrlId);
    DebugLog(kItLogPages, "%s", kStarLine);
    DebugLog(kItLogPages, "\tFW Version          - 0x%x", out->FWVersion);
    DebugLog(kItLogPages, "\tIOCRequestFrameSize - 0x%x", out->IOCRequestFrameSize);
    DebugLog(kItLogPages, "\tIOCMaxChainSegmentSize - 0x%x", out->IOCMaxChainSegmentSize);
    DebugLog(kItLogPages, "\tMaxInitiators       - 0x%x", out->MaxInitiators);
    DebugLog(kItLogPages, "\tMaxTargets          - 0x%x", out->MaxTargets);
    DebugLog(kItLogPages, "\tMaxSasExpanders     - 0x%x", out->MaxSasExpanders);
    DebugLog(kItLogPages, "\tMaxEnclosures       - 0x%x", out->MaxEnclosures);
    DebugLog(kItLogPages, "\tHighPriorityCredit  - 0x%x", out->HighPriorityCredit);
    DebugLog(kItLogPages, "\tReplyFrameSize      - 0x%x", out->ReplyFrameSize);
    DebugLog(kItLogPages, "\tMaxDevHandle        - 0x%x", out->MaxDevHandle);
    DebugLog(kItLogPages, "\tMaxPersistentEntries - 0x%x", out->MaxPersistentEntries);
    DebugLog(kItLogPages, "\n");
  }
  DebugLog(kItLogStep, "GetIOCFacts Exit rval = %d\n", rc);
  return rc;
}

// `page` is written only on success; when the read fails the caller's structure keeps its former
// content.
[[nodiscard]] uint32_t GetIOCPage0(uint32_t ctrlId, Mpi2IocPage0 *page) {
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeIoc, 0, 0, 0, sizeof *page, &raw, &length);
  if (rc != AB_SUCCESS) return rc;
  std::memset(page, 0, sizeof *page);
  // The adapter's page may be shorter or longer than this structure. A shorter one leaves the
  // zeroed tail in place, a longer one is cut at the structure's size.
  std::memcpy(page, raw, std::min<size_t>(sizeof *page, length));
  std::free(raw);
  DebugLog(kItLogPages, "*  IOC Page 0 Settings - MPI Adapter 0x%x", ctrlId);
  DebugLog(kItLogPages, "\tVendorID - 0x%X", page->VendorID);
  DebugLog(kItLogPages, "\tDeviceID - 0x%X", page->DeviceID);
  DebugLog(kItLogPages, "\tRevisionID - %d", page->RevisionID);
  DebugLog(kItLogPages, "\tClassCode - 0x%X", page->ClassCode);
  DebugLog(kItLogPages, "\tSubsystemVendorID - 0x%X", page->SubsystemVendorID);
  DebugLog(kItLogPages, "\tSubsystemID - 0x%X", page->SubsystemID);
  DebugLog(kItLogPages, "\n");
  return AB_SUCCESS;
}

[[nodiscard]] uint32_t UploadImage(uint32_t ctrlId, uint8_t type, void *buffer, uint32_t size, uint32_t offset, uint32_t *actual) {
  return hba::UploadImage(ItMptLib(), ctrlId, type, buffer, size, offset, actual, kItUploadChunk);
}

// Formats the version word kept from discovery's IOC facts, without a request to the adapter. An
// unknown controller also answers AB_SUCCESS and leaves `text` untouched, so a caller should give
// it a defined value beforehand.
uint32_t GetFirmwareVersion(uint32_t ctrlId, char *text) {
  const CABCtrl *ctrl = CABSystem_GetCtrl(ctrlId);
  if (!ctrl) {
    DebugLog(kItLogFail, "%s: Invalid Controller \n", "GetFirmwareVersion");
    return AB_SUCCESS;
  }
  uint32_t v = ctrl->m_iocFactsReply.FWVersion;
  DebugLog(kItLogStep, "Firmware Vesion : 0x%x\n", v);
  std::snprintf(text, hba::kMptVersionTextRoom, "%.2d.%.2d.%.2d.%.2d", static_cast<int>((v >> 24) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
  DebugLog(kItLogStep, "%s: GetFirmwareVersion: FW Package Ver %s", "GetFirmwareVersion", text);
  return AB_SUCCESS;
}

// GetPackageVersion bounds its output by kMptVersionTextRoom, so the controller's own field must
// have exactly that room to be a valid target.
static_assert(sizeof(CABCtrl::packageVersion) == hba::kMptVersionTextRoom);
// Reads the first 256 bytes of the firmware image from the adapter and formats the version in its
// header. With a null `text` the upload still runs and its status is returned. An unknown
// controller gives AB_SUCCESS with `text` unchanged.
[[nodiscard]] uint32_t GetPackageVersion(uint32_t ctrlId, char *text) {
  if (!CABSystem_GetCtrl(ctrlId)) {
    DebugLog(kItLogFail, "%s: Invalid Controller \n", "GetPackageVersion");
    return AB_SUCCESS;
  }
  auto *head = static_cast<uint8_t *>(std::calloc(1, 256));
  if (!head) return AB_ERR_NO_MEMORY;
  uint32_t actual = 0;
  uint32_t rc = UploadImage(ctrlId, kMpi2FwImageTypeFirmware, head, 256, 0, &actual);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: UploadImage failed, rval:0x%x, bytesRead = %d", "GetPackageVersion", rc, actual);
  } else if (text) {
    const size_t at = offsetof(MPI2_FW_IMAGE_HEADER, PackageVersion);
    // The header stores the version little-endian, so the byte at offset 3 is the major number and
    // is printed first.
    std::snprintf(text, hba::kMptVersionTextRoom, "%.2d.%.2d.%.2d.%.2d", head[at + 3], head[at + 2], head[at + 1],
                  head[at]);
    DebugLog(kItLogProgress, "%s: FW Package Ver [%s]", "GetPackageVersion", text);
  }
  std::free(head);
  DebugLog(kItLogStep, "%s: Exit", "GetPackageVersion");
  return rc;
}

// Uploads twice: first 256 bytes to learn the first image's size, then that image plus the header
// behind it, whose signature decides the answer. A failed upload or allocation and an unknown
// controller also give 0, so 0 does not prove a definite no.
uint8_t is64BitProcessorCapable(uint32_t ctrlId) {
  DebugLog(kItLogStep, "is64BitProcessorCapable: is64BitProcessorCapable Entry \n");
  if (!CABSystem_GetCtrl(ctrlId)) {
    DebugLog(kItLogFail, "%s: Invalid Controller \n", "is64BitProcessorCapable");
    return 0;
  }
  auto *head = static_cast<uint8_t *>(std::calloc(1, 256));
  if (!head) return 0;
  uint32_t actual = 0;
  uint32_t rc = UploadImage(ctrlId, kMpi2FwImageTypeFirmware, head, 256, 0, &actual);
  if (rc != AB_SUCCESS) {
    DebugLog(kItLogFail, "%s: UploadImage failed, rval = 0x%x, bytesRead = %d", "is64BitProcessorCapable", rc, actual);
    std::free(head);
    return 0;
  }
  uint32_t imageSize = 0;
  std::memcpy(&imageSize, head + offsetof(MPI2_FW_IMAGE_HEADER, ImageSize), sizeof imageSize);
  std::free(head);
  // The header after the first image must lie inside what the adapter
  // holds; an image size past the flash region is not believed.
  if (actual < sizeof(MPI2_FW_IMAGE_HEADER) || imageSize > actual - sizeof(MPI2_FW_IMAGE_HEADER)) {
    // The test for a full header comes first so that the subtraction cannot wrap. With a 256-byte
    // header and `actual` at 1000, an image size of 744 passes and 745 ends here.
    DebugLog(kItLogProgress, "is64BitProcessorCapable : Exit \n");
    return 0;
  }
  // The second header starts at offset imageSize, so the buffer needs 256 bytes beyond it: an
  // image of 0x1000 bytes takes 0x1100, with the header at 0x1000.
  const uint32_t total = imageSize + 256;
  auto *image = static_cast<uint8_t *>(std::calloc(1, total));
  if (!image) {
    DebugLog(kItLogProgress, "is64BitProcessorCapable : Exit \n");
    return 0;
  }
  uint8_t answer = 0;
  if (UploadImage(ctrlId, kMpi2FwImageTypeFirmware, image, total, 0, &actual) == AB_SUCCESS) {
    uint32_t sig0 = 0;
    std::memcpy(&sig0, image + imageSize + offsetof(MPI2_FW_IMAGE_HEADER, Signature0), sizeof sig0);
    DebugLog(kItLogFail, "is64BitProcessorCapable: Signature0 0x%x", sig0);
    if ((sig0 & 0xA5155AFFu) <= 1) {
      uint16_t product = 0;
      std::memcpy(&product, image + imageSize + offsetof(MPI2_FW_IMAGE_HEADER, ProductID), sizeof product);
      DebugLog(kItLogFail, "is64BitProcessorCapable: ProductID 0x%x", product);
      answer = 1;
    }
  }
  std::free(image);
  return answer;
}

[[nodiscard]] uint32_t GetAdapterInfoCommon(uint32_t ctrlId, zol2_adapter_info *out) {
  return hba::GetAdapterInfoCommon(ItMptLib(), ctrlId, out);
}

[[nodiscard]] uint32_t GetEventsPage(uint32_t ctrlId, void *buffer, uint32_t length) {
  // Zeroed beforehand, so records the driver leaves unfilled read as zeros. The count logged below
  // is the number of 200-byte records that fit the buffer: a length of 10000 gives 50.
  std::memset(buffer, 0, length);
  uint32_t rc = DriverPassThru(ctrlId, MSGZOL_EVENTREPORT, buffer, length);
  DebugLog(kItLogStep, "GetEventsPage : Exit returned %d events with rval = %x\n", length / 200, rc);
  return rc;
}

[[nodiscard]] uint32_t EnableDriverEvents(uint32_t ctrlId, const uint8_t mask[16]) {
  uint8_t copy[16];
  // The driver call gets a local copy, which keeps the caller's const mask out of its reach.
  // `copy` is a real array, so its sizeof is 16, whereas `mask` is a pointer here.
  std::memcpy(copy, mask, sizeof copy);
  return DriverPassThru(ctrlId, MSGZOL_EVENTENABLE, copy, sizeof copy);
}

[[nodiscard]] uint32_t QueryDriverEvents(uint32_t ctrlId, uint8_t out[20]) {
  // The literal 20 is needed because `out` is a pointer in this function and sizeof would give the
  // pointer's size.
  std::memset(out, 0, 20);
  return DriverPassThru(ctrlId, MSGZOL_EVENTQUERY, out, 20);
}

namespace {

// One extended page into `out` (`size` bytes, zeroed first); the page is
// dumped at the page level. A shorter answer than the page is a failure.
[[nodiscard]] uint32_t readExpanderPage(uint32_t ctrlId, uint8_t number, uint32_t address, void *out, uint32_t size,
                          const char *name) {
  std::memset(out, 0, size);
  void *raw = nullptr;
  uint32_t length = 0;
  uint32_t rc = ReadConfigPage(ctrlId, kMpi2PageTypeExtended, kMpi2ExtPageTypeSasExpander, number, address, size,
                               &raw, &length);
  // Turning a short page into an error keeps the copy below from reading past the end of `raw`;
  // `out` then stays all zeros.
  if (rc == AB_SUCCESS && length < size) rc = AB_ERR_INVALID_PARAM;
  if (rc == AB_SUCCESS) {
    std::memcpy(out, raw, size);
    DebugHexDump(kItLogPages, name, out, size);
  }
  // Reached on failure as well; `raw` starts as null, which free accepts.
  std::free(raw);
  return rc;
}

}  // namespace

[[nodiscard]] uint32_t GetSASExpanderPage0(uint32_t ctrlId, uint8_t form, uint16_t handle, Mpi2SasExpanderPage0 *out) {
  // Form 1 asks for the expander with exactly this handle. Other values ask for the one after it,
  // so a walk begins with handle 0xFFFF and goes on with each handle returned.
  const uint32_t address = (form == 1 ? kMpi2PgadForm2 : kMpi2PgadFormGetNext) | handle;
  uint32_t rc = readExpanderPage(ctrlId, 0, address, out, sizeof *out, "SAS Expander Page 0");
  if (rc != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: Error getting SAS Expander Page 0 for Page Address 0x%x   rval 0x%x",
             "GetSASExpanderPage0", address, rc);
  return rc;
}

[[nodiscard]] uint32_t GetSASExpanderPage1(uint32_t ctrlId, uint8_t form, uint16_t handle, uint8_t phy, Mpi2SasExpanderPage1 *out) {
  // Form 1 names the expander's phy 0, form 2 the given phy, and other values request the next
  // entry after the handle. The phy sits in bits 16 to 23: phy 5 on handle 0x0009 gives 0x00050009
  // beside the form bits.
  uint32_t address = kMpi2PgadFormGetNext | handle;
  if (form == 1) address = kMpi2PgadForm1 | handle;
  if (form == 2) address = kMpi2PgadForm1 | static_cast<uint32_t>(phy) << 16 | handle;
  uint32_t rc = readExpanderPage(ctrlId, 1, address, out, sizeof *out, "SAS Expander Page 1");
  if (rc != AB_SUCCESS)
    DebugLog(kItLogFail, "%s: Error getting SAS Expander Page 1 for Page Address 0x%x rval 0x%x",
             "GetSASExpanderPage1", address, rc);
  return rc;
}

// The table is static because its address is kept by others, among them the table in ItManPageLib,
// and must stay valid for the life of the program.
const hba::ConfigOps &ItConfigOps() {
  static const hba::ConfigOps ops = {&ItMptLib(), GetConfigPageSize, GetConfigPage, WriteConfigPage, ReadConfigPage};
  return ops;
}

}  // namespace it
