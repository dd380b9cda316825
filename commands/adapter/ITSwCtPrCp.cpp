#include "commands/adapter/ITSwCtPrCp.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ambrisol/AbLibCommand.h"
#include "cli/frontend/CmdObject.h"
#include "cli/frontend/KeyValue.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "cli/services/MessageCatalogue.h"
#include "commands/adapter/ItDriveRow.h"
#include "commands/adapter/ItLibAccess.h"
#include "data/drive/DrivePlace.h"
#include "model/element/ReportValues.h"
#include "qdx/QdxCtrlInfo.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
constexpr int kHexDisplay = 1;

// Manufacturing page 0 fields (16 characters each) and page 5's address.
constexpr std::size_t kBoardName = 28, kBoardAssembly = 44, kBoardTracer = 60, kBoardFieldWidth = 16;
constexpr std::size_t kManPage5SasAddress = 16;
// Controller information.
constexpr std::size_t kSasAddress = 40, kComponentCount = 180, kComponents = 184, kComponentSize = 72,
                      kComponentVersion = 8, kProductName = 1344, kPackageVersion = 1600, kMaxComponents = 8;
constexpr std::uint8_t kImageCurrentFirmware = 0;
constexpr std::size_t kEthernetPageSize = 156;

std::string format(const char* fmt, ...) {
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

void print(const std::string& text) { printMessage(1, text.c_str()); }

CmdObject* commandOf(ParsedObject* parsed) { return dynamic_cast<CmdObject*>(parsed); }

struct PropertyWord {
  std::uint16_t key;
  const char* label;
  std::size_t field;  // manufacturing page 0 field; 0 for the SAS address
  const char* unprogrammed;
};

constexpr PropertyWord kPropertyWords[] = {
    {TOKEN_SASADD, "SAS Address", 0, "SAS Address is not programmed on this controller."},
    {TOKEN_TRACERNUMBER, "TRACER NUMBER", kBoardTracer, "Tracer Number is not programmed on this controller."},
    {TOKEN_BOARDNAME, "BOARD NAME", kBoardName, "Board Name is not programmed on this controller."},
    {TOKEN_ASSEMBLYNUMBER, "TOKEN ASSEMBLYNUMBER", kBoardAssembly,
     "Assembly Number is not programmed on this controller."},
};

json::Object propertyRow(const char* label, const std::string& value) {
  json::Object row;
  row["Ctrl_Prop"] = Text(label);
  row["Value"] = Text(value);
  return row;
}

}  // namespace

namespace itcmd {

void fillItStatusRow(std::uint8_t ctrl, int status, const std::string& message, json::Object& row) {
  row["Ctrl"] = Number(static_cast<long>(ctrl));
  row["Status"] = Text(status == 0 ? "Success" : "Failed");
  row["ErrCd"] = Number(static_cast<long>(status));
  row["ErrMsg"] = Text(status == 0 ? std::string("-") : message);
}

std::string sectionMessage(int status, const char* own) {
  // The section's own text says which device or page could not be read;
  // the firmware's text of the status (a reason for refusing a request)
  // would hide it.
  if (own != nullptr && *own != '\0') return own;
  return RVCliRootCp::getErrorText(status);
}

void addItFailureRow(json::Array* detailed, std::uint8_t ctrl, int status, const std::string& own) {
  json::Object row;
  fillItStatusRow(ctrl, status, sectionMessage(status, own.c_str()), row);
  detailed->insert(row);
}

std::string failureDescription(int status, const std::string& own) {
  return RVCliRootCp::namedFailureText(sectionMessage(status, own.c_str()), status);
}

std::string localTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return format("%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                local.tm_hour, local.tm_min, local.tm_sec);
}

std::string pciAddressText(int status, const std::uint8_t* pci) {
  if (status != 0) return unreadText(static_cast<std::uint32_t>(status));
  return format("00:%02x:%02x:%02x", u32At(pci, 0), pci[4], pci[5]);
}

void fillPciNumbers(json::Object& target, int status, const std::uint8_t* pci) {
  if (status != 0) {
    const std::string unread = unreadText(static_cast<std::uint32_t>(status));
    for (const char* member : {"PCI Bus Number", "PCI Device Number", "PCI Function Number"}) target[member] = Text(unread);
    return;
  }
  target["PCI Bus Number"] = Number(static_cast<long>(u32At(pci, 0)));
  target["PCI Device Number"] = Number(static_cast<long>(pci[4]));
  target["PCI Function Number"] = Number(static_cast<long>(pci[5]));
}

void fillDriverMembers(json::Object& target, int status, const std::uint8_t* driver) {
  if (status != 0) {
    const std::string unread = unreadText(static_cast<std::uint32_t>(status));
    target["Driver Name"] = Text(unread);
    target["Driver Version"] = Text(unread);
    return;
  }
  target["Driver Name"] = Text(fieldText(driver, 40, 20));
  target["Driver Version"] = Text(fieldText(driver, 60, 20));
}

std::uint32_t CtrlInfoReads::status(std::uint32_t read) {
  const std::uint32_t status = ctrlInfoReadStatus(info_, read);
  if (status != 0 && first_ == 0) first_ = static_cast<int>(status);
  return status;
}

void CtrlInfoReads::text(json::Object& target, const char* member, std::uint32_t read, const std::string& value) {
  const std::uint32_t failed = status(read);
  target[member] = Text(failed != 0 ? unreadText(failed) : value);
}

void CtrlInfoReads::images(json::Object& target, const ImageKind* kinds, std::size_t count) {
  const std::uint32_t components = std::min<std::uint32_t>(u32At(info_, kComponentCount), kMaxComponents);
  for (std::size_t k = 0; k < count; ++k) {
    const ImageKind& kind = kinds[k];
    if (const std::uint32_t failed = status(kind.read)) {
      target[kind.member] = Text(unreadText(failed));
      continue;
    }
    for (std::uint32_t i = 0; i < components; ++i) {
      const std::size_t at = kComponents + i * kComponentSize;
      if (fieldText(info_, at, 8).compare(0, std::strlen(kind.prefix), kind.prefix) == 0)
        target[kind.member] = Text(fieldText(info_, at + kComponentVersion, 32));
    }
  }
}

void CtrlInfoReads::hex(json::Object& target, const char* member, std::uint32_t read, long value) {
  if (const std::uint32_t failed = status(read))
    target[member] = Text(unreadText(failed));
  else
    target[member] = Number(value, kHexDisplay);
}

}  // namespace itcmd

CommandProcessor* ITSwCtPrCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITSwCtPrCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITSwCtPrCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_INFO}); }

int ITSwCtPrCp::process(CpController* controller, ParsedObject* parsed) {
  itcmd::AdapterRef adapter;
  if (!itcmd::adapterOf(controller, &adapter)) return report(-1, "Failed to communicate with the Controller.");
  CmdObject* command = commandOf(parsed);
  KeyValueLookup options(command != nullptr ? command->getKeyValues() : nullptr);

  // Options other than the controller's (and a log file) are property words.
  const int controllerOptions = options.getKeyCount(TOKEN_OBJ_CONTROLLER);
  int counted = 0;
  for (std::uint32_t i = 0; i < options.size(); ++i) {
    KeyValue* item = options.itemAt(static_cast<int>(i));
    if (item != nullptr && item->getKey() != TOKEN_LOG_FILE) ++counted;
  }
  if (counted != controllerOptions) return runProperties(adapter.type, adapter.libCtrlId, options);

  const std::uint8_t ctrl = getControllerIndex();
  productIdStatus_ = 0;
  productIdFailure_.clear();
  const int basics = fillItCtrlBasics(adapter.type, adapter.libCtrlId, *responseObject);
  if (basics != 0) itcmd::addItFailureRow(detailedStatus, ctrl, basics, "Failed to get Ctrl info");
  std::vector<UnreadDevice> drivesUnread;
  const int drives = addItPdListSection(adapter.type, adapter.libCtrlId, &drivesUnread);
  // The list itself unread names no device.
  if (drives != 0 && drivesUnread.empty()) drivesUnread.push_back({"Failed to get PD Info", drives});
  for (const UnreadDevice& device : drivesUnread) itcmd::addItFailureRow(detailedStatus, ctrl, device.status, device.text);
  // The report shows every member; its status is the first failure: the
  // firmware image's, the summary's, then the drive table's. The
  // description names each of them with its status, in that order.
  std::vector<std::string> named;
  if (productIdStatus_ != 0)
    named.push_back(!productIdFailure_.empty() ? productIdFailure_
                                               : report::failedWith("Failed to upload the image", productIdStatus_));
  if (basics != 0) named.push_back(itcmd::failureDescription(basics, "Failed to get Ctrl info"));
  for (const UnreadDevice& device : drivesUnread) named.push_back(itcmd::failureDescription(device.status, device.text));
  if (named.size() == 1) {
    *statusText = named.front();
  } else {
    for (std::string& text : named) {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (!statusText->empty()) *statusText += ". ";
      *statusText += text;
    }
  }
  if (productIdStatus_ != 0) return productIdStatus_;
  return basics != 0 ? basics : drives;
}

int ITSwCtPrCp::runProperties(std::uint8_t type, std::uint32_t libCtrlId, KeyValueLookup& options) {
  int failure = 0;
  ethernetText_.clear();
  for (std::uint32_t i = 0; i < options.size(); ++i) {
    KeyValue* item = options.itemAt(static_cast<int>(i));
    if (item == nullptr || item->getKey() == TOKEN_OBJ_CONTROLLER || item->getKey() == TOKEN_LOG_FILE) continue;
    const std::uint16_t key = item->getKey();
    if (key == TOKEN_ETH) {
      // Printed after the report; a failed read fails the command and the
      // words after it are still answered.
      std::uint8_t page[kEthernetPageSize] = {};
      const int status = showItEthernet(type, libCtrlId, page);
      if (status != 0 && failure == 0) failure = status;
      continue;
    }
    const PropertyWord* word = nullptr;
    for (const PropertyWord& w : kPropertyWords)
      if (w.key == key) word = &w;
    if (word == nullptr) {
      report(-1, "Un-Supported Command For IT Controller");
      return -1;
    }
    if (word->key == TOKEN_SASADD) {
      std::uint8_t page5[itcmd::kManPage5HeadSize] = {};
      const int status = itcmd::getItManPage5(type, libCtrlId, page5);
      // A page that cannot be read says nothing of what is programmed: the
      // row names the read's status and the command fails with it.
      const std::string value =
          status == 0 ? format(" %llx", static_cast<unsigned long long>(itcmd::u64At(page5, kManPage5SasAddress)))
                      : itcmd::unreadText(static_cast<std::uint32_t>(status));
      if (status != 0 && failure == 0) failure = status;
      detailedStatus->insert(propertyRow(word->label, value));
      continue;
    }
    std::uint8_t page0[itcmd::kManPage0Size] = {};
    const int status = itcmd::getItManPage0(type, libCtrlId, page0);
    // As for the SAS address: the row of a board word whose page cannot be
    // read names the read's status, and the other words are answered.
    std::string value;
    if (status != 0) {
      value = itcmd::unreadText(static_cast<std::uint32_t>(status));
      if (failure == 0) failure = status;
    } else {
      value = itcmd::fieldText(page0, word->field, kBoardFieldWidth);
      if (value.empty()) value = word->unprogrammed;
    }
    detailedStatus->insert(propertyRow(word->label, value));
  }
  (*responseObject)["Controller Properties"] = *detailedStatus;
  if (failure != 0) detailedStatus->clear();
  report(failure, "");
  print(ethernetText_);
  return failure;
}

int ITSwCtPrCp::fillItCtrlBasics(std::uint8_t type, std::uint32_t libCtrlId, json::Object& target) {
  // Every value below but the PCI and driver ones comes from this record.
  std::vector<std::uint8_t> info(itcmd::kCtrlInfoSize, 0);
  if (const int read = itcmd::getItCtrlInfo(type, libCtrlId, info.data())) return read;
  std::uint8_t pci[itcmd::kPciInfoSize] = {};
  const int pciStatus = itcmd::getItPciInfo(type, libCtrlId, pci);
  if (pciStatus != 0) {
    std::memset(pci, 0, sizeof pci);
    itcmd::printCommandError("_GET_PCI_INFO", pciStatus);
  }
  std::uint8_t driver[itcmd::kDriverVersionSize] = {};
  const int driverStatus = itcmd::getItDriverVersion(type, libCtrlId, driver);
  if (driverStatus != 0) {
    std::memset(driver, 0, sizeof driver);
    itcmd::printCommandError("_GET_DRIVER_VER", driverStatus);
  }

  // A member whose read failed in the library says so with the read's
  // status; the summary's status is the first such failure.
  itcmd::CtrlInfoReads reads(info.data());
  reads.text(target, "Product Name", kQdxReadManPage0, itcmd::fieldText(info.data(), kProductName, 80));
  reads.text(target, "SAS Address", kQdxReadManPage5,
             format(" %llx", static_cast<unsigned long long>(itcmd::u64At(info.data(), kSasAddress))));
  target["PCI Address"] = Text(itcmd::pciAddressText(pciStatus, pci));
  target["System Time"] = Text(itcmd::localTimeText());
  reads.text(target, "FW Package Build", kQdxReadPackageVersion, itcmd::fieldText(info.data(), kPackageVersion, 32));
  static const itcmd::CtrlInfoReads::ImageKind kKinds[] = {{"APP", "FW Version", kQdxReadFirmwareVersion},
                                                           {"BIOS", "BIOS Version", kQdxReadBiosVersions},
                                                           {"NVDATA", "NVDATA Version", kQdxReadIoUnitPage0},
                                                           {"FCODE", "FCODE Version", kQdxCtrlInfoReads}};
  reads.images(target, kKinds, std::size(kKinds));
  std::uint16_t productId = 0;
  const int productStatus = getItFwProductId(type, libCtrlId, &productId);
  // A value only from an image that was read: a length query or upload
  // that failed is named in its place (a failed allocation shows nothing).
  if (productStatus == 0)
    target["Firmware Product ID"] = Number(static_cast<long>(productId), kHexDisplay);
  else if (productStatus > 0)
    target["Firmware Product ID"] = Text(itcmd::unreadText(static_cast<std::uint32_t>(productStatus)));
  // A driver or PCI read that failed shows so, not empty names or zeros.
  itcmd::fillDriverMembers(target, driverStatus, driver);
  itcmd::fillPciNumbers(target, pciStatus, pci);
  reads.hex(target, "Vendor Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 0));
  reads.hex(target, "Device Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 2));
  reads.hex(target, "SubVendor Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 4));
  reads.hex(target, "SubDevice Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 6));

  std::uint8_t page0[itcmd::kManPage0Size] = {};
  const int status = itcmd::getItManPage0(type, libCtrlId, page0);
  if (status == 0) {
    target["Board Name"] = Text(itcmd::fieldText(page0, kBoardName, kBoardFieldWidth));
    std::string assembly = itcmd::fieldText(page0, kBoardAssembly, kBoardFieldWidth);
    std::string tracer = itcmd::fieldText(page0, kBoardTracer, kBoardFieldWidth);
    target["Board Assembly"] = Text(assembly.empty() ? std::string("N/A") : assembly);
    target["Board Tracer Number"] = Text(tracer.empty() ? std::string("N/A") : tracer);
  } else {
    // The board members say that their page could not be read, where the
    // drive table's failure would be the only row shown.
    const std::string unread = itcmd::unreadText(static_cast<std::uint32_t>(status));
    for (const char* member : {"Board Name", "Board Assembly", "Board Tracer Number"}) target[member] = Text(unread);
  }
  // The first failure in the order of the reads.
  for (const int read : {reads.first(), pciStatus, driverStatus, status})
    if (read != 0) return read;
  return 0;
}

int ITSwCtPrCp::getItFwProductId(std::uint8_t type, std::uint32_t libCtrlId, std::uint16_t* productId) {
  std::vector<std::uint8_t> image;
  int step = 0;
  const int status = itcmd::uploadItImage(type, libCtrlId, kImageCurrentFirmware, &image, &step);
  if (step == 1) return noteProductIdFailure(status, itcmd::imageLengthUnread(status));
  if (step == 2) return noteProductIdFailure(-1, "Failed to Allocate memory.\n");
  if (step == 3) {
    print("Failed to upload the image \n");
    return noteProductIdFailure(status, "");
  }
  *productId = itcmd::imageProductId(image);
  return 0;
}

int ITSwCtPrCp::noteProductIdFailure(int status, const std::string& text) {
  if (productIdStatus_ == 0) {
    productIdStatus_ = status;
    productIdFailure_ = text;
  }
  return status;
}

int ITSwCtPrCp::addItPdListSection(std::uint8_t type, std::uint32_t libCtrlId, std::vector<UnreadDevice>* unread) {
  std::vector<std::uint8_t> list(itcmd::kPdListSize, 0);
  const int status = itcmd::getItPdList(type, libCtrlId, list.data());
  if (status != 0) return status;
  const std::uint32_t count = itcmd::pdListCount(list.data());
  json::Array rows;
  std::uint32_t enclosures = 0;
  int first = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    json::Object row;
    bool isEnclosure = false;
    const std::uint16_t deviceId = itcmd::pdListDeviceId(list.data(), i);
    std::uint8_t failedRead = 0;
    itcmd::ItPdPageReads pageReads;
    const int rowStatus = itcmd::fillItDriveRow(type, libCtrlId, deviceId, row, isEnclosure, &failedRead, &pageReads);
    if (rowStatus != 0) {
      // A drive whose information cannot be read keeps its place in the
      // table, marked unread, and the others are shown; each such read is
      // named, and the section fails with the first. The list tells an
      // enclosure apart.
      const std::uint16_t enclosure = itcmd::pdListEnclosureId(list.data(), i);
      const std::uint8_t slot = itcmd::pdListSlot(list.data(), i);
      if (first == 0) first = rowStatus;
      unread->push_back({itcmd::unreadListedDevice(0, enclosure, slot, deviceId, failedRead, nullptr).text, rowStatus});
      if (enclosure == deviceId) {
        ++enclosures;
        continue;
      }
      rows.insert(itcmd::unreadItDriveRow(enclosure, slot, deviceId));
      continue;
    }
    // A row shown with values marked names each read they rest on; a
    // device that adds no row still names them (an enclosure's own as that
    // enclosure).
    const std::vector<itcmd::DriveReadLine> lines =
        isEnclosure ? itcmd::drivePagesUnread("enclosure " + std::to_string(deviceId), pageReads, "")
                    : itcmd::drivePagesUnread(drivePlaceText(DrivePlace{itcmd::pdListEnclosureId(list.data(), i),
                                                                        itcmd::pdListSlot(list.data(), i), deviceId, 0,
                                                                        true}),
                                              pageReads);
    for (const itcmd::DriveReadLine& line : lines) {
      if (first == 0) first = line.status;
      unread->push_back({line.text, line.status});
    }
    if (row.begin() == row.end()) continue;
    if (isEnclosure) {
      ++enclosures;
      continue;
    }
    rows.insert(std::move(row));
  }
  if (rows.begin() != rows.end()) {
    (*responseObject)["Physical Drives"] = Number(static_cast<long>(count - enclosures));
    (*responseObject)["PD LIST"] = std::move(rows);
  }
  return first;
}

int ITSwCtPrCp::showItEthernet(std::uint8_t type, std::uint32_t libCtrlId, std::uint8_t* out) {
  std::size_t bytes = 0;
  const itcmd::PageSel sel{15, 0x19, 0, 0, 1, 0, true};
  const int status = itcmd::readConfigPage(type, libCtrlId, sel, out, kEthernetPageSize, &bytes);
  if (status != 0) {
    // Printed where the settings would be.
    ethernetText_ += itcmd::readFailureText("Ethernet page 0", status) + "\n\n";
    return status;
  }
  const std::uint8_t* p = out;
  ethernetText_ += (format("\tHostName                           : %s\n", itcmd::fieldText(p, 124, 32).c_str()));
  ethernetText_ += (format("\tNumber of Ethernet interfaces      : 0x%x\n", p[8]));
  const std::uint32_t flags = itcmd::u32At(p, 12);
  ethernetText_ += ("\tEthernet Status                    : ");
  if ((flags & 1) == 0) {
    ethernetText_ += ("Disabled\n");
  } else {
    ethernetText_ += ("Enabled\n");
    const std::uint8_t media = p[16];
    std::string line = "\tMedia State                        : ";
    line += (media & 0x80) != 0 ? "Full Duplex, " : "Half Duplex, ";
    switch (media & 0x07) {
      case 1: line += "Connected at 10 Mb/s"; break;
      case 2: line += "Connected at 100 Mb/s"; break;
      case 3: line += "Connected at 1 Gb/s"; break;
      default: line += "Not Connected"; break;
    }
    ethernetText_ += line + "\n";
    ethernetText_ += (format("\tMAC Address                        : %02x:%02x:%02x:%02x:%02x:%02x\n", p[25], p[24], p[23], p[22],
                 p[21], p[20]));
    static const char* const kLabels[] = {"IP Address        ", "Subnet Mask       ", "Gateway IP Address",
                                          "DNS1 Address      ", "DNS2 Address      ", "DHCP Address      "};
    for (int a = 0; a < 6; ++a) {
      const std::size_t at = 28 + 16 * static_cast<std::size_t>(a);
      std::string text = std::string("\t") + kLabels[a] + "                 : ";
      if ((flags & 2) != 0) {
        const char* group = a == 5 ? "%4x" : "%04x";
        for (int d = 3; d >= 0; --d) {
          const std::uint32_t word = itcmd::u32At(p, at + 4 * static_cast<std::size_t>(d));
          text += format(group, word >> 16) + ":" + format(group, word & 0xFFFF);
          if (d > 0) text += ":";
        }
      } else {
        const std::uint32_t word = itcmd::u32At(p, at);
        text += format("%d.%d.%d.%d", word >> 24, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
      }
      ethernetText_ += (text + "\n");
    }
  }
  ethernetText_ += ("\n");
  return 0;
}
