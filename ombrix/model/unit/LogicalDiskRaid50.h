// A RAID-50 unit: a stripe over RAID-5 groups of 3 to 16 drives, at least
// two groups.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID50_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID50_H

#include <cstdint>
#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid50 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid50(Controller* controller, const std::string& name, int unitNumber,
                    CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid50(Controller* controller);
  ~LogicalDiskRaid50() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int showUnit(bool withHeader) override;
  // fromObject: the group size of this object; else 3, the size every
  // grouped unit on the controller is taken to have.
  [[nodiscard]] int getGroupSize(bool fromObject) override;

  // "g" + one of 3 to 16 exactly (no sign, no leading zero): the group
  // size; anything else: CLI error 30.
  void parseGroupWord(const std::string& word);

  // 1 once the user named a group size.
  uint8_t groupGiven = 0;
};

#endif
