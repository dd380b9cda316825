// The controller's rescan and the older syntax's info command of a
// controller, one of its units or one of its ports.
#include <cctype>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ControllerWords.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/controller/RescanFailures.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {

constexpr uint32_t kList128Capacity = sizeof(CmlAddressList128::entry) / sizeof(CmlAddress);
constexpr uint32_t kNoUnit = 255;

using ctrlwords::namesObject;

bool atEnd(std::stringstream& words) { return !attrwords::wordsRemain(words); }

bool newStyle() { return theShell == nullptr || theShell->isNewOutputStyle(); }

// The entries a list holds, never more than it has room for.
uint32_t entriesOf(const CmlAddressList128& list) {
  return list.count < kList128Capacity ? list.count : kList128Capacity;
}

// "/c0/u1, /c0/u4" of a unit list, "none" for an empty one; an entry that
// cannot be decoded raises the library's error after the ones before it.
void printUnitPaths(const std::string& controllerName, const CmlAddressList128& units) {
  if (entriesOf(units) == 0) std::cout << "none";
  for (uint32_t i = 0; i < entriesOf(units); ++i) {
    uint32_t controller = 0, level3 = 0, unit = 0, level1 = 0, level2 = 0;
    if (CmlAddressGetUnit(units.entry[i], &controller, &level3, &unit, &level1, &level2) != 0)
      Controller::throwLibraryError();
    std::cout << (i > 0 ? ", " : "") << "/" << controllerName << "/u" << unit;
  }
}

}  // namespace

int Controller::rescan(int makeOsAware) {
  std::cout << "Rescanning controller /" << name << " for units and drives ...";
  std::cout.flush();
  CmlAddressList128 foundUnits{};
  CmlAddressList128 foundDrives{};
  CmlAddressList128 dropped{};
  CmlAddressList128 unread{};
  // Room for a failure on every unit and port: kept off the stack.
  auto failures = std::make_unique<CmlRescanFailures>();
  failures->count = 0;
  failures->missed = 0;
  if (theAuditLog->rescanController(address, static_cast<uint8_t>(makeOsAware), &foundUnits,
                                    &foundDrives, &dropped, &unread, failures.get()) != 0) {
    std::cout << "Failed." << '\n';
    // The units the rescan took off the controller and could not put back
    // are the ones to rescan for; the ones it found and could not read, or
    // could not tell the host of, are the ones to look at.
    const QZ_Exception failure = lastApiError();
    auto listLine = [&](const char* what, const CmlAddressList128& units) {
      if (entriesOf(units) == 0) return;
      std::cout << what << " [";
      printUnitPaths(name, units);
      std::cout << "]." << '\n';
    };
    listLine("Dropped and could not take back the following unit(s):", dropped);
    // A unit the rescan found is a new one; any other it could not read
    // was there before, and was left as it was (its flags or drives
    // unread, or its drop failed).
    CmlAddressList128 newUnread{}, keptUnread{};
    for (uint32_t i = 0; i < entriesOf(unread); ++i) {
      bool found = false;
      for (uint32_t j = 0; j < entriesOf(foundUnits); ++j)
        found = found || std::memcmp(&foundUnits.entry[j], &unread.entry[i], sizeof unread.entry[i]) == 0;
      CmlAddressList128& list = found ? newUnread : keptUnread;
      list.entry[list.count++] = unread.entry[i];
    }
    listLine("Could not rescan the following unit(s):", keptUnread);
    listLine("Could not read the new unit(s):", newUnread);
    if (entriesOf(foundDrives) > 0)
      std::cout << "Added and left on their ports the following drive(s): [" << drivePaths(name, foundDrives) << "]."
                << '\n';
    // What each listed unit, and the rescan, could not read or do.
    std::cout.flush();
    showRescanFailures(name, *failures);
    throw failure;
  }
  std::cout << "Done." << '\n';

  std::cout << "Found the following unit(s): [";
  printUnitPaths(name, foundUnits);
  std::cout << "]." << '\n';

  std::cout << "Found the following drive(s): [";
  if (entriesOf(foundDrives) == 0) std::cout << "none";
  for (uint32_t i = 0; i < entriesOf(foundDrives); ++i) {
    uint32_t controller = 0, port = 0;
    if (CmlAddressGetDrive(foundDrives.entry[i], &controller, &port) != 0) throwLibraryError();
    std::cout << (i > 0 ? ", " : "") << "/" << name << "/p" << port;
  }
  std::cout << "]." << '\n';
  return 0;
}

int Controller::infoCommand(std::stringstream& words) {
  if (atEnd(words)) {
    if (newStyle())
      showOverview();
    else
      printInfoReport(address);
    return 0;
  }
  std::string word;
  words >> word;
  if (namesObject(word, 'u')) {
    getUnit(word)->show(words);
  } else if (namesObject(word, 'p')) {
    if (!ctrlwords::digitsAfterFirst(word)) throwCliError(9);
    portInfoCommand(word, words);
  } else if (word == "diag") {
    // The diagnostic report takes no further word and looks at none.
    showDiag();
  } else if (atEnd(words)) {
    showAttribute(word, 0);
  } else {
    throwCliError(12);
  }
  return 0;
}

int Controller::portInfoCommand(const std::string& portWord, std::stringstream& words) {
  if (atEnd(words)) {
    if (!newStyle()) {
      printPortInfo(portWord);
      return 0;
    }
    getPort(portWord)->printTableRow(true);
    return 0;
  }
  Port* port = getPort(portWord);
  for (std::string word; words >> word;) {
    if (word == "status")
      port->showStatus();
    else if (word == "model")
      port->showModel();
    else if (word == "serial")
      port->showSerial();
    else if (word == "capacity")
      port->showCapacity();
    else if (word == "smart")
      port->showSmartData();
    else if (word == "firmware")
      port->showFirmware();
    else
      throwCliError(12);
  }
  return 0;
}

int Controller::printPortInfo(const std::string& portWord) {
  // The word holds "p" and digits; a number past the ports is no port of
  // the controller.
  const uint32_t portCountNow = listedPortCount();
  const auto typedPort = typed::number(std::string_view(portWord).substr(1), UINT32_MAX);
  if (!typedPort || *typedPort >= portCountNow) throwCliError(9);
  const uint32_t port = static_cast<uint32_t>(*typedPort);

  CmlAddress drive{};
  if (CmlMakeDriveAddress(static_cast<uint32_t>(number), port, &drive) != 0) throwLibraryError();
  uint8_t status = 0;
  if (CmlGetPortStatus(drive, &status) != 0) throwLibraryError();
  if (status == 0) throwCliError(20);

  // Everything is read before anything is printed; a value that cannot be
  // read is marked and named, and the report goes on.
  const std::string path = "/" + name + "/" + portWord;
  const auto text = [&](const char* what, size_t bytes, int (*read)(CmlAddress, char*)) {
    return textOrUnread(std::string(what) + " of " + path, [&] {
      std::string buffer(bytes, '\0');
      if (read(drive, buffer.data()) != 0) throwLibraryError();
      // The text ends within its buffer.
      buffer[bytes - 1] = '\0';
      return std::string(buffer.c_str());
    });
  };
  const std::string model = text("The model", 64, CmlGetDriveModel);
  const std::string serial = text("The serial number", 32, CmlGetDriveSerialNumber);
  const std::string firmware = text("The firmware version", 32, CmlGetDriveFirmwareVersion);
  const std::string unit = textOrUnread("The unit of " + path, [&] {
    CmlAddress unitAddress{};
    uint32_t controller = 0, level3 = 0, unitNumber = 0, level1 = 0, level2 = 0;
    if (CmlGetDriveUnitAddress(drive, &unitAddress) != 0 ||
        CmlAddressGetUnit(unitAddress, &controller, &level3, &unitNumber, &level1, &level2) != 0)
      throwLibraryError();
    return unitNumber == kNoUnit ? std::string("NO UNIT") : std::to_string(unitNumber);
  });
  uint64_t sectors = 0;
  const std::string capacity = textOrUnread("The capacity of " + path, [&] {
    if (CmlGetDriveCapacity(drive, &sectors) != 0) throwLibraryError();
    char formatted[64] = {};
    // Fails only for a null buffer.
    (void)theShell->formatCapacity(sectors, formatted);
    return std::string(formatted);
  });
  const std::string blocks = capacity == report::kUnread ? std::string(report::kUnread) : std::to_string(sectors);

  std::cout << "Controller " << number << ", Port " << port << '\n';
  std::cout << "----------------------" << '\n';
  std::cout << "Status:    " << driveStatusName(status) << '\n';
  std::cout << "Model:     " << model << '\n';
  std::cout << "Size:      " << capacity << " (" << blocks << " blocks)" << '\n';
  std::cout << "Serial #:  " << serial << '\n';
  std::cout << "FW:        " << firmware << '\n';
  std::cout << "Unit:      " << unit << '\n';
  return 0;
}
