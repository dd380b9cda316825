// The newer generations' diagnostic event trigger settings: which events
// make the controller save its diagnostic log, the save mode, the trigger
// count and the per-event counters.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/services/ResultFunction.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlCapture.h"
#include "ombrix/model/controller/ControllerGastel.h"
#include "ombrix/model/unit/ModelErrors.h"

namespace {

constexpr int kLastWithoutTriggers = 6;

constexpr int kSyntaxError = 2;
constexpr int kInvalidOperation = 24;
constexpr int kInvalidTriggerCommand = 173;
constexpr int kInvalidTriggerCount = 174;

bool atEnd(std::stringstream& words) {
  words >> std::ws;
  return words.eof();
}

std::string valueOf(const std::string& attribute) {
  const size_t at = attribute.find('=');
  return at == std::string::npos ? std::string() : attribute.substr(at + 1);
}

struct TriggerEvent {
  const char* word;
  const char* label;
  ResultFunction<int(CmlAddress)> enable;
  ResultFunction<int(CmlAddress)> disable;
  ResultFunction<int(CmlAddress, uint8_t*)> read;
  ResultFunction<int(CmlAddress, uint16_t)> clearCount;
};

const TriggerEvent kEvents[] = {
    {"ctlreset", "controller soft reset", CmlEnableDiagCtlResetTrigger,
     CmlDisableDiagCtlResetTrigger, CmlGetDiagCtlResetTrigger, CmlSetDiagCtlResetCount},
    {"fwassert", "firmware assert", CmlEnableDiagFwAssertTrigger, CmlDisableDiagFwAssertTrigger,
     CmlGetDiagFwAssertTrigger, CmlSetDiagFwAssertCount},
    {"driveerr", "drive error", CmlEnableDiagDriveErrTrigger, CmlDisableDiagDriveErrTrigger,
     CmlGetDiagDriveErrTrigger, CmlSetDiagDriveErrCount},
};
constexpr size_t kEventCount = sizeof kEvents / sizeof kEvents[0];

const TriggerEvent* findEvent(const std::string& word) {
  for (const TriggerEvent& event : kEvents)
    if (word == event.word) return &event;
  return nullptr;
}

}  // namespace

int ControllerGastel::setDiagEventTrigger(std::stringstream& words, const std::string& attribute) {
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (atEnd(words)) throwCliError(kInvalidTriggerCommand);
  const std::string event = valueOf(attribute);
  std::string next, state;
  words >> next;
  if (next.find("trigger=") != std::string::npos) state = valueOf(next);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  const TriggerEvent* one = findEvent(event);
  if (one == nullptr && event != "all") throwCliError(kInvalidTriggerCommand);
  if (state != "on" && state != "off") throwCliError(kInvalidTriggerCommand);
  const bool on = state == "on";
  std::cout << "Setting trigger event of [" << (one != nullptr ? one->label : "all events")
            << "] on /" << name << " to [" << state << "]" << std::flush;
  auto failed = [&] {
    std::cout << " ... Failed.\n";
    throwLibraryError();
  };
  // "all" is three writes: the states they change are read first, so that
  // a refused write sets back the ones made before it, last first, and the
  // setting is whole or absent. One that cannot be set back is named.
  bool wasOn[kEventCount] = {};
  if (one == nullptr)
    for (size_t i = 0; i < kEventCount; ++i) {
      uint8_t bit = 0;
      if (kEvents[i].read(address, &bit) != 0) failed();
      wasOn[i] = bit != 0;
    }
  for (size_t i = 0; i < kEventCount; ++i) {
    const TriggerEvent& e = kEvents[i];
    if (one != nullptr && one != &e) continue;
    if ((on ? e.enable : e.disable)(address) == 0) continue;
    const QZ_Exception refusal = lastApiError();
    std::cout << " ... Failed.\n";
    for (size_t j = one == nullptr ? i : 0; j-- > 0;) {
      if (wasOn[j] == on) continue;
      if ((on ? kEvents[j].disable : kEvents[j].enable)(address) == 0) continue;
      std::cout << "The trigger event of [" << kEvents[j].label << "] on /" << name << " is left "
                << state << ": it could not be set back " << failureCode(lastApiError()) << "." << '\n';
    }
    throw refusal;
  }
  std::cout << " ... Done.\n";
  return 0;
}

int ControllerGastel::setDiagSaveMode(std::stringstream& words, const std::string& attribute) {
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  const std::string value = valueOf(attribute);
  int result;
  if (value == "cont")
    result = CmlSetDiagTriggerContinuous(address);
  else if (value == "once")
    result = CmlSetDiagTriggerOnce(address);
  else
    throwCliError(kInvalidTriggerCommand);
  if (result != 0) throwLibraryError();
  std::cout << "Setting diagnostic log save mode on " << "/" << name << " " << " to [" << value
            << "] ... Done" << std::endl;
  return 0;
}

int ControllerGastel::setDiagTriggerCount(std::stringstream& words, const std::string& attribute) {
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  const std::string value = valueOf(attribute);
  uint64_t count = 0;
  const typed::Read read = typed::readNumber(value, 65535, &count);
  // Other characters than digits are a syntax error; no digits, or a number
  // out of the range however long, are the count's own.
  if (read == typed::Read::kNotNumber && !value.empty()) throwCliError(kSyntaxError);
  if (read != typed::Read::kNumber || count < 1) throwCliError(kInvalidTriggerCount);
  char line[80];
  std::snprintf(line, sizeof line, "Setting diagnostic trigger count on /c%d to [%u]", number,
                static_cast<unsigned>(count));
  std::cout << line << std::flush;
  if (CmlSetDiagTriggerCount(address, static_cast<uint16_t>(count)) != 0) throwLibraryError();
  std::cout << " ... Done" << std::endl;
  return 0;
}

int ControllerGastel::clearDiagEventCounter(std::stringstream& words,
                                            const std::string& attribute) {
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  const std::string value = valueOf(attribute);
  const TriggerEvent* one = findEvent(value);
  if (one == nullptr && value != "all") throwCliError(kInvalidTriggerCommand);
  bool firstOfAll = one == nullptr;
  for (const TriggerEvent& e : kEvents) {
    if (one != nullptr && one != &e) continue;
    // "all" announces the controller reset counter as the reports name it.
    const std::string word = firstOfAll ? std::string("ctlrreset") : std::string(e.word);
    firstOfAll = false;
    std::cout << "Setting diagnostic event counter for " << word << " on" << std::flush;
    if (e.clearCount(address, 0) != 0) throwLibraryError();
    char line[64];
    std::snprintf(line, sizeof line, " /c%d to zero ... Done.\n", number);
    std::cout << line;
  }
  return 0;
}

int ControllerGastel::showDiagEventTrigger(std::stringstream& words) {
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  printEventTriggers(false);
  return 0;
}

int ControllerGastel::showDiagSaveMode(std::stringstream& words, int flag) {
  if (flag != 1) {
    if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
    if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  }
  // A mode that cannot be read is neither mode: its value stays empty.
  uint8_t once = 0;
  const std::string text = CmlGetDiagTriggerOnce(address, &once) != 0 ? unreadCell("The diagnostic log save mode of /" + name)
                           : once != 0                                ? "once (first trigger)"
                                                                      : "cont (continuous/last trigger)";
  if (flag == 1)
    std::cout << "Diagnostic log save mode = " << text << std::endl;
  else
    std::cout << "/" << name << " " << "diagnostic log save mode = " << text << std::endl;
  return 0;
}

int ControllerGastel::showDiagTriggerCount(std::stringstream& words, int flag) {
  uint16_t count = 0;
  const bool read = CmlGetDiagTriggerCount(address, &count) == 0;
  char line[96];
  if (flag == 1) {
    // In the report the counter is one line of many: one that cannot be read
    // is marked and named, and the rest of the report is still shown.
    if (!read) {
      std::cout << "Diagnostic event trigger counter = "
                << unreadValue("The diagnostic event trigger counter of /" + name, lastApiError()) << "\n";
      return 0;
    }
    std::snprintf(line, sizeof line, "Diagnostic event trigger counter = %d\n", count);
    std::cout << line;
    return 0;
  }
  if (!read) throwLibraryError();
  if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
  if (!atEnd(words)) throwCliError(kInvalidTriggerCommand);
  std::snprintf(line, sizeof line, "/c%d diagnostic log trigger count = %d\n", number, count);
  std::cout << line;
  return 0;
}

int ControllerGastel::showDiagEventCounter(std::stringstream& words, int flag) {
  const struct {
    const char* word;
    ResultFunction<int(CmlAddress, uint16_t*)> read;
  } counters[3] = {
      {"ctlrreset", CmlGetDiagCtlResetCount},
      {"fwassert", CmlGetDiagFwAssertCount},
      {"driveerr", CmlGetDiagDriveErrCount},
  };
  char line[96];
  if (flag == 1) {
    // Each counter is its own reading: one that cannot be read is marked in
    // its line and named, the others and the rest of the report still stand.
    for (const auto& counter : counters) {
      uint16_t count = 0;
      const std::string label = std::string("Trigger event counter for ") + counter.word + " = ";
      if (counter.read(address, &count) != 0) {
        const std::string what = std::string("The trigger event counter for ") + counter.word + " of /" + name;
        std::cout << label << unreadValue(what, lastApiError()) << "\n";
        continue;
      }
      std::cout << label << count << "\n";
    }
    return 0;
  }
  // The counters are read before the command is checked: a controller
  // without them answers the first read with "not supported", which is the
  // answer. Otherwise each counter is its own reading: one that cannot be
  // read is marked in its line and named, the others are still shown.
  uint16_t counts[3] = {};
  std::optional<QZ_Exception> unread[3];
  const QZ_Exception* firstUnread = nullptr;
  for (int i = 0; i < 3; ++i) {
    if (counters[i].read(address, &counts[i]) == 0) continue;
    if (lastApiCode() == kCmlApiNotSupported) throwLibraryError();
    unread[i] = lastApiError();
    if (firstUnread == nullptr) firstUnread = &*unread[i];
  }
  // A refused command shows nothing; a failed read comes first.
  if (generation <= kLastWithoutTriggers || !atEnd(words)) {
    if (firstUnread != nullptr) throw *firstUnread;
    if (generation <= kLastWithoutTriggers) throwCliError(kInvalidOperation);
    throwCliError(kInvalidTriggerCommand);
  }
  for (int i = 0; i < 3; ++i) {
    if (unread[i]) {
      const std::string what = std::string("The trigger event counter for ") + counters[i].word + " of /" + name;
      std::snprintf(line, sizeof line, "/c%d trigger event counter for %s = ", number, counters[i].word);
      std::cout << line << unreadValue(what, *unread[i]) << "\n";
      continue;
    }
    std::snprintf(line, sizeof line, "/c%d trigger event counter for %s = %d\n", number, counters[i].word,
                  counts[i]);
    std::cout << line;
  }
  return 0;
}
