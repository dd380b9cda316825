// The unit's "set" command and its setters: caches, auto-verify,
// ignore-ECC, name, queuing, dizuduzu, identify, rapid RAID recovery, write
// DPO, ignore-BBU-not-ready and the power-save standby timer. Each change
// prints its progress line, goes through its audit wrapper (or the library
// for the few that are not audited) and prints how it ended.
//
// A command's options are all read and checked before any is carried out;
// they then run in turn. When one of them fails, the ones the command
// already changed are set back, last first, each with a line saying so (or
// naming what is left where that cannot be done).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/RescanFailures.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

bool contains(const std::string& word, const char* key) {
  return word.find(key) != std::string::npos;
}

std::string valueOf(const std::string& word) {
  const size_t at = word.find('=');
  return at == std::string::npos ? std::string() : word.substr(at + 1);
}

bool isQuiet(const std::string& word) { return word == "q" || word == "quiet"; }

// The word after an attribute that takes a quiet word: none gives
// "confirm", "q" or "quiet" is taken, anything else refused with the code.
std::string quietWordAfter(std::stringstream& words, int code) {
  std::string next;
  if (!(words >> next)) return "confirm";
  if (!isQuiet(next)) LogicalDisk::throwCliError(code);
  return next;
}

void done() { std::cout << "Done." << '\n'; }

// A change whose progress line is open: a refusal ends the line with
// "Failed." before it goes on to be reported.
template <class Change>
void failedOnRefusal(Change change) {
  try {
    change();
  } catch (const QZ_Exception&) {
    std::cout << "Failed." << '\n';
    throw;
  }
}

// A library call that failed after the change's progress line: "N/A" only
// when the library answers with one of the codes that say the unit has no
// such feature (the run still fails, nothing was changed: the answer is
// LogicalDisk::kSetFailureNoted); any other failure, a read on the way
// included, ends the line with "Failed." and is reported with its message.
// `left` (or empty) is a line naming what the call changed before it failed.
int reportSetFailure(std::initializer_list<uint32_t> absentCodes, const std::string& left = std::string()) {
  const uint32_t code = lastApiCode();
  const bool absent = code != 0 && std::find(absentCodes.begin(), absentCodes.end(), code) != absentCodes.end();
  std::cout << (absent ? "N/A" : "Failed.") << '\n';
  if (!left.empty()) std::cout << left << '\n';
  if (absent) {
    theShell->noteFailure();
    return LogicalDisk::kSetFailureNoted;
  }
  raiseApiError();
}

bool isOnOff(const std::string& value) { return value == "on" || value == "off"; }

// The options of the "set" command.
enum class SetOption {
  kReadCache,
  kWriteCache,
  kWriteDpo,
  kAutoVerify,
  kIgnoreEcc,
  kName,
  kQueuing,
  kDizuduzu,
  kIdentify,
  kRapidRecovery,
  kIgnoreBbu,
  kStandbyTimer,
  kHelp,
};

// One option as the command gave it.
struct SetWord {
  SetOption option = SetOption::kHelp;
  std::string word;       // the whole attribute word
  std::string value;      // what follows its '='
  std::string quietWord;  // of the options that take one
  int choice = 0;         // rapid recovery: 2 all, 3 rebuild, 4 disable
};

// The setting as the option's progress line names it.
const char* settingName(SetOption option) {
  switch (option) {
    case SetOption::kReadCache: return "Read Cache Policy";
    case SetOption::kWriteCache: return "Write Cache Policy";
    case SetOption::kWriteDpo: return "Write DPO policy";
    case SetOption::kAutoVerify: return "Auto-Verify Policy";
    case SetOption::kIgnoreEcc: return "Ignore ECC Policy";
    case SetOption::kName: return "Name";
    case SetOption::kQueuing: return "Command Queuing Policy";
    case SetOption::kDizuduzu: return "Command Dizuduzu Policy";
    case SetOption::kIdentify: return "unit Identify";
    case SetOption::kRapidRecovery: return "Rapid RAID Recovery policy";
    case SetOption::kIgnoreBbu: return "Ignore BBU Not Ready";
    case SetOption::kStandbyTimer: return "Power Save standby timer";
    case SetOption::kHelp: break;
  }
  return "";
}

// The open progress line of an option: `shown` is the value as the line
// gives it.
std::string progressLine(SetOption option, const LogicalDisk& unit, const std::string& shown) {
  const std::string path = unitquery::unitPath(unit);
  if (option == SetOption::kName) return "Naming unit " + path + " to [" + shown + "] ... ";
  const char* before = option == SetOption::kQueuing || option == SetOption::kDizuduzu ? " for unit " : " on ";
  const char* after = option == SetOption::kReadCache ? "] ..." : "] ... ";
  return std::string("Setting ") + settingName(option) + before + path + " to [" + shown + after;
}

// How an open progress line ends when its option fails.
const char* failedEnding(SetOption option) {
  return option == SetOption::kReadCache ? " Failed.\n" : "Failed.\n";
}

// A refusal of the option found before anything is sent: its progress line
// is printed, ended with "Failed.", and the code thrown.
[[noreturn]] void refuseWithLine(const SetWord& set, const LogicalDisk& unit, int code) {
  std::cout << progressLine(set.option, unit, set.value) << failedEnding(set.option) << std::flush;
  LogicalDisk::throwCliError(code);
}

// The values as the command takes them.
const char* onOffWord(uint8_t on) { return on == 1 ? "on" : on == 0 ? "off" : nullptr; }

const char* readCacheWord(uint8_t mode) {
  return mode == 0 ? "off" : mode == 1 ? "basic" : mode == 2 ? "intelligent" : nullptr;
}

const char* dizuduzuWord(uint8_t profile) {
  return profile == 0 ? "protection" : profile == 1 ? "balance" : profile == 2 ? "performance" : nullptr;
}

const char* rapidRecoveryWord(uint8_t policy) {
  return policy == 1 ? "rebuild" : policy == 3 ? "all" : policy == 0 ? "disable" : nullptr;
}

// What an option may be set back to.
struct Prior {
  // False: there is nothing to set it back to (an action, a value that is
  // none of the command's choices, a change that cannot be undone).
  bool known = false;
  std::string value;
};

Prior priorOf(const char* word) { return word == nullptr ? Prior{} : Prior{true, word}; }

// The unit's present value of the option's setting, read with the getter
// the unit's report uses; a failed read throws the library's error.
Prior readPrior(const LogicalDisk& unit, const SetWord& set) {
  const CmlAddress at = unit.getAddress();
  const CmlAddress controller = unit.controller->getAddress();
  auto read8 = [&](int (*call)(CmlAddress, uint8_t*)) {
    uint8_t value = 0;
    if (call(at, &value) != 0) LogicalDisk::throwLibraryError();
    return value;
  };
  switch (set.option) {
    case SetOption::kWriteCache: return priorOf(onOffWord(read8(CmlGetWriteCacheState)));
    case SetOption::kReadCache:
      // Without read-cache modes the option is refused before it sends.
      if (!unitquery::supportsReadCache(controller)) return {};
      return priorOf(readCacheWord(read8(CmlGetReadCacheMode)));
    case SetOption::kAutoVerify: return priorOf(onOffWord(read8(CmlGetUnitAutoVerify)));
    case SetOption::kIgnoreEcc: return priorOf(onOffWord(read8(CmlGetUnitIgnoreEcc)));
    case SetOption::kQueuing: return priorOf(onOffWord(read8(CmlGetUnitQueuing)));
    case SetOption::kDizuduzu: return priorOf(dizuduzuWord(read8(CmlGetUnitProfile)));
    case SetOption::kIgnoreBbu: return priorOf(onOffWord(read8(CmlGetUnitIgnoreBbuNotReady)));
    case SetOption::kRapidRecovery:
      // A disabled rapid recovery stays so: that change cannot be undone.
      if (set.choice == 4 || !unitquery::supportsRapidRecovery(controller)) return {};
      return priorOf(rapidRecoveryWord(read8(CmlGetUnitRapidRecovery)));
    case SetOption::kName: {
      char buffer[22] = {};
      if (CmlGetUnitName(at, buffer) != 0) LogicalDisk::throwLibraryError();
      buffer[21] = '\0';
      return Prior{true, buffer};
    }
    // Identify is an action, not a setting; write DPO and the standby
    // timer are always the command's last option.
    case SetOption::kIdentify:
    case SetOption::kWriteDpo:
    case SetOption::kStandbyTimer:
    case SetOption::kHelp: break;
  }
  return {};
}

// The audited read-cache setters; the result of the library call.
int writeReadCache(CmlAddress unit, const std::string& policy) {
  if (policy == "off" || policy == "OFF") return theAuditLog->disableReadCache(unit);
  if (policy == "basic") return theAuditLog->enableBasicReadCache(unit);
  if (policy == "intelligent") return theAuditLog->enableIntelligentReadCache(unit);
  return 0;
}

uint8_t rapidRecoveryPolicy(const std::string& word) { return word == "rebuild" ? 1 : word == "all" ? 3 : 0; }

// Sets the option's setting back to `value` with the setter the option
// used; a refusal throws.
void setBack(LogicalDisk& unit, SetOption option, const std::string& value) {
  const CmlAddress at = unit.getAddress();
  switch (option) {
    case SetOption::kWriteCache: (void)unit.setWriteCache(value == "on", "quiet_no_message"); return;  // throws
    case SetOption::kReadCache:
      if (writeReadCache(at, value) != 0) LogicalDisk::throwLibraryError();
      return;
    case SetOption::kAutoVerify: (void)unit.setAutoVerify(value == "on"); return;  // a refusal throws
    case SetOption::kIgnoreEcc: (void)unit.setIgnoreEcc(value == "on"); return;    // a refusal throws
    case SetOption::kName: (void)unit.setName(value); return;                      // a refusal throws
    case SetOption::kQueuing: (void)unit.setQueuePolicy(value); return;            // a refusal throws
    case SetOption::kDizuduzu: (void)unit.setDizuduzu(value); return;              // a refusal throws
    case SetOption::kRapidRecovery:
      if (theAuditLog->setRapidRecovery(at, rapidRecoveryPolicy(value)) != 0) LogicalDisk::throwLibraryError();
      return;
    case SetOption::kIgnoreBbu:
      if (CmlSetUnitIgnoreBbuNotReady(at, value == "on" ? 1 : 0) != 0) LogicalDisk::throwLibraryError();
      return;
    case SetOption::kIdentify:
    case SetOption::kWriteDpo:
    case SetOption::kStandbyTimer:
    case SetOption::kHelp: return;
  }
}

// An option the command carried out, with what it may be set back to.
struct Applied {
  SetWord set;
  Prior prior;
};

std::string capitalized(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// After a failed option: the options the command changed are set back,
// last first, each named with what became of it.
void setBackAll(LogicalDisk& unit, const std::vector<Applied>& applied) {
  const std::string path = unitquery::unitPath(unit);
  for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
    const std::string setting = capitalized(settingName(it->set.option));
    if (!it->prior.known) {
      std::cout << setting << " on " << path << " is left [" << it->set.value << "]: it cannot be set back."
                << std::endl;
      continue;
    }
    try {
      setBack(unit, it->set.option, it->prior.value);
      std::cout << setting << " on " << path << " is set back to [" << it->prior.value << "]." << std::endl;
    } catch (const QZ_Exception& failure) {
      std::cout << setting << " on " << path << " is left [" << it->set.value << "]: it could not be set back."
                << '\n'
                << oneLine(failure) << std::endl;
    }
  }
}

// The standby timer's minutes: the option must be the last word (CLI
// error 14), only generation 7 has the timer (24), and the minutes are 0 or
// 5 to 999 (171).
int standbyMinutes(std::stringstream& words, const std::string& word, int generation) {
  if (!(words >> std::ws).eof()) LogicalDisk::throwCliError(14);
  if (generation != 7) LogicalDisk::throwCliError(24);
  const auto typedMinutes = typed::number(valueOf(word), 999);
  if (!typedMinutes || (*typedMinutes != 0 && *typedMinutes < 5)) LogicalDisk::throwCliError(171);
  return static_cast<int>(*typedMinutes);
}

// Reads and checks every option; none is carried out when one is refused.
std::vector<SetWord> readSetOptions(LogicalDisk& unit, std::stringstream& words) {
  const int generation = unit.controller->getGeneration();
  const bool older = generation == 3;
  std::vector<SetWord> options;
  std::string word;
  while (words >> word) {
    SetWord set;
    set.word = word;
    set.value = valueOf(word);
    const std::string& value = set.value;
    if (contains(word, "rdcache=")) {
      set.option = SetOption::kReadCache;
      if (value != "basic" && value != "off" && value != "intelligent") LogicalDisk::throwCliError(160);
    } else if (contains(word, "cache=") || contains(word, "wrcache=")) {
      set.option = SetOption::kWriteCache;
      set.quietWord = quietWordAfter(words, 81);
      if (!isOnOff(value)) LogicalDisk::throwCliError(81);
    } else if (contains(word, "writedpo=")) {
      set.option = SetOption::kWriteDpo;
      if (!(words >> std::ws).eof() || (value != "ignore" && value != "force" && value != "honor"))
        LogicalDisk::throwCliError(80);
    } else if (!older && contains(word, "autoverify=")) {
      set.option = SetOption::kAutoVerify;
      if (!isOnOff(value)) LogicalDisk::throwCliError(82);
    } else if (!older && contains(word, "ignoreecc=")) {
      set.option = SetOption::kIgnoreEcc;
      // Whether the unit's kind takes the policy its setter says.
      if (!isOnOff(value)) LogicalDisk::throwCliError(83);
    } else if (!older && contains(word, "name=")) {
      set.option = SetOption::kName;
      if (value.size() > LogicalDisk::kMaxNameLength) refuseWithLine(set, unit, 101);
    } else if (!older && contains(word, "qpolicy=")) {
      set.option = SetOption::kQueuing;
      if (!isOnOff(value)) LogicalDisk::throwCliError(106);
      if (generation <= 5 || unit.unitType == LogicalDisk::kTypeSpare) refuseWithLine(set, unit, 106);
    } else if (!older && contains(word, "dizuduzu=")) {
      set.option = SetOption::kDizuduzu;
      set.quietWord = quietWordAfter(words, 108);
      if (value != "protect" && value != "protection" && value != "balance" && value != "perform" &&
          value != "performance")
        LogicalDisk::throwCliError(108);
      if (generation <= 5) refuseWithLine(set, unit, 108);
    } else if (!older && contains(word, "identify=")) {
      set.option = SetOption::kIdentify;
      if (generation <= 5 || !isOnOff(value)) LogicalDisk::throwCliError(105);
    } else if (contains(word, "rapidrecovery=") || contains(word, "rrr=")) {
      set.option = SetOption::kRapidRecovery;
      set.quietWord = quietWordAfter(words, 80);
      set.choice = value == "all" ? 2 : value == "rebuild" ? 3 : value == "disable" ? 4 : 0;
      if (set.choice == 0) LogicalDisk::throwCliError(80);
    } else if (contains(word, "ignorebbu=") || contains(word, "ignorebbunotready=")) {
      set.option = SetOption::kIgnoreBbu;
      if (generation <= 6) LogicalDisk::throwCliError(24);
      if (!isOnOff(value)) LogicalDisk::throwCliError(170);
    } else if (contains(word, "psstandbytimer=") || contains(word, "powersavestandbytimer=")) {
      set.option = SetOption::kStandbyTimer;
      (void)standbyMinutes(words, word, generation);  // checked only here; a refusal throws
    } else if (word == "help" || word == "?") {
      set.option = SetOption::kHelp;
    } else {
      LogicalDisk::throwCliError(80);
    }
    options.push_back(set);
  }
  return options;
}

// Carries out one checked option: LogicalDisk::kSetDone when it changed
// the unit, kSetUnchanged or kSetFailureNoted when it sent no change; a
// refusal throws.
int applySetOption(LogicalDisk& unit, const SetWord& set, std::stringstream& words) {
  switch (set.option) {
    case SetOption::kReadCache: unit.setReadCache(set.value, false); return LogicalDisk::kSetDone;
    case SetOption::kWriteCache: return unit.setCacheCommand(set.value, set.quietWord);
    case SetOption::kWriteDpo: return unit.setWriteDpo(set.value);
    case SetOption::kAutoVerify: return unit.setAutoVerifyCommand(set.value);
    case SetOption::kIgnoreEcc: return unit.setIgnoreEccCommand(set.value);
    case SetOption::kName: return unit.setNameCommand(set.value);
    case SetOption::kQueuing: return unit.setQueuePolicyCommand(set.value);
    case SetOption::kDizuduzu: return unit.setDizuduzuCommand(set.value, set.quietWord);
    case SetOption::kIdentify: return unit.setIdentify(set.value);
    case SetOption::kRapidRecovery:
      unit.rapidRecovery = set.choice;
      return unit.applyRapidRecovery(set.choice, set.quietWord);
    case SetOption::kIgnoreBbu: return unit.setIgnoreBbu(set.value);
    case SetOption::kStandbyTimer: return unit.setStandbyTimer(words, set.word);
    case SetOption::kHelp: theShell->getHelp()->printUnitSetHelp(); return LogicalDisk::kSetUnchanged;
  }
  return LogicalDisk::kSetUnchanged;
}

}  // namespace

int LogicalDisk::setCommand(std::stringstream& words) {
  if ((words >> std::ws).eof()) throwCliError(80);
  const std::vector<SetWord> options = readSetOptions(*this, words);
  std::vector<Applied> applied;
  for (size_t n = 0; n < options.size(); ++n) {
    const SetWord& set = options[n];
    const bool changeFollows = std::any_of(options.begin() + static_cast<std::ptrdiff_t>(n) + 1, options.end(),
                                           [](const SetWord& later) { return later.option != SetOption::kHelp; });
    Prior prior;
    try {
      if (changeFollows) {
        try {
          prior = readPrior(*this, set);
        } catch (const QZ_Exception&) {
          const std::string shown = set.option == SetOption::kRapidRecovery ? std::to_string(set.choice) : set.value;
          std::cout << progressLine(set.option, *this, shown) << failedEnding(set.option) << std::flush;
          throw;
        }
      }
      const int outcome = applySetOption(*this, set, words);
      if (outcome == kSetFailureNoted) {
        setBackAll(*this, applied);
        return 0;
      }
      if (outcome == kSetDone) applied.push_back({set, prior});
    } catch (const QZ_Exception&) {
      setBackAll(*this, applied);
      throw;
    }
  }
  return 0;
}

// ---- caches ----

int LogicalDisk::setCacheCommand(const std::string& value, const std::string& quietWord) {
  int result = 0;
  failedOnRefusal([&] { result = setWriteCache(value == "on", quietWord); });
  return result;
}

int LogicalDisk::setWriteCache(bool on, const std::string& quietWord) {
  const bool silent = quietWord == "quiet_no_message";
  if (on && controller->getGeneration() >= 4 && controller->getBbu() == nullptr && !silent &&
      !isQuiet(quietWord)) {
    std::stringstream warning;
    warning << "You do not have a battery backup unit installed, enabling write cache on" << '\n'
            << unitquery::unitPath(*this) << " may cause loss of data in the event of power failure.";
    if (!theShell->confirm(warning)) return kSetFailureNoted;
  }
  if (!silent) std::cout << progressLine(SetOption::kWriteCache, *this, on ? "on" : "off") << std::flush;
  const int result = on ? theAuditLog->enableWriteCache(address)
                        : theAuditLog->disableWriteCache(address);
  if (result != 0) throwLibraryError();
  if (!silent) done();
  return 0;
}

void LogicalDisk::setReadCache(const std::string& policy, bool forNewUnit) {
  // Without read-cache modes a new unit keeps the controller's; a
  // controller that cannot be asked fails the policy asked for.
  if (!unitquery::supportsReadCache(controller->getAddress())) {
    if (forNewUnit) return;
    throwCliError(149);
  }
  if (forNewUnit)
    std::cout << "Setting read cache = " << policy << " for the new unit ...";
  else
    std::cout << progressLine(SetOption::kReadCache, *this, policy);
  std::cout << std::flush;
  if (writeReadCache(address, policy) != 0) {
    // A new unit's policy step says "Failed." itself.
    if (!forNewUnit) std::cout << " Failed." << std::endl;
    // The read cache's on/off part of the mode went through and could not
    // be set back: it is named, with the put-back's own failure; the
    // refusal ends the command.
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0)
      std::cout << "Read Cache on " << unitquery::unitPath(*this) << " is left "
                << (policy == "off" || policy == "OFF" ? "off" : "on") << ": it could not be set back." << '\n'
                << oneLine(lastPutBackError()) << std::endl;
    throwLibraryError();
  }
  std::cout << " Done." << '\n';
}

// ---- unit policies ----

int LogicalDisk::setWriteDpo(const std::string& value) {
  if (!unitquery::compatAbove35(controller->getAddress())) throwCliError(149);
  const uint8_t policy = value == "ignore" ? 0 : value == "force" ? 1 : 2;
  std::cout << progressLine(SetOption::kWriteDpo, *this, value) << std::flush;
  failedOnRefusal([&] {
    if (CmlSetUnitWriteDpo(address, policy) != 0) throwLibraryError();
  });
  done();
  return 0;
}

int LogicalDisk::setAutoVerifyCommand(const std::string& value) {
  std::cout << progressLine(SetOption::kAutoVerify, *this, value) << std::flush;
  failedOnRefusal([&] { (void)setAutoVerify(value == "on"); });  // a refusal throws
  done();
  return 0;
}

int LogicalDisk::setAutoVerify(bool on) {
  if (controller->getGeneration() == 3) throwCliError(149);
  const int result =
      on ? theAuditLog->enableAutoVerify(address) : theAuditLog->disableAutoVerify(address);
  if (result != 0) throwLibraryError();
  return 0;
}

int LogicalDisk::setIgnoreEccCommand(const std::string& value) {
  std::cout << progressLine(SetOption::kIgnoreEcc, *this, value) << std::flush;
  failedOnRefusal([&] { (void)setIgnoreEcc(value == "on"); });  // a refusal throws
  done();
  return 0;
}

int LogicalDisk::setIgnoreEcc(bool on) {
  if (controller->getGeneration() == 3 || !redundant) throwCliError(149);
  const int result = on ? theAuditLog->continueRebuildOnEcc(address)
                        : theAuditLog->haltRebuildOnEcc(address);
  if (result != 0) throwLibraryError();
  return 0;
}

int LogicalDisk::setNameCommand(const std::string& value) {
  std::cout << progressLine(SetOption::kName, *this, value) << std::flush;
  failedOnRefusal([&] { (void)setName(value); });  // a refusal throws
  done();
  return 0;
}

int LogicalDisk::setName(const std::string& value) {
  if (controller->getGeneration() == 3) throwCliError(100);
  if (value.size() > kMaxNameLength) throwCliError(101);
  char field[21] = {};
  std::memcpy(field, value.data(), value.size());
  if (theAuditLog->setUnitName(address, field) != 0) throwLibraryError();
  return 0;
}

int LogicalDisk::setQueuePolicyCommand(const std::string& value) {
  std::cout << progressLine(SetOption::kQueuing, *this, value) << std::flush;
  failedOnRefusal([&] { (void)setQueuePolicy(value); });  // a refusal throws
  done();
  return 0;
}

int LogicalDisk::setQueuePolicy(const std::string& value) {
  if (controller->getGeneration() <= 5 || unitType == kTypeSpare) throwCliError(106);
  int result = 0;
  if (value == "on")
    result = theAuditLog->enableUnitQueuing(address);
  else if (value == "off")
    result = theAuditLog->disableUnitQueuing(address);
  else
    throwCliError(106);
  if (result != 0) throwLibraryError();
  return 0;
}

int LogicalDisk::setDizuduzuCommand(const std::string& value, const std::string& quietWord) {
  const bool perform = value == "perform" || value == "performance";
  if (perform && !isQuiet(quietWord) && quietWord != "quiet_no_message") {
    std::stringstream warning;
    warning << "Warning: Unit " << unitquery::unitPath(*this) << " dizuduzu policy is set to Performance"
            << " which may cause data loss in the event of power failure.";
    if (!theShell->confirm(warning)) return kSetFailureNoted;
  }
  std::cout << progressLine(SetOption::kDizuduzu, *this, value) << std::flush;
  setDizuduzu(value, true);
  done();
  return 0;
}

int LogicalDisk::setDizuduzu(const std::string& policy, bool lineOpen) {
  if (controller->getGeneration() <= 5) throwCliError(108);
  uint8_t mode = 0;
  if (policy == "protect" || policy == "protection")
    mode = 0;
  else if (policy == "balance")
    mode = 1;
  else if (policy == "perform" || policy == "performance")
    mode = 2;
  else
    throwCliError(108);
  if (theAuditLog->setDizuduzuMode(address, mode) != 0) {
    // An open progress line ends first; a part of the policy that went
    // through and could not be set back is named, with the put-back's own
    // failure; the refusal ends the command.
    if (lineOpen) std::cout << "Failed." << '\n';
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0)
      std::cout << (lineOpen ? "" : "\n") << "The Dizuduzu policy of " << unitquery::unitPath(*this)
                << " is left partly changed: it could not be set back." << '\n'
                << oneLine(lastPutBackError()) << std::endl;
    throwLibraryError();
  }
  return 0;
}

int LogicalDisk::setIdentify(const std::string& value) {
  std::cout << progressLine(SetOption::kIdentify, *this, value) << std::flush;
  // A drive in no enclosure slot has no indicator to light. The drives
  // set before the one that failed keep their indicator as set: named.
  CmlAddressList128 switched{};
  if (CmlSetUnitIdentifyListing(address, value == "on" ? 1 : 0, &switched) != 0) {
    std::string left;
    if (switched.count > 0)
      left = "Unit Identify on " + unitquery::unitPath(*this) + " is left [" + value + "] on its drive(s) [" +
             drivePaths(controller->getName(), switched) + "].";
    return reportSetFailure({kCmlApiNotSupported, kCmlApiPortNotInSlot}, left);
  }
  done();
  return kSetDone;
}

int LogicalDisk::applyRapidRecovery(int choice, const std::string& quietWord) {
  if (!unitquery::supportsRapidRecovery(controller->getAddress())) throwCliError(149);
  if (unitType != 1 && unitType != kTypeRaid1 && unitType != kTypeRaid5 &&
      unitType != kTypeRaid10 && unitType != kTypeRaid6 && unitType != kTypeRaid50) {
    std::cout << "The Rapid RAID Recovery setting cannot be changed "
              << "for this array type.\n";
    return kSetUnchanged;
  }
  uint8_t current = 0;
  if (CmlGetUnitRapidRecovery(address, &current) != 0) throwLibraryError();
  if (current == 0) {
    std::cout << "Current Rapid RAID Recovery state is not changable." << '\n';
    return kSetUnchanged;
  }
  uint8_t policy = 0;
  if (choice == 3) {
    policy = 1;
  } else if (choice == 2) {
    policy = 3;
  } else if (choice == 4) {
    policy = 0;
    if (quietWord != "quiet" && quietWord != "q") {
      std::stringstream warning;
      warning << "Setting Rapid RAID Recovery to disable is permanent for " << unitquery::unitPath(*this) << '\n'
              << "and CANNOT be changed at a later time.";
      if (!theShell->confirm(warning)) return kSetFailureNoted;
    }
  } else {
    return kSetUnchanged;  // no choice was given
  }
  std::cout << progressLine(SetOption::kRapidRecovery, *this, std::to_string(choice)) << std::flush;
  failedOnRefusal([&] {
    if (theAuditLog->setRapidRecovery(address, policy) != 0) throwLibraryError();
  });
  done();
  return 0;
}

int LogicalDisk::setIgnoreBbu(const std::string& value) {
  std::cout << progressLine(SetOption::kIgnoreBbu, *this, value) << std::flush;
  if (CmlSetUnitIgnoreBbuNotReady(address, value == "on" ? 1 : 0) != 0) return reportSetFailure({kCmlApiNotSupported});
  done();
  return kSetDone;
}

int LogicalDisk::setStandbyTimer(std::stringstream& words, const std::string& word) {
  const int minutes = standbyMinutes(words, word, controller->getGeneration());
  if (minutes == 0)
    std::cout << "Disabling Power Save on " << unitquery::unitPath(*this) << " ... " << std::flush;
  else
    std::cout << "Setting Power Save standby timer value on " << unitquery::unitPath(*this) << " to [" << minutes
              << "] mintues ... " << std::flush;
  if (CmlSetUnitPowerSaveTimer(address, static_cast<uint16_t>(minutes)) != 0) return reportSetFailure({});
  done();
  return kSetDone;
}

// ---- cached readings ----

bool LogicalDisk::getWriteCache(bool cached) {
  if (cached) return writeCache;
  uint8_t on = 0;
  if (CmlGetWriteCacheState(address, &on) != 0) throwLibraryError();
  writeCache = on == 1;
  return writeCache;
}

bool LogicalDisk::getIgnoreEcc(bool cached) {
  if (controller->getGeneration() == 3) throwCliError(24);
  if (cached || !redundant) return ignoreEcc;
  uint8_t on = 0;
  if (CmlGetUnitIgnoreEcc(address, &on) != 0) throwLibraryError();
  ignoreEcc = on == 1;
  return ignoreEcc;
}

bool LogicalDisk::getAutoVerify(bool cached) {
  if (cached) return autoVerify;
  uint8_t on = 0;
  if (CmlGetUnitAutoVerify(address, &on) != 0) throwLibraryError();
  autoVerify = on == 1;
  return autoVerify;
}

int LogicalDisk::getStripeCode(bool cached) {
  // The object's own code when asked for it. A fresh reading always asks
  // the controller: an existing unit's object holds no stripe code, and the
  // kinds without stripes answer 0 themselves.
  if (cached) return static_cast<int>(stripeCode);
  uint32_t kb = 0;
  if (CmlGetUnitStripeSize(address, &kb) != 0) throwLibraryError();
  for (int code = 4; code <= 11; ++code)
    if (kb == (1u << (code - 1))) return code;
  throwCliError(27);
}
