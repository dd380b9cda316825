// Unit creation: the creation command of every kind and the parsing
// routines the kinds' attribute parsers share (stripe words, volume sizes
// and the volume dialogue, the name length, the cache, scan and rapid
// recovery words).
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

constexpr int kOlderFamily = 3;
constexpr unsigned kLargestVolumeGb = 32768;
constexpr int kMaxListedVolumes = 4;
constexpr int kVolumeShift = 20;
constexpr uint32_t kList128Capacity = sizeof(CmlAddressList128::entry) / sizeof(CmlAddress);

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void LogicalDisk::toLowerWord(std::string& word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int LogicalDisk::parseStripeWord(const std::string& word) {
  static const struct {
    unsigned kb;
    uint32_t code;
  } kSizes[] = {{8, kStripe8K},     {16, kStripe16K},   {32, kStripe32K},   {64, kStripe64K},
                {128, kStripe128K}, {256, kStripe256K}, {512, kStripe512K}, {1024, kStripe1024K}};
  const std::string size = word.empty() ? std::string() : word.substr(1);
  if (const auto kb = typed::number(size, 1024)) {
    for (const auto& choice : kSizes) {
      if (choice.kb == *kb) {
        stripeCode = choice.code;
        return 1;
      }
    }
  }
  throwCliError(27);
}

int LogicalDisk::parseVolumeSizes(const std::string& word, bool list) {
  const size_t equals = word.find('=');
  const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
  if (!list) {
    uint64_t gb = 0;
    // Other characters than digits are a syntax error; an empty size is 0.
    if (typed::readNumber(value, kLargestVolumeGb, &gb) == typed::Read::kNotNumber && !value.empty())
      throwCliError(2);
    if (gb == 0) throwCliError(145);
    volumeSizes[0] = gb << kVolumeShift;
    return 1;
  }
  if (value.empty()) throwCliError(11);
  for (char c : value)
    if (c != ':' && !std::isdigit(static_cast<unsigned char>(c))) throwCliError(2);
  if (value.front() == ':' || value.back() == ':') throwCliError(2);
  int index = 0;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    if (index >= kMaxListedVolumes) throwCliError(164);
    // The characters are digits already: an empty size (0) or one too large
    // is the range's error.
    const auto gb = typed::number(std::string_view(value).substr(start, end - start), kLargestVolumeGb);
    if (!gb || *gb == 0) throwCliError(145);
    volumeSizes[index++] = *gb << kVolumeShift;
    start = end + 1;
  }
  return 1;
}

int LogicalDisk::checkNameLength(const std::string& text) {
  if (text.size() > kMaxNameLength) throwCliError(101);
  return 1;
}

int LogicalDisk::parseReadCacheWord(const std::string& word) {
  if (word == "nordcache")
    readCachePolicy = kReadCacheOff;
  else if (word == "rdcachebasic")
    readCachePolicy = kReadCacheBasic;
  return 1;
}

int LogicalDisk::parseNoCacheWord(const std::string& word) {
  if (!word.empty()) writeCache = 0;
  return 1;
}

int LogicalDisk::parseNoScanWord(const std::string& word) {
  if (!word.empty()) rescan = 0;
  return 1;
}

int LogicalDisk::parseRapidRecoveryWord(const std::string& value) {
  int32_t choice = 0;
  if (value == "all")
    choice = 2;
  else if (value == "rebuild")
    choice = 3;
  else if (value == "disable")
    choice = 4;
  else
    throwCliError(11);
  if (!unitquery::supportsRapidRecovery(controller->getAddress())) throwCliError(149);
  rapidRecovery = choice;
  return 1;
}

int LogicalDisk::askVolumeDialogue() {
  std::cout << "Do you wish to specify v0, v1, v2, v3, etc.? Y|N [N]: " << std::flush;
  const std::string answer = Shell::readAnswer();
  if (answer == "y" || answer == "Y") return volumeDialogue();
  std::cout << "Invalid input!\n";
  return 0;
}

int LogicalDisk::volumeDialogue() {
  for (;;) {
    std::cout << "Enter 'q' or 'quit' to stop input...\n";
    bool create = false;
    for (int i = 0; i < kVolumeSlots; ++i) {
      std::cout << "v" << i << "=" << std::flush;
      const std::string line = Shell::readAnswer();
      if (line == "q" || line == "quit") {
        std::cout << "calculating estimated remaining capacity... \n";
        std::cout << "Do you wish to create the unit? Y|N [N]: " << std::flush;
        const std::string answer = Shell::readAnswer();
        if (answer == "y" || answer == "Y") {
          create = true;
          break;
        }
        if (answer == "n" || answer == "N") break;
        continue;
      }
      // An empty line is 0, which ends the list. The size field takes what
      // a volume can be; a size it cannot hold is refused rather than cut.
      uint64_t gb = 0;
      if (!line.empty()) {
        const typed::Read read = typed::readNumber(line, kLargestVolumeGb, &gb);
        if (read == typed::Read::kNotNumber) throwCliError(2);
        if (read == typed::Read::kTooLarge) throwCliError(145);
      }
      volumeSizes[i] = gb << kVolumeShift;
    }
    if (create) return 1;
    std::cout << "Do you wish to start over? Y|N [N]: " << std::flush;
    const std::string again = Shell::readAnswer();
    if (again != "y" && again != "Y") return 1;
  }
}

namespace {

// The policies of a new unit go one by one. One that fails prints
// "Failed." and the next still goes, since none of them depends on another:
// every setting not applied is named by its own line, and the first
// failure ends the command once all have gone (its message is shown then);
// a later failure's message is shown at once, so that each "Failed." has
// its reason.
class PolicySteps {
 public:
  // `what` names what was not done ("The AutoVerify policy of the new
  // unit /c0/u1 could not be set"), for the line of a later failure.
  template <class Step>
  void run(const std::string& what, Step step) {
    try {
      step();
    } catch (const QZ_Exception& error) {
      std::cout << "Failed.\n";
      keep(what, error);
    }
  }
  void keep(const std::string& what, const QZ_Exception& error) {
    if (!first)
      first = error;
    else
      Controller::showFailure(what, error);
  }
  // A failure no line of the steps names: named at once, the first of them
  // or not.
  void keepNamed(const std::string& what, const QZ_Exception& error) {
    Controller::showFailure(what, error);
    if (first) return;
    first = error;
    firstNamed = true;
  }
  // The older family's create that could not turn the cache on: its failure
  // is kept once, whether the create kept it first (with the unit not read
  // back) or the cache's step does. `lineShown`: a line of the steps says
  // that the cache could not be set, so the failure may wait for the end.
  void keepCacheEnableFailure(const std::string& unitPath, const QZ_Exception& error, bool lineShown = true) {
    const std::string what = "The write cache of the new unit " + unitPath + " could not be turned on";
    if (!cacheFailureKept) {
      if (lineShown)
        keep(what, error);
      else
        keepNamed(what, error);
    }
    cacheFailureKept = true;
  }
  void finish() const {
    if (!first) return;
    if (firstNamed) throw NamedFailure(*first);
    throw *first;
  }

 private:
  std::optional<QZ_Exception> first;
  bool firstNamed = false;
  bool cacheFailureKept = false;
};

// The current value of a setting, read to see whether the new unit needs
// it: one that cannot be read names its setting before the step's "Failed.".
template <class Read>
auto currentFor(const std::string& setting, Read read) {
  try {
    return read();
  } catch (const QZ_Exception&) {
    std::cout << setting << std::flush;
    throw;
  }
}

// The unit number of a new unit's address.
int32_t newUnitNumber(const CmlAddress& address) {
  uint32_t ctl = 0, level1 = 0, level2 = 0, level3 = 0, number = 0;
  if (CmlAddressGetUnit(address, &ctl, &level3, &number, &level1, &level2) != 0) raiseApiError();
  return static_cast<int32_t>(number);
}

// A create whose unit the host could not be told of and which could not be
// deleted again: the unit stays, named as made, and nothing more is done to
// it (no policy goes on a unit the create meant to take away). Each failure
// is named in the order they came, the older family's cache switch-on
// first, and the run fails with the first.
[[noreturn]] void nameUnitNotPutBack(int controllerNumber, const CmlAddress& created, bool cacheNotEnabled) {
  const QZ_Exception notice = lastApiError();
  const QZ_Exception deletion = lastPutBackError();
  const std::string unitPath = "/c" + std::to_string(controllerNumber) + "/u" + std::to_string(newUnitNumber(created));
  std::cout << "Done. The new unit is " << unitPath << ".\n"
            << "The new unit " << unitPath << " stays: the operating system could not be told of it,"
            << " and it could not be deleted again.\n";
  std::optional<QZ_Exception> first;
  if (cacheNotEnabled) {
    first = lastCacheEnableError();
    Controller::showFailure("The write cache of the new unit " + unitPath + " could not be turned on", *first);
  }
  Controller::showFailure("The operating system could not be told of the new unit " + unitPath, notice);
  Controller::showFailure("The new unit " + unitPath + " could not be deleted again", deletion);
  throw NamedFailure(first ? *first : notice);
}

void nameCacheEnableFailure(const std::string& unitPath, const QZ_Exception& failure, PolicySteps& steps) {
  std::cout << "Setting write cache = ON for the new unit ...Failed.\n";
  steps.keepCacheEnableFailure(unitPath, failure);
}

// The write cache of a new unit, as the battery allows it. The older
// family's create turns the cache on itself: when that failed, the cache
// asked for on is not applied and the run fails with that failure; one
// asked for off is seen to as on any other unit, and the failed switch-on,
// which no line of this step names, is named at once and fails the run
// all the same.
void applyNewUnitWriteCache(LogicalDisk& unit, PolicySteps& steps,
                            const std::optional<QZ_Exception>& enableFailure) {
  Controller* controller = unit.controller;
  const int generation = controller->getGeneration();
  const std::string unitPath =
      "/c" + std::to_string(controller->getId()) + "/u" + std::to_string(unit.unitNumber);
  uint8_t& writeCache = unit.writeCache;
  const uint8_t wantedCache = writeCache;
  if (enableFailure && wantedCache) {
    nameCacheEnableFailure(unitPath, *enableFailure, steps);
    return;
  }
  if (enableFailure) steps.keepCacheEnableFailure(unitPath, *enableFailure, false);
  const bool currentCache =
      currentFor("Setting write cache = " + std::string(onOff(wantedCache)) + " for the new unit ...",
                 [&] { return unit.getWriteCache(false); });
  writeCache = wantedCache;
  if (currentCache == (wantedCache != 0)) return;
  BBU* bbu = controller->getBbu();
  BBU::CacheGuard guard = BBU::CacheGuard::kNone;
  try {
    if (bbu != nullptr) guard = bbu->readCacheGuard();
  } catch (const QZ_Exception& error) {
    // Neither absent nor ready: the cache stays as it is.
    std::cout << "Setting write cache=" << onOff(wantedCache) << " for the new unit ...Failed.\n"
              << "  BBU could not be read. Use " << unitPath << " set cache=" << onOff(wantedCache)
              << " command\n"
              << "  to change the write cache policy when the BBU can be read.\n";
    steps.keep("The BBU of /c" + std::to_string(controller->getId()) + " could not be read", error);
    return;
  }
  const bool batteryNotReady = guard == BBU::CacheGuard::kNotReady &&
                               (generation <= 4 || unit.dizuduzuText() != "performance");
  if (batteryNotReady) {
    std::cout << "Setting write cache=" << onOff(wantedCache) << " for the new unit ...Failed\n"
              << "."
              << "  BBU is not ready. "
              << "Use " << unitPath << " set cache=" << onOff(wantedCache) << " command \n"
              << "  to change the write cache policy when the BBU is ready.\n";
    return;
  }
  std::cout << "Setting write cache = " << onOff(wantedCache) << " for the new unit ..."
            << std::flush;
  unit.setWriteCache(wantedCache != 0, "quiet_no_message");
  std::cout << " Done.\n";
  if (wantedCache && guard == BBU::CacheGuard::kNone)
    std::cout << "Warning: You do not have a battery backup unit for " << unitPath
              << " and the enabled\n"
              << "write cache (default) may cause data loss in the event of power failure.\n";
}

// The policies of a unit just created, one by one, each with its line.
void applyNewUnitPolicies(LogicalDisk& unit, PolicySteps& steps,
                          const std::optional<QZ_Exception>& cacheEnableFailure) {
  Controller* controller = unit.controller;
  const int generation = controller->getGeneration();
  const std::string path = unit.getControllerName() + "/" + unit.name;
  const std::string unitPath =
      "/c" + std::to_string(controller->getId()) + "/u" + std::to_string(unit.unitNumber);
  const std::string& newName = unit.newName;
  const std::string& dizuduzu = unit.dizuduzu;
  uint8_t& autoVerify = unit.autoVerify;
  uint8_t& ignoreEcc = unit.ignoreEcc;

  if (generation != kOlderFamily && !newName.empty())
    steps.run("The name of the new unit " + unitPath + " could not be set", [&] { unit.setNameCommand(newName); });

  if (unit.unitType == LogicalDisk::kTypeSpare) {
    if (cacheEnableFailure) nameCacheEnableFailure(unitPath, *cacheEnableFailure, steps);
    std::cout << "WARNING: This Spare unit may replace failed drive of "
              << "same interface type only.\n";
    return;
  }

  if (generation != kOlderFamily) {
    steps.run("The AutoVerify policy of the new unit " + unitPath + " could not be set", [&] {
      const uint8_t wanted = autoVerify;
      const bool current =
          currentFor("Setting AutoVerify=" + std::string(onOff(wanted)) + " for the new unit ...",
                     [&] { return unit.getAutoVerify(false); });
      autoVerify = wanted;
      if (current == (wanted != 0)) return;
      std::cout << "Setting AutoVerify=" << onOff(wanted) << " for the new unit ..." << std::flush;
      unit.setAutoVerify(wanted != 0);
      std::cout << " Done.\n";
    });
  }

  if (generation != kOlderFamily && unit.redundant) {
    steps.run("The IgnoreECC policy of the new unit " + unitPath + " could not be set", [&] {
      const uint8_t wanted = ignoreEcc;
      const bool current =
          currentFor("Setting IgnoreECC=" + std::string(onOff(wanted)) + " for the new unit ...",
                     [&] { return unit.getIgnoreEcc(false); });
      ignoreEcc = wanted;
      if (current == (wanted != 0)) return;
      std::cout << "Setting IgnoreECC=" << onOff(wanted) << " for the new unit ..." << std::flush;
      unit.setIgnoreEcc(wanted != 0);
      std::cout << " Done.\n";
    });
  }

  if (generation > 4) {
    steps.run("The Dizuduzu policy of the new unit " + unitPath + " could not be set", [&] {
      if (dizuduzu.size() < 2) {
        std::cout << "Setting default Dizuduzu policy to [balance]" << " for the new unit ..."
                  << std::flush;
        unit.setDizuduzu("balance");
      } else {
        std::cout << "Setting Dizuduzu policy to [" << dizuduzu << "] for the new unit ..."
                  << std::flush;
        unit.setDizuduzu(dizuduzu);
      }
      std::cout << " Done.\n";
      if (dizuduzu == "perform")
        std::cout << "Warning: New unit " << unitPath
                  << " dizuduzu policy is set to Performance which "
                  << "may\ncause data loss in the event of power failure.\n";
    });
  }

  if (unit.rapidRecovery != 0 && unit.rapidRecovery != 1)
    steps.run("The rapid recovery policy of the new unit " + unitPath + " could not be set",
              [&] { unit.applyRapidRecovery(unit.rapidRecovery, "quiet"); });

  if (generation > 4) {
    steps.run("The Command Queuing policy of the new unit " + unitPath + " could not be set", [&] {
      const char* policy = unit.noQueuing ? "off" : "on";
      if (unit.noQueuing)
        std::cout << "Setting Command Queuing policy for unit /" << path << " to [" << policy
                  << "] ... " << std::flush;
      else
        std::cout << "Setting default Command Queuing policy for unit /" << path << " to ["
                  << policy << "] ... " << std::flush;
      unit.setQueuePolicy(policy);
      std::cout << "Done.\n";
    });
  }

  steps.run("The write cache of the new unit " + unitPath + " could not be set",
            [&] { applyNewUnitWriteCache(unit, steps, cacheEnableFailure); });

  const std::string readCacheWhat = "The read cache of the new unit " + unitPath + " could not be set";
  if (unit.readCachePolicy == LogicalDisk::kReadCacheOff)
    steps.run(readCacheWhat, [&] { unit.setReadCache("OFF", true); });
  else if (unit.readCachePolicy == LogicalDisk::kReadCacheBasic)
    steps.run(readCacheWhat, [&] { unit.setReadCache("basic", true); });
}

}  // namespace

int LogicalDisk::createUnit(std::stringstream& words, const std::string& style) {
  if (style == "old")
    parseOldCreateOptions(words);
  else
    parseCreateOptions(words);
  checkCreateParameters();
  // Nothing is created with a default the controller could not be asked for.
  if (autoVerifyUnanswered) {
    if (verifyStateFailure) {
      std::cout << "get verify state API error.\n";
      throw *verifyStateFailure;
    }
    controller->requireBasicVerifyAnswer();
  }

  const int generation = controller->getGeneration();
  const int controllerNumber = controller->getId();
  if (unitType == kTypeRaid6 && generation <= 6) throwCliError(26);

  uint32_t maxUnits = 0;
  if (CmlGetMaxUnitCount(controller->getAddress(), &maxUnits) != 0) throwLibraryError();
  if (static_cast<int64_t>(controller->getUnitCount()) >= static_cast<int64_t>(maxUnits))
    throwCliError(169);

  std::cout << "Creating new unit on controller /c" << controllerNumber << " ... " << std::flush;

  CmlAddressList128 drives{};
  drives.count = 0;
  for (int port : driveList) {
    // The kinds' checks held the count to the controller's limits; the
    // list's room is a limit too.
    if (drives.count >= kList128Capacity) throwCliError(140);
    CmlAddress drive{};
    if (CmlMakeDriveAddress(static_cast<uint32_t>(controllerNumber), static_cast<uint32_t>(port),
                            &drive) != 0)
      throwLibraryError();
    drives.entry[drives.count++] = drive;
  }

  uint32_t volumeCount = 0;
  while (volumeCount < static_cast<uint32_t>(kVolumeSlots) && volumeSizes[volumeCount] != 0)
    ++volumeCount;

  CmlAddress created{};
  std::memset(&created, 0xFF, sizeof created);
  int result = 0;
  const uint64_t* volumes = volumeCount > 0 ? volumeSizes : nullptr;
  if (unitType == kTypeRaid50)
    result = theAuditLog->createUnitWithSubunits(&drives, unitType, stripeCode,
                                                 static_cast<uint8_t>(rescan), &created,
                                                 static_cast<uint32_t>(groupSize), volumes,
                                                 volumeCount);
  else
    result = theAuditLog->createUnit(&drives, unitType, stripeCode, static_cast<uint8_t>(rescan),
                                     &created, volumes, volumeCount);
  // A unit made and then not read back is there all the same: it is named,
  // gets its policies, and the run ends with the read's failure.
  if (result != 0 && !createdUnitNamed(created)) throwLibraryError();
  if (result == kCmlCreateNotPutBack || result == kCmlCreateNotPutBackCacheNotEnabled)
    nameUnitNotPutBack(controllerNumber, created, result == kCmlCreateNotPutBackCacheNotEnabled);
  PolicySteps steps;
  std::optional<QZ_Exception> cacheEnableFailure;
  const bool unitUnread = result != 0 && result != kCmlCreateCacheNotEnabled;
  if (result == kCmlCreateCacheNotEnabled || result == kCmlCreateUnreadCacheNotEnabled)
    cacheEnableFailure = lastApiError();
  // Each failure is named with its own error. With both, the switch-on's,
  // the first, leads where the cache was asked on (a cache asked off is
  // decided apart from it), and the read's is the one the library keeps
  // apart.
  if (unitUnread) {
    const std::string controllerPath = "/c" + std::to_string(controllerNumber);
    if (cacheEnableFailure && writeCache) steps.keepCacheEnableFailure("of " + controllerPath, *cacheEnableFailure);
    steps.keep("The new unit of " + controllerPath + " could not be read back",
               result == kCmlCreateUnreadCacheNotEnabled ? lastPutBackError() : lastApiError());
  }

  address = created;
  unitNumber = newUnitNumber(address);
  name = objectName('u', static_cast<uint32_t>(unitNumber));
  std::cout << "Done. " << "The new unit is /c" << controllerNumber << "/" << name << ".\n";
  if (unitUnread)
    std::cout << "Could not read the new unit(s): [/c" << controllerNumber << "/" << name
              << "].\n";

  applyNewUnitPolicies(*this, steps, cacheEnableFailure);
  steps.finish();
  return 0;
}
