// Glue between the older-syntax grammar (LegacyGrammar.y), the keyword
// scanner and its callers. Private to the front end; the entry point the
// driver calls is parseLegacySyntax (Grammars.h).
#pragma once

#include <cstdint>

class KeywordScanner;

// The grammar's token kind for a scanner code (TokenCodeList.h): end of
// input for 0, the grammar's error token for 533, the undefined token for a
// code the grammar does not know (every code above 533 among them).
[[nodiscard]] int legacyTokenKind(std::uint32_t code);

// The grammar's own name of the terminal a scanner code becomes: the
// TOKEN_... name, or bison's names of end of input, error and the undefined
// token. For tests and diagnostics.
const char* legacyGrammarSymbolName(std::uint32_t code);

// Called by the generated parser: the next token's kind and text.
[[nodiscard]] int qovlegacylex(const char** value, KeywordScanner& scanner);

// The grammar's error report. A rejection by this grammar is never shown, so
// it does nothing.
void qovlegacyerror(KeywordScanner& scanner, bool& refused, const char* message);
