// Scanned tokens: the code and value of each recognised word, and the token
// list the scanner fills while a grammar reads the line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Value of a token: a number or a text.
class TokenValue {
 public:
  virtual void noOp();
  virtual std::string toString() const = 0;
  virtual ~TokenValue();
};

class TokenValueInt : public TokenValue {
 public:
  explicit TokenValueInt(int value);
  [[nodiscard]] int getValue() const;
  std::string toString() const override;  // as "%d" formats it

 private:
  int value_;
};

class TokenValueStr : public TokenValue {
 public:
  explicit TokenValueStr(const std::string& value);
  ~TokenValueStr() override;  // the word may be a key: wiped
  const std::string& getValue() const;
  std::string toString() const override;

 private:
  std::string value_;
};

// One recognised word. Owns its value.
class Token {
 public:
  Token(std::uint16_t code, TokenValue* value);
  virtual ~Token();
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  std::uint16_t getCode() const;
  // quendixkl renumbers a token for the older-syntax layer (TokenCodes.h).
  void setCode(std::uint16_t code);
  TokenValue* getValue() const;
  bool isConsumed() const;
  void setConsumed(bool consumed);
  // An older-syntax keyword typed with its leading "-" (the value holds the
  // word without it): messages name the option as it was typed.
  bool isTypedWithDash() const;
  void setTypedWithDash(bool dashed);

 private:
  std::uint16_t code_;
  std::unique_ptr<TokenValue> value_;
  bool consumed_ = false;
  bool dashed_ = false;
};

// Tokens in the order the scanner met their words. Whoever owns the list
// owns its tokens.
using TokenList = std::vector<Token*>;

// Deletes every token of the list (each with its value), then the list.
void deleteTokenList(TokenList* list);

// The older-syntax parsers check their syntax template first; every line the
// older grammar accepted passes, so the list goes on unchanged.
bool matchSyntaxTemplate(const TokenList* syntaxTemplate, const TokenList* tokens);
