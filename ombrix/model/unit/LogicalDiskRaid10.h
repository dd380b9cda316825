// A RAID-10 unit: a stripe over mirrors, from four drives up in pairs.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID10_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID10_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid10 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid10(Controller* controller, const std::string& name, int unitNumber,
                    CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid10(Controller* controller);
  ~LogicalDiskRaid10() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int showUnit(bool withHeader) override;
};

#endif
