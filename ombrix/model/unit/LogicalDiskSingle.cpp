/*
 * Adapts LogicalDisk to a unit of one drive, leaving the word parsing and shared defaults to the
 * unitkind helpers. A unit starts either as an existing one with name, number and address, or with
 * creation defaults to be filled by a parse method and then examined by the matching check method.
 * Operations that need redundancy are refused by throwing.
 */
#include "ombrix/model/unit/LogicalDiskSingle.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "SINGLE";

// Words not enabled here keep the defaults of CreateWords. Only the newer create syntax uses this
// set; the older syntax and migration build their own.
unitkind::CreateWords createWords() {
  unitkind::CreateWords accepted;
  accepted.writeCache = true;
  accepted.readCache = true;
  accepted.noQueuing = true;
  accepted.dizuduzu = true;
  accepted.rapidRecovery = unitkind::RapidRecoveryWords::NotSupportedLine;
  return accepted;
}

}  // namespace

LogicalDiskSingle::LogicalDiskSingle(Controller* controller, const std::string& name,
                                     int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeSingle, kTypeName, false);
  unitkind::setExisting(*this, name, unitNumber, address);
  noQueuing = 0;
}

LogicalDiskSingle::LogicalDiskSingle(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeSingle, kTypeName, false);
  unitkind::setCreationDefaults(*this, 0, 0, 1);
}

LogicalDiskSingle::~LogicalDiskSingle() = default;

int LogicalDiskSingle::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted;
  accepted.noCache = true;
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskSingle::parseCreateOptions(std::stringstream& words) {
  unitkind::parseCreateWords(*this, words, createWords());
  return 1;
}

int LogicalDiskSingle::checkCreateParameters() {
  // The count comes first: no drive, or more than one, ends with error 10 before any drive is
  // examined.
  if (driveList.size() != 1) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  if (unitkind::isOlderFamily(*this)) unitkind::refuseOlderFamilyOneDrivePolicies(*this);
  return 1;
}

int LogicalDiskSingle::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  // Only the policy words: the drives are the source's.
  unitkind::parseMigrateWords(*this, *source, words, unitkind::MigrateWords(), true);
  return 1;
}

int LogicalDiskSingle::checkMigration(LogicalDisk* source) {
  // Only a mirror can become a single disk.
  const int kind = source->getKindCode();
  // Both mirror codes must be accepted, or mirrors with the older code could not be migrated.
  if (kind != kTypeRaid1 && kind != kTypeRaid1Old) throwCliError(45);
  checkDrivesUsable();
  return 1;
}

int LogicalDiskSingle::runRebuildCommand(std::stringstream&) { throwCliError(25); }
std::string LogicalDiskSingle::stripeText() { return "-"; }
// Returns 0 where the spare throws, so a caller asking for the code gets a value.
int LogicalDiskSingle::getStripeCode(bool) { return 0; }
int LogicalDiskSingle::setIgnoreEcc(bool) { throwCliError(25); }
std::string LogicalDiskSingle::ignoreEccText() { return "-"; }
int LogicalDiskSingle::startRebuild(bool) { throwCliError(25); }
int LogicalDiskSingle::resumeRebuild() { throwCliError(25); }
int LogicalDiskSingle::pauseRebuild() { throwCliError(25); }
