// The unit object of an existing unit, by the unit's type code.
#include "ombrix/model/unit/LogicalDisk.h"

// The kind classes register here, each type code with its kind:
//   0 LogicalDiskRaid0, 1 and 2 LogicalDiskRaid1 (1 is a RAID-1 code as
//   well), 5 LogicalDiskRaid5, 6 LogicalDiskRaid10, 7 LogicalDiskRaid6,
//   8 LogicalDiskRaid50, 11 LogicalDiskSingle, 13 LogicalDiskSpare,
//   15 LogicalDiskJBOD, 32 LogicalDiskMigrator, 64 LogicalDiskDead;
// each built as Kind(owner, key "u" + number, number, address). A code
// without a kind in this build gives null, which the controller reports as
// an invalid unit configuration.
LogicalDisk* newUnitOfType(int typeCode, Controller*, const std::string&, int, CmlAddress) {
  static_cast<void>(typeCode);
  return nullptr;
}

// The kinds of units to be created register here the same way, each built
// as Kind(owner) with its creation defaults.
LogicalDisk* newUnitToCreate(int typeCode, Controller*) {
  static_cast<void>(typeCode);
  return nullptr;
}
