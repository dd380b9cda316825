// The output helpers the objects print their tables and ask their questions
// with: fixed-width columns, the yes/no confirmation, unit status and type
// names, capacities, the operating-system text and the lower-casing of words.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "ombrix/CodeNames.h"
#include "ombrix/Shell.h"
#include "ombrix/ShellPlatform.h"
#include "ombrix/model/controller/Controller.h"

namespace {

// Answers are read into 255 bytes: at most 254 characters.
constexpr size_t kAnswerLimit = 254;
// The whole of this size is cleared in the caller's buffer, which must therefore hold at least 31
// bytes.
constexpr size_t kModeNameBytes = 31;
// The longest names, "INITIALIZING" and "UNKNOWN MODE", fill these 12 characters exactly. A longer
// name would be cut here.
constexpr size_t kModeNameField = 12;
// Also cleared in full, so a buffer for a type name needs at least 63 bytes.
constexpr size_t kTypeNameBytes = 63;
// Room for "%d.%02d %s"; what is copied out is at most 18 bytes with its zero.
constexpr size_t kCapacityTextBytes = 32;

constexpr CodeName kUnitModeNames[] = {
    {0x00, "INOPERABLE"},   {0xAF, "MIGRATING"}, {0xDF, "REBUILDING"}, {0xEF, "DEGRADED"},
    {0xF7, "INITIALIZING"}, {0xFB, "VERIFYING"}, {0xFF, "OK"},
};

// Codes 1 and 2 share one name. The numbers have gaps: 3, for example, is not listed and comes out
// as "UNKNOWN".
constexpr CodeName kUnitTypeNames[] = {
    {0, "RAID 0"},  {1, "RAID 1"}, {2, "RAID 1"},        {5, "RAID 5"},
    {6, "RAID 10"}, {7, "RAID 6"}, {8, "RAID 50"},       {11, "Single Disk"},
    {12, "CBOD"},   {13, "SPARE"}, {14, "RAID SUBUNIT"}, {15, "JBOD"},
};

// Only ever lengthens the text. The test for a positive width comes first because a negative one
// would turn into a huge size in the cast.
std::string padded(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) text.resize(width, ' ');
  return text;
}

}  // namespace

// Reads one line from standard input. The end of the input ends the answer like a newline, so with
// nothing left the result is empty. An overlong line is still read to its end, so its rest cannot
// answer the next question, and "?" is returned, which confirm does not accept.
std::string Shell::readAnswer() {
  std::string answer;
  bool tooLong = false;
  // The character is kept as an int so that the end-of-input value stays distinct from every real
  // byte.
  for (int c = std::cin.get(); c != std::char_traits<char>::eof() && c != '\n';
       c = std::cin.get()) {
    if (answer.size() < kAnswerLimit)
      answer.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  return tooLong ? std::string("?") : answer;
}

// Text that is too long is cut to one less than the width and a blank is added, which keeps
// columns apart: "Controller" in 6 gives "Contr ". Text of exactly the width stays whole. Width 0
// gives an empty string for any text that is not empty, and a negative width becomes a huge
// unsigned number, so the text returns unchanged.
std::string Shell::padColumn(const std::string& text, int width) const {
  if (text.size() > static_cast<size_t>(static_cast<unsigned>(width)))
    return width > 0 ? text.substr(0, width - 1) + " " : std::string();
  return padded(text, width);
}

std::string Shell::padColumn(const char* text, int width) const {
  return padColumn(std::string(text != nullptr ? text : ""), width);
}

// Numbers are padded but not cut, since a shortened number would read as another value: 1234567 in
// width 3 stays whole and pushes the line out.
std::string Shell::padColumn(unsigned long long value, int width) const {
  return padded(std::to_string(value), width);
}

std::string Shell::padColumn(unsigned long value, int width) const {
  return padded(std::to_string(value), width);
}

std::string Shell::padColumn(long value, int width) const {
  return padded(std::to_string(value), width);
}

bool Shell::confirm(const std::string& warning) {
  // Any word that is not an answer will do here; it lets the loop ask at least once.
  std::string answer = "any";
  while (answer != "y" && answer != "yes" && answer != "n" && answer != "no") {
    std::cout << warning << '\n' << "Do you want to continue ? Y|N [N]: " << std::flush;
    answer = readAnswer();
    // A bare newline and the end of the input both count as no, so the loop cannot ask forever
    // when no one answers.
    if (answer.empty()) answer.assign(1, 'n');
    lowerCaseWord(answer);
    if (answer == "n" || answer == "no") {
      // Nothing the command was asked to do is done: the run fails.
      std::cout << "The command is aborted.\n";
      noteFailure();
      return false;
    }
  }
  return true;
}

bool Shell::confirm(std::stringstream& warning) { return confirm(warning.str()); }

// A word that starts with fw in any case has just those two letters lowered, because a file path
// may follow: "FW=/Tmp/X" becomes "fw=/Tmp/X". No '=' is looked for, so "FwXY" becomes "fwXY".
void Shell::lowerCaseWord(std::string& word) {
  auto lower = [](char c) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  if (word.size() >= 2 && (word[0] == 'f' || word[0] == 'F') &&
      (word[1] == 'w' || word[1] == 'W')) {
    word[0] = 'f';
    word[1] = 'w';
    return;
  }
  for (char& c : word) c = lower(c);
}

int Shell::unitModeName(uint8_t status, char* buffer) const {
  if (buffer == nullptr) return -1;
  std::memset(buffer, 0, kModeNameBytes);
  std::string_view name = nameOfCode(kUnitModeNames, status, "UNKNOWN MODE");
  // The bytes after the copied name are already zero, so they end the string.
  std::memcpy(buffer, name.data(), std::min(name.size(), kModeNameField));
  return 0;
}

int Shell::unitTypeName(unsigned type, char* buffer) const {
  if (buffer == nullptr) return -1;
  std::memset(buffer, 0, kTypeNameBytes);
  std::string_view name = nameOfCode(kUnitTypeNames, type, "UNKNOWN");
  // One byte less than the cleared size, so that a zero is left at the end.
  std::memcpy(buffer, name.data(), std::min(name.size(), kTypeNameBytes - 1));
  return 0;
}

int Shell::formatCapacity(uint64_t sectors, char* buffer) const {
  if (buffer == nullptr) return -1;
  uint32_t whole = 0;
  uint32_t thousandths = 0;
  const char* unit = nullptr;
  Controller::splitCapacity(sectors, &whole, &thousandths, &unit);
  // Rounded to the nearest hundredth (the controller's port table cuts
  // instead, Controller::capacityText).
  uint32_t hundredths = thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
  // 996 thousandths round to 100 hundredths. Without the carry, 1.996 would print as "1.100", as
  // %02d sets only a least width.
  if (hundredths == 100) {
    ++whole;
    hundredths = 0;
  }
  char text[kCapacityTextBytes];
  std::snprintf(text, sizeof text, "%d.%02d %s", static_cast<int32_t>(whole),
                static_cast<int32_t>(hundredths), unit);
  // Copies the text with its zero and leaves the rest of the buffer as it was, unlike the two name
  // functions.
  std::memcpy(buffer, text, std::strlen(text) + 1);
  return 0;
}

std::string Shell::osDescription() const {
  std::string release;
  // When the release cannot be read the text keeps its trailing blank and no error is raised.
  if (!platform.kernelRelease(&release)) return "Linux ";
  return "Linux " + release;
}

// Works in place and keeps the length: "/c0/u1" becomes " c0 u1" for '/'.
void Shell::replaceWithBlank(std::string& text, char character) {
  for (char& c : text)
    if (c == character) c = ' ';
}
