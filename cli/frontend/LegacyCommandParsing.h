// How an accepted older-syntax line becomes parsed objects: the older
// syntax's parser layer registers its parsers (once), creates the parser of
// the command word and lets it build one parsed object per addressed adapter
// from the token list. The layer hands its entry to the command driver at
// start-up; until one is installed the program has no parser registry, and
// an older-syntax line ends with -1 and no message.
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/frontend/Token.h"
#include "cli/services/ResultFunction.h"

class ParsedObject;

enum class LegacyParseOutcome : std::uint8_t {
  Parsed,    // *parsedObjects holds the new list, owned by the caller
  NoParser,  // no parser for the command word; nothing printed
  Refused,   // an option handler refused the options and printed why
};

// The parser layer's entry. The tokens stay the caller's; the parser marks
// the ones it takes as consumed.
using LegacyCommandParser = ResultFunction<LegacyParseOutcome(std::uint16_t commandWord, TokenList* tokens,
                                                                ArrayList<ParsedObject*>** parsedObjects)>;

void setLegacyCommandParser(LegacyCommandParser parser);
LegacyCommandParser getLegacyCommandParser();  // null until installed
