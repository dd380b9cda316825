#include "ombrix/model/controller/Fan.h"

#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 122;
constexpr unsigned kInvalidCommand = 123;
constexpr int kHighestSpeed = 7;

constexpr CodeName kFanStatusNames[] = {
    {0, "OK"}, {1, "FAIL"}, {2, "NOT-INSTALLED"}, {3, "OFF"}, {128, "NOT-REPORTABLE"},
};

}  // namespace

Fan::Fan(Enclosure* enclosure, const std::string& name, int number, CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

Fan::~Fan() = default;

int Fan::processCommand(std::stringstream& rest) {
  element::ElementCommands commands;
  commands.syntaxError = kSyntaxError;
  commands.invalidCommand = kInvalidCommand;
  commands.printHelp = [this] {
    if (enclosure->isSes())
      element::help().printFanHelp("all");
    else
      element::help().printExFanHelp("all");
  };
  commands.show = [this](std::stringstream& words) { showCommand(words); };
  commands.set = [this](std::stringstream& words) { setCommand(words); };
  element::runCommand(rest, commands);
  return 0;
}

void Fan::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      if (enclosure->isSes())
        element::help().printFanHelp("show");
      else
        element::help().printExFanHelp("show");
    } else if (word == "identify" && enclosure->isSes()) {
      const std::string text = identifyText();
      std::cout << element::fullPath(*enclosure, path) << " Identify status = " << text << '\n';
    } else {
      throw QZ_Exception(kSyntaxError);
    }
  } while (element::nextWord(words, word));
}

void Fan::setCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) throw QZ_Exception(kSyntaxError);
  if (!enclosure->isSes()) {
    // One word only; the short form's help has no set part (CLI error 13).
    if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
    element::help().printExFanHelp("set");
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      element::help().printFanHelp("set");
      return;
    }
    if (element::contains(word, "identify=")) {
      const element::IdentifyChange change{
          "Fan", kSyntaxError, "Fan Identify is not supported.\n\n",
          [&](uint32_t on) { return CmlSetFanIdentify(address, on); }};
      if (!element::changeIdentify(change, address, *enclosure, path, element::valueOf(word))) {
        std::cout << "Identify fan is not supported in API\n";
        element::noteFailure();
      }
    } else if (element::contains(word, "speed=")) {
      const auto speed = typed::number(element::valueOf(word), kHighestSpeed);
      setSpeed(speed ? static_cast<int>(*speed) : -1);
    } else {
      throw QZ_Exception(kSyntaxError);
    }
  } while (element::nextWord(words, word));
}

void Fan::setSpeed(int speed) {
  if (speed < 0 || speed > kHighestSpeed) {
    std::cout << " Fan speed must be in range of {0..7}\n";
    element::noteFailure();
    return;
  }
  if (CmlSetFanSpeed(address, static_cast<uint32_t>(speed)) != 0) {
    std::cout << "Setting of fan speed not supported.\n";
    element::noteFailure();
    return;
  }
  std::cout << " Setting fan speed on " << element::fullPath(*enclosure, path) << " to [" << speed
            << "]\n";
}

std::string Fan::statusText() const {
  uint8_t code = 0;
  if (CmlGetFanStatus(address, &code) != 0)
    return element::unreadCell("The status of " + element::namedPath(*enclosure, path));
  return std::string(nameOfCode(kFanStatusNames, code, ""));
}

std::string Fan::stepText() const {
  uint8_t step = 0;
  if (CmlGetFanSpeedCode(address, &step) != 0)
    return element::unreadCell("The speed step of " + element::namedPath(*enclosure, path));
  if (step > kHighestSpeed) return "N/A";
  return std::to_string(step);
}

std::string Fan::rpmText() const {
  uint32_t rpm = 0;
  if (CmlGetFanSpeed(address, &rpm) != 0) {
    // "N/A" is the enclosure's answer that it reports no speed for the fan
    // (or that none is installed); a reading that failed is no answer.
    const uint32_t api = lastApiCode();
    if (api == kCmlApiNotSupported || api == kCmlApiFanMissing) return element::column("N/A", 8);
    return element::column(element::unreadCell("The speed of " + element::namedPath(*enclosure, path)), 8);
  }
  return element::column(static_cast<unsigned long>(rpm), 8);
}

std::string Fan::identifyText() const {
  // A state the enclosure does not report for the fan is "-" with its line;
  // a read that failed is marked in its cell, as the others are.
  return element::identifyCell(
      address, [&](uint8_t* state) { return CmlGetFanIdentify(address, state); },
      element::namedPath(*enclosure, path), "Identify fan is not supported.\n");
}

void Fan::printRow(bool withHeader) const {
  using element::column;
  if (enclosure->isSes()) {
    if (withHeader)
      std::cout << "\n                                    ---Speed--- \n"
                << "Fan         Status          State   Step   RPM     Identify\n"
                << std::string(60, '-') << '\n';
    const std::string status = statusText();
    const std::string step = stepText();
    // The state follows from both: one that cannot be read leaves it unread.
    const char* const state = status == report::kUnread || step == report::kUnread ? report::kUnread
                              : step == "0" && status == "OFF" ? "OFF"
                              : step != "0" && status == "OK"  ? "ON"
                                                               : "-";
    const std::string rpm = rpmText();
    // A state that cannot be read is marked in its cell; the row and the
    // rows after it are still shown.
    const std::string identify = identifyText();
    std::cout << column(name, 12) << column(status, 16) << column(state, 8) << column(step, 7)
              << rpm << column(identify, 8) << '\n';
  } else if (enclosure->getProtocol() == "SAF-TE") {
    if (withHeader)
      std::cout << '\n' << column("Fan", 10) << column("Status", 16) << '\n' << std::string(24, '-') << '\n';
    std::cout << column(name, 10) << column(statusText(), 16) << '\n';
  }
}
