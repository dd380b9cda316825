// What the enclosure and its elements share: the shell's columns and help,
// word reading, the identify texts and the identify change that fans,
// temperature sensors and power supplies run alike.
#ifndef OMBRIX_MODEL_CONTROLLER_ELEMENT_SUPPORT_H
#define OMBRIX_MODEL_CONTROLLER_ELEMENT_SUPPORT_H

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "ombrix/mgmt/core/CmlTypes.h"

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

// The identify column and status line: "N/A" when the library answers that
// the element has no indicator; otherwise the state that readState
// delivers, 1 "On" and anything else "Off" (also when the support question
// itself fails). False, with the text untouched, when the state read fails.
bool identifyText(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                  std::string* text);
// The cell of an element's value whose library read just failed: "-" when
// the library answers that the element has no such value; else "Unread",
// named "<what> could not be read: <message>" on standard error, and the run
// fails. The row and the rows after it are still shown.
std::string unreadCell(const std::string& what);
// The identify column of a row: the text as identifyText gives it, or a
// state that cannot be read marked as unreadCell does, named as the
// identify state of the element at `named` (as namedPath gives it).
std::string identifyCell(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                         const std::string& named);
// Whether the library answers that the element has no identify indicator.
// A failed question is not such an answer.
bool identifyUnsupported(CmlAddress address);

// The identify change of a fan, temperature sensor or power supply: the
// value must be "on" or "off" (else CLI error syntaxError); an element
// without indicator prints the unsupported line and changes nothing;
// otherwise the progress line and the library call with 1 or 0. Returns
// false when the call failed (the caller reports that its own way).
struct IdentifyChange {
  const char* kind;              // "Fan", "Temp Sensor", "Power Supply"
  unsigned syntaxError;          // CLI error of a value other than on/off
  const char* unsupportedLine;   // printed when the element has no indicator
  std::function<int(uint32_t)> set;
};
bool changeIdentify(const IdentifyChange& change, CmlAddress address, const std::string& fullPath,
                    const std::string& value);
// The progress line of an identify change, flushed.
void announceIdentify(const char* kind, const std::string& fullPath, const std::string& value);

}  // namespace element

#endif
