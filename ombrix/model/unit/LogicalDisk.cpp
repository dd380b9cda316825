#include "ombrix/model/unit/LogicalDisk.h"

#include <cstring>

#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr int kInvalidUnitOperation = 25;
constexpr int kInvalidUnitCommand = 38;
constexpr int kUnitCommandSyntax = 39;

}  // namespace

LogicalDisk::LogicalDisk(Controller* owner) : controller(owner) {}

LogicalDisk::~LogicalDisk() = default;

int LogicalDisk::processCommand(std::stringstream& words) {
  words >> std::ws;
  if (words.eof()) throwCliError(kUnitCommandSyntax);
  std::string word;
  if (!(words >> word)) throwCliError(kUnitCommandSyntax);
  if (word == "help" || word == "?") {
    // The whole help of the unit, whatever follows, as a port or phy gives
    // its own.
    theShell->getHelp()->printUnitHelp("all");
  } else if (word == "migrate") {
    migrate(words);
  } else if (word == "show") {
    showCommand(words);
  } else if (word == "flush") {
    flushCommand(words);
  } else if (word == "export" || word == "remove") {
    removeCommand(words);
  } else if (word == "import") {
    // Accepted; a unit is imported by a rescan.
  } else if (word == "del") {
    deleteCommand(words);
  } else if (word == "resume") {
    resumeCommand(words);
  } else if (word == "pause") {
    pauseCommand(words);
  } else if (word == "set") {
    setCommand(words);
  } else if (word == "start") {
    startCommand(words);
  } else if (word == "stop") {
    stopCommand(words);
  } else {
    throwCliError(kInvalidUnitCommand);
  }
  return 0;
}

const std::string& LogicalDisk::getControllerName() const { return controller->getName(); }

std::string LogicalDisk::stripeText() { return stripeTextOf(address); }

int LogicalDisk::getGroupSize(bool) { return 0; }

int LogicalDisk::getParityCount() { throwCliError(kInvalidUnitOperation); }

void LogicalDisk::throwCliError(int code) { raiseCliError(nullptr, static_cast<unsigned>(code)); }

void LogicalDisk::throwLibraryError() { raiseApiError(); }
