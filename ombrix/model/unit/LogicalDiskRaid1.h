// A RAID-1 unit: a mirror of two drives, without striping.
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID1_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_RAID1_H

#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskRaid1 : public LogicalDisk {
 public:
  // A unit that exists on the controller.
  LogicalDiskRaid1(Controller* controller, const std::string& name, int unitNumber,
                   CmlAddress address);
  // A unit to be created, or the target of a migration.
  explicit LogicalDiskRaid1(Controller* controller);
  ~LogicalDiskRaid1() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  // A mirror has no stripe.
  std::string stripeText() override;
  [[nodiscard]] int getStripeCode(bool cached) override;
  int showUnit(bool withHeader) override;
};

#endif
