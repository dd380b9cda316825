// A RAID-5 unit: striped with one parity drive's worth of redundancy, from
// three drives up.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID5_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID5_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid5 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid5(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid5(Controller* controller);
  ~LogicalDiskRaid5() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int showUnit(bool withHeader) override;
};

#endif
