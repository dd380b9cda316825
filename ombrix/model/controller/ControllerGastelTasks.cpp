// The newer generations' background tasks: rates and modes of rebuild and
// verify, the weekly schedule of seven slots (rebuild and verify windows,
// self-test starts), the schedule switches and basic verify, in both the
// controller's own syntax and the shell's older "sched" syntax.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "model/element/ReportValues.h"
#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/model/controller/AttributeWords.h"
#include "ombrix/model/controller/ControllerGastel.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/UnitQueries.h"

namespace {

using attrwords::allDigits;
using attrwords::valueOf;
using attrwords::wordsRemain;

// Codes passed to throwCliError. A surplus word gets a different code depending on the command: 31
// after a mode, 14 after a rate, 63 or 64 after a schedule switch, 17 after a slot or a self-test
// change. Keep them apart when a check moves.
constexpr int kInvalidSetArgument = 14;
constexpr int kInvalidSchedArgument = 17;
constexpr int kInvalidCommand = 31;
constexpr int kInvalidSlot = 48;
constexpr int kInvalidTime = 49;
constexpr int kInvalidSetRebuild = 63;
constexpr int kInvalidSetVerify = 64;
constexpr int kInvalidSetSelftest = 65;
constexpr int kBasicAdvancedNotSupported = 148;
constexpr int kFeatureNotSupported = 149;
constexpr int kInvalidRate = 150;
constexpr int kInvalidTaskMode = 159;

// A start is held as minutes since Sunday 00:00, so Wednesday 3:00am is 3 * 1440 + 3 * 60 = 4500.
// dayOf turns that back into 4500 / 1440 = 3 and hourOf into 180 / 60 = 3. The latest start an add
// can build, Saturday 11:00pm, is 10020, which lies below both limits that follow.
constexpr int kMinutesPerDay = 1440;
// Starts above this are empty entries in the listings.
constexpr uint16_t kLastListedStart = 10064;
// Starts above this are free slots for an add.
constexpr uint16_t kLastTakenStart = 10065;
// Written as the start when a slot is removed. At 65535 it is above both limits, so the listings
// show dashes for the slot and the next add can take it again.
constexpr uint16_t kNoStart = 0xFFFF;
// Also the modulus in dayOf, where it stands for the days of the week. The two sevens are separate
// facts: a different slot count would need its own constant there, or the day names would shift.
constexpr int kSlots = 7;
// The verify state in which the weekly preferred start applies and the slots do not.
// setBasicVerify brings it about by switching the verify schedule off.
constexpr int kVerifyStateBasic = 2;
// The schedule's switch with scheduled verifies on.
constexpr int kVerifyStateScheduled = 1;

// Both tables are indexed by day number with Sunday as 0, the same numbering that starts are built
// from. The index must be within 0..6, which dayOf ensures by its modulus.
const char* const kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};

// The day of a start, whatever the start holds.
int dayOf(uint16_t start) { return start / kMinutesPerDay % kSlots; }
// Minutes past the hour are dropped: 8641 is one minute past midnight on Saturday and yields hour
// 0, shown as 12:00 in the morning.
int hourOf(uint16_t start) { return start % kMinutesPerDay / 60; }

// The hour on the 12-hour clock: 0 and 12 read 12.
[[nodiscard]] int twelveHour(int hour) {
  // Midnight needs its own case, as 0 would otherwise be printed as it is. Noon stays 12, 13
  // becomes 1 and 23 becomes 11; the caller adds am or pm from the 24-hour value.
  if (hour == 0) return 12;
  return hour > 12 ? hour - 12 : hour;
}

// The hour column of the listings: "3:00am\t\t", "12:00pm\t\t".
std::string listedHour(int hour) {
  return std::to_string(twelveHour(hour)) + ":00" + (hour > 11 ? "pm" : "am") + "\t\t";
}

// One row of the rebuild and verify listings.
std::string windowRow(int slot, uint16_t start, uint16_t duration, const std::string& status) {
  // An empty slot still gets a row, with the status column filled, because the status belongs to
  // the whole schedule and not to one slot. The stored duration is ignored here.
  if (start > kLastListedStart) return std::to_string(slot) + "\t-  \t-   \t\t-          \t" + status;
  // The duration is held in minutes and shown in whole hours, so 240 reads " 4" and 90 would read
  // " 1". Even the largest uint16_t gives 1092, which fits the buffer.
  char hours[16];
  std::snprintf(hours, sizeof hours, "%2d", duration / 60);
  return std::to_string(slot) + "\t" + kDayShort[dayOf(start)] + "\t" + listedHour(hourOf(start)) +
         hours + " hr(s)" + "\t" + status;
}

}  // namespace

// ---- modes and rates ----

std::optional<QZ_Exception> ControllerGastel::warnLowLatencyRate(int mode, const std::string& task) {
  // Whether the mode exists decides the change: a question that cannot be
  // answered fails it before it is sent.
  if (!unitquery::answered(CmlSupportsLowLatencyTaskMode, address)) throwCliError(kFeatureNotSupported);
  // Adaptive mode needs no look at the rate, but it has already passed the support question, so
  // both modes are refused on a controller without the feature.
  if (mode != 1) return std::nullopt;
  // The rate decides only the warning.
  return judgeWarning(
      [&] {
        // A failed read here does not stop the mode change. judgeWarning hands the error back as a
        // value, and the caller throws it once the change is made.
        uint32_t rate = 0;
        if ((task == "verify" ? CmlGetVerifyRate(address, &rate) : CmlGetRebuildRate(address, &rate)) != 0)
          throwLibraryError();
        if (rate == 1) {
          std::cout << "\nWARNING: For the background task, setting mode to "
                    << "'low latency' and\nrate=1 (fastest I/O; slowest " << task << ")"
                    << " may cause the task to never\ncomplete if host"
                    << " I/O is active.\n\n";
        }
      },
      "\nWARNING: The " + task + " task rate could not be read: whether 'low latency'\n" +
          "and the rate may cause the task to never complete could not be judged.\n\n");
}

namespace {

// The mode word: 0 adaptive, 1 low latency; CLI error 159 for another.
[[nodiscard]] int taskMode(const std::string& value) {
  // The comparison is exact, so letter case matters here. The numbers returned are the ones
  // written to the controller.
  if (value == "adaptive") return 0;
  if (value == "lowlatency") return 1;
  Controller::throwCliError(kInvalidTaskMode);
}

}  // namespace

int ControllerGastel::setRebuildTaskMode(std::stringstream& words, const std::string& attribute,
                                         int rateFlag) {
  return setTaskMode(words, attribute, rateFlag, false);
}

int ControllerGastel::setVerifyTaskMode(std::stringstream& words, const std::string& attribute,
                                        int rateFlag) {
  return setTaskMode(words, attribute, rateFlag, true);
}

int ControllerGastel::setTaskMode(std::stringstream& words, const std::string& attribute,
                                  int rateFlag, bool verify) {
  // Surplus words are refused before anything is read, printed or written, so a mistyped command
  // leaves the controller as it was.
  if (wordsRemain(words)) throwCliError(kInvalidCommand);
  const std::string value = valueOf(attribute);
  // With rateFlag 1 the attribute carries a rate, not a mode word. Every character must be a
  // digit, so "-1" and "3x" end in error 150; the range of the number is left to the rate setter,
  // which takes its value from a stream.
  if (rateFlag == 1) {
    for (char c : value)
      if (!std::isdigit(static_cast<unsigned char>(c))) throwCliError(kInvalidRate);
    std::stringstream rate(value);
    return verify ? setVerifyRate(rate) : setRebuildRate(rate);
  }
  const int mode = taskMode(value);
  // An error kept here means the warning could not be judged. It is held until the mode is written
  // and "Done" printed, so the command can change the mode and still end in failure.
  const std::optional<QZ_Exception> unjudged = warnLowLatencyRate(mode, verify ? "verify" : "rebuild");
  std::cout << "Setting " << (verify ? "Verify" : "Rebuild") << " background task mode of /" << name
            << " to [" << value << "]";
  // taskMode returned 0 or 1, so the narrowing cast loses nothing.
  const int result = verify ? theAuditLog->setVerifyMode(address, static_cast<uint8_t>(mode))
                            : theAuditLog->setRebuildMode(address, static_cast<uint8_t>(mode));
  if (result != 0) throwLibraryError();
  std::cout << " ... Done\n";
  if (unjudged) throw *unjudged;
  return 0;
}

// Shows either the rate (rateFlag 1) or the mode. showAll 1 selects the short wording meant to
// stand among other lines, and it also changes what happens when the controller lacks the mode.
int ControllerGastel::showTaskMode(int task, int rateFlag, int showAll) {
  const std::string prefix = "/" + name + " ";
  const std::string taskText = task == 0 ? "Rebuild" : "Verify";
  if (rateFlag == 1) {
    uint32_t value = 0;
    if ((task == 0 ? CmlGetRebuildRate(address, &value) : CmlGetVerifyRate(address, &value)) != 0)
      throwLibraryError();
    // The unsigned reading is shown as a signed number, so 0xFFFFFFFF would appear as -1 in the
    // short form.
    const int rate = static_cast<int32_t>(value);
    if (showAll == 1) {
      std::cout << prefix << taskText << " Rate = " << rate << "\n";
      return 0;
    }
    const std::string head = prefix + taskText + " background task rate = " + std::to_string(rate);
    switch (rate) {
      case 1:
        std::cout << head << " (fastest I/O; slowest " << taskText << ")\n";
        break;
      case 2:
        std::cout << head << " (faster I/O; slower " << taskText << ")\n";
        break;
      case 3:
        std::cout << head << " (balanced " << taskText << " and I/O)\n";
        break;
      case 4:
        std::cout << head << " (faster " << taskText << "; slower I/O)\n";
        break;
      case 5:
        std::cout << head << " (fastest " << taskText << "; slowest I/O)\n";
        break;
      // A rate outside 1..5 prints nothing in the long form, as the heading is sent out by the
      // cases themselves. The short form above prints whatever number was read.
      default:
        break;
    }
    return 0;
  }
  uint32_t supported = 0;
  if (CmlSupportsLowLatencyTaskMode(address, &supported) != 0) throwLibraryError();
  // In the short form an unsupported mode is left out without a word, so the rest of a combined
  // listing can go on. Asked for by itself, it is error 149.
  if (supported != 1) {
    if (showAll == 1) return 0;
    throwCliError(kFeatureNotSupported);
  }
  const int mode = unitquery::lowLatencyMode(address, task == 1) ? 1 : 0;
  std::cout << prefix << taskText << (showAll == 1 ? " Mode = " : " background task mode = ")
            << (mode == 1 ? "Low Latency\n" : "Adaptive\n");
  return 0;
}

// ---- switching tasks on and off ----

bool ControllerGastel::setRateOfValue(std::stringstream& words, const std::string& value,
                                      bool verify) {
  // The first character decides: "3" is taken as a rate, "3x" is claimed as a rate and then
  // refused with error 150, and "enable" returns false so that the caller tries its own words.
  // Callers must therefore ask this first and stop on true.
  if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) return false;
  if (!allDigits(value)) throwCliError(kInvalidRate);
  if (wordsRemain(words)) throwCliError(kInvalidSetArgument);
  std::stringstream rate(value);
  if (verify)
    setVerifyRate(rate);
  else
    setRebuildRate(rate);
  return true;
}

int ControllerGastel::setRebuildTask(std::stringstream& words, const std::string& attribute) {
  const std::string value = valueOf(attribute);
  // A true result means the rate has been set and the command is finished. The word tests below
  // see values that do not start with a digit.
  if (setRateOfValue(words, value, false)) return 0;
  if (value == "enable")
    enableRebuildSchedule(words);
  else if (value == "disable")
    disableRebuildSchedule(words);
  else
    throwCliError(kInvalidSetRebuild);
  return 0;
}

void ControllerGastel::enableRebuildSchedule(std::stringstream& words) {
  switchRebuildSchedule(words, true);
}
void ControllerGastel::disableRebuildSchedule(std::stringstream& words) {
  switchRebuildSchedule(words, false);
}

void ControllerGastel::switchRebuildSchedule(std::stringstream& words, bool enable) {
  // Checked before the progress text and the write, so a surplus word leaves no half-printed line
  // and no changed switch.
  if (wordsRemain(words)) throwCliError(kInvalidSetRebuild);
  std::cout << (enable ? "Enabling" : "Disabling") << " scheduled rebuilds on controller /c"
            << number << " ..." << std::flush;
  const int result = enable ? theAuditLog->enableRebuildSchedule(address)
                            : theAuditLog->disableRebuildSchedule(address);
  // "Failed." closes the open progress line before the exception leaves, so that later text starts
  // on a line of its own.
  if (result != 0) {
    std::cout << "Failed." << std::endl;
    throwLibraryError();
  }
  std::cout << " Done." << std::endl;
}

// "advanced" ends in the same write as "enable"; it differs in first requiring that the controller
// knows basic verify. "basic" alone may be followed by a preferred time, which setBasicVerify
// reads from the remaining words.
int ControllerGastel::setVerifyTask(std::stringstream& words, const std::string& attribute) {
  const std::string value = valueOf(attribute);
  if (setRateOfValue(words, value, true)) return 0;
  if (value == "enable") {
    enableVerifySchedule(words);
  } else if (value == "disable") {
    disableVerifySchedule(words);
  } else if (value == "basic" || value == "advanced") {
    // Only these two depend on the controller's answer.
    if (!basicVerifyAnswer()) throwCliError(kBasicAdvancedNotSupported);
    if (value == "basic")
      setBasicVerify(words);
    else
      enableVerifySchedule(words);
  } else {
    throwCliError(kInvalidSetVerify);
  }
  return 0;
}

void ControllerGastel::enableVerifySchedule(std::stringstream& words) {
  switchVerifySchedule(words, true);
}
void ControllerGastel::disableVerifySchedule(std::stringstream& words) {
  switchVerifySchedule(words, false);
}

void ControllerGastel::switchVerifySchedule(std::stringstream& words, bool enable) {
  if (wordsRemain(words)) throwCliError(kInvalidSetVerify);
  std::cout << (enable ? "Enabling" : "Disabling") << " scheduled verifies on controller /c"
            << number << " ... ";
  const int result = enable ? theAuditLog->enableVerifySchedule(address)
                            : theAuditLog->disableVerifySchedule(address);
  if (result != 0) throwLibraryError();
  std::cout << " Done." << std::endl;
}

void ControllerGastel::setBasicVerify(std::stringstream& words) {
  // The starting hour of 12 matters when pref= names a day without an hour: Monday alone becomes
  // noon, 1 * 1440 + 12 * 60 = 2160. With no pref= word at all, these values do not form the
  // start; the fixed default does.
  int day = 6;
  uint64_t hour = 12;
  bool defaultStart = true;
  std::string word;
  if (words >> word) {
    if (word.find("pref=") == std::string::npos) throwCliError(kInvalidSetVerify);
    std::string pref = valueOf(word);
    const size_t lastColon = pref.rfind(':');
    // The form expected is a three-letter day, or the day, a colon and an hour. A length of four
    // catches "mon:" with its hour missing, and a last colon beyond index 4 catches "mon:10:30",
    // where it stands at index 6.
    if (pref.size() == 4 || (lastColon != std::string::npos && lastColon > 4))
      throwCliError(kInvalidSetVerify);
    Shell::replaceWithBlank(pref, ':');
    std::stringstream parts(pref);
    std::string dayWord;
    parts >> dayWord;
    day = dayIndex(dayWord);
    std::string hourWord;
    // A missing hour is allowed and keeps the 12 set above; an hour that is present must be a
    // number up to 23.
    if (parts >> hourWord && typed::readNumber(hourWord, 23, &hour) != typed::Read::kNumber)
      throwCliError(kInvalidTime);
    defaultStart = false;
    if (wordsRemain(parts)) throwCliError(kInvalidSchedArgument);
  }
  // The last check of the input. Everything after it talks to the controller, so all refusals of
  // the command line come before the first write.
  if (wordsRemain(words)) throwCliError(kInvalidSchedArgument);
  // The default 8641 is Saturday, one minute after midnight: 6 * 1440 = 8640, plus 1. The largest
  // chosen start is 6 * 1440 + 23 * 60 = 10020, so the cast to uint16_t cannot cut it.
  const uint16_t start =
      defaultStart ? 8641 : static_cast<uint16_t>(day * kMinutesPerDay + static_cast<int>(hour) * 60);
  // Basic verify takes two writes: the schedule's switch, then the weekly
  // start. The switch as it was is read first, so that a start the
  // controller refuses can switch it back: the setting is whole or absent.
  uint8_t before = 0;
  if (CmlGetVerifyState(address, &before) != 0) throwLibraryError();
  if (theAuditLog->disableVerifySchedule(address) != 0) throwLibraryError();
  std::cout << "Setting /c" << number << " basic verify preferred" << " time to [";
  // The default needs its own text: hour still holds 12 in that case, and the general branch would
  // print 12:00PM for a start just after midnight.
  char hourPart[32];
  if (defaultStart)
    std::snprintf(hourPart, sizeof hourPart, "%d:00%s]", 12, "AM");
  else
    std::snprintf(hourPart, sizeof hourPart, "%d:00%s]", twelveHour(static_cast<int>(hour)),
                  hour > 11 ? "PM" : "AM");
  std::cout << kDayShort[day] << ", " << hourPart;
  if (CmlSetVerifyPreferredStart(address, start) != 0) {
    // Taken before the switch back, which makes a library call of its own and could replace the
    // last error. The user is told why the start was refused, not how the restore went.
    const QZ_Exception refused = lastApiError();
    std::cout << " ... Failed." << std::endl;
    // Only scheduled verifies can be switched back; any other switch the
    // controller had is not one this tool writes.
    const bool back = before == kVerifyStateBasic ||
                      (before == kVerifyStateScheduled && theAuditLog->enableVerifySchedule(address) == 0);
    if (!back)
      std::cout << "Verify on /c" << number << " is left in basic verify: it could not be set back." << std::endl;
    throw refused;
  }
  std::cout << " ... Done.\n";
}

int ControllerGastel::setSelftestTask(std::stringstream& words, const std::string& attribute) {
  const std::string value = valueOf(attribute);
  // One bit for each test: 1 is UDMA, 2 is SMART, and 3 covers both when no task= word narrows it.
  uint16_t mask = 3;
  std::string word;
  if (words >> word) {
    if (word.find("task=") == std::string::npos) throwCliError(kInvalidSetSelftest);
    const std::string kind = valueOf(word);
    if (kind == "udma")
      mask = 1;
    else if (kind == "smart")
      mask = 2;
    else
      throwCliError(kInvalidSetSelftest);
  }
  const char* const what = mask == 3 ? "all selftests" : mask == 1 ? "UDMA selftest" : "SMART selftest";
  if (value == "enable") {
    std::cout << "Sending commands to enable " << what << " ... ";
    enableSelftestTasks(words, mask);
  } else if (value == "disable") {
    std::cout << "Sending commands to disable " << what << " ... ";
    disableSelftestTasks(words, mask);
  } else {
    throwCliError(kInvalidSetSelftest);
  }
  return 0;
}

void ControllerGastel::enableSelftestTasks(std::stringstream& words, uint16_t mask) {
  changeSelftestTasks(words, mask, true);
}
void ControllerGastel::disableSelftestTasks(std::stringstream& words, uint16_t mask) {
  changeSelftestTasks(words, mask, false);
}

void ControllerGastel::changeSelftestTasks(std::stringstream& words, uint16_t mask, bool enable) {
  if (wordsRemain(words)) throwCliError(kInvalidSchedArgument);
  uint16_t flags = 0;
  // Both tests share one flag word, so it is read, changed and written whole. With flags 3,
  // disabling UDMA gives 3 & ~1 = 2 and SMART stays on. A failed read must stop here, or the other
  // test's bit would be overwritten from a guess.
  if (CmlGetSelftestMask(address, &flags) != 0) throwLibraryError();
  flags = enable ? static_cast<uint16_t>(flags | mask) : static_cast<uint16_t>(flags & ~mask);
  if (theAuditLog->setSelftestFlags(address, &flags) != 0) throwLibraryError();
  std::cout << (enable ? "Done. \n" : "Done.  \n");
}

// ---- schedule listings ----

void ControllerGastel::readSchedule(CmlSchedule* schedule) {
  // One call fills the slots of all three tasks, and each caller picks its own fields. Clearing
  // first keeps stack contents out of anything the call leaves unwritten, but a zero start reads
  // as Sunday midnight, not as empty, so the result must not be used after a failure.
  std::memset(schedule, 0, sizeof *schedule);
  if (CmlGetTaskSchedule(address, schedule) != 0) throwLibraryError();
}

// The slots of a listing are one read of every slot: one that fails
// withholds the listing. The state its status column shows is read apart:
// one that cannot be read marks that column unread, named.
void ControllerGastel::showRebuildSchedule() {
  uint8_t state = 0;
  const bool stateRead = CmlGetRebuildScheduleState(address, &state) == 0;
  if (!stateRead) showUnread("The rebuild schedule state of /" + name, lastApiError());
  CmlSchedule schedule;
  readSchedule(&schedule);
  // States 0 and 2 both read as disabled and other values as enabled. The word is worked out once
  // and repeated in every row.
  const std::string status = !stateRead                  ? std::string(report::kUnread)
                             : state == 0 || state == 2 ? "disabled"
                                                        : "enabled";
  std::cout << "\n"
            << "Rebuild Schedule for Controller /c" << number << "\n"
            << std::string(56, '=') << "\n"
            << "Slot\tDay\tHour\t\tDuration\tStatus\n"
            << std::string(56, '-') << std::endl;
  // Slots are numbered from 1 on screen, the same numbers the remove commands take, and from 0 in
  // the schedule.
  for (int i = 0; i < kSlots; ++i) {
    const CmlScheduleSlot& s = schedule.slot[i];
    std::cout << windowRow(i + 1, s.rebuildStart, s.rebuildDuration, status) << std::endl;
  }
}

void ControllerGastel::showVerifySchedule() {
  uint8_t state = 0;
  const bool stateRead = CmlGetVerifyState(address, &state) == 0;
  if (!stateRead) showUnread("The verify state of /" + name, lastApiError());
  CmlSchedule schedule;
  readSchedule(&schedule);
  // The slots' status reads differently with basic verify: without the
  // answer there is nothing to show them by.
  const bool basic = basicVerifyAnswer();
  // With basic verify the state decides between the weekly start and the
  // slots: without it neither is shown.
  if (!stateRead && basic) return;
  // In this state the weekly start replaces the slot table altogether. A start of 2160 gives day 1
  // and hour 12 and prints as Monday, 12:00PM.
  if (basic && state == kVerifyStateBasic) {
    uint16_t start = 0;
    if (CmlGetVerifyPreferredStart(address, &start) != 0) throwLibraryError();
    const int hour = hourOf(start);
    std::cout << "/c" << number << " basic verify weekly " << "preferred start: "
              << kDayLong[dayOf(start)] << ", " << twelveHour(hour) << ":00"
              << (hour > 11 ? "PM\n" : "AM\n");
    return;
  }
  // Where basic verify exists, the last column is headed AdvVerify and holds "on" or nothing;
  // elsewhere it is Status with enabled or disabled. An unread state shows the unread mark, and
  // with basic verify that case has already returned.
  std::string status;
  if (!stateRead)
    status = report::kUnread;
  else if (basic)
    status = state == 1 ? "on" : "";
  else
    status = state == 1 ? "enabled" : "disabled";
  std::cout << "\nVerify Schedule for Controller /c" << number << "\n"
            << std::string(56, '=') << "\n"
            << (basic ? "Slot\tDay\tHour\t\tDuration\tAdvVerify\n" : "Slot\tDay\tHour\t\tDuration\tStatus\n")
            << std::string(56, '-') << "\n";
  for (int i = 0; i < kSlots; ++i) {
    const CmlScheduleSlot& s = schedule.slot[i];
    std::cout << windowRow(i + 1, s.verifyStart, s.verifyDuration, status) << std::endl;
  }
  std::cout << std::endl;
}

void ControllerGastel::showSelftestSchedule() {
  uint16_t flags = 0;
  const bool flagsRead = CmlGetSelftestMask(address, &flags) == 0;
  if (!flagsRead) showUnread("The selftest state of /" + name, lastApiError());
  CmlSchedule schedule;
  readSchedule(&schedule);
  // The column shows the SMART bit alone. Flags of 1, with just UDMA on, read as disabled here.
  const std::string status = !flagsRead ? std::string(report::kUnread) : (flags & 2) ? "enabled" : "disabled";
  std::cout << "\n"
            << "Selftest Schedule for Controller /c" << number << "\n"
            << std::string(43, '=') << "\n"
            << "Slot\tDay\tHour\t\tSMART\n"
            << std::string(43, '-') << "\n";
  for (int i = 0; i < kSlots; ++i) {
    const uint16_t start = schedule.slot[i].selftestStart;
    if (start > kLastListedStart)
      std::cout << i + 1 << "\t-  \t-   \t\t" << status << std::endl;
    else
      std::cout << i + 1 << "\t" << kDayShort[dayOf(start)] << "\t" << listedHour(hourOf(start))
                << status << std::endl;
  }
}

// ---- adding schedule slots ----

void ControllerGastel::addRebuildSlot(int day, int hour, int hours) { addWindow(true, day, hour, hours); }
void ControllerGastel::addVerifySlot(int day, int hour, int hours) { addWindow(false, day, hour, hours); }

void ControllerGastel::addWindow(bool rebuild, int day, int hour, int hours) {
  CmlSchedule schedule;
  // Takes the first free slot. day, hour and hours are not checked again: callers must have
  // brought them within 0..6, 0..23 and 1..24, as day also indexes the name table.
  readSchedule(&schedule);
  int slot = 0;
  for (int i = 0; i < kSlots && slot == 0; ++i) {
    const uint16_t start = rebuild ? schedule.slot[i].rebuildStart : schedule.slot[i].verifyStart;
    if (start > kLastTakenStart) slot = i + 1;
  }
  const char* const task = rebuild ? "rebuild" : "verify";
  // Zero means no free slot, since found slots count from 1. This path returns normally instead of
  // throwing, so the caller carries on and the failure is recorded through the shell, if there is
  // one.
  if (slot == 0) {
    std::cout << (rebuild ? "Rebuild" : "Verify") << " schedule full - "
              << "delete one or more slots before adding.\n\n";
    // Nothing was added: the run fails after the text.
    if (theShell != nullptr) theShell->noteFailure();
    return;
  }
  std::cout << "Adding scheduled " << task << " to slot " << slot << " for ";
  // Monday 14:00 for 3 hours gives 1440 + 840 = 2280 and 180 minutes, and is confirmed as [Mon,
  // 2:00PM, 3hr(s)]. The write takes the slot counted from 0, hence slot - 1.
  const uint32_t start = static_cast<uint32_t>(day * kMinutesPerDay + hour * 60);
  const uint32_t minutes = static_cast<uint32_t>(hours * 60);
  const int result = rebuild ? theAuditLog->setRebuildTask(address, slot - 1, start, minutes)
                             : theAuditLog->setVerifyTask(address, slot - 1, start, minutes);
  if (result != 0) throwLibraryError();
  char text[64];
  std::snprintf(text, sizeof text, "[%s, %d:00%s, %dhr(s)]", kDayShort[day], twelveHour(hour),
                hour >= 12 ? "PM" : "AM", hours);
  std::cout << text << " ... Done." << "\n";
}

void ControllerGastel::addSelftestSlot(int day, int hour) {
  CmlSchedule schedule;
  readSchedule(&schedule);
  // The same search as for windows, on the self-test starts. Each task has its own seven starts,
  // so a full rebuild schedule does not block a self-test.
  int slot = 0;
  for (int i = 0; i < kSlots && slot == 0; ++i)
    if (schedule.slot[i].selftestStart > kLastTakenStart) slot = i + 1;
  if (slot == 0) {
    std::cout << "Selftest schedule full - " << "delete one or more slots before adding.\n\n";
    if (theShell != nullptr) theShell->noteFailure();
    return;
  }
  std::cout << "Adding scheduled selftest to slot " << slot << " for ";
  if (theAuditLog->setSelftestTask(address, slot - 1, static_cast<uint32_t>(day * kMinutesPerDay + hour * 60)) != 0)
    throwLibraryError();
  char text[48];
  std::snprintf(text, sizeof text, "[%s, %d:00%s] ... Done.\n", kDayShort[day], twelveHour(hour),
                hour > 11 ? "PM" : "AM");
  std::cout << text;
}

int ControllerGastel::basicVerifyState() {
  // The 0 returned here looks the same as a state of 0 read from the controller. That is enough
  // for a caller comparing with the basic state, but it cannot tell whether basic verify is
  // supported.
  if (!basicVerifyAnswer()) return 0;
  uint8_t state = 0;
  if (CmlGetVerifyState(address, &state) != 0) throwLibraryError();
  return state;
}

std::optional<QZ_Exception> ControllerGastel::warnAdvancedVerifyOnly(const char* change) {
  // The verify state decides only the warning: one that cannot be read
  // leaves the change to go on, and the command fails afterwards.
  return judgeWarning(
      [&] {
        if (basicVerifyState() == kVerifyStateBasic)
          std::cout << "WARNING: A background verify task " << change
                    << " the schedule,\nhowever, this operation is associated "
                    << "with Advanced Verify only,\nand not Basic Verify.\n\n";
      },
      "WARNING: The verify state could not be read: whether this operation is\n"
      "associated with Advanced Verify only could not be judged.\n\n");
}

int ControllerGastel::addTaskSchedule(const std::string& schedule, const std::string& task, int) {
  if (schedule.empty()) throwCliError(kInvalidSlot);
  // The colons become blanks so the parts can be read as words: "wed:3:4" turns into day "wed",
  // hour 3 and duration 4.
  std::string text = schedule;
  Shell::replaceWithBlank(text, ':');
  std::stringstream parts(text);
  std::string dayWord;
  parts >> dayWord;
  // The hour, and the duration of a window, as numbers of their own words.
  auto numberWord = [&parts](uint64_t low, uint64_t high) {
    std::string word;
    parts >> word;
    const auto value = typed::number(word, high);
    // The upper bound is applied while the number is read and the lower one here, so a duration of
    // 0 is refused although it is below 24.
    if (!value || *value < low) throwCliError(kInvalidTime);
    return static_cast<int>(*value);
  };
  const int hour = numberWord(0, 23);
  // A self-test has a start but no duration. A third part in its schedule is left unread and
  // refused by the next check.
  const int hours = task != "selftest" ? numberWord(1, 24) : 0;
  if (wordsRemain(parts)) throwCliError(kInvalidSchedArgument);
  // dayIndex is called in the branches, after the numbers, so a bad hour or duration is reported
  // before the day word is looked at.
  if (task == "rebuild") {
    addRebuildSlot(dayIndex(dayWord), hour, hours);
  } else if (task == "verify") {
    const std::optional<QZ_Exception> unjudged = warnAdvancedVerifyOnly("will be added to");
    addVerifySlot(dayIndex(dayWord), hour, hours);
    // Thrown after the add has run, so the new slot stays even though the command fails. It is
    // also thrown when the schedule was full, as addVerifySlot then returns normally.
    if (unjudged) throw *unjudged;
  } else if (task == "selftest") {
    addSelftestSlot(dayIndex(dayWord), hour);
  }
  return 0;
}

// ---- removing schedule slots ----

void ControllerGastel::removeRebuildSlot(int slot) {
  std::cout << "Removing scheduled rebuild slot [" << slot << "] ... ";
  // Removing is writing the no-start value with a duration of 0; no slots move up, so the others
  // keep their numbers. The slot must already be within 1..7.
  if (theAuditLog->setRebuildTask(address, slot - 1, kNoStart, 0) != 0) throwLibraryError();
  std::cout << "Done." << std::endl;
}

void ControllerGastel::removeSelftestSlot(int slot) {
  std::cout << "Removing scheduled selftest slot [" << slot << "] ... ";
  if (theAuditLog->setSelftestTask(address, slot - 1, kNoStart) != 0) throwLibraryError();
  std::cout << "Done." << std::endl;
}

void ControllerGastel::removeVerifySlot(int slot) {
  std::string progress;
  // With basic verify the last task must stay.
  if (basicVerifyAnswer()) {
    CmlSchedule schedule;
    readSchedule(&schedule);
    int taken = 0;
    for (int i = 0; i < kSlots; ++i)
      if (schedule.slot[i].verifyStart <= kLastListedStart) ++taken;
    // Tested before the last-task rule. With slot 1 alone in use, removing slot 4 reports that it
    // is already gone and notes no failure, while removing slot 1 is refused below. The index
    // relies on callers having checked the slot for 1..7.
    if (schedule.slot[slot - 1].verifyStart == kNoStart) {
      std::cout << "Task has already been deleted.\n";
      return;
    }
    if (taken == 1) {
      std::cout << "Cannot delete last scheduled task. At least one task must remain.\n";
      // The slot stays: the run fails after the text.
      if (theShell != nullptr) theShell->noteFailure();
      return;
    }
    progress = "Removing scheduled verify slot [" + std::to_string(slot) + "]... ";
  } else {
    progress = "Removing scheduled verify slot " + std::to_string(slot) + " ... ";
  }
  std::cout << progress;
  if (theAuditLog->setVerifyTask(address, slot - 1, kNoStart, 0) != 0) throwLibraryError();
  std::cout << "Done." << std::endl;
}

int ControllerGastel::removeTaskSchedule(int slot, const std::string& task) {
  // Guards the slot - 1 used by all three removals, including the direct array index in
  // removeVerifySlot.
  if (slot < 1 || slot > kSlots) throwCliError(kInvalidSlot);
  if (task == "rebuild") {
    removeRebuildSlot(slot);
  } else if (task == "verify") {
    // Whether the controller runs basic verify decides the removal itself:
    // an inquiry that failed fails it before any warning.
    requireBasicVerifyAnswer();
    const std::optional<QZ_Exception> unjudged = warnAdvancedVerifyOnly("may be deleted from");
    removeVerifySlot(slot);
    if (unjudged) throw *unjudged;
  } else if (task == "selftest") {
    removeSelftestSlot(slot);
  }
  return 0;
}

// ---- the older "sched" syntax ----

namespace {

// The number of a word that is `letter` followed by digits, within
// [low, high]; CLI error 49 for anything else.
[[nodiscard]] int letterNumber(std::stringstream& words, char letter, long low, long high) {
  std::string word;
  // "d3" with letter d gives 3. A bare "d", another letter or a sign after the letter is refused
  // before the number is read.
  if (!(words >> word) || word.size() < 2 || word[0] != letter ||
      !std::isdigit(static_cast<unsigned char>(word[1])))
    Controller::throwCliError(kInvalidTime);
  const auto value = typed::number(std::string_view(word).substr(1), static_cast<uint64_t>(high));
  // The upper bound was applied in reading; this adds the lower one, which is what refuses "t0".
  if (!value || *value < static_cast<uint64_t>(low)) Controller::throwCliError(kInvalidTime);
  return static_cast<int>(*value);
}

// The slot number of an older-syntax remove: 1..7, nothing after it.
[[nodiscard]] int olderSlot(std::stringstream& words) {
  std::string word;
  if (!(words >> word)) Controller::throwCliError(kInvalidSlot);
  const auto slot = typed::number(word, kSlots);
  // Together with the limit of seven above, this gives the removals the 1..7 range they depend on,
  // since this path does not pass through removeTaskSchedule.
  if (!slot || *slot < 1) Controller::throwCliError(kInvalidSlot);
  if (wordsRemain(words)) Controller::throwCliError(kInvalidSchedArgument);
  return static_cast<int>(*slot);
}

}  // namespace

void ControllerGastel::rebuildAddCommand(std::stringstream& words) {
  // The words must come in this order. "d3 h3 t4" reaches addRebuildSlot as 3, 3, 4, which stores
  // start 4500 and 240 minutes, the same as Wednesday at 3 for 4 hours in the newer syntax.
  const int day = letterNumber(words, 'd', 0, 6);
  const int hour = letterNumber(words, 'h', 0, 23);
  const int hours = letterNumber(words, 't', 1, 24);
  if (wordsRemain(words)) throwCliError(kInvalidSchedArgument);
  addRebuildSlot(day, hour, hours);
}

void ControllerGastel::verifyAddCommand(std::stringstream& words) {
  const int day = letterNumber(words, 'd', 0, 6);
  const int hour = letterNumber(words, 'h', 0, 23);
  const int hours = letterNumber(words, 't', 1, 24);
  if (wordsRemain(words)) throwCliError(kInvalidSchedArgument);
  // This path goes straight to the add, without the Advanced Verify warning that addTaskSchedule
  // gives first.
  addVerifySlot(day, hour, hours);
}

void ControllerGastel::selftestAddCommand(std::stringstream& words) {
  const int day = letterNumber(words, 'd', 0, 6);
  const int hour = letterNumber(words, 'h', 0, 23);
  // There is no duration word for a self-test, so a "t" word ends here as a surplus word.
  if (wordsRemain(words)) throwCliError(kInvalidSchedArgument);
  addSelftestSlot(day, hour);
}

void ControllerGastel::rebuildRemoveCommand(std::stringstream& words) {
  removeRebuildSlot(olderSlot(words));
}
void ControllerGastel::verifyRemoveCommand(std::stringstream& words) {
  // The rule that the last verify task must stay holds for this syntax too, because
  // removeVerifySlot applies it itself.
  removeVerifySlot(olderSlot(words));
}
void ControllerGastel::selftestRemoveCommand(std::stringstream& words) {
  removeSelftestSlot(olderSlot(words));
}

void ControllerGastel::selftestEnableCommand(std::stringstream& words) {
  olderSelftestSwitch(words, true);
}
void ControllerGastel::selftestDisableCommand(std::stringstream& words) {
  olderSelftestSwitch(words, false);
}

void ControllerGastel::olderSelftestSwitch(std::stringstream& words, bool enable) {
  const char* const action = enable ? "enable" : "disable";
  std::string word;
  // No word after enable or disable means both tests, mask 3.
  if (!(words >> word)) {
    std::cout << "Sending commands to " << action << " all selftest tasks ... ";
    changeSelftestTasks(words, 3, enable);
    return;
  }
  toLowerCase(word);
  if (word.size() < 2 || word[0] != 's' || !std::isdigit(static_cast<unsigned char>(word[1])))
    throwCliError(kInvalidSchedArgument);
  const auto kind = typed::number(std::string_view(word).substr(1), 1);
  if (!kind) throwCliError(kInvalidSchedArgument);
  std::cout << "Sending commands to " << action << " selftest task " << *kind << "...";
  // The digit is a bit position: s0 gives 1 << 0 = 1, the UDMA bit, and s1 gives 1 << 1 = 2, the
  // SMART bit. The limit of 1 in the read above keeps other bits from being touched.
  changeSelftestTasks(words, static_cast<uint16_t>(1u << *kind), enable);
}

// task: 0 rebuild, 1 verify, 2 selftest.
int ControllerGastel::scheduleCommand(std::stringstream& words, int task) {
  std::string word;
  // A schedule command with nothing after it is a request for the listing and writes nothing.
  if (!(words >> word)) {
    if (task == 0)
      showRebuildSchedule();
    else if (task == 1)
      showVerifySchedule();
    else
      showSelftestSchedule();
    return 0;
  }
  if (word == "add") {
    if (task == 0)
      rebuildAddCommand(words);
    else if (task == 1)
      verifyAddCommand(words);
    else
      selftestAddCommand(words);
  } else if (word == "remove") {
    if (task == 0)
      rebuildRemoveCommand(words);
    else if (task == 1)
      verifyRemoveCommand(words);
    else
      selftestRemoveCommand(words);
  } else if (word == "enable" || word == "disable") {
    // The rebuild and verify switches refuse further words, while the self-test ones read an
    // optional "s0" or "s1" first.
    const bool enable = word == "enable";
    if (task == 0)
      enable ? enableRebuildSchedule(words) : disableRebuildSchedule(words);
    else if (task == 1)
      enable ? enableVerifySchedule(words) : disableVerifySchedule(words);
    else
      enable ? selftestEnableCommand(words) : selftestDisableCommand(words);
  } else {
    throwCliError(kInvalidSchedArgument);
  }
  return 0;
}

int ControllerGastel::rebuildScheduleCommand(std::stringstream& words) {
  // The number must agree with the tests in scheduleCommand: 0 and 1 are matched there, and any
  // other value falls into the self-test branches.
  return scheduleCommand(words, 0);
}
int ControllerGastel::verifyScheduleCommand(std::stringstream& words) {
  return scheduleCommand(words, 1);
}
int ControllerGastel::selftestScheduleCommand(std::stringstream& words) {
  return scheduleCommand(words, 2);
}
