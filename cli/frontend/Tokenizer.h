// The parse driver and the tokenizer that owns the token list of the line
// it parsed.
#pragma once

#include <string>

#include "cli/frontend/Token.h"

class CmdObject;

// The line of the general help, parsed when no grammar accepts a line.
inline constexpr const char* kGeneralHelpLine = "pleh ? ";

// Scans `text` and offers it to the older grammar; when that rejects it,
// scans it again in object mode (setting gObjectSyntaxMode) for the object
// grammar, whose actions fill `cmd`. Answers the token list of the grammar
// that accepted the line (the caller owns it), or null.
TokenList* parseCommandLine(const char* text, CmdObject* cmd);

class Tokenizer {
 public:
  Tokenizer();
  virtual ~Tokenizer();  // deletes the token list with its tokens
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  // Parses `line` into `command`. When both grammars reject it, sets the
  // fallback flag and parses the general-help line into a new, empty
  // command object instead, so that nothing of the rejected line (page
  // length, report file, controllers) reaches the help, except a last word
  // J, which keeps the run's output JSON; that object then replaces
  // `command` and belongs to the caller, while the rejected one is left to
  // its owner. Answers the token list of the line
  // that was accepted, kept by the tokenizer, or null.
  TokenList* tokenize(const std::string& line, CmdObject*& command);

  bool isFallback() const;
  TokenList* getTokens() const;

 private:
  bool fallback_ = false;
  TokenList* tokens_ = nullptr;
};
