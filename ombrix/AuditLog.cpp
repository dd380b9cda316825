/*
 * Composes the text of an audit line from plain numbers and flags, and appends such lines to a log
 * file with a time stamp and a source name. The AuditText functions touch no file: they look names
 * up in constant tables, join them with the values and end with the outcome of the result code.
 * AuditLog::write then wraps one finished text and does the file work, opening and closing the
 * file for each line. The two halves share no state, so a text can be composed and checked without
 * a log. Changing a table string or separator changes the log format itself.
 */
#include "ombrix/AuditLog.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <iostream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ombrix/CodeNames.h"
#include "qov_platform_io.h"

// Null at start-up, so it may be dereferenced only after a logger has been created and stored
// here.
AuditLog* theAuditLog = nullptr;

namespace {

// Indexed by tm_wday, where 0 is Sunday; the order must stay as it is.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pads to at least two characters: 5 gives "05" and 12 stays "12". Longer numbers are not cut.
std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// 'Tue Dec  1 09:05:00 2026', in English whatever the locale.
std::string timeStamp() {
  // The names come from the tables above instead of strftime, which would follow the locale. The
  // remainders by 7 and 12 keep the table indexes within bounds.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string day = std::to_string(local.tm_mday);
  // A one-digit day is padded with a space, not a zero, so the column width stays fixed as in
  // ctime output.
  if (day.size() < 2) day = " " + day;
  return std::string(kDayNames[local.tm_wday % 7]) + " " + kMonthNames[local.tm_mon % 12] + " " +
         day + " " + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) + ":" +
         twoDigits(local.tm_sec) + " " + std::to_string(local.tm_year + 1900);
}

// Loops because write may accept only part of the data; `done` marks where the next attempt
// continues. False means that some of the text may already be in the file.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal that interrupts the call before any byte was written is no failure, so the same
    // range is tried again.
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure too; otherwise the loop could spin without progress.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Only stores its arguments. The file is not opened here, so an unusable path shows up at the
// first write.
AuditLog::AuditLog(const std::string& source, const std::string& path, bool enabled)
    : source(source), path(path), enabled(enabled) {}

// Does not look at `enabled`; the caller decides whether a line is wanted. With source "cli", the
// text "Verify Unit(controller=0, unit=1): Success" becomes the time stamp followed by " cli
// [Verify Unit(controller=0, unit=1): Success]".
int AuditLog::write(const std::string& text) {
  char host[PATH_MAX];
  int fd = -1;
  // O_APPEND places each write at the current end of the file, even when another process has added
  // lines. O_NOFOLLOW makes the open fail if the last path component is a symbolic link, and
  // O_NONBLOCK keeps it from waiting on a FIFO. The mode 0666 is narrowed by the umask. If the
  // path cannot be resolved, fd stays -1 and takes the same error branch as a failed open.
  if (qov_host_path(path.c_str(), host, sizeof host) != nullptr)
    fd = ::open(host, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat st {};
  // The check uses the open descriptor, not the path, so it describes the very file that would be
  // written. Anything but a regular file, such as a device, is closed and then treated as if it
  // had not opened.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    std::cerr << "Error: Could not open file " << path << '\n';
    return 1;
  }
  int result = 0;
  // The whole line is built first and handed over as one string, so it normally reaches the file
  // in a single write. A failure still falls through to the close below.
  if (!writeAll(fd, timeStamp() + " " + source + " [" + text + "]\n")) {
    std::cerr << "Error: Could not write to file " << path << '\n';
    result = 1;
  }
  ::close(fd);
  return result;
}

namespace AuditText {

namespace {

std::string outcome(int result) { return result == 0 ? "Success" : "Failed"; }
std::string yesNo(bool value) { return value ? "yes" : "no"; }
std::string num(long long value) { return std::to_string(value); }

// Lowercase, without prefix or padding. Digits come out lowest first and are therefore inserted at
// the front: 26 gives "a", then "1a". The do-while makes 0 read "0" and not an empty string.
std::string hex(unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

template <class Op>
struct OpName {
  Op op;
  std::string_view name;
};

// Linear search over a table whose length is deduced from the argument. An operation without a row
// gives an empty name, so a new enumerator needs a row too, or its line begins directly with the
// parenthesis.
template <class Op, size_t N>
std::string_view nameOf(const OpName<Op> (&table)[N], Op op) {
  for (const OpName<Op>& row : table)
    if (row.op == op) return row.name;
  return {};
}

constexpr OpName<ControllerOp> kControllerOps[] = {
    {ControllerOp::DisableBbu, "Disable BBU"},
    {ControllerOp::EnableBbu, "Enable BBU"},
    {ControllerOp::StartBatteryTest, "Start BBU Battery Test"},
    {ControllerOp::DisableRebuildSchedule, "Disable Rebuild Schedule"},
    {ControllerOp::EnableRebuildSchedule, "Enable Rebuild Schedule"},
    {ControllerOp::DisableMultiLunPolicy, "Disable Multi-Lun Policy"},
    {ControllerOp::EnableMultiLunPolicy, "Enable Multi-Lun Policy"},
    {ControllerOp::BasicVerifySchedule, "Basic Verify Schedule"},
    {ControllerOp::DisableVerifySchedule, "Disable Verify Schedule"},
    {ControllerOp::AdvanceVerifySchedule, "Advance Verify Schedule"},
    {ControllerOp::EnableVerifySchedule, "Enable Verify Schedule"},
    {ControllerOp::GetErrorLog, "Get Error Log Controller"},
};

// Like OpName, with the word that stands before the number, since that word differs between
// operations.
struct ValueOpRow {
  ControllerValueOp op;
  std::string_view name;
  std::string_view label;
};

constexpr ValueOpRow kControllerValueOps[] = {
    {ControllerValueOp::SetVerifyMode, "Set Verify Mode", "mode"},
    {ControllerValueOp::SetRebuildMode, "Set Rebuild Mode", "mode"},
    {ControllerValueOp::SetVerifyRate, "Set Verify Rate", "rate"},
    {ControllerValueOp::SetRebuildRate, "Set Rebuild Rate", "rate"},
    {ControllerValueOp::SetSpinupsAllowed, "Set Number Spinups Allowed", "spinups allowed"},
    {ControllerValueOp::SetStaggerTime, "Set Stagger Time", "stagger time"},
};

constexpr OpName<UnitOp> kUnitOps[] = {
    {UnitOp::DisableReadCache, "Disable Read Cache"},
    {UnitOp::EnableBasicReadCache, "Enable Basic Read Cache"},
    {UnitOp::EnableIntelligentReadCache, "Enable Intelligent Read Cache"},
    {UnitOp::DisableWriteCache, "Disable Write Cache"},
    {UnitOp::EnableWriteCache, "Enable Write Cache"},
    {UnitOp::FlushWriteCache, "Flush Write Cache"},
    {UnitOp::DisableUnitQueuing, "Disabled Unit Queuing"},
    {UnitOp::EnableUnitQueuing, "Enabled Unit Queuing"},
    {UnitOp::HaltRebuildOnEcc, "Halt on ECC errors on rebuild"},
    {UnitOp::ContinueRebuildOnEcc, "Continue on ECC errors on rebuild"},
    {UnitOp::DisableAutoVerify, "Disable Auto Verify"},
    {UnitOp::EnableAutoVerify, "Enable Auto Verify"},
    {UnitOp::VerifyUnit, "Verify Unit"},
};

constexpr OpName<UnitRemovalOp> kUnitRemovalOps[] = {
    {UnitRemovalOp::ExportUnit, "Export Unit"},
    {UnitRemovalOp::RemoveUnit, "Remove Unit"},
    {UnitRemovalOp::DeleteUnit, "Delete Unit"},
    {UnitRemovalOp::SplitMirror, "Split Mirror"},
};

constexpr OpName<Task> kTasks[] = {
    {Task::Selftest, "Set Selftest Task"},
    {Task::Verify, "Set Verify Task"},
    {Task::Rebuild, "Set Rebuild Task"},
};

// Several codes share a name (1 and 2, 12 and 14), so a logged type cannot always be turned back
// into its code.
constexpr CodeName kUnitTypeNames[] = {
    {0, "RAID 0"},  {1, "RAID 1"}, {2, "RAID 1"},  {5, "RAID 5"},
    {6, "RAID 10"}, {7, "RAID 6"}, {8, "RAID 50"}, {11, "SINGLE DISK"},
    {12, "DISK"},   {13, "SPARE"}, {14, "DISK"},   {15, "JBOD"},
};

// Looked up by the whole flag value, which is why the combination 3 needs a row of its own.
constexpr CodeName kSelftestFlagNames[] = {
    {0, "DISABLED"}, {1, "DMA"}, {2, "SMART"}, {3, "DMA|SMART"}};

// Code 2 has no row, although 1 and 3 do.
constexpr CodeName kRapidRecoveryNames[] = {{0, "Disable"}, {1, "Rebuild"}, {3, "All"}};

constexpr CodeName kDizuduzuNames[] = {{0, "protect"}, {1, "balance"}, {2, "perform"}};

// Each code here is a single bit tested on its own, unlike in the tables above; the row order is
// the order of the names in the text.
constexpr CodeName kAutoRebuildBits[] = {{1, "CBOD"}, {2, "JBOD"}, {4, "FAILED DISK"}};

constexpr const char* kDayTexts[] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};

// The last minute of the week a schedule start can name; above it a slot is
// deleted.
constexpr uint32_t kLastStartMinute = 10065;
constexpr uint32_t kMinutesPerDay = 1440;

// Unit types whose stripe size is printed.
constexpr int kStripedTypes[] = {0, 5, 6, 7, 8};

// A RAID 50 migration names its drives per sub-unit for these drive counts.
constexpr size_t kGroupedDriveCounts[] = {12, 15, 16};
constexpr int kRaid50 = 8;

// Leaves the parenthesis open on purpose, so that callers can add further fields; each caller must
// supply the closing "): ".
std::string controllerUnit(int controller, int unit) {
  return "(controller=" + num(controller) + ", unit=" + num(unit);
}

}  // namespace

std::string controllerOp(ControllerOp op, int controller, int result) {
  return std::string(nameOf(kControllerOps, op)) + "(controller=" + num(controller) +
         "): " + outcome(result);
}

// Both flags together pick one of four names: enabling gives Advance with compatAbove35 and Enable
// without it, disabling gives Basic or Disable.
ControllerOp verifyScheduleOp(bool enable, bool compatAbove35) {
  if (enable)
    return compatAbove35 ? ControllerOp::AdvanceVerifySchedule : ControllerOp::EnableVerifySchedule;
  return compatAbove35 ? ControllerOp::BasicVerifySchedule : ControllerOp::DisableVerifySchedule;
}

// Name and label come from the same row. A value operation without a row yields an empty string
// for the whole text, not just for the name.
std::string controllerValueOp(ControllerValueOp op, int controller, int value, int result) {
  for (const ValueOpRow& row : kControllerValueOps)
    if (row.op == op)
      return std::string(row.name) + "(controller=" + num(controller) + ", " +
             std::string(row.label) + "=" + num(value) + "): " + outcome(result);
  return {};
}

// Uses std::to_string directly, because num takes a signed long long and would misprint sizes
// above its range.
std::string setLunSize(int controller, uint64_t size, int result) {
  return "Set LUN Size(controller=" + num(controller) + ", size=" + std::to_string(size) +
         "): " + outcome(result);
}

std::string downloadFirmware(int controller, const std::string& fileName, int result) {
  return "Download firmware(controller=" + num(controller) + ", filename=" + escaped(fileName) +
         "): " + outcome(result);
}

// Gives the flags twice, as hex and as names: 3 reads "flags=3(DMA|SMART)". The number still
// identifies a value that has no name.
std::string setSelftestFlags(int controller, unsigned flags, int result) {
  return "Set Selftest Flags(controller=" + num(controller) + ", flags=" + hex(flags) + "(" +
         selftestFlagNames(flags) + ")): " + outcome(result);
}

std::string setAutoRebuildPolicy(int controller, unsigned policy, int result) {
  return "Set Auto Rebuild (controller=" + num(controller) + ", policy=" + hex(policy) + "(" +
         autoRebuildPolicyNames(policy) + ")): " + outcome(result);
}

std::string addDrive(int controller, int port, int result) {
  return "Add Drive(controller=" + num(controller) + ", drive=" + num(port) +
         "): " + outcome(result);
}

std::string setTask(Task task, int controller, int slot, uint32_t start, int duration, int result) {
  std::string text =
      std::string(nameOf(kTasks, task)) + "(controller=" + num(controller) + ", slot=" + num(slot);
  // Must come before the day lookup: a start of 65535 divided by 1440 is 45, far beyond the seven
  // entries of kDayTexts.
  if (start > kLastStartMinute) return text + ", start=delete: " + outcome(result);
  // The start counts minutes from Sunday 00:00, and only day and hour are printed. 1500 gives day
  // 1 and a remainder of 60 minutes, so "Mon.01:00"; the highest start, 10065, gives day 6 and
  // hour 23, so "Sat.23:00".
  text += ", start=" + std::string(kDayTexts[start / kMinutesPerDay]) +
          twoDigits(static_cast<int>(start % kMinutesPerDay / 60)) + ":00";
  // A selftest slot has no duration in its line, so the argument is ignored for that task.
  if (task != Task::Selftest) text += ", duration=" + num(duration);
  return text + "): " + outcome(result);
}

// Returns at least one line. The note "(nothing found)" depends only on the two lists being empty,
// so a failed rescan with empty lists carries it as well.
std::vector<std::string> rescanController(int controller, bool makeOsAware, int result,
                                          const std::vector<FoundUnit>& units,
                                          const std::vector<int>& drivePorts) {
  std::vector<std::string> lines;
  lines.push_back("Rescan Controller(controller=" + num(controller) +
                  ", make os aware=" + yesNo(makeOsAware) + "): " + outcome(result) +
                  (units.empty() && drivePorts.empty() ? " (nothing found)" : ""));
  // After a failure the lists are not spelled out, even if they hold entries.
  if (result != 0) return lines;
  for (const FoundUnit& unit : units)
    lines.push_back("    Rescan found unit " + num(unit.number) + " (" +
                    unitTypeName(unit.typeCode) + ")");
  for (int port : drivePorts) lines.push_back("    Rescan found drive on port" + num(port));
  return lines;
}

std::string unitOp(UnitOp op, int controller, int unit, int result) {
  return std::string(nameOf(kUnitOps, op)) + controllerUnit(controller, unit) +
         "): " + outcome(result);
}

std::string unitRemovalOp(UnitRemovalOp op, int controller, int unit, bool makeOsAware,
                          int result) {
  return std::string(nameOf(kUnitRemovalOps, op)) + controllerUnit(controller, unit) +
         ", make os aware=" + yesNo(makeOsAware) + "): " + outcome(result);
}

std::string setRapidRecovery(int controller, int unit, unsigned policy, int result) {
  return "Set Rapid RAID Recovery" + controllerUnit(controller, unit) +
         ", rr_recovery=" + std::string(nameOfCode(kRapidRecoveryNames, policy, "illegal")) +
         "): " + outcome(result);
}

std::string setDizuduzuMode(int controller, int unit, unsigned mode, int result) {
  return "Set DizuDuzu Mode" + controllerUnit(controller, unit) +
         ", mode=" + std::string(nameOfCode(kDizuduzuNames, mode, "illegal")) +
         "): " + outcome(result);
}

std::string setUnitName(int controller, int unit, const std::string& name, int result) {
  return "Set Unit Name" + controllerUnit(controller, unit) + ", name=" + escaped(name) +
         "): " + outcome(result);
}

std::string rebuildUnit(int controller, int unit, const std::vector<int>& drivePorts,
                        bool ignoreEcc, int result) {
  return "Rebuild Unit" + controllerUnit(controller, unit) + ", drives=" + driveList(drivePorts) +
         ", ignore ecc=" + yesNo(ignoreEcc) + "): " + outcome(result);
}

std::string migrateUnit(int controller, int unit, const std::vector<int>& drivePorts, int unitType,
                        int stripeCode, bool makeOsAware, int drivesPerSubunit, int result) {
  // The per-group count is printed only for a RAID 50 target with a nonzero count and a listed
  // number of drives. With 12 drives and 6 per group the line has "drives/subunit=6"; with 10
  // drives the count is left out. The grouped form also has no comma before "unit=".
  bool grouped = false;
  if (unitType == kRaid50 && drivesPerSubunit != 0)
    for (size_t count : kGroupedDriveCounts)
      if (drivePorts.size() == count) grouped = true;
  std::string text = "Start Migrate Unit(controller=" + num(controller) +
                     (grouped ? " unit=" : ", unit=") + num(unit) +
                     ", drives=" + driveList(drivePorts) + ", type=" + unitTypeName(unitType) +
                     ", stripe=" + stripeText(unitType, stripeCode);
  if (grouped) text += ", drives/subunit=" + num(drivesPerSubunit);
  return text + ", make os aware=" + yesNo(makeOsAware) + "): " + outcome(result);
}

std::string removeDrive(int controller, int port, int result) {
  return "Remove Drive(controller=" + num(controller) + ", drive=" + num(port) +
         "): " + outcome(result);
}

std::string getDriveSmartData(int controller, int port, int result) {
  return "Get Drive SMART Data(controller=" + num(controller) + ", drive=" + num(port) +
         "): " + outcome(result);
}

std::string identifyPort(int controller, int port, bool enable, int result) {
  return "Identify Port(controller=" + num(controller) + ", port=" + num(port) +
         ", enable=" + yesNo(enable) + "): " + outcome(result);
}

std::string setPhyLinkLimit(int phy, int limit, int result) {
  return "Set Phy Link Negotiation Limit(phy=" + num(phy) + ", limit=" + num(limit) +
         "): " + outcome(result);
}

namespace {

// Shared body of the two creation texts. The pointer doubles as the switch: null means the plain
// form, non-null adds the group size, even if it is 0, and changes the case of the outcome. RAID 5
// on ports 0 to 2 with stripe code 7 gives "drives=0 1 2, type=RAID 5, stripe=64".
std::string createText(int controller, const std::vector<int>& drivePorts, int unitType,
                       int stripeCode, bool makeOsAware, const int* drivesPerSubunit, int newUnit,
                       int result) {
  std::string text = "Create Unit(controller=" + num(controller) +
                     " drives=" + driveList(drivePorts) + ", type=" + unitTypeName(unitType) +
                     ", stripe=" + stripeText(unitType, stripeCode);
  if (drivesPerSubunit != nullptr) text += ", drives/subunit=" + num(*drivesPerSubunit);
  text += ", make os aware=" + yesNo(makeOsAware);
  // A unit made is named, also by a creation that failed after making it.
  if (newUnit >= 0) text += ", unit created=" + num(newUnit);
  // The grouped creation writes its outcome in capitals.
  if (result == 0) return text + (drivesPerSubunit != nullptr ? "): SUCCESS" : "): Success");
  return text + (drivesPerSubunit != nullptr ? "): FAILED" : "): Failed");
}

}  // namespace

std::string createUnit(int controller, const std::vector<int>& drivePorts, int unitType,
                       int stripeCode, bool makeOsAware, int newUnit, int result) {
  return createText(controller, drivePorts, unitType, stripeCode, makeOsAware, nullptr, newUnit,
                    result);
}

std::string createUnitWithSubunits(int controller, const std::vector<int>& drivePorts, int unitType,
                                   int stripeCode, bool makeOsAware, int drivesPerSubunit,
                                   int newUnit, int result) {
  // Passing the address of the parameter is enough, as createText reads it only during the call.
  return createText(controller, drivePorts, unitType, stripeCode, makeOsAware, &drivesPerSubunit,
                    newUnit, result);
}

// Port numbers are separated by spaces, because commas already separate the fields of a line. An
// empty list gives an empty string.
std::string driveList(const std::vector<int>& drivePorts) {
  std::string text;
  for (size_t i = 0; i < drivePorts.size(); ++i) {
    if (i != 0) text += ' ';
    text += num(drivePorts[i]);
  }
  return text;
}

std::string unitTypeName(int unitType) {
  return std::string(nameOfCode(kUnitTypeNames, unitType, "UNKNOWN"));
}

std::string stripeText(int unitType, int stripeCode) {
  bool striped = false;
  for (int type : kStripedTypes)
    if (type == unitType) striped = true;
  // 2 to the power (code - 1) KB; codes beyond what an int holds read n/a.
  if (!striped || stripeCode <= 0 || stripeCode > 31) return "n/a";
  // Code 1 gives 1, code 7 gives 64 and code 31 gives 1073741824. The checks above keep the shift
  // count between 0 and 30.
  return num(1LL << (stripeCode - 1));
}

std::string selftestFlagNames(unsigned flags) {
  return std::string(nameOfCode(kSelftestFlagNames, flags, "UNKNOWN"));
}

std::string autoRebuildPolicyNames(unsigned policy) {
  // 0 and 255 are settled before the bit test: 0 has no bits to name, and 255 would otherwise list
  // the three known names instead of "ALL".
  if (policy == 0) return "OFF";
  if (policy == 255) return "ALL";
  std::string names;
  // A policy of 5 has bits 1 and 4 and reads "CBOD, FAILED DISK". Bits without a row are passed
  // over, so 8 alone ends as "UNKNOWN" while 9 reads "CBOD".
  for (const CodeName& bit : kAutoRebuildBits)
    if (policy & static_cast<unsigned>(bit.code)) {
      if (!names.empty()) names += ", ";
      names += bit.name;
    }
  return names.empty() ? "UNKNOWN" : names;
}

// Keeps a typed name from breaking the one-line format: a newline becomes the four characters
// \x0a. Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
std::string escaped(const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The loop variable must be unsigned: where char is signed, bytes from 0x80 up would be
  // negative, pass the test below 0x20 and give a negative index into kDigits.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace AuditText
