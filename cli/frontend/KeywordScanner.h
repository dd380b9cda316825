// The keyword scanner both command grammars read a command line through.
//
// One KeywordScanner scans one line once, for one attempt to parse it. For
// every word it returns a token code and the word's text to the grammar and,
// as a side effect, appends a Token to its token list, which the rest of the
// front end reads after the parse.
//
// Grammar interface: call next() until it returns code 0. The text pointer
// stays valid until the scanner is destroyed. Codes are those of
// TokenCodeList.h (not a grammar's internal symbol numbers): a grammar maps
// them to its own token kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/frontend/Token.h"

// Which keyword table the scanner reads and how it treats "-", ",", "/" and
// special characters.
enum class ScanMode : std::uint8_t { Legacy, Object };

// The scan's start states.
enum class ScanState : std::uint8_t { FirstWord, Keyword, FreeWord };

// Lookup context and the four flags the keyword rules keep between words.
struct ScanFlags {
  std::uint16_t lookupContext = 0;  // 0 while a command's first word is sought
  bool valueWord = false;           // the command takes free-text words
  bool valueAfterSign = false;      // the last keyword takes a value after ':' or '='
  bool mirror = false;              // "MIRROR" has been seen
  bool signedValue = false;         // the free word being read follows ':' or '='
};

struct ScannedToken {
  std::uint16_t code;  // 0 at the end of the line
  const char* text;    // the text handed to the grammar
};

struct ScanSession;

class KeywordScanner {
 public:
  // Starts a scan of `line` in the first-word state with a new, empty token
  // list; the lookup context and the flags start cleared for every scan.
  KeywordScanner(const char* line, ScanMode mode);
  ~KeywordScanner();
  KeywordScanner(const KeywordScanner&) = delete;
  KeywordScanner& operator=(const KeywordScanner&) = delete;

  // False when the scanner could not be set up; next() then ends at once.
  bool isReady() const;

  // The next token: skips what the rules ignore and returns its code and
  // text, or code 0 at the end of the line.
  ScannedToken next();

  // Tokens appended so far. The scanner deletes them with itself unless
  // they were taken with releaseTokens().
  const TokenList& tokens() const;
  TokenList* releaseTokens();

  const ScanFlags& flags() const;
  ScanState state() const;
  ScanMode mode() const;

 private:
  std::unique_ptr<ScanSession> session_;
  void* lexer_ = nullptr;
};
