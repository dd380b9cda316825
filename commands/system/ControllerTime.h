// Controller times: a u32 count of seconds since 2000-01-01 00:00:00 on the
// controller's clock; a value of 0xFF000000 or more counts seconds since the
// controller's last reboot in its low 24 bits. The texts the battery and
// event reports make of them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace controllertime {

inline constexpr std::uint32_t kRelativeTimeMark = 0xFF000000u;

// The local time value of 2000-01-01 00:00:00 taken without daylight saving.
std::time_t epochBase();

// The text of an event time stamp: asctime of the local time of base +
// stamp, moved back by the daylight-saving offset when that time falls in
// daylight saving; ends with a line feed.
std::string eventTimeText(std::uint32_t stamp);
// asctime of base + seconds without the daylight-saving step.
std::string plainTimeText(std::uint32_t seconds);

// "YYYY/MM/DD  hh:mm:ss" of a firmware time in the Gregorian calendar from
// 2000-01-01 (no time-zone conversion); a relative time shows its low 24
// bits with the year 9999; 0 gives "None". out holds at least 21 bytes.
void formatLearnTime(std::uint32_t firmwareTime, char* out);

// Seconds since 2000-01-01 00:00:00 of a calendar date and time on the same
// clock; false for a date before 2000 or fields out of their ranges.
bool secondsSince2000(int year, int month, int day, int hour, int minute, int second,
                      std::uint32_t* out);

}  // namespace controllertime

// The absolute difference in seconds between 2000-01-01 00:00 local time
// taken with and without daylight saving (0 where the zone has none).
long getDstOffsetSeconds();
