/*
 * Walks the tokens of one command line, finds each unconsumed token's handler by its code and lets
 * the handlers consume tokens and collect adapters and logical drives. walk checks the syntax
 * template first and then dispatches; a handler's non-zero result ends the walk and refuses the
 * line. A handler reads the values behind its option itself and marks them consumed, so the walk
 * passes over them. The first value refused by a range check is kept in one static record shared
 * by all parsers, so it has to be forgotten before a new line is parsed and reported while the
 * line's tokens still exist.
 */
#include "legacy/Parser.h"

#include <algorithm>
#include <cctype>

#include "cli/services/MessageCatalogue.h"
#include "legacy/ParserUtil.h"

namespace {

constexpr std::uint32_t kMsgText = 0x00001;
constexpr std::uint32_t kMsgUnexpectedNumber = 0x20002;
constexpr std::uint32_t kMsgUnexpectedWord = 0x20003;

// Keywords after which the next word is a security key or a pass phrase:
// that word is never shown on the console.
bool introducesSecret(const Token* token) {
  if (token == nullptr) return false;
  switch (token->getCode()) {
    case 398:  // SECURITYKEY
    case 397:  // PASSPHRASE
    case 396:  // OLDSECURITYKEY
    case 192:  // OLDPASSPHRASE
      return true;
    default:
      return false;
  }
}

// The refused value of the line being parsed.
struct RefusedValue {
  // Borrowed from the line's token list; null means that nothing is noted. The report finds the
  // token again by its address.
  const Token* token = nullptr;
  std::string text;
  std::string option;  // when the value is no option's first
};

RefusedValue& refusedValue() {
  static RefusedValue value;
  return value;
}

// Tokens that are values of an option rather than options.
bool isValueToken(const Token* token) {
  // The token must not be null; reportRefusedValue checks that before it asks.
  switch (token->getCode()) {
    case kTokenNumber:
    case kTokenDecNumber:
    case kTokenFreeWord:
    case kTokenDriveList:
    case kTokenEncDevIdList:
      return true;
    default:
      return false;
  }
}

}  // namespace

void noteRefusedValue(const Token* token, const std::string& text) {
  RefusedValue& refused = refusedValue();
  // The first refusal stays until forgetRefusedValue runs; later ones do not overwrite it.
  if (refused.token != nullptr || token == nullptr) return;
  refused.token = token;
  refused.text = text;
}

void forgetRefusedValue() { refusedValue() = RefusedValue{}; }

void nameRefusedValue(const char* option) {
  // noteRefusedValue leaves the option as it is, so an option stored while no value is noted would
  // stick to the next value.
  if (refusedValue().token != nullptr) refusedValue().option = option;
}

void reportRefusedValue(const TokenList* tokens) {
  // Works on a copy and clears the record at once, so none of the early returns below leaves a
  // value behind for the next line.
  const RefusedValue refused = refusedValue();
  forgetRefusedValue();
  if (refused.token == nullptr || tokens == nullptr) return;
  const auto at = std::find(tokens->begin(), tokens->end(), refused.token);
  if (at == tokens->end()) return;
  std::string option = refused.option;
  // Goes back from the refused value to the nearest option word. For "-L1,256" it starts at 256,
  // steps over the value 1 and stops at the L keyword, which gives "Invalid value 256 for -L". The
  // loop does not run when nameRefusedValue has already set the option.
  for (auto before = at; option.empty() && before != tokens->begin();) {
    const Token* token = *--before;
    if (token == nullptr || isValueToken(token)) continue;
    const std::string word = tokenText(token);
    // Marks inside a value ("12:60:00") are no option.
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0]))) continue;
    option = (token->isTypedWithDash() ? "-" : "") + word;
    break;
  }
  // With no option word before the value nothing is printed; the line is still refused by the
  // caller.
  if (option.empty()) return;
  printMessage(kMsgText, ("Invalid value " + refused.text + " for " + option + "\n").c_str());
}

// The null past the end is what stops the handlers' loops over following values at the end of the
// line.
Token* tokenAt(const TokenList* tokens, std::size_t position) {
  if (tokens == nullptr || position >= tokens->size()) return nullptr;
  return (*tokens)[position];
}

std::string tokenText(const Token* token) {
  if (token == nullptr || token->getValue() == nullptr) return std::string();
  return token->getValue()->toString();
}

// Tests both the code and the type of the value; the static casts in readNumber and
// handleUnexpectedToken rely on this.
bool isNumberToken(const Token* token) {
  return token != nullptr && token->getCode() == kTokenNumber &&
         dynamic_cast<const TokenValueInt*>(token->getValue()) != nullptr;
}

// Only a number outside the range is noted for the report; a token of another kind just gives
// false. On failure *value is left unchanged.
bool readNumber(const Token* token, long long min, long long max, long long* value) {
  if (!isNumberToken(token)) return false;
  const long long number = static_cast<const TokenValueInt*>(token->getValue())->getValue();
  if (number < min || number > max) {
    noteRefusedValue(token, std::to_string(number));
    return false;
  }
  *value = number;
  return true;
}

bool readFreeWord(const Token* token, std::string* text) {
  if (token == nullptr || token->getCode() != kTokenFreeWord) return false;
  const auto* value = dynamic_cast<const TokenValueStr*>(token->getValue());
  if (value == nullptr) return false;
  *text = value->getValue();
  return true;
}

// Runs before the constructors of derived parsers, so a handler they register for one of these
// codes comes later in the table and replaces the one set here.
Parser::Parser(std::uint16_t commandToken) : commandToken_(commandToken) {
  on({commandToken}, &Parser::handleCommandToken);
  on({kTokenAdapter}, &Parser::handleAdapterList);
  on({kTokenAllAdapters}, &Parser::handleAllAdapters);
}

Parser::~Parser() {
  for (Token* token : syntaxTemplate_) delete token;
}

void Parser::setTemplate(std::initializer_list<std::pair<std::uint16_t, const char*>> words) {
  // The template owns its tokens, so those of an earlier call are deleted before the new words go
  // in.
  for (Token* token : syntaxTemplate_) delete token;
  syntaxTemplate_.clear();
  for (const auto& word : words) {
    syntaxTemplate_.push_back(new Token(word.first, new TokenValueStr(word.second)));
  }
}

// An entry has exactly one of member and free set, and call picks the kind of call by testing free
// for null.
bool Parser::addOptionHandler(std::uint16_t code, Handler handler) {
  if (handlerCount_ >= kMaxHandlers) return false;
  handlers_[handlerCount_].code = code;
  handlers_[handlerCount_].member = handler;
  handlers_[handlerCount_].free = nullptr;
  ++handlerCount_;
  return true;
}

bool Parser::addOptionHandler(std::uint16_t code, FreeHandler handler) {
  if (handlerCount_ >= kMaxHandlers) return false;
  handlers_[handlerCount_].code = code;
  handlers_[handlerCount_].member = nullptr;
  handlers_[handlerCount_].free = handler;
  ++handlerCount_;
  return true;
}

void Parser::onFile(std::uint16_t code) { addOptionHandler(code, &handleFileOption); }

const Parser::OptionHandler* Parser::findOptionHandler(std::uint16_t code) const {
  // Searches from the newest entry back, which makes the later registration win. The index runs
  // from the count down to 1 and is used less one, so the unsigned counter never drops below zero.
  for (std::size_t i = handlerCount_; i > 0; --i) {
    if (handlers_[i - 1].code == code) return &handlers_[i - 1];
  }
  return nullptr;
}

int Parser::call(const OptionHandler& handler, TokenList* tokens, std::uint8_t position) {
  if (handler.free != nullptr) return handler.free(tokens, position);
  return (this->*handler.member)(tokens, position);
}

int Parser::dispatchTokens(TokenList* tokens) {
  if (tokens == nullptr) return -1;
  // Positions travel as 8-bit numbers; a line cannot hold more words.
  if (tokens->size() > 0xFF) return -1;
  // Consumed marks are read afresh at each step. For "-a0,1" the adapter handler at position 0
  // consumes the numbers at 1 and 2, and the walk then skips both.
  for (std::size_t position = 0; position < tokens->size(); ++position) {
    Token* token = (*tokens)[position];
    if (token == nullptr || token->isConsumed()) continue;
    const OptionHandler* handler = findOptionHandler(token->getCode());
    const std::uint8_t at = handlerPosition(position);
    // A token without a handler goes to handleUnexpectedToken, which returns 0, so an unknown word
    // is reported but does not refuse the line.
    const int result =
        handler != nullptr ? call(*handler, tokens, at) : handleUnexpectedToken(tokens, at);
    if (result != 0) return result;
  }
  return 0;
}

bool Parser::walk(TokenList* tokens) {
  // A line that fails the template is refused before any handler has run.
  if (!matchSyntaxTemplate(&syntaxTemplate_, tokens)) return false;
  return dispatchTokens(tokens) == 0;
}

int Parser::handleCommandToken(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != commandToken_) return -1;
  token->setConsumed(true);
  return 0;
}

int Parser::handleAdapterList(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenAdapter) return -1;
  token->setConsumed(true);
  // Takes numbers until another kind of token or the end of the line. An option with no number
  // after it is accepted and adds no adapter.
  for (std::size_t next = position + 1u;; ++next) {
    Token* number = tokenAt(tokens, next);
    if (number == nullptr || number->getCode() != kTokenNumber) return 0;
    long long value = 0;
    // For "-a0,251" the 0 is added and consumed, then 251 exceeds the limit of 250 and the line is
    // refused. The noted value is forgotten because the message here replaces the general one.
    if (!readNumber(number, 0, kMaxControllerIndex, &value)) {
      forgetRefusedValue();
      printMessage(kMsgText, "Invalid Adapter number.\n");
      return -1;
    }
    adapters_.add(static_cast<std::uint8_t>(value), true);
    number->setConsumed(true);
  }
}

int Parser::handleAllAdapters(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenAllAdapters) return -1;
  // This value lies above the highest index handleAdapterList accepts, so a typed number cannot be
  // mistaken for it.
  adapters_.add(kAllControllers);
  token->setConsumed(true);
  return 0;
}

int Parser::handleUnexpectedToken(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr) return 0;
  // The key itself is an ordinary token, so only the keyword before it tells that it must not be
  // printed.
  if (position > 0 && introducesSecret(tokenAt(tokens, position - 1u))) return 0;
  if (isNumberToken(token)) {
    printMessage(kMsgUnexpectedNumber,
                 static_cast<const TokenValueInt*>(token->getValue())->getValue());
  } else {
    printMessage(kMsgUnexpectedWord, tokenText(token).c_str());
  }
  return 0;
}

// Adapters 1, 0, 1 give {1, 0}, and a list holding the all-controllers value gives that value
// alone. With no adapter named the result is empty, and makeRecords then returns an empty list
// rather than null.
std::vector<std::uint8_t> Parser::adapterTargets() const {
  std::vector<std::uint8_t> targets;
  for (std::uint32_t i = 0; i < adapters_.getCount(); ++i) {
    const std::uint8_t adapter = adapters_.get(static_cast<std::uint16_t>(i));
    if (adapter == kAllControllers) return {kAllControllers};
    if (std::find(targets.begin(), targets.end(), adapter) == targets.end()) {
      targets.push_back(adapter);
    }
  }
  return targets;
}

LdObjectsParser::LdObjectsParser(std::uint16_t commandToken) : Parser(commandToken) {
  on({kTokenLd}, &LdObjectsParser::handleLdList);
  on({kTokenAllLds}, &LdObjectsParser::handleAllLds);
}

// Unlike handleAdapterList this prints nothing on a bad number: the value stays noted, so that
// reportRefusedValue can name it together with its option.
int LdObjectsParser::handleLdList(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenLd) return -1;
  token->setConsumed(true);
  for (std::size_t next = position + 1u;; ++next) {
    Token* number = tokenAt(tokens, next);
    if (number == nullptr || number->getCode() != kTokenNumber) return 0;
    long long value = 0;
    // 255 stands for every logical drive; only "-LALL" says that.
    if (!readNumber(number, 0, kAllLds - 1, &value)) return -1;
    lds_.add(static_cast<std::uint8_t>(value));
    number->setConsumed(true);
  }
}

int LdObjectsParser::handleAllLds(TokenList* tokens, std::uint8_t position) {
  Token* token = tokenAt(tokens, position);
  if (token == nullptr || token->getCode() != kTokenAllLds) return -1;
  // Added behind any drives already named, which stay in the list, so code reading the list has to
  // look for this value at every position.
  lds_.add(kAllLds);
  token->setConsumed(true);
  return 0;
}
