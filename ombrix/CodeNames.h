// Tables that name codes (unit types, unit states, policies) or words (what
// an attribute word shows): a row per code or word and the lookup with the
// text for one the table does not hold.
#ifndef OMBRIX_CODE_NAMES_H
#define OMBRIX_CODE_NAMES_H

#include <cstddef>
#include <string_view>

struct CodeName {
  long long code;
  std::string_view name;
};

template <size_t N>
constexpr std::string_view nameOfCode(const CodeName (&table)[N], long long code,
                                      std::string_view otherwise) {
  for (const CodeName& row : table)
    if (row.code == code) return row.name;
  return otherwise;
}

struct WordName {
  std::string_view word;
  std::string_view name;
};

template <size_t N>
constexpr std::string_view nameOfWord(const WordName (&table)[N], std::string_view word,
                                      std::string_view otherwise) {
  for (const WordName& row : table)
    if (row.word == word) return row.name;
  return otherwise;
}

#endif
