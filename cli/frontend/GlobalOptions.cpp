#include "cli/frontend/GlobalOptions.h"

#include <cstddef>
#include <string>

#include "cli/services/CtPrint.h"
#include "cli/frontend/DavUruvManager.h"
#include "cli/services/Logging.h"
#include "cli/frontend/TokenCodes.h"
#include "cli/services/TypedNumber.h"

void disableConsoleOutput() {
  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(static_cast<std::uint8_t>(printer->getMode() & ~CtPrint::kModeConsole));
}

void disableCopyFile() {
  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(static_cast<std::uint8_t>(printer->getMode() & ~CtPrint::kModeCopyFile));
}

void enableCopyFile() {
  CtPrint* printer = CtPrint::getInstance();
  printer->setMode(static_cast<std::uint8_t>(printer->getMode() | CtPrint::kModeCopyFile));
}

namespace {

// The page length and the debug level are kept in one byte each: a larger
// number is refused rather than taken by its low byte (300 is no page of 44
// lines, 256 no page length 0 nor debug level 0).
constexpr std::uint64_t kLargestByteSetting = 0xFF;

// What an operand is to an option that takes a number.
enum class Operand { kWrongKind, kBeyondField, kTaken };

Operand byteOperand(std::uint64_t number, int* value) {
  if (number > kLargestByteSetting) return Operand::kBeyondField;
  *value = static_cast<int>(number);
  return Operand::kTaken;
}

// The value of a number token.
Operand numberValue(const Token* token, int* value) {
  if (token->getCode() != TOKEN_NUMBER) return Operand::kWrongKind;
  const auto* number = dynamic_cast<const TokenValueInt*>(token->getValue());
  if (number == nullptr || number->getValue() < 0) return Operand::kWrongKind;
  return byteOperand(static_cast<std::uint64_t>(number->getValue()), value);
}

// The value of the token after "PAGE =": a number token, or a free word made
// of digits (the scanner reads the word after a sign as a free word once a
// file-name option has been seen on the line).
Operand pageValue(const Token* token, int* value) {
  if (token->getCode() != TOKEN_ALPHANUM_CONSTANT) return numberValue(token, value);
  const std::string text = token->getValue()->toString();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return Operand::kWrongKind;
  std::uint64_t number = 0;
  if (!readTypedNumber(text, kLargestByteSetting, &number)) return Operand::kBeyondField;
  return byteOperand(number, value);
}

// The option as typed, for the refusal.
std::string optionWord(const Token* token) {
  std::string word = token->isTypedWithDash() ? "-" : "";
  word += token->getValue()->toString();
  return word;
}

}  // namespace

int DavUruvManager::applyGlobalOptions(const TokenList& tokens, std::string* refusal) {
  int result = 0;
  // The first number beyond its field: the line does not run.
  auto refuse = [&](const Token* option, const Token* operand) {
    if (result != kGlobalOptionRefused && refusal != nullptr)
      *refusal = "Invalid value " + operand->getValue()->toString() + " for " + optionWord(option);
    result = kGlobalOptionRefused;
  };
  auto wrongKind = [&]() {
    if (result != kGlobalOptionRefused) result = -1;
  };
  CtPrint* printer = CtPrint::getInstance();
  const std::size_t count = tokens.size();
  // Each option takes its operands from the tokens after it; `next` hands
  // out the following token, marked consumed, or null at the end.
  std::size_t i = 0;
  auto next = [&]() -> Token* {
    if (i + 1 >= count) return nullptr;
    Token* operand = tokens[++i];
    operand->setConsumed(true);
    return operand;
  };
  for (; i < count; ++i) {
    Token* token = tokens[i];
    switch (token->getCode()) {
      case TOKEN_SILENT:
        disableConsoleOutput();
        token->setConsumed(true);
        break;
      case TOKEN_PAGE:
      case TOKEN_PAGEBRK: {
        token->setConsumed(true);
        Token* operand = next();
        if (operand == nullptr) {
          printer->setPageLines(kDefaultConsolePageLines);
          break;
        }
        int lines = 0;
        Operand read = Operand::kWrongKind;
        if (operand->getCode() == TOKEN_EQUAL) {
          operand = next();
          if (operand != nullptr) read = pageValue(operand, &lines);
        } else {
          read = numberValue(operand, &lines);
        }
        if (read == Operand::kTaken) {
          printer->setPageLines(static_cast<std::uint8_t>(lines));
        } else if (read == Operand::kBeyondField) {
          refuse(token, operand);
        } else {
          wrongKind();
        }
        break;
      }
      case TOKEN_SET_LOG_LEVEL: {
        token->setConsumed(true);
        Token* operand = next();
        int level = 0;
        const Operand read = operand != nullptr ? numberValue(operand, &level) : Operand::kWrongKind;
        if (read == Operand::kTaken) {
          setDebugLogLevel(static_cast<std::uint8_t>(level));
        } else if (read == Operand::kBeyondField) {
          refuse(token, operand);
        } else {
          wrongKind();
        }
        break;
      }
      case TOKEN_SET_LOG_FILE_NAME:
      case TOKEN_APP_LOG_FILE_NAME: {
        token->setConsumed(true);
        Token* operand = next();
        if (operand != nullptr) {
          if (operand->getCode() != TOKEN_ALPHANUM_CONSTANT) {
            wrongKind();
            break;
          }
          printer->setCopyFileName(operand->getValue()->toString());
        }
        disableConsoleOutput();
        break;
      }
      case TOKEN_NOLOG:
        setAppLogMode(kLogModeOff);
        setDebugLogMode(kLogModeOff);
        disableCopyFile();
        token->setConsumed(true);
        break;
      case TOKEN_NEWLOGFILE:
        setAppLogMode(kLogModeNewFile);
        setDebugLogMode(kLogModeNewFile);
        token->setConsumed(true);
        break;
      default:
        break;
    }
  }
  return result;
}
