// State of one scan, shared between KeywordScanner and the generated lexer.
// Private to the scanner.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>

#include "cli/frontend/KeywordScanner.h"
#include "cli/frontend/KeywordTables.h"

// The scanner's word patterns, as the lexer tells them apart.
enum class ScanRule {
  FirstWord,
  SpecialRun,
  Word,
  Newline,
  Range,
  NegativeNumber,
  DecimalNumber,
  Number,
  GluedWord,
  QuestionMark,
  Colon,
  Equal,
  DriveList,
  NumberList,
  QuotedText,
  Comma,
  Slash,
  FreeWord,
  Ignored,
};

struct ScanSession {
  std::string line;
  std::size_t cursor = 0;
  ScanMode mode = ScanMode::Legacy;
  std::span<const KeywordRow> table;
  ScanFlags flags;
  ScanState state = ScanState::FirstWord;
  TokenList* tokens = nullptr;
  std::string value;               // text of the current token for the grammar
  std::deque<std::string> texts;   // texts handed out, kept until the scan ends
  bool freeWordCut = false;        // quendixkl: the free word ends before an "="
  // What the last match ended with when no blank followed it: a value (a
  // number, a bracketed list or a word) or a run of special characters (the
  // older syntax refuses the two glued).
  enum class Glue { kNone, kValue, kSpecial } glue = Glue::kNone;
};

// Copies the next characters of the line into `buffer`; 0 at its end.
[[nodiscard]] int readScanInput(ScanSession& session, char* buffer, std::size_t maximum);

// How many characters of a free word's match are the free word: all of them
// in quendix; in quendixkl the characters before the first "=" (0 when the
// match starts with it, and the "=" is read on its own).
std::size_t freeWordLength(ScanSession& session, const char* text, std::size_t length);

// How many characters of digits glued to letters ("100GB", "0xFF") are a
// number followed by a word: the digits, when the rest is a keyword where
// it stands (a size's unit) or in the older syntax; otherwise all of them,
// which are then one word that is no number (GluedWord).
std::size_t gluedNumberLength(ScanSession& session, const char* text, std::size_t length);

// Runs the action of `rule` on the matched text. Returns the code to hand to
// the grammar, or -1 when the rule returns nothing.
[[nodiscard]] int applyScanRule(ScanSession& session, ScanRule rule, const char* text, std::size_t length);
