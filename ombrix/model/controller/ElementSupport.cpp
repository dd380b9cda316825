#include "ombrix/model/controller/ElementSupport.h"

#include <cctype>
#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace element {

std::string column(const std::string& text, int width) { return theShell->padColumn(text, width); }

std::string column(unsigned long value, int width) { return theShell->padColumn(value, width); }

std::string unreadColumn(int width) {
  const std::string unread = report::kUnread;
  return unread.size() < static_cast<size_t>(width) ? column(unread, width) : unread + " ";
}

Help& help() { return *theShell->getHelp(); }

void noteFailure() {
  if (theShell != nullptr) theShell->noteFailure();
}

std::string fullPath(const Enclosure& enclosure, const std::string& path) {
  return "/c" + std::to_string(enclosure.getControllerNumber()) + path;
}

std::string namedPath(const Enclosure& enclosure, const std::string& path) {
  std::string named;
  for (char c : path)
    if (c != '/' || named.empty() || named.back() != '/') named += c;
  // The manager's enclosures carry their controller in their name already.
  if (named.size() > 2 && named.compare(0, 2, "/c") == 0 && std::isdigit(static_cast<unsigned char>(named[2])))
    return named;
  if (dynamic_cast<const EnclosureDunro*>(&enclosure) != nullptr) return named;
  return "/c" + std::to_string(enclosure.getControllerNumber()) + named;
}

bool nextWord(std::stringstream& words, std::string& word) {
  words >> std::ws;
  return static_cast<bool>(words >> word);
}

bool isHelpWord(const std::string& word) { return word == "help" || word == "?"; }

void runCommand(std::stringstream& rest, const ElementCommands& commands) {
  std::string word;
  if (!nextWord(rest, word)) throw QZ_Exception(commands.syntaxError);
  if (isHelpWord(word))
    commands.printHelp();
  else if (word == "show" && commands.show)
    commands.show(rest);
  else if (word == "set" && commands.set)
    commands.set(rest);
  else
    throw QZ_Exception(commands.invalidCommand);
}

bool contains(const std::string& text, const char* fragment) {
  return text.find(fragment) != std::string::npos;
}

std::string valueOf(const std::string& word) {
  const size_t equals = word.find('=');
  return equals == std::string::npos ? std::string() : word.substr(equals + 1);
}

std::optional<bool> identifySupported(CmlAddress address) {
  uint32_t supported = 0;
  if (CmlGetIdentifySupport(address, &supported) != 0) return std::nullopt;
  return supported != 0;
}

IdentifyUnread identifyText(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                            std::string* text) {
  const std::optional<bool> supported = identifySupported(address);
  if (!supported) return IdentifyUnread::kSupport;
  if (!*supported) {
    *text = "N/A";
    return IdentifyUnread::kNone;
  }
  uint8_t state = 0;
  if (readState(&state) != 0) return IdentifyUnread::kState;
  *text = state == 1 ? "On" : "Off";
  return IdentifyUnread::kNone;
}

std::string unreadCell(const std::string& what) { return unreadCell(what, keepLastFailure()); }

KeptFailure keepLastFailure() { return KeptFailure{lastApiError(), lastApiCode() == kCmlApiNotSupported}; }

std::string unreadCell(const std::string& what, const KeptFailure& kept) {
  if (kept.unsupported) return "-";
  Controller::showUnread(what, kept.failure);
  return report::kUnread;
}

std::string identifyCell(CmlAddress address, const std::function<int(uint8_t*)>& readState,
                         const std::string& named, const char* noStateLine) {
  std::string text;
  switch (identifyText(address, readState, &text)) {
    case IdentifyUnread::kNone:
      return text;
    case IdentifyUnread::kSupport:
      return unreadCell("The identify support of " + named);
    case IdentifyUnread::kState:
      break;
  }
  if (noStateLine != nullptr && lastApiCode() == kCmlApiNotSupported) std::cout << noStateLine;
  return unreadCell("The identify state of " + named);
}

void nameUnreadSupport(const std::string& named) {
  Controller::showUnread("The identify support of " + named, lastApiError());
}

void announceIdentify(const char* kind, const std::string& fullPath, const std::string& value) {
  std::cout << "Setting " << kind << " Identify on " << fullPath << " to [" << value << "] ... "
            << std::flush;
}

bool changeIdentify(const IdentifyChange& change, CmlAddress address, const Enclosure& enclosure,
                    const std::string& path, const std::string& value) {
  if (value != "on" && value != "off") throw QZ_Exception(change.syntaxError);
  const std::optional<bool> supported = identifySupported(address);
  if (!supported) {
    // Whether there is an indicator to set is not known: nothing is sent.
    nameUnreadSupport(namedPath(enclosure, path));
    return true;
  }
  if (!*supported) {
    std::cout << change.unsupportedLine;
    // Nothing was changed of what was asked.
    noteFailure();
    return true;
  }
  announceIdentify(change.kind, fullPath(enclosure, path), value);
  if (change.set(value == "on" ? 1 : 0) != 0) return false;
  std::cout << "Done.\n\n";
  return true;
}

}  // namespace element
