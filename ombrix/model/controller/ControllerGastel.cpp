// The newer generations' controller: construction, event lists, policies,
// bus report, controller log and unit creation. The background tasks are
// in ControllerGastelTasks.cpp.
#include "ombrix/model/controller/ControllerGastel.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlAdapterPolicies.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

using attrwords::valueOf;
using attrwords::wordsRemain;

constexpr int kInvalidOperation = 24;
constexpr int kInvalidRaidType = 26;
constexpr int kInvalidControllerValue = 33;
constexpr int kInvalidCommand = 31;
constexpr int kInvalidShowArgument = 56;
constexpr int kInvalidSet = 62;
constexpr int kInvalidCarveSize = 134;
constexpr int kInvalidModePageValue = 158;
constexpr int kInvalidAutoExportValue = 165;
constexpr int kInvalidHaltTimerValue = 166;
constexpr int kInvalidPeerReadValue = 167;
constexpr int kInvalidPciResetValue = 168;

constexpr uint16_t kEventTimeSync = 49;
constexpr uint8_t kSeverityDebug = 4;
constexpr size_t kControllerLogSize = 32768;
constexpr uint64_t kSectorsPerGigabyte = 2097152;

std::string padColumn(const std::string& text, int width) {
  if (theShell != nullptr) return theShell->padColumn(text, width);
  // Without a shell (never in the tool itself) the text goes unpadded.
  return text;
}

uint32_t readU32(const uint8_t* at) {
  uint32_t v = 0;
  std::memcpy(&v, at, sizeof v);
  return v;
}

uint16_t readU16(const uint8_t* at) {
  uint16_t v = 0;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The event time, seconds since 1970 as universal time.
std::string eventTime(uint32_t seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm broken{};
  char text[64] = {};
  if (gmtime_r(&at, &broken) == nullptr) return std::string();
  std::strftime(text, sizeof text, "%a %b %d %Y %H:%M:%S", &broken);
  return text;
}

// The unit type code a kind word of unit creation names, -1 for none.
[[nodiscard]] int unitTypeOfKind(const std::string& kind) {
  static const struct {
    const char* word;
    int type;
  } kKinds[] = {
      {"raid0", LogicalDisk::kTypeRaid0},   {"raid1", LogicalDisk::kTypeRaid1},
      {"raid10", LogicalDisk::kTypeRaid10}, {"raid5", LogicalDisk::kTypeRaid5},
      {"raid50", LogicalDisk::kTypeRaid50}, {"jbod", LogicalDisk::kTypeJbod},
      {"spare", LogicalDisk::kTypeSpare},   {"single", LogicalDisk::kTypeSingle},
      {"singledisk", LogicalDisk::kTypeSingle}, {"raid6", LogicalDisk::kTypeRaid6},
  };
  for (const auto& k : kKinds)
    if (kind == k.word) return k.type;
  return -1;
}

}  // namespace

ControllerGastel::ControllerGastel(const std::string& name, int number, CmlAddress address)
    : Controller(name, number, address) {
  generation = 4;
  try {
    bbu = newBattery(this);
  } catch (const std::bad_alloc&) {
    throw QZ_Exception("Failed to instantiate BBU object");
  }
  autoCarveText = getAutoCarveText("nomessage");
}

ControllerGastel::ControllerGastel(const std::string& name, int number, CmlAddress address, HandBuilt)
    : Controller(name, number, address, HandBuilt{}) {
  generation = 4;
  try {
    bbu = newBattery(this);
  } catch (const std::bad_alloc&) {
    throw QZ_Exception("Failed to instantiate BBU object");
  }
}

// ---- helpers ----

std::string ControllerGastel::aenSeverityName(uint8_t severity) {
  switch (severity) {
    case 1:
      return "ERROR   ";
    case 2:
      return "WARNING ";
    case 3:
      return "INFO    ";
    case 4:
      return "DEBUG   ";
    default:
      return "UNKNOWN ";
  }
}

void ControllerGastel::printAlarmHeader() {
  std::cout << "\nCtl  Date                        Severity  AEN Message\n"
            << std::string(78, '-') << "\n";
}

int ControllerGastel::dayIndex(std::string& day) {
  toLowerCase(day);
  static const char* const kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
  for (int i = 0; i < 7; ++i)
    if (day == kDays[i]) return i;
  throwCliError(61);
}

void ControllerGastel::describeBus(uint16_t bus, std::string* type, std::string* width,
                                   std::string* speed) {
  if (bus & 0x300) {
    *type = "PCIe";
    *speed = (bus & 0x100) ? "2.5 Gbps/lane" : "5.0 Gbps/lane";
    if (bus & 0x800)
      *width = "1 lane";
    else if (bus & 0x1000)
      *width = "4 lanes";
    else if (bus & 0x2000)
      *width = "8 lanes";
    else if (bus & 0x4000)
      *width = "16 lanes";
    else
      *width = "Unknown";
  } else if (bus & 0x18) {
    *type = "PCI";
    *speed = (bus & 0x8) ? "33 Mhz" : "66 Mhz";
    *width = (bus & 0x4) ? "64 bits" : "32 bits";
  } else if (bus & 0xE0) {
    *type = "PCIX";
    *speed = (bus & 0x20) ? "66 Mhz" : (bus & 0x40) ? "100 Mhz" : "133 Mhz";
    *width = (bus & 0x4) ? "64 bits" : "32 bits";
  } else {
    *type = *width = *speed = "Unknown";
  }
}

void ControllerGastel::readAutoRebuildPolicy(uint8_t* policy) {
  if (CmlGetAutoRebuildPolicy(address, policy) != 0) throwLibraryError();
}

void ControllerGastel::writeAutoRebuildPolicy(uint8_t policy) {
  if (theAuditLog->setAutoRebuildPolicy(address, policy) != 0) throwLibraryError();
}

void ControllerGastel::readCarveSize(uint64_t* lastSector) {
  if (CmlGetLunSize(address, lastSector) != 0) throwLibraryError();
}

void ControllerGastel::writeCarveSize(int gigabytes) {
  const uint64_t lastSector = static_cast<uint64_t>(gigabytes) * kSectorsPerGigabyte - 1;
  if (theAuditLog->setLunSize(address, lastSector) != 0) throwLibraryError();
}

// ---- event lists ----

void ControllerGastel::showAlarms() { listEvents(false); }
void ControllerGastel::showAlarmsReverse() { listEvents(true); }

void ControllerGastel::listEvents(bool newestFirst) {
  printAlarmHeader();
  CmlEventReport report;
  std::memset(&report, 0, sizeof report);
  if ((newestFirst ? CmlGetLastEvent(address, &report) : CmlGetFirstEvent(address, &report)) != 0)
    throwLibraryError();
  while (readU16(report.bytes + kCmlReportCode) != 0) {
    const uint8_t* r = report.bytes;
    const uint16_t code = readU16(r + kCmlReportCode);
    const uint8_t severity = r[kCmlReportSeverity];
    if (severity != kSeverityDebug && code != kEventTimeSync) {
      // The text length byte can name no more than the record holds.
      const size_t length = std::min<size_t>(r[kCmlReportTextLength], sizeof report.bytes - kCmlReportText);
      const std::string text(reinterpret_cast<const char*>(r + kCmlReportText), length);
      std::cout << padColumn(name, 5) << padColumn('[' + eventTime(readU32(r + kCmlReportTime)) + "]", 28)
                << padColumn(aenSeverityName(severity), 10) << text << std::endl;
    }
    const uint32_t sequence = readU32(r + kCmlReportSequence);
    if ((newestFirst ? CmlGetPreviousEvent(address, sequence, &report)
                     : CmlGetNextEvent(address, sequence, &report)) != 0)
      throwLibraryError();
  }
}

// ---- simple policies ----

int ControllerGastel::setForceDriveCacheOn(std::stringstream& words, const std::string& attribute) {
  const std::string value = valueOf(attribute);
  if (value != "on" && value != "off") throwCliError(kInvalidSet);
  if (wordsRemain(words)) throwCliError(kInvalidSet);
  const bool on = value == "on";
  std::cout << (on ? "Enabling" : "Disabling") << " controller /c" << number
            << " force drive cache on policy ... " << std::flush;
  if ((on ? CmlEnableForceDriveCacheOn(address) : CmlDisableForceDriveCacheOn(address)) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << "Done." << std::endl;
  return 0;
}

std::string ControllerGastel::getForceDriveCacheOnText() {
  uint8_t value = 0;
  if (CmlGetForceDriveCacheOn(address, &value) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  return value == 1 ? "ON" : "OFF";
}

std::string ControllerGastel::getAvModeText() {
  uint8_t value = 0;
  if (CmlGetAvMode(address, &value) != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  return value != 0 ? "on" : "off";
}

int ControllerGastel::setAvMode(const std::string& attribute) {
  if (attribute != "avmode=on" && attribute != "avmode=off") throwCliError(kInvalidControllerValue);
  const bool on = attribute == "avmode=on";
  std::cout << (on ? "Enabling" : "Disabling") << " AV Mode Policy on /" << name << "... "
            << std::flush;
  bool leftOn = false;
  if ((on ? CmlEnableAvMode(address, &leftOn) : CmlDisableAvMode(address)) != 0) {
    std::cout << "Failed." << std::endl;
    // The refusal ends the command; a put-back that failed after it is
    // named with its own failure.
    if (leftOn)
      std::cout << "AV Mode Policy on /" << name << " is left on: it could not be set back." << '\n'
                << oneLine(lastPutBackError()) << std::endl;
    throwLibraryError();
  }
  std::cout << "Done." << std::endl;
  return 0;
}

std::string ControllerGastel::getVerifyRateText() {
  uint32_t rate = 0;
  if (CmlGetVerifyRate(address, &rate) != 0) throwLibraryError();
  return std::to_string(static_cast<int32_t>(rate));
}

std::string ControllerGastel::getLbaReorderText() {
  uint8_t value = 0;
  if (CmlGetLbaReordering(address, &value) != 0) {
    std::cout << " ... Failed." << std::endl;
    throwLibraryError();
  }
  return value != 0 ? "on" : "off";
}

// The set command has refused further words before it gets here.
int ControllerGastel::setLbaReorder(const std::string& attribute) {
  const std::string value = valueOf(attribute);
  if (value != "on" && value != "off") throwCliError(kInvalidCommand);
  std::cout << "Setting LBA Reordering on /" << name << " to [" << value << "]";
  if ((value == "on" ? CmlSetLbaReorderingOn(address) : CmlSetLbaReorderingOff(address)) != 0)
    throwLibraryError();
  std::cout << " ... Done." << std::endl;
  return 0;
}

int ControllerGastel::showModePageControl(std::stringstream& words) {
  if (wordsRemain(words)) throwCliError(kInvalidShowArgument);
  if (!unitquery::compatAbove35(address)) throwCliError(kInvalidOperation);
  std::cout << "/" << name << " Mode Page Control setting = ";
  uint8_t value = 0;
  if (CmlGetModePageControl(address, &value) != 0) throwLibraryError();
  std::cout << (value == 1 ? "Ignore\n" : "Honor\n");
  return 0;
}

int ControllerGastel::setModePageControl(std::stringstream& words, const std::string& attribute) {
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  if (!unitquery::compatAbove35(address)) throwCliError(kInvalidOperation);
  const std::string value = valueOf(attribute);
  if (value != "ignore" && value != "honor") throwCliError(kInvalidModePageValue);
  std::cout << "Setting Mode Page Control of /" << name << " to [" << value << "]";
  if (CmlSetModePageControl(address, value == "ignore" ? 1 : 0) != 0) throwLibraryError();
  std::cout << " ... Done.\n";
  return 0;
}

int ControllerGastel::showAutoExport(std::stringstream& words) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidShowArgument);
  std::cout << "/" << name << " Auto Export = ";
  uint8_t value = 0;
  if (CmlGetAutoExport(address, 1, &value) != 0) throwLibraryError();
  std::cout << (value != 0 ? "on\n" : "off\n");
  return 0;
}

int ControllerGastel::setAutoExport(std::stringstream& words, const std::string& attribute) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  const std::string value = valueOf(attribute);
  if (value != "on" && value != "off") throwCliError(kInvalidAutoExportValue);
  std::cout << "Setting Auto Export of /" << name << " to [" << value << "]";
  if (CmlSetAutoExport(address, 1, value == "on" ? 1 : 0) != 0) throwLibraryError();
  std::cout << " ... Done.\n";
  return 0;
}

int ControllerGastel::showForceHaltTimer(std::stringstream& words) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidShowArgument);
  std::cout << "/" << name << " Force Halt Timer = ";
  uint16_t seconds = 0;
  if (CmlGetForceHaltTimer(address, &seconds) != 0) throwLibraryError();
  if (seconds != 0xFFFF)
    std::cout << seconds << " seconds\n";
  else
    std::cout << "off\n";
  return 0;
}

int ControllerGastel::setForceHaltTimer(std::stringstream& words, const std::string& attribute) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  const std::string value = valueOf(attribute);
  uint64_t seconds = 0;
  if (value != "off") {
    const auto typedSeconds = typed::number(value, 65534);
    if (!typedSeconds) throwCliError(kInvalidHaltTimerValue);
    seconds = *typedSeconds;
  }
  if (seconds == 0) {
    std::cout << "Setting Force Halt Timer of /" << name << " to [off]";
    if (CmlSetForceHaltTimerOff(address) != 0) throwLibraryError();
  } else {
    std::cout << "Setting Force Halt Timer of /" << name << " to [" << value << "] seconds";
    if (CmlSetForceHaltTimer(address, static_cast<uint16_t>(seconds)) != 0) throwLibraryError();
  }
  std::cout << " ... Done.\n";
  return 0;
}

int ControllerGastel::showForcePeerRead(std::stringstream& words) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidShowArgument);
  std::cout << "/" << name << " Force Peer Read = ";
  uint8_t value = 0;
  if (CmlGetForcePeerRead(address, &value) != 0) throwLibraryError();
  std::cout << (value != 0 ? "on\n" : "off\n");
  return 0;
}

int ControllerGastel::setForcePeerRead(std::stringstream& words, const std::string& attribute) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  const std::string value = valueOf(attribute);
  if (value != "on" && value != "off") throwCliError(kInvalidPeerReadValue);
  if ((value == "on" ? CmlSetForcePeerReadOn(address) : CmlSetForcePeerReadOff(address)) != 0)
    throwLibraryError();
  std::cout << "Setting Force Peer Read of /" << name << " to [" << value << "] ... Done.\n";
  return 0;
}

int ControllerGastel::showPciReset(std::stringstream& words) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidShowArgument);
  std::cout << "/" << name << " PCI Reset policy = ";
  uint16_t policy = 0;
  if (CmlGetPciResetPolicy(address, &policy) != 0) throwLibraryError();
  std::cout << (policy == 0 ? "hard\n" : policy == 1 ? "soft\n" : "default\n");
  return 0;
}

int ControllerGastel::setPciReset(std::stringstream& words, const std::string& attribute) {
  if (generation <= 6) throwCliError(kInvalidOperation);
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  const std::string value = valueOf(attribute);
  uint16_t policy = 0;
  if (value == "soft")
    policy = 1;
  else if (value == "hard")
    policy = 0;
  else if (value == "default")
    policy = 255;
  else
    throwCliError(kInvalidPciResetValue);
  std::cout << "Setting PCI Reset policy of /" << name;
  if (CmlSetPciResetPolicy(address, policy) != 0) throwLibraryError();
  if (policy == 255)
    std::cout << " to [" << value << "] ... Done.\n";
  else
    std::cout << " to [" << value << "] reset ... Done.\n";
  return 0;
}

// ---- auto-rebuild and auto-carving ----

int ControllerGastel::setAutoRebuild(const std::string& attribute) {
  const std::string value = valueOf(attribute);
  std::cout << "Setting Auto-Rebuild Policy on /" << name << " to " << value << " ... "
            << std::flush;
  uint8_t flags = 0;
  if (value == "on") {
    flags = 7;
  } else if (value != "off") {
    std::cout << "Failed." << std::endl;
    throwCliError(kInvalidControllerValue);
  }
  writeAutoRebuildPolicy(flags);
  std::cout << "Done." << std::endl;
  return 0;
}

std::string ControllerGastel::getAutoRebuildText(const std::string& mode) {
  if (generation <= 5) return "Not Supported.";
  try {
    uint8_t policy = 0;
    readAutoRebuildPolicy(&policy);
    return policy != 0 ? "on" : "off";
  } catch (const QZ_Exception& e) {
    if (mode == "showmessage") showUnread("The auto-rebuild policy of /" + name, e);
    return report::kUnread;
  }
}

int ControllerGastel::setCarveSize(const std::string& attribute) {
  const std::string value = valueOf(attribute);
  // The whole value is the size: a sign or anything after the digits is
  // refused with the range.
  const auto size = typed::number(value, 32768);
  if (!size || *size < 1024) throwCliError(kInvalidCarveSize);
  std::cout << "Setting Auto-Carving Size on /" << name << " to [" << value << " GB] ... "
            << std::flush;
  writeCarveSize(static_cast<int>(*size));
  std::cout << "Done." << std::endl;
  return 0;
}

std::string ControllerGastel::getCarveSizeText(const std::string& mode) {
  try {
    uint64_t lastSector = 0;
    readCarveSize(&lastSector);
    return std::to_string((lastSector + 1) >> 21) + " GB";
  } catch (const QZ_Exception& e) {
    if (mode == "showmessage") showUnread("The auto-carving size of /" + name, e);
    return report::kUnread;
  }
}

// ---- controller bus ----

void ControllerGastel::showControllerBus() {
  uint32_t arch = 0;
  if (CmlGetControllerArchId(address, &arch) != 0) {
    const QZ_Exception failure = lastApiError();
    std::cout << "/" << name << " Controller Bus Type = " << report::kUnread << std::endl
              << "/" << name << " Controller Bus Width = " << report::kUnread << std::endl
              << "/" << name << " Controller Bus Speed = " << report::kUnread << std::endl;
    showUnread("The controller bus of /" + name, failure);
    return;
  }
  std::string type, width, speed;
  describeBus(static_cast<uint16_t>(arch & 0xFFFF), &type, &width, &speed);
  std::cout << "/" << name << " Controller Bus Type = " << type << std::endl
            << "/" << name << " Controller Bus Width = " << width << std::endl
            << "/" << name << " Controller Bus Speed = " << speed << std::endl;
}

// ---- diagnostic report ----

int ControllerGastel::showDiag() {
  showDiagInfo();
  showControllerLog();
  return 0;
}

void ControllerGastel::showControllerLog() {
  std::vector<char> buffer(kControllerLogSize, '\0');
  // A log that cannot be read keeps its section, marked, and is named.
  std::optional<QZ_Exception> failure;
  if (theAuditLog->getControllerLog(address, buffer.data()) != 0) failure = lastApiError();
  // The text up to its first zero byte, never past the buffer.
  std::string text(buffer.data(), strnlen(buffer.data(), buffer.size()));
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  if (failure) text = report::kUnread;
  const std::string dashes(74, '-');
  const std::string host = theShell != nullptr ? theShell->getHostName(true) : std::string();
  std::cout << std::endl
            << dashes << "\n"
            << "//" << host << "/" << name << " Controller Log Information ..." << std::endl
            << dashes << "\n"
            << std::endl
            << text << std::endl;
  if (failure) showUnread("The controller log of /" + name, *failure);
}

// ---- unit creation ----

int ControllerGastel::createUnit(std::stringstream& words, const std::string& kind,
                                 const std::string& syntax) {
  const int type = unitTypeOfKind(kind);
  if (type < 0) throwCliError(kInvalidRaidType);
  return createUnitObject(type, words, syntax);
}
