/*
 * Drains the controller's event queue for two alarm listings, maps a unit kind's word to a type
 * for createUnitObject, and answers operations the family lacks. Both listings go through
 * nextEvent, which takes one report from the library per call, and they treat event code 0 as the
 * end of the queue. Reading consumes events, so a second listing does not show what the first one
 * took. Unsupported commands end in throwCliError, while unsupported text getters return a fixed
 * string.
 */
#include "ombrix/model/controller/ControllerArvo.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr int kOlderGeneration = 3;
constexpr int kInvalidOperation = 24;
constexpr int kInvalidAddArgument = 57;
constexpr int kInvalidRaidType = 26;
constexpr int kReverseLimit = 1000;
constexpr size_t kMessageBytes = 256;
constexpr char kNotSupported[] = "Not Supported";

// The default code 0 is also the end marker, so an Event holds a real event only when its code is
// nonzero.
struct Event {
  uint16_t code = 0;
  uint8_t severity = 0;
  std::string message;
};

// The controller's next pending event; false when the read failed.
bool nextEvent(CmlAddress controller, Event* event) {
  CmlEventReport report;
  // Zeroing first means that a report the library leaves unfilled reads as code 0, the end of the
  // queue, and not as stack garbage.
  std::memset(&report, 0, sizeof report);
  // On failure the caller's Event stays untouched.
  if (CmlGetFirstEvent(controller, &report) != 0) return false;
  // Copies the two code bytes in host byte order; memcpy avoids an unaligned read from the byte
  // buffer.
  std::memcpy(&event->code, report.bytes + kCmlReportCode, sizeof event->code);
  event->severity = report.bytes[kCmlReportSeverity];
  const char* text = reinterpret_cast<const char*>(report.bytes + kCmlReportText);
  // The text may lack a terminating zero, so the length is capped at 256 or at the bytes left in
  // the report, whichever is smaller. With 200 bytes left, at most 200 would be read.
  event->message.assign(text, strnlen(text, std::min(kMessageBytes, sizeof report.bytes - kCmlReportText)));
  return true;
}

}  // namespace

ControllerArvo::ControllerArvo(const std::string& name, int number, CmlAddress address)
    : Controller(name, number, address) {
  // Set before the battery is built, so newBattery is handed a controller whose generation is
  // already in place.
  setFamilyMembers();
  try {
    bbu = newBattery(this);
  } catch (const std::bad_alloc&) {
    throw QZ_Exception("Failed to instantiate BBU object");
  }
}

ControllerArvo::ControllerArvo(const std::string& name, int number, CmlAddress address, HandBuilt)
    : Controller(name, number, address, HandBuilt{}) {
  setFamilyMembers();
}

ControllerArvo::~ControllerArvo() = default;

void ControllerArvo::setFamilyMembers() {
  generation = kOlderGeneration;
  autoCarveText = "notsupported";
}

// ---- events ----

void ControllerArvo::printEventLine(uint8_t severity, const std::string& message) const {
  std::cout << theShell->padColumn(name, 5) << theShell->padColumn("-", 28)
            << theShell->padColumn(aenSeverityName(severity), 10) << message << '\n';
}

void ControllerArvo::showAlarms() {
  // Each read takes the event off the controller's queue: what was read is
  // printed even when a later read fails.
  std::vector<Event> events;
  // A failure is only noted here, because throwing inside the loop would lose the events already
  // taken off the queue.
  bool failed = false;
  for (;;) {
    Event event;
    if (!nextEvent(address, &event)) {
      failed = true;
      break;
    }
    if (event.code == 0) break;
    events.push_back(event);
  }
  // Codes read as 4, 9, 0 print as 9, then 4; the 0 is never stored.
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    printEventLine(it->severity, it->message);
  if (failed) throwLibraryError();
}

void ControllerArvo::showAlarmsReverse() {
  // With 1000 or more events pending, the loop stops after 1000 reads and returns normally,
  // leaving the rest queued.
  for (int i = 0; i < kReverseLimit; ++i) {
    Event event;
    if (!nextEvent(address, &event)) throwLibraryError();
    if (event.code == 0) return;
    printEventLine(event.severity, event.message);
  }
}

// ---- unit creation ----

int ControllerArvo::createUnit(std::stringstream& words, const std::string& kind,
                               const std::string& syntax) {
  // The kinds this family creates; RAID-50, RAID-6 and single drives not.
  static const struct {
    const char* word;
    int type;
  } kKinds[] = {
      {"raid0", LogicalDisk::kTypeRaid0},   {"raid1", LogicalDisk::kTypeRaid1},
      {"raid10", LogicalDisk::kTypeRaid10}, {"raid5", LogicalDisk::kTypeRaid5},
      {"jbod", LogicalDisk::kTypeJbod},     {"spare", LogicalDisk::kTypeSpare},
  };
  // Stays -1 when no word matches, so the types in the table must not be negative. The match is
  // exact and case-sensitive: "raid5" is found, "raid6" and "RAID5" end in error 26 before any
  // unit is created.
  int type = -1;
  for (const auto& k : kKinds)
    if (kind == k.word) type = k.type;
  if (type < 0) throwCliError(kInvalidRaidType);
  return createUnitObject(type, words, syntax);
}

// ---- what the older family does not offer ----

// The common diagnostic report only; the older family keeps no controller
// log.
int ControllerArvo::showDiag() { return showDiagInfo(); }

// These int methods have no return statement, so they rely on throwCliError never returning.
int ControllerArvo::rebuildScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
int ControllerArvo::verifyScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
int ControllerArvo::selftestScheduleCommand(std::stringstream&) { throwCliError(kInvalidOperation); }
void ControllerArvo::showRebuildSchedule() { throwCliError(kInvalidOperation); }
void ControllerArvo::showVerifySchedule() { throwCliError(kInvalidOperation); }
void ControllerArvo::showSelftestSchedule() { throwCliError(kInvalidOperation); }
// Adding and removing schedule slots report 57, unlike the other refusals, which report 24.
int ControllerArvo::addTaskSchedule(const std::string&, const std::string&, int) {
  throwCliError(kInvalidAddArgument);
}
int ControllerArvo::removeTaskSchedule(int, const std::string&) { throwCliError(kInvalidAddArgument); }
int ControllerArvo::setRebuildTask(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::setVerifyTask(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::setSelftestTask(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::setIgnoreFuaWrite(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
// The getters return text instead of throwing, so a caller that prints several attributes is not
// interrupted by one this family lacks.
std::string ControllerArvo::getIgnoreFuaWriteText() { return kNotSupported; }
int ControllerArvo::setForceDriveCacheOn(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
std::string ControllerArvo::getForceDriveCacheOnText() { return kNotSupported; }
int ControllerArvo::setCacheOnDegrade(const std::string&) { throwCliError(kInvalidOperation); }
std::string ControllerArvo::getCacheOnDegradeText() { return kNotSupported; }
std::string ControllerArvo::getAvModeText() { return kNotSupported; }
int ControllerArvo::setAvMode(const std::string&) { throwCliError(kInvalidOperation); }
// Yields a dash here, not the "Not Supported" of the other getters.
std::string ControllerArvo::getVerifyRateText() { return "-"; }
int ControllerArvo::setDiagEventTrigger(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::setDiagSaveMode(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::setDiagTriggerCount(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::clearDiagEventCounter(std::stringstream&, const std::string&) {
  throwCliError(kInvalidOperation);
}
int ControllerArvo::showDiagEventTrigger(std::stringstream&) { throwCliError(kInvalidOperation); }
int ControllerArvo::showDiagSaveMode(std::stringstream&, int) { throwCliError(kInvalidOperation); }
int ControllerArvo::showDiagTriggerCount(std::stringstream&, int) { throwCliError(kInvalidOperation); }
int ControllerArvo::showDiagEventCounter(std::stringstream&, int) { throwCliError(kInvalidOperation); }
// Refuses before looking at its arguments, so the image file is never opened.
int ControllerArvo::updateFirmware(const std::string&, int, int) { throwCliError(kInvalidOperation); }
std::string ControllerArvo::getLbaReorderText() { return kNotSupported; }
int ControllerArvo::setLbaReorder(const std::string&) { throwCliError(kInvalidOperation); }
