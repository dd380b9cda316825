/*
 * Adapts LogicalDisk to a spare, which is created from exactly one drive and refuses most unit
 * operations by throwing. Creation parses the words first and checks drive count, drives and name
 * afterwards. The text methods answer "-" even where the matching reading throws, so a report can
 * still fill its cells.
 */
#include "ombrix/model/unit/LogicalDiskSpare.h"

#include <iostream>

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "SPARE";

}  // namespace

LogicalDiskSpare::LogicalDiskSpare(Controller* controller, const std::string& name,
                                   int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeSpare, kTypeName, false);
  unitkind::setExisting(*this, name, unitNumber, address);
  noQueuing = 0;
}

LogicalDiskSpare::LogicalDiskSpare(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeSpare, kTypeName, false);
  unitkind::setCreationDefaults(*this, 0, 0, 1);
}

LogicalDiskSpare::~LogicalDiskSpare() = default;

// The result is known in advance, so the progress line says Failed at once; it is flushed before
// the error is thrown.
int LogicalDiskSpare::flushCache() {
  std::cout << "Flushing write-cache on unit /" << getControllerName() << "/" << name
            << " ...Failed.\n"
            << std::flush;
  throwCliError(25);
}

int LogicalDiskSpare::parseOldCreateOptions(std::stringstream& words) {
  unitkind::parseOldCreateWords(*this, words, unitkind::OldCreateWords());
  return 1;
}

int LogicalDiskSpare::parseCreateOptions(std::stringstream& words) {
  // Unlike the single disk, no cache, queuing or dizuduzu words are enabled.
  unitkind::CreateWords accepted;
  accepted.rapidRecovery = unitkind::RapidRecoveryWords::NotSupportedLine;
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskSpare::checkCreateParameters() {
  if (driveList.size() != 1) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  if (unitkind::isOlderFamily(*this)) unitkind::refuseOlderFamilyOneDrivePolicies(*this);
  return 1;
}

// No unit becomes a spare by migration, so parsing already refuses and no words are read.
int LogicalDiskSpare::parseMigrateOptions(LogicalDisk*, std::stringstream&) { throwCliError(45); }
int LogicalDiskSpare::checkMigration(LogicalDisk*) { throwCliError(45); }

int LogicalDiskSpare::runVerifyCommand(std::stringstream& words) {
  // Only the older family is refused; others use the common verify command.
  if (unitkind::isOlderFamily(*this)) throwCliError(29);
  return LogicalDisk::runVerifyCommand(words);
}

int LogicalDiskSpare::runRebuildCommand(std::stringstream&) { throwCliError(25); }
std::string LogicalDiskSpare::stripeText() { return "-"; }
int LogicalDiskSpare::getStripeCode(bool) { throwCliError(25); }
int LogicalDiskSpare::setIgnoreEcc(bool) { throwCliError(25); }
std::string LogicalDiskSpare::ignoreEccText() { return "-"; }
// Throws instead of returning false, which would read as "write cache off".
bool LogicalDiskSpare::getWriteCache(bool) { throwCliError(25); }
std::string LogicalDiskSpare::cacheText() { return "-"; }
int LogicalDiskSpare::startRebuild(bool) { throwCliError(25); }
int LogicalDiskSpare::resumeRebuild() { throwCliError(25); }
int LogicalDiskSpare::pauseRebuild() { throwCliError(25); }
int LogicalDiskSpare::showDizuduzu() { throwCliError(25); }
int LogicalDiskSpare::setDizuduzu(const std::string&, bool lineOpen) {
  // With lineOpen the caller's output line is still unfinished; this ends it before the error
  // follows.
  if (lineOpen) std::cout << "Failed." << '\n';
  throwCliError(25);
}
