#include "ombrix/model/unit/LogicalDiskRaid0.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-0";

}  // namespace

LogicalDiskRaid0::LogicalDiskRaid0(Controller* controller, const std::string& name,
                                   int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid0, kTypeName, false);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid0::LogicalDiskRaid0(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid0, kTypeName, false);
  unitkind::setCreationDefaults(*this, kStripe256K, 0, 1);
}

LogicalDiskRaid0::~LogicalDiskRaid0() = default;

int LogicalDiskRaid0::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  accepted.ignoreEcc = false;
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid0::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  accepted.volumes = unitkind::VolumeWords::ListOrDialogue;
  accepted.rapidRecovery = unitkind::RapidRecoveryWords::NotSupportedLine;
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid0::checkCreateParameters() {
  if (unitkind::driveCount(*this) < 2) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  unitkind::checkStripeAndPolicies(*this, stripeCode >= kStripe64K && stripeCode <= kStripe1024K);
  return 1;
}

int LogicalDiskRaid0::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  // The ignore-ECC policy means nothing here: it keeps the creation default.
  unitkind::parseMigrateWords(*this, *source, words, accepted, false);
  return 1;
}

int LogicalDiskRaid0::checkMigration(LogicalDisk* source) {
  unitkind::checkRaidMigration(*this, *source);
  return 1;
}

int LogicalDiskRaid0::runVerifyCommand(std::stringstream& words) {
  if (unitkind::isOlderFamily(*this)) throwCliError(29);
  return LogicalDisk::runVerifyCommand(words);
}

int LogicalDiskRaid0::runRebuildCommand(std::stringstream&) { throwCliError(25); }
int LogicalDiskRaid0::setIgnoreEcc(bool) { throwCliError(25); }
std::string LogicalDiskRaid0::ignoreEccText() { return "-"; }
int LogicalDiskRaid0::showUnit(bool withHeader) { return showRaidUnit(withHeader); }
int LogicalDiskRaid0::startRebuild(bool) { throwCliError(25); }
int LogicalDiskRaid0::resumeRebuild() { throwCliError(25); }
int LogicalDiskRaid0::pauseRebuild() { throwCliError(25); }
