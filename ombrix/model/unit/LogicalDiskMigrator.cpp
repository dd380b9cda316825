/*
 * Pairs the old and the new layout of a unit in one object, to report a migration that is under
 * way or to start one. A listed unit gets its halves from the controller and owns both; the
 * migrate command lends its source and hands over its destination. In migrate the destination
 * parses and checks the request, then either the combined drive list is sent or the mirror is
 * split. Both ways act on the source's address and take their settings from the destination
 * object.
 */
#include "ombrix/model/unit/LogicalDiskMigrator.h"

#include <iostream>

#include "ombrix/AuditLog.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

constexpr int kInvalidUnitConfiguration = 18;
constexpr int kInvalidUnitState = 19;

// The kinds a half of a migration can be; type 1 is a RAID-1 code as well.
bool migratableKind(int type) {
  switch (type) {
    case LogicalDisk::kTypeRaid0:
    case LogicalDisk::kTypeRaid1Old:
    case LogicalDisk::kTypeRaid1:
    case LogicalDisk::kTypeRaid5:
    case LogicalDisk::kTypeRaid10:
    case LogicalDisk::kTypeRaid6:
    case LogicalDisk::kTypeRaid50:
    case LogicalDisk::kTypeSingle:
    case LogicalDisk::kTypeSpare:
    case LogicalDisk::kTypeJbod:
      return true;
    // The migrator's own type lands here too, so a half that is itself migrating ends in error 18
    // instead of a nested migrator.
    default:
      return false;
  }
}

}  // namespace

LogicalDiskMigrator::LogicalDiskMigrator(Controller* owner, const std::string& key, int,
                                         CmlAddress unitAddress)
    : LogicalDisk(owner) {
  unitType = kTypeMigrator;
  name = key;
  address = unitAddress;
  typeName = "Migrator";
  sourceBorrowed = false;
  try {
    CmlAddressList128 halves = unitquery::emptyList();
    if (CmlGetSubunitList(address, &halves) != 0) throwLibraryError();
    if (halves.count != 2) throw QZ_Exception("I can not have more than 2 subunits for a migrator");
    for (uint32_t i = 0; i < 2; ++i) {
      uint32_t type = 0;
      if (CmlGetUnitType(halves.entry[i], &type) != 0) throwLibraryError();
      const int code = static_cast<int32_t>(type);
      // An empty entry or a single drive gets no object.
      if (code == kTypeNone || code == kTypeDrive) continue;
      uint32_t controllerId = 0, level3 = 0, number = 0, level1 = 0, level2 = 0;
      if (CmlAddressGetUnit(halves.entry[i], &controllerId, &level3, &number, &level1, &level2) != 0)
        throwLibraryError();
      // The prefix tells the halves apart where their numbers are equal: number 2 gives su2 for
      // the source and du2 for the destination.
      const std::string halfName = (i == 0 ? "su" : "du") + std::to_string(number);
      LogicalDisk* half = migratableKind(code)
                              ? newUnitOfType(code, owner, halfName, static_cast<int>(number),
                                              halves.entry[i])
                              : nullptr;
      // Reached with null both for a kind outside migratableKind and for one newUnitOfType returns
      // no object for.
      if (half == nullptr) throwCliError(kInvalidUnitConfiguration);
      (i == 0 ? source : destination) = half;
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so a half already built
    // is deleted here. Both pointers start as null, which makes deleting an unbuilt half harmless.
    delete source;
    delete destination;
    throw;
  }
  if (destination != nullptr) redundant = destination->redundant;
}

// Takes ownership of the destination, which must therefore come from new, and leaves the source
// with its owner. The address is the source's, so inherited operations called on this object reach
// the existing unit.
LogicalDiskMigrator::LogicalDiskMigrator(Controller* owner, LogicalDisk* from, LogicalDisk* to)
    : LogicalDisk(owner), source(from), destination(to), sourceBorrowed(true) {
  unitType = kTypeMigrator;
  typeName = "Migrator";
  address = from->address;
  redundant = to->redundant;
}

LogicalDiskMigrator::~LogicalDiskMigrator() {
  if (!sourceBorrowed) delete source;
  delete destination;
}

// These overrides leave the words unread; in a migrate command the destination object parses them.
int LogicalDiskMigrator::parseOldCreateOptions(std::stringstream&) { return 1; }
int LogicalDiskMigrator::parseCreateOptions(std::stringstream&) { return 1; }
int LogicalDiskMigrator::checkCreateParameters() { return 1; }
int LogicalDiskMigrator::parseMigrateOptions(LogicalDisk*, std::stringstream&) { return 1; }
int LogicalDiskMigrator::checkMigration(LogicalDisk*) { return 1; }
std::string LogicalDiskMigrator::stripeText() { return "-"; }

int LogicalDiskMigrator::showUnit(bool withHeader) {
  if (withHeader) printTableHeader();
  const std::pair<std::string, std::string> columns = percentColumnCells();
  const std::string status = statusCell();
  std::cout << padText(name, 9) << padText(typeName, 10) << padText(status, 15)
            << padText(columns.first, 8) << padText(columns.second, 8) << padText("-", 6)
            << padText(stripeText(), 8) << padText("-", 10) << '\n';
  // A half without an object (an empty entry or a single drive) is left out.
  for (LogicalDisk* half : {source, destination}) {
    // Printed even for a half without an object, so a unit with two such halves shows its own row
    // and two empty lines.
    std::cout << '\n';
    if (half != nullptr) half->showUnit(false);
  }
  return 0;
}

std::list<int> LogicalDiskMigrator::migrationDriveList() {
  // The source is read from the controller, but the destination does not exist there yet, so its
  // list is the one parseMigrateOptions filled and that must run first. Repeats are kept: 3, 4 and
  // an added 7, 3 give 3, 4, 7, 3.
  std::list<int> drives = source->getDriveList(false);
  const std::list<int> added = destination->getDriveList(true);
  drives.insert(drives.end(), added.begin(), added.end());
  return drives;
}

int LogicalDiskMigrator::migrate(std::stringstream& words) {
  const std::string state = source->statusText();
  // A source that is DEGRADED, REBUILDING or INITIALIZING, for example, stops here with error 19
  // before the words are read.
  if (state != "OK" && state != "VERIFYING" && state != "VERIFY-PAUSED")
    throwCliError(kInvalidUnitState);
  destination->parseMigrateOptions(source, words);
  destination->checkMigration(source);
  // The split needs no drive list, so it branches off before one is built, but only after the
  // destination has accepted the source.
  if (destination->unitType == kTypeSingle) return splitMirror();

  CmlAddressList128 drives = unitquery::emptyList();
  for (int port : migrationDriveList()) {
    // Tested before the entry is written, so a full list is never overrun. A negative port has to
    // stop here because the cast below would turn -1 into 4294967295.
    if (drives.count >= unitquery::kListCapacity || port < 0) throwCliError(10);
    if (CmlMakeDriveAddress(static_cast<uint32_t>(controller->getId()), static_cast<uint32_t>(port),
                            &drives.entry[drives.count]) != 0)
      throwLibraryError();
    ++drives.count;
  }
  std::cout << "Sending migration message to /" << source->getControllerName() << "/"
            << source->name << " ... " << std::flush;
  // The list names all drives of the new layout, not just the added ones: a source on ports 3 and
  // 4 with disk=5 sends 3 4 5. Passing true takes the stripe and group size from the destination
  // object.
  const int result = theAuditLog->migrateUnit(
      source->address, &drives, static_cast<uint32_t>(destination->unitType),
      static_cast<uint32_t>(destination->getStripeCode(true)),
      static_cast<uint8_t>(destination->rescan != 0),
      static_cast<uint32_t>(destination->getGroupSize(true)));
  if (result != 0) {
    // Ends the line left open by the message above before the error is thrown.
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  std::cout << "Done." << '\n';
  return 0;
}

// Splits the source and then applies the destination's cache and auto-verify settings to it. The
// library can fail after the split is made, so a non-zero result with units listed is carried to
// the end and thrown only after the report and the settings.
int LogicalDiskMigrator::splitMirror() {
  std::cout << "Sending migration message to /" << source->getControllerName() << "/"
            << source->name << " ... " << std::flush;
  CmlAddressList128 results = unitquery::emptyList();
  CmlAddressList128 unread = unitquery::emptyList();
  const int result = theAuditLog->splitMirror(
      source->address, static_cast<uint8_t>(destination->rescan != 0), &results, &unread);
  // Units listed: the split is made, and only a reading of them failed.
  if (result != 0 && unitquery::entriesOf(results) == 0) {
    std::cout << "Failed." << '\n';
    throwLibraryError();
  }
  // Taken now because the library calls below can fail with errors of their own. It is thrown only
  // when result is not 0.
  const QZ_Exception failure = lastApiError();
  std::cout << "Done." << '\n';
  auto numberOf = [](CmlAddress unit) {
    uint32_t controllerId = 0, level3 = 0, number = 0, level1 = 0, level2 = 0;
    if (CmlAddressGetUnit(unit, &controllerId, &level3, &number, &level1, &level2) != 0)
      throwLibraryError();
    return number;
  };
  // The source keeps its number and heads the list, and results adds the others: u1 with a new
  // unit 2 prints [u1, u2].
  std::cout << "Split or migrate " << source->name << " to [" << source->name;
  for (uint32_t i = 0; i < unitquery::entriesOf(results); ++i)
    std::cout << ", u" << numberOf(results.entry[i]);
  std::cout << "]." << '\n';
  if (unitquery::entriesOf(unread) > 0) {
    std::cout << "Could not read the new unit(s): [";
    for (uint32_t i = 0; i < unitquery::entriesOf(unread); ++i)
      std::cout << (i > 0 ? ", /" : "/") << source->getControllerName() << "/u"
                << numberOf(unread.entry[i]);
    std::cout << "]." << '\n';
  }
  // The unit split keeps the policies asked for; the run still ends with
  // the first failure.
  try {
    // Runs on this object, whose address is the source's, so the settings reach the unit that was
    // split. If the cache call throws, auto-verify is not set.
    setWriteCache(destination->getWriteCache(true), "quiet_no_message");
    setAutoVerify(destination->getAutoVerify(true));
  } catch (const QZ_Exception&) {
    // The split's failure came first and replaces the settings error; after a clean split the
    // settings error itself goes on.
    if (result != 0) throw failure;
    throw;
  }
  if (result != 0) throw failure;
  return 0;
}
