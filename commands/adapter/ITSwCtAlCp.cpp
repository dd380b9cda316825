#include "commands/adapter/ITSwCtAlCp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cli/framework/CpController.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/DocumentTree.h"
#include "commands/adapter/ITSwCtPrCp.h"
#include "commands/adapter/ItLibAccess.h"
#include "commands/adapter/ItPdDetails.h"
#include "commands/adapter/ItReportTables.h"
#include "model/controller/Controller.h"
#include "model/controller/ControllerId.h"
#include "qdx/QdxCtrlInfo.h"

namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;
constexpr std::size_t kComponentSize = 72, kPendingCount = 760, kPendingComponents = 764, kMaxComponents = 8,
                      kProductName = 1344, kPackageVersion = 1600;
constexpr std::size_t kEnclEntries = 8, kEnclEntrySize = 144, kEnclMaxEntries = 32;

// Chip names by PCI device id.
struct ChipName {
  std::uint16_t deviceId;
  const char* name;
};
constexpr ChipName kChipNames[] = {
    {0x0090, "SAS3108_1"}, {0x0091, "SAS3108_2"}, {0x0094, "SAS3108_5"}, {0x0095, "SAS3108_6"},
    {0x0096, "SAS3004"},   {0x0097, "SAS3008"},   {0x00AA, "SAS3008_1"}, {0x00AB, "SAS3008_2"},
    {0x00AC, "SAS3416"},   {0x00AD, "SAS3408"},   {0x00AE, "SAS3516"},   {0x00AF, "SAS3516_1"},
    {0x00C0, "SAS3324_1"}, {0x00C4, "SAS3224"},   {0x00C5, "SAS3316"},   {0x00D0, "SAS3616"},
    {0x00D1, "SAS3616_1"}, {0x00D2, "SAS3416_1"},
};

const char* chipName(std::uint16_t deviceId) {
  for (const ChipName& c : kChipNames)
    if (c.deviceId == deviceId) return c.name;
  return "UNKNOWN";
}

[[nodiscard]] int readInfo(std::uint8_t type, std::uint32_t libCtrlId, std::vector<std::uint8_t>* info) {
  info->assign(itcmd::kCtrlInfoSize, 0);
  return itcmd::getItCtrlInfo(type, libCtrlId, info->data());
}

}  // namespace

CommandProcessor* ITSwCtAlCp::create(unsigned short controllerType) {
  return itcmd::createForAdapter<ITSwCtAlCp>(controllerType);
}

[[gnu::hot]] ArrayList<unsigned short>* ITSwCtAlCp::getRegistrationIds() { return itcmd::cpidList({TOKEN_CPID_CTRL_SWALL}); }

int ITSwCtAlCp::fillItShowAllBasics(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  std::uint8_t pci[itcmd::kPciInfoSize] = {};
  pciStatus_ = itcmd::getItPciInfo(type, libCtrlId, pci);
  if (pciStatus_ != 0) std::memset(pci, 0, sizeof pci);
  char revision[4] = {};
  std::snprintf(revision, sizeof revision, "%.2s", itcmd::fieldText(info.data(), 10, 2).c_str());
  char adapterType[64];
  std::snprintf(adapterType, sizeof adapterType, " %s(%.3s)", chipName(itcmd::u16At(info.data(), 2)), revision);
  // A member whose read failed in the library names the read's status.
  itcmd::CtrlInfoReads reads(info.data());
  reads.text(out, "Adapter Type", kQdxReadIocPage0, adapterType);
  reads.text(out, "Model", kQdxReadManPage0, itcmd::fieldText(info.data(), kProductName, 80));
  out["Serial Number"] = Text("");
  out["Current System Date/time"] = Text(itcmd::localTimeText());
  out["Concurrent commands supported"] = Number(static_cast<long>(itcmd::u16At(info.data(), 1464)));
  char sas[32];
  std::snprintf(sas, sizeof sas, " %llx", static_cast<unsigned long long>(itcmd::u64At(info.data(), 40)));
  reads.text(out, "SAS Address", kQdxReadManPage5, sas);
  out["PCI Address"] = Text(itcmd::pciAddressText(pciStatus_, pci));
  out["Mfg Date"] = Text("00/00/00");
  out["Rework Date"] = Text("00/00/00");
  out["Revision No"] = Text("N/A");
  return reads.first() != 0 ? reads.first() : pciStatus_;
}

int ITSwCtAlCp::fillItVersionSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  const std::string package = itcmd::fieldText(info.data(), kPackageVersion, 32);
  // A member whose read failed in the library names the read's status.
  itcmd::CtrlInfoReads reads(info.data());
  reads.text(out, "Firmware Package Build", kQdxReadPackageVersion, package);
  reads.text(out, "Firmware Version", kQdxReadPackageVersion, package);
  static const itcmd::CtrlInfoReads::ImageKind kKinds[] = {{"APP", "Firmware Version", kQdxReadFirmwareVersion},
                                                           {"BIOS", "Bios Version", kQdxReadBiosVersions},
                                                           {"BTBL", "Boot Block Version", kQdxCtrlInfoReads},
                                                           {"NVDATA", "NVDATA Version", kQdxReadIoUnitPage0},
                                                           {"BOOT", "Bootloader Version", kQdxCtrlInfoReads}};
  // An image version the record could not be given is named where the
  // member would be (no two prefixes begin alike: a component is of one
  // kind).
  reads.images(out, kKinds, std::size(kKinds));
  std::uint8_t driver[itcmd::kDriverVersionSize] = {};
  const int driverStatus = itcmd::getItDriverVersion(type, libCtrlId, driver);
  if (driverStatus != 0) {
    std::memset(driver, 0, sizeof driver);
    itcmd::printCommandError("_GET_DRIVER_VER", driverStatus);
  }
  // A driver version that could not be read shows so, not empty names.
  itcmd::fillDriverMembers(out, driverStatus, driver);
  return reads.first() != 0 ? reads.first() : driverStatus;
}

int ITSwCtAlCp::fillItBusSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  std::uint8_t pci[itcmd::kPciInfoSize] = {};
  const int pciStatus = itcmd::getItPciInfo(type, libCtrlId, pci);
  if (pciStatus != 0) std::memset(pci, 0, sizeof pci);
  // Ids whose read failed in the library name the read's status.
  itcmd::CtrlInfoReads reads(info.data());
  reads.hex(out, "Vendor Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 0));
  reads.hex(out, "Device Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 2));
  reads.hex(out, "SubVendor Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 4));
  reads.hex(out, "SubDevice Id", kQdxReadIocPage0, itcmd::u16At(info.data(), 6));
  const std::uint8_t host = info[32];
  const char* hostText = (host & 1) ? "PCIX" : (host & 2) ? "PCIE" : (host & 4) ? "iSCSI" : (host & 8) ? "SAS-3G" : "UNKNOWN";
  out["Host Interface"] = Text(hostText);
  const std::uint8_t dev = info[104];
  const char* devText = (dev & 4)    ? "SATA-1-5G"
                        : (dev & 8)  ? "SATA-3G"
                        : (dev & 2)  ? "SAS-3G"
                        : (dev & 16) ? "SAS-6G"
                        : (dev & 32) ? "SAS-12G"
                                     : "UNKNOWN";
  out["Device Interface"] = Text(devText);
  itcmd::fillPciNumbers(out, pciStatus, pci);
  return reads.first() != 0 ? reads.first() : pciStatus;
}

int ITSwCtAlCp::fillItPendingImagesSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  const std::uint32_t count = std::min<std::uint32_t>(itcmd::u32At(info.data(), kPendingCount), kMaxComponents);
  if (count == 0) {
    out["Image name"] = Text("No pending images");
    return 0;
  }
  std::string names;
  for (std::uint32_t i = 0; i < count; ++i)
    names += itcmd::fieldText(info.data(), kPendingComponents + i * kComponentSize, 8);
  out["Image name"] = Text(names);
  return 0;
}

int ITSwCtAlCp::fillItStatusSection(std::uint8_t type, std::uint32_t libCtrlId, json::Object& out) {
  std::vector<std::uint8_t> info;
  const int status = readInfo(type, libCtrlId, &info);
  if (status != 0) return status;
  out["Controller Status"] = Text("OK");
  out["Memory Correctable Errors"] = Number(static_cast<long>(itcmd::u16At(info.data(), 1492)));
  out["Memory Uncorrectable Errors"] = Number(static_cast<long>(itcmd::u16At(info.data(), 1494)));
  out["Bios was not detected during boot"] = Text((info[1528] & 0x10) != 0 ? "Yes" : "No");
  out["Controller has booted into safe mode"] = Text((info[1529] & 0x04) != 0 ? "Yes" : "No");
  return 0;
}

int ITSwCtAlCp::addItEnclosureSection(std::uint8_t type, std::uint32_t libCtrlId) {
  std::vector<std::uint8_t> list(itcmd::kEnclListSize, 0);
  std::vector<itcmd::EnclPageUnread> unread;
  const int status = itcmd::getItEnclList(type, libCtrlId, list.data(), &unread);
  if (status != 0 && unread.empty()) return status;
  // Whole but for some enclosures' pages: the rows stand, the values resting
  // on those pages marked, and each such page is named with the list's status.
  for (const itcmd::EnclPageUnread& page : unread) noteFailure(status, page.line);
  const std::uint32_t count = std::min<std::uint32_t>(itcmd::u32At(list.data(), 0), kEnclMaxEntries);
  json::Array rows;
  for (std::uint32_t i = 0; i < count; ++i) {
    rows.insert(itcmd::enclosureListRow(list.data() + kEnclEntries + i * kEnclEntrySize));
  }
  if (rows.size() > 0) (*responseObject)["Enclosure Information"] = rows;
  return 0;
}

int ITSwCtAlCp::fillItPdInfoSection(std::uint8_t type, std::uint32_t libCtrlId, CpController* controller,
                                    json::Object& out) {
  hasDrives_ = false;
  // A list that cannot be read is no controller without drives.
  std::vector<std::uint8_t> list(itcmd::kPdListSize, 0);
  const int listed = itcmd::getItPdList(type, libCtrlId, list.data());
  if (listed != 0) return listed;
  const std::uint32_t count = itcmd::pdListCount(list.data());
  if (count != 0) hasDrives_ = true;
  Controller* model = controller != nullptr ? controller->getController() : nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint16_t deviceId = itcmd::pdListDeviceId(list.data(), i);
    itcmd::ItPdUnread unread;
    const int shown = itcmd::printItPdDetails(model, out, deviceId, "", &unread);
    if (shown == 0)
      for (const itcmd::DriveReadLine& line : unread.lines) noteFailure(line.status, line.text);
    if (shown == 0) continue;
    // A drive whose information cannot be read keeps its section in its
    // place from the list, marked unread, and is named with the read's
    // status; the drives after it are still shown.
    const std::string path = itcmd::printUnreadItPdDetails(model, out, deviceId, itcmd::pdListEnclosureId(list.data(), i),
                                                           itcmd::pdListSlot(list.data(), i));
    noteFailure(shown, "Failed to get drive information of " +
                           (path.empty() ? "device " + std::to_string(deviceId) : path));
  }
  return 0;
}

void ITSwCtAlCp::noteFailure(int status, const std::string& own) {
  itcmd::addItFailureRow(detailedStatus, getControllerIndex(), status, own);
  if (first_ != 0) return;
  first_ = status;
  *statusText = itcmd::failureDescription(status, own);
}

int ITSwCtAlCp::process(CpController* controller, ParsedObject*) {
  itcmd::AdapterRef adapter;
  if (!itcmd::adapterOf(controller, &adapter)) return report(-1, "Failed to communicate with the Controller.");
  const std::uint8_t type = adapter.type;
  const std::uint32_t id = adapter.libCtrlId;
  first_ = 0;
  auto failed = [&](int status, const char* own) { noteFailure(status, own); };
  auto section = [&](const char* title, const char* own, int (ITSwCtAlCp::*builder)(std::uint8_t, std::uint32_t,
                                                                                      json::Object&)) {
    json::Object object;
    const int status = (this->*builder)(type, id, object);
    if (status != 0) failed(status, own);
    (*responseObject)[title] = object;
  };
  auto table = [&](const char* title, const char* own, int (*builder)(std::uint8_t, std::uint32_t, json::Object&)) {
    json::Object object;
    const int status = builder(type, id, object);
    if (status != 0) failed(status, own);
    (*responseObject)[title] = object;
  };

  {
    json::Object basics;
    basics["Controller"] = Number(static_cast<long>(controller->getController()->getControllerId()->getIndex() & 0xFF));
    const int status = fillItShowAllBasics(type, id, basics);
    if (status != 0) failed(status, "Failed to get Basic Info");
    (*responseObject)["Basics"] = basics;
  }
  section("Version", "Failed to get Version Info", &ITSwCtAlCp::fillItVersionSection);
  section("PCI Version", "Failed to get BUS Info", &ITSwCtAlCp::fillItBusSection);
  section("Pending Images in Flash", "Failed to get Pending Images Info", &ITSwCtAlCp::fillItPendingImagesSection);
  section("Status", "Failed to get Status Info", &ITSwCtAlCp::fillItStatusSection);
  table("Supported Adapter Operations", "Failed to get Adapter operations Info", &itcmd::fillItAdapterOpsSection);
  table("HwCfg", "Failed to get Hwconfig", &itcmd::fillItHwCfgSection);
  table("Policies", "Failed to get Policies", &itcmd::fillItPoliciesSection);
  table("Boot", "Failed to get Boot Info", &itcmd::fillItBootSection);
  table("Defaults", "Failed to get Defaults Info", &itcmd::fillItDefaultsSection);
  {
    json::Object capabilities;
    std::vector<std::uint8_t> info(itcmd::kCtrlInfoSize, 0);
    const int read = itcmd::getItCtrlInfo(type, id, info.data());
    if (read != 0) {
      // Every value of the section rests on that read: it is named once
      // and the strip sizes are marked, not taken from a cleared record.
      failed(read, "Failed to get AbCtrlInfo");
      capabilities["Min Strip Size"] = Text(itcmd::unreadText(static_cast<std::uint32_t>(read)));
      capabilities["Max Strip Size"] = Text(itcmd::unreadText(static_cast<std::uint32_t>(read)));
    } else {
      int status = itcmd::fillItCapabilitiesSection(type, id, capabilities);
      // The strip sizes come with the RAID limits of IOC page 6.
      itcmd::CtrlInfoReads reads(info.data());
      reads.text(capabilities, "Min Strip Size", kQdxReadIocPage6, itcmd::stripSizeText(info[1512]));
      reads.text(capabilities, "Max Strip Size", kQdxReadIocPage6, itcmd::stripSizeText(info[1513]));
      if (status == 0) status = reads.first();
      if (status != 0) failed(status, "Failed to get Capabilities");
    }
    (*responseObject)["Capabilities"] = capabilities;
  }
  (*responseObject)["Scheduled Tasks"] = Text("NA");
  {
    const int status = addItEnclosureSection(type, id);
    if (status != 0) failed(status, "Failed to get Enclosure Info");
  }
  json::Object drives;
  if (const int status = fillItPdInfoSection(type, id, controller, drives)) failed(status, "Failed to get drive information");
  if (hasDrives_) (*responseObject)["Physical Device Information"] = drives;
  // Every section has printed what it holds; the first failure is the
  // command's status.
  return first_;
}
