#include "legacy/ParserHelpers.h"

[[nodiscard]] int daylightSavingNow() {
  const std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return 0;
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return local.tm_isdst > 0 ? local.tm_isdst : 0;
}

bool readStartTime(TokenList* tokens, std::size_t datePosition, std::tm* startTime) {
  long long date = 0;
  if (!takeNumber(tokens, datePosition, 0, 0x7FFFFFFF, &date)) return false;
  const unsigned value = static_cast<unsigned>(date);
  const unsigned year = value / 10000u;
  const unsigned month = (value % 10000u) / 100u;
  const unsigned day = value % 100u;
  if (year < 2000 || year > kLastControllerYear || !isCalendarDate(year, month, day)) return false;
  long long hour = 0;
  if (!takeNumber(tokens, datePosition + 1, 0, 23, &hour)) return false;
  std::tm time{};
  time.tm_year = static_cast<int>(year) - 1900;
  time.tm_mon = static_cast<int>(month) - 1;
  time.tm_mday = static_cast<int>(day);
  time.tm_hour = static_cast<int>(hour);
  // The flag of the moment the command is given, not of the date: the
  // controller time is reckoned from the fields alone.
  time.tm_isdst = daylightSavingNow();
  *startTime = time;
  return true;
}

#include <cstring>

#include "cli/services/SizeText.h"
#include "cli/services/TypedNumber.h"

bool readSize(TokenList* tokens, std::size_t position, bool needFollower, std::uint64_t* blocks) {
  Token* number = tokenAt(tokens, position);
  if (number == nullptr) return false;
  std::int64_t whole = 0;
  std::uint32_t fraction = 0;
  bool hasFraction = false;
  constexpr long long kMaxWhole = 0x7FFFFFFF;
  if (number->getCode() == kTokenDecNumber) {
    const std::string text = tokenText(number);
    const std::size_t point = text.find('.');
    std::uint64_t integral = 0;
    if (!readTypedNumber(std::string_view(text).substr(0, point), kMaxWhole, &integral)) return false;
    parseSizeNumber(text.c_str(), &whole, &fraction);
    hasFraction = true;
  } else {
    long long value = 0;
    if (!readNumber(number, 0, kMaxWhole, &value)) return false;
    whole = value;
  }
  number->setConsumed(true);
  Token* unitToken = tokenAt(tokens, position + 1);
  if (unitToken == nullptr && needFollower) return false;
  std::uint16_t unit = kSizeUnitMb;
  if (codeIn(unitToken, {355, 356, 357})) {
    unitToken->setConsumed(true);
    unit = unitToken->getCode() == 355 ? kSizeUnitMb : unitToken->getCode() == 356 ? kSizeUnitGb : kSizeUnitTb;
  }
  return sizeToBlocks(unit, whole, fraction, hasFraction, blocks) == 0;
}
