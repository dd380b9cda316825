// Token codes as C++ constants and the symbol names the two grammars give
// them. The codes themselves live in TokenCodeList.h.
//
// The constants are plain enumerators at global scope (TOKEN_SHOW, ...), so a
// bison grammar that includes this header declares its own token kinds with
// a prefix (%define api.token.prefix {YY_}); its symbol names, and so its
// messages, keep the names of this list.
#pragma once

#include <cstdint>

#include "cli/frontend/TokenCodeList.h"

enum TokenCode : std::uint16_t {
#define QOV_TOKEN_ENUMERATOR(code, name, grammars) name = code,
  QOV_TOKEN_LIST(QOV_TOKEN_ENUMERATOR)
#undef QOV_TOKEN_ENUMERATOR
  // Names of quendix's list that this build lacks keep a code of their own
  // beyond every table, which no scanner, grammar or registry gives out: the
  // sources both builds share still name them.
  kFirstAbsentToken = 0xF000,
#define QOV_ABSENT_ENUMERATOR(name) name,
  QOV_TOKEN_ABSENT_LIST(QOV_ABSENT_ENUMERATOR)
#undef QOV_ABSENT_ENUMERATOR
};

// The two grammars that read the token codes.
enum class Grammar : std::uint8_t {
  Object = QOV_TOKEN_OBJECT,
  Legacy = QOV_TOKEN_LEGACY,
};

inline constexpr std::uint16_t kEndOfInput = 0;
inline constexpr std::uint16_t kObjectErrorToken = 256;
inline constexpr std::uint16_t kLegacyErrorToken = QOV_LEGACY_ERROR_TOKEN_CODE;

// One named code: its value, its name and the grammars that know it
// (QOV_TOKEN_* bits).
struct TokenNameRow {
  std::uint16_t code;
  const char* name;
  std::uint8_t grammars;
};

// Every named code in ascending order; a code may appear twice (1 to 106).
const TokenNameRow* tokenNameRows(std::uint32_t* count);

// True when `code` is a terminal of grammar `g` (end of input and the
// grammar's error token included).
bool isGrammarToken(Grammar g, std::uint32_t code);

// The symbol name of `code` in grammar `g`: "$end" for 0, "error" for the
// grammar's error token, "$undefined" for a code the grammar does not know.
const char* tokenSymbolName(Grammar g, std::uint32_t code);

// Decimal text of a code ("697" for TOKEN_OBJ_ALL in quendix): the value of
// option items that name a token. Empty for a code beyond every table.
const char* tokenCodeText(std::uint32_t code);

// The older-syntax layer (its parsers, parsed records and processors) numbers
// the tokens as quendix does, in both builds: quendixkl's driver hands it its
// tokens in that numbering and registers its processors under quendixkl's
// codes. Both are the code itself in quendix; a code the other numbering
// lacks gives kNoLegacyLayerCode.
inline constexpr std::uint16_t kNoLegacyLayerCode = 0xFFFF;
std::uint16_t toLegacyLayerCode(std::uint32_t code);
std::uint16_t fromLegacyLayerCode(std::uint32_t legacyCode);

// Name of a code whatever the grammar (the object grammar's name first), or
// null when no name is given to it. For messages and tests.
const char* tokenName(std::uint32_t code);
