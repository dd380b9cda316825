// The NVRAM event history of the all-in-one log: the event-log sequence
// numbers and every event the controller holds, oldest first.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/element/Adapter.h"
#include "model/controller/Controller.h"
#include "cli/framework/CpController.h"
#include "cli/services/MessageCatalogue.h"
#include "model/manager/RaidManager.h"
#include "commands/controller/CtrlCommand.h"
#include "commands/ops/OpsSupport.h"
#include "commands/ops/SwAliLogCp.h"
#include "qdx/QdxEvents.h"

namespace {

constexpr std::uint32_t kEventSize = 256;
constexpr std::uint32_t kEventsPerRead = 256;
// Locale 0xFFFF (all), class -2 (debug and above).
constexpr std::uint32_t kAllEvents = 0xFE00FFFF;
// The sense bytes start at 56 in the event, so 64 of them end at 120, ahead of the description at
// 128.
constexpr std::uint32_t kSenseBytes = 64;

void emit(const std::string& text) { printMessage(1, text.c_str()); }
void newline() { printMessage(2); }

std::uint32_t u32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

bool SwAliLogCp::isLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// A top byte of 0xFF marks a time counted from boot, whose seconds are in the low 24 bits; other
// stamps count seconds from the start of 2000. 0xFF015F90 holds 90000 seconds and becomes "1:1:0
// ", in days, hours and minutes. The result is 0 in both cases.
int SwAliLogCp::formatEventTime(std::uint32_t stamp, std::string* out) {
  bool bootRelative = false;
  if ((stamp >> 24) == 0xFF) {
    stamp &= 0x00FFFFFF;
    bootRelative = true;
  }
  std::uint32_t days = stamp / 86400;
  const std::uint32_t rest = stamp % 86400;
  const std::uint32_t hours = rest / 3600;
  const std::uint32_t minutes = rest % 3600 / 60;
  const std::uint32_t seconds = rest % 60;
  if (bootRelative) {
    *out = ctrlcmd::format("%u:%u:%u ", days, hours, minutes);
    return 0;
  }
  int year = 2000;
  while (days > 364) {
    // Days count from 0, so day 365 of a leap year is 31 December and must stay in that year.
    // Subtracting 366 from it would wrap the unsigned value.
    if (days == 365 && isLeapYear(year)) break;
    days -= isLeapYear(year) ? 366 : 365;
    ++year;
  }
  static const std::uint32_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 1;
  if (days >= 31) {
    days -= 31;
    month = 2;
    // February is settled here with the leap day, so the table is used from March on. Day 59 of
    // 2000 leaves 28 after January, which is below 29 and gives 29 February.
    const std::uint32_t february = isLeapYear(year) ? 29 : 28;
    if (days >= february) {
      days -= february;
      month = 3;
      while (month <= 12 && days >= kMonthDays[month - 1]) {
        days -= kMonthDays[month - 1];
        ++month;
      }
    }
  }
  *out = ctrlcmd::format("%02d-%02d-%02u,%02u:%02u:%02u ", year - 2000, month, days + 1, hours, minutes, seconds);
  return 0;
}

std::string SwAliLogCp::eventLine(const std::uint8_t* event, std::uint32_t sequence) {
  std::string line = ctrlcmd::format("%d: ", static_cast<int>(sequence));
  std::string time;
  formatEventTime(u32At(event + 4), &time);
  line += time;
  // The class is a signed byte: 0xFE is -2, DEBUG. An unlisted negative class is widened before
  // printing, so -3 appears as FFFFFFFD.
  const auto eventClass = static_cast<std::int8_t>(event[15]);
  switch (eventClass) {
    case -2: line += "DEBUG:"; break;
    case -1: line += "BG Work:"; break;
    case 0: line += "Info:"; break;
    case 1: line += "WARNING:"; break;
    case 2: line += "CRITICAL:"; break;
    case 3: line += "FATAL:"; break;
    case 4: line += "DEAD:"; break;
    default: line += ctrlcmd::format("%s %-2X:", "UNDEF-", static_cast<unsigned>(static_cast<int>(eventClass))); break;
  }
  const char* text = reinterpret_cast<const char*>(event + 128);
  // The description may fill its 128 bytes without a terminating zero; the bound stops the read at
  // the event's end.
  std::string description(text, strnlen(text, 128));
  if (event[16] == 1) {
    const std::size_t sense = description.find("Sense:");
    // Keeps "Sense:" and the one character after it, so that the raw bytes from the event replace
    // the text's own sense values. Without that word the description stays whole and the bytes
    // follow it.
    if (sense != std::string::npos && sense + 7 <= description.size()) description.resize(sense + 7);
    line += description;
    // The event holds 64 sense bytes; a larger count shows those.
    const std::uint32_t count = event[37] < kSenseBytes ? event[37] : kSenseBytes;
    for (std::uint32_t i = 0; i < count; ++i) line += ctrlcmd::format("%.2X ", event[56 + i]);
    line += "\n";
  } else {
    line += description + "\n";
  }
  return line;
}

// The snapshot has to be refreshed before the adapter is fetched from it, and the adapter supplies
// both the sequence numbers and the events. A failure in any of these steps is reported and ends
// the section before its heading is printed.
int SwAliLogCp::printEventHistory(CpController* controller) {
  const std::uint8_t index = ops::controllerIndexOf(ops::controllerOf(controller));
  int status = manager_ != nullptr ? manager_->refresh() : -1;
  if (status != 0) return snapshotUnread(0x30022, index, status);
  Adapter* adapter = nullptr;
  status = manager_->getAdapter(&adapter);
  if (status != 0 || adapter == nullptr) return snapshotUnread(0x30023, index, status);
  VZ_EVT_LOG_INFO* info = nullptr;
  status = adapter->getEventLogInfo(&info);
  if (status != 0 || info == nullptr) return printUnread(status != 0 ? status : -1, "NVRAM event history could not be read");
  // The copy fixes the range to read, independent of what happens to the adapter's own record
  // during the event reads.
  const VZ_EVT_LOG_INFO sequence = *info;
  emit("                            NVRAM Event History");
  emit("\n                           ===================");
  newline();
  newline();
  emit("EVENT SEQUENCE INFORMATION");
  emit("\n--------------------------");
  const struct {
    const char* label;
    std::uint32_t value;
  } lines[] = {{"Sequence # of newest event in the log", sequence.newestSeqNum},
               {"Sequence # of oldest event in the log", sequence.oldestSeqNum},
               {"Sequence # of last log clear", sequence.clearSeqNum},
               {"Sequence # of last clean shutdown", sequence.shutdownSeqNum},
               {"Sequence # of this session boot", sequence.bootSeqNum}};
  for (const auto& l : lines) emit(ctrlcmd::format("\n%-40s : %ld", l.label, static_cast<long>(static_cast<std::int32_t>(l.value))));
  newline();
  emit("EVENT DETAILS");
  emit("\n------------\n");

  // Both ends belong to the range: oldest 100 and newest 700 make 601 events, read in batches of
  // 256, 256 and 89. The count is 64 bits wide because the full range holds 2^32 events, one more
  // than 32 bits can hold.
  std::uint32_t start = sequence.oldestSeqNum;
  // newest before oldest: nothing to read (not a count that wraps).
  std::uint64_t left = sequence.newestSeqNum >= sequence.oldestSeqNum
                           ? static_cast<std::uint64_t>(sequence.newestSeqNum) - sequence.oldestSeqNum + 1
                           : 0;
  const std::size_t maxSize = kEventsPerRead * kEventSize + 8;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[maxSize]);
  // The events printed before a read that fails stay; the ones from there
  // on are named as unread.
  const auto eventsUnread = [&](int failure) {
    // The start is captured by reference, so the message names the first event of the batch that
    // failed.
    return printUnread(failure, ctrlcmd::format("Events from sequence # %u could not be read", start));
  };
  if (!buffer) return eventsUnread(-1);
  while (left > 0) {
    const std::uint32_t size =
        left <= kEventsPerRead ? static_cast<std::uint32_t>(left) * kEventSize + 8 : static_cast<std::uint32_t>(maxSize);
    // Clears the previous batch, so a reply without data counts as zero events instead of printing
    // old ones again.
    std::memset(buffer.get(), 0, maxSize);
    status = adapter->getEvents(start, buffer.get(), size, kAllEvents);
    if (status != 0) return eventsUnread(status);
    // Never more events than the request had room for.
    std::uint32_t count = u32At(buffer.get());
    const std::uint32_t room = (size - 8) / kEventSize;
    if (count > room) count = room;
    // The sequence number is taken from the first event alone; the others in the batch are
    // numbered onward from it.
    const std::uint32_t first = count > 0 ? u32At(buffer.get() + 8) : 0;
    for (std::uint32_t k = 0; k < count; ++k) emit(eventLine(buffer.get() + 8 + kEventSize * k, first + k));
    // A full batch means more may follow, so the start moves on by 256. A shorter one is taken as
    // the end of the log, which also ends the loop when a read returns no events.
    if (count >= kEventsPerRead) {
      left = left > count ? left - count : 0;
      start += count;
    } else {
      left = 0;
    }
  }
  return 0;
}
