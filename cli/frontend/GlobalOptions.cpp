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

// The value of a number token; false for any other token.
bool numberValue(const Token* token, int* value) {
  if (token->getCode() != TOKEN_NUMBER) return false;
  const auto* number = dynamic_cast<const TokenValueInt*>(token->getValue());
  if (number == nullptr) return false;
  *value = number->getValue();
  return true;
}

// The value of the token after "PAGE =": a number token, or a free word made
// of digits (the scanner reads the word after a sign as a free word once a
// file-name option has been seen on the line).
bool pageValue(const Token* token, int* value) {
  if (numberValue(token, value)) return true;
  if (token->getCode() != TOKEN_ALPHANUM_CONSTANT) return false;
  return readTypedNumberAs<int>(token->getValue()->toString(), 999999999, value);
}

}  // namespace

int DavUruvManager::applyGlobalOptions(const TokenList& tokens) {
  int result = 0;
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
        bool valid = false;
        if (operand->getCode() == TOKEN_EQUAL) {
          operand = next();
          valid = operand != nullptr && pageValue(operand, &lines);
        } else {
          valid = numberValue(operand, &lines);
        }
        if (valid) {
          printer->setPageLines(static_cast<std::uint8_t>(lines));
        } else {
          result = -1;
        }
        break;
      }
      case TOKEN_SET_LOG_LEVEL: {
        token->setConsumed(true);
        Token* operand = next();
        int level = 0;
        if (operand != nullptr && numberValue(operand, &level)) {
          setDebugLogLevel(static_cast<std::uint8_t>(level));
        } else {
          result = -1;
        }
        break;
      }
      case TOKEN_SET_LOG_FILE_NAME:
      case TOKEN_APP_LOG_FILE_NAME: {
        token->setConsumed(true);
        Token* operand = next();
        if (operand != nullptr) {
          if (operand->getCode() != TOKEN_ALPHANUM_CONSTANT) {
            result = -1;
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
