#include "ombrix/model/controller/Alarm.h"

#include <cstring>
#include <iostream>

#include "model/element/ReportValues.h"
#include "ombrix/CodeNames.h"
#include "ombrix/Help.h"
#include "ombrix/TypedNumber.h"
#include "ombrix/mgmt/core/CmlEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/ElementSupport.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSyntaxError = 124;
constexpr unsigned kInvalidCommand = 125;
constexpr unsigned kInvalidAlarmCommand = 155;
constexpr unsigned kInvalidStateChange = 156;
constexpr unsigned kMuteNotSupported = 157;
constexpr uint32_t kFeatureNotSupported = 2;
constexpr uint64_t kHighestTone = 4;

constexpr CodeName kAlarmStatusNames[] = {
    {0, "OK"}, {3, "OK"}, {1, "ACTIVATED"}, {5, "ACTIVATED"}, {2, "NOT-INSTALLED"}, {4, "FAIL"},
};

bool lastErrorIsApi(uint32_t code) {
  CmlErrorRecord record;
  std::memset(&record, 0, sizeof record);
  CmlGetLastError(&record);
  return (record.flags & kCmlErrApi) != 0 && record.apiCode == code;
}

}  // namespace

Alarm::Alarm(Enclosure* enclosure, const std::string& name, int number, CmlAddress address)
    : enclosure(enclosure), name(name), path(enclosure->getPath() + "/" + name), number(number),
      address(address) {}

Alarm::~Alarm() = default;

int Alarm::processCommand(std::stringstream& rest) {
  element::ElementCommands commands;
  commands.syntaxError = kSyntaxError;
  commands.invalidCommand = kInvalidCommand;
  commands.printHelp = [] {
    element::help().printEnclosureAlarmHelp("all");
  };
  commands.show = [this](std::stringstream& words) { showCommand(words); };
  commands.set = [this](std::stringstream& words) { setCommand(words); };
  element::runCommand(rest, commands);
  return 0;
}

void Alarm::showCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) {
    printRow(true);
    return;
  }
  if (!element::isHelpWord(word)) throw QZ_Exception(kSyntaxError);
  element::help().printEnclosureAlarmHelp("show");
}

void Alarm::setCommand(std::stringstream& words) {
  std::string word;
  if (!element::nextWord(words, word)) throw QZ_Exception(kSyntaxError);
  if (element::contains(word, "alarm"))
    changeState(word, words);
  else if (element::isHelpWord(word))
    element::help().printEnclosureAlarmHelp("set");
  else
    throw QZ_Exception(kSyntaxError);
}

void Alarm::changeState(const std::string& word, std::stringstream& words) {
  // Whatever the change does, the status read before it is no longer known.
  statusRead.reset();
  const std::string value = element::valueOf(word);
  const std::string target = element::fullPath(*enclosure, path);
  std::string more;
  if (value == "mute" || value == "unmute" || value == "off") {
    if (element::nextWord(words, more)) throw QZ_Exception(kInvalidAlarmCommand);
    if (value == "mute") {
      if (CmlMuteAlarm(address) != 0) {
        if (lastErrorIsApi(kFeatureNotSupported)) throw QZ_Exception(kMuteNotSupported);
        // The alarm was not muted: the library's reason, not a success.
        raiseApiError();
      }
    } else if (value == "unmute") {
      if (CmlUnmuteAlarm(address) != 0) raiseApiError();
    } else if (CmlSetAlarmOff(address) != 0) {
      raiseApiError();
    }
    std::cout << (value == "off" ? "Setting alarm state of " : "Setting alarm audibility of ")
              << target << " to [" << value << "] ... Done.\n";
    return;
  }
  if (value != "on") throw QZ_Exception(kInvalidAlarmCommand);
  if (!element::nextWord(words, more)) throw QZ_Exception(kInvalidStateChange);
  if (!element::contains(more, "tone")) throw QZ_Exception(kInvalidAlarmCommand);
  const auto tone = typed::number(element::valueOf(more), kHighestTone);
  if (!tone || *tone < 1) throw QZ_Exception(kInvalidStateChange);
  if (CmlSetAlarmOn(address, static_cast<uint32_t>(*tone)) != 0) raiseApiError();
  std::cout << "Setting alarm state of " << target << " to [" << value << "] with tone=[" << *tone
            << "] ... Done.\n";
}

const std::variant<uint32_t, element::KeptFailure>& Alarm::status() const {
  if (!statusRead) {
    uint32_t state = 0;
    if (CmlGetAlarmStatus(address, &state) != 0)
      statusRead = element::keepLastFailure();
    else
      statusRead = state;
  }
  return *statusRead;
}

std::string Alarm::statusText() const {
  const auto& read = status();
  if (const auto* failed = std::get_if<element::KeptFailure>(&read))
    return element::unreadCell("The status of " + element::namedPath(*enclosure, path), *failed);
  return std::string(nameOfCode(kAlarmStatusNames, std::get<uint32_t>(read), "-"));
}

void Alarm::printRow(bool withHeader) const {
  using element::column;
  if (withHeader)
    std::cout << "\nAlarm     Status          State     Audibility\n" << std::string(48, '-') << '\n';
  const std::string status = statusText();
  std::string state = "-", audibility = "-";
  if (status == report::kUnread) {
    // Whether the alarm has a state and audibility to show follows from
    // its status: with that unread (and named), so are they.
    state = audibility = report::kUnread;
  } else if (status == "OK" || status == "ACTIVATED") {
    uint8_t tone = 0, mute = 0;
    // A tone or mute setting that cannot be read is no "-".
    const std::string named = element::namedPath(*enclosure, path);
    state = CmlGetAlarmTone(address, &tone) != 0 ? element::unreadCell("The tone of " + named)
            : tone == 0                          ? "OFF"
            : tone == 1                          ? "ON"
                                                 : "-";
    audibility = CmlGetAlarmMute(address, &mute) != 0 ? element::unreadCell("The mute setting of " + named)
                 : mute == 0                          ? "UNMUTE"
                 : mute == 1                          ? "MUTE"
                                                      : "-";
  }
  std::cout << column(name, 10) << column(status, 16) << column(state, 10) << column(audibility, 13)
            << '\n';
}
