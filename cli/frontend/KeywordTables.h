// The two keyword tables of the command line: the object syntax's and the
// older option syntax's. The scanner looks words up here; nothing else
// spells a keyword.
#pragma once

#include <cstdint>
#include <span>

// One keyword row. `context` says where the row can match: kFirstWord only
// while a command's first word is sought, kAnyPosition anywhere. When the
// row matches a command's first word, `nextContext` becomes the lookup
// context for the rest of the command (first-word rows carry a number of
// their own, 0xFF01 and up, that no row has as context); when it matches a
// later word, kFreeWordNext makes the next word a free word.
struct KeywordRow {
  std::uint16_t context;
  std::uint16_t reserved;
  const char* keyword;
  std::uint16_t code;
  std::uint16_t nextContext;
};

inline constexpr std::uint16_t kFirstWord = 0;
inline constexpr std::uint16_t kAnyPosition = 0xFFFF;
inline constexpr std::uint16_t kFreeWordNext = 2;

std::span<const KeywordRow> objectKeywordTable();
std::span<const KeywordRow> legacyKeywordTable();

// Looks `word` up in `table` (first match wins, case ignored) for the lookup
// `context`. On a match stores the row's code and next context and returns
// true; otherwise stores TOKEN_UNKNOWN (532) as code, leaves the next
// context alone and returns false. Null out pointers are skipped.
bool lookupKeyword(std::span<const KeywordRow> table, std::uint16_t context, const char* word,
                   std::uint16_t* code, std::uint16_t* nextContext);
