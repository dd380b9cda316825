// The parser factory: one creator per command token (0-254), filled once by
// registerAllParsers from the registration table, which decides which class
// serves a code that two classes list (the later row wins).
#pragma once

#include <cstdint>

#include "cli/services/ArrayList.h"
#include "cli/frontend/LegacyCommandParsing.h"
#include "cli/services/ResultFunction.h"
#include "legacy/Parser.h"

// A new parser for a command token.
using ParserCreator = ResultFunction<Parser*(std::uint16_t commandToken)>;

// A parser class as the registration table names it.
struct ParserClass {
  const char* name;
  ParserCreator create;
  ResultFunction<ArrayList<unsigned short>*()> getCommandTokens;  // the caller deletes it
};

class ParserFactory {
 public:
  static constexpr std::uint16_t kSlots = 255;
  static ParserFactory* getInstance();

  // Codes of 255 and more are refused with message 0x20004.
  void registerCreator(std::uint16_t commandToken, ParserCreator creator);
  // A new parser for the code, or null for a code without a class.
  Parser* create(std::uint16_t commandToken) const;
  // The class that serves the code, or null.
  const char* getClassName(std::uint16_t commandToken) const;

 private:
  ParserFactory() = default;
  ParserCreator creators_[kSlots] = {};
  const char* names_[kSlots] = {};
  friend void registerParserClass(const ParserClass& parserClass);
};

// Registers every parser class once per process, in the table's order.
void registerAllParsers();
// One class under each of its command tokens.
void registerParserClass(const ParserClass& parserClass);

// The front end's entry for an older-syntax line (LegacyCommandParsing.h).
LegacyParseOutcome parseLegacyCommand(std::uint16_t commandWord, TokenList* tokens,
                                      ArrayList<ParsedObject*>** parsedObjects);

// Builds the registration of a parser class X: X(token) constructs it and
// X::kCommandTokens lists its command tokens in order.
template <class X>
Parser* createParser(std::uint16_t commandToken) {
  return new (std::nothrow) X(commandToken);
}
// Run at start only (registerAllParsers); marked hot so that the parsers'
// copies lie together in the text section's hot part.
template <class X>
[[gnu::hot]] ArrayList<unsigned short>* commandTokensOf() {
  auto* list = new (std::nothrow) ArrayList<unsigned short>(4);
  if (list == nullptr) return nullptr;
  for (unsigned short code : X::kCommandTokens) list->add(code);
  return list;
}
#define QOV_PARSER_CLASS(X) \
  extern const ParserClass X##Class = {#X, &createParser<X>, &commandTokensOf<X>};
