/*
 * Gives a unit without a usable RAID kind its fixed values and refuses the operations that would
 * need one. The refusing methods throw before they read their arguments or reach the controller,
 * so a refused call changes nothing. The methods that only report return placeholders instead,
 * which lets a listing that includes such a unit be printed to its end.
 */
#include "ombrix/model/unit/LogicalDiskDead.h"

namespace {
constexpr int kInvalidUnitOperation = 25;
}  // namespace

LogicalDiskDead::LogicalDiskDead(Controller* owner, const std::string& key, int number,
                                 CmlAddress unitAddress)
    : LogicalDisk(owner) {
  unitType = kTypeDead;
  name = key;
  unitNumber = number;
  address = unitAddress;
  typeName = "UNKNOWN";
  redundant = 0;
}

// Sets no name, number or address, so such an object stands for no unit on a controller.
LogicalDiskDead::LogicalDiskDead(Controller* owner) : LogicalDisk(owner) {
  stripeCode = kStripeNone;
  rescan = 1;
  unitType = kTypeDead;
  groupSize = 0;
  typeName = "UNKNOWN";
  writeCache = 0;
  autoVerify = 0;
  redundant = 0;
}

LogicalDiskDead::~LogicalDiskDead() = default;

// No return value follows the throw here or in the methods below, so throwCliError must never
// return.
int LogicalDiskDead::parseOldCreateOptions(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::parseCreateOptions(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::checkCreateParameters() { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::parseMigrateOptions(LogicalDisk*, std::stringstream&) {
  throwCliError(kInvalidUnitOperation);
}
int LogicalDiskDead::checkMigration(LogicalDisk*) { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::runRebuildCommand(std::stringstream&) { throwCliError(kInvalidUnitOperation); }
std::string LogicalDiskDead::stripeText() { return "-"; }
int LogicalDiskDead::getStripeCode(bool) { return 0; }
int LogicalDiskDead::setIgnoreEcc(bool) { throwCliError(kInvalidUnitOperation); }
std::string LogicalDiskDead::ignoreEccText() { return "-"; }
int LogicalDiskDead::startRebuild(bool) { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::resumeRebuild() { throwCliError(kInvalidUnitOperation); }
int LogicalDiskDead::pauseRebuild() { throwCliError(kInvalidUnitOperation); }
