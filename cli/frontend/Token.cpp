#include "cli/frontend/Token.h"

#include "cli/services/SecretWipe.h"


void TokenValue::noOp() {}

TokenValue::~TokenValue() = default;

TokenValueInt::TokenValueInt(int value) : value_(value) {}

int TokenValueInt::getValue() const { return value_; }

std::string TokenValueInt::toString() const { return std::to_string(value_); }

TokenValueStr::TokenValueStr(const std::string& value) : value_(value) {}

TokenValueStr::~TokenValueStr() { wipe(value_); }

const std::string& TokenValueStr::getValue() const { return value_; }

std::string TokenValueStr::toString() const { return value_; }

Token::Token(std::uint16_t code, TokenValue* value) : code_(code), value_(value) {}

Token::~Token() = default;

std::uint16_t Token::getCode() const { return code_; }

TokenValue* Token::getValue() const { return value_.get(); }

bool Token::isConsumed() const { return consumed_; }

void Token::setConsumed(bool consumed) { consumed_ = consumed; }

bool Token::isTypedWithDash() const { return dashed_; }

void Token::setTypedWithDash(bool dashed) { dashed_ = dashed; }

void deleteTokenList(TokenList* list) {
  if (list == nullptr) return;
  for (Token* token : *list) delete token;
  delete list;
}

bool matchSyntaxTemplate(const TokenList*, const TokenList*) { return true; }
