#include "commands/system/ControllerTime.h"

#include <cstdio>

namespace controllertime {
namespace {

std::time_t makeEpoch(int isDst) {
  std::tm start{};
  start.tm_year = 100;
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_isdst = isDst;
  return std::mktime(&start);
}

std::string asctimeOf(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return "\n";
  char text[64] = {};
  if (asctime_r(&local, text) == nullptr) return "\n";
  return text;
}

// Year, month (1-12) and day of a count of days since 2000-01-01.
void civilFromDays(std::uint32_t days, int* year, int* month, int* day) {
  // Days since 0000-03-01 of the proleptic Gregorian calendar.
  const long long z = static_cast<long long>(days) + 730425;
  const long long era = z / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// Days since 2000-01-01 of a date of the Gregorian calendar.
long long daysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yoe = year - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 730425;
}

}  // namespace

bool secondsSince2000(int year, int month, int day, int hour, int minute, int second,
                      std::uint32_t* out) {
  if (year < 2000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    return false;
  }
  const long long total = daysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second;
  if (total < 0 || total >= kRelativeTimeMark) return false;
  *out = static_cast<std::uint32_t>(total);
  return true;
}

std::time_t epochBase() { return makeEpoch(0); }

std::string eventTimeText(std::uint32_t stamp) {
  const std::time_t base = epochBase();
  std::time_t t = base + static_cast<std::time_t>(stamp);
  std::tm local{};
  if (localtime_r(&t, &local) != nullptr && local.tm_isdst > 0) {
    t = base + static_cast<std::time_t>(stamp) - getDstOffsetSeconds();
  }
  return asctimeOf(t);
}

std::string plainTimeText(std::uint32_t seconds) {
  return asctimeOf(epochBase() + static_cast<std::time_t>(seconds));
}

void formatLearnTime(std::uint32_t firmwareTime, char* out) {
  if (firmwareTime == 0) {
    std::snprintf(out, 21, "None");
    return;
  }
  const bool relative = firmwareTime >= kRelativeTimeMark;
  const std::uint32_t seconds = relative ? (firmwareTime & 0x00FFFFFFu) : firmwareTime;
  int year = 0, month = 0, day = 0;
  civilFromDays(seconds / 86400, &year, &month, &day);
  if (relative) year = 9999;
  const unsigned inDay = seconds % 86400;
  std::tm at{};
  at.tm_year = year - 1900;
  at.tm_mon = month - 1;
  at.tm_mday = day;
  at.tm_hour = static_cast<int>(inDay / 3600);
  at.tm_min = static_cast<int>(inDay / 60 % 60);
  at.tm_sec = static_cast<int>(inDay % 60);
  // Twenty characters: 32 bits of seconds end in the year 2136.
  if (std::strftime(out, 21, "%Y/%m/%d  %H:%M:%S", &at) == 0) out[0] = '\0';
}

}  // namespace controllertime

long getDstOffsetSeconds() {
  // A zone without daylight saving has no offset (mktime would still move
  // a time asked for with the flag set).
  tzset();
  if (daylight == 0) return 0;
  const std::time_t plain = controllertime::epochBase();
  std::tm start{};
  start.tm_year = 100;
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_isdst = 1;
  const std::time_t dst = std::mktime(&start);
  const long difference = static_cast<long>(dst - plain);
  return difference < 0 ? -difference : difference;
}
