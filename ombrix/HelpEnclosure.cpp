// The help of enclosures and their elements, in the controller-attached form
// (/cx/ex ...) and the short form (/ex ...).
#include <iostream>

#include "ombrix/Help.h"
#include "ombrix/HelpTexts.h"

using namespace helptext;

namespace {

bool showOrAll(const std::string& word) { return word == "show" || word == "all"; }

}  // namespace

void Help::printEnclosureHelp(const std::string& word) {
  if (!showOrAll(word)) refuse();
  print(kEnclosureShow, Frame::NoTrailing);
  print(kEnclosureNotes, Frame::Full);
}

void Help::printExHelp(const std::string& word) {
  if (!showOrAll(word)) refuse();
  print(kExShow, Frame::Full);
}

void Help::printSlotShowHelp() { print(kSlotShow, Frame::Full); }
void Help::printSlotSetHelp() { print(kSlotSet, Frame::Full); }
void Help::printExSlotShowHelp() { print(kExSlotShow, Frame::Full); }
void Help::printExSlotSetHelp() { print(kExSlotSet, Frame::Full); }

void Help::printSlotHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "set") refuse();
  if (word != "set") printSlotShowHelp();
  if (word != "show") printSlotSetHelp();
}

void Help::printExSlotHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "set") refuse();
  if (word != "set") printExSlotShowHelp();
  if (word != "show") printExSlotSetHelp();
}

void Help::printFanHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "set") refuse();
  if (word != "set") print(kFanShow, Frame::Full);
  if (word != "show") {
    print(kFanSet, Frame::NoTrailing);
    print(kFanSpeedNote, Frame::Full);
  }
}

void Help::printExFanHelp(const std::string& word) {
  if (!showOrAll(word)) refuse();
  print(kExFanShow, Frame::Full);
}

void Help::printTempHelp(const std::string& word) {
  if (showOrAll(word))
    print(kTempShow, Frame::Full);
  else if (word == "set")
    print(kTempSet, Frame::Full);
  else
    refuse();
}

void Help::printExTempHelp(const std::string& word) {
  if (!showOrAll(word)) refuse();
  print(kExTempShow, Frame::Full);
}

void Help::printPowerSupplyHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "set") refuse();
  if (word != "set") print(kPowerSupplyShow, Frame::Full);
  if (word != "show") print(kPowerSupplySet, Frame::Full);
}

void Help::printEnclosureAlarmHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "set") refuse();
  // Two groups: the short enclosure form, then the controller-attached one.
  const std::span<const char* const> groups[] = {kExAlarmLines, kCxAlarmLines};
  for (size_t group = 0; group < std::size(groups); ++group) {
    std::cout << '\n' << kAlarmHeadings[group] << '\n';
    const char* show = groups[group][0];
    const char* set = groups[group][1];
    if (word != "set") {
      std::cout << show << '\n';
      if (group == 0 && word == "show") std::cout << '\n';
    }
    if (word != "show") std::cout << set << "\n\n";
  }
}

void Help::printDoorHelp(const std::string& word) {
  if (word != "all" && word != "show" && word != "lock" && word != "unlock") refuse();
  if (word == "all" || word == "show") print(kDoorShow, Frame::Full);
  if (word == "all" || word == "lock") print(kDoorLock, Frame::Full);
  if (word == "all" || word == "unlock") print(kDoorUnlock, Frame::Full);
}
