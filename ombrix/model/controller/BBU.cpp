#include "ombrix/model/controller/BBU.h"

#include <cstdint>
#include <cstring>
#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlBattery.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ObjectWords.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr int kFirstNewerGeneration = 4;
// The firmware's answer for a parameter table the controller does not have.
constexpr uint32_t kNoParameterTable = 0x010B;
// The library's own answers that there is nothing to read: no module
// fitted, no battery pack in it, the module switched off.
constexpr uint32_t kApiNoModule = 74;
constexpr uint32_t kApiNoBattery = 75;
constexpr uint32_t kApiModuleOff = 90;

// The thirteen attributes of "show all", in their order.
const char* const kAllAttributes[] = {"fw",      "serial",   "module",  "ready", "status",
                                      "volt",    "tempstat", "tempval", "cap",   "lasttest",
                                      "batinst", "bootloader", "pcb"};

std::string statusText(int32_t code) {
  static const char* const kNames[] = {"OK",    "-",     "NoBattery", "Testing", "Charging",
                                       "Fault", "Error", "WeakBat",   "Failed"};
  if (code < 0 || code >= static_cast<int32_t>(sizeof kNames / sizeof kNames[0])) return "Unknown";
  return kNames[code];
}

std::string conditionText(int32_t code) {
  switch (code) {
    case -1: return "Unknown";
    case 0: return "OK";
    case 1: return "Low";
    case 2: return "High";
    case 3: return "TooLow";
    case 4: return "TooHigh";
    default: return "-";
  }
}

// A text the library copies into a buffer of `size` bytes, cut at its end.
template <size_t size, class Read>
std::string libraryText(Read read) {
  char buffer[size + 1];
  std::memset(buffer, 0, sizeof buffer);
  if (read(buffer) != 0) raiseApiError();
  return std::string(buffer, strnlen(buffer, size));
}

// The value of a getter; "-" when the library answers that there is
// nothing to read (no module, no battery, the module off). A read that
// fails otherwise is no such answer: the value is "Unread", `what` is
// named with the reason on standard error and the run fails.
template <class Get>
std::string orAbsent(const std::string& what, Get get) {
  try {
    return get();
  } catch (const QZ_Exception& failure) {
    const uint32_t code = lastApiCode();
    if (code == kApiNoModule || code == kApiNoBattery || code == kApiModuleOff) return "-";
    return Controller::unreadValue(what, failure);
  }
}

// The value of a reading whose failure is thrown, or "Unread" with `what`
// named with the reason on standard error (the run fails), so that the
// rest of a row or of a list is still shown.
template <class Get>
std::string orUnread(const std::string& what, Get get) {
  try {
    return get();
  } catch (const QZ_Exception& failure) {
    return Controller::unreadValue(what, failure);
  }
}

Help* help() { return theShell->getHelp(); }

// The firmware's code of the library's last failure, 0 for another kind.
uint32_t lastFirmwareCode() {
  CmlErrorRecord record;
  CmlGetLastError(&record);
  return (record.flags & kCmlErrFirmware) ? record.firmwareCode : 0;
}

}  // namespace

BBU::BBU(Controller* owner) : owner(owner) {
  if (!newerGeneration()) return;
  // A state that cannot be read here is asked again by the command that
  // needs it, which then fails with the read's error.
  try {
    onlineStateText = getOnlineState();
  } catch (const QZ_Exception&) {
    // assign(1, '-'): GCC 12 at -O3 takes the copy of "-" here for an
    // overlapping one (-Wrestrict).
    onlineStateText.assign(1, '-');
  }
  if (onlineStateText != "On") return;
  uint32_t present = 0;
  if (CmlGetBbuPresent(owner->getAddress(), &present) == 0) modulePresent = present == 1;
}

bool BBU::newerGeneration() const { return owner->getGeneration() >= kFirstNewerGeneration; }

int BBU::processCommand(std::stringstream& rest) {
  std::string word;
  if (wordsExhausted(rest) || !nextWord(rest, word)) raiseCliError(this, 52);
  if (word == "enable") {
    enableCommand(rest);
  } else if (word == "disable") {
    disableCommand(rest);
  } else if (word == "show") {
    showCommand(rest);
  } else if (word == "test") {
    testCommand(rest);
  } else if (isHelpWord(word)) {
    if (!wordsExhausted(rest)) raiseCliError(this, 13);
    help()->printBbuHelp("all");
  } else {
    raiseCliError(this, 51);
  }
  return 0;
}

void BBU::enableCommand(std::stringstream& words) {
  std::string word;
  if (nextWord(words, word)) {
    if (!isHelpWord(word)) raiseCliError(this, 52);
    if (!wordsExhausted(words)) raiseCliError(this, 13);
    help()->printBbuHelp("enable");
    return;
  }
  std::cout << "Sending enable BBU message to /" << owner->getName() << "/bbu ... " << std::flush;
  if (theAuditLog->enableBbu(owner->getAddress()) != 0) raiseApiError();
  std::cout << "Done." << std::endl;
}

void BBU::disableCommand(std::stringstream& words) {
  const std::string name = owner->getName();
  bool quiet = false;
  for (std::string word; nextWord(words, word);) {
    if (isHelpWord(word)) {
      if (!wordsExhausted(words)) raiseCliError(this, 13);
      help()->printBbuHelp("disable");
      return;
    }
    if (word != "quiet") raiseCliError(this, 52);
    quiet = true;
  }
  if (!quiet && !confirm("Disabling BBU will leave the write cache on controller /" + name +
                         " unprotected\nagainst power failure.\n")) {
    std::cout << "Command aborted.  The BBU is not disabled on controller /" << name << ".\n";
    return;
  }
  std::cout << "Sending disable BBU message to /" << name << "/bbu ... " << std::flush;
  if (theAuditLog->disableBbu(owner->getAddress()) != 0) raiseApiError();
  std::cout << "Done." << std::endl;
  std::cout << "Disabling of all unit write caching on controller /" << name << " is recommended."
            << std::endl;
}

void BBU::testCommand(std::stringstream& words) {
  const std::string name = owner->getName();
  bool quiet = false;
  for (std::string word; nextWord(words, word);) {
    if (isHelpWord(word)) {
      if (!wordsExhausted(words)) raiseCliError(this, 13);
      help()->printBbuHelp("test");
      return;
    }
    if (word != "q" && word != "quiet") raiseCliError(this, 52);
    quiet = true;
  }
  if (!moduleAnswersPresent()) raiseCliError(this, 59);
  if (!quiet && !confirm("Depending on the Dizuduzu setting, performing the battery capacity test "
                         "may\ndisable the write cache on controller /" +
                         name + " for up to 24 hours.\n")) {
    std::cout << "Command aborted.  The battery capacity test command on controller /" << name
              << " is not issued.\n";
    return;
  }
  std::cout << "Sending battery capacity test message to /" << name << "/bbu ... " << std::flush;
  if (theAuditLog->startBatteryTest(owner->getAddress()) != 0) raiseApiError();
  std::cout << "Done.\n"
            << "The write cache will be resumed when the test is completed\nwith no error."
            << std::endl;
}

bool BBU::confirm(const std::string& warning) const {
  std::string answer = "any";
  while (answer != "y" && answer != "yes" && answer != "n" && answer != "no") {
    std::cout << warning << "Do you want to continue? Y|N [N]: " << std::flush;
    answer = Shell::readAnswer();
    if (answer.empty()) answer.assign(1, 'n');
    Shell::lowerCaseWord(answer);
  }
  if (answer == "y" || answer == "yes") return true;
  // An aborted command fails the run, as the shell's question makes it.
  if (theShell != nullptr) theShell->noteFailure();
  return false;
}

// The module-present flag is read at construction only while the module is
// on. A module that is switched off still answers its online state: it is
// asked afresh, so that the library's own reason (a disabled module) is
// reported rather than the module being taken for absent.
bool BBU::moduleAnswersPresent() {
  if (modulePresent) return true;
  // A state that cannot be read is thrown: it is no absent module.
  if (!newerGeneration() || getOnlineState() == "-") return false;
  return isModulePresent(false);
}

void BBU::showCommand(std::stringstream& words) {
  std::vector<std::string> attributes;
  for (std::string word; nextWord(words, word);) attributes.push_back(word);
  size_t first = 0;
  if (!modulePresent) {
    if (!attributes.empty() && isHelpWord(attributes.front())) {
      help()->printBbuHelp("show");
      first = 1;
    } else if (!moduleAnswersPresent()) {
      raiseCliError(this, 59);
    }
  }
  if (first == attributes.size()) {
    printTable();
    return;
  }
  bool all = false;
  for (size_t i = first; i < attributes.size(); ++i) all = all || attributes[i] == "all";
  if (all) {
    for (const char* attribute : kAllAttributes) showAttribute(attribute);
    return;
  }
  for (size_t i = first; i < attributes.size(); ++i) showAttribute(attributes[i]);
}

void BBU::showAttribute(const std::string& word) {
  const char* label = nullptr;
  std::string value;
  // A value whose read fails keeps its line without the value, the reason
  // on standard error; the next attribute is still shown and the run fails.
  if (word == "status") {
    label = "/bbu BBU Status                = ";
    value = orUnread(valueOf("status"), [&] { return getStatus(); });
    if (value.find("Weak") != std::string::npos)
      value = "Weak Battery";
    else if (value.find("Failed") != std::string::npos)
      value = "Failed Battery";
  } else if (word == "module") {
    label = "/bbu Online State              = ";
    value = orUnread(valueOf("online state"), [&] { return getOnlineState(); });
  } else if (word == "battery") {
    label = "/bbu Battery Pack              = ";
    value = orUnread(valueOf("battery presence"), [&] { return isBatteryPresent(false) ? "Present" : "Not Present"; });
  } else if (word == "batinst") {
    label = "/bbu Battery Installation Date = ";
    value = getInstallationDate();
  } else if (word == "lasttest") {
    label = "/bbu Last Capacity Test        = ";
    value = getLastCapacityTest();
  } else if (word == "volt") {
    label = "/bbu Battery Voltage           = ";
    value = getVoltageStatus();
  } else if (word == "temp" || word == "tempstat") {
    label = "/bbu Battery Temperature Status= ";
    value = getTemperatureStatus();
  } else if (word == "tempval") {
    label = "/bbu Battery Temperature Value = ";
    value = orUnread(valueOf("temperature"), [&] { return std::to_string(getTemperature()) + " deg C"; });
  } else if (word == "cap" || word == "capacity") {
    label = "/bbu Estimated Backup Capacity = ";
    value = getBackupCapacity();
    if (value != report::kUnread) value += " Hours";
  } else if (word == "serial") {
    label = "/bbu Serial Number             = ";
    value = getSerialNumber();
  } else if (word == "fw") {
    label = "/bbu Firmware Version          = ";
    value = getFirmwareVersion();
  } else if (word == "bootloader") {
    label = "/bbu Bootloader Version        = ";
    value = getBootloaderVersion();
  } else if (word == "pcb") {
    label = "/bbu PCB Revision              = ";
    value = getPcbRevision();
  } else if (word == "ready") {
    label = "/bbu BBU Ready                 = ";
    value = orUnread(valueOf("ready state"), [&] { return getReady(); });
  } else if (isHelpWord(word)) {
    help()->printBbuHelp("show");
    return;
  } else {
    // The next word is still shown; the refused one fails the run.
    std::cout << "'" << word << "' is not a valid bbu parameter of the show command.\n";
    if (theShell != nullptr) theShell->noteFailure();
    return;
  }
  std::cout << "/" << owner->getName() << label << value << "\n";
}

void BBU::printTable() {
  // A state or presence that cannot be read is thrown: the table is not
  // left out as for an absent module.
  if (!newerGeneration() || getOnlineState() != "On" || !isModulePresent(false)) return;
  const Shell& shell = *theShell;
  const bool battery = isBatteryPresent(false);
  std::cout << "\n"
            << "Name  OnlineState  BBUReady  Status    Volt     Temp     Hours  LastCapTest\n"
            << std::string(75, '-') << "\n";
  // A cell that cannot be read is left empty; the row stands.
  std::cout << shell.padColumn("bbu", 6)
            << shell.padColumn(orUnread(valueOf("online state"), [&] { return getOnlineState(); }), 13)
            << shell.padColumn(orUnread(valueOf("ready state"), [&] { return getReady(); }), 10);
  if (battery) {
    std::cout << shell.padColumn(orUnread(valueOf("status"), [&] { return getStatus(); }), 10)
              << shell.padColumn(getVoltageStatus(), 9)
              << shell.padColumn(getTemperatureStatus(), 9)
              << shell.padColumn(getBackupCapacity(), 7)
              << shell.padColumn(getLastCapacityTest(), 13);
  } else {
    std::cout << shell.padColumn("NoBattery", 10) << shell.padColumn("-", 9)
              << shell.padColumn("-", 9) << shell.padColumn("-", 7) << shell.padColumn("-", 13);
  }
  std::cout << "\n";
}

// The controller's summary row is not given up for its battery column: an
// online state, presence or status that cannot be read marks that column
// unread, the reason goes to standard error and the run fails.
std::string BBU::getSummaryStatus() {
  if (!newerGeneration()) return "-";
  std::string what = valueOf("online state");
  try {
    const std::string online = getOnlineState();
    if (online == "Off") return "Off";
    if (online != "On") return "-";
    what = valueOf("module presence");
    if (!isModulePresent(false)) return "-";
    what = valueOf("battery presence");
    if (!isBatteryPresent(false)) return "-";
    what = valueOf("status");
    return getStatus();
  } catch (const QZ_Exception& failure) {
    return Controller::unreadValue(what, failure);
  }
}

std::string BBU::valueOf(const char* value) const {
  return std::string("The ") + value + " of /" + owner->getName() + "/bbu";
}

bool BBU::isModulePresent(bool cached) {
  if (cached) return modulePresent;
  uint32_t present = 0;
  if (CmlGetBbuPresent(owner->getAddress(), &present) != 0) raiseApiError();
  modulePresent = present == 1;
  return modulePresent;
}

bool BBU::isBatteryPresent(bool cached) {
  if (cached) return batteryPresent;
  uint32_t present = 0;
  // Without a module there is no battery; any other failed read is thrown.
  if (CmlGetBbuBatteryPresent(owner->getAddress(), &present) != 0) {
    if (lastApiCode() != kApiNoModule) raiseApiError();
    present = 0;
  }
  batteryPresent = present == 1;
  return batteryPresent;
}

BBU::CacheGuard BBU::readCacheGuard() {
  if (!newerGeneration()) return CacheGuard::kNone;
  if (getOnlineState() != "On" || !isModulePresent(false)) return CacheGuard::kNone;
  return getReady() == "Yes" ? CacheGuard::kReady : CacheGuard::kNotReady;
}

std::string BBU::getOnlineState() {
  uint32_t online = 0;
  if (CmlGetBbuEnabled(owner->getAddress(), &online) != 0) {
    // A controller without the battery's parameter table has no battery.
    if (lastFirmwareCode() == kNoParameterTable) return "-";
    raiseApiError();
  }
  return online == 1 ? "On" : "Off";
}

std::string BBU::getStatus() {
  if (!newerGeneration()) return "-";
  int32_t status = 0;
  if (CmlGetBbuStatus(owner->getAddress(), &status) != 0) raiseApiError();
  return statusText(status);
}

std::string BBU::getReady() {
  if (!newerGeneration()) return "-";
  uint32_t ready = 0;
  if (CmlGetBbuReady(owner->getAddress(), &ready) != 0) raiseApiError();
  return ready == 8 ? "Yes" : ready == 0 ? "No" : "Unknown";
}

std::string BBU::getFirmwareVersion() {
  return orAbsent(valueOf("firmware version"), [&] {
    return libraryText<32>([&](char* b) { return CmlGetBbuFirmwareVersion(owner->getAddress(), b); });
  });
}

std::string BBU::getSerialNumber() {
  return orAbsent(valueOf("serial number"), [&] {
    return libraryText<32>([&](char* b) { return CmlGetBbuSerialNumber(owner->getAddress(), b); });
  });
}

std::string BBU::getBootloaderVersion() {
  return orAbsent(valueOf("bootloader version"), [&] {
    return libraryText<32>(
        [&](char* b) { return CmlGetBbuBootloaderVersion(owner->getAddress(), b); });
  });
}

std::string BBU::getPcbRevision() {
  return orAbsent(valueOf("PCB revision"), [&] {
    uint32_t revision = 0;
    if (CmlGetBbuPcbRevision(owner->getAddress(), &revision) != 0) raiseApiError();
    return std::to_string(revision);
  });
}

std::string BBU::getLastCapacityTest() {
  return orAbsent(valueOf("last capacity test"), [&] {
    return libraryText<16>(
        [&](char* b) { return CmlGetBbuLastCapacityTest(owner->getAddress(), b); });
  });
}

std::string BBU::getInstallationDate() {
  return orAbsent(valueOf("installation date"), [&] {
    return libraryText<16>([&](char* b) { return CmlGetBbuInstallDate(owner->getAddress(), b); });
  });
}

std::string BBU::getBackupCapacity() {
  return orAbsent(valueOf("backup capacity"), [&] {
    uint32_t hours = 0;
    if (CmlGetBbuBackupCapacity(owner->getAddress(), &hours) != 0) raiseApiError();
    return std::to_string(hours);
  });
}

std::string BBU::getTemperatureStatus() {
  return orAbsent(valueOf("temperature status"), [&] {
    int32_t status = 0;
    if (CmlGetBbuTemperatureStatus(owner->getAddress(), &status) != 0) raiseApiError();
    return conditionText(status);
  });
}

std::string BBU::getVoltageStatus() {
  return orAbsent(valueOf("voltage status"), [&] {
    int32_t status = 0;
    if (CmlGetBbuVoltageStatus(owner->getAddress(), &status) != 0) raiseApiError();
    return conditionText(status);
  });
}

int BBU::getTemperature() {
  int32_t degrees = 0;
  if (CmlGetBbuTemperature(owner->getAddress(), &degrees) != 0) raiseApiError();
  return degrees;
}
