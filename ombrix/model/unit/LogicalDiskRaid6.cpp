#include "ombrix/model/unit/LogicalDiskRaid6.h"

#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/unit/UnitKindRules.h"

namespace {

constexpr const char* kTypeName = "RAID-6";

}  // namespace

LogicalDiskRaid6::LogicalDiskRaid6(Controller* controller, const std::string& name,
                                   int unitNumber, CmlAddress address)
    : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid6, kTypeName, true);
  unitkind::setExisting(*this, name, unitNumber, address);
}

LogicalDiskRaid6::LogicalDiskRaid6(Controller* controller) : LogicalDisk(controller) {
  unitkind::setIdentity(*this, kTypeRaid6, kTypeName, true);
  unitkind::setCreationDefaults(*this, kStripe256K, 0, 0);
  parityCount = 2;
}

LogicalDiskRaid6::~LogicalDiskRaid6() = default;

int LogicalDiskRaid6::parseOldCreateOptions(std::stringstream& words) {
  unitkind::OldCreateWords accepted = unitkind::raidOldCreateWords();
  unitkind::parseOldCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid6::parseCreateOptions(std::stringstream& words) {
  unitkind::CreateWords accepted = unitkind::raidCreateWords();
  unitkind::parseCreateWords(*this, words, accepted);
  return 1;
}

int LogicalDiskRaid6::checkCreateParameters() {
  // Only the generations above 4 keep two parities.
  if (unitkind::generationOf(*this) <= 4) throwCliError(29);
  if (unitkind::driveCount(*this) < 5) throwCliError(10);
  checkDrivesUsable();
  checkNameLength(newName);
  unitkind::requireStripe(*this, stripeCode == kStripe64K || stripeCode == kStripe256K);
  if (parityCount <= 1) throwCliError(135);
  return 1;
}

int LogicalDiskRaid6::parseMigrateOptions(LogicalDisk* source, std::stringstream& words) {
  unitkind::MigrateWords accepted = unitkind::raidMigrateWords();
  unitkind::parseMigrateWords(*this, *source, words, accepted, true);
  return 1;
}

int LogicalDiskRaid6::checkMigration(LogicalDisk* source) {
  unitkind::checkRaidMigration(*this, *source);
  return 1;
}

int LogicalDiskRaid6::showUnit(bool withHeader) { return showRaidUnit(withHeader); }

int LogicalDiskRaid6::getParityCount() {
  uint32_t count = 0;
  if (CmlGetParityCount(address, &count) != 0) throwLibraryError();
  parityCount = static_cast<int32_t>(count);
  return parityCount;
}
