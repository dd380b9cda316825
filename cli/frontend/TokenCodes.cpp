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

// Room for every code below 1000 and its terminating NUL.
struct CodeTexts {
  char text[1000][4];
};

constexpr CodeTexts makeCodeTexts() {
  CodeTexts t{};
  for (int code = 0; code < 1000; ++code) {
    char* out = t.text[code];
    int digits = code >= 100 ? 3 : code >= 10 ? 2 : 1;
    for (int i = digits - 1, n = code; i >= 0; --i, n /= 10) out[i] = static_cast<char>('0' + n % 10);
  }
  return t;
}

constexpr CodeTexts kCodeTexts = makeCodeTexts();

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

const char* tokenCodeText(std::uint32_t code) {
  return code < 1000 ? kCodeTexts.text[code] : "";
}

#ifdef QOV_LEGACY_CODE_MAP
namespace {

struct CodePair {
  std::uint16_t code;
  std::uint16_t legacyCode;
};

constexpr CodePair kLegacyPairs[] = {
#define QOV_LEGACY_PAIR(code, legacyCode) {code, legacyCode},
    QOV_LEGACY_CODE_MAP(QOV_LEGACY_PAIR)
#undef QOV_LEGACY_PAIR
};

}  // namespace

std::uint16_t toLegacyLayerCode(std::uint32_t code) {
  for (const CodePair& pair : kLegacyPairs) {
    if (pair.code == code) return pair.legacyCode;
  }
  return kNoLegacyLayerCode;
}

std::uint16_t fromLegacyLayerCode(std::uint32_t legacyCode) {
  for (const CodePair& pair : kLegacyPairs) {
    if (pair.legacyCode == legacyCode) return pair.code;
  }
  return kNoLegacyLayerCode;
}
#else
std::uint16_t toLegacyLayerCode(std::uint32_t code) { return static_cast<std::uint16_t>(code); }

std::uint16_t fromLegacyLayerCode(std::uint32_t legacyCode) {
  return static_cast<std::uint16_t>(legacyCode);
}
#endif

const char* tokenName(std::uint32_t code) {
  if (const TokenNameRow* row = findRow(code, QOV_TOKEN_OBJECT)) return row->name;
  const TokenNameRow* row = findRow(code, 0);
  return row != nullptr ? row->name : nullptr;
}
