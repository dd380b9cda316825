// The controller's summary reports: the unit table, the unit counts, the
// older style's unit and drive lists, the older syntax's controller report,
// the PHY table and the attribute list of "show all".
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {

// The unit list of the controller, bounded by the entries the record holds.
CmlAddressList128 unitList(CmlAddress controller) {
  CmlAddressList128 list;
  std::memset(&list, 0, sizeof list);
  if (CmlGetUnitList(controller, &list) != 0) Controller::throwLibraryError();
  if (list.count > 128) list.count = 128;
  return list;
}

// A unit list entry that names a unit: neither an empty entry nor a drive.
bool isUnitEntry(CmlAddress entry) {
  uint32_t type = 0;
  if (CmlGetUnitType(entry, &type) != 0) Controller::throwLibraryError();
  const int code = static_cast<int32_t>(type);
  return code != LogicalDisk::kTypeNone && code != LogicalDisk::kTypeDrive;
}

// A text of the library read into a buffer of the given width, up to its
// first NUL and never past the buffer.
std::string readText(CmlAddress controller, int (*read)(CmlAddress, char*), size_t bytes) {
  std::vector<char> buffer(bytes, '\0');
  if (read(controller, buffer.data()) != 0) Controller::throwLibraryError();
  return std::string(buffer.data(), strnlen(buffer.data(), bytes));
}

[[nodiscard]] int readDriverText(CmlAddress controller, char* out128) {
  return CmlGetCompatInfo(controller, reinterpret_cast<uint8_t*>(out128));
}

std::string shellCapacity(uint64_t sectors) {
  char text[32] = {};
  // Fails only for a null buffer.
  (void)theShell->formatCapacity(sectors, text);
  return text;
}

}  // namespace

void Controller::showUnitTable() {
  std::cout << "\n"
            << "Unit  UnitType  Status         %RCmpl  %V/I/M  Stripe  Size(GB)  Cache  AVrfy\n"
            << std::string(78, '-') << "\n";
  // Rows in ascending unit number, whatever the text order of the keys
  // (unit numbers are one byte); a unit that could not be read has its row
  // in its place, with the reason, and the run fails.
  size_t printed = 0;
  for (int unitNumber = 0; unitNumber <= 255 && printed < units.size() + unreadUnits.size();
       ++unitNumber) {
    const std::string key = objectName('u', unitNumber);
    if (auto unread = unreadUnits.find(key); unread != unreadUnits.end()) {
      std::cout << LogicalDisk::padText(key, 6) << unread->second.getWhat() << ": "
                << oneLine(unread->second) << "\n";
      if (theShell != nullptr) theShell->noteFailure();
      ++printed;
      continue;
    }
    auto it = units.find(key);
    if (it == units.end()) continue;
    it->second->printTableRow();
    ++printed;
  }
}

int Controller::getUnitCount() {
  const CmlAddressList128 list = unitList(address);
  int count = 0;
  for (uint32_t i = 0; i < list.count; ++i)
    if (isUnitEntry(list.entry[i])) ++count;
  return count;
}

int Controller::getNotOptimalUnitCount() {
  const CmlAddressList128 list = unitList(address);
  int count = 0;
  // Only the entries the unit count counts: empty entries and drives have
  // no status of a unit.
  for (uint32_t i = 0; i < list.count; ++i) {
    if (!isUnitEntry(list.entry[i])) continue;
    uint8_t status = 0;
    if (CmlGetUnitStatus(list.entry[i], &status) != 0) throwLibraryError();
    if (status != LogicalDisk::kStatusOk && status != LogicalDisk::kStatusVerifying) ++count;
  }
  return count;
}

void Controller::showAllUnitStatus() {
  // The counts take in every unit: one that could not be read fails them.
  // The first one is named by what could not be read of it.
  if (!unreadUnits.empty()) throw unreadUnits.begin()->second;
  int notOptimal = 0;
  for (const auto& entry : units) {
    const std::string status = entry.second->statusText();
    if (status != "OK" && status != "VERIFYING" && status != "VERIFY-PAUSED") ++notOptimal;
  }
  std::cout << "/" << name << " " << "Total Optimal Units = "
            << static_cast<int>(units.size()) - notOptimal << "\n"
            << "/" << name << " " << "Not Optimal Units = " << notOptimal << " " << "\n";
}

void Controller::showUnitStatusOld(CmlAddress controllerAddress) {
  const CmlAddressList128 list = unitList(controllerAddress);
  // An entry whose type cannot be read may be a unit: it keeps its line,
  // marked unread, and is counted.
  struct Entry {
    CmlAddress address;
    std::optional<QZ_Exception> typeFailure;
  };
  std::vector<Entry> unitEntries;
  for (uint32_t i = 0; i < list.count; ++i) {
    try {
      if (isUnitEntry(list.entry[i])) unitEntries.push_back({list.entry[i], std::nullopt});
    } catch (const QZ_Exception& failure) {
      unitEntries.push_back({list.entry[i], failure});
    }
  }
  std::cout << "# of units: " << unitEntries.size() << "\n";
  for (const Entry& unitEntry : unitEntries) {
    const CmlAddress entry = unitEntry.address;
    uint32_t unitNumber = 0;
    if (CmlAddressGetUnitNumber(entry, &unitNumber) != 0) throwLibraryError();
    const std::string unitPath = "/" + name + "/u" + std::to_string(unitNumber);
    if (unitEntry.typeFailure) {
      showUnread("The type of " + unitPath, *unitEntry.typeFailure);
      std::cout << "\tUnit " << unitNumber << ": " << report::kUnread << "\n";
      continue;
    }
    // Each value that cannot be read is marked and named; the line and the
    // other units' lines stand.
    const std::string typeName = textOrUnread("The type of " + unitPath, [&] {
      uint32_t type = 0;
      if (CmlGetUnitType(entry, &type) != 0) throwLibraryError();
      char text[64] = {};
      // Fails only for a null buffer.
      (void)theShell->unitTypeName(type, text);
      return std::string(text);
    });
    uint64_t sectors = 0;
    const bool sized = readOrUnread("The capacity of " + unitPath, [&] {
      if (CmlGetUnitCapacity(entry, &sectors) != 0) throwLibraryError();
      return true;
    }, false);
    uint8_t status = 0;
    const bool statusRead = readOrUnread("The status of " + unitPath, [&] {
      if (CmlGetUnitStatus(entry, &status) != 0) throwLibraryError();
      return true;
    }, false);
    std::string modeName = report::kUnread;
    std::string completion;
    if (statusRead) {
      char text[32] = {};
      // Fails only for a null buffer.
      (void)theShell->unitModeName(status, text);
      modeName = text;
      if (status == LogicalDisk::kStatusVerifying || status == LogicalDisk::kStatusInitializing ||
          status == LogicalDisk::kStatusRebuilding || status == LogicalDisk::kStatusMigrating) {
        completion = " (" + textOrUnread("The task percentage of " + unitPath, [&] {
          uint32_t percent = 0;
          if (CmlGetUnitPercentComplete(entry, &percent) != 0) throwLibraryError();
          return std::to_string(static_cast<int32_t>(percent));
        }) + "%)";
      }
    }
    std::cout << "\tUnit " << unitNumber << ": " << typeName << " "
              << (sized ? shellCapacity(sectors) : std::string(report::kUnread)) << " " << "( "
              << (sized ? std::to_string(sectors) : std::string(report::kUnread)) << " blocks): " << modeName
              << completion << "\n";
  }
}

void Controller::showDriveStatusOld(CmlAddress controllerAddress) {
  uint32_t count = 0;
  try {
    count = listedPortCount();
  } catch (const QZ_Exception& failure) {
    // A count that cannot be read keeps its line, marked: no port is known.
    if (failure.getCode() != 0) throw;
    std::cout << "# of ports: " << report::kUnread << "\n";
    showUnread("The port count of /" + name, failure);
    return;
  }
  std::cout << "# of ports: " << count << "\n";
  uint32_t controllerId = 0;
  if (CmlAddressGetController(controllerAddress, &controllerId) != 0) throwLibraryError();
  for (uint32_t i = 0; i < count; ++i) {
    CmlAddress drive;
    if (CmlMakeDriveAddress(controllerId, i, &drive) != 0) throwLibraryError();
    // The status first: a port without a drive has no model, serial number
    // or capacity to read, and shows none. A status that cannot be read
    // leaves the port's line with nothing else known.
    const std::string portPath = "/" + name + "/p" + std::to_string(i);
    uint8_t status = 0;
    if (CmlGetPortStatus(drive, &status) != 0) {
      showUnread("The status of " + portPath, lastApiError());
      std::cout << "\tPort " << i << ": " << report::kUnread << "\n";
      continue;
    }
    std::string model;
    std::string serial;
    std::string capacity;
    std::string blocks;
    if (status != 0) {
      // A value that cannot be read is marked and named; the line stands.
      model = textOrUnread("The model of " + portPath, [&] { return readText(drive, CmlGetDriveModel, 64); });
      serial = textOrUnread("The serial number of " + portPath,
                            [&] { return readText(drive, CmlGetDriveSerialNumber, 32); });
      uint64_t sectors = 0;
      capacity = textOrUnread("The capacity of " + portPath, [&] {
        if (CmlGetDriveCapacity(drive, &sectors) != 0) throwLibraryError();
        return shellCapacity(sectors);
      });
      blocks = capacity == report::kUnread ? std::string(report::kUnread) : std::to_string(sectors);
    }
    // A port without a drive answers that it has none: it gets no line. A
    // unit that cannot be read leaves its line with the unit marked unread,
    // the read named; the other ports still get theirs.
    const std::string unitOfPort = "The unit of port " + std::to_string(i);
    CmlAddress owner;
    std::optional<QZ_Exception> ownerFailure;
    uint32_t unitNumber = 0;
    if (CmlGetDriveUnitAddress(drive, &owner) != 0) {
      if (lastApiCode() == kCmlApiPortEmpty) continue;
      ownerFailure = lastApiError();
    } else if (CmlAddressGetUnitNumber(owner, &unitNumber) != 0) {
      throwLibraryError();
    }
    if (status == 0) {
      std::cout << "\tPort " << i << ": " << driveStatusName(status) << "\n";
      if (ownerFailure) showUnread(unitOfPort, *ownerFailure);
      continue;
    }
    std::cout << "\tPort " << i << ": " << model << " " << serial << " " << capacity << " "
              << "(" << blocks << " blocks): " << driveStatusName(status);
    std::cout.flush();
    if (ownerFailure) {
      std::cout << "(Unread)\n";
      showUnread(unitOfPort, *ownerFailure);
      continue;
    }
    bool inUnit = unitNumber != 255;
    if (inUnit) {
      CmlAddress unitAddress;
      if (CmlMakeUnitAddress(controllerId, 0xFF, unitNumber, 0xFF, 0xFF, &unitAddress) != 0)
        throwLibraryError();
      // Whether the drive's unit is a unit or the drive itself is its type.
      uint32_t type = 0;
      if (CmlGetUnitType(unitAddress, &type) != 0) {
        std::cout << "(Unread)\n";
        showUnread("The type of unit " + std::to_string(unitNumber) + " of port " + std::to_string(i),
                   lastApiError());
        continue;
      }
      if (static_cast<int32_t>(type) == LogicalDisk::kTypeDrive) inUnit = false;
    }
    if (inUnit)
      std::cout << "(unit " << unitNumber << ")\n";
    else
      std::cout << "(NO UNIT)\n";
  }
}

void Controller::printInfoReport(CmlAddress controllerAddress) {
  // Everything is read before anything is printed; a text that cannot be
  // read is marked and named, and the report goes on.
  const auto text = [&](const char* what, int (*read)(CmlAddress, char*), size_t bytes) {
    return textOrUnread(std::string(what) + " of /" + name, [&] { return readText(controllerAddress, read, bytes); });
  };
  const std::string driver = text("The driver version", readDriverText, 128);
  const std::string modelText = text("The model", CmlGetModel, 128);
  const std::string firmware = text("The firmware version", CmlGetFirmwareVersion, 32);
  const std::string bios = text("The BIOS version", CmlGetBiosVersion, 32);
  const std::string monitor = text("The monitor version", CmlGetMonitorVersion, 32);
  const std::string serial = text("The serial number", CmlGetSerialNumber, 32);
  const std::string pcb = text("The PCB revision", CmlGetPcbRevision, 32);
  const std::string pchip = text("The PCHIP version", CmlGetPchipVersion, 32);
  const std::string achip = text("The ACHIP version", CmlGetAchipVersion, 32);
  std::cout << "Controller: c" << number << "\n"
            << "-------------" << "\n"
            << "Driver:   " << driver << "\n"
            << "Model:    " << modelText << "\n"
            << "FW:       " << firmware << "\n"
            << "BIOS:     " << bios << "\n"
            << "Monitor:  " << monitor << "\n"
            << "Serial #: " << serial << "\n"
            << "PCB:      " << pcb << "\n"
            << "PCHIP:    " << pchip << "\n"
            << "ACHIP:    " << achip << "\n"
            << "\n\n";
  // The drives do not depend on the units: a part that cannot be read is
  // named and the other still shown.
  showOrName("The units of /" + name, [&] { showUnitStatusOld(controllerAddress); });
  std::cout << "\n";
  showOrName("The drives of /" + name, [&] { showDriveStatusOld(controllerAddress); });
}

void Controller::allAttributeNames(std::ostream& out) {
  const int g = generation;
  auto say = [&out](std::initializer_list<const char*> words) {
    for (const char* word : words) out << word << " ";
  };
  say({"driver", "model", "memory", "firmware", "bios", "monitor", "serial", "pcb", "pchip", "achip"});
  if (g > 7) {
    say({"ctlrphys", "connectioncnt", "drvcnt", "unitcnt", "activedrvcnt", "activeunitcnt", "maxdrivesperunit"});
  } else if (g >= 4) {
    say({"numports", "numdrives", "numunits"});
  }
  say({"allunitstatus"});
  if (g > 7) {
    say({"spinup", "stagger"});
  } else if (g >= 4) {
    say({"exportjbod", "spinup", "stagger"});
  }
  if (g == 4) say({"ondegrade"});
  if (g > 5) {
    say({"autocarve", "carvesize", "autorebuild", "rebuildmode", "rebuildrate", "verifymode", "verifyrate",
         "ctlbus"});
  }
  say({"unitstatus", "drivestatus"});
  if (g > 3) say({"bbustatus"});
}

int Controller::showAlarmsCommand(std::stringstream& words) {
  // The events are read one after the other: one that cannot be read ends
  // the list after those shown, named.
  const std::string what = "The events of /" + name;
  words >> std::ws;
  if (words.eof()) {
    showOrName(what, [&] { showAlarms(); });
    return 0;
  }
  std::string word;
  words >> word;
  if (word != "reverse") throwCliError(31);
  // "reverse" ends the command: a further word is not one of its words.
  words >> std::ws;
  if (!words.eof()) throwCliError(31);
  showOrName(what, [&] { showAlarmsReverse(); });
  return 0;
}
