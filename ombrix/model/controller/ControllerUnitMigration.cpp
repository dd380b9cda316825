// A unit migrating to another layout: while the migration is checked and
// started, the unit's entry of the controller holds a migrator over the
// unit's own object and the new layout.
#include <memory>
#include <sstream>
#include <string>

#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"

#include "ombrix/model/unit/LogicalDiskMigrator.h"

namespace {

constexpr int kInvalidOperation = 24;
constexpr int kInvalidMigrationType = 46;

// The unit kind a migrate command's type word names; CLI error 46 for a
// word that names none a unit can migrate to.
[[nodiscard]] int migrationTarget(const std::string& type) {
  const struct {
    const char* word;
    int code;
  } kinds[] = {
      {"raid0", LogicalDisk::kTypeRaid0},   {"raid1", LogicalDisk::kTypeRaid1},
      {"raid10", LogicalDisk::kTypeRaid10}, {"raid5", LogicalDisk::kTypeRaid5},
      {"raid50", LogicalDisk::kTypeRaid50}, {"single", LogicalDisk::kTypeSingle},
      {"raid6", LogicalDisk::kTypeRaid6},
  };
  for (const auto& kind : kinds)
    if (type == kind.word) return kind.code;
  Controller::throwCliError(kInvalidMigrationType);
}

}  // namespace

int Controller::migrateUnit(const std::string& unitName, const std::string& type,
                            std::stringstream& words) {
  if (generation <= 3) throwCliError(kInvalidOperation);
  const int code = migrationTarget(type);
  LogicalDisk* source = getUnit(unitName);
  std::unique_ptr<LogicalDisk> destination(newUnitToCreate(code, this));
  // A kind this build has no object for cannot be migrated to.
  if (destination == nullptr) throwCliError(kInvalidMigrationType);
  // The migrator owns the new layout and borrows the unit's own object.
  std::unique_ptr<LogicalDiskMigrator> migrator(
      new LogicalDiskMigrator(this, source, destination.release()));
  units[unitName] = migrator.get();
  try {
    migrator->migrate(words);
  } catch (...) {
    // A refused or failed migration leaves the unit map as it was.
    units[unitName] = source;
    throw;
  }
  units[unitName] = source;
  return 0;
}
