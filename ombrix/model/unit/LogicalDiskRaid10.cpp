#include "ombrix/model/unit/LogicalDiskRaid10.h"

#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-10";

}  // namespace

LogicalDiskRaid10::LogicalDiskRaid10(Controller* controller, const std::string& name,
                                     int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid10, kTypeName, true);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid10::LogicalDiskRaid10(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid10, kTypeName, true);
  unitkind::setCreationDefaults(*this, kStripe256K, 0, 0);
}

LogicalDiskRaid10::~LogicalDiskRaid10() = default;

int LogicalDiskRaid10::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid10::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid10::checkCreateParameters() {
  const size_t drives = unitkind::driveCount(*this);
  if (drives < 4 || drives % 2 != 0) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  unitkind::checkStripeAndPolicies(*this, stripeCode >= kStripe64K && stripeCode <= kStripe1024K);
  return 1;
}

int LogicalDiskRaid10::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  unitkind::parseMigrateWords(*this, *source, words, accepted, true);
  return 1;
}

int LogicalDiskRaid10::checkMigration(LogicalDisk* source) {
  unitkind::checkRaidMigration(*this, *source);
  return 1;
}

int LogicalDiskRaid10::showUnit(bool withHeader) { return showNestedUnit(withHeader); }
