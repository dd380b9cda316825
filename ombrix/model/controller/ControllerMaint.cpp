// The controller's maintenance commands: "add" and "del" (schedule slots and
// unit creation), "rescan", "commit"/"shutdown", "flush", and the media scan
// of the older family ("start"/"stop" and the older syntax's command).
#include <climits>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ControllerWords.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

// A unit or port list holds at most this many pieces.
constexpr size_t kMaxListPieces = 128;

using attrwords::valueOf;
using ctrlwords::isHelpWord;

bool atEnd(std::stringstream& words) { return !attrwords::wordsRemain(words); }

void printHelp(const char* command) { theShell->getHelp()->printControllerHelp(command); }

// The schedule task a word names ("rebuild=", "verify=", "selftest=", tested
// in this order), or null.
const char* scheduleTask(const std::string& word) {
  for (const char* task : {"rebuild", "verify", "selftest"})
    if (word.find(std::string(task) + "=") != std::string::npos) return task;
  return nullptr;
}

// The slot number a schedule word gives. A text that is no number, or one
// past every slot, gives 0, which no schedule holds: the removal refuses
// it with its own range error and removes nothing.
[[nodiscard]] int slotNumberOf(const std::string& text) {
  return static_cast<int>(typed::number(text, INT_MAX).value_or(0));
}

}  // namespace

int Controller::addCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(32);
  std::string word;
  while (words >> word) {
    if (const char* task = scheduleTask(word)) {
      addTaskSchedule(valueOf(word), task, 1);
      continue;
    }
    if (isHelpWord(word)) {
      printHelp("add");
      continue;
    }
    // A unit creation: this word and every one after it.
    std::string type;
    std::string options;
    do {
      if (word.find("type=") != std::string::npos) {
        type = valueOf(word);
      } else if (isHelpWord(word)) {
        printHelp("add");
        return 0;
      } else {
        options += " " + word;
      }
    } while (words >> word);
    if (type.empty()) throwCliError(57);
    if (type == "jbod" && generation == 10) throwCliError(24);
    std::stringstream creation(options);
    createUnit(creation, type, "new");
    return 0;
  }
  return 0;
}

int Controller::delCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(32);
  for (std::string word; words >> word;) {
    if (const char* task = scheduleTask(word))
      removeTaskSchedule(slotNumberOf(valueOf(word)), task);
    else if (isHelpWord(word))
      printHelp("del");
    else
      throwCliError(33);
  }
  return 0;
}

int Controller::rescanCommand(std::stringstream& words) {
  if (atEnd(words)) return rescan(1);
  for (std::string word; words >> word;) {
    if (word.find("noscan") != std::string::npos)
      rescan(0);
    else if (isHelpWord(word))
      printHelp("rescan");
    else
      throwCliError(32);
  }
  return 0;
}

int Controller::commitCommand() {
  std::cout << "Committing transactions on controller /c" << number << " ...";
  std::cout.flush();
  if (CmlCommitController(address) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done.\n" << '\n';
  return 0;
}

bool Controller::parseUnitList(const std::string& word) {
  const std::string rest = word.substr(1);
  if (rest.find_first_not_of(":0123456789") != std::string::npos) throwCliError(16);
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = rest.find(':', start);
    const std::string piece = rest.substr(start, colon == std::string::npos ? colon : colon - start);
    // A list longer than the controller can hold is refused whole rather
    // than cut.
    if (++count > kMaxListPieces) throwCliError(16);
    unitNames.push_back("u" + piece);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return true;
}

int Controller::flushCommand(std::stringstream& words) {
  bool failed = false;
  auto flushOne = [&](const std::string& unitName, LogicalDisk* unit) {
    try {
      if (unit == nullptr) unit = getUnit(unitName);
      unit->flushCache();
    } catch (const QZ_Exception& e) {
      std::cout << e.getMessage() << '\n';
      failed = true;
    }
  };
  if (atEnd(words)) {
    // A unit that could not be read may have a cache: its failure is named
    // in its place.
    std::map<std::string, LogicalDisk*> every(units);
    for (const auto& [unitName, failure] : unreadUnits) every.emplace(unitName, nullptr);
    for (auto& [unitName, unit] : every)
      if (unit == nullptr || unit->getKindCode() != 13) flushOne(unitName, unit);
  } else {
    unitNames.clear();
    for (std::string word; words >> word;) {
      if (word[0] != 'u') throwCliError(16);
      parseUnitList(word);
    }
    const std::set<std::string> names(unitNames.begin(), unitNames.end());
    unitNames.clear();
    for (const std::string& unitName : names) flushOne(unitName, nullptr);
  }
  // The command went through every unit; one that failed makes the run fail.
  if (failed && theShell != nullptr) theShell->noteFailure();
  return 0;
}

int Controller::startCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(32);
  for (std::string word; words >> word;) {
    if (word.find("mediascan") != std::string::npos)
      mediaScan("start");
    else if (isHelpWord(word))
      printHelp("start");
    else
      throwCliError(33);
  }
  return 0;
}

int Controller::stopCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(32);
  for (std::string word; words >> word;) {
    if (word.find("mediascan") != std::string::npos)
      mediaScan("stop");
    else if (isHelpWord(word))
      printHelp("stop");
    else
      throwCliError(33);
  }
  return 0;
}

int Controller::mediaScanCommand(std::stringstream& words) {
  std::string action;
  words >> action;
  if (action != "start" && action != "stop") throwCliError(16);
  std::string more;
  words >> more;
  if (!atEnd(words)) throwCliError(16);
  return mediaScan(action);
}

int Controller::mediaScan(const std::string& action) {
  if (generation != 3) throwCliError(24);
  int result;
  if (action == "start") {
    std::cout << "Sending MediaScan-Start request to /" << "c" << number << " ... ";
    std::cout.flush();
    result = CmlStartMediaScan(address);
  } else if (action == "stop") {
    std::cout << "Sending MediaScan-Stop request to /" << "c" << number << " ... ";
    std::cout.flush();
    result = CmlStopMediaScan(address);
  } else {
    throwCliError(32);
  }
  if (result != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done.\n" << '\n';
  return 0;
}

// ---- unit creation shared by the families ----

int Controller::createUnitCommand(std::stringstream& words) {
  std::string kind;
  std::stringstream attributes;
  std::string word;
  while (words >> word) {
    if (word[0] == 'r') {
      // A later kind replaces an earlier one.
      kind = word.substr(1);
    } else if (isHelpWord(word)) {
      theShell->getHelp()->printMaintCreateunitHelp();
      return 0;
    } else {
      attributes << ' ' << word;
    }
  }
  if (kind.empty()) throwCliError(16);
  createUnit(attributes, kind, "old");
  return 0;
}

int Controller::createUnitObject(int type, std::stringstream& words, const std::string& syntax) {
  std::unique_ptr<LogicalDisk> unit(newUnitToCreate(type, this));
  if (!unit) throwCliError(26);
  try {
    unit->createUnit(words, syntax);
  } catch (const QZ_Exception&) {
    throw;
  } catch (const std::exception& error) {
    throw QZ_Exception(error.what());
  }
  return 0;
}
