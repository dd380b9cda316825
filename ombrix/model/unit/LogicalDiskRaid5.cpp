#include "ombrix/model/unit/LogicalDiskRaid5.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-5";

}  // namespace

LogicalDiskRaid5::LogicalDiskRaid5(Controller* controller, const std::string& name,
                                   int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid5, kTypeName, true);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid5::LogicalDiskRaid5(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid5, kTypeName, true);
  unitkind::setCreationDefaults(*this, kStripe256K, 0, 0);
  // The older family stripes RAID-5 units at 64K only.
  if (unitkind::isOlderFamily(*this)) stripeCode = kStripe64K;
}

LogicalDiskRaid5::~LogicalDiskRaid5() = default;

int LogicalDiskRaid5::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid5::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid5::checkCreateParameters() {
  if (unitkind::driveCount(*this) <= 2) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  unitkind::checkStripeAndPolicies(*this, stripeCode == kStripe64K);
  return 1;
}

int LogicalDiskRaid5::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  unitkind::parseMigrateWords(*this, *source, words, accepted, true);
  return 1;
}

int LogicalDiskRaid5::checkMigration(LogicalDisk* source) {
  unitkind::checkRaidMigration(*this, *source);
  return 1;
}

int LogicalDiskRaid5::showUnit(bool withHeader) { return showRaidUnit(withHeader); }
