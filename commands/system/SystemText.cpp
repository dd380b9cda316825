#include "commands/system/SystemText.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/services/CtPrint.h"
#include "cli/services/FileIO.h"
#include "cli/services/MessageCatalogue.h"
#include "cli/services/ReplacementFile.h"
#include "cli/services/ReportOutput.h"
#include "cli/services/TypedNumber.h"

namespace systemtext {
namespace {

std::string vformat(const char* fmt, va_list args) {
  if (fmt == nullptr) return std::string();
  va_list copy;
  va_copy(copy, args);
  char small[256];
  const int needed = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (needed < 0) return std::string();
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
  std::vector<char> big(static_cast<std::size_t>(needed) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  return std::string(big.data(), static_cast<std::size_t>(needed));
}

}  // namespace

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

std::string message(std::uint32_t id, ...) {
  const char* text = findMessageText(id);
  if (text == nullptr) return std::string();
  va_list args;
  va_start(args, id);
  std::string out = vformat(text, args);
  va_end(args);
  return out;
}

void console(const std::string& text) {
  if (text.empty()) return;
  if (getOutputMode() == kOutputModeJson) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  // A failed copy-file write sets the output's failure flag, read at the end.
  (void)CtPrint::getInstance()->print(text.c_str(), false);
}

[[nodiscard]] int emit(ReplacementFile* file, const std::string& text) {
  if (text.empty()) return 0;
  if (file == nullptr) {
    console(text);
    return 0;
  }
  return file->write(text.data(), text.size()) ? 0 : -1;
}

std::string fieldText(const void* field, std::size_t size) {
  const char* p = static_cast<const char*>(field);
  std::size_t n = 0;
  while (n < size && p[n] != '\0') ++n;
  return std::string(p, n);
}

std::string& trimTrailingWhitespace(std::string& text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

std::string trim(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  std::string rest = text.substr(first);
  return trimTrailingWhitespace(rest);
}

bool parseNumber(const std::string& text, long long minimum, long long maximum, long long* out) {
  std::int64_t value = 0;
  if (!readTypedSigned(text, minimum, maximum, &value)) return false;
  *out = value;
  return true;
}

}  // namespace systemtext
