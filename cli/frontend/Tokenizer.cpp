#include "Tokenizer.h"

#include <new>

#include "CmdObject.h"
#include "FrontEndState.h"
#include "Grammars.h"
#include "KeywordScanner.h"

TokenList* parseCommandLine(const char* text, CmdObject* cmd) {
  gCurrentCmdObject = cmd;
  {
    KeywordScanner scanner(text, gObjectSyntaxMode ? ScanMode::Object : ScanMode::Legacy);
    if (parseLegacySyntax(scanner) == 0) return scanner.releaseTokens();
    // The rejected attempt's tokens go with the scanner.
  }
  gObjectSyntaxMode = true;
  KeywordScanner scanner(text, ScanMode::Object);
  if (parseObjectSyntax(scanner) == 0) return scanner.releaseTokens();
  return nullptr;
}

Tokenizer::Tokenizer() = default;

Tokenizer::~Tokenizer() { deleteTokenList(tokens_); }

TokenList* Tokenizer::tokenize(const std::string& line, CmdObject*& command) {
  deleteTokenList(tokens_);
  tokens_ = parseCommandLine(line.c_str(), command);
  if (tokens_ != nullptr) return tokens_;
  fallback_ = true;
  CmdObject* help = new (std::nothrow) CmdObject;
  if (help == nullptr) return nullptr;
  tokens_ = parseCommandLine(kGeneralHelpLine, help);
  if (tokens_ == nullptr) {
    gCurrentCmdObject = command;
    delete help;
    return nullptr;
  }
  command = help;
  return tokens_;
}

bool Tokenizer::isFallback() const { return fallback_; }

TokenList* Tokenizer::getTokens() const { return tokens_; }
