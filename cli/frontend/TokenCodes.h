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
};

// The two grammars that read the token codes.
enum class Grammar : std::uint8_t {
  Object = QOV_TOKEN_OBJECT,
  Legacy = QOV_TOKEN_LEGACY,
};

inline constexpr std::uint16_t kEndOfInput = 0;
inline constexpr std::uint16_t kObjectErrorToken = 256;
inline constexpr std::uint16_t kLegacyErrorToken = 533;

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

// Name of a code whatever the grammar (the object grammar's name first), or
// null when no name is given to it. For messages and tests.
const char* tokenName(std::uint32_t code);
