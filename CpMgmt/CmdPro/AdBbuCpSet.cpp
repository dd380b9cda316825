// The -AdpBbuCmd sub-commands that change the battery module.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "CpMgmt/CmdPro/AdBbuCp.h"
#include "model/element/Adapter.h"
#include "cli/services/FileIO.h"
#include "CpMgmt/CmdPro/LegacyCommandSupport.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "cli/services/Logging.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/TypedNumber.h"
#include "legacy/ParsedRecords.h"
#include "model/manager/RaidManager.h"
#include "commands/system/ControllerTime.h"

using legacycp::format;
using legacycp::text;

namespace {

constexpr std::uint32_t kOpStatus = 0x05010000;
constexpr std::uint32_t kOpDesign = 0x05030000;
constexpr std::uint32_t kOpPropertiesRead = 0x05050100;
constexpr std::uint32_t kOpPropertiesWrite = 0x05050200;
constexpr std::uint32_t kOpFwTime = 0x01080201;

// Cuts blanks from both ends and keeps those inside: for "  a b \n" first is 2 and last is 4, so
// three characters from index 2 give "a b". A text of blanks alone has no first and returns empty,
// which setPropertiesFromFile uses to skip blank lines.
std::string trim(const std::string& text) {
  const char* blanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// A whole decimal number in [minimum, maximum], read as every typed number
// is (no sign, nothing after the digits); false otherwise.
bool wholeNumber(const std::string& text, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t* out) {
  std::uint64_t value = 0;
  // The reader takes just an upper limit, so the lower one is tested here. On false, the caller's
  // number is left as it was.
  if (!readTypedNumber(text, maximum, &value) || value < minimum) return false;
  *out = value;
  return true;
}

// Mode 0 is the one in which learning is on, and its name depends on the design. Any value other
// than 0 and 2 reads as "Disabled", not just 1.
const char* modeText(std::uint8_t mode, bool transparent) {
  if (mode == 0) return transparent ? "Transparent" : "Enabled";
  return mode == 2 ? "Warn via Event" : "Disabled";
}

}  // namespace

// Serves opcodes that carry no data. The label builds both outcome lines: "X" gives "X Failed" or
// "X Succeeded.", and the controller's status is passed back unchanged.
int AdpBbuCp::runCommand(CpController* controller, std::uint32_t opcode, const char* label) {
  const int status = legacycp::sendDcmd(controller, opcode, 0, nullptr, 0);
  if (status != 0) {
    appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, opcode, status);
    failure(format("%s Failed", label).c_str());
    return status;
  }
  // Despite its name, failure() also carries the success lines in this file, so a call to it does
  // not mean the command went wrong.
  failure(format("%s Succeeded.", label).c_str());
  return 0;
}

// Starts from the properties the controller holds, overlays the bytes named in the file and writes
// the whole 32-byte record back, so settings the file leaves out keep their values. The single
// write comes after the loop, so a bad line near the end still leaves the controller unchanged.
// When a key appears twice, the later line wins.
int AdpBbuCp::setPropertiesFromFile(CpController* controller, const AdpBbuPo& record) {
  std::uint8_t properties[32] = {}, status[64] = {}, design[64] = {};
  if (const int s = read(controller, kOpPropertiesRead, properties, "Get BBU Properties Failed.")) return s;
  if (const int s = read(controller, kOpStatus, status, "Get BBU Status Failed.")) return s;
  if (const int s = read(controller, kOpDesign, design, "Get BBU Design Info Failed.")) return s;
  FileIO* io = FileIO::getInstance();
  FileHandle* file = io->open(record.getFileName().c_str(), "r");
  if (file == nullptr) {
    printMessage(0x30009, fileOpenFailureDetail(record.getFileName(), errno).c_str());
    return -1;
  }
  const bool transparent = design[48] != 0;
  const std::uint8_t type = status[0];
  // Once the file is open, every early return goes through this lambda, so the handle is closed on
  // each of them. Either message may be null. A new check inside the loop should leave the same
  // way.
  auto refuse = [&](const char* message, const char* detail) {
    if (message != nullptr) failure(message);
    if (detail != nullptr) text(detail);
    // Closing a file that was only read decides nothing.
    (void)io->close(file);
    return -1;
  };
  if (transparent && type == 6) {
    return refuse("Can not set bbu properties for Ulbrec Battery with Transparent Learn.", nullptr);
  }
  bool changed = false;
  char line[256];
  while (io->gets(line, 255, file) != nullptr) {
    const std::string whole = trim(line);
    if (whole.empty()) continue;
    const std::size_t equals = whole.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trim(whole.substr(0, equals));
    std::string value = whole.substr(equals + 1);
    // Only the text between the first and second equals sign counts: "autoLearnMode=1=x" sets 1.
    const std::size_t second = value.find('=');
    if (second != std::string::npos) value = value.substr(0, second);
    value = trim(value);
    // A key without a value is skipped like an unknown key, not refused, and does not count as a
    // change.
    if (key.empty() || value.empty()) continue;
    std::uint64_t number = 0;
    if (key == "learnDelayInterval") {
      if (!wholeNumber(value, 0, 255, &number)) return refuse("Set BBU Properties Failed.", nullptr);
      properties[8] = static_cast<std::uint8_t>(number);
    } else if (key == "autoLearnMode") {
      // Mode 2, the event warning, is accepted only when the design is not transparent; 0 and 1
      // are accepted for both.
      if (!wholeNumber(value, 0, 2, &number) || (number == 2 && transparent)) {
        return refuse("Set BBU Properties Failed.", "\nInvalid AutoLearn mode \n");
      }
      properties[9] = static_cast<std::uint8_t>(number);
    } else if (key == "bbuMode") {
      // Support is tested before the value, so on a module without it even a malformed number gets
      // the "not support" message. Both conditions must hold: a nonzero design byte 47 and type 5.
      if (design[47] == 0 || type != 5) return refuse("Does not support BBU Mode.", nullptr);
      if (!wholeNumber(value, 1, 255, &number)) return refuse(nullptr, "\nInvalid bbuMode mode \n");
      properties[10] = static_cast<std::uint8_t>(number);
    } else {
      // Skips the line that sets changed, so a file holding nothing but unknown keys ends in the
      // "No Property match" message with nothing written.
      continue;
    }
    changed = true;
  }
  // A file whose reading broke off sets none of what was read of it.
  if (io->error(file) != 0) return refuse("Set BBU Properties Failed.", nullptr);
  (void)io->close(file);
  if (!changed) {
    failure("No Property match found in File. Set BBU Properties Failed.");
    return -1;
  }
  const int written = legacycp::sendDcmd(controller, kOpPropertiesWrite, 0, properties, 0);
  if (written != 0) {
    appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, kOpPropertiesWrite, written);
    failure("Set BBU Properties Failed.");
    return written;
  }
  failure("Set BBU Properties Succeeded.");
  return 0;
}

// Breaks the controller's clock down to local time, counts the days to the wanted weekday, then
// corrects by the difference in time of day. Out is written only when the result is true.
bool AdpBbuCp::nextLearnTime(std::uint32_t clock, std::uint8_t weekday, std::uint8_t hour, std::uint32_t* out) {
  if (weekday > 6 || hour > 23) return false;
  const std::time_t base = controllertime::epochBase();
  const std::time_t now = base + static_cast<std::time_t>(clock);
  std::tm t{};
  if (localtime_r(&now, &t) == nullptr) return false;
  long days = 0;
  if (t.tm_wday == weekday) {
    days = 0;
  } else if (t.tm_wday < weekday) {
    days = weekday - t.tm_wday;
  } else {
    // The weekday has passed this week, so the count wraps: from Friday (5) to Monday (1) is 7 - 5
    // + 1 = 3 days.
    days = 7 - t.tm_wday + weekday;
  }
  long seconds = 0;
  // Seconds from the present time of day to the start of the wanted hour, negative when that hour
  // lies earlier in the day. At 14:30:00 with hour 9 it is -5 * 3600 - 1800 = -19800.
  const long shift = (static_cast<long>(hour) - t.tm_hour) * 3600L - t.tm_min * 60L - t.tm_sec;
  if (days > 0) {
    // A negative shift is harmless here because at least one day is added: three days ahead with
    // -19800 gives 259200 - 19800 = 239400 seconds.
    seconds = days * 86400L + shift;
  } else if (t.tm_hour < hour) {
    seconds = shift;
  } else if (t.tm_hour > hour || t.tm_min != 0) {
    // Today's start has gone by, so the same weekday next week is taken: 604800 - 19800 = 585000
    // seconds in the example above.
    seconds = 604800L + shift;
  } else {
    return false;
  }
  std::time_t next = now + seconds;
  std::tm local{};
  // scheduleText subtracts this same offset when it shows a stored time, so the two adjustments
  // have to change together.
  if (localtime_r(&next, &local) != nullptr && local.tm_isdst > 0) next += getDstOffsetSeconds();
  const long long since = static_cast<long long>(next) - static_cast<long long>(base);
  // The range is tested in 64 bits, before the value is narrowed to the 32-bit field of the
  // record.
  if (since < 0 || since >= static_cast<long long>(controllertime::kRelativeTimeMark)) return false;
  *out = static_cast<std::uint32_t>(since);
  return true;
}

// Reads the record laid out as scheduleLearn writes it: interval in seconds at byte 0, next start
// at byte 4, auto learn mode at byte 9. A start time is shown only for mode 0; the other modes
// print "None" whatever bytes 4 to 7 hold.
std::string AdpBbuCp::scheduleText(const std::uint8_t* properties32, bool transparent) {
  const legacycp::Bytes p(properties32, 32);
  std::string out = format("%s\n\n", "Battery Learn Scheduling Information:");
  const std::uint8_t mode = p.u8(9);
  out += format("%s %s\n", "Auto Learn Mode: ", modeText(mode, transparent));
  if (mode != 0) {
    out += format("%s %s\n", "Schedule Time:", "None");
  } else {
    const std::time_t base = controllertime::epochBase();
    std::time_t when = base + static_cast<std::time_t>(p.u32(4));
    std::tm t{};
    if (localtime_r(&when, &t) != nullptr && t.tm_isdst > 0) {
      when -= getDstOffsetSeconds();
      // The fields are broken down again because taking off an hour's offset can also change the
      // day, month or year.
      localtime_r(&when, &t);
    }
    static const char* const kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    out += format("%s %s, %s %d, %d at %.2d:%.2d:%.2d \n", "Schedule Time:", kDays[t.tm_wday % 7],
                  kMonths[t.tm_mon % 12], t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  }
  // Whole weeks only: 2419200 seconds give 4, and a remaining part of a week is dropped.
  out += format("%s %d Weeks\n", "Interval :", static_cast<std::uint8_t>(p.u32(0) / 604800));
  return out;
}

// Action 2 displays the schedule, 1 turns auto learn off and 3 sets a new start; any other ends
// with -1 before a write. Both changes edit the record read at the top, so its remaining bytes go
// back as they came.
int AdpBbuCp::scheduleLearn(CpController* controller, const AdpBbuPo& record) {
  std::uint8_t properties[32] = {};
  if (const int s = read(controller, kOpPropertiesRead, properties, "Get BBU Properties Failed.")) return s;
  Adapter* adapter = legacycp::adapterOf(controller, index_, true);
  if (adapter == nullptr) return -1;
  std::uint8_t realTime = 0;
  if (const int read = adapter->isRealTimeSchedulerSupported(&realTime)) {
    legacy::printReadFailure(index_, "Failed to get the controller information", read);
    return read;
  }
  if (realTime != 1) {
    printMessage(0x37218, index_);
    return 1;
  }
  std::uint8_t design[64] = {}, status[64] = {};
  if (const int s = read(controller, kOpDesign, design, "Get BBU Design Info Failed.")) return s;
  // Unlike in setPropertiesFromFile, a failed status read does not end the command. The type
  // becomes 0, so the refusal for type 6 below does not apply.
  if (legacycp::sendDcmd(controller, kOpStatus, 0, status, 0) != 0) status[0] = 0;
  const bool transparent = design[48] != 0;
  const std::uint8_t mode = record.getScheduleAction();
  // Display is exempt from this refusal because it writes nothing.
  if (transparent && status[0] == 6 && mode != 2) {
    failure("Can not set bbu Schedule Learn for Ulbrec Battery with Transparent Learn.");
    return -1;
  }
  std::string prefix;
  if (mode == 2) {
    text(scheduleText(properties, transparent));
    return 0;
  }
  if (mode == 1) {
    properties[9] = 1;
    prefix = "Disable:";
  } else if (mode == 3) {
    std::uint8_t clock[4] = {};
    const int read = legacycp::sendDcmd(controller, kOpFwTime, 0, clock, 0);
    if (read != 0) {
      appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, kOpFwTime, read);
      failure("Get FW Time Failed.");
      return read;
    }
    std::uint32_t next = 0;
    if (!nextLearnTime(legacycp::Bytes(clock, 4).u32(0), record.dayOfWeek, record.getStartTime()[4], &next)) {
      return -1;
    }
    std::memcpy(properties + 4, &next, sizeof next);
    // A start time takes effect in the display only with mode 0, so scheduling also turns on auto
    // learn that was disabled before.
    properties[9] = 0;
  } else {
    return -1;
  }
  const int written = legacycp::sendDcmd(controller, kOpPropertiesWrite, 0, properties, 0);
  if (written != 0) {
    appLogMessage(__FILE__, __LINE__, 3, 3, 0x301, kOpPropertiesWrite, written);
    failure((prefix + format(" %s", "Battery Learn Scheduling Operation Failed.")).c_str());
    return written;
  }
  failure((prefix + format(" %s", "Battery Learn Scheduling Operation Successful.")).c_str());
  if (mode == 3) {
    // Reads the record again so that the display shows what the controller now holds, not the
    // local copy. If this read fails, its status is returned although the write succeeded.
    if (const int s = read(controller, kOpPropertiesRead, properties, "Get BBU Properties Failed.")) return s;
    text(scheduleText(properties, transparent));
  }
  return 0;
}
