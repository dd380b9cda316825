// A spare unit: one drive the controller keeps to replace a failed drive of
// a redundant unit. It holds no data, so every operation on data (cache,
// stripe, dizuduzu, ignore-ECC, rebuild, migration) is refused.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_SPARE_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_SPARE_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskSpare : public LogicalDisk {
 public:
  // A spare that exists on the controller.
  LogicalDiskSpare(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A spare to be created.
  explicit LogicalDiskSpare(Controller* controller);
  ~LogicalDiskSpare() override;

  int flushCache() override;
  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int runVerifyCommand(std::stringstream& words) override;
  int runRebuildCommand(std::stringstream& words) override;
  std::string stripeText() override;
  [[nodiscard]] int getStripeCode(bool cached) override;
  int setIgnoreEcc(bool on) override;
  std::string ignoreEccText() override;
  bool getWriteCache(bool cached) override;
  std::string cacheText() override;
  int startRebuild(bool ignoreEcc) override;
  int resumeRebuild() override;
  int pauseRebuild() override;
  int showDizuduzu() override;
  int setDizuduzu(const std::string& policy, bool lineOpen = false) override;
};

#endif
