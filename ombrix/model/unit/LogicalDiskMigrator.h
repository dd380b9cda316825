// A unit under migration (type code 32): the unit /cN/uN with its source
// and destination layouts. Built for a unit the controller lists as
// migrating, whose two sub-units it reads, or by the controller's migrate
// command over the existing unit and the destination object, where it
// checks and starts the migration (or splits a mirror into single drives).
#ifndef OMBRIX_MODEL_UNIT_LOGICAL_DISK_MIGRATOR_H
#define OMBRIX_MODEL_UNIT_LOGICAL_DISK_MIGRATOR_H

#include <list>
#include <sstream>
#include <string>

#include "ombrix/model/unit/LogicalDisk.h"

class LogicalDiskMigrator : public LogicalDisk {
 public:
  // A migrating unit of the controller's unit list. Throws QZ_Exception
  // when its sub-units cannot be read, are not two, or are of a kind no
  // unit class serves. The unit number is not kept.
  LogicalDiskMigrator(Controller* owner, const std::string& key, int number,
                      CmlAddress unitAddress);
  // The migrate command's: source is the controller's unit object (not
  // owned), destination the new layout (owned).
  LogicalDiskMigrator(Controller* owner, LogicalDisk* source, LogicalDisk* destination);
  ~LogicalDiskMigrator() override;

  int parseOldCreateOptions(std::stringstream& words) override;
  int parseCreateOptions(std::stringstream& words) override;
  int checkCreateParameters() override;
  int parseMigrateOptions(LogicalDisk* source, std::stringstream& words) override;
  int checkMigration(LogicalDisk* source) override;
  std::string stripeText() override;
  int showUnit(bool withHeader) override;

  // The migration of a migrate command; words: the attributes after the
  // destination type.
  int migrate(std::stringstream& words);
  int splitMirror();
  // The source unit's drives as the library reports them, then the
  // destination's own drive list.
  std::list<int> migrationDriveList();

  LogicalDisk* source = nullptr;
  LogicalDisk* destination = nullptr;
  bool sourceBorrowed = false;
};

#endif
