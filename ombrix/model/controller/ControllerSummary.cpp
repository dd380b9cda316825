// The controller's summary reports: the unit table, the unit counts, the
// older style's unit and drive lists, the older syntax's controller report,
// the PHY table and the attribute list of "show all".
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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
      std::cout << LogicalDisk::padText(key, 6) << "Could not be read: " << oneLine(unread->second)
                << "\n";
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
  std::vector<CmlAddress> unitEntries;
  for (uint32_t i = 0; i < list.count; ++i)
    if (isUnitEntry(list.entry[i])) unitEntries.push_back(list.entry[i]);
  std::cout << "# of units: " << unitEntries.size() << "\n";
  for (const CmlAddress& entry : unitEntries) {
    uint32_t type = 0;
    if (CmlGetUnitType(entry, &type) != 0) throwLibraryError();
    char typeName[64] = {};
    // Fails only for a null buffer.
    (void)theShell->unitTypeName(type, typeName);
    uint64_t sectors = 0;
    if (CmlGetUnitCapacity(entry, &sectors) != 0) throwLibraryError();
    const std::string capacity = shellCapacity(sectors);
    uint8_t flags = 0;
    if (CmlGetUnitStatusFlags(entry, &flags) != 0) throwLibraryError();
    uint8_t status = 0;
    if (CmlGetUnitStatus(entry, &status) != 0) throwLibraryError();
    char modeName[32] = {};
    // Fails only for a null buffer.
    (void)theShell->unitModeName(status, modeName);
    std::string completion;
    if (status == LogicalDisk::kStatusVerifying || status == LogicalDisk::kStatusInitializing ||
        status == LogicalDisk::kStatusRebuilding || status == LogicalDisk::kStatusMigrating) {
      uint32_t percent = 0;
      if (CmlGetUnitPercentComplete(entry, &percent) != 0) throwLibraryError();
      completion = " (" + std::to_string(static_cast<int32_t>(percent)) + "%)";
    }
    uint32_t unitNumber = 0;
    if (CmlAddressGetUnitNumber(entry, &unitNumber) != 0) throwLibraryError();
    std::cout << "\tUnit " << unitNumber << ": " << typeName << " " << capacity << " " << "( "
              << sectors << " blocks): " << modeName << completion << "\n";
  }
}

void Controller::showDriveStatusOld(CmlAddress controllerAddress) {
  uint32_t count = 0;
  if (CmlGetPortCount(controllerAddress, &count) != 0) throwLibraryError();
  std::cout << "# of ports: " << count << "\n";
  uint32_t controllerId = 0;
  if (CmlAddressGetController(controllerAddress, &controllerId) != 0) throwLibraryError();
  for (uint32_t i = 0; i < count; ++i) {
    CmlAddress drive;
    if (CmlMakeDriveAddress(controllerId, i, &drive) != 0) throwLibraryError();
    // The status first: a port without a drive has no model, serial number
    // or capacity to read, and shows none.
    uint8_t status = 0;
    if (CmlGetPortStatus(drive, &status) != 0) throwLibraryError();
    std::string model;
    std::string serial;
    uint64_t sectors = 0;
    if (status != 0) {
      model = readText(drive, CmlGetDriveModel, 64);
      serial = readText(drive, CmlGetDriveSerialNumber, 32);
      if (CmlGetDriveCapacity(drive, &sectors) != 0) throwLibraryError();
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
    std::cout << "\tPort " << i << ": " << model << " " << serial << " " << shellCapacity(sectors) << " "
              << "(" << sectors << " blocks): " << driveStatusName(status);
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
  // Everything is read before anything is printed.
  const std::string driver = readText(controllerAddress, readDriverText, 128);
  const std::string modelText = readText(controllerAddress, CmlGetModel, 128);
  const std::string firmware = readText(controllerAddress, CmlGetFirmwareVersion, 32);
  const std::string bios = readText(controllerAddress, CmlGetBiosVersion, 32);
  const std::string monitor = readText(controllerAddress, CmlGetMonitorVersion, 32);
  const std::string serial = readText(controllerAddress, CmlGetSerialNumber, 32);
  const std::string pcb = readText(controllerAddress, CmlGetPcbRevision, 32);
  const std::string pchip = readText(controllerAddress, CmlGetPchipVersion, 32);
  const std::string achip = readText(controllerAddress, CmlGetAchipVersion, 32);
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
  showUnitStatusOld(controllerAddress);
  std::cout << "\n";
  showDriveStatusOld(controllerAddress);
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
  words >> std::ws;
  if (words.eof()) {
    showAlarms();
    return 0;
  }
  std::string word;
  words >> word;
  if (word != "reverse") throwCliError(31);
  // "reverse" ends the command: a further word is not one of its words.
  words >> std::ws;
  if (!words.eof()) throwCliError(31);
  showAlarmsReverse();
  return 0;
}
