// Test support: older-syntax lines through the real scanner and the
// validation grammar into the parser the factory picks, with the console
// output of the parse captured.
#pragma once

#include <memory>
#include <string>

#include "legacy/ParsedRecords.h"
#include "legacy/ParserFactory.h"

struct LegacyParse {
  int grammar = -2;           // the validation grammar's result (0 accepted)
  LegacyParseOutcome outcome = LegacyParseOutcome::NoParser;
  ParsedObjectList* records = nullptr;
  std::string output;         // what the parse printed
  ~LegacyParse();
  LegacyParse() = default;
  LegacyParse(const LegacyParse&) = delete;
  LegacyParse& operator=(const LegacyParse&) = delete;
  LegacyParse(LegacyParse&& other) noexcept;

  std::size_t count() const { return records != nullptr ? records->getCount() : 0; }
  template <class R>
  R* at(std::size_t index) const {
    return records != nullptr && index < records->getCount()
               ? dynamic_cast<R*>(records->get(static_cast<std::uint16_t>(index)))
               : nullptr;
  }
};

// Scans and validates the line in the older syntax, then parses it with the
// parser of its command word, as the front end does.
LegacyParse parseLegacyLine(const std::string& line);
// Scans the line without the validation grammar and parses it: the checks a
// parser makes of its own on lines the grammar already turns away.
LegacyParse parseScannedLine(const std::string& line);

#include <functional>
#include <vector>

// One line of a parser table: whether it parses, what the parse prints,
// and what the records hold.
struct ParserCase {
  const char* line;
  bool parsed;
  const char* output;
  std::function<void(const LegacyParse&)> check;
};

// Runs every case: the grammar accepts the line, the parse succeeds or is
// refused as the case says, prints exactly the case's text, and the check
// (when given) holds.
void runParserCases(const std::vector<ParserCase>& cases);
// The same for lines the grammar refuses: each must be refused by it, and
// the parser, handed the scanned tokens, answers as the case says.
void runScannedCases(const std::vector<ParserCase>& cases);
