#include "cli/frontend/KeywordScanner.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <new>

#include "cli/frontend/ScanSession.h"
#include "cli/services/BuildVariant.h"
#include "cli/services/SecretWipe.h"
#include "cli/services/TypedNumber.h"
#include "cli/frontend/TokenCodes.h"

// The generated lexer (KeywordScanner.l).
typedef void* yyscan_t;
[[nodiscard]] int qovscanlex_init_extra(ScanSession* extra, yyscan_t* scanner);
int qovscanlex(yyscan_t scanner);
[[nodiscard]] int qovscanlex_destroy(yyscan_t scanner);
void qovscanwipe(yyscan_t scanner);

namespace {

constexpr int kNothing = -1;

bool isBlankChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The text after one leading "-"; the text itself when there is none.
std::string stripLeadingDash(const std::string& text) {
  return !text.empty() && text[0] == '-' ? text.substr(1) : text;
}

void trimLeadingBlanks(std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && isBlankChar(text[i])) ++i;
  text.erase(0, i);
}

void trimTrailingBlanks(std::string& text) {
  std::size_t n = text.size();
  while (n > 0 && isBlankChar(text[n - 1])) --n;
  text.resize(n);
}

std::string trimmed(const char* text, std::size_t length) {
  std::string s(text, length);
  trimLeadingBlanks(s);
  trimTrailingBlanks(s);
  return s;
}

bool codeIn(std::uint16_t code, std::initializer_list<std::uint16_t> codes) {
  for (std::uint16_t c : codes) {
    if (c == code) return true;
  }
  return false;
}

bool codeInRange(std::uint16_t code, std::uint16_t low, std::uint16_t high) {
  return code >= low && code <= high;
}

void appendToken(ScanSession& s, std::uint16_t code, TokenValue* value) {
  if (value == nullptr) return;
  if (s.tokens == nullptr) {
    delete value;
    return;
  }
  Token* token = new (std::nothrow) Token(code, value);
  if (token == nullptr) {
    delete value;
    return;
  }
  s.tokens->push_back(token);
}

void appendTextToken(ScanSession& s, std::uint16_t code, const std::string& text) {
  appendToken(s, code, new (std::nothrow) TokenValueStr(text));
}

// A word as the keyword rules read it: the text to look up (in older-syntax
// mode without its leading "-") and the text handed to the grammar (which
// keeps that "-").
struct KeywordWord {
  std::string lookup;
  std::string value;
};

KeywordWord readKeywordWord(const ScanSession& s, const char* text, std::size_t length) {
  std::string word(text, length);
  trimLeadingBlanks(word);
  bool dash = false;
  if (s.mode == ScanMode::Legacy && !word.empty() && word[0] == '-') {
    word = stripLeadingDash(word);
    dash = true;
  }
  trimLeadingBlanks(word);
  trimTrailingBlanks(word);
  return {word, dash ? "-" + word : word};
}

void appendKeywordToken(ScanSession& s, std::uint16_t code, const KeywordWord& word) {
  const std::size_t before = s.tokens != nullptr ? s.tokens->size() : 0;
  appendTextToken(s, code, word.lookup);
  if (s.tokens != nullptr && s.tokens->size() > before) {
    s.tokens->back()->setTypedWithDash(word.value.size() > word.lookup.size());
  }
}

// First-word rule: the command word decides what the following words are.
[[nodiscard]] int firstWord(ScanSession& s, const char* text, std::size_t length) {
  KeywordWord w = readKeywordWord(s, text, length);
  s.value = w.value;
  std::uint16_t code = TOKEN_UNKNOWN;
  std::uint16_t next = s.flags.lookupContext;
  if (!lookupKeyword(s.table, s.flags.lookupContext, w.lookup.c_str(), &code, &next)) {
    return TOKEN_UNKNOWN;  // the next word is a first word again
  }
  appendKeywordToken(s, code, w);
  s.flags.lookupContext = next;
  // Command words and keywords whose command takes free-text words.
#if QOV_OLDER_BUILD
  const bool valueWords =
      codeIn(code, {TOKEN_SET_LDPROPERTY, TOKEN_ADPFRNCFG, TOKEN_CHANGESECURITYKEY,
                    TOKEN_CREATESECURITYKEY, TOKEN_SET_KEYID, TOKEN_VERIFYSECURITYKEY,
                    TOKEN_SNAPSHOT, TOKEN_CFGTERVALUNEADD, TOKEN_LEVEL, TOKEN_SASADDRESS,
                    TOKEN_FRUID, TOKEN_DEVICES, TOKEN_VDS, TOKEN_ZAVAZIDERUNAME});
#else
  const bool valueWords =
      codeIn(code, {TOKEN_SET_LDPROPERTY, TOKEN_ADPFRNCFG, TOKEN_CHANGESECURITYKEY,
                    TOKEN_CREATESECURITYKEY, TOKEN_SET_KEYID, TOKEN_VERIFYSECURITYKEY,
                    TOKEN_SNAPSHOT, TOKEN_CFGTERVALUNEADD, TOKEN_OFFSET, TOKEN_SET_LOG_FILE_NAME,
                    TOKEN_OLDSECURITYKEY, TOKEN_PASSPHRASE, TOKEN_LEVEL, TOKEN_CONNECTOR_NAME,
                    TOKEN_DEVICES, TOKEN_VDS, TOKEN_ZAVAZIDERUNAME, TOKEN_FILEPATHONE,
                    TOKEN_FILEPATHTWO, TOKEN_PROFILE_ID, TOKEN_LOG_FILE, TOKEN_VER}) ||
      codeInRange(code, TOKEN_SASADDRESS, TOKEN_SSID) || codeInRange(code, TOKEN_SASADD, TOKEN_ETH);
#endif
  if (valueWords) {
    s.flags.valueWord = true;
    s.state = ScanState::Keyword;
  } else if (code == TOKEN_LEGACY) {
    s.flags.valueWord = true;
    s.state = ScanState::FreeWord;
  } else if (code == TOKEN_ADPSETSASA || code == TOKEN_ADPSETSUBOEMID) {
    s.state = ScanState::FreeWord;
  } else {
    s.state = ScanState::Keyword;
  }
  return code;
}

// A word of letters after the first word.
[[nodiscard]] int keywordWord(ScanSession& s, const char* text, std::size_t length) {
  KeywordWord w = readKeywordWord(s, text, length);
  s.value = w.value;
  std::uint16_t code = TOKEN_UNKNOWN;
  std::uint16_t next = kAnyPosition;
  if (!lookupKeyword(s.table, s.flags.lookupContext, w.lookup.c_str(), &code, &next)) {
    return TOKEN_UNKNOWN;
  }
  appendKeywordToken(s, code, w);
  ScanFlags& f = s.flags;
#if QOV_OLDER_BUILD
  // quendixkl: OFFSET and the report-file words follow their row's next
  // context; the old key and the pass phrase are read as LEGACY is.
  if (codeIn(code, {TOKEN_KEYID, TOKEN_SECURITYKEY, TOKEN_LEVEL, TOKEN_SASADDRESS, TOKEN_FRUID,
                    TOKEN_PAGEADDR})) {
    if (f.valueWord || s.mode == ScanMode::Legacy) s.state = ScanState::FreeWord;
    f.valueAfterSign = true;
    return code;
  }
  if (codeIn(code, {TOKEN_OLDSECURITYKEY, TOKEN_PASSPHRASE})) {
    f.valueWord = true;
    s.state = ScanState::FreeWord;
    return code;
  }
  if (codeIn(code, {TOKEN_OFFSET, TOKEN_SET_LOG_FILE_NAME, TOKEN_LOG_FILE})) {
    if (next == kFreeWordNext) s.state = ScanState::FreeWord;
    return code;
  }
#endif
  // (quendixkl lacks most of these words; the ones it has are read above.)
  if ((!kOlderBuild &&
       (codeIn(code, {TOKEN_OFFSET, TOKEN_SET_LOG_FILE_NAME, TOKEN_LEVEL, TOKEN_VER,
                    TOKEN_CONNECTOR_NAME, TOKEN_PAGEADDR, TOKEN_FILEPATHONE, TOKEN_FILEPATHTWO,
                    TOKEN_PROFILE_ID, TOKEN_LOG_FILE}) ||
      codeInRange(code, TOKEN_KEYID, TOKEN_SECURITYKEY) ||
      codeInRange(code, TOKEN_SASADDRESS, TOKEN_SSID) ||
      codeInRange(code, TOKEN_SASADD, TOKEN_TRACERNUMBER) || code == TOKEN_ASSEMBLYNUMBER ||
      code == TOKEN_ETH))) {
    if (f.valueWord || s.mode == ScanMode::Legacy) s.state = ScanState::FreeWord;
    f.valueAfterSign = true;
  } else if (codeIn(code, {TOKEN_NAME, TOKEN_FILEPATH, TOKEN_DEVICES, TOKEN_VDS})) {
    if (f.valueWord) s.state = ScanState::FreeWord;
    f.valueAfterSign = true;
  } else if (code == TOKEN_SOURCE_PATH) {
    if (f.valueWord) s.state = ScanState::FreeWord;
    if (!f.mirror) f.valueAfterSign = true;
  } else if (code == TOKEN_MIRROR) {
    f.mirror = true;
  } else if (codeIn(code, {TOKEN_STARTOFFSET, TOKEN_ENDOFFSET, TOKEN_SNAPSHOT_NAME,
                           TOKEN_VIEW_NAME})) {
    s.state = ScanState::FreeWord;
  } else if (code == TOKEN_LEGACY) {
    f.valueWord = true;
    s.state = ScanState::FreeWord;
  } else if (next == kFreeWordNext) {
    s.state = ScanState::FreeWord;
  }
  return code;
}

// ":" and "=": a keyword that takes its value after a sign makes the next
// word a free word.
[[nodiscard]] int sign(ScanSession& s, std::uint16_t code, const char* text, std::size_t length) {
  s.value = trimmed(text, length);
  appendTextToken(s, code, s.value);
  if (s.flags.valueAfterSign) {
    s.flags.signedValue = true;
    s.state = ScanState::FreeWord;
  }
  s.flags.valueAfterSign = false;
  return code;
}

// Whole number below the largest 32-bit signed value; a larger one is no
// number the scanner passes on.
[[nodiscard]] int number(ScanSession& s, const char* text, std::size_t length) {
  s.value = trimmed(text, length);
  std::uint64_t n = 0;
  if (!readTypedNumber(s.value, INT_MAX - 1, &n)) return TOKEN_UNKNOWN;
  appendToken(s, TOKEN_NUMBER, new (std::nothrow) TokenValueInt(static_cast<int>(n)));
  return TOKEN_NUMBER;
}

// Bracketed lists: the token holds the inside of the brackets, the grammar
// gets "[" and that inside.
[[nodiscard]] int bracketList(ScanSession& s, std::uint16_t code, const char* text, std::size_t length) {
  std::string inside(text, length);
  trimTrailingBlanks(inside);
  inside = inside.substr(1, inside.size() - 2);  // the pattern ends in "]"
  trimLeadingBlanks(inside);
  trimTrailingBlanks(inside);
  appendTextToken(s, code, inside);
  s.value = "[" + inside;
  return code;
}

// The free word being read is the one right after LEGACY.
bool followsLegacy(const ScanSession& s) {
  return s.tokens != nullptr && !s.tokens->empty() && s.tokens->back()->getCode() == TOKEN_LEGACY;
}

[[nodiscard]] int freeWord(ScanSession& s, const char* text, std::size_t length) {
  s.value = trimmed(text, length);
  ScanFlags& f = s.flags;
  std::uint16_t code = TOKEN_ALPHANUM_CONSTANT;
  bool staysFree = false;
  if (f.valueWord) {
    // A command that takes free words still lets a few global words through.
    f.valueWord = false;
    std::string word = s.mode == ScanMode::Legacy ? stripLeadingDash(s.value) : s.value;
    std::uint16_t found = TOKEN_UNKNOWN;
    lookupKeyword(s.table, f.lookupContext, word.c_str(), &found, nullptr);
    if (codeIn(found, {TOKEN_PAGE, TOKEN_PAGEBRK, TOKEN_SILENT, TOKEN_NOLOG, TOKEN_JSON})) {
      code = f.signedValue ? std::uint16_t{TOKEN_ALPHANUM_CONSTANT} : found;
    } else if (codeIn(found, {TOKEN_HELP, TOKEN_HELP_SHT, TOKEN_Q_MARK})) {
      // The word after LEGACY names the older-syntax help page, and the
      // help words name the page of the help option itself.
      if (!followsLegacy(s)) code = found;
    } else if (found == TOKEN_KEYID) {
      code = found;
    } else if (found == TOKEN_APP_LOG_FILE_NAME) {
      code = found;
      staysFree = true;
    }
    f.signedValue = false;
  }
  appendTextToken(s, code, s.value);
  // A free word cut before its "=" leaves the sign to the free-word state.
  if (s.freeWordCut) staysFree = true;
  s.freeWordCut = false;
  if (!staysFree) s.state = ScanState::Keyword;
  return code;
}

}  // namespace

std::size_t freeWordLength(ScanSession& session, const char* text, std::size_t length) {
  session.freeWordCut = false;
  if constexpr (!kOlderBuild) return length;
  const void* sign = std::memchr(text, '=', length);
  if (sign == nullptr) return length;
  const std::size_t keep = static_cast<std::size_t>(static_cast<const char*>(sign) - text);
  session.freeWordCut = keep > 0;
  return keep;
}

std::size_t gluedNumberLength(ScanSession& session, const char* text, std::size_t length) {
  std::size_t digits = 0;
  while (digits < length && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (session.mode == ScanMode::Legacy) return digits;
  std::string rest(text + digits, length - digits);
  trimTrailingBlanks(rest);
  std::uint16_t code = TOKEN_UNKNOWN;
  std::uint16_t next = kAnyPosition;
  return lookupKeyword(session.table, session.flags.lookupContext, rest.c_str(), &code, &next) ? digits : length;
}

[[nodiscard]] int readScanInput(ScanSession& session, char* buffer, std::size_t maximum) {
  std::size_t left = session.line.size() - session.cursor;
  std::size_t n = left < maximum ? left : maximum;
  std::memcpy(buffer, session.line.data() + session.cursor, n);
  session.cursor += n;
  return static_cast<int>(n);
}

namespace {

// A bracketed list ends in its last number, so a special run glued to it
// is read as one glued to that number.
bool isNumberRule(ScanRule rule) {
  return rule == ScanRule::Range || rule == ScanRule::NegativeNumber || rule == ScanRule::DecimalNumber ||
         rule == ScanRule::Number || rule == ScanRule::DriveList || rule == ScanRule::NumberList;
}

[[nodiscard]] int runScanRule(ScanSession& s, ScanRule rule, const char* text, std::size_t length);

}  // namespace

// The older syntax skips runs of special characters; one glued to a number,
// to a bracketed list or to a word ("+1", "1%", "~1", "#1", "[252:1]%",
// "-aALL%", "%-a1") is refused instead, as an unknown word, so that "-L+1"
// is not read as "-L1", "30%" not as 30, "[252:1]%" not as drive 252:1 and
// "-aALL%" not as every adapter. The object syntax reads every special run
// as an unknown word already; free words take any character.
[[nodiscard]] int applyScanRule(ScanSession& s, ScanRule rule, const char* text, std::size_t length) {
  const ScanSession::Glue before = s.glue;
  const bool special = rule == ScanRule::SpecialRun && !trimmed(text, length).empty();
  const bool glues = isNumberRule(rule) || rule == ScanRule::Word;
  const bool endsGlued = length > 0 && !isBlankChar(text[length - 1]);
  s.glue = !endsGlued ? ScanSession::Glue::kNone
           : glues    ? ScanSession::Glue::kValue
           : special  ? ScanSession::Glue::kSpecial
                      : ScanSession::Glue::kNone;
  if (s.mode == ScanMode::Legacy && ((glues && before == ScanSession::Glue::kSpecial) ||
                                     (special && before == ScanSession::Glue::kValue))) {
    s.value = trimmed(text, length);
    return TOKEN_UNKNOWN;
  }
  return runScanRule(s, rule, text, length);
}

namespace {

[[nodiscard]] int runScanRule(ScanSession& s, ScanRule rule, const char* text, std::size_t length) {
  const bool object = s.mode == ScanMode::Object;
  switch (rule) {
    case ScanRule::FirstWord:
      return firstWord(s, text, length);
    case ScanRule::SpecialRun:
      if (!object) return kNothing;
      s.value = trimmed(text, length);
      appendTextToken(s, TOKEN_NEGATIVE_NUMBER, s.value);
      return TOKEN_UNKNOWN;
    case ScanRule::Word:
      return keywordWord(s, text, length);
    case ScanRule::Newline:
      s.flags.lookupContext = 0;
      s.state = ScanState::FirstWord;
      return kNothing;
    case ScanRule::Range:
    case ScanRule::NegativeNumber:
    case ScanRule::DecimalNumber:
    case ScanRule::QuestionMark: {
      std::uint16_t code = rule == ScanRule::Range            ? TOKEN_RANGE_OF_NUMBERS
                           : rule == ScanRule::NegativeNumber ? TOKEN_NEGATIVE_NUMBER
                           : rule == ScanRule::DecimalNumber  ? TOKEN_DEC_NUMBER
                                                              : TOKEN_Q_MARK;
      s.value = trimmed(text, length);
      // A size's whole part is held to the limit of the numbers.
      if (rule == ScanRule::DecimalNumber) {
        const std::string_view whole = std::string_view(s.value).substr(0, s.value.find('.'));
        std::uint64_t n = 0;
        if (!whole.empty() && !readTypedNumber(whole, INT_MAX - 1, &n)) return TOKEN_UNKNOWN;
      }
      appendTextToken(s, code, s.value);
      return code;
    }
    case ScanRule::Number:
      return number(s, text, length);
    case ScanRule::GluedWord:
      // A number's digits with letters glued to them are no number: "0xFF"
      // is not 0 followed by a word.
      s.value = trimmed(text, length);
      return TOKEN_UNKNOWN;
    case ScanRule::Colon:
      return sign(s, TOKEN_COLON, text, length);
    case ScanRule::Equal:
      return sign(s, TOKEN_EQUAL, text, length);
    case ScanRule::DriveList:
      return bracketList(s, TOKEN_CHANNEL_TARGET_LIST, text, length);
    case ScanRule::NumberList:
      return bracketList(s, TOKEN_ENCDEVID_LIST, text, length);
    case ScanRule::QuotedText: {
      std::string inside(text, length);
      trimTrailingBlanks(inside);
      s.value = inside.substr(1, inside.size() - 2);
      appendTextToken(s, TOKEN_ALPHANUM_CONSTANT, s.value);
      return TOKEN_ALPHANUM_CONSTANT;
    }
    case ScanRule::Comma:
    case ScanRule::Slash: {
      if (!object) return kNothing;
      std::uint16_t code = rule == ScanRule::Comma ? TOKEN_COMMA : TOKEN_SLASH;
      s.value = trimmed(text, length);
      appendTextToken(s, code, s.value);
      return code;
    }
    case ScanRule::FreeWord:
      return freeWord(s, text, length);
    case ScanRule::Ignored:
      return kNothing;
  }
  return kNothing;
}

}  // namespace

KeywordScanner::KeywordScanner(const char* line, ScanMode mode)
    : session_(new (std::nothrow) ScanSession) {
  if (!session_) return;
  ScanSession& s = *session_;
  s.line = line != nullptr ? line : "";
  s.mode = mode;
  s.table = mode == ScanMode::Object ? objectKeywordTable() : legacyKeywordTable();
  s.tokens = new (std::nothrow) TokenList;
  if (s.tokens == nullptr) return;
  yyscan_t lexer = nullptr;
  if (qovscanlex_init_extra(&s, &lexer) == 0) lexer_ = lexer;
}

KeywordScanner::~KeywordScanner() {
  // Every copy of the line's words goes: a word may be a key or pass phrase.
  if (lexer_ != nullptr) {
    qovscanwipe(lexer_);
    (void)qovscanlex_destroy(lexer_);  // flex answers 0; a destructor has no one to tell
  }
  if (session_) {
    deleteTokenList(session_->tokens);
    wipe(session_->line);
    wipe(session_->value);
    for (std::string& text : session_->texts) wipe(text);
  }
}

bool KeywordScanner::isReady() const { return lexer_ != nullptr; }

ScannedToken KeywordScanner::next() {
  if (lexer_ == nullptr) return {0, ""};
  ScanSession& s = *session_;
  s.value.clear();
  int code = qovscanlex(lexer_);
  if (code <= 0) return {0, ""};
  s.texts.push_back(s.value);
  return {static_cast<std::uint16_t>(code), s.texts.back().c_str()};
}

const TokenList& KeywordScanner::tokens() const {
  static const TokenList kNone;
  return session_ && session_->tokens != nullptr ? *session_->tokens : kNone;
}

TokenList* KeywordScanner::releaseTokens() {
  if (!session_) return nullptr;
  TokenList* list = session_->tokens;
  session_->tokens = new (std::nothrow) TokenList;
  return list;
}

const ScanFlags& KeywordScanner::flags() const {
  static const ScanFlags kCleared;
  return session_ ? session_->flags : kCleared;
}

ScanState KeywordScanner::state() const {
  return session_ ? session_->state : ScanState::FirstWord;
}

ScanMode KeywordScanner::mode() const { return session_ ? session_->mode : ScanMode::Legacy; }
