// The older syntax's parser base: a table of option handlers keyed by token
// code, the walk that hands each unconsumed token of a command line to its
// handler, and the adapter options every command takes. LdObjectsParser adds
// the logical-drive options. A parser is made for one command line, asked
// once to parse it into one record per addressed adapter, and deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli/services/ArrayList.h"
#include "cli/frontend/ParsedObject.h"
#include "cli/frontend/Token.h"
#include "cli/services/ResultFunction.h"

using ParsedObjectList = ArrayList<ParsedObject*>;

class Parser {
 public:
  using Handler = int (Parser::*)(TokenList* tokens, std::uint8_t position);
  using FreeHandler = ResultFunction<int(TokenList* tokens, std::uint8_t position)>;

  static constexpr std::size_t kMaxHandlers = 40;

  explicit Parser(std::uint16_t commandToken);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // One record per addressed adapter (the caller owns the list and its
  // records), or null when the line is refused.
  virtual ParsedObjectList* parse(TokenList* tokens) = 0;
  virtual ~Parser();

  // Hands every unconsumed token to its handler, first to last; the first
  // non-zero result stops the walk and is returned.
  [[nodiscard]] int dispatchTokens(TokenList* tokens);

  std::uint16_t getCommandToken() const { return commandToken_; }
  // The adapters as the options named them: 0-250 once each in order of
  // first appearance, 252 for "-aALL".
  const ArrayList<std::uint8_t>& getAdapters() const { return adapters_; }
  std::size_t getHandlerCount() const { return handlerCount_; }

 protected:
  // Later registrations of a code win. Beyond 40 entries nothing is added.
  bool addOptionHandler(std::uint16_t code, Handler handler);
  bool addOptionHandler(std::uint16_t code, FreeHandler handler);
  template <class D>
  void on(std::initializer_list<std::uint16_t> codes, int (D::*handler)(TokenList*, std::uint8_t)) {
    for (std::uint16_t code : codes) addOptionHandler(code, static_cast<Handler>(handler));
  }
  void onFile(std::uint16_t code = 277);
  void setTemplate(std::initializer_list<std::pair<std::uint16_t, const char*>> words);

  [[nodiscard]] int handleCommandToken(TokenList* tokens, std::uint8_t position);
  [[nodiscard]] int handleAdapterList(TokenList* tokens, std::uint8_t position);
  [[nodiscard]] int handleAllAdapters(TokenList* tokens, std::uint8_t position);
  int handleUnexpectedToken(TokenList* tokens, std::uint8_t position);

  // The adapters a record is built for: each controller once; "-aALL"
  // covers every controller, so it stands alone.
  std::vector<std::uint8_t> adapterTargets() const;

  // One record per adapter target, made by make(target).
  template <class Make>
  ParsedObjectList* makeRecords(Make make) {
    const std::vector<std::uint8_t> targets = adapterTargets();
    auto* list = new (std::nothrow) ParsedObjectList(static_cast<std::uint16_t>(targets.size()));
    if (list == nullptr) return nullptr;
    for (std::uint8_t target : targets) {
      ParsedObject* record = make(target);
      if (record != nullptr) list->add(record);
    }
    return list;
  }

  // Runs the template check and the token walk: true when the walk did not
  // refuse the line.
  bool walk(TokenList* tokens);

  std::uint16_t commandToken_;

 private:
  struct OptionHandler {
    std::uint16_t code = 0;
    Handler member = nullptr;
    FreeHandler free = nullptr;
  };
  [[nodiscard]] int call(const OptionHandler& handler, TokenList* tokens, std::uint8_t position);
  const OptionHandler* findOptionHandler(std::uint16_t code) const;

  TokenList syntaxTemplate_;
  std::uint8_t handlerCount_ = 0;
  OptionHandler handlers_[kMaxHandlers];
  ArrayList<std::uint8_t> adapters_{4};
};

class LdObjectsParser : public Parser {
 public:
  explicit LdObjectsParser(std::uint16_t commandToken);
  const ArrayList<std::uint8_t>& getLds() const { return lds_; }

 protected:
  [[nodiscard]] int handleLdList(TokenList* tokens, std::uint8_t position);
  [[nodiscard]] int handleAllLds(TokenList* tokens, std::uint8_t position);

  // Logical drives as named: 0-254 in the order given, 255 for "-LALL".
  ArrayList<std::uint8_t> lds_{4};
};

// Reading tokens: a token at a position, or null past the end.
Token* tokenAt(const TokenList* tokens, std::size_t position);
// The token's text (a keyword's word, a free word's text), or "".
std::string tokenText(const Token* token);
// A number token whose value lies in [min, max]: true with the value. A
// number outside the range, or another token, gives false.
bool readNumber(const Token* token, long long min, long long max, long long* value);
bool isNumberToken(const Token* token);
// The first value of a line that a check refused (a number outside its
// range, a drive list that names no drive): a refused line names it and
// its option ("Invalid value 256 for -L"). A handler that explains a
// refusal in its own words forgets the value it refused.
void noteRefusedValue(const Token* token, const std::string& text);
void forgetRefusedValue();
// Names the option of the value just noted where the keyword before it is
// not its own ("-phy3 260": the speed).
void nameRefusedValue(const char* option);
// Prints the refusal of the value noted since the last forget, naming the
// option keyword before it in `tokens`; then forgets it.
void reportRefusedValue(const TokenList* tokens);
// A free word (341) with its text.
bool readFreeWord(const Token* token, std::string* text);
// The position as the handlers receive it.
inline std::uint8_t handlerPosition(std::size_t position) {
  return static_cast<std::uint8_t>(position);
}

// Shared texts of the token codes the parsers compare with.
inline constexpr std::uint16_t kTokenNumber = 352;
inline constexpr std::uint16_t kTokenDecNumber = 354;
inline constexpr std::uint16_t kTokenFreeWord = 341;
inline constexpr std::uint16_t kTokenDriveList = 353;
inline constexpr std::uint16_t kTokenEncDevIdList = 411;
inline constexpr std::uint16_t kTokenPhysDrv = 265;
inline constexpr std::uint16_t kTokenFile = 277;
inline constexpr std::uint16_t kTokenAdapter = 350;
inline constexpr std::uint16_t kTokenAllAdapters = 351;
inline constexpr std::uint16_t kTokenLd = 331;
inline constexpr std::uint16_t kTokenAllLds = 332;
inline constexpr std::uint16_t kTokenForce = 388;
inline constexpr std::uint16_t kTokenUnknown = 532;
inline constexpr std::uint8_t kAllLds = 255;
