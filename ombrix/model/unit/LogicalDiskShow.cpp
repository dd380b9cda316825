// What a unit shows: "show" with and without attributes, the unit's rows in
// both output styles, the row of the controller's unit table and the column
// texts these reports share. Every value is read from the library when it
// is shown.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "model/element/ReportValues.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/model/unit/UnitQueries.h"

using unitquery::entriesOf;
using unitquery::statusOf;

namespace {

// Stands for "no drive" inside the eight-bit port type, so firstPortOf can return either with one
// value. portText, memberStatusText and the old style's physicalPort compare against it; another
// value here would turn a real port into "none".
constexpr uint8_t kNoPort = 255;
// The port status that counts as healthy. It shares its number with kNoPort but has nothing to do
// with it: one is compared with a drive's status, the other with a port.
constexpr uint8_t kDriveOk = 255;

// The four states that have a percentage. Callers test this before percentOf, so a unit that is
// merely OK or degraded shows "-" and is not asked for progress it does not have.
bool taskStatus(uint8_t status) {
  return status == LogicalDisk::kStatusVerifying || status == LogicalDisk::kStatusInitializing ||
         status == LogicalDisk::kStatusRebuilding || status == LogicalDisk::kStatusMigrating;
}

// Kinds that have no sub-units to ask about.
bool withoutSubunits(int unitType) {
  // For these kinds the percentage readers skip the sub-unit list. Without the exception a single
  // drive or spare, whose list may be empty, would show "-" even while a task is under way.
  return unitType == LogicalDisk::kTypeJbod || unitType == LogicalDisk::kTypeSpare ||
         unitType == LogicalDisk::kTypeSingle;
}

std::string percent(uint32_t value) { return std::to_string(value) + "%"; }

// A failed read is raised as an error instead of returning the initial 0, so a cell cannot show
// "0%" for a task whose progress is unknown.
uint32_t percentOf(CmlAddress at) {
  uint32_t done = 0;
  if (CmlGetUnitPercentComplete(at, &done) != 0) LogicalDisk::throwLibraryError();
  return done;
}

uint32_t typeOf(CmlAddress at) {
  uint32_t type = 0;
  if (CmlGetUnitType(at, &type) != 0) LogicalDisk::throwLibraryError();
  return type;
}

// Raises an error when the list cannot be read, which keeps that case apart from a unit with an
// empty list. Callers that can go on without the list wrap this call, as subunitRows does.
CmlAddressList128 subunitsOf(CmlAddress at) {
  CmlAddressList128 list = unitquery::emptyList();
  if (CmlGetSubunitList(at, &list) != 0) LogicalDisk::throwLibraryError();
  return list;
}

// The port of the first drive of a unit or sub-unit; 255 when it has none.
uint8_t firstPortOf(CmlAddress at) {
  CmlAddressList128 drives = unitquery::emptyList();
  if (CmlGetUnitDriveList(at, &drives) != 0) LogicalDisk::throwLibraryError();
  // The count is tested before entry[0] is used: in an empty list that entry names no drive.
  if (entriesOf(drives) == 0) return kNoPort;
  // The drive's address is decoded into a controller and a port. The call fills both, but the port
  // is what the rows need, so the controller number is dropped.
  uint32_t controllerId = 0, port = 0;
  if (CmlAddressGetDrive(drives.entry[0], &controllerId, &port) != 0)
    LogicalDisk::throwLibraryError();
  return static_cast<uint8_t>(port);
}

// The new style's port text: a named port through objectName, or "-" for kNoPort. It cannot
// express a failed read; RowPort::text adds that case.
std::string portText(uint8_t port) {
  return port == kNoPort ? std::string("-") : objectName('p', port);
}

// One row of the unit report: Unit, UnitType, Status, %RCmpl, %V/I/M,
// (V)Port, Stripe, Size(GB).
void printReportRow(const std::string& unit, const std::string& type, const std::string& status,
                    const std::string& rebuild, const std::string& other, const std::string& port,
                    const std::string& stripe, const std::string& size) {
  // An unread port fills its narrow column: a blank still parts it from the
  // next.
  std::cout << LogicalDisk::padText(unit, 9) << LogicalDisk::padText(type, 10)
            << LogicalDisk::padText(status, 15) << LogicalDisk::padText(rebuild, 8)
            << LogicalDisk::padText(other, 8)
            << (port == report::kUnread ? element::unreadColumn(6) : LogicalDisk::padText(port, 6))
            << LogicalDisk::padText(stripe, 8) << LogicalDisk::padText(size, 10) << '\n';
}

// Three-way on purpose: 1 is "on", 0 is "off" and a value such as 2 is "unknown", so an unexpected
// setting is not passed off as "off".
std::string onOff(uint8_t value) { return value == 1 ? "on" : value == 0 ? "off" : "unknown"; }

// The path of a report row: "/c0/u1", "/c0/u1-0", "/c0/u1/v0".
std::string rowPath(const LogicalDisk& unit, const std::string& row) {
  // The row text already begins with the unit's name, so the controller is all that is put before
  // it: "c0" and "u1-0" give "/c0/u1-0".
  return "/" + unit.getControllerName() + "/" + row;
}

// A report cell whose reading fails is marked "Unread" and named with what
// could not be read; the run fails, its row and the rows after it stand.
std::string cellOrUnread(const std::string& what, const std::string& path,
                         const std::function<std::string()>& read) {
  // The two texts are joined as they are, so "what" has to end in a blank: "The size of " and
  // "/c0/u1" make "The size of /c0/u1".
  return Controller::textOrUnread(what + path, read);
}

}  // namespace

// ---- column texts ----

std::string LogicalDisk::padText(const std::string& text, size_t width) {
  // Pads but never cuts: a text at or above the width comes back unchanged and pushes the later
  // columns right. "OK" in a width of 15 gets 13 blanks; the 14 characters of "DGRD-RBLD-VRFY"
  // still leave one.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Whether the task is running and not paused. For RAID-6 the given address is asked, since its
// parities have tasks of their own; for other kinds the unit itself is asked, even when "at" is a
// sub-unit. A sub-unit's "REBUILDING" or "REBUILD-PAUSED" therefore follows the state of the whole
// unit.
bool LogicalDisk::isTaskRunning(CmlAddress at) const {
  uint8_t running = 0;
  if (CmlGetUnitTaskRunning(unitType == kTypeRaid6 ? at : address, &running) != 0)
    throwLibraryError();
  return running == 1;
}

// A RAID-6 unit's status is put together from its parities; other kinds have a single status that
// is read from the unit's own address.
std::string LogicalDisk::statusText() const {
  return unitType == kTypeRaid6 ? combinedStatusText() : statusTextOf(address);
}

std::string LogicalDisk::statusTextOf(CmlAddress at) const { return statusTextOf(at, statusOf(at)); }

// Takes a status that was already read, so that a caller can decide and print from the same
// reading. With a second read the state could change in between, and a line could contradict
// itself.
std::string LogicalDisk::statusTextOf(CmlAddress at, uint8_t status) const {
  // On generation 3 the running question is never put to the library: the "older ||" below
  // short-circuits it, and a task is named as running there.
  const bool older = controller->getGeneration() == 3;
  // Called from the four task cases alone, so a unit that is OK, degraded or inoperable costs no
  // extra library call and cannot fail on one.
  auto task = [&](const char* running, const char* paused) {
    return std::string(older || isTaskRunning(at) ? running : paused);
  };
  switch (status) {
    case kStatusOk:
      return "OK";
    case kStatusDegraded:
      return "DEGRADED";
    case kStatusRebuilding:
      return task("REBUILDING", "REBUILD-PAUSED");
    case kStatusVerifying:
      return task("VERIFYING", "VERIFY-PAUSED");
    case kStatusInitializing:
      return task("INITIALIZING", "INIT-PAUSED");
    case kStatusMigrating:
      return task("MIGRATING", "MIGRATE-PAUSED");
    case kStatusRecovery:
      return "RECOVERY";
    case kStatusInoperable:
      return "INOPERABLE";
    default:
      return "UNKNOWN";
  }
}

// Reduces the statuses of a RAID-6 unit's parities to one text. The first loop notes which states
// occur, not how often; the tests after it run from the most specific combination to the plainest,
// and the first match wins.
std::string LogicalDisk::combinedStatusText() const {
  CmlAddressList128 list = unitquery::emptyList();
  // A list that cannot be read is no unit without sub-units.
  if (CmlGetParityList(address, &list) != 0) throwLibraryError();
  // With no parity entries there is nothing to combine. Without this line the flags would stay
  // clear and the result would be "OK".
  if (entriesOf(list) == 0) return "-";
  bool v = false, i = false, r = false, m = false, d = false, x = false;
  for (uint32_t n = 0; n < entriesOf(list); ++n) {
    switch (statusOf(list.entry[n])) {
      case kStatusVerifying: v = true; break;
      case kStatusInitializing: i = true; break;
      case kStatusRebuilding: r = true; break;
      case kStatusMigrating: m = true; break;
      case kStatusDegraded: d = true; break;
      case kStatusInoperable: x = true; break;
      default: break;
    }
  }
  // Triples come first because each also satisfies a pair below. Parities that are rebuilding,
  // verifying and degraded set r, v and d and give "DGRD-RBLD-VRFY"; with the pairs first the same
  // unit would read "REBUILD-VERIFY" and hide that it is degraded.
  if (v && r && d) return "DGRD-RBLD-VRFY";
  if (i && r && d) return "DGRD-RBLD-INIT";
  if (r && m && d) return "DGRD-RBLD-MGRT";
  // The order of the pairs settles sets that have no triple of their own: verifying, initializing
  // and rebuilding together give "REBUILD-VERIFY", as v && r is tested before i && r.
  if (v && r) return "REBUILD-VERIFY";
  if (v && d) return "DEGRADED-VRFY";
  if (r && d) return "DEGRADED-RBLD";
  if (i && r) return "REBUILD-INIT";
  if (i && d) return "DEGRADED-INIT";
  if (m && d) return "DEGRADED-MGRT";
  if (r && m) return "REBUILD-MGRT";
  // Ranks below the pairs and above the single states. An inoperable parity beside a verifying one
  // gives "INOPERABLE", while one beside a rebuilding and a degraded parity gives "DEGRADED-RBLD".
  if (x) return "INOPERABLE";
  if (v) return "VERIFYING";
  if (i) return "INITIALIZING";
  if (r) return "REBUILDING";
  if (m) return "MIGRATING";
  if (d) return "DEGRADED";
  return "OK";
}

// The kind tested is that of the whole unit, but the list asked for is that of "at". A sub-unit
// without sub-units of its own thus shows "-" under a RAID-5 unit, before its status is read.
// RAID-6 is exempt from that shortcut, though a failed list read still raises an error there.
std::string LogicalDisk::percentTextOf(CmlAddress at) const {
  if (!withoutSubunits(unitType)) {
    CmlAddressList128 subunits = unitquery::emptyList();
    // A list that cannot be read is no unit without sub-units.
    if (CmlGetSubunitList(at, &subunits) != 0) throwLibraryError();
    if (entriesOf(subunits) == 0 && unitType != kTypeRaid6) return "-";
  }
  // The percentage is requested only once the status says that a task exists; other statuses end
  // here with "-".
  if (!taskStatus(statusOf(at))) return "-";
  return percent(percentOf(at));
}

std::string LogicalDisk::percentText() const { return percentTextOf(address); }

// The form of percentTextOf for rows: a failed read becomes "Unread" and is reported under the
// given path, so the rest of the row can still be printed.
std::string LogicalDisk::percentCellOf(CmlAddress at, const std::string& path) const {
  return cellOrUnread("The task percentage of ", path, [&] { return percentTextOf(at); });
}

// Both columns come from one pass over the unit, so they succeed or fail together. If a parity
// fails halfway, the sums gathered so far would be misleading averages, and both cells are marked
// "Unread" instead.
std::pair<std::string, std::string> LogicalDisk::percentColumnCells() const {
  return Controller::readOrUnread("The task percentages of " + unitquery::unitPath(*this),
                                  [&] { return percentColumns(); },
                                  std::pair<std::string, std::string>(report::kUnread, report::kUnread));
}

std::string LogicalDisk::statusCell() const {
  return cellOrUnread("The status of ", unitquery::unitPath(*this), [&] { return statusText(); });
}

// First is the rebuild column, second the one for verify, initialize and migrate. Both start as
// "-" and are replaced only when a matching task is found.
std::pair<std::string, std::string> LogicalDisk::percentColumns() const {
  std::pair<std::string, std::string> columns{"-", "-"};
  if (unitType == kTypeRaid6) {
    CmlAddressList128 list = unitquery::emptyList();
    if (CmlGetParityList(address, &list) != 0) throwLibraryError();
    // Sums for one column over the parities that have a task in it. "runs" becomes true as soon as
    // one of these tasks is running and stays so.
    struct Group {
      uint32_t total = 0, count = 0;
      bool runs = false;
    } rebuild, other;
    // Example: parities rebuilding at 40, verifying at 10 and verifying at 21. The first column
    // becomes 40/1 = "40%", the second 31/2 = "15%", as the division drops the remainder. A parity
    // without a task is skipped and does not lower the average.
    for (uint32_t n = 0; n < entriesOf(list); ++n) {
      const uint8_t status = statusOf(list.entry[n]);
      if (!taskStatus(status)) continue;
      Group& group = status == kStatusRebuilding ? rebuild : other;
      group.total += percentOf(list.entry[n]);
      ++group.count;
      uint8_t running = 0;
      if (CmlGetUnitTaskRunning(list.entry[n], &running) != 0) throwLibraryError();
      group.runs = group.runs || running == 1;
    }
    // Divides by the count, so it may be called only for a group that has an entry; the two tests
    // below see to that. The suffix is "(A)" when at least one task of the group is running and
    // "(P)" when none is.
    auto text = [](const Group& group) {
      return percent(group.total / group.count) + (group.runs ? "(A)" : "(P)");
    };
    if (rebuild.count != 0) columns.first = text(rebuild);
    if (other.count != 0) columns.second = text(other);
    return columns;
  }
  // For the remaining kinds an empty sub-unit list ends the work with "-" in both columns, before
  // the status is asked for.
  if (!withoutSubunits(unitType)) {
    CmlAddressList128 subunits = unitquery::emptyList();
    if (CmlGetSubunitList(address, &subunits) != 0) throwLibraryError();
    if (entriesOf(subunits) == 0) return columns;
  }
  // One status reading both proves that there is a task and picks its column. A unit verifying at
  // 42 gives "-" and "42%". The "(A)" and "(P)" suffixes are not used for these kinds.
  const uint8_t status = statusOf(address);
  if (!taskStatus(status)) return columns;
  (status == kStatusRebuilding ? columns.first : columns.second) = percent(percentOf(address));
  return columns;
}

// Takes an address because in a RAID-50 the groups are asked for their stripe, not the unit. Both
// 0 and UINT32_MAX count as no stripe and show "-"; 64 becomes "64K".
std::string LogicalDisk::stripeTextOf(CmlAddress at) {
  uint32_t kb = 0;
  if (CmlGetUnitStripeSize(at, &kb) != 0) throwLibraryError();
  if (kb == 0 || kb == UINT32_MAX) return "-";
  return std::to_string(kb) + "K";
}

// The capacity arrives as a 64-bit sector count and is turned into gigabytes by the helper that
// volumeSizeTextOf also uses, so unit, sub-unit and volume sizes in the table agree in form.
std::string LogicalDisk::sizeTextOf(CmlAddress at) const {
  uint64_t sectors = 0;
  if (CmlGetUnitCapacity(at, &sectors) != 0) throwLibraryError();
  return unitquery::gigabytes(sectors);
}

std::string LogicalDisk::sizeText() const { return sizeTextOf(address); }

// A volume is asked for its LUN capacity, a different library call from the unit's, so the address
// passed must come from the unit's LUN list.
std::string LogicalDisk::volumeSizeTextOf(CmlAddress volume) const {
  uint64_t sectors = 0;
  if (CmlGetLunCapacity(volume, &sectors) != 0) throwLibraryError();
  return unitquery::gigabytes(sectors);
}

// Speaks two vocabularies. With read-cache modes it joins the mode and a "W" for the write cache:
// mode 2 with write 1 gives "RiW", mode 1 with write 0 gives "Rb", mode 0 with write 1 gives "W",
// and neither gives "OFF". Without such modes it is plain "ON" or "OFF" for the write cache.
std::string LogicalDisk::cacheText() {
  uint8_t write = 0;
  if (unitquery::supportsReadCache(controller->getAddress())) {
    uint8_t mode = 0;
    if (CmlGetReadCacheMode(address, &mode) != 0) throwLibraryError();
    if (CmlGetWriteCacheState(address, &write) != 0) throwLibraryError();
    std::string text = mode == 1 ? "Rb" : mode == 2 ? "Ri" : "";
    if (write == 1) text += "W";
    return text.empty() ? "OFF" : text;
  }
  if (CmlGetWriteCacheState(address, &write) != 0) throwLibraryError();
  return write == 1 ? "ON" : "OFF";
}

// Generation 3 gets "-" without a library call, because this text fills a table cell. The
// "autoverify" attribute refuses the same generation with an error instead.
std::string LogicalDisk::autoVerifyText() const {
  if (controller->getGeneration() == 3) return "-";
  uint8_t on = 0;
  if (CmlGetUnitAutoVerify(address, &on) != 0) throwLibraryError();
  return on == 1 ? "ON" : "OFF";
}

// Follows the same rule as autoVerifyText: "-" and no library call on generation 3, otherwise "ON"
// for exactly 1 and "OFF" for other values.
std::string LogicalDisk::ignoreEccText() {
  if (controller->getGeneration() == 3) return "-";
  uint8_t on = 0;
  if (CmlGetUnitIgnoreEcc(address, &on) != 0) throwLibraryError();
  return on == 1 ? "ON" : "OFF";
}

// Refuses generations up to 5 before the profile is read. The numbers 0 to 2 have names; a higher
// one is shown as "unknown" and does not fail the line.
std::string LogicalDisk::dizuduzuText() const {
  if (controller->getGeneration() <= 5) throwCliError(109);
  uint8_t profile = 0;
  if (CmlGetUnitProfile(address, &profile) != 0) throwLibraryError();
  switch (profile) {
    case 0: return "protection";
    case 1: return "balance";
    case 2: return "performance";
    default: return "unknown";
  }
}

// The mark stands for a bit that is clear, not set: flags of 3 give the mark, flags of 4 or 6 do
// not. Generation 3 has no mark, and its flags are not read.
bool LogicalDisk::hasStatusMark() const {
  if (controller->getGeneration() == 3) return false;
  uint8_t flags = 0;
  if (CmlGetUnitStatusFlags(address, &flags) != 0) throwLibraryError();
  return (flags & 4) == 0;
}

// ---- the new output style ----

void LogicalDisk::printTableHeader() const {
  // The titles are spaced for the widths in printReportRow: 9, 10, 15, 8, 8, 6 and 8, then the 8
  // letters of "Size(GB)", which add up to the 72 dashes. A width changed in one place has to
  // change in the other. From generation 8 on the port column is titled "VPort".
  std::cout << '\n'
            << (controller->getGeneration() >= 8
                    ? "Unit     UnitType  Status         %RCmpl  %V/I/M  VPort Stripe  Size(GB)"
                    : "Unit     UnitType  Status         %RCmpl  %V/I/M  Port  Stripe  Size(GB)")
            << '\n'
            << std::string(72, '-') << '\n';
}

int LogicalDisk::printTableRow() {
  // The cache column waits on the controller's answer to whether it has
  // read-cache modes, the percentages and a RAID-6 unit's status on the
  // unit's sub-unit lists.
  const std::string path = unitquery::unitPath(*this);
  // All the cells are read before any is printed. A read that fails midway therefore reports its
  // error before the row, and the row itself comes out in one piece.
  const std::pair<std::string, std::string> columns = percentColumnCells();
  const std::string status = statusCell();
  const std::string stripe = cellOrUnread("The stripe size of ", path, [&] { return stripeText(); });
  const std::string size = cellOrUnread("The size of ", path, [&] { return sizeText(); });
  const std::string cache = cellOrUnread("The cache policy of ", path, [&] { return cacheText(); });
  const std::string verify = cellOrUnread("The auto-verify policy of ", path, [&] { return autoVerifyText(); });
  // These widths are those of the controller's unit table and differ from printReportRow: the name
  // has 6 columns, not 9, and there is no port, but cache and auto-verify columns close the row.
  std::cout << padText(name, 6) << padText(typeName, 10) << padText(status, 15)
            << padText(columns.first, 8) << padText(columns.second, 8) << padText(stripe, 8)
            << padText(size, 10) << padText(cache, 7) << padText(verify, 7) << '\n';
  return 0;
}

namespace {

// The port of a row's first drive, "-" for none; unread when the drive list
// cannot be read.
struct RowPort {
  // Tells "not read" from "read, and no drive". Both leave the port at kNoPort, so code that uses
  // the port has to look at this flag first.
  bool read = false;
  uint8_t port = kNoPort;
  std::string text() const { return read ? portText(port) : std::string(report::kUnread); }
};

RowPort rowPortOf(CmlAddress at, const std::string& path) {
  // The lambda stores the port through its reference and then yields true. If firstPortOf throws,
  // neither happens: the fallback false lands in "read" and the port keeps kNoPort.
  RowPort port;
  port.read = Controller::readOrUnread("The port of " + path,
                                       [&] {
                                         port.port = firstPortOf(at);
                                         return true;
                                       },
                                       false);
  return port;
}

// The status of a sub-unit of drives: "WARNING" in place of "OK" when its
// drive does not report itself OK. A port that could not be read leaves an
// "OK" undecided.
std::string memberStatusText(const LogicalDisk& unit, CmlAddress member, const RowPort& port,
                             const std::string& path) {
  return cellOrUnread("The status of ", path, [&] {
    std::string status = unit.statusTextOf(member);
    // A status other than "OK" stands as it is, whatever the port. An "OK" with no drive behind it
    // also stands, as there is no drive to contradict it; only an "OK" with a port known or unread
    // goes on.
    if (status != "OK" || (port.read && port.port == kNoPort)) return status;
    if (!port.read) return std::string(report::kUnread);
    // The port status belongs to the drive, not to the member, so a drive address is built from
    // the controller's id and the port found earlier. Member "OK" and drive status 255 stay "OK";
    // another drive status turns the cell into "WARNING".
    CmlAddress drive;
    if (CmlMakeDriveAddress(static_cast<uint32_t>(unit.controller->getId()), port.port, &drive) != 0)
      LogicalDisk::throwLibraryError();
    uint8_t driveStatus = kDriveOk;
    if (CmlGetPortStatus(drive, &driveStatus) != 0) LogicalDisk::throwLibraryError();
    return driveStatus == kDriveOk ? status : std::string("WARNING");
  });
}

std::string typeCell(CmlAddress at, const std::string& path) {
  return cellOrUnread("The type of ", path,
                      [&] { return Controller::unitTypeName(static_cast<int>(typeOf(at))); });
}

// The sub-units of a unit or group; none, the failure named, when the list
// cannot be read.
CmlAddressList128 subunitRows(CmlAddress at, const std::string& path) {
  // An empty list as fallback lets callers loop without a further test: no rows follow, while the
  // row already printed above stays.
  return Controller::readOrUnread("The sub-units of " + path, [&] { return subunitsOf(at); },
                                  unitquery::emptyList());
}

// The row of a sub-unit of drives: its port, status with the "WARNING"
// rule, percent and size.
void printDriveRow(const LogicalDisk& unit, const std::string& row, CmlAddress at) {
  // The port is read before the row is put together because two cells depend on it, the port
  // column itself and the status with its "WARNING" rule. The remaining cells fail one by one
  // without affecting each other.
  const std::string path = rowPath(unit, row);
  const RowPort port = rowPortOf(at, path);
  printReportRow(row, typeCell(at, path), memberStatusText(unit, at, port, path), unit.percentCellOf(at, path),
                 "-", port.text(), "-", cellOrUnread("The size of ", path, [&] { return unit.sizeTextOf(at); }));
}

// The unit's own row, its port column given.
void printUnitRow(LogicalDisk& unit, const std::string& port, const std::string& stripe) {
  const std::string path = unitquery::unitPath(unit);
  const std::pair<std::string, std::string> columns = unit.percentColumnCells();
  // The status comes first and the mark is added to it: "OK" becomes "OK*" when hasStatusMark says
  // so. A status that is already "Unread" is left alone, so the flags are not asked for and no
  // second failure is named for the same cell.
  std::string status = unit.statusCell();
  // The mark belongs to the status: without the flags it is not known.
  if (status != report::kUnread)
    status = cellOrUnread("The status flags of ", path, [&] { return unit.hasStatusMark() ? status + "*" : status; });
  printReportRow(unit.name, unit.typeName, status, columns.first, columns.second, port, stripe,
                 cellOrUnread("The size of ", path, [&] { return unit.sizeText(); }));
}

std::string stripeCell(LogicalDisk& unit) {
  return cellOrUnread("The stripe size of ", unitquery::unitPath(unit), [&] { return unit.stripeText(); });
}

}  // namespace

// The report for a unit printed as a single row. With no sub-unit rows to carry the port, the
// unit's own row shows that of its first drive.
int LogicalDisk::showUnit(bool withHeader) {
  if (withHeader) printTableHeader();
  const RowPort port = rowPortOf(address, unitquery::unitPath(*this));
  printUnitRow(*this, port.text(), stripeCell(*this));
  return 0;
}

// One level deep: the unit's row, one row for each sub-unit such as "u1-0", then the volumes. The
// unit's port is "-" because the ports stand on the rows of its drives.
int LogicalDisk::showRaidUnit(bool withHeader) {
  if (withHeader) printTableHeader();
  printUnitRow(*this, "-", stripeCell(*this));
  const CmlAddressList128 subunits = subunitRows(address, unitquery::unitPath(*this));
  for (uint32_t i = 0; i < entriesOf(subunits); ++i)
    printDriveRow(*this, name + "-" + std::to_string(i), subunits.entry[i]);
  printVolumeRows();
  return 0;
}

// Two levels deep: the unit, its groups ("u1-0"), the drives of each group ("u1-0-1"), then the
// volumes. A group's members are printed right after it, before the next group is read.
int LogicalDisk::showNestedUnit(bool withHeader) {
  if (withHeader) printTableHeader();
  // Decides which level carries the stripe size. A RAID-50 shows it on the group rows and "-" on
  // the unit's row; other nested kinds show it on the unit's row and "-" on the groups.
  const bool raid50 = unitType == kTypeRaid50;
  printUnitRow(*this, "-", raid50 ? std::string("-") : stripeCell(*this));
  const CmlAddressList128 groups = subunitRows(address, unitquery::unitPath(*this));
  for (uint32_t i = 0; i < entriesOf(groups); ++i) {
    const CmlAddress group = groups.entry[i];
    const std::string groupName = name + "-" + std::to_string(i);
    const std::string path = rowPath(*this, groupName);
    // A group has no port and no size of its own in the report. Its status comes straight from
    // statusTextOf, because the "WARNING" rule applies to a single drive.
    printReportRow(groupName, typeCell(group, path),
                   cellOrUnread("The status of ", path, [&] { return statusTextOf(group); }),
                   percentCellOf(group, path), "-", "-",
                   raid50 ? cellOrUnread("The stripe size of ", path, [&] { return stripeTextOf(group); })
                          : std::string("-"),
                   "-");
    // If this list cannot be read, the group's row stands without members and the loop moves on to
    // the next group.
    const CmlAddressList128 members = subunitRows(group, path);
    for (uint32_t j = 0; j < entriesOf(members); ++j)
      printDriveRow(*this, groupName + "-" + std::to_string(j), members.entry[j]);
  }
  printVolumeRows();
  return 0;
}

void LogicalDisk::printVolumeRows() const {
  // Up to generation 4 no volume rows are printed and the list is not asked for.
  if (controller->getGeneration() <= 4) return;
  CmlAddressList128 volumes = unitquery::emptyList();
  // The caller has already printed the unit and its sub-units by now. The failure is therefore
  // named and the method returns, where throwing would cut off a report that is otherwise
  // complete.
  if (CmlReadUnitLunList(address, &volumes) != 0) {
    Controller::showUnread("The volumes of " + unitquery::unitPath(*this), lastApiError());
    return;
  }
  // The destination of a migration has no volume sizes of its own yet.
  const bool destination = name.compare(0, 2, "du") == 0;
  for (uint32_t v = 0; v < entriesOf(volumes); ++v) {
    // Volumes are numbered by their place in the list, starting at 0, so the first one of u1 is
    // "u1/v0".
    const std::string row = name + "/v" + std::to_string(v);
    printReportRow(row, "Volume", "-", "-", "-", "-", "-",
                   destination ? std::string("N/A")
                               : cellOrUnread("The size of ", rowPath(*this, row),
                                              [&] { return volumeSizeTextOf(volumes.entry[v]); }));
  }
}

// ---- the old output style ----

int LogicalDisk::showOldStyle() {
  const Shell& shell = *theShell;
  // Whether the unit is there, and its kind, decide the whole report.
  uint8_t flags = 0;
  // These first reads are deliberately not wrapped: an error here leaves the method before a line
  // is printed. Flags of 0 and a plain drive are both refused with the same error, 6.
  if (CmlGetUnitStatusFlags(address, &flags) != 0) throwLibraryError();
  if (flags == 0) throwCliError(6);
  const uint32_t type = typeOf(address);
  if (type == kTypeDrive) throwCliError(6);

  // Every other value that cannot be read is marked and named, and the
  // report goes on with what does not depend on it.
  const std::string path = unitquery::unitPath(*this);
  // The names and the capacity fail only for a null buffer.
  auto modeName = [&](uint8_t value) {
    // Zero-filled, so the buffer is a valid empty string even if the call writes nothing; the
    // result of the call can then be ignored.
    char buffer[32] = {};
    (void)shell.unitModeName(value, buffer);
    return std::string(buffer);
  };
  auto typeNameOf = [&](uint32_t value) {
    char buffer[64] = {};
    (void)shell.unitTypeName(value, buffer);
    return std::string(buffer);
  };
  // A status with the percentage of its task, where it is shown.
  auto statusLine = [&](CmlAddress at, const std::string& of, bool withPercent) {
    // The status travels out through this variable, while the wrapped lambda returns whether the
    // read worked. A returned status of 0 could not be told from a failure.
    uint8_t status = 0;
    if (!Controller::readOrUnread("The status of " + of,
                                  [&] {
                                    status = statusOf(at);
                                    return true;
                                  },
                                  false))
      return std::string(report::kUnread);
    std::string text = modeName(status);
    // A task at 42 adds " (42%)". If the percentage fails, the word "Unread" takes the place of
    // the number and the status before it is kept.
    if (withPercent && taskStatus(status))
      text += " (" + cellOrUnread("The task percentage of ", of, [&] { return std::to_string(percentOf(at)); }) +
              "%)";
    return text;
  };
  // The old style prints the bare number, or "N/A" without a drive, where the new style prints a
  // named port or "-".
  auto physicalPort = [](CmlAddress at, const std::string& of) {
    return cellOrUnread("The port of ", of, [&] {
      const uint8_t port = firstPortOf(at);
      return port == kNoPort ? std::string("N/A") : std::to_string(port);
    });
  };
  // A type that cannot be read leaves what depends on it (the ports or
  // members below the sub-unit) out.
  auto typeOfRow = [](CmlAddress at, const std::string& of) {
    // An optional is used because 0 is also a number that a type could have: an empty optional
    // means the read failed, and callers test it before they compare kinds.
    return Controller::readOrUnread("The type of " + of, [&] { return std::optional<uint32_t>(typeOf(at)); },
                                    std::optional<uint32_t>());
  };
  auto typeText = [&](const std::optional<uint32_t>& kind) {
    return kind ? typeNameOf(*kind) : std::string(report::kUnread);
  };

  // RAID-10 and RAID-50 units show no percentage on this line; their sub-unit lines below carry
  // one each. This and the next readings are done before the heading is printed, so their error
  // messages do not land between its lines.
  const std::string status = statusLine(address, path, type != kTypeRaid10 && type != kTypeRaid50);
  const std::string capacity = cellOrUnread("The size of ", path, [&] {
    uint64_t sectors = 0;
    if (CmlGetUnitCapacity(address, &sectors) != 0) throwLibraryError();
    char text[32] = {};
    (void)shell.formatCapacity(sectors, text);
    return std::string(text) + " (" + std::to_string(sectors) + " blocks)";
  });
  // Keeps two cases apart that end differently: an empty list shows the unit's own port at the
  // end, a list that could not be read shows "Unread" as the count and ends the report after the
  // heading.
  const std::optional<CmlAddressList128> subunits = Controller::readOrUnread(
      "The sub-units of " + path, [&] { return std::optional<CmlAddressList128>(subunitsOf(address)); },
      std::optional<CmlAddressList128>());
  std::string stripe = "N/A";
  // The range test relies on the numeric order of the type constants: each kind numbered from
  // kTypeRaid5 to kTypeRaid50 is asked for a stripe. A new constant inside that range would be
  // asked too. Kinds outside it, apart from RAID-0, stay at "N/A".
  if (type == kTypeRaid0 || (type >= kTypeRaid5 && type <= kTypeRaid50)) {
    stripe = cellOrUnread("The stripe size of ", path, [&] {
      uint32_t kb = 0;
      if (CmlGetUnitStripeSize(address, &kb) != 0) throwLibraryError();
      return kb != 0 && kb != UINT32_MAX ? std::to_string(kb) + "k" : std::string("N/A");
    });
  }

  std::cout << "Unit /c" << controller->getId() << "/u" << unitNumber << '\n'
            << "---------------------" << '\n'
            << "Status:        " << status << '\n'
            << "Unit Type:     " << typeNameOf(type) << '\n'
            << "Stripe Size:   " << stripe << '\n'
            << "Size:          " << capacity << '\n'
            << "# of subunits: " << (subunits ? std::to_string(entriesOf(*subunits)) : std::string(report::kUnread))
            << '\n';
  if (!subunits) return 0;

  for (uint32_t i = 0; i < entriesOf(*subunits); ++i) {
    const CmlAddress sub = subunits->entry[i];
    const std::string subPath = path + "-" + std::to_string(i);
    const std::optional<uint32_t> subType = typeOfRow(sub, subPath);
    std::cout << '\n' << "\tSubunit " << i << ":    " << typeText(subType) << ": " << statusLine(sub, subPath, true) << '\n';
    // With the type unknown there is no telling whether ports or members belong below, so the
    // sub-unit's first line is all it gets.
    if (!subType) continue;
    // Sub-units that are drives themselves: the physical port is read from the library, the
    // logical one is simply the position in the list.
    if (*subType == kTypeDrive || *subType == kTypeSubunit || *subType == kTypeSingle) {
      std::cout << "\tPhysical Port: " << physicalPort(sub, subPath) << '\n'
                << "\tLogical  Port: " << i << '\n';
    } else if (*subType == kTypeRaid1Old || *subType == kTypeRaid1 || *subType == kTypeRaid5 ||
               *subType == kTypeRaid6) {
      // Sub-units that are arrays get a further level. When their list fails, subunitRows has
      // named the failure and the loop below runs zero times.
      const CmlAddressList128 members = subunitRows(sub, subPath);
      for (uint32_t j = 0; j < entriesOf(members); ++j) {
        const CmlAddress member = members.entry[j];
        const std::string memberPath = subPath + "-" + std::to_string(j);
        // Members are shown without a percentage, hence the false passed to statusLine; the
        // sub-unit above them has already shown its own.
        std::cout << '\n'
                  << "\t\tSubunit " << j << ":    " << typeText(typeOfRow(member, memberPath)) << ": "
                  << statusLine(member, memberPath, false) << '\n'
                  << "\t\tPhysical Port: " << physicalPort(member, memberPath) << '\n'
                  << "\t\tLogical  Port: " << j << '\n';
      }
    }
  }
  // A unit with no sub-units had no loop pass to print a port, so its first drive's port is shown
  // here.
  if (entriesOf(*subunits) == 0) std::cout << "\tPhysical Port: " << physicalPort(address, path) << '\n';
  return 0;
}

// ---- the show command ----

namespace {

// The unit's report in the shell's output style.
int showReport(LogicalDisk& unit) {
  return theShell->isNewOutputStyle() ? unit.showUnit(true) : unit.showOldStyle();
}

// A reading that prints its label first: when the library read fails, the
// value is "Unread", its message goes to standard error and the command goes
// on; the failure is noted so that the run still ends with a failing status.
void showLabelled(const LogicalDisk& unit, const std::string& label,
                  const std::function<std::string()>& read) {
  // Flushed before the read, so the label is visible while the library works and comes out ahead
  // of the message on standard error if the read fails.
  std::cout << unitquery::unitPath(unit) << label << std::flush;
  try {
    // The value is complete before it is printed, so a failing read leaves just the label, and
    // "Unread" finishes that same line.
    const std::string value = read();
    std::cout << value << '\n';
  } catch (const QZ_Exception& error) {
    std::cout << report::kUnread << '\n';
    std::cerr << error.getMessage() << '\n';
    theShell->noteFailure();
  }
}

// Skips blanks and then looks for the end, so trailing blanks do not count as a word. A word that
// is there is left in the stream for the next read.
bool atEnd(std::stringstream& words) { return (words >> std::ws).eof(); }

// What each attribute line shows, for the line naming a reading of it that
// failed.
constexpr WordName kAttributeNames[] = {
    {"status", "The status"},
    {"rebuildstatus", "The rebuild status"},
    {"verifystatus", "The verify status"},
    {"initializestatus", "The initialization status"},
    {"volumes", "The volume count"},
    {"name", "The name"},
    {"serial", "The serial number"},
    {"qpolicy", "The command queuing policy"},
    {"dizuduzu", "The dizuduzu policy"},
    {"identify", "The identify status"},
    {"parity", "The parity number"},
    {"ignoreecc", "The ignore ECC policy"},
    {"autoverify", "The auto verify policy"},
    {"rdcache", "The read cache policy"},
    {"cache", "The write cache policy"},
    {"wrcache", "The write cache policy"},
    {"writedpo", "The write DPO policy"},
    {"rapidrecovery", "The rapid RAID recovery setting"},
    {"rrr", "The rapid RAID recovery setting"},
    {"ignorebbunotready", "The ignore BBU not ready setting"},
    {"ignorebbu", "The ignore BBU not ready setting"},
};

// One attribute's line: a reading of it that fails withholds that line
// only, named with what could not be read, and the run fails; the next
// attribute is still shown. A refusal (a CLI error) ends the command.
void showEachAttribute(LogicalDisk& unit, const std::string& word) {
  // The fallback covers words missing from the table: "writedpo" gives "The write DPO policy of
  // /c0/u1", an unlisted word "foo" gives "The foo of /c0/u1".
  const std::string_view what = nameOfWord(kAttributeNames, word, {});
  Controller::showOrName((what.empty() ? "The " + word : std::string(what)) + " of " + unitquery::unitPath(unit),
                         [&] { unit.showAttribute(word); });
}

// A question of the controller that a shown value waits on. When it cannot
// be answered the line is shown with its value unread, the reason goes to
// standard error and the run fails: no answer, and nothing more is read for
// that value.
std::optional<bool> answerForLine(const LogicalDisk& unit, const std::string& label,
                                  bool (*question)(CmlAddress)) {
  // Three outcomes: yes, no and no answer. Callers must test for nullopt first: the line is then
  // already printed and they just return, while a plain "no" is refused with an error.
  try {
    return question(unit.controller->getAddress());
  } catch (const QZ_Exception& error) {
    std::cout << unitquery::unitPath(unit) << label << report::kUnread << '\n';
    std::cerr << error.getMessage() << '\n';
    theShell->noteFailure();
    return std::nullopt;
  }
}

// Whether the controller's answer to a question is yes, for the list of a
// "show all": a question that cannot be answered keeps its line, which then
// shows the failure.
bool yesOrUnanswered(bool (*question)(CmlAddress), CmlAddress controller) {
  // The error is dropped quietly here because the attribute asks the same question again when it
  // is shown, and that is where the failure is reported.
  try {
    return question(controller);
  } catch (const QZ_Exception&) {
    return true;
  }
}

}  // namespace

// The first word decides the path: none gives the report, "all" the attributes and then the
// report, help and the power-save words end after their own output, and anything else starts a
// list of attributes. The special words are recognised in first place only.
int LogicalDisk::showCommand(std::stringstream& words) {
  if (atEnd(words)) return showReport(*this);
  std::string word;
  words >> word;
  if (word == "all") {
    // "all" must stand alone. The test comes before the first attribute is shown, so a wrong
    // command prints nothing but its error.
    if (!atEnd(words)) throwCliError(66);
    for (const std::string& attribute : allAttributesList()) showEachAttribute(*this, attribute);
    return showReport(*this);
  }
  if (word == "?" || word == "help") {
    if (!atEnd(words)) throwCliError(13);
    theShell->getHelp()->printUnitHelp("show");
    return 0;
  }
  const bool timer = word == "psstandbytimer" || word == "powersavestandbytimer";
  if (timer || word == "psstatus" || word == "powersavestatus") {
    // The generation is checked before trailing words, so a controller of another generation gets
    // error 24 even when the command is also too long. These words cannot be chained like
    // attributes.
    if (controller->getGeneration() != 7) throwCliError(24);
    if (!atEnd(words)) throwCliError(56);
    const std::string path = unitquery::unitPath(*this);
    if (timer) {
      // Zero minutes is a setting, not a missing value: it means that power saving is off, and the
      // line says so.
      uint16_t minutes = 0;
      if (CmlGetUnitPowerSaveTimer(address, &minutes) != 0) throwLibraryError();
      std::cout << path << " Power Save standby timer value = " << minutes
                << (minutes == 0 ? " minutes (Power Save is disabled)." : " minutes") << '\n';
    } else {
      uint8_t state = 0;
      if (CmlGetUnitPowerSaveStatus(address, &state) != 0) throwLibraryError();
      std::cout << path << " Power Save status = " << (state != 0 ? "standby" : "active") << '\n';
    }
    return 0;
  }
  // The first word was already taken from the stream to test for the special words, so it is shown
  // before the next one is read.
  do {
    showEachAttribute(*this, word);
  } while (words >> word);
  return 0;
}

// Takes attribute words alone, without the special words of showCommand; an empty stream gives the
// same report.
int LogicalDisk::show(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) return showReport(*this);
  do {
    showEachAttribute(*this, word);
  } while (words >> word);
  return 0;
}

// Has to agree with the checks in showAttribute: a word listed for a generation that refuses it
// would throw and end "show all" before the report. A generation 3 unit, for example, gets the
// five basic words and perhaps "rdcache", but none of "volumes", "name" or "serial".
std::list<std::string> LogicalDisk::allAttributesList() const {
  std::list<std::string> words = {"status", "rebuildstatus", "verifystatus", "initializestatus",
                                  "wrcache"};
  const int generation = controller->getGeneration();
  const bool spare = unitType == kTypeSpare;
  // A spare is not even asked about, as the left side ends the test. For others the word is also
  // listed when the question fails, so that the failure becomes visible.
  if (!spare && yesOrUnanswered(unitquery::supportsReadCache, controller->getAddress()))
    words.push_back("rdcache");
  if (generation != 3) words.insert(words.end(), {"volumes", "name", "serial"});
  if (generation > 3) {
    // Spares, single drives, JBOD and RAID-0 do not get "ignoreecc", but "autoverify" is added for
    // them as well.
    if (unitType != kTypeRaid0 && !spare && unitType != kTypeSingle && unitType != kTypeJbod)
      words.push_back("ignoreecc");
    words.push_back("autoverify");
  }
  if (generation >= 6 && !spare) {
    words.insert(words.end(), {"dizuduzu", "qpolicy"});
    // The kinds that can have a rapid recovery setting. The controller is asked about its support
    // only after the unit's kind is found here.
    static const int kRecoverable[] = {kTypeRaid1Old, kTypeRaid1, kTypeRaid5,   kTypeRaid10,
                                       kTypeRaid6,    kTypeRaid50, kTypeMigrator};
    const bool recoverable = std::find(std::begin(kRecoverable), std::end(kRecoverable),
                                       unitType) != std::end(kRecoverable);
    if (recoverable && yesOrUnanswered(unitquery::supportsRapidRecovery, controller->getAddress()))
      words.push_back("rapidrecovery");
  }
  if (unitType == kTypeRaid6) words.push_back("parity");
  return words;
}

// Prints the line of one word. Refusals for an unsuitable generation are thrown before any part of
// the line is printed, and values that are read directly are read first, so a failure there leaves
// no half line for showEachAttribute to follow.
void LogicalDisk::showAttribute(const std::string& word) {
  const std::string path = unitquery::unitPath(*this);
  const int generation = controller->getGeneration();
  const Shell& shell = *theShell;
  // Works for library getters that take an address and fill one byte. It raises the error itself,
  // so its result can be used at once.
  auto read8 = [&](int (*call)(CmlAddress, uint8_t*)) {
    uint8_t value = 0;
    if (call(address, &value) != 0) throwLibraryError();
    return value;
  };
  // The library's 21-byte text fields.
  auto text21 = [&](int (*call)(CmlAddress, char*)) {
    // One byte longer than the field. Setting the last byte to zero ends the string even when the
    // library fills all 21 bytes without a terminator.
    char buffer[22] = {};
    if (call(address, buffer) != 0) throwLibraryError();
    buffer[21] = '\0';
    return std::string(buffer);
  };

  if (word == "status") {
    showLabelled(*this, " status = ", [&] { return statusText(); });
  } else if (word == "rebuildstatus" || word == "verifystatus") {
    const bool rebuild = word == "rebuildstatus";
    std::string state;
    bool active = false;
    std::string done;
    // A RAID-6 unit can rebuild and verify at once, so the combined text is searched and no single
    // status compared. Both spellings are needed: "REBUILD-VERIFY" has the long words,
    // "DGRD-RBLD-VRFY" the short ones, and either makes both attributes active.
    if (unitType == kTypeRaid6) {
      state = statusText();
      const char* word1 = rebuild ? "REBUILD" : "VERIFY";
      const char* word2 = rebuild ? "RBLD" : "VRFY";
      active = state.find(word1) != std::string::npos || state.find(word2) != std::string::npos;
      // A percentage that cannot be read is marked and named: the task
      // it belongs to was read.
      if (active) done = rebuild ? percentColumnCells().first : percentColumnCells().second;
    } else {
      // One status read tells both the state and whether the task runs.
      const uint8_t status = statusOf(address);
      state = statusTextOf(address, status);
      active = status == (rebuild ? kStatusRebuilding : kStatusVerifying);
      if (active) done = percentCellOf(address, path);
    }
    if (active)
      std::cout << path << (rebuild ? " is rebuilding" : " is verifying")
                << " with percent completion = " << done << '\n';
    else
      std::cout << path << (rebuild ? " is not rebuilding" : " is not verifying")
                << ", its current state is " << state << '\n';
  } else if (word == "initializestatus") {
    // Three answers, in this order: a running initialization with its percentage, then from
    // generation 4 on whether the unit has been initialized, and for generation 3 just the current
    // state.
    if (statusOf(address) == kStatusInitializing) {
      const std::string done = percentCellOf(address, path);
      std::cout << path << " is initializing with Percent Completion = " << done << '\n';
    } else if (generation > 3) {
      const uint8_t initialized = read8(CmlGetUnitInitialized);
      if (initialized == 0) std::cout << path << " is not initialized." << '\n';
      if (initialized == 1) std::cout << path << " is initialized." << '\n';
    } else {
      std::cout << path << " is not initializing. Its current state is " << statusText() << '\n';
    }
  } else if (word == "volumes") {
    if (generation == 3) throwCliError(104);
    showLabelled(*this, " volume(s) = ", [&] {
      uint32_t count = 0;
      if (CmlGetUnitLunCount(address, &count) != 0) throwLibraryError();
      return std::to_string(count);
    });
  } else if (word == "name") {
    if (generation == 3) throwCliError(102);
    showLabelled(*this, " name = ", [&] { return shell.padColumn(text21(CmlGetUnitName), 21); });
  } else if (word == "serial") {
    if (generation == 3) throwCliError(103);
    showLabelled(*this, " serial number = ",
                 [&] { return shell.padColumn(text21(CmlGetUnitSerialNumber), 21); });
  } else if (word == "qpolicy") {
    if (generation < 6) throwCliError(107);
    showLabelled(*this, " Command Queuing Policy = ", [&] {
      // A spare is answered without a library call.
      if (unitType == kTypeSpare) return shell.padColumn("N/A", 10);
      return shell.padColumn(onOff(read8(CmlGetUnitQueuing)), 10);
    });
  } else if (word == "dizuduzu") {
    showDizuduzu();
  } else if (word == "identify") {
    const uint8_t on = read8(CmlGetUnitIdentify);
    std::cout << path << " Identify status = " << (on == 1 ? "on" : "off") << '\n';
  } else if (word == "parity") {
    const std::string count = unitType == kTypeRaid6
                                  ? shell.padColumn(static_cast<long>(getParityCount()), 10)
                                  : std::string("Not Supported");
    std::cout << path << " Parity Number = " << count << '\n';
  } else if (word == "ignoreecc") {
    if (generation == 3) throwCliError(149);
    const uint8_t on = read8(CmlGetUnitIgnoreEcc);
    std::cout << path << " Ignore ECC policy = " << shell.padColumn(onOff(on), 10) << '\n';
  } else if (word == "autoverify") {
    if (generation == 3) throwCliError(149);
    const uint8_t on = read8(CmlGetUnitAutoVerify);
    std::cout << path << " Auto Verify Policy = " << shell.padColumn(onOff(on), 10) << '\n';
  } else if (word == "rdcache") {
    // An unanswered question has already printed its line as "Unread", so the method returns. A
    // clear "no" is refused with error 149, and the mode is read only after a "yes".
    const std::optional<bool> supported =
        answerForLine(*this, " Read Cache = ", unitquery::supportsReadCache);
    if (!supported) return;
    if (!*supported) throwCliError(149);
    const uint8_t mode = read8(CmlGetReadCacheMode);
    std::cout << path
              << (mode == 1   ? " Read Cache = Basic\n"
                  : mode == 2 ? " Read Cache = Intelligent\n"
                  : mode == 0 ? " Read Cache = off\n"
                              : " Read Cache state = unknown\n");
  } else if (word == "cache" || word == "wrcache") {
    const uint8_t on = read8(CmlGetWriteCacheState);
    std::cout << path
              << (on == 1   ? " Write Cache = on\n"
                  : on == 0 ? " Write Cache = off\n"
                            : " Write Cache state = unknown\n");
  } else if (word == "writedpo") {
    if (!unitquery::compatAbove35(controller->getAddress())) throwCliError(149);
    const uint8_t policy = read8(CmlGetUnitWriteDpo);
    std::cout << path << " Write DPO policy setting = "
              << (policy == 0   ? "ignore"
                  : policy == 1 ? "force"
                  : policy == 2 ? "honor"
                                : "unknown")
              << '\n';
  } else if (word == "rapidrecovery" || word == "rrr") {
    const std::optional<bool> supported =
        answerForLine(*this, " Rapid RAID Recovery setting = ", unitquery::supportsRapidRecovery);
    if (!supported) return;
    if (!*supported) throwCliError(149);
    const uint8_t policy = read8(CmlGetUnitRapidRecovery);
    // The test for 0 comes last because its text depends on the unit: "N/A" for a migrator,
    // "disable" for others. 1 is "rebuild", 3 is "all", and 2 or a value above 3 is "unknown".
    std::cout << path << " Rapid RAID Recovery setting = "
              << (policy == 1                 ? "rebuild"
                  : policy == 3               ? "all"
                  : policy != 0               ? "unknown"
                  : unitType == kTypeMigrator ? "N/A"
                                              : "disable")
              << '\n';
  } else if (word == "ignorebbunotready" || word == "ignorebbu") {
    // Needs generation 7 or later; the refusal comes before the setting is read.
    if (generation <= 6) throwCliError(24);
    const uint8_t on = read8(CmlGetUnitIgnoreBbuNotReady);
    std::cout << path << " Ignore BBU Not Ready setting = " << onOff(on) << '\n';
  } else {
    // The next word is still shown; the refused one fails the run.
    std::cout << "'" << word << "'" << " is not a valid unit parameter of the show command."
              << '\n';
    // Noted and not thrown, so the loops in showCommand and show carry on with the following
    // words.
    theShell->noteFailure();
  }
}

int LogicalDisk::showDizuduzu() {
  // dizuduzuText makes the same check, but inside showLabelled it would come after the label was
  // printed. Checking here first keeps the refusal free of a half-written line.
  if (controller->getGeneration() <= 5) throwCliError(109);
  showLabelled(*this, " Dizuduzu Policy = ",
               [&] { return theShell->padColumn(dizuduzuText(), 12); });
  return 0;
}
