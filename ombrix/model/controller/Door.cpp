/*
 * Runs the commands given to one enclosure door. processCommand() takes the first word and hands
 * the rest of the stream to the show or lock handler, which accepts nothing more than a help word.
 * The lock state is not kept here: it is set and read through the management library each time.
 */
#include "ombrix/model/controller/Door.h"

#include <iostream>

#include "ombrix/Help.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 118;
constexpr unsigned kInvalidCommand = 119;

}  // namespace

// The enclosure must not be null, since its path is read here to build the door's own.
Door::Door(Enclosure* enclosure, const std::string& name, int number, CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

Door::~Door() = default;

// A missing word gives 118, an unknown one such as "open" 119.
int Door::processCommand(std::stringstream& rest) {
  std::string word;
  if (!element::nextWord(rest, word)) throw QZ_Exception(kSyntaxError);
  if (element::isHelpWord(word))
    element::help().printDoorHelp("all");
  else if (word == "show")
    showCommand(rest);
  else if (word == "lock" || word == "unlock")
    lockCommand(rest, word == "lock");
  else
    throw QZ_Exception(kInvalidCommand);
  return 0;
}

void Door::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
  element::help().printDoorHelp("show");
}

void Door::lockCommand(std::stringstream& words, bool lock) {
  std::string word;
  if (element::nextWord(words, word)) {
    if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
    element::help().printDoorHelp(lock ? "lock" : "unlock");
    return;
  }
  if (CmlCoreSetDoorLock(&gCmlApi, address, lock ? 1 : 0) != 0) raiseApiError();
}

// A failed read becomes "-", so the row is still printed. Any status other than 0 counts as
// locked.
std::string Door::lockText() const {
  uint32_t status = 0;
  if (CmlGetDoorStatus(address, &status) != 0) return "-";
  return status == 0 ? "Unlocked" : "Locked";
}

void Door::printRow(bool withHeader) const {
  using element::column;
  if (withHeader) std::cout << "\nDoor      Switch      Status \n" << std::string(28, '-') << '\n';
  // Read once, so both columns show the same state.
  const std::string text = lockText();
  std::cout << column(name, 10) << column(text, 16) << column(text, 14) << '\n';
}
