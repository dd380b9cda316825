#include "cli/frontend/TokenCodes.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr TokenNameRow kRows[] = {
#define QOV_TOKEN_ROW(code, name, grammars) {code, #name, grammars},
    QOV_TOKEN_LIST(QOV_TOKEN_ROW)
#undef QOV_TOKEN_ROW
};

constexpr std::uint32_t kRowCount = std::size(kRows);

constexpr bool sortedByCode() {
  for (std::uint32_t i = 1; i < kRowCount; ++i) {
    if (kRows[i].code < kRows[i - 1].code) return false;
  }
  return true;
}
static_assert(sortedByCode(), "token list must be in ascending code order");

// A name is given once, and only the command range holds two names per code.
constexpr bool codesNamedOncePerGrammar() {
  for (std::uint32_t i = 1; i < kRowCount; ++i) {
    if (kRows[i].code == kRows[i - 1].code &&
        (kRows[i].grammars & kRows[i - 1].grammars) != 0) {
      return false;
    }
  }
  return true;
}
static_assert(codesNamedOncePerGrammar(), "a code has two names in one grammar");

const TokenNameRow* findRow(std::uint32_t code, std::uint8_t grammarBit) {
  auto first = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                [](const TokenNameRow& r, std::uint32_t c) { return r.code < c; });
  for (auto it = first; it != std::end(kRows) && it->code == code; ++it) {
    if (grammarBit == 0 || (it->grammars & grammarBit) != 0) return it;
  }
  return nullptr;
}

std::uint16_t errorToken(Grammar g) {
  return g == Grammar::Object ? kObjectErrorToken : kLegacyErrorToken;
}

}  // namespace

const TokenNameRow* tokenNameRows(std::uint32_t* count) {
  if (count != nullptr) *count = kRowCount;
  return kRows;
}

bool isGrammarToken(Grammar g, std::uint32_t code) {
  if (code == kEndOfInput || code == errorToken(g)) return true;
  return findRow(code, static_cast<std::uint8_t>(g)) != nullptr;
}

const char* tokenSymbolName(Grammar g, std::uint32_t code) {
  if (code == kEndOfInput) return "$end";
  if (code == errorToken(g)) return "error";
  const TokenNameRow* row = findRow(code, static_cast<std::uint8_t>(g));
  return row != nullptr ? row->name : "$undefined";
}

const char* tokenName(std::uint32_t code) {
  if (const TokenNameRow* row = findRow(code, QOV_TOKEN_OBJECT)) return row->name;
  const TokenNameRow* row = findRow(code, 0);
  return row != nullptr ? row->name : nullptr;
}
