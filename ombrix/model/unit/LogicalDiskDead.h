// A unit the controller still lists but whose drives are gone (type code
// 64). It can be shown, listed, deleted, removed, flushed and given the
// settings the library carries out for any unit; whatever needs the unit's
// RAID kind (creation and migration, rebuilds, the ignore-ECC policy) it
// refuses with CLI error 25.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_DEAD_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_DEAD_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskDead : public LogicalDisk {
 public:
  // A unit of the controller's unit list.
  LogicalDiskDead(Controller* owner, const std::string& key, int number, CmlAddress unitAddress);
  // The creation defaults; no command builds a dead unit this way.
  explicit LogicalDiskDead(Controller* owner);
  ~LogicalDiskDead() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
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
