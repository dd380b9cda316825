#include "CpMgmt/CmdPro/ShowSumCp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "data/drive/ExtEnclList.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/MessageCatalogue.h"
#include "legacy/ParsedRecords.h"
#include "model/element/PhysicalDevice.h"
#include "model/manager/RaidManager.h"
#include "model/element/ReportValues.h"
#include "cli/services/SizeText.h"
#include "commands/help/ToolName.h"
#include "commands/system/SwBbuCp.h"

using legacycp::Bytes;
using legacycp::format;

namespace {

constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpMfcDefaults = 0x010E0201;
constexpr std::uint32_t kOpBbuStatus = 0x05010000;
constexpr std::uint32_t kOpBbuDesign = 0x05030000;
constexpr std::uint32_t kOpPdList = 0x02010000;
constexpr std::uint32_t kOpPdInfo = 0x02020000;
constexpr std::uint32_t kOpVdList = 0x03010000;
constexpr std::uint32_t kOpVdInfo = 0x03020000;
constexpr std::uint32_t kOpConnectors = 0x07030000;
constexpr std::size_t kPdEntry = 24;
constexpr std::size_t kVdEntry = 16;
constexpr std::uint32_t kMaxVds = 256;

const char* enclosureTypeName(unsigned code) {
  static const char* const kNames[] = {"Unknown", "SAFTE", "SES", "SGPIO"};
  return code < 4 ? kNames[code] : "Unknown";
}

const char* locationName(unsigned code) {
  static const char* const kNames[] = {"Unknown", "", "Internal", "External"};
  return code < 4 ? kNames[code] : "Unknown";
}

std::string sizeText(std::uint64_t blocks) {
  char buffer[kKbSizeTextSize] = {};
  formatKbSize(blocks / 2, buffer);
  return buffer;
}

}  // namespace

std::string ShowSummaryCp::batteryStatusText(std::uint32_t word) {
  if (word == 0) return "Healthy";
  static const char* const kNames[] = {
      "Pack Missing",         "Voltage Low",          "Temperature High",     "Charge Active",
      "Discharge Active",     "Learn Cycle Requested", "Learn Cycle Active",  "Learn Cycle Failed",
      "Learn Cycle Timeout",  "i2c Errors Detected",  "Replace Battery pack", "Remaining Capacity is Low",
      "Periodic Learn Required",
  };
  for (unsigned bit = 0; bit < 13; ++bit) {
    if ((word >> bit) & 1u) return kNames[bit];
  }
  return "";
}

void ShowSummaryCp::put(const std::string& text) {
  if (toFile_) {
    // A failed write is kept by the file and fails the commit.
    (void)legacycp::fileText(file_, text);
    return;
  }
  legacycp::text(text);
}

void ShowSummaryCp::number(long value) {
  if (toFile_) {
    put(format("%ld", value));
    return;
  }
  printMessage(0x3, static_cast<int>(value));
}

void ShowSummaryCp::readOsVersion() {
  osLine.clear();
  std::string text;
  if (!legacycp::readHostFile("/proc/version", 255, &text)) return;
  const std::size_t paren = text.find('(');
  if (paren != std::string::npos) text.resize(paren);
  osLine = format("%-20s%s\n", "\tOperating System:", text.c_str());
}

void ShowSummaryCp::readDriverVersion() {
  driverLine.clear();
  std::string text;
  if (!legacycp::readHostFile("/sys/bus/pci/drivers/velmaraz_sas/version", 254, &text)) return;
  const std::size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  driverLine = format("%s%s\n", "\tDriver Version: ", text.c_str());
}

int ShowSummaryCp::process(CpController* controller, ParsedObject* command) {
  auto* record = dynamic_cast<ShowSummaryPo*>(command);
  if (record == nullptr) {
    printMessage(0x11, legacycp::adapterNumber(controller), "ShowSummaryPo *");
    return -1;
  }
  return printSummary(controller, *record);
}

int ShowSummaryCp::printSummary(CpController* controller, const ShowSummaryPo& record) {
  index_ = legacycp::adapterNumber(controller);
  toFile_ = record.toFile != 0;
  if (toFile_ && !file_.open(record.getFileName())) {
    // Never written through a symbolic link or into anything but a
    // regular file.
    legacycp::text("Failed to open the file\n");
    return -1;
  }
  int result = summarize(controller);
  if (toFile_) {
    // A summary that stopped part way leaves the old file as it was.
    if (result != 0) {
      file_.discard();
    } else if (!file_.commit()) {
      printMessage(0x36078, index_);
      result = -1;
    }
    toFile_ = false;
  }
  return result;
}

int ShowSummaryCp::summarize(CpController* controller) {
  Controller* ctrl = legacycp::controllerOf(controller);
  RaidManager* manager = RaidManager::getInstance(ctrl);
  if (manager == nullptr) {
    printMessage(0x30021, index_);
    return -1;
  }
  Adapter* adapter = nullptr;
  if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
    printMessage(0x30023, index_);
    return -1;
  }
  readOsVersion();
  readDriverVersion();
  put("System\n");
  put(osLine);
  put(driverLine);
  const std::string version = kToolVersionText;
  put(format("\tCLI Version: %s\n\n", version.substr(0, version.find(' ')).c_str()));

  int status = legacycp::sendDcmd(controller, kOpCtrlInfo, 0, ctrlInfo, 0);
  if (status != 0) {
    std::memset(ctrlInfo, 0, sizeof ctrlInfo);
    legacy::printReadFailure(index_, "Failed to get the controller information", status);
    printMessage(0x36017, index_, "AdpAll information");
    return status;
  }
  if (ctrl == nullptr || ctrl->getPciInfo(pciInfo) != 0) std::memset(pciInfo, 0, sizeof pciInfo);
  status = legacycp::sendDcmd(controller, kOpMfcDefaults, 0, mfcDefaults, 0);
  if (status != 0) {
    std::memset(mfcDefaults, 0, sizeof mfcDefaults);
    legacy::printReadFailure(index_, "Failed to get the MFC defaults", status);
    printMessage(0x36017, index_, "AdpAll information");
    return status;
  }
  // Status 34 or 1 is a controller without a battery. Any other failure
  // leaves the battery's values unread: the battery section says so, and
  // the summary goes on to fail once it is whole.
  bool battery = true;
  int statusRead = legacycp::sendDcmd(controller, kOpBbuStatus, 0, bbuStatus, 0);
  int designRead = 0;
  if (statusRead == 34 || statusRead == 1) {
    std::memset(bbuStatus, 0, sizeof bbuStatus);
    battery = false;
    statusRead = 0;
  } else if (statusRead != 0) {
    std::memset(bbuStatus, 0, sizeof bbuStatus);
  } else if ((designRead = legacycp::sendDcmd(controller, kOpBbuDesign, 0, bbuDesign, 0)) != 0) {
    std::memset(bbuDesign, 0, sizeof bbuDesign);
  }
  int unread = statusRead != 0 ? statusRead : designRead;
  // The battery's failure is named in its section, or where a later read
  // ends the summary before it: the run's status is never one no line names.
  bool batteryNamed = false;
  const auto nameBattery = [&]() {
    if (batteryNamed) return;
    batteryNamed = true;
    if (statusRead != 0) legacy::printReadFailure(index_, "Failed to get BBU Information", statusRead);
    else if (designRead != 0) legacy::printReadFailure(index_, "Failed to get the BBU design information", designRead);
  };
  // The first read the summary goes past (the battery's, a drive's
  // operation progress, the snapshot support): a later read that ends the
  // summary does not replace it.
  const auto stop = [&unread, &nameBattery](int failure) {
    if (unread == 0) return failure;
    nameBattery();
    return unread;
  };
  // A read that ends the summary is named on the console, also when the
  // summary goes to a file.
  const auto failed = [this, &stop](const char* what, const std::string& read, int failure) {
    legacy::printReadFailure(index_, read, failure);
    printMessage(0x36017, index_, what);
    return stop(failure);
  };

  std::uint8_t head[32] = {};
  if ((status = legacycp::sendDcmd(controller, kOpPdList, 0, head, sizeof head)) != 0)
    return failed("PD List", "Failed to get the PD list", status);
  const std::uint32_t drives = Bytes(head, sizeof head).u32(4);
  if (drives > 0xFFFF) return stop(-1);
  std::vector<std::uint8_t> list(drives * kPdEntry + 8, 0);
  if ((status = legacycp::sendDcmd(controller, kOpPdList, 0, list.data(), static_cast<std::uint32_t>(list.size()))) != 0) {
    return failed("PD List", "Failed to get the PD list", status);
  }
  // Only the entries the answer holds and the buffer has room for.
  const std::uint32_t listed = Bytes(list.data(), list.size()).u32(4) < drives ? Bytes(list.data(), list.size()).u32(4) : drives;
  std::vector<std::uint16_t> deviceIds;
  bool allDrivesGood = true;
  std::uint8_t info[512];
  for (std::uint32_t i = 0; i < listed; ++i) {
    const std::uint16_t id = Bytes(list.data(), list.size()).u16(8 + kPdEntry * i);
    deviceIds.push_back(id);
    std::memset(info, 0, sizeof info);
    if ((status = legacycp::sendDcmd(controller, kOpPdInfo, id, info, 0)) != 0)
      return failed("PD information", "Failed to get the information of Device Id " + std::to_string(id), status);
    const std::uint16_t state = Bytes(info, sizeof info).u16(184);
    if (state == 1 || state == 16 || state == 17) allDrivesGood = false;
  }
  std::uint8_t enumeration = 0, connectors = 0;
  status = adapter->isEnclosureEnumerationSupported(&enumeration);
  const char* enumerationRead = "Failed to get the enclosure enumeration support";
  if (status == 0 && enumeration != 0) {
    status = adapter->getConnectorCount(&connectors);
    enumerationRead = "Failed to get the connectors";
  }
  // The adapter answered: the read that failed is named, not taken for an
  // adapter that could not be reached.
  if (status != 0) {
    legacy::printReadFailure(index_, enumerationRead, status);
    return stop(status);
  }
  // Enclosures that cannot be read are no healthy ones.
  ExtEnclList* enclosures = ExtEnclList::getInstance(ctrl);
  if (enclosures != nullptr && (status = enclosures->refresh(ctrl, false)) != 0) {
    legacy::printMessageWithStatus(status, 0x18, index_, "Failed to get Enclosure information\n");
    return stop(status);
  }
  const bool enclosuresHealthy = enclosures != nullptr && enclosures->isAllOk() == 1;

  std::vector<std::uint8_t> vdList(4104, 0);
  if ((status = legacycp::sendDcmd(controller, kOpVdList, 0, vdList.data(), 0)) != 0)
    return failed("VD List", "Failed to get the VD list", status);
  const Bytes vdBytes(vdList.data(), vdList.size());
  const std::uint32_t vds = vdBytes.u32(0) < kMaxVds ? vdBytes.u32(0) : kMaxVds;
  bool allVdsOptimal = true;
  for (std::uint32_t i = 0; i < vds; ++i) {
    if (vdBytes.u8(8 + kVdEntry * i + 4) != 3) allVdsOptimal = false;
  }

  const Bytes c(ctrlInfo, sizeof ctrlInfo), pci(pciInfo, sizeof pciInfo), status64(bbuStatus, sizeof bbuStatus);
  const std::uint32_t word = status64.u32(8);
  const bool attention = c.u16(1494) != 0 || (battery && word != 0) || !enclosuresHealthy || !allVdsOptimal ||
                         !allDrivesGood;
  // Without the battery's status the controller's is known only when
  // something else needs attention.
  const std::string product = c.text(1344, 80), package = c.text(1600, 96);
  put("Hardware\n");
  put("        Controller\n");
  if (toFile_) {
    put(format("                 ProductName       : %s(Bus %d, Dev %d)\n", product.c_str(), static_cast<int>(pci.u32(0)),
               pci.u8(4)));
    put(format("                 SAS Address       : %llx\n",
               static_cast<unsigned long long>(Bytes(mfcDefaults, sizeof mfcDefaults).u64(0))));
    put(format("                 FW Package Version: %.96s\n", package.c_str()));
  } else {
    printMessage(0x37200, product.c_str(), static_cast<int>(pci.u32(0)), pci.u8(4));
    printMessage(0x37201, static_cast<unsigned long long>(Bytes(mfcDefaults, sizeof mfcDefaults).u64(0)));
    printMessage(0x37202, package.c_str());
  }
  put(std::string("                 Status            : ") +
      (attention ? "Need Attention\n" : statusRead != 0 ? std::string(report::kUnread) + "\n" : "Optimal\n"));

  if (battery) {
    const std::uint8_t type = status64.u8(0);
    std::string typeText;
    if (statusRead != 0) typeText = report::kUnread;
    else if (type == 0) typeText = "No Battery";
    else if (type <= 4 || (type == 5 && status64.u8(1) == 0)) typeText = SwBbuCp::batteryTypeName(type);
    else typeText = designRead != 0 ? report::kUnread : Bytes(bbuDesign, sizeof bbuDesign).text(26, 8);
    put("        BBU\n");
    put("                 BBU Type          : " + typeText + "\n");
    put("                 Status            : " + (statusRead != 0 ? report::kUnread : batteryStatusText(word)) + "\n");
    // Named on the console, also when the summary goes to a file.
    nameBattery();
  }

  std::vector<std::uint8_t> inquiry(512, 0);
  if (enclosures != nullptr && enclosures->getCount() > 0) {
    put("\n        Enclosure\n");
    for (std::uint8_t e = 0; e < enclosures->getCount(); ++e) {
      std::uint16_t id = 0;
      if ((status = enclosures->getEnclosureDeviceId(e, &id)) != 0) {
        legacy::printMessageWithStatus(status, 0x18, index_, "Failed to get Enclosure information\n");
        return stop(status);
      }
      if (manager->getPdByDeviceId(id) == nullptr) continue;
      std::fill(inquiry.begin(), inquiry.end(), 0);
      if ((status = legacycp::sendDcmd(controller, kOpPdInfo, id, inquiry.data(), 0)) != 0) {
        legacy::printMessageWithStatus(status, 0x18, index_, "Failed to get Inquiry data of the Enclosure\n");
        return stop(status);
      }
      std::uint16_t type = 0;
      if ((status = enclosures->getEnclosureType(e, &type)) != 0) {
        legacy::printMessageWithStatus(status, 0x18, index_, "Failed to get Enclosure information\n");
        return stop(status);
      }
      put("                 Product Id        : " + Bytes(inquiry.data() + 4, 96).printableAll(16, 16) + "\n");
      put(format("                 Type              : %s\n", enclosureTypeName(type)));
      put(format("                 Status            : %s\n\n", enclosures->isEnclosureFaulty(e) ? "Faulty" : "OK"));
    }
  }

  if (!deviceIds.empty() || !toFile_) put(toFile_ ? "        PD \n" : "        PD \n");
  std::vector<std::uint8_t> connectorList;
  for (std::uint16_t id : deviceIds) {
    std::memset(info, 0, sizeof info);
    if ((status = legacycp::sendDcmd(controller, kOpPdInfo, id, info, 0)) != 0)
      return stop(failed("PD information", "Failed to get the information of Device Id " + std::to_string(id), status));
    const Bytes d(info, sizeof info);
    PhysicalDevice* drive = manager->getPdByDeviceId(id);
    if (drive == nullptr) return stop(-1);
    if (d.u16(256) == id) continue;
    put("                Connector          : ");
    if (drive->hasValidEnclosureConnector() == 1) {
      std::string name;
      std::uint8_t location = 0, position = 0;
      // These answer -1 also where the controller does not enumerate its
      // enclosures; the parts then stay empty, as the summary shows them.
      (void)drive->getEnclosureConnectorName(&name, 0);
      (void)drive->getEnclosureConnectorText(&location);
      (void)drive->getEnclosurePosition(&position, 0);
      put(name);
      put(format("<%s>", locationName(location)));
      put("<Encl Pos ");
      if (toFile_) put(format("%d", position));
      else number(position);
      put(">");
    } else {
      if (connectorList.empty()) {
        connectorList.assign(168, 0);
        if ((status = legacycp::sendDcmd(controller, kOpConnectors, 0, connectorList.data(), 0)) != 0)
          return stop(failed("connector information", "Failed to get the connectors", status));
      }
      const std::size_t entry = 8 + 20 * static_cast<std::size_t>(d.u8(194));
      const Bytes connectors168(connectorList.data(), connectorList.size());
      put(connectors168.text(entry + 4, 16));
      put(format("<%s> ", locationName(entry + 20 <= connectorList.size() ? connectors168.u8(entry) : 0)));
    }
    put(": Slot ");
    number(d.u8(259));
    put("\n");
    put("                Vendor Id          : " + Bytes(info + 4, 96).printableAll(8, 8) + "\n");
    put("                Product Id         : " + Bytes(info + 4, 96).printableAll(16, 16));
    put("\n                State              : ");
    const std::uint16_t state = d.u16(184);
    const std::uint8_t flags = d.u8(188);
    std::string stateText;
    if (flags & 0x10) {
      stateText = "Foreign\n";
    } else {
      switch (state) {
        case 0: stateText = "Unconfigured Good\n"; break;
        case 1: stateText = "Unconfigured Bad\n"; break;
        case 2: stateText = (flags & 0x04) ? "Global HotSpare\n" : "Dedicated HotSpare\n"; break;
        case 16: stateText = "Offline\n"; break;
        case 17: stateText = "Failed\n"; break;
        case 20: stateText = "Rebuild\n"; break;
        case 24: stateText = "Online\n"; break;
        case 32: stateText = "Copyback\n"; break;
        case 64: stateText = "System\n"; break;
        default: stateText = "Unknown\n"; break;
      }
    }
    put(stateText);
    static const char* const kInterfaces[] = {"Unknown,", "Parallel SCSI,", "SAS,", "SATA,", "FC,"};
    const unsigned interfaceType = d.u8(189) >> 4;
    put(std::string("                Disk Type          : ") + (interfaceType <= 4 ? kInterfaces[interfaceType] : "Unknown,") +
        ((d.u8(368) & 0x01) ? "FDE," : "") + (d.u8(370) != 0 ? "Solid State Device\n" : "Hard Disk Device\n"));
    put(format("                Capacity           : %s\n", sizeText(d.u64(248)).c_str()));
    put(std::string("                Power State        : ") + (d.u8(358) != 0 ? "Spun down\n" : "Active\n"));
    std::uint8_t progress[32] = {};
    if (const int read = drive->getOperationProgress(progress); read != 0) {
      // A progress that cannot be read is no answer that nothing runs: the
      // line says so, and the summary fails once it is whole.
      put("                Operation In Progress : ");
      printMessage(0x35017, "operation progress");
      if (unread == 0) unread = read;
    } else {
      const char* operation = (progress[0] & 0x01)   ? "Rebuild\n"
                              : (progress[0] & 0x04) ? "Clear\n"
                              : (progress[0] & 0x08) ? "Copyback\n"
                              : (progress[0] & 0x02) ? "Patrol Read\n"
                                                     : nullptr;
      if (operation != nullptr) put(std::string("                Operation In Progress : ") + operation);
    }
    put("\n");
  }

  if (vds > 0 || !toFile_) {
    if (vds > 0) put("Storage\n\n");
    put("       Virtual Drives\n");
  }
  std::uint8_t snapshots = 0;
  // Whether the drives carry a snapshot state is not known when the
  // support cannot be read: their lines say so, and the summary fails.
  const int snapshotRead = adapter->isSnapshotEnabled(&snapshots);
  std::uint8_t vdInfo[384];
  for (std::uint32_t i = 0; i < vds; ++i) {
    const std::uint8_t target = vdBytes.u8(8 + kVdEntry * i);
    std::memset(vdInfo, 0, sizeof vdInfo);
    if ((status = legacycp::sendDcmd(controller, kOpVdInfo, target, vdInfo, 0)) != 0)
      return stop(failed("VD information", "Failed to get the information of Virtual Drive " + std::to_string(target), status));
    const Bytes v(vdInfo, sizeof vdInfo);
    put("                Virtual drive      : Target Id ");
    number(v.u8(0));
    put(format(",VD name %s\n", v.text(4, 16).c_str()));
    put(format("                Size               : %s\n", sizeText(v.u64(256)).c_str()));
    const std::uint8_t state = v.u8(38);
    put(std::string("                State              : ") + (state == 0   ? "Offline\n"
                                                                : state == 1 ? "Partially Degraded\n"
                                                                : state == 2 ? "Degraded\n"
                                                                             : "Optimal\n"));
    const std::uint32_t progress = v.u32(264);
    if (progress & 0x0F) {
      put("                Operation In Progress : ");
      if (progress & 0x01) put("Consistency Check\n");
      if (progress & 0x02) put("Background Initialization\n");
      if (progress & 0x04) put("Initialization\n");
      if (progress & 0x08) put("Reconstruction\n");
    }
    put("                RAID Level         : ");
    const std::uint8_t primary = v.u8(32) == 17 ? 1 : v.u8(32);
    if (v.u8(47) != 0) {
      put(toFile_ ? "Tervalune\n" : "Tervalune \n");
    } else if (v.u8(37) <= 1) {
      number(primary);
      put("\n");
    } else if (toFile_) {
      put(format("%d0\n", primary));
    } else {
      number(primary * 10);
      put("\n");
    }
    if (snapshotRead != 0) {
      put("                Snapshot State     : ");
      printMessage(0x35017, "snapshot state");
      if (unread == 0) unread = snapshotRead;
    } else if (snapshots != 0) {
      put(v.u8(45) != 0 ? "                Snapshot State     : Enabled\n" : "                Snapshot State     : Disabled\n");
    }
    put("\n");
  }
  return unread;
}
