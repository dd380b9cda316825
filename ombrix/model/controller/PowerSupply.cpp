#include "ombrix/model/controller/PowerSupply.h"

#include <iostream>

#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFirmware.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 128;
constexpr unsigned kInvalidCommand = 129;

// The status and state columns of a supply's status code.
constexpr CodeName kSupplyStatusNames[] = {
    {0, "OK"}, {1, "FAIL"}, {2, "NOT-INSTALLED"}, {3, "OFF"}, {128, "UNKNOWN"},
};
constexpr CodeName kSupplyStateNames[] = {
    {0, "on"}, {1, "off"}, {3, "off"},
};

}  // namespace

PowerSupply::PowerSupply(Enclosure* enclosure, const std::string& name, int number,
                         CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

PowerSupply::~PowerSupply() = default;

int PowerSupply::processCommand(std::stringstream& rest) {
  element::ElementCommands commands;
  commands.syntaxError = kSyntaxError;
  commands.invalidCommand = kInvalidCommand;
  commands.printHelp = [] {
    element::help().printPowerSupplyHelp("all");
  };
  // Only an SES enclosure shows or changes its power supplies.
  if (enclosure->isSes()) {
    commands.show = [this](std::stringstream& words) { showCommand(words); };
    commands.set = [this](std::stringstream& words) { setCommand(words); };
  }
  element::runCommand(rest, commands);
  return 0;
}

void PowerSupply::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      element::help().printPowerSupplyHelp("show");
    } else if (word == "identify") {
      const std::string text = identifyText();
      std::cout << element::fullPath(*enclosure, path) << " Identify status = " << text << '\n';
    } else {
      throw QZ_Exception(kSyntaxError);
    }
  } while (element::nextWord(words, word));
}

void PowerSupply::setCommand(std::stringstream& words) {
  std::string word;
  while (element::nextWord(words, word)) {
    if (element::isHelpWord(word)) {
      element::help().printPowerSupplyHelp("set");
    } else if (element::contains(word, "identify=")) {
      const element::IdentifyChange change{
          "Power Supply", kSyntaxError, "Power Supply Identify is not supported.\n",
          [&](uint32_t on) { return CmlSetPowerSupplyIdentify(address, on != 0 ? 1 : 0); }};
      if (!element::changeIdentify(change, address, *enclosure, path, element::valueOf(word)))
        raiseApiError();
    } else {
      throw QZ_Exception(kSyntaxError);
    }
  }
}

std::string PowerSupply::identifyText() const {
  return element::identifyCell(address, [&](uint8_t* state) { return CmlGetPowerSupplyIdentify(address, state); },
                               element::namedPath(*enclosure, path));
}

void PowerSupply::printRow(bool withHeader) const {
  using element::column;
  if (!enclosure->isSes()) return;
  if (withHeader)
    std::cout << "\nPowerSupply  Status         State  Voltage        Current        Identify\n"
              << std::string(75, '-') << '\n';
  // A cell that cannot be read is marked, with what follows from it; the
  // row and the rows after it are still shown.
  const std::string where = element::namedPath(*enclosure, path);
  std::string status, state, voltage = "-", current = "-";
  uint8_t code = 0;
  const bool statusRead = CmlGetPowerSupplyStatus(address, &code) == 0;
  if (!statusRead) {
    status = state = voltage = current = element::unreadCell("The status of " + where);
  } else {
    status = nameOfCode(kSupplyStatusNames, code, "-");
    state = nameOfCode(kSupplyStateNames, code, "-");
  }
  if (statusRead && code == 0) {
    uint8_t condition = 0;
    if (CmlGetPowerSupplyVoltage(address, &condition) != 0) {
      voltage = current = element::unreadCell("The voltage and current of " + where);
    } else {
      voltage = condition == 2 ? "UNDER-VOLTAGE" : condition == 4 ? "OVER-VOLTAGE" : "OK";
      current = condition == 1 ? "OVER-CURRENT" : "OK";
    }
  }
  const std::string identify = identifyText();
  std::cout << column(name, 13) << column(status, 15) << column(state, 7)
            << column(voltage, 15) << column(current, 15) << column(identify, 8) << '\n';
}
