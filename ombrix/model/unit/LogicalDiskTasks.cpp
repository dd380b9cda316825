// The unit commands that act: flush, del, remove (export), migrate, and
// the background tasks rebuild and verify (start, stop, pause, resume),
// with the two handlers of the older input syntax. Deletion, removal and
// migration are the controller's to carry out.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ombrix/AuditLog.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

bool isHelp(const std::string& word) { return word == "help" || word == "?"; }

Help& help() { return *theShell->getHelp(); }

void done() { std::cout << "Done." << '\n'; }

// "pause rebuild" and "resume rebuild": the one word and nothing else;
// false when "help" printed the command's help instead.
bool readRebuildWord(std::stringstream& words, int code, void (Help::*printHelp)()) {
  if ((words >> std::ws).eof()) LogicalDisk::throwCliError(code);
  int rebuilds = 0;
  std::string word;
  while (words >> word) {
    if (isHelp(word)) {
      (help().*printHelp)();
      return false;
    }
    if (word != "rebuild" || ++rebuilds > 1) LogicalDisk::throwCliError(code);
  }
  return true;
}

}  // namespace

// ---- flush, del, remove, migrate ----

int LogicalDisk::flushCommand(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) return flushCache();
  if (!isHelp(word) || !(words >> std::ws).eof()) throwCliError(67);
  help().printUnitFlushHelp();
  return 0;
}

int LogicalDisk::flushCache() {
  std::cout << "Flushing write-cache on unit " << unitquery::unitPath(*this) << " ..." << std::flush;
  if (theAuditLog->flushWriteCache(address) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  done();
  return 0;
}

int LogicalDisk::deleteCommand(std::stringstream& words) {
  int rescanAfter = 1, quiet = 0;
  std::string word;
  while (words >> word) {
    if (word == "noscan") {
      rescanAfter = 0;
    } else if (word == "quiet" || word == "q") {
      quiet = 1;
    } else if (isHelp(word)) {
      help().printUnitDelHelp();
      return 0;
    } else {
      throwCliError(78);
    }
  }
  return controller->deleteUnit(name, rescanAfter, quiet);
}

int LogicalDisk::removeCommand(std::stringstream& words) {
  int rescanAfter = 1, unitOnly = 0, quiet = 0;
  std::string word;
  while (words >> word) {
    if (word == "noscan") {
      rescanAfter = 0;
    } else if (word == "unitonly") {
      unitOnly = 1;
    } else if (word == "quiet" || word == "q") {
      quiet = 1;
    } else if (isHelp(word)) {
      help().printUnitRemoveHelp();
      return 0;
    } else {
      throwCliError(79);
    }
  }
  return controller->removeUnit(name, rescanAfter, unitOnly, quiet);
}

int LogicalDisk::migrate(std::stringstream& words) {
  std::string type;
  bool typed = false;
  std::stringstream others;
  std::string word;
  while (words >> word) {
    if (word.find("type=") != std::string::npos) {
      type = word.substr(word.find('=') + 1);
      typed = true;
    } else if (isHelp(word)) {
      help().printUnitMigrateHelp();
      return 0;
    } else {
      others << " " << word;
    }
  }
  if (!typed) throwCliError(40);
  return controller->migrateUnit(name, type, others);
}

// ---- start, stop, pause, resume ----

int LogicalDisk::startCommand(std::stringstream& words) {
  if ((words >> std::ws).eof()) throwCliError(68);
  int rebuilds = 0, verifies = 0;
  std::stringstream others;
  std::string word;
  while (words >> word) {
    if (word == "rebuild") {
      ++rebuilds;
    } else if (word == "verify") {
      ++verifies;
    } else if (isHelp(word)) {
      help().printUnitStartHelp("all");
      return 0;
    } else {
      others << " " << word;
    }
  }
  if (rebuilds + verifies != 1) throwCliError(68);
  return rebuilds == 1 ? startRebuildCommand(others) : startVerifyCommand(others);
}

int LogicalDisk::stopCommand(std::stringstream& words) {
  if ((words >> std::ws).eof()) throwCliError(71);
  int verifies = 0;
  std::stringstream others;
  std::string word;
  while (words >> word) {
    if (word == "verify") {
      ++verifies;
    } else if (isHelp(word)) {
      help().printUnitStopHelp("all");
      return 0;
    } else {
      others << " " << word;
    }
  }
  if (verifies != 1) throwCliError(71);
  return stopVerifyCommand(others);
}

int LogicalDisk::pauseCommand(std::stringstream& words) {
  if (!readRebuildWord(words, 74, &Help::printUnitPauseHelp)) return 0;
  return pauseRebuild();
}

int LogicalDisk::resumeCommand(std::stringstream& words) {
  if (!readRebuildWord(words, 76, &Help::printUnitResumeHelp)) return 0;
  return resumeRebuild();
}

int LogicalDisk::startRebuildCommand(std::stringstream& words) {
  if ((words >> std::ws).eof()) throwCliError(68);
  // The drives of this command only: an earlier command on the same unit
  // object (at the prompt) leaves nothing behind.
  driveList.clear();
  bool ignoreEccErrors = controller->getGeneration() != 3 ? getIgnoreEcc(false) : false;
  std::string word;
  while (words >> word) {
    if (word.find("disk=") != std::string::npos) {
      parseDriveList('p' + word.substr(word.find('=') + 1));
    } else if (word == "ignoreecc") {
      ignoreEccErrors = true;
    } else if (isHelp(word)) {
      help().printUnitStartHelp("rebuild");
      return 0;
    } else {
      throwCliError(68);
    }
  }
  return startRebuild(ignoreEccErrors);
}

int LogicalDisk::startVerifyCommand(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) return startVerify();
  if (!isHelp(word)) throwCliError(68);
  help().printUnitStartHelp("verify");
  return 0;
}

int LogicalDisk::stopVerifyCommand(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) return stopVerify();
  if (!isHelp(word)) throwCliError(71);
  help().printUnitStopHelp("verify");
  return 0;
}

// ---- the tasks ----

int LogicalDisk::startRebuild(bool ignoreEccErrors) {
  if (driveList.empty()) throwCliError(10);
  checkDrivesUsable(true);
  CmlAddressList128 drives = unitquery::emptyList();
  for (int port : driveList) {
    if (drives.count >= unitquery::kListCapacity) throwCliError(10);
    if (CmlMakeDriveAddress(static_cast<uint32_t>(controller->getId()), static_cast<uint32_t>(port),
                            &drives.entry[drives.count]) != 0)
      throwLibraryError();
    ++drives.count;
  }
  std::string ports;
  for (int port : driveList) ports += (ports.empty() ? "" : ", ") + std::to_string(port);
  std::cout << "Sending rebuild start request to " << unitquery::unitPath(*this) << " on " << driveList.size()
            << " disk(s) [" << ports << "] ... " << std::flush;
  if (theAuditLog->rebuildUnit(address, &drives, ignoreEccErrors ? 1 : 0) != 0) {
    std::cout << "Failed." << '\n';
    const QZ_Exception refusal = lastApiError();
    CmlErrorRecord record{};
    CmlGetLastError(&record);
    if ((record.flags & kCmlErrLeftSet) != 0) nameReplacementsLeft(refusal);
    throw refusal;
  }
  std::cout << "Done." << '\n' << '\n';
  return 0;
}

// The unit took a drive as its replacement and the start of the rebuild
// was refused; no command gives the drive back. Each drive of the list the
// unit now holds is named, with how its rebuild is started. Or the unit
// did not take the free drive made a CBOD for it, and that CBOD could not
// be deleted again: it is named (the library keeps the CBOD it could not
// delete; it was made of the list's first drive), with the failure of that
// delete.
void LogicalDisk::nameReplacementsLeft(const QZ_Exception& refusal) {
  CmlAddress cbod{};
  (void)CmlGetPutBackObject(&cbod);  // a copy of what the library keeps: it cannot fail
  const bool cbodLeft =
      cbod.b[0] == kCmlAddrUnit && cbod.b[1] == static_cast<uint8_t>(controller->getId()) && cbod.b[4] != 0xFF;
  const auto nameCbod = [&](int port, uint8_t number, const std::string& unread) {
    // A CBOD has no unit object, so it is named by its number alone.
    std::cout << "Disk " << port << " stays a CBOD unit, number " << static_cast<unsigned>(number)
              << ", made of it for the rebuild: it could not be deleted again " << failureCode(lastPutBackError())
              << unread << "." << '\n';
  };
  bool named = false;
  for (int port : driveList) {
    const bool made = cbodLeft && port == driveList.front();
    CmlAddress holder{};
    bool member = false;
    try {
      holder = driveHolder(port);
      member = holdsDegraded(holder);
    } catch (const QZ_Exception& unread) {
      // The unit did not take the drive its CBOD was made of (the delete
      // follows only a refused replace): that CBOD is left all the same.
      if (made)
        nameCbod(port, cbod.b[4], "; what holds the disk could not be read " + failureCode(unread));
      else
        std::cout << "Whether disk " << port << " is now a member of " << unitquery::unitPath(*this)
                  << " could not be read " << failureCode(unread) << "." << '\n';
      continue;
    }
    if (!member) {
      if (made && holder.b[4] != 0xFF && holder.b[3] == 1) nameCbod(port, holder.b[4], "");
      continue;
    }
    std::cout << "Disk " << port << " is now a member of " << unitquery::unitPath(*this)
              << ", waiting for its rebuild: the rebuild start was refused " << failureCode(refusal) << "."
              << '\n';
    named = true;
  }
  if (named) std::cout << "Run the command again to start the rebuild." << '\n';
}

int LogicalDisk::pauseRebuild() {
  if (controller->getGeneration() != 3) throwCliError(24);
  std::cout << "Sending rebuild pause request to " << unitquery::unitPath(*this) << " ... " << std::flush;
  if (CmlPauseRebuild(address) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  done();
  return 0;
}

int LogicalDisk::resumeRebuild() {
  if (controller->getGeneration() != 3) throwCliError(24);
  std::cout << "Sending rebuild resume request to " << unitquery::unitPath(*this) << " ... " << std::flush;
  if (CmlResumeRebuild(address) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  done();
  return 0;
}

int LogicalDisk::startVerify() {
  const uint8_t status = unitquery::statusOf(address);
  if (status == 251 || status == 247 || status == 0) throwCliError(19);
  if ((status == 239 || status == 223) && unitType != kTypeRaid6) throwCliError(19);
  std::cout << "Sending start verify message to " << unitquery::unitPath(*this) << " ... " << std::flush;
  const bool newer = controller->getGeneration() > 3;
  uint8_t initialized = 1;
  if (newer && CmlGetUnitInitialized(address, &initialized) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  if (theAuditLog->verifyUnit(address) != 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  done();
  const bool redundantKind = unitType == 1 || unitType == kTypeRaid1 || unitType == kTypeRaid5 ||
                             unitType == kTypeRaid10 || unitType == kTypeRaid6 ||
                             unitType == kTypeRaid50;
  if (newer && initialized == 0 && redundantKind)
    std::cout << "Unit was not previously initialized.  Will be initialized first before verified."
              << '\n';
  return 0;
}

int LogicalDisk::stopVerify() {
  if (unitquery::statusOf(address) != 251) throwCliError(19);
  if (CmlStopVerify(address) != 0) throwLibraryError();
  std::cout << "Stopped verify on " << unitquery::unitPath(*this) << '\n';
  return 0;
}

// ---- the older input syntax ----

int LogicalDisk::runVerifyCommand(std::stringstream& words) {
  std::string word;
  if (!(words >> word) || word == "start") return startVerify();
  if (word == "stop") return stopVerify();
  throwCliError(16);
}

int LogicalDisk::runRebuildCommand(std::stringstream& words) {
  std::string word;
  words >> word;
  if (word == "pause") return pauseRebuild();
  if (word == "resume") return resumeRebuild();
  if (word.empty() || word[0] != 'p') throwCliError(16);
  driveList.clear();
  parseDriveList(word);
  std::string next;
  if (!(words >> next))
    return startRebuild(controller->getGeneration() == 3 ? false : getIgnoreEcc(false));
  if (next != "ignoreecc") throwCliError(16);
  return startRebuild(true);
}
