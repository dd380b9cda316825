#include "ombrix/model/controller/TempSensor.h"

#include <iostream>

#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 126;
constexpr unsigned kInvalidCommand = 127;

constexpr CodeName kSensorStatusNames[] = {
    {0, "OK"}, {1, "CRITICAL"}, {2, "NOT-INSTALLED"}, {128, "UNKNOWN"},
};

}  // namespace

TempSensor::TempSensor(Enclosure* enclosure, const std::string& name, int number,
                       CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

TempSensor::~TempSensor() = default;

int TempSensor::processCommand(std::stringstream& rest) {
  element::ElementCommands commands;
  commands.syntaxError = kSyntaxError;
  commands.invalidCommand = kInvalidCommand;
  commands.printHelp = [this] {
    if (enclosure->isSes())
      element::help().printTempHelp("all");
    else
      element::help().printExTempHelp("all");
  };
  commands.show = [this](std::stringstream& words) { showCommand(words); };
  commands.set = [this](std::stringstream& words) { setCommand(words); };
  element::runCommand(rest, commands);
  return 0;
}

void TempSensor::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  if (!enclosure->isSes()) {
    if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
    element::help().printExTempHelp("show");
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      element::help().printTempHelp("show");
      return;
    }
    if (word != "identify") throw QZ_Exception(kSyntaxError);
    const std::string text = identifyText();
    std::cout << element::fullPath(*enclosure, path) << " Identify status = " << text << '\n';
  } while (element::nextWord(words, word));
}

void TempSensor::setCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) throw QZ_Exception(kSyntaxError);
  if (!enclosure->isSes()) {
    // One word only; the short form's help has no set part (CLI error 13).
    if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
    element::help().printExTempHelp("set");
    return;
  }
  do {
    if (element::isHelpWord(word)) {
      element::help().printTempHelp("set");
      return;
    }
    if (!element::contains(word, "identify=")) throw QZ_Exception(kSyntaxError);
    const element::IdentifyChange change{
        "Temp Sensor", kSyntaxError, "Temp Sensor Identify is not supported.\n\n",
        [&](uint32_t on) { return CmlSetTempSensorIdentify(address, on); }};
    if (!element::changeIdentify(change, address, *enclosure, path, element::valueOf(word)))
      raiseApiError();
  } while (element::nextWord(words, word));
}

std::string TempSensor::statusText() const {
  // A status that cannot be read marks its cell; the temperature is read
  // all the same.
  const std::string what = "The status of " + element::namedPath(*enclosure, path);
  uint8_t code = 0;
  if (CmlGetTempSensorStatus(address, &code) != 0) return element::unreadCell(what);
  std::string text(nameOfCode(kSensorStatusNames, code, "-"));
  if (enclosure->getProtocol() == "SAF-TE" || code == 2) return text;
  uint8_t flags = 0;
  if (CmlGetTempSensorFlags(address, &flags) != 0) return element::unreadCell(what);
  // The lowest set bit names the condition.
  if (flags & 1) return "UNDER-WARNING";
  if (flags & 2) return "UNDER-FAILURE";
  if (flags & 4) return "OVER-WARNING";
  if (flags & 8) return "OVER-FAILURE";
  return text;
}

std::string TempSensor::temperatureText(const std::string& status) const {
  int32_t celsius = 0;
  if (status == "NOT-INSTALLED") return "-";
  if (CmlGetTemperature(address, &celsius) != 0)
    return element::unreadCell("The temperature of " + element::namedPath(*enclosure, path));
  const int32_t fahrenheit = celsius * 9 / 5 + 32;
  return std::to_string(celsius) + "C(" + std::to_string(fahrenheit) + "F)";
}

std::string TempSensor::identifyText() const {
  return element::identifyCell(address, [&](uint8_t* state) { return CmlGetTempSensorIdentify(address, state); },
                               element::namedPath(*enclosure, path));
}

void TempSensor::printRow(bool withHeader) const {
  using element::column;
  if (enclosure->isSes()) {
    if (withHeader)
      std::cout << "\nTempSensor    Status         Temperature     Identify \n"
                << std::string(56, '-') << '\n';
    const std::string status = statusText();
    const std::string temperature = temperatureText(status);
    // A cell that cannot be read is marked; the row and the rows after it
    // are still shown.
    const std::string identify = identifyText();
    std::cout << column(name, 14) << column(status, 15) << column(temperature, 16)
              << column(identify, 16) << '\n';
  } else {
    if (withHeader) std::cout << "\nTempSensor       Temperature \n" << std::string(30, '-') << '\n';
    const std::string temperature = temperatureText(statusText());
    std::cout << column(name, 17) << column(temperature, 11) << '\n';
  }
}
