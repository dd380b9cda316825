#include "cli/frontend/Tokenizer.h"

#include <new>

#include "cli/frontend/CmdObject.h"
#include "cli/frontend/FrontEndState.h"
#include "cli/frontend/Grammars.h"
#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/KeywordTables.h"
#include "cli/services/ReportOutput.h"
#include "cli/frontend/TokenCodes.h"

namespace {

// Whether the line's last word is the JSON output option: a run asked for
// JSON gets its general help as JSON too.
bool endsWithJsonOption(const std::string& line) {
  const std::size_t end = line.find_last_not_of(' ');
  if (end == std::string::npos) return false;
  const std::size_t start = line.find_last_of(' ', end);
  const std::string word = line.substr(start == std::string::npos ? 0 : start + 1,
                                       end - (start == std::string::npos ? 0 : start + 1) + 1);
  std::uint16_t code = 0;
  return lookupKeyword(objectKeywordTable(), kAnyPosition, word.c_str(), &code, nullptr) &&
         code == TOKEN_JSON;
}

}  // namespace

TokenList* parseCommandLine(const char* text, CmdObject* cmd) {
  gCurrentCmdObject = cmd;
  {
    KeywordScanner scanner(text, gObjectSyntaxMode ? ScanMode::Object : ScanMode::Legacy);
    if (parseLegacySyntax(scanner) == 0) return scanner.releaseTokens();
    // The rejected attempt's tokens go with the scanner.
  }
  gObjectSyntaxMode = true;
  // A run that asks for JSON keeps standard output for its one document:
  // the object grammar's message about a rejected line goes with the other
  // console lines.
  if (endsWithJsonOption(text)) setOutputMode(kOutputModeJson);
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
  if (endsWithJsonOption(line)) help->setOutputMode(kOutputJson);
  command = help;
  return tokens_;
}

bool Tokenizer::isFallback() const { return fallback_; }

TokenList* Tokenizer::getTokens() const { return tokens_; }
