#include "cli/frontend/ObjectPathRespacer.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <utility>

#include "cli/services/SecretWipe.h"
#include "cli/frontend/TextSearch.h"

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool isObjectLetter(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'P':
    case 'S':
    case 'V':
      return true;
    default:
      return false;
  }
}

bool equalsIgnoringCase(const std::string& word, const char* keyword) {
  std::size_t i = 0;
  for (; i < word.size() && keyword[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  }
  return i == word.size() && keyword[i] == '\0';
}

// The words whose operand is a file name of the user's; the older syntax
// writes it as the next word.
bool takesFileName(const std::string& word) {
  return equalsIgnoringCase(word, "LOGFILE") || equalsIgnoringCase(word, "APPLOGFILE");
}

}  // namespace

[[nodiscard]] int respaceObjectPaths(const char* line, bool helpMode, std::string& out) {
  if (line == nullptr) {
    out.clear();
    return 0;
  }
  if (findSubstring(line, " -f ") != nullptr) {
    out = line;
    return 0;
  }
  bool equalSeen = false;
  bool blankSeen = false;
  bool separatorSeen = false;
  const std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t lastReplaced = kNone;
  // Room for the longest result from the start, so that no copy of the line
  // (which may carry a key) is left behind by a reallocation.
  const std::size_t length = std::strlen(line);
  std::string result;
  result.reserve(2 * length + 1);
  // The word being read, and whether it is the file name after LOGFILE,
  // which is copied as typed (as the whole line is after " -f ").
  std::string word;
  word.reserve(length + 1);
  bool fileNameNext = false;
  bool inFileName = false;
  for (std::size_t i = 0; line[i] != '\0'; ++i) {
    const char c = line[i];
    // Object letters and digits are only touched in the first word, after a
    // separator.
    const bool inPath = !blankSeen && separatorSeen;
    if (c == ' ') {
      blankSeen = true;
      result += c;
      if (!word.empty()) {
        fileNameNext = !inFileName && takesFileName(word);
        inFileName = false;
        wipe(word);
      }
      continue;
    }
    if (word.empty() && fileNameNext) {
      inFileName = true;
      fileNameNext = false;
    }
    word += c;
    if (inFileName) {
      result += c;
    } else if (c == '/' || c == '\\') {
      result += c;
      if (!equalSeen) result += ' ';
      separatorSeen = true;
    } else if (isObjectLetter(c)) {
      result += c;
      if (inPath && isDigit(line[i + 1]) && !helpMode) result += ' ';
    } else {
      if (c == '=') equalSeen = true;
      if (isDigit(c) && helpMode && inPath) {
        if (lastReplaced == kNone || lastReplaced + 1 != i) result += 'x';
        lastReplaced = i;
      } else {
        result += c;
      }
    }
  }
  wipe(word);
  wipe(out);
  out = std::move(result);
  return 0;
}
