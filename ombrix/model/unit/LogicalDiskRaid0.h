// A RAID-0 unit: striped over two drives or more, without redundancy.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID0_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID0_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid0 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid0(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid0(Controller* controller);
  ~LogicalDiskRaid0() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int runVerifyCommand(std::stringstream& words) override;
  // Without redundancy there is nothing to rebuild and no ECC policy.
  int runRebuildCommand(std::stringstream& words) override;
  int setIgnoreEcc(bool on) override;
  std::string ignoreEccText() override;
  int showUnit(bool withHeader) override;
  int startRebuild(bool ignoreEcc) override;
  int resumeRebuild() override;
  int pauseRebuild() override;
};

#endif
