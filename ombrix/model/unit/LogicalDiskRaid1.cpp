#include "ombrix/model/unit/LogicalDiskRaid1.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-1";

}  // namespace

LogicalDiskRaid1::LogicalDiskRaid1(Controller* controller, const std::string& name,
                                   int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid1, kTypeName, true);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid1::LogicalDiskRaid1(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid1, kTypeName, true);
  unitkind::setCreationDefaults(*this, 0, 0, 0);
}

LogicalDiskRaid1::~LogicalDiskRaid1() = default;

int LogicalDiskRaid1::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  accepted.stripe = false;
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid1::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  accepted.stripe = false;
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid1::checkCreateParameters() {
  if (unitkind::driveCount(*this) != 2) throwCliError(10);
  if (unitkind::isOlderFamily(*this)) unitkind::refuseOlderFamilyPolicies(*this);
  checkDrivesUsable();
  checkNameLength(newName);
  return 1;
}

int LogicalDiskRaid1::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  accepted.stripe = false;
  unitkind::parseMigrateWords(*this, *source, words, accepted, true);
  return 1;
}

int LogicalDiskRaid1::checkMigration(LogicalDisk* source) {
  // A mirror is made only from a single disk and one added drive.
  if (source->getKindCode() != kTypeSingle) throwCliError(45);
  checkExcludedDrives(source);
  checkCreateParameters();
  return 1;
}

std::string LogicalDiskRaid1::stripeText() { return "-"; }
int LogicalDiskRaid1::getStripeCode(bool) { return 0; }
int LogicalDiskRaid1::showUnit(bool withHeader) { return showRaidUnit(withHeader); }
