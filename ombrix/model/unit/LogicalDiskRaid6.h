// A RAID-6 unit: striped with two parity drives' worth of redundancy, from
// five drives up, on generations above 4.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID6_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID6_H

#include <cstdint>
#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid6 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid6(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid6(Controller* controller);
  ~LogicalDiskRaid6() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int showUnit(bool withHeader) override;
  // The unit's number of parity drives, read from the library and kept.
  [[nodiscard]] int getParityCount() override;

  int32_t parityCount = 0;
};

#endif
