// The unit's "set" command and its setters: caches, auto-verify,
// ignore-ECC, name, queuing, dizuduzu, identify, rapid RAID recovery, write
// DPO, ignore-BBU-not-ready and the power-save standby timer. Each change
// prints its progress line, goes through its audit wrapper (or the library
// for the few that are not audited) and prints how it ended.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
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
// such feature (the run still fails, nothing was changed); any other
// failure, a read on the way included, ends the line with "Failed." and is
// reported with its message.
void reportSetFailure(std::initializer_list<uint32_t> absentCodes) {
  const uint32_t code = lastApiCode();
  if (code != 0 && std::find(absentCodes.begin(), absentCodes.end(), code) != absentCodes.end()) {
    std::cout << "N/A" << '\n';
    theShell->noteFailure();
    return;
  }
  std::cout << "Failed." << '\n';
  raiseApiError();
}

}  // namespace

int LogicalDisk::setCommand(std::stringstream& words) {
  if ((words >> std::ws).eof()) throwCliError(80);
  const bool older = controller->getGeneration() == 3;
  std::string word;
  while (words >> word) {
    const std::string value = valueOf(word);
    if (contains(word, "rdcache=")) {
      if (value != "basic" && value != "off" && value != "intelligent") throwCliError(160);
      setReadCache(value, false);
    } else if (contains(word, "cache=") || contains(word, "wrcache=")) {
      setCacheCommand(value, quietWordAfter(words, 81));
    } else if (contains(word, "writedpo=")) {
      if (!(words >> std::ws).eof() || (value != "ignore" && value != "force" && value != "honor"))
        throwCliError(80);
      setWriteDpo(value);
    } else if (!older && contains(word, "autoverify=")) {
      setAutoVerifyCommand(value);
    } else if (!older && contains(word, "ignoreecc=")) {
      setIgnoreEccCommand(value);
    } else if (!older && contains(word, "name=")) {
      setNameCommand(value);
    } else if (!older && contains(word, "qpolicy=")) {
      setQueuePolicyCommand(value);
    } else if (!older && contains(word, "dizuduzu=")) {
      setDizuduzuCommand(value, quietWordAfter(words, 108));
    } else if (!older && contains(word, "identify=")) {
      setIdentify(value);
    } else if (contains(word, "rapidrecovery=") || contains(word, "rrr=")) {
      setRapidRecoveryCommand(value, quietWordAfter(words, 80));
    } else if (contains(word, "ignorebbu=") || contains(word, "ignorebbunotready=")) {
      setIgnoreBbu(value);
    } else if (contains(word, "psstandbytimer=") || contains(word, "powersavestandbytimer=")) {
      setStandbyTimer(words, word);
    } else if (word == "help" || word == "?") {
      theShell->getHelp()->printUnitSetHelp();
    } else {
      throwCliError(80);
    }
  }
  return 0;
}

// ---- caches ----

int LogicalDisk::setCacheCommand(const std::string& value, const std::string& quietWord) {
  if (value != "on" && value != "off") throwCliError(81);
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
    if (!theShell->confirm(warning)) return 0;
  }
  if (!silent) {
    std::cout << "Setting Write Cache Policy on " << unitquery::unitPath(*this) << " to [" << (on ? "on" : "off")
              << "] ... " << std::flush;
  }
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
    std::cout << "Setting Read Cache Policy on " << unitquery::unitPath(*this) << " to [" << policy << "] ...";
  std::cout << std::flush;
  int result = 0;
  if (policy == "off" || policy == "OFF")
    result = theAuditLog->disableReadCache(address);
  else if (policy == "basic")
    result = theAuditLog->enableBasicReadCache(address);
  else if (policy == "intelligent")
    result = theAuditLog->enableIntelligentReadCache(address);
  if (result != 0) {
    // A new unit's policy step says "Failed." itself.
    if (!forNewUnit) std::cout << " Failed." << std::endl;
    // The read cache's on/off part of the mode went through and could not
    // be set back: it is named.
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0)
      std::cout << "Read Cache on " << unitquery::unitPath(*this) << " is left "
                << (policy == "off" || policy == "OFF" ? "off" : "on") << ": it could not be set back."
                << std::endl;
    throwLibraryError();
  }
  std::cout << " Done." << '\n';
}

// ---- unit policies ----

int LogicalDisk::setWriteDpo(const std::string& value) {
  if (!unitquery::compatAbove35(controller->getAddress())) throwCliError(149);
  const uint8_t policy = value == "ignore" ? 0 : value == "force" ? 1 : 2;
  std::cout << "Setting Write DPO policy on " << unitquery::unitPath(*this) << " to [" << value << "] ... "
            << std::flush;
  failedOnRefusal([&] {
    if (CmlSetUnitWriteDpo(address, policy) != 0) throwLibraryError();
  });
  done();
  return 0;
}

int LogicalDisk::setAutoVerifyCommand(const std::string& value) {
  if (value != "on" && value != "off") throwCliError(82);
  std::cout << "Setting Auto-Verify Policy on " << unitquery::unitPath(*this) << " to [" << value << "] ... "
            << std::flush;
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
  if (value != "on" && value != "off") throwCliError(83);
  std::cout << "Setting Ignore ECC Policy on " << unitquery::unitPath(*this) << " to [" << value << "] ... "
            << std::flush;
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
  std::cout << "Naming unit " << unitquery::unitPath(*this) << " to [" << value << "] ... " << std::flush;
  failedOnRefusal([&] { (void)setName(value); });  // a refusal throws
  done();
  return 0;
}

int LogicalDisk::setName(const std::string& value) {
  if (controller->getGeneration() == 3) throwCliError(100);
  if (value.size() > 20) throwCliError(101);
  char field[21] = {};
  std::memcpy(field, value.data(), value.size());
  if (theAuditLog->setUnitName(address, field) != 0) throwLibraryError();
  return 0;
}

int LogicalDisk::setQueuePolicyCommand(const std::string& value) {
  if (value != "on" && value != "off") throwCliError(106);
  std::cout << "Setting Command Queuing Policy for unit " << unitquery::unitPath(*this) << " to [" << value
            << "] ... " << std::flush;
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
  if (value != "protect" && value != "protection" && value != "balance" && !perform)
    throwCliError(108);
  if (perform && !isQuiet(quietWord) && quietWord != "quiet_no_message") {
    std::stringstream warning;
    warning << "Warning: Unit " << unitquery::unitPath(*this) << " dizuduzu policy is set to Performance"
            << " which may cause data loss in the event of power failure.";
    if (!theShell->confirm(warning)) return 0;
  }
  std::cout << "Setting Command Dizuduzu Policy for unit " << unitquery::unitPath(*this) << " to [" << value
            << "] ... " << std::flush;
  setDizuduzu(value);
  done();
  return 0;
}

int LogicalDisk::setDizuduzu(const std::string& policy) {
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
    // A part of the policy went through and could not be set back: it is
    // named.
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0)
      std::cout << "\nThe Dizuduzu policy of " << unitquery::unitPath(*this)
                << " is left partly changed: it could not be set back." << std::endl;
    throwLibraryError();
  }
  return 0;
}

int LogicalDisk::setIdentify(const std::string& value) {
  if (controller->getGeneration() <= 5 || (value != "on" && value != "off")) throwCliError(105);
  std::cout << "Setting unit Identify on " << unitquery::unitPath(*this) << " to [" << value << "] ... "
            << std::flush;
  // A drive in no enclosure slot has no indicator to light.
  if (CmlSetUnitIdentify(address, value == "on" ? 1 : 0) != 0)
    reportSetFailure({kCmlApiNotSupported, kCmlApiPortNotInSlot});
  else
    done();
  return 0;
}

int LogicalDisk::setRapidRecoveryCommand(const std::string& value, const std::string& quietWord) {
  if (value == "all")
    rapidRecovery = 2;
  else if (value == "rebuild")
    rapidRecovery = 3;
  else if (value == "disable")
    rapidRecovery = 4;
  else
    throwCliError(80);
  return applyRapidRecovery(rapidRecovery, quietWord);
}

int LogicalDisk::applyRapidRecovery(int choice, const std::string& quietWord) {
  if (!unitquery::supportsRapidRecovery(controller->getAddress())) throwCliError(149);
  if (unitType != 1 && unitType != kTypeRaid1 && unitType != kTypeRaid5 &&
      unitType != kTypeRaid10 && unitType != kTypeRaid6 && unitType != kTypeRaid50) {
    std::cout << "The Rapid RAID Recovery setting cannot be changed "
              << "for this array type.\n";
    return 0;
  }
  uint8_t current = 0;
  if (CmlGetUnitRapidRecovery(address, &current) != 0) throwLibraryError();
  if (current == 0) {
    std::cout << "Current Rapid RAID Recovery state is not changable." << '\n';
    return 0;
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
      if (!theShell->confirm(warning)) return 0;
    }
  } else {
    return 0;  // no choice was given
  }
  std::cout << "Setting Rapid RAID Recovery policy on " << unitquery::unitPath(*this) << " to [" << choice
            << "] ... " << std::flush;
  if (theAuditLog->setRapidRecovery(address, policy) != 0) throwLibraryError();
  done();
  return 0;
}

int LogicalDisk::setIgnoreBbu(const std::string& value) {
  if (controller->getGeneration() <= 6) throwCliError(24);
  if (value != "on" && value != "off") throwCliError(170);
  std::cout << "Setting Ignore BBU Not Ready on " << unitquery::unitPath(*this) << " to [" << value << "] ... "
            << std::flush;
  if (CmlSetUnitIgnoreBbuNotReady(address, value == "on" ? 1 : 0) != 0)
    reportSetFailure({kCmlApiNotSupported});
  else
    done();
  return 0;
}

int LogicalDisk::setStandbyTimer(std::stringstream& words, const std::string& word) {
  if (!(words >> std::ws).eof()) throwCliError(14);
  if (controller->getGeneration() != 7) throwCliError(24);
  const auto typedMinutes = typed::number(valueOf(word), 999);
  if (!typedMinutes || (*typedMinutes != 0 && *typedMinutes < 5)) throwCliError(171);
  const int minutes = static_cast<int>(*typedMinutes);
  if (minutes == 0)
    std::cout << "Disabling Power Save on " << unitquery::unitPath(*this) << " ... " << std::flush;
  else
    std::cout << "Setting Power Save standby timer value on " << unitquery::unitPath(*this) << " to [" << minutes
              << "] mintues ... " << std::flush;
  if (CmlSetUnitPowerSaveTimer(address, static_cast<uint16_t>(minutes)) != 0)
    reportSetFailure({});
  else
    done();
  return 0;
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
