// The controller's diagnostic event triggers as the reports show them, the
// "clear" command, and the drive performance monitor: its switch, its
// configuration and the three statistics tables whose rows the ports print.
#include <array>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/services/ResultFunction.h"
#include "model/element/ReportValues.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlCapture.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

constexpr int kOlderGeneration = 3;
// Generations with diagnostic triggers: 7 and later.
constexpr int kLastWithoutTriggers = 6;
// Generations with the performance monitor: above 5.
constexpr int kLastWithoutMonitor = 5;
// Generations with the I/O counts: above 4.
constexpr int kLastWithoutIoStatistics = 4;

constexpr int kInvalidSetArgument = 14;
constexpr int kInvalidOperation = 24;
constexpr int kInvalidCommand = 31;
constexpr int kCommandSyntax = 32;
constexpr int kInvalidShowArgument = 56;
constexpr int kInvalidStatsType = 146;
constexpr int kFeatureNotSupported = 149;

// The third state keeps a failed read apart from a bit that is off.
enum class TriggerState { kOn, kOff, kUnknown };

struct Trigger {
  const char* label;
  ResultFunction<int(CmlAddress, uint8_t*)> read;
};

// The table's order is the order of the printed lines. printEventTriggers counts to a literal 3
// and sizes its states by it, so a new row needs that changed too.
const Trigger kTriggers[] = {
    {"ctlreset (controller soft reset) ", CmlGetDiagCtlResetTrigger},
    {"fwassert (firmware assert) ", CmlGetDiagFwAssertTrigger},
    {"driveerr (drive error) ", CmlGetDiagDriveErrTrigger},
};

// Skips blanks first, so trailing spaces count as the end of the command. The skipped blanks are
// gone from the stream, which does not matter to a later read of a word.
bool atEnd(std::stringstream& words) {
  words >> std::ws;
  return words.eof();
}

// Takes what follows the first "=", so "type=ra" gives "ra". Without "=" the result is empty,
// which the callers refuse as an unknown value.
std::string valueOf(const std::string& attribute) {
  const size_t at = attribute.find('=');
  return at == std::string::npos ? std::string() : attribute.substr(at + 1);
}

// The library's records hold the low byte first: the bytes 0x10 0x01 give 0x0110, that is 272.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// ---- diagnostic event triggers ----

void Controller::printEventTriggers(bool listOnly) {
  // All three states are read before a trigger line is printed, and one failed read does not keep
  // the other triggers from being shown.
  TriggerState state[3];
  bool failed = false;
  for (int i = 0; i < 3; ++i) {
    uint8_t bit = 0;
    // A bit that cannot be read is shown as unread, never as "on"; the
    // reading's reason is told once (the three bits are one parameter)
    // and the run fails.
    if (kTriggers[i].read(address, &bit) != 0) {
      state[i] = TriggerState::kUnknown;
      if (!failed) showUnread("The diagnostic event triggers of /" + name, lastApiError());
      failed = true;
    } else {
      state[i] = bit != 0 ? TriggerState::kOn : TriggerState::kOff;
    }
  }
  const std::string prefix = "/" + name + " ";
  // The full form prints a line for each trigger with its state. The list form below leaves out
  // those that are off.
  if (!listOnly) {
    for (int i = 0; i < 3; ++i) {
      const char* text = state[i] == TriggerState::kOn    ? "on"
                         : state[i] == TriggerState::kOff ? "off"
                                                          : report::kUnread;
      std::cout << prefix << "trigger event " << kTriggers[i].label << "= " << text << "\n";
    }
    return;
  }
  // Ends the "Triggered Event(s) = " line that printEventTriggerSection leaves open.
  std::cout << "\n";
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    // An unread trigger stays in the list and counts as an entry, so the "No event configured"
    // line appears only when all three were read as off.
    if (state[i] == TriggerState::kOff) continue;
    any = true;
    std::cout << "    " << kTriggers[i].label;
    if (state[i] == TriggerState::kUnknown) std::cout << report::kUnread;
    std::cout << "\n";
  }
  if (!any) std::cout << "    No event configured for trigger." << "\n";
}

bool Controller::printEventTriggerSection() {
  // Controllers without diagnostic triggers have no section: their counters
  // and modes cannot be read, and the rest of the report still matters.
  if (generation <= kLastWithoutTriggers) return false;
  std::cout << "Event Trigger and Log Information:\n"
            << "Triggered Event(s) = ";
  printEventTriggers(true);
  // The three reports take the remaining words of a command; called from here there are none, so
  // they get an empty stream.
  std::stringstream none;
  showDiagSaveMode(none, 1);
  showDiagTriggerCount(none, 1);
  showDiagEventCounter(none, 1);
  std::cout << std::string(74, '-') << "\n";
  return true;
}

// No word at all raises 32 and a wrong one 31. The test is for a word that contains the name, not
// one equal to it, so the whole word is handed on as the attribute together with the words still
// unread.
int Controller::clearCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(kCommandSyntax);
  std::string word;
  words >> word;
  if (word.find("diagevtcnt") == std::string::npos) throwCliError(kInvalidCommand);
  const std::string attribute = word;
  return clearDiagEventCounter(words, attribute);
}

// ---- the drive performance monitor ----

int Controller::setPerformanceMonitoring(std::stringstream& words, const std::string& attribute) {
  if (generation <= kLastWithoutMonitor) throwCliError(kFeatureNotSupported);
  const std::string value = valueOf(attribute);
  // Only the exact words "on" and "off" pass, with nothing after them, and this is settled before
  // a line is printed or the library is called.
  if (!atEnd(words) || (value != "on" && value != "off")) throwCliError(kInvalidSetArgument);
  // The line is left open and finished by "Done" or "Failed" once the library has answered.
  std::cout << "Setting Drive Performance Monitoring on /" << name << " to "
            << "[" << value << "]";
  const int result = value == "on" ? CmlEnablePerfMonitor(address) : CmlDisablePerfMonitor(address);
  if (result != 0) {
    std::cout << " ... Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << " ... Done." << std::endl;
  return 0;
}

int Controller::showPerformanceStats(std::stringstream& words) {
  if (generation <= kLastWithoutMonitor) throwCliError(kFeatureNotSupported);
  // Without a type the instantaneous table is shown, and "type=none" asks for the same.
  std::string type = "none";
  if (!atEnd(words)) {
    std::string word;
    words >> word;
    if (words.str().find("type=") == std::string::npos) throwCliError(kInvalidShowArgument);
    type = valueOf(word);
  }
  // The extended table needs support of its own, checked before anything is printed, and it comes
  // without the monitor's configuration.
  if (type == "ext") {
    if (!unitquery::answered(CmlSupportsExtendedDriveStats, address)) throwCliError(kFeatureNotSupported);
    printExtendedDriveStats();
    return 0;
  }
  if (type != "inst" && type != "ra" && type != "none") throwCliError(kInvalidStatsType);
  std::cout << "Drive Performance Monitor Configuration for /" << name << " ...\n";
  // The statistics are read from the drives apart from the configuration:
  // a configuration that cannot be read is named and the table still shown.
  // The result says nothing more than the lines printed.
  (void)printPerformanceMonitorConfig();
  if (type == "ra")
    printRunningAverageStats();
  else
    printInstantaneousStats();
  return 0;
}

// The configuration is read at most once for a controller object. A good record and a failure are
// both kept, so later calls copy the record or throw the same failure without asking the library
// again. The caller's buffer must hold 28 bytes, and an answer of -1 leaves it untouched.
int Controller::getPerformanceMonitorConfig(uint8_t* record28) {
  if (generation == kOlderGeneration) return -1;
  if (monitorConfigFailure) throw *monitorConfigFailure;
  if (!monitorConfig) {
    // Read into a local record and stored only on success, so a failed read cannot leave a
    // half-filled record to be taken for a good one.
    std::array<uint8_t, 28> record{};
    if (CmlGetPerfMonitorConfig(address, record.data()) != 0) {
      monitorConfigFailure = lastApiError();
      throw *monitorConfigFailure;
    }
    monitorConfig = record;
  }
  std::memcpy(record28, monitorConfig->data(), monitorConfig->size());
  return 0;
}

// Several reports may meet the same kept failure; the flag makes sure it is told once for each
// controller object.
void Controller::nameUnreadMonitorConfig(const QZ_Exception& failure) {
  if (monitorConfigFailureNamed) return;
  monitorConfigFailureNamed = true;
  showUnread("The performance monitor configuration of /" + name, failure);
}

int Controller::printPerformanceMonitorConfig() {
  std::cout << "Performance Monitor: ";
  uint8_t state = 0;
  // A state that could not be read is marked and named, and the run fails
  // with it; the configuration and the statistics are read apart from it.
  if (CmlGetPerfMonitor(address, &state) != 0) {
    std::cout << report::kUnread << "\n";
    // Flushed so that the marked line is out before the failure is named.
    std::cout.flush();
    showUnread("The performance monitor state of /" + name, lastApiError());
  } else {
    std::cout << (state != 0 ? "ON" : "OFF") << "\n";
  }
  // Starts as zeros because an answer of -1 writes nothing into it.
  uint8_t record[28] = {};
  try {
    // Only the older family answers -1, and it has no monitor to show.
    (void)getPerformanceMonitorConfig(record);
  } catch (const QZ_Exception& failure) {
    std::cout << "API pmstat config interface failed." << "\n";
    nameUnreadMonitorConfig(failure);
    return -1;
  }
  std::cout << "Version: " << static_cast<unsigned>(record[0]) << "\n";
  // Two-byte fields are read at offsets 2, 12 and 14. A capability of 0 leaves its line out, while
  // the two limits are printed even when they are 0.
  const uint16_t capability = u16(record + 2);
  if (capability != 0) std::cout << "Capability: " << capability << "\n";
  std::cout << "Max commands for averaging: " << u16(record + 12) << "\n";
  std::cout << "Max latency commands to save: " << u16(record + 14) << "\n";
  return 0;
}

void Controller::printExtendedDriveStats() {
  std::cout << "Extended Drive Statistics for /c" << number << " ...\n";
  printExtendedTableHead();
  const auto& listed = listedPorts();
  // Ports are looked up by number, not walked in key order, which as text would put p10 before p2.
  // A number with no port is passed over. The other tables use the same walk.
  for (size_t i = 0; i < listed.size(); ++i) {
    auto port = listed.find(objectName('p', i));
    if (port != listed.end()) port->second->showExtendedStats(false);
  }
}

void Controller::printRunningAverageStats() {
  std::cout << "Requested data: Running Average Drive Statistics" << "\n";
  // The running average and the instantaneous tables share this head, so a change to its columns
  // affects the port rows of both.
  printStatisticsTableHead();
  const auto& listed = listedPorts();
  for (size_t i = 0; i < listed.size(); ++i) {
    auto port = listed.find(objectName('p', i));
    if (port != listed.end()) port->second->showRunningAverageStats(false, 0);
  }
}

void Controller::printInstantaneousStats() {
  std::cout << "Requested data: Instantaneous Drive Statistics" << "\n";
  printStatisticsTableHead();
  const auto& listed = listedPorts();
  for (size_t i = 0; i < listed.size(); ++i) {
    auto port = listed.find(objectName('p', i));
    if (port != listed.end()) port->second->showInstantStats(false);
  }
}

int Controller::showIoStat() {
  if (generation <= kLastWithoutIoStatistics) throwCliError(kInvalidOperation);
  // The record is one two-byte count for the controller followed by 256 two-byte counts for the
  // ports: 2 + 2 * 256 = 514 bytes.
  uint8_t record[514] = {};
  // Read before the head is printed, so a failed read leaves no empty table behind.
  if (CmlGetPerfMonitorTable(address, record) != 0) throwLibraryError();
  printIoTableHead();
  // The controller's own row has no status or unit, so dashes fill those columns.
  std::cout << theShell->padColumn("/" + name, 8) << theShell->padColumn("-", 17)
            << theShell->padColumn("-", 7) << theShell->padColumn(static_cast<long>(u16(record)), 8)
            << "\n";
  const auto& listed = listedPorts();
  // The limit of 256 keeps the reads inside the record: port 3 takes bytes 8 and 9, and port 255
  // takes the last two, 512 and 513.
  for (size_t i = 0; i < listed.size() && i < 256; ++i) {
    auto port = listed.find(objectName('p', i));
    if (port != listed.end()) port->second->printIoStatRow(u16(record + 2 + 2 * i));
  }
  return 0;
}

// The "Sectors" group spans the first three figures and "Commands" the last four, so the two
// dashed lines must move with the columns below them.
void Controller::printExtendedTableHead() {
  std::cout << "\n"
            << "                  Sectors                            Commands           \n"
            << "       -----------------------------  ---------------------------------------  \n"
            << "Port   Read      Write     Write-FUA  Read      Write     Write-FUA  Flush\n"
            << std::string(78, '-') << "\n";
}

void Controller::printStatisticsTableHead() {
  std::cout << "\n"
            << "                               Queue           Xfer         Resp\n"
            << "Port   Status           Unit   Depth   IOPs    Rate(MB/s)   Time(ms)\n"
            << std::string(72, '-') << "\n";
}

// The columns start at 0, 8, 25 and 32, which are the sums of the widths 8, 17 and 7 that
// showIoStat pads the controller's row to. Changing one means changing the other.
void Controller::printIoTableHead() {
  std::cout << "\n"
            << "Object  Status           Unit   P-IO\n"
            << std::string(36, '-') << "\n";
}
