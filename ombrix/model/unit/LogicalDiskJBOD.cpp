/*
 * Serves units made of a single drive, both those already on a controller and those about to be
 * created. The parse methods choose which words the shared unitkind parsers take, and
 * checkCreateParameters judges what the parsing left in the object, so it has to run after them.
 * Migration, rebuild and ECC changes end in a CLI error, while the stripe and ECC queries give a
 * dash or 0.
 */
#include "ombrix/model/unit/LogicalDiskJBOD.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "JBOD";

}  // namespace

LogicalDiskJBOD::LogicalDiskJBOD(Controller* controller, const std::string& name,
                                 int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeJbod, kTypeName, false);
  unitkind::setExisting(*this, name, unitNumber, address);
  noQueuing = 0;
}

LogicalDiskJBOD::LogicalDiskJBOD(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeJbod, kTypeName, false);
  unitkind::setCreationDefaults(*this, 0, 0, 1);
}

LogicalDiskJBOD::~LogicalDiskJBOD() = default;

int LogicalDiskJBOD::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted;
  accepted.noCache = true;
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskJBOD::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted;
  accepted.writeCache = true;
  accepted.noQueuing = true;
  accepted.rapidRecovery = unitkind::RapidRecoveryWords::NotSupportedLine;
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskJBOD::checkCreateParameters() {
  // An empty list is refused as well as a longer one: p4:5 parses to two drives and ends here with
  // error 10, before any drive is looked at.
  if (driveList.size() != 1) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  if (unitkind::isOlderFamily(*this)) unitkind::refuseOlderFamilyOneDrivePolicies(*this);
  return 1;
}

// LogicalDiskMigrator::migrate calls this on the destination before it prints or sends anything,
// so a JBOD asked for as the new layout is refused with the source unit unchanged.
int LogicalDiskJBOD::parseMigrateOptions(LogicalDisk*, std::stringstream&) { throwCliError(45); }
int LogicalDiskJBOD::checkMigration(LogicalDisk*) { throwCliError(45); }

int LogicalDiskJBOD::runVerifyCommand(std::stringstream& words) {
  // The family is tested before the words are read, so error 29 comes whatever follows the
  // command.
  if (unitkind::isOlderFamily(*this)) throwCliError(29);
  return LogicalDisk::runVerifyCommand(words);
}

int LogicalDiskJBOD::runRebuildCommand(std::stringstream&) { throwCliError(25); }
std::string LogicalDiskJBOD::stripeText() { return "-"; }
int LogicalDiskJBOD::getStripeCode(bool) { return 0; }
int LogicalDiskJBOD::setIgnoreEcc(bool) { throwCliError(25); }
std::string LogicalDiskJBOD::ignoreEccText() { return "-"; }
int LogicalDiskJBOD::startRebuild(bool) { throwCliError(25); }
int LogicalDiskJBOD::resumeRebuild() { throwCliError(25); }
int LogicalDiskJBOD::pauseRebuild() { throwCliError(25); }
