// What the enclosure and its elements share: the shell's columns and help,
// word reading, the identify texts and the identify change that fans,
// temperature sensors and power supplies run alike.
#ifndef OMBRIX_MODEL_CONTROLLER_ELEMENT_SUPPORT_H
#define OMBRIX_MODEL_CONTROLLER_ELEMENT_SUPPORT_H

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"
#include "ombrix/model/unit/QZ_Exception.h"

class Enclosure;
class Help;

namespace element {

// The shell's fixed-width columns: a longer text is cut to width - 1
// characters and a blank; numbers are padded and never cut.
std::string column(const std::string& text, int width);
std::string column(unsigned long value, int width);
// The cell of a value that could not be read: "Unread", not cut in a column
// too narrow for it (a blank then parts it from the next).
std::string unreadColumn(int width);
Help& help();
// Notes on the shell that the command failed although it raised nothing,
// so that the run still ends with status 1.
void noteFailure();

// "/c" + the enclosure's controller number + the element's path.
std::string fullPath(const Enclosure& enclosure, const std::string& path);

// The element's path as a command names it, for a line naming a value of it
// that could not be read: "/cN/eN/<element>" of an enclosure a controller
// holds or the manager lists by path, "/eN/<element>" of a numbered one.
std::string namedPath(const Enclosure& enclosure, const std::string& path);

// Skips white space and reads one word; false when none is left.
bool nextWord(std::stringstream& words, std::string& word);
bool isHelpWord(const std::string& word);

// The command words of a fan, slot, temperature sensor, power supply or
// alarm: "help" or "?" prints the element's help, "show" and "set" run its
// commands where it offers them (an empty handler refuses the word like
// any other). No word: CLI error syntaxError; another word: invalidCommand.
struct ElementCommands {
  unsigned syntaxError;
  unsigned invalidCommand;
  std::function<void()> printHelp;
  std::function<void(std::stringstream&)> show;
  std::function<void(std::stringstream&)> set;
};
void runCommand(std::stringstream& rest, const ElementCommands& commands);
bool contains(const std::string& text, const char* fragment);
// The text after the first '=' of a word ("" when it has none).
std::string valueOf(const std::string& word);

// Whether the element has an identify indicator, as the library answers;
// nullopt when the question itself failed (its failure is then the
// library's last error): that is no answer either way.
[[nodiscard]] std::optional<bool> identifySupported(CmlAddress address);

// Which read an identify text could not be made without.
enum class IdentifyUnread { kNone, kSupport, kState };
// The identify column and status line: "N/A" when the library answers that
// the element has no indicator; otherwise the state that readState
// delivers, 1 "On" and anything else "Off". When the support question or
// the state read fails, the text is left untouched and the failed read
// said (its failure is the library's last error).
[[nodiscard]] IdentifyUnread identifyText(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                                          std::string* text);
// The cell of an element's value whose library read just failed: "-" when
// the library answers that the element has no such value; else "Unread",
// named "<what> could not be read: <message>" on standard error, and the run
// fails. The row and the rows after it are still shown.
std::string unreadCell(const std::string& what);

// A library read kept for the rest of the run: a failure read once stays
// that failure, with what the library answered, and is not asked again.
struct KeptFailure {
  QZ_Exception failure;
  bool unsupported = false;  // the library has no such value
};
// The library's last error, kept.
KeptFailure keepLastFailure();
// unreadCell of a failure kept from an earlier read.
std::string unreadCell(const std::string& what, const KeptFailure& kept);
// The identify column or status-line text of the element at `named` (as
// namedPath gives it): the text as identifyText gives it, or the read that
// failed marked as unreadCell does and named as its identify support or
// its identify state. `noStateLine`, when given, is printed first when the
// state read fails as one the library does not offer.
std::string identifyCell(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                         const std::string& named, const char* noStateLine = nullptr);

// The identify change of a fan, temperature sensor or power supply of the
// enclosure, at its path: the value must be "on" or "off" (else CLI error
// syntaxError); an element without indicator prints the unsupported line
// and changes nothing, as does one whose support question fails (named,
// and the run fails); otherwise the progress line and the library call
// with 1 or 0. Returns false when that call failed (the caller reports
// that its own way).
struct IdentifyChange {
  const char* kind;              // "Fan", "Temp Sensor", "Power Supply"
  unsigned syntaxError;          // CLI error of a value other than on/off
  const char* unsupportedLine;   // printed when the element has no indicator
  std::function<int(uint32_t)> set;
};
[[nodiscard]] bool changeIdentify(const IdentifyChange& change, CmlAddress address, const Enclosure& enclosure,
                                  const std::string& path, const std::string& value);
// The failure of an element's identify support question just asked, named
// as the identify support of the element at `named`; the run fails.
void nameUnreadSupport(const std::string& named);
// The progress line of an identify change, flushed.
void announceIdentify(const char* kind, const std::string& fullPath, const std::string& value);

}  // namespace element

#endif
