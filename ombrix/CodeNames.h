// Tables that name codes (unit types, unit states, policies): a row per code
// and the lookup with the text for a code the table does not hold.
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

#endif
