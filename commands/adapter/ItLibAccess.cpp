#include "commands/adapter/ItLibAccess.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/framework/CpController.h"
#include "cli/services/MessageCatalogue.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "data/drive/DrivePlace.h"
#include "model/provider/AmbrisolItDp.h"
#include "cli/services/TypedNumber.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace itcmd {
namespace {

constexpr std::uint32_t kOpcodeConfigPage = 0x07040000;
constexpr std::size_t kPageHead = 31;  // the page request's head before the page data
constexpr std::uint8_t kDirBoth = 3;
constexpr std::uint8_t kActionHeader = 0;
constexpr std::uint8_t kPageTypeExtended = 15;
constexpr std::uint8_t kCtrlUploadImage = 44;

// One configuration-page request: the firmware-command block pointing at a
// head of 31 bytes and the page data behind it.
[[nodiscard]] int sendPageRequest(std::uint8_t type, std::uint32_t libCtrlId, std::vector<std::uint8_t>& request) {
  AB_DCMD_INPUT_S block{};
  block.dataTransferlength = static_cast<std::uint32_t>(request.size());
  block.opcode = kOpcodeConfigPage;
  block.direction = kDirBoth;
  block.pData = request.data();
  return libraryRequest(type, libCtrlId, AB_PASSTHRU_CMD_TYPE, AB_PASSTHRU_DCMD, &block,
                        static_cast<std::uint32_t>(sizeof block), 1);
}

void fillPageHead(std::vector<std::uint8_t>& request, const PageSel& sel, std::uint8_t action, std::uint8_t marker) {
  request[0] = action;
  request[1] = marker;
  request[6] = sel.extType;
  request[20] = sel.version;
  request[22] = sel.number;
  request[23] = sel.type;
}

// Controller properties once read successfully stay valid for the run.
std::map<std::pair<std::uint8_t, std::uint32_t>, std::vector<std::uint8_t>>& propsCache() {
  static std::map<std::pair<std::uint8_t, std::uint32_t>, std::vector<std::uint8_t>> cache;
  return cache;
}

}  // namespace

bool adapterOf(CpController* controller, AdapterRef* out) {
  if (controller == nullptr || out == nullptr) return false;
  Controller* model = controller->getController();
  if (model == nullptr) return false;
  auto* id = dynamic_cast<AbItCtrlId*>(model->getControllerId());
  if (id == nullptr) return false;
  if (id->getType() != kIdTypeItLibrary && id->getType() != kIdTypeIrLibrary) return false;
  out->type = id->getType();
  out->libCtrlId = id->getLibCtrlId();
  return true;
}

[[nodiscard]] int sendToLibrary(std::uint8_t type, AB_LIB_CMD_PARAM_S* record) {
  AmbrisolItDp* provider = AmbrisolItDp::create(type);
  if (provider == nullptr) return 1;
  return provider->processCommand(record);
}

namespace {

AB_LIB_CMD_PARAM_S requestRecord(std::uint32_t libCtrlId, std::uint8_t group, std::uint8_t command, void* data,
                                 std::uint32_t dataSize, std::uint8_t byte16, std::uint16_t deviceId) {
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = group;
  record.cmd = command;
  record.ctrlId = libCtrlId;
  record.pdDeviceId = deviceId;
  *AB_CmdParamAt(&record, AB_CMD_PARAM_BYTE16) = byte16;
  record.dataSize = dataSize;
  record.pData = data;
  return record;
}

struct FailedReadName {
  std::uint8_t read;
  const char* name;
};
constexpr FailedReadName kFailedReadNames[] = {
    {AB_FAILED_READ_IOC_PAGE0, "The adapter's IOC page 0"},
    {AB_FAILED_READ_FLASH_IMAGE, "The image in the adapter's flash"},
    {AB_FAILED_READ_SLOT_STATUS, "The drive's slot status"},
    {AB_FAILED_READ_ENCLOSURE_PAGE, "The enclosure page of the drive's enclosure"},
};

}  // namespace

[[nodiscard]] int libraryRequest(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t group, std::uint8_t command, void* data,
                   std::uint32_t dataSize, std::uint8_t byte16, std::uint16_t deviceId) {
  AB_LIB_CMD_PARAM_S record = requestRecord(libCtrlId, group, command, data, dataSize, byte16, deviceId);
  return sendToLibrary(type, &record);
}

[[nodiscard]] int libraryChange(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t group, std::uint8_t command, void* data,
                                std::uint32_t dataSize, std::uint8_t byte16, std::uint16_t deviceId,
                                std::uint8_t* failedRead, DriveReadsAnswer* driveReads) {
  AB_LIB_CMD_PARAM_S record = requestRecord(libCtrlId, group, command, data, dataSize, byte16, deviceId);
  const int status = sendToLibrary(type, &record);
  *failedRead = status != 0 ? *AB_CmdParamAt(&record, AB_CMD_PARAM_FAILED_READ) : 0;
  if (driveReads != nullptr) {
    *driveReads = DriveReadsAnswer{};
    if (*failedRead == AB_FAILED_READ_DRIVE_PAGE) {
      driveReads->pages = *AB_CmdParamAt(&record, AB_CMD_PARAM_DRIVE_PAGES);
      std::memcpy(&driveReads->unread, AB_CmdParamAt(&record, AB_CMD_PARAM_DRIVE_UNREAD), sizeof driveReads->unread);
      std::memcpy(&driveReads->driveStatus, AB_CmdParamAt(&record, AB_CMD_PARAM_DRIVE_STATUS),
                  sizeof driveReads->driveStatus);
      std::memcpy(&driveReads->positionStatus, AB_CmdParamAt(&record, AB_CMD_PARAM_POSITION_STATUS),
                  sizeof driveReads->positionStatus);
    }
  }
  return status;
}

const char* failedReadName(std::uint8_t failedRead) {
  for (const FailedReadName& row : kFailedReadNames)
    if (row.read == failedRead) return row.name;
  return nullptr;
}

// A controller's information, once read, serves the rest of the run (a
// report reads it for many sections).
std::map<std::pair<std::uint8_t, std::uint32_t>, std::vector<std::uint8_t>>& ctrlInfoCache() {
  static std::map<std::pair<std::uint8_t, std::uint32_t>, std::vector<std::uint8_t>> cache;
  return cache;
}

[[nodiscard]] int getItCtrlInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  auto& cache = ctrlInfoCache();
  const auto key = std::make_pair(type, libCtrlId);
  auto found = cache.find(key);
  if (found != cache.end()) {
    if (out != nullptr) std::memcpy(out, found->second.data(), kCtrlInfoSize);
    return 0;
  }
  std::vector<std::uint8_t> info(kCtrlInfoSize, 0);
  const int status = libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_INFO, info.data(),
                                    static_cast<std::uint32_t>(info.size()));
  // After a failure nothing the library may have left half-filled is read.
  if (status != 0) std::fill(info.begin(), info.end(), 0);
  else cache[key] = info;
  if (out != nullptr) std::memcpy(out, info.data(), info.size());
  return status;
}

[[nodiscard]] int getItCtrlProps(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  auto& cache = propsCache();
  const auto key = std::make_pair(type, libCtrlId);
  auto found = cache.find(key);
  if (found != cache.end()) {
    if (out != nullptr) std::memcpy(out, found->second.data(), kCtrlPropsSize);
    return 0;
  }
  std::vector<std::uint8_t> props(kCtrlPropsSize, 0);
  const int status = libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_PROPERTIES, props.data(),
                                    static_cast<std::uint32_t>(props.size()));
  if (status != 0) std::fill(props.begin(), props.end(), 0);
  else cache[key] = props;
  if (out != nullptr) std::memcpy(out, props.data(), kCtrlPropsSize);
  return status;
}

[[nodiscard]] int getItPdList(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  if (out == nullptr) return -1;
  std::vector<std::uint8_t> list(kPdListSize, 0);
  const int status = libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, list.data(),
                                    static_cast<std::uint32_t>(list.size()));
  if (status != 0) return status;
  const std::uint32_t count = std::max<std::uint32_t>(pdListCount(list.data()), 1);
  std::memcpy(out, list.data(), kPdListHeadSize + count * kPdListEntrySize);
  return 0;
}

std::uint32_t pdListCount(const std::uint8_t* list) {
  return std::min(u32At(list, 4), kPdListMaxEntries);
}

std::uint16_t pdListDeviceId(const std::uint8_t* list, std::uint32_t i) {
  return u16At(list, kPdListHeadSize + i * kPdListEntrySize);
}

static_assert(offsetof(QdxPdAddress, enclosureDeviceId) == 2);
static_assert(offsetof(QdxPdAddress, slotNumber) == 5);

std::uint16_t pdListEnclosureId(const std::uint8_t* list, std::uint32_t i) {
  return u16At(list, kPdListHeadSize + i * kPdListEntrySize + offsetof(QdxPdAddress, enclosureDeviceId));
}

std::uint8_t pdListSlot(const std::uint8_t* list, std::uint32_t i) {
  return list[kPdListHeadSize + i * kPdListEntrySize + offsetof(QdxPdAddress, slotNumber)];
}

[[nodiscard]] int getItPdInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t deviceId, std::uint8_t* out,
                              std::uint8_t* failedRead, ItPdPageReads* pageReads) {
  std::vector<std::uint8_t> info(kPdInfoSize, 0);
  std::uint8_t failed = 0;
  DriveReadsAnswer unread;
  int status = libraryChange(type, libCtrlId, AB_PD_CMD_TYPE, AB_PD_GET_INFO, info.data(),
                             static_cast<std::uint32_t>(info.size()), 0, deviceId, &failed, &unread);
  if (pageReads != nullptr) *pageReads = ItPdPageReads{};
  // Only the position rests on that page: what does not show it reads the
  // drive whole.
  if (status != 0 && failed == AB_FAILED_READ_ENCLOSURE_LEVEL) {
    if (pageReads != nullptr) pageReads->position = status;
    status = 0;
    failed = 0;
  }
  if (status != 0 && failed == AB_FAILED_READ_DRIVE_ENCLOSURE && pageReads != nullptr) {
    *pageReads = ItPdPageReads{status, status};
    status = 0;
    failed = 0;
  }
  // Whole but for what rests on the drive's own reads that failed (and
  // with them its enclosure or position).
  if (status != 0 && failed == AB_FAILED_READ_DRIVE_PAGE && pageReads != nullptr) {
    // Each read keeps its own status: the answer's is the enclosure
    // page's when the cache could not read it.
    pageReads->drive = unread.driveStatus != 0 ? static_cast<int>(unread.driveStatus) : status;
    pageReads->pages = unread.pages;
    pageReads->unread = unread.unread;
    if ((unread.unread & AB_DRIVE_UNREAD_ENCLOSURE) != 0) pageReads->enclosure = status;
    if ((unread.unread & AB_DRIVE_UNREAD_POSITION) != 0)
      pageReads->position = unread.positionStatus != 0 ? static_cast<int>(unread.positionStatus) : status;
    status = 0;
    failed = 0;
  }
  if (failedRead != nullptr) *failedRead = failed;
  if (status == 0 && out != nullptr) std::memcpy(out, info.data(), info.size());
  return status;
}

UnreadDevice unreadListedDevice(std::uint8_t ctrl, std::uint16_t enclosure, std::uint8_t slot, std::uint16_t deviceId,
                                std::uint8_t failedRead, const char* driveText) {
  char path[32];
  if (enclosure != deviceId) {
    std::snprintf(path, sizeof path, "/c%u/s%u", static_cast<unsigned>(ctrl), static_cast<unsigned>(slot));
    if (driveText != nullptr) return {path, driveText, false};
    return {path, driveInfoUnreadText(DrivePlace{enclosure, slot, deviceId, 0, true}),
            false};
  }
  std::snprintf(path, sizeof path, "/c%u/e%u", static_cast<unsigned>(ctrl), static_cast<unsigned>(enclosure));
  if (failedRead == AB_FAILED_READ_ENCLOSURE_PAGE) return {path, enclosurePageUnread(enclosure), true};
  return {path, "Failed to get the information of enclosure " + std::to_string(enclosure), true};
}

[[nodiscard]] int getItEnclList(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out,
                                std::vector<EnclPageUnread>* unread) {
  if (unread != nullptr) unread->clear();
  if (out == nullptr) return -1;
  std::memset(out, 0, kEnclListSize);
  std::uint8_t failedRead = 0;
  const int status = libraryChange(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, out,
                                   static_cast<std::uint32_t>(kEnclListSize), 0, 0, &failedRead);
  if (status == AB_ERR_INVALID_CTRL) printMessage(1, "Invalid controller ID\n");
  const bool pageRead = failedRead == AB_FAILED_READ_ENCLOSURE_PAGE || failedRead == AB_FAILED_READ_ENCLOSURE_CONFIG ||
                        failedRead == AB_FAILED_READ_ENCLOSURE_STATUS;
  if (status == 0 || !pageRead || unread == nullptr) return status;
  const std::uint32_t count = std::min<std::uint32_t>(u32At(out, 0), static_cast<std::uint32_t>(std::size(QdxEnclList{}.encl)));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = out + offsetof(QdxEnclList, encl) + i * sizeof(QdxEnclEntry);
    const std::uint16_t enclosure = u16At(e, 0);
    const std::string of = " of enclosure " + std::to_string(enclosure);
    if (e[offsetof(QdxEnclEntry, enclType)] == kQdxEnclTypeUnread) unread->push_back({enclosure, enclosurePageUnread(enclosure)});
    if (e[offsetof(QdxEnclEntry, unread)] & kQdxEnclConfigUnread)
      unread->push_back({enclosure, "Failed to get the configuration page" + of});
    if (e[offsetof(QdxEnclEntry, unread)] & kQdxEnclStatusUnread)
      unread->push_back({enclosure, "Failed to get the status page" + of});
  }
  return status;
}

std::string driveEnclosurePageUnread(const std::string& drive) {
  return "Failed to get the enclosure page of the enclosure of drive " + drive;
}

std::vector<DriveReadLine> drivePagesUnread(const std::string& drive, const ItPdPageReads& reads, const char* kind) {
  struct PageName {
    std::uint8_t page;
    const char* name;
  };
  static constexpr PageName kPages[] = {
      {AB_DRIVE_PAGE_SAS_DEVICE, "the SAS device page"},
      {AB_DRIVE_PAGE_SAS_PHY, "the SAS PHY page"},
      {AB_DRIVE_PAGE_SAS_EXPANDER, "the SAS expander page"},
      {AB_DRIVE_PAGE_PORTS, "the ports (the SAS IO unit and PHY pages)"},
      {AB_DRIVE_PAGE_INQUIRY, "the INQUIRY data"},
      {AB_DRIVE_PAGE_IDENTIFICATION, "the device identification page"},
      {AB_DRIVE_PAGE_MEDIUM, "the media type"},
      {AB_DRIVE_PAGE_CAPACITY, "the capacity"},
  };
  // The reads no page bit stands for, named by the values they leave
  // (but where those rest on the device type that was not read: then it
  // was not asked).
  struct ValueRead {
    std::uint16_t values;
    std::uint16_t unlessLacking;
    const char* name;
  };
  static constexpr ValueRead kValueReads[] = {
      {AB_DRIVE_UNREAD_TYPE, 0, "the device type (INQUIRY)"},
      {AB_DRIVE_UNREAD_SECTOR_SUPPORT, 0, "the adapter's 4K sector support (IOC page 6)"},
      {AB_DRIVE_UNREAD_MEMBERSHIP, 0, "the volume membership (IOC page 6 and RAID volume pages)"},
      {AB_DRIVE_UNREAD_PATHS, 0, "the paths (RAID physical disk page 1)"},
      {AB_DRIVE_UNREAD_PROTECTION, 0, "the protection information"},
      {AB_DRIVE_UNREAD_PHYSICAL_SECTOR, AB_DRIVE_UNREAD_TYPE, "the physical sector size (READ CAPACITY(16))"},
  };
  std::vector<DriveReadLine> lines;
  if (reads.enclosure != 0) lines.push_back({driveEnclosurePageUnread(drive), reads.enclosure});
  for (const ValueRead& v : kValueReads)
    if (reads.lacks(v.values) && !reads.lacks(v.unlessLacking))
      lines.push_back({"Failed to get " + std::string(v.name) + " of " + kind + drive, reads.drive});
  for (const PageName& p : kPages)
    if ((reads.pages & p.page) != 0)
      lines.push_back({"Failed to get " + std::string(p.name) + " of " + kind + drive, reads.drive});
  return lines;
}

std::string enclosurePageUnread(std::uint16_t enclosure) {
  return "Failed to get the enclosure page of enclosure " + std::to_string(enclosure);
}

[[nodiscard]] int getItManPage0(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  // One read of the NVRAM copy with the page's known length (19 dwords).
  std::vector<std::uint8_t> request(kPageHead + kManPage0Size, 0);
  const PageSel sel{9, 0, 0, 0, 6, 1, false};
  fillPageHead(request, sel, 6, 1);
  request[21] = 19;
  const int status = sendPageRequest(type, libCtrlId, request);
  if (status == 0 && out != nullptr) std::memcpy(out, request.data() + kPageHead, kManPage0Size);
  return status;
}

[[nodiscard]] int getItManPage5(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  std::size_t bytes = 0;
  return readConfigPage(type, libCtrlId, PageSel{9, 0, 5, 0, 6, 1, false}, out, kManPage5HeadSize, &bytes);
}

[[nodiscard]] int readConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, std::vector<std::uint8_t>* page) {
  std::vector<std::uint8_t> header(kPageHead + 32, 0);
  fillPageHead(header, sel, kActionHeader, 1);
  if (!sel.lengthInExt) header[21] = 4;
  if (const int status = sendPageRequest(type, libCtrlId, header)) return status;
  const std::uint8_t* head = header.data() + kPageHead;
  // An extended page's length: the library writes it into extPageLength
  // (and the extended header carries it at page bytes 4-5 when returned).
  std::size_t words = head[1];
  if (sel.type == kPageTypeExtended) {
    words = u16At(header.data(), 4);
    if (words == 0) words = u16At(head, 4);
  }

  std::vector<std::uint8_t> request(kPageHead + 4 * words, 0);
  fillPageHead(request, sel, sel.action, sel.marker);
  if (sel.lengthInExt) {
    request[4] = static_cast<std::uint8_t>(words & 0xFF);
    request[5] = static_cast<std::uint8_t>(words >> 8);
  } else {
    request[21] = static_cast<std::uint8_t>(words & 0xFF);
  }
  const int status = sendPageRequest(type, libCtrlId, request);
  if (status != 0) return status;
  page->assign(request.begin() + kPageHead, request.end());
  return 0;
}

[[nodiscard]] int writeConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, const std::vector<std::uint8_t>& page) {
  constexpr std::uint8_t kActionWriteNvram = 4;
  const std::size_t words = page.size() / 4;
  std::vector<std::uint8_t> request(kPageHead + page.size(), 0);
  fillPageHead(request, sel, kActionWriteNvram, 1);
  if (sel.type == kPageTypeExtended) {
    request[4] = static_cast<std::uint8_t>(words & 0xFF);
    request[5] = static_cast<std::uint8_t>(words >> 8);
  } else {
    request[21] = static_cast<std::uint8_t>(words & 0xFF);
  }
  std::copy(page.begin(), page.end(), request.begin() + kPageHead);
  return sendPageRequest(type, libCtrlId, request);
}

[[nodiscard]] int readConfigPage(std::uint8_t type, std::uint32_t libCtrlId, const PageSel& sel, std::uint8_t* out,
                   std::size_t outSize, std::size_t* pageBytes) {
  std::vector<std::uint8_t> page;
  const int status = readConfigPage(type, libCtrlId, sel, &page);
  if (status != 0) return status;
  if (out != nullptr) {
    std::memset(out, 0, outSize);
    std::memcpy(out, page.data(), std::min(page.size(), outSize));
  }
  if (pageBytes != nullptr) *pageBytes = page.size();
  return 0;
}

[[nodiscard]] int uploadItImage(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t imageType, std::vector<std::uint8_t>* image,
                  int* failedStep) {
  *failedStep = 0;
  AB_LIB_CMD_PARAM_S record{};
  record.cmdType = AB_CTRL_CMD_TYPE;
  record.cmd = kCtrlUploadImage;
  record.ctrlId = libCtrlId;
  *AB_CmdParamAt(&record, AB_CMD_PARAM_BYTE16) = imageType;
  int status = sendToLibrary(type, &record);
  if (status != 0) {
    *failedStep = 1;
    return status;
  }
  const std::uint32_t length = record.dataSize;
  try {
    image->assign(length, 0);
  } catch (...) {
    *failedStep = 2;
    return -1;
  }
  status = libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, kCtrlUploadImage, image->data(), length, imageType);
  if (status != 0) {
    image->clear();
    *failedStep = 3;
  }
  return status;
}

std::uint16_t imageProductId(const std::vector<std::uint8_t>& image) {
  constexpr std::size_t kProductId = 34;
  return image.size() >= kProductId + 2 ? u16At(image.data(), kProductId) : 0;
}

[[nodiscard]] int getItPciInfo(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  return libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_PCI_INFO, out,
                        static_cast<std::uint32_t>(kPciInfoSize));
}

[[nodiscard]] int getItDriverVersion(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  return libraryRequest(type, libCtrlId, AB_CTRL_CMD_TYPE, AB_CTRL_GET_DRIVER_VERSION, out,
                        static_cast<std::uint32_t>(kDriverVersionSize));
}

void printCommandError(const char* name, int status) {
  std::string line = "\nError executing command ";
  line += name;
  line += ".\n";
  printMessage(1, line.c_str());
  printMessage(1, "Return Code: 0x");
  printMessage(4, static_cast<unsigned>(status) & 0xFFFFu);
  printMessage(2);
}

std::uint8_t hexDigitValue(char c, std::uint8_t limit) {
  static const char kDigits[] = "0123456789ABCDEF";
  int ch = static_cast<unsigned char>(c);
  if (ch > 96) ch -= 32;
  for (std::uint8_t i = 0; i < limit && i < 16; ++i)
    if (kDigits[i] == ch) return i;
  return 255;
}

[[nodiscard]] int parseHex64(const char* text, std::uint32_t* low, std::uint32_t* high) {
  if (low != nullptr) *low = 0;
  if (high != nullptr) *high = 0;
  if (text == nullptr || low == nullptr || high == nullptr) return 0;
  std::uint64_t value = 0;
  if (!readTypedHex(text, ~std::uint64_t{0}, &value)) return 0;
  *low = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
  *high = static_cast<std::uint32_t>(value >> 32);
  return 1;
}

std::uint16_t u16At(const std::uint8_t* p, std::size_t off) {
  return static_cast<std::uint16_t>(p[off] | (p[off + 1] << 8));
}

std::uint32_t ctrlInfoReadStatus(const std::uint8_t* info, std::uint32_t read) {
  if (read >= kQdxCtrlInfoReads) return 0;
  return u32At(info, offsetof(QdxCtrlInfo, readStatus) + 4 * static_cast<std::size_t>(read));
}

std::string statusHex(int status) {
  // The library's own -1 (a request that failed without a status) stays -1.
  if (status < 0) return std::to_string(status);
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(status));
  return text;
}

std::string unreadText(std::uint32_t status) {
  return "could not be read (status " + statusHex(static_cast<int>(status)) + ")";
}

std::string readFailureText(const std::string& what, int status) {
  return what + " " + unreadText(static_cast<std::uint32_t>(status));
}

std::string failedLine(const std::string& line, int status) { return line + " (status " + statusHex(status) + ")\n"; }

std::string imageLengthUnread(int status) { return failedLine("Failed to Get the Length of Image.", status); }

std::uint32_t u32At(const std::uint8_t* p, std::size_t off) {
  return static_cast<std::uint32_t>(u16At(p, off)) | (static_cast<std::uint32_t>(u16At(p, off + 2)) << 16);
}

std::uint64_t u64At(const std::uint8_t* p, std::size_t off) {
  return static_cast<std::uint64_t>(u32At(p, off)) | (static_cast<std::uint64_t>(u32At(p, off + 4)) << 32);
}

std::string fieldText(const std::uint8_t* p, std::size_t off, std::size_t width) {
  const char* start = reinterpret_cast<const char*>(p + off);
  return std::string(start, strnlen(start, width));
}

bool acceptsAdapterType(unsigned short controllerType) {
  static const unsigned short kTypes[] = {kIdTypeItLibrary, kIdTypeIrLibrary};
  return std::find(std::begin(kTypes), std::end(kTypes), controllerType) != std::end(kTypes);
}

ArrayList<unsigned short>* cpidList(std::initializer_list<unsigned short> ids) {
  auto* list = new (std::nothrow) ArrayList<unsigned short>(static_cast<std::uint16_t>(ids.size()));
  if (list != nullptr)
    for (unsigned short id : ids) list->add(id);
  return list;
}

}  // namespace itcmd
