// The unit object of an existing unit, by the unit's type code.
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/LogicalDiskDead.h"
#include "ombrix/model/unit/LogicalDiskMigrator.h"
#include "ombrix/model/unit/LogicalDiskJBOD.h"
#include "ombrix/model/unit/LogicalDiskRaid0.h"
#include "ombrix/model/unit/LogicalDiskRaid1.h"
#include "ombrix/model/unit/LogicalDiskRaid10.h"
#include "ombrix/model/unit/LogicalDiskRaid5.h"
#include "ombrix/model/unit/LogicalDiskRaid50.h"
#include "ombrix/model/unit/LogicalDiskRaid6.h"
#include "ombrix/model/unit/LogicalDiskSingle.h"
#include "ombrix/model/unit/LogicalDiskSpare.h"

// The kind classes register here, each type code with its kind:
//   0 LogicalDiskRaid0, 1 and 2 LogicalDiskRaid1 (1 is a RAID-1 code as
//   well), 5 LogicalDiskRaid5, 6 LogicalDiskRaid10, 7 LogicalDiskRaid6,
//   8 LogicalDiskRaid50, 11 LogicalDiskSingle, 13 LogicalDiskSpare,
//   15 LogicalDiskJBOD, 32 LogicalDiskMigrator, 64 LogicalDiskDead;
// each built as Kind(owner, key "u" + number, number, address). A code
// without a kind in this build gives null, which the controller reports as
// an invalid unit configuration.
LogicalDisk* newUnitOfType(int typeCode, Controller* owner, const std::string& name, int number,
                           CmlAddress address) {
  switch (typeCode) {
    case LogicalDisk::kTypeMigrator:
      return new LogicalDiskMigrator(owner, name, number, address);
    case LogicalDisk::kTypeDead:
      return new LogicalDiskDead(owner, name, number, address);
    case LogicalDisk::kTypeRaid0: return new LogicalDiskRaid0(owner, name, number, address);
    case LogicalDisk::kTypeRaid1Old:
    case LogicalDisk::kTypeRaid1: return new LogicalDiskRaid1(owner, name, number, address);
    case LogicalDisk::kTypeRaid5: return new LogicalDiskRaid5(owner, name, number, address);
    case LogicalDisk::kTypeRaid10: return new LogicalDiskRaid10(owner, name, number, address);
    case LogicalDisk::kTypeRaid6: return new LogicalDiskRaid6(owner, name, number, address);
    case LogicalDisk::kTypeRaid50: return new LogicalDiskRaid50(owner, name, number, address);
    case LogicalDisk::kTypeSingle: return new LogicalDiskSingle(owner, name, number, address);
    case LogicalDisk::kTypeSpare: return new LogicalDiskSpare(owner, name, number, address);
    case LogicalDisk::kTypeJbod: return new LogicalDiskJBOD(owner, name, number, address);
    default: return nullptr;
  }
}

// The kinds of units to be created register here the same way, each built
// as Kind(owner) with its creation defaults.
LogicalDisk* newUnitToCreate(int typeCode, Controller* owner) {
  switch (typeCode) {
    case LogicalDisk::kTypeRaid0: return new LogicalDiskRaid0(owner);
    case LogicalDisk::kTypeRaid1Old:
    case LogicalDisk::kTypeRaid1: return new LogicalDiskRaid1(owner);
    case LogicalDisk::kTypeRaid5: return new LogicalDiskRaid5(owner);
    case LogicalDisk::kTypeRaid10: return new LogicalDiskRaid10(owner);
    case LogicalDisk::kTypeRaid6: return new LogicalDiskRaid6(owner);
    case LogicalDisk::kTypeRaid50: return new LogicalDiskRaid50(owner);
    case LogicalDisk::kTypeSingle: return new LogicalDiskSingle(owner);
    case LogicalDisk::kTypeSpare: return new LogicalDiskSpare(owner);
    case LogicalDisk::kTypeJbod: return new LogicalDiskJBOD(owner);
    default: return nullptr;
  }
}
