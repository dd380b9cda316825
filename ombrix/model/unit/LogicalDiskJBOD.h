// A JBOD unit: one drive exported as it is; it takes part in no migration.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_JBOD_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_JBOD_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskJBOD : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskJBOD(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created.
  explicit LogicalDiskJBOD(Controller* controller);
  ~LogicalDiskJBOD() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  int runVerifyCommand(std::stringstream& words) override;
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
