// A single-disk unit: one drive without redundancy; a mirror can be migrated
// to one.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_SINGLE_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_SINGLE_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskSingle : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskSingle(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskSingle(Controller* controller);
  ~LogicalDiskSingle() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;

  // One drive: nothing to rebuild, no stripe and no ECC policy.
  int runRebuildCommand(std::stringstream& words) override;
  std::string stripeText() override;
  [[nodiscard]] int getStripeCode(bool cached) override;
  int setIgnoreEcc(bool on) override;
  std::string ignoreEccText() override;
  int startRebuild(bool ignoreEcc) override;
  int resumeRebuild() override;
  int pauseRebuild() override;
};

#endif
