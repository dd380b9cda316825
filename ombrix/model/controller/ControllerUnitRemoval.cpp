// Units leaving the controller: deletion (the data is lost), removal (the
// data stays on the drives), the "deleteunit", "remove" and "export"
// commands, and the port removal those commands also reach.
#include <cctype>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ControllerWords.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/controller/RescanFailures.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

using ctrlwords::digitsAfterFirst;
using ctrlwords::namesObject;

bool atEnd(std::stringstream& words) { return !attrwords::wordsRemain(words); }

// The make-OS-aware flag of the word after a unit: "noscan" clears it,
// whether or not it is the last word; another word is refused.
[[nodiscard]] int makeOsAwareFlag(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) return 1;
  if (word != "noscan") throw QZ_Exception(16u);
  return 0;
}

// A unit whose deletion or removal was refused stays; when the operating
// system, told it goes, could not be told it is back, that is named, on a
// line of its own (`lineOpen`: after the open progress line), with the
// failure of that notice.
void nameHostViewLeft(const std::string& path, bool lineOpen) {
  CmlErrorRecord record{};
  CmlGetLastError(&record);
  if ((record.flags & kCmlErrLeftSet) == 0) return;
  std::cout << (lineOpen ? "\n" : "") << "The unit " << path
            << " stays, but the operating system was told it is gone: it could not be told back." << '\n'
            << oneLine(lastPutBackError()) << '\n';
}

}  // namespace

void Controller::dropUnitObject(const std::string& unitName) {
  auto found = units.find(unitName);
  if (found == units.end()) return;
  delete found->second;
  units.erase(found);
}

int Controller::deleteUnit(const std::string& unitName, int makeOsAware, int skipConfirmation) {
  if (!skipConfirmation) {
    std::stringstream question;
    question << "Deleting /" << name << "/" << unitName
             << " will cause the data on the unit to be permanently lost.";
    if (!theShell->confirm(question)) return 0;
  }
  std::cout << "Deleting unit c" << number << "/" << unitName << " ...";
  std::cout.flush();
  LogicalDisk* unit = getUnit(unitName);
  if (theAuditLog->deleteUnit(unit->getAddress(), static_cast<uint8_t>(makeOsAware)) != 0) {
    std::cout << "Failed." << '\n';
    nameHostViewLeft("/" + name + "/" + unitName, false);
    throwLibraryError();
  }
  dropUnitObject(unitName);
  std::cout << "Done.\n" << '\n';
  return 0;
}

int Controller::removeUnit(const std::string& unitName, int makeOsAware, int exportUnit,
                           int skipConfirmation) {
  LogicalDisk* unit = getUnit(unitName);
  if (!skipConfirmation) {
    std::stringstream question;
    question << "Removing /" << name << "/" << unitName << " will take the unit offline.";
    if (unit->statusText() == "INOPERABLE")
      question << "\n" << "Any unflushed cache associated with this unit will be deleted.";
    if (!theShell->confirm(question)) return 0;
  }
  std::cout << "Removing /" << name << "/" << unitName << " ... ";
  std::cout.flush();
  const uint8_t flag = static_cast<uint8_t>(makeOsAware);
  // Room for a failure on every drive of the unit: kept off the stack.
  auto drivesLeft = std::make_unique<CmlRescanFailures>();
  drivesLeft->count = 0;
  drivesLeft->missed = 0;
  CmlAddressList128 removed{};
  const int result = exportUnit ? theAuditLog->exportUnit(unit->getAddress(), flag)
                                : theAuditLog->removeUnit(unit->getAddress(), flag, drivesLeft.get(), &removed);
  if (result != 0) {
    // The unit went before its drives: one that stays on its port leaves
    // the unit gone all the same.
    // (The name may be the unit object's own: the path is made first.)
    if (drivesLeft->count + drivesLeft->missed > 0) {
      const std::string path = "/" + name + "/" + unitName;
      dropUnitObject(unitName);
      std::cout << '\n'
                << "The unit " << path
                << " is removed; the drives of it that could not be removed stay on their ports." << '\n';
      if (removed.count > 0)
        std::cout << "The drive(s) of it that were removed: [" << drivePaths(name, removed) << "]." << '\n';
      showRescanFailures(name, *drivesLeft);
      throwLibraryError();
    }
    nameHostViewLeft("/" + name + "/" + unitName, true);
    throwLibraryError();
  }
  dropUnitObject(unitName);
  std::cout << "Done.\n" << '\n';
  return 0;
}

int Controller::deleteUnitCommand(std::stringstream& words) {
  std::string unitName;
  words >> unitName;
  const int makeOsAware = makeOsAwareFlag(words);
  if (!atEnd(words)) throwCliError(16);
  return deleteUnit(unitName, makeOsAware, 1);
}

int Controller::removeCommand(std::stringstream& words) {
  if (atEnd(words)) throwCliError(16);
  std::string word;
  words >> word;
  if (namesObject(word, 'u')) {
    const int makeOsAware = makeOsAwareFlag(words);
    if (!atEnd(words)) throwCliError(16);
    if (!digitsAfterFirst(word)) throwCliError(16);
    // Both command words remove the unit; neither exports it.
    return removeUnit(word, makeOsAware, 0, 1);
  }
  if (namesObject(word, 'p')) {
    if (!atEnd(words)) throwCliError(16);
    auto port = ports.find(word);
    if (!digitsAfterFirst(word) || port == ports.end()) throwCliError(9);
    port->second->remove(1);
    return 0;
  }
  throwCliError(16);
}
