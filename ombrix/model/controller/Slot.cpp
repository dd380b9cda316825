#include "ombrix/model/controller/Slot.h"

#include <iostream>
#include <optional>

#include "ombrix/Help.h"
#include "ombrix/mgmt/core/CmlAdapter.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlIdentify.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 120;
constexpr unsigned kInvalidCommand = 121;
constexpr int kFullPathGeneration = 7;

}  // namespace

Slot::Slot(Enclosure* enclosure, const std::string& name, int number, CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

Slot::~Slot() = default;

int Slot::processCommand(std::stringstream& rest) {
  element::ElementCommands commands;
  commands.syntaxError = kSyntaxError;
  commands.invalidCommand = kInvalidCommand;
  commands.printHelp = [this] {
    if (enclosure->isSes())
      element::help().printSlotHelp("all");
    else
      element::help().printExSlotHelp("all");
  };
  commands.show = [this](std::stringstream& words) { showCommand(words); };
  commands.set = [this](std::stringstream& words) { setCommand(words); };
  element::runCommand(rest, commands);
  return 0;
}

void Slot::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      if (enclosure->isSes())
        element::help().printSlotShowHelp();
      else
        element::help().printExSlotShowHelp();
    } else if (word == "identify") {
      // A state that cannot be read is marked in its line and named; the
      // words after it are still served.
      const std::string text = identifyText();
      std::cout << statusPrefix() << " Identify status = " << text << '\n';
    } else {
      throw QZ_Exception(kSyntaxError);
    }
  } while (element::nextWord(words, word));
}

void Slot::setCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) throw QZ_Exception(kSyntaxError);
  do {
    if (element::isHelpWord(word)) {
      if (enclosure->isSes())
        element::help().printSlotSetHelp();
      else
        element::help().printExSlotSetHelp();
      return;
    }
    if (!element::contains(word, "identify=")) throw QZ_Exception(kSyntaxError);
    setIdentify(element::valueOf(word));
  } while (element::nextWord(words, word));
}

void Slot::setIdentify(const std::string& value) {
  const std::optional<bool> supported = element::identifySupported(address);
  if (!supported) {
    // Whether the slot has an indicator to set is not known: nothing is
    // sent.
    element::nameUnreadSupport(element::namedPath(*enclosure, path));
    return;
  }
  if (!*supported) {
    std::cout << "Slot Identify is not supported.\n\n";
    element::noteFailure();
    return;
  }
  if (value != "on" && value != "off") throw QZ_Exception(kSyntaxError);
  element::announceIdentify("Slot", element::fullPath(*enclosure, path), value);
  if (CmlSetSlotIdentify(address, value == "on" ? 1 : 0) != 0) raiseApiError();
  std::cout << "Done.\n\n";
}

std::string Slot::statusPrefix() const {
  if (enclosure->isSes() && enclosure->getGeneration() > kFullPathGeneration)
    return element::fullPath(*enclosure, path);
  return path;
}

std::string Slot::getStatusText() const {
  uint32_t flags = 0;
  if (CmlGetSlotStatus(address, &flags) != 0)
    return element::unreadCell("The status of " + element::namedPath(*enclosure, path));
  if (!(flags & 1)) return "NO-DEVICE";
  if (flags & 8) return "OK";
  if (flags & 2) return "EMPTY";
  if (flags & 4) return "OCCUPIED";
  return "Unknown";
}

std::string Slot::portText() const {
  CmlAddress drive;
  uint32_t controller = 0, port = 0;
  // No drive in the slot is "-"; a port that cannot be read is no answer.
  if (CmlGetSlotPort(address, &drive) != 0)
    return lastApiCode() == kCmlApiPortNotInSlot
               ? "-"
               : element::unreadCell("The port of " + element::namedPath(*enclosure, path));
  if (CmlAddressGetPort(drive, &controller, &port) != 0) return "-";
  return "/c" + std::to_string(controller) + "/p" + std::to_string(port);
}

std::string Slot::identifyText() const {
  return element::identifyCell(address, [&](uint8_t* state) { return CmlGetSlotIdentify(address, state); },
                               element::namedPath(*enclosure, path));
}

void Slot::printRow(bool withHeader) const {
  using element::column;
  if (withHeader)
    std::cout << "\nSlot      Status          (V)Port       Identify\n" << std::string(50, '-') << '\n';
  const std::string status = getStatusText();
  const std::string port = status == "NO-DEVICE" ? "-" : portText();
  // A state that cannot be read is marked in its cell, as the others are,
  // and the row and the rows after it are still shown.
  const std::string identify = identifyText();
  std::cout << column(name, 10) << column(status, 16) << column(port, 14) << column(identify, 14) << '\n';
}
