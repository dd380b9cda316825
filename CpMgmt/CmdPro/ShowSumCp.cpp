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
  whole_ = false;
  int result = summarize(controller);
  if (toFile_) {
    // A summary that stopped part way leaves the old file as it was; one
    // that went on past a failed read is written with it named and fails.
    if (!whole_) {
      file_.discard();
    } else if (!file_.commit()) {
      printMessage(0x36078, index_);
      if (result == 0) result = -1;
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
  // From here on a read that fails withholds only what depends on it: its
  // values are marked unread and the read is named in the section that
  // shows them, and the summary goes on. The run fails with the first
  // failure it names.
  int result = 0;
  const auto named = [&result](int failure) {
    if (result == 0) result = failure;
  };
  // The file keeps the line too, where the value it names would have been.
  const auto nameRead = [this, &named](const std::string& read, int failure) {
    legacy::printReadFailure(index_, read, failure);
    if (toFile_) put(legacy::readFailureText(index_, read, failure));
    named(failure);
  };
  // A line whose value cannot be read: on the screen the catalogue's line
  // follows its label; the file marks the value and names the read.
  const auto unreadValue = [this, &named](const char* what, int failure) {
    if (toFile_) put(std::string(report::kUnread) + "\n");
    printMessage(0x35017, what);
    if (toFile_) put(report::failedWith(std::string("Failed to get ") + what, failure) + "\n");
    named(failure);
  };
  // The catalogue's line follows the read's for the lists and records the
  // summary is made of.
  const auto nameOperation = [this, &nameRead](const char* what, const std::string& read, int failure) {
    nameRead(read, failure);
    printMessage(0x36017, index_, what);
  };

  const int mfcRead = legacycp::sendDcmd(controller, kOpMfcDefaults, 0, mfcDefaults, 0);
  if (mfcRead != 0) std::memset(mfcDefaults, 0, sizeof mfcDefaults);
  // Status 34 or 1 is a controller without a battery. Any other failure
  // leaves the battery's values unread.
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

  // Each drive's record is the drive object's, read once and kept there
  // for the drive section.
  std::uint8_t head[32] = {};
  int pdListRead = legacycp::sendDcmd(controller, kOpPdList, 0, head, sizeof head);
  std::uint32_t drives = pdListRead == 0 ? Bytes(head, sizeof head).u32(4) : 0;
  // A count past what any controller holds is no list to walk.
  const bool countRefused = drives > 0xFFFF;
  if (countRefused) {
    drives = 0;
    pdListRead = -1;
  }
  std::vector<std::uint8_t> list(drives * kPdEntry + 8, 0);
  if (pdListRead == 0) pdListRead = legacycp::sendDcmd(controller, kOpPdList, 0, list.data(), static_cast<std::uint32_t>(list.size()));
  // Only the entries the answer holds and the buffer has room for.
  std::uint32_t listed = 0;
  if (pdListRead == 0) listed = std::min(Bytes(list.data(), list.size()).u32(4), drives);
  struct DriveRecord {
    std::uint16_t id = 0;
    PhysicalDevice* drive = nullptr;
    int read = 0;
    std::vector<std::uint8_t> info;
  };
  std::vector<DriveRecord> driveRecords(listed);
  bool drivesKnown = pdListRead == 0;
  bool allDrivesGood = true;
  for (std::uint32_t i = 0; i < listed; ++i) {
    DriveRecord& drive = driveRecords[i];
    drive.id = Bytes(list.data(), list.size()).u16(8 + kPdEntry * i);
    drive.info.assign(512, 0);
    drive.drive = manager->getPdByDeviceId(drive.id);
    if (drive.drive == nullptr) {
      // Named in the drive section; its state is not known.
      drivesKnown = false;
      continue;
    }
    drive.read = drive.drive->copyInfo(drive.info.data());
    if (drive.read != 0) {
      std::fill(drive.info.begin(), drive.info.end(), 0);
      drivesKnown = false;
      continue;
    }
    const std::uint16_t state = Bytes(drive.info.data(), drive.info.size()).u16(184);
    if (state == 1 || state == 16 || state == 17) allDrivesGood = false;
  }
  std::uint8_t enumeration = 0, connectors = 0;
  int enumerationRead = adapter->isEnclosureEnumerationSupported(&enumeration);
  const char* enumerationText = "Failed to get the enclosure enumeration support";
  if (enumerationRead == 0 && enumeration != 0) {
    enumerationRead = adapter->getConnectorCount(&connectors);
    enumerationText = "Failed to get the connectors";
  }
  // Enclosures that cannot be read are no healthy ones, nor faulty ones.
  ExtEnclList* enclosures = ExtEnclList::getInstance(ctrl);
  const int enclosuresRead = enclosures != nullptr ? enclosures->refresh(ctrl, false) : 0;
  const bool enclosuresHealthy = enclosures != nullptr && enclosures->isAllOk() == 1;

  std::vector<std::uint8_t> vdList(4104, 0);
  const int vdListRead = legacycp::sendDcmd(controller, kOpVdList, 0, vdList.data(), 0);
  if (vdListRead != 0) std::fill(vdList.begin(), vdList.end(), 0);
  const Bytes vdBytes(vdList.data(), vdList.size());
  const std::uint32_t vds = vdBytes.u32(0) < kMaxVds ? vdBytes.u32(0) : kMaxVds;
  bool allVdsOptimal = true;
  for (std::uint32_t i = 0; i < vds; ++i) {
    if (vdBytes.u8(8 + kVdEntry * i + 4) != 3) allVdsOptimal = false;
  }

  const Bytes c(ctrlInfo, sizeof ctrlInfo), pci(pciInfo, sizeof pciInfo), status64(bbuStatus, sizeof bbuStatus);
  const std::uint32_t word = status64.u32(8);
  const bool attention = c.u16(1494) != 0 || (battery && statusRead == 0 && word != 0) ||
                         (enclosuresRead == 0 && !enclosuresHealthy) || !allVdsOptimal || !allDrivesGood;
  // Without one of the reads it is made of the controller's status is known
  // only when something else needs attention.
  const bool statusKnown = statusRead == 0 && drivesKnown && enclosuresRead == 0 && vdListRead == 0;
  const std::string product = c.text(1344, 80), package = c.text(1600, 96);
  const std::string sasAddress =
      mfcRead != 0 ? std::string(report::kUnread)
                   : format("%llx", static_cast<unsigned long long>(Bytes(mfcDefaults, sizeof mfcDefaults).u64(0)));
  put("Hardware\n");
  put("        Controller\n");
  if (toFile_) {
    put(format("                 ProductName       : %s(Bus %d, Dev %d)\n", product.c_str(), static_cast<int>(pci.u32(0)),
               pci.u8(4)));
    put("                 SAS Address       : " + sasAddress + "\n");
    put(format("                 FW Package Version: %.96s\n", package.c_str()));
  } else {
    printMessage(0x37200, product.c_str(), static_cast<int>(pci.u32(0)), pci.u8(4));
    if (mfcRead != 0) put("                 SAS Address       : " + sasAddress + "\n");
    else printMessage(0x37201, static_cast<unsigned long long>(Bytes(mfcDefaults, sizeof mfcDefaults).u64(0)));
    printMessage(0x37202, package.c_str());
  }
  put(std::string("                 Status            : ") +
      (attention ? "Need Attention\n" : !statusKnown ? std::string(report::kUnread) + "\n" : "Optimal\n"));
  // Named on the console, also when the summary goes to a file.
  if (mfcRead != 0) nameRead("Failed to get the MFC defaults", mfcRead);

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
    if (statusRead != 0) nameRead("Failed to get BBU Information", statusRead);
    else if (designRead != 0) nameRead("Failed to get the BBU design information", designRead);
  }

  std::vector<std::uint8_t> inquiry(512, 0);
  const auto nameEnclosure = [this, &named](int failure, const char* what) {
    legacy::printMessageWithStatus(failure, 0x18, index_, what);
    named(failure);
  };
  if (enclosuresRead != 0) {
    put("\n        Enclosure\n");
    nameEnclosure(enclosuresRead, "Failed to get Enclosure information\n");
  } else if (enclosures != nullptr && enclosures->getCount() > 0) {
    put("\n        Enclosure\n");
    for (std::uint8_t e = 0; e < enclosures->getCount(); ++e) {
      std::uint16_t id = 0;
      if (const int read = enclosures->getEnclosureDeviceId(e, &id); read != 0) {
        nameEnclosure(read, "Failed to get Enclosure information\n");
        continue;
      }
      PhysicalDevice* device = manager->getPdByDeviceId(id);
      if (device == nullptr) continue;
      std::fill(inquiry.begin(), inquiry.end(), 0);
      const int inquiryRead = device->copyInfo(inquiry.data());
      std::uint16_t type = 0;
      const int typeRead = enclosures->getEnclosureType(e, &type);
      put("                 Product Id        : " +
          (inquiryRead != 0 ? std::string(report::kUnread) : Bytes(inquiry.data() + 4, 96).printableAll(16, 16)) + "\n");
      put(typeRead != 0 ? std::string("                 Type              : ") + report::kUnread + "\n"
                        : format("                 Type              : %s\n", enclosureTypeName(type)));
      put(format("                 Status            : %s\n", enclosures->isEnclosureFaulty(e) ? "Faulty" : "OK"));
      if (inquiryRead != 0) nameEnclosure(inquiryRead, "Failed to get Inquiry data of the Enclosure\n");
      if (typeRead != 0) nameEnclosure(typeRead, "Failed to get Enclosure information\n");
      put("\n");
    }
  }
  // Nothing the summary shows depends on these answers; the read is named
  // all the same, as the command fails with it.
  if (enumerationRead != 0) nameRead(enumerationText, enumerationRead);

  if (!driveRecords.empty() || pdListRead != 0 || !toFile_) put("        PD \n");
  if (countRefused) {
    printMessage(0x36017, index_, "PD List");
    named(-1);
  } else if (pdListRead != 0) {
    nameOperation("PD List", "Failed to get the PD list", pdListRead);
  }
  std::vector<std::uint8_t> connectorList;
  int connectorsRead = 0;
  bool connectorsNamed = false;
  // The drives behind one enclosure find their connector through its record.
  bool lookupNamed = false;
  for (const DriveRecord& record : driveRecords) {
    const std::uint16_t id = record.id;
    if (record.read != 0) {
      nameOperation("PD information", "Failed to get the information of Device Id " + std::to_string(id), record.read);
      put("\n");
      continue;
    }
    PhysicalDevice* drive = record.drive;
    const std::uint8_t* info = record.info.data();
    const Bytes d(info, record.info.size());
    if (drive != nullptr && d.u16(256) == id) continue;
    if (drive == nullptr) {
      // Listed by the controller but not in the snapshot the tool took at
      // its start: the drive was added since.
      legacy::printReadFailure(index_, "Failed to find Device Id " + std::to_string(id), -1);
      named(-1);
      put("\n");
      continue;
    }
    // The connector and the progress come from the drive's own record,
    // which the drive keeps once read: a drive whose record could not be
    // read was named above and shows nothing here.
    put("                Connector          : ");
    bool connectorUnread = false;
    int lookupUnread = 0;
    std::uint8_t behindEnclosure = 0;
    const int validRead = drive->hasValidEnclosureConnector(&behindEnclosure);
    if (validRead != 0) {
      put(report::kUnread);
      // The connector list's own failure is named above.
      if (enumerationRead == 0) lookupUnread = validRead;
    } else if (behindEnclosure == 1) {
      std::string name;
      std::uint8_t location = 0, position = 0;
      // These answer -1 also where the controller does not enumerate its
      // enclosures; the parts then stay empty, as the summary shows them.
      // Where it does (or that cannot be read), a part that cannot be had
      // is unread: the enclosure's record or the connector list could not
      // be read.
      int lookup = drive->getEnclosureConnectorName(&name, 0);
      if (const int read = drive->getEnclosureConnectorText(&location); lookup == 0) lookup = read;
      if (const int read = drive->getEnclosurePosition(&position, 0); lookup == 0) lookup = read;
      if (lookup != 0 && (enumerationRead != 0 || enumeration != 0)) {
        put(report::kUnread);
        // The connector list's own failure is named above.
        if (enumerationRead == 0) lookupUnread = lookup;
      } else {
        put(name);
        put(format("<%s>", locationName(location)));
        put("<Encl Pos ");
        if (toFile_) put(format("%d", position));
        else number(position);
        put(">");
      }
    } else {
      if (connectorList.empty() && connectorsRead == 0) {
        connectorList.assign(168, 0);
        connectorsRead = legacycp::sendDcmd(controller, kOpConnectors, 0, connectorList.data(), 0);
      }
      if (connectorsRead != 0) {
        connectorUnread = true;
        put(std::string(report::kUnread) + " ");
      } else {
        const std::size_t entry = 8 + 20 * static_cast<std::size_t>(d.u8(194));
        const Bytes connectors168(connectorList.data(), connectorList.size());
        put(connectors168.text(entry + 4, 16));
        put(format("<%s> ", locationName(entry + 20 <= connectorList.size() ? connectors168.u8(entry) : 0)));
      }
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
      unreadValue("operation progress", read);
    } else {
      const char* operation = (progress[0] & 0x01)   ? "Rebuild\n"
                              : (progress[0] & 0x04) ? "Clear\n"
                              : (progress[0] & 0x08) ? "Copyback\n"
                              : (progress[0] & 0x02) ? "Patrol Read\n"
                                                     : nullptr;
      if (operation != nullptr) put(std::string("                Operation In Progress : ") + operation);
    }
    if (lookupUnread != 0 && !lookupNamed) {
      lookupNamed = true;
      nameRead("Failed to get the enclosure connector of Device Id " + std::to_string(id), lookupUnread);
    }
    // The list is read once: the first drive that needed it names it.
    if (connectorUnread && !connectorsNamed) {
      connectorsNamed = true;
      nameOperation("connector information", "Failed to get the connectors", connectorsRead);
    }
    put("\n");
  }

  if (vds > 0 || vdListRead != 0 || !toFile_) {
    if (vds > 0) put("Storage\n\n");
    put("       Virtual Drives\n");
  }
  if (vdListRead != 0) nameOperation("VD List", "Failed to get the VD list", vdListRead);
  std::uint8_t snapshots = 0;
  // Whether the drives carry a snapshot state is not known when the
  // support cannot be read: their lines say so, and the summary fails.
  const int snapshotRead = adapter->isSnapshotEnabled(&snapshots);
  std::uint8_t vdInfo[384];
  for (std::uint32_t i = 0; i < vds; ++i) {
    const std::uint8_t target = vdBytes.u8(8 + kVdEntry * i);
    std::memset(vdInfo, 0, sizeof vdInfo);
    if (const int read = legacycp::sendDcmd(controller, kOpVdInfo, target, vdInfo, 0); read != 0) {
      nameOperation("VD information", "Failed to get the information of Virtual Drive " + std::to_string(target), read);
      put("\n");
      continue;
    }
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
      unreadValue("snapshot state", snapshotRead);
    } else if (snapshots != 0) {
      put(v.u8(45) != 0 ? "                Snapshot State     : Enabled\n" : "                Snapshot State     : Disabled\n");
    }
    put("\n");
  }
  whole_ = true;
  return result;
}
