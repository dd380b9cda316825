#pragma once

// Calendar dates as the controllers keep them, for the date checks of both
// command syntaxes.

// A controller keeps a time as 32-bit seconds from 1 January 2000 on: the
// last whole year it holds.
inline constexpr long long kLastControllerYear = 2135;

// True for a day that exists in the Gregorian calendar.
constexpr bool isCalendarDate(long long year, long long month, long long day) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}
