// Small readers the parser files share.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>

#include "cli/services/CalendarDate.h"
#include "legacy/Parser.h"

inline bool codeIn(const Token* token, std::initializer_list<std::uint16_t> codes) {
  if (token == nullptr) return false;
  for (std::uint16_t code : codes) {
    if (token->getCode() == code) return true;
  }
  return false;
}

// The token at the position when it has one of the codes, marked consumed;
// null otherwise.
inline Token* take(TokenList* tokens, std::size_t position, std::initializer_list<std::uint16_t> codes) {
  Token* token = tokenAt(tokens, position);
  if (!codeIn(token, codes)) return nullptr;
  token->setConsumed(true);
  return token;
}

// A number token at the position within [min, max], marked consumed.
inline bool takeNumber(TokenList* tokens, std::size_t position, long long min, long long max,
                       long long* value) {
  Token* token = tokenAt(tokens, position);
  if (!readNumber(token, min, max, value)) return false;
  token->setConsumed(true);
  return true;
}

// A date of the calendar: month 1-12, day within the month, leap years by
// the Gregorian rule.
// The daylight-saving flag of the current local time; 0 when the clock
// cannot be read.
[[nodiscard]] int daylightSavingNow();
// Reads "yyyymmdd" and the hour that follows into a start-time record:
// the year from 2000, a calendar date, hour 0-23, and the daylight-saving
// flag of now. Consumes both numbers.
bool readStartTime(TokenList* tokens, std::size_t datePosition, std::tm* startTime);
// A size: the number (or decimal number) at `position`, then an optional
// unit word MB, GB or TB (MB when another word or nothing follows), in
// 512-byte blocks. With needFollower a size may not end the line.
// Consumes what it reads.
bool readSize(TokenList* tokens, std::size_t position, bool needFollower, std::uint64_t* blocks);
