#include "ombrix/ControllerMgr.h"

#include <cctype>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "model/element/ReportValues.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/ModelErrors.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

constexpr unsigned kSummaryRuleWidth = 72;
constexpr unsigned kAlarmRuleWidth = 78;
constexpr int kOlderGeneration = 3;
// The CLI error of a generation code without a controller class.
constexpr unsigned kNoGenerationClass = 4;

bool newOutputStyle() { return theShell == nullptr || theShell->isNewOutputStyle(); }

bool atEnd(std::stringstream& in) {
  in >> std::ws;
  return in.eof();
}

bool isHelpWord(const std::string& word) { return word == "help" || word == "?"; }

// "on" or "off" of the older set command; anything else is CLI error 14.
bool onOff(const std::string& value) {
  if (value == "on") return true;
  if (value != "off") throw QZ_Exception(14u);
  return false;
}

}  // namespace

ControllerMgr::ControllerMgr(Empty) {}

ControllerMgr::~ControllerMgr() {
  dropEnclosures();
  deleteTable(controllers);
}

void ControllerMgr::dropEnclosures() {
  for (auto& [key, enclosure] : enclosuresByPath)
    if (sharedEnclosures.count(key) == 0) delete enclosure;
  enclosuresByPath.clear();
  sharedEnclosures.clear();
  deleteTable(enclosuresByNumber);
}

void ControllerMgr::addController(const std::string& name, Controller* controller) {
  delete controllers[name];
  controllers[name] = controller;
}

void ControllerMgr::addEnclosure(const std::string& key, Enclosure* enclosure) {
  if (sharedEnclosures.erase(key) == 0) delete enclosuresByPath[key];
  enclosuresByPath[key] = enclosure;
}

void ControllerMgr::shareEnclosure(const std::string& key, Enclosure* enclosure) {
  if (sharedEnclosures.count(key) == 0) delete enclosuresByPath[key];
  enclosuresByPath[key] = enclosure;
  sharedEnclosures.insert(key);
}

void ControllerMgr::addNumberedEnclosure(const std::string& key, EnclosureDunro* enclosure) {
  delete enclosuresByNumber[key];
  enclosuresByNumber[key] = enclosure;
}

void ControllerMgr::addLeftOut(const std::string& name, const QZ_Exception& failure) {
  leftOut[name] = failure;
  if (const auto* unread = dynamic_cast<const ControllerUnread*>(&failure)) leftOutWhat[name] = unread->getWhat();
}

bool ControllerMgr::nameLeftOut(const std::string& name) const {
  const QZ_Exception& failure = leftOut.at(name);
  // Named with what could not be read when the controllers were listed:
  // that line stands for every command that reaches the controller.
  if (leftOutNamed.count(name) != 0) return true;
  auto what = leftOutWhat.find(name);
  if (what == leftOutWhat.end()) return false;
  std::cout.flush();
  std::cerr << what->second << ": " << oneLine(failure) << '\n';
  return true;
}

void ControllerMgr::throwLeftOut(const std::string& name) const {
  const QZ_Exception& failure = leftOut.at(name);
  if (nameLeftOut(name)) throw NamedFailure(failure);
  throw failure;
}

void ControllerMgr::showLeftOut(const std::string& name) const {
  if (!nameLeftOut(name)) {
    std::cout.flush();
    std::cerr << leftOut.at(name).getMessage() << std::endl;
  }
  if (theShell != nullptr) theShell->noteFailure();
}

std::map<std::string, const QZ_Exception*> ControllerMgr::unreadable() const {
  std::map<std::string, const QZ_Exception*> unread;
  for (const auto& [name, failure] : leftOut)
    if (controllers.count(name) == 0 && failure.getCode() != kNoGenerationClass)
      unread[name] = &failure;
  return unread;
}

bool ControllerMgr::withoutClass(const std::string& name) const {
  auto failure = leftOut.find(name);
  return failure != leftOut.end() && controllers.count(name) == 0 &&
         failure->second.getCode() == kNoGenerationClass;
}

void ControllerMgr::failUnreached() const {
  const std::map<std::string, const QZ_Exception*> unread = unreadable();
  if (unread.empty()) return;
  // Each controller the command could not reach is named, in order; the
  // last one's failure ends the command.
  for (auto it = unread.begin(); std::next(it) != unread.end(); ++it) showLeftOut(it->first);
  throwLeftOut(unread.rbegin()->first);
}

bool ControllerMgr::isLeftOut(const std::string& name) const {
  return leftOut.count(name) != 0 && controllers.count(name) == 0;
}

Controller* ControllerMgr::getController(const std::string& name) const {
  if (isLeftOut(name)) throwLeftOut(name);
  return findInTable(controllers, name, 3);
}

EnclosureDunro* ControllerMgr::getEnclosure(const std::string& name) const {
  if (auto unread = unreadNumbered.find(name); unread != unreadNumbered.end()) {
    Controller::nameUnreadEnclosure("/" + name, unread->second.failure);
    throw NamedFailure(unread->second.failure);
  }
  if (numberedListFailure && enclosuresByNumber.count(name) == 0) {
    Controller::nameUnlistedEnclosures(numberedListFailure->first, numberedListFailure->second);
    throw NamedFailure(numberedListFailure->second);
  }
  if (enclosuresByNumber.count(name) == 0) {
    // An enclosure not found may be one of a controller that was left out:
    // the failure of the controller that holds it is the answer, not "does
    // not exist"; where that cannot be told (a controller whose enclosures
    // could not be looked for), each such controller is named with its
    // failure (the one it was left out with, else its generation's read)
    // and the last one's raised.
    if (auto owner = leftOutNumbered.find(name); owner != leftOutNumbered.end())
      if (leftOut.count(owner->second) != 0) throwLeftOut(owner->second);
    // Each controller with the failure of its generation's read, or none
    // where it was left out (named with what left it out).
    std::vector<std::pair<std::string, const QZ_Exception*>> candidates;
    for (const auto& [controller, readFailure] : enclosuresUnknown) {
      if (withoutClass(controller)) continue;
      candidates.emplace_back(controller, isLeftOut(controller) ? nullptr : &readFailure);
    }
    // A controller whose generation could not be read is named by that
    // read; one left out, by what left it out.
    const auto nameCandidate = [this](const std::pair<std::string, const QZ_Exception*>& candidate) {
      if (candidate.second == nullptr) return nameLeftOut(candidate.first);
      std::cout.flush();
      std::cerr << "The firmware compatibility of /" << candidate.first << " could not be read: "
                << oneLine(*candidate.second) << '\n';
      return true;
    };
    const auto failureOf = [this](const std::pair<std::string, const QZ_Exception*>& candidate) -> const QZ_Exception& {
      return candidate.second != nullptr ? *candidate.second : leftOut.at(candidate.first);
    };
    if (!candidates.empty()) {
      for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        if (!nameCandidate(candidates[i])) std::cerr << failureOf(candidates[i]).getMessage() << std::endl;
        if (theShell != nullptr) theShell->noteFailure();
      }
      if (nameCandidate(candidates.back())) throw NamedFailure(failureOf(candidates.back()));
      throw failureOf(candidates.back());
    }
  }
  return findInTable(enclosuresByNumber, name, 112);
}

void ControllerMgr::throwError(unsigned code) { throw QZ_Exception(code); }

void ControllerMgr::lowerCase(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void ControllerMgr::showSummary() {
  // A controller that could not be read keeps its place, with the reason in
  // place of its columns, and the run fails; one without a class for its
  // generation stays out (it is reported on standard error).
  const std::map<std::string, const QZ_Exception*> unread = unreadable();
  if (controllers.empty() && unread.empty()) {
    std::cout << "\nNo controller found.\n"
              << "Make sure appropriate Qov/Nubex device driver(s) are loaded.\n";
    return;
  }
  if (!unread.empty() && theShell != nullptr) theShell->noteFailure();
  std::set<std::string> names;
  for (auto& [name, controller] : controllers) names.insert(name);
  for (auto& [name, failure] : unread) names.insert(name);
  const bool newer = newOutputStyle();
  if (newer)
    std::cout << "\nCtl   Model        (V)Ports  Drives   Units   NotOpt  RRate   VRate  BBU\n"
              << std::string(kSummaryRuleWidth, '-') << '\n';
  else
    std::cout << "List of controllers\n-------------------\n";
  for (const std::string& name : names) {
    auto built = controllers.find(name);
    if (built == controllers.end()) {
      // The row says what could not be read, where that is known.
      const auto what = leftOutWhat.find(name);
      const std::string read = what != leftOutWhat.end() ? what->second
                               : newer                   ? "Could not be read"
                                                         : "could not be read";
      const std::string reason = read + ": " + oneLine(*unread.at(name));
      if (newer)
        std::cout << theShell->padColumn(name, 6) << reason << '\n';
      else
        std::cout << "Controller " << name.substr(1) << ": " << reason << '\n';
    } else if (newer) {
      built->second->showSummaryRow();
    } else {
      // The values are read before the row is printed: a failure is named
      // on a line of its own and its cell marked, the row keeps its place.
      Controller* controller = built->second;
      const std::string model = Controller::textOrUnread("The model of /" + name,
                                                         [controller] { return controller->readModel(); });
      const int ports = controller->getPortCount();
      std::cout << "Controller " << controller->getId() << ": " << model << " ("
                << (ports < 0 ? std::string(report::kUnread) : std::to_string(ports)) << ")\n";
    }
  }
}

namespace {

// One enclosure table: the enclosures found and those that could not be
// read, in the order of their names, the header with the first row. An
// enclosure that could not be read keeps its row, with the reason in place
// of its columns, and the run fails. True when a row was printed.
template <class Found, class Unread>
bool showEnclosureTable(const std::map<std::string, Found*>& found, const std::map<std::string, Unread>& unread,
                        bool withAlarms) {
  std::set<std::string> names;
  for (auto& [key, enclosure] : found) names.insert(key);
  for (auto& [key, failure] : unread) names.insert(key);
  bool first = true;
  for (const std::string& key : names) {
    if (auto failure = unread.find(key); failure != unread.end()) {
      Enclosure::printUnreadSummary(key, failure->second.what + ": " + oneLine(failure->second.failure), first,
                                    withAlarms);
      if (theShell != nullptr) theShell->noteFailure();
    } else if (withAlarms) {
      found.at(key)->printSummary(first);
    } else {
      found.at(key)->printSummaryWithoutAlarms(first);
    }
    std::cout.flush();
    first = false;
  }
  return !first;
}

}  // namespace

void ControllerMgr::showEnclosures() {
  // Two tables of their own columns, each with its header on its first row.
  showEnclosureTable(enclosuresByPath, unreadEnclosureRows, true);
  const bool numbered = showEnclosureTable(enclosuresByNumber, unreadNumbered, false);
  if (numberedListFailure) {
    Enclosure::printUnreadSummary(numberedListFailure->first,
                                  Controller::unlistedEnclosuresWhat(numberedListFailure->first) + ": " +
                                      oneLine(numberedListFailure->second),
                                  !numbered, false);
    if (theShell != nullptr) theShell->noteFailure();
  }
}

void ControllerMgr::showEach(const char* what, const std::function<void(Controller&)>& show, bool refusalsSkipped) {
  for (auto& entry : controllers) {
    Controller& controller = *entry.second;
    try {
      Controller::showOrName(std::string(what) + " of /" + entry.first, [&] { show(controller); });
    } catch (const QZ_Exception&) {
      if (!refusalsSkipped) throw;
    }
  }
  failUnreached();
}

void ControllerMgr::showAlarms() { showEach("The events", &Controller::showAlarms, false); }

void ControllerMgr::showAlarmsWith(const std::string& word) {
  std::cout << "\nCtl  Date                        Severity  Alarm Message\n"
            << std::string(kAlarmRuleWidth, '-') << '\n';
  if (word != "reverse" && !isHelpWord(word)) throwError(56);
  if (word == "reverse") {
    showEach("The events", &Controller::showAlarmsReverse, false);
  } else if (!controllers.empty()) {
    theShell->getHelp()->printShellHelp("show");
  }
}

void ControllerMgr::showDiag() {
  // The report does not depend on a controller's lists: one left out
  // because they could not be read is reported all the same, by an object
  // built without them, and named as left out after the others.
  std::set<std::string> names;
  for (const auto& entry : controllers) names.insert(entry.first);
  for (const auto& entry : listless)
    if (isLeftOut(entry.first)) names.insert(entry.first);
  for (const std::string& name : names) {
    std::unique_ptr<Controller> bare;
    Controller* controller = nullptr;
    if (auto built = controllers.find(name); built != controllers.end()) {
      controller = built->second;
    } else {
      const ListlessPlace& place = listless.at(name);
      bare.reset(newListlessController(place.generation, name, place.id, place.address));
      if (bare == nullptr) continue;
      controller = bare.get();
    }
    Controller::showOrName("The diagnostic report of /" + name, [&] { controller->showDiag(); });
  }
  failUnreached();
}

// A controller without schedules refuses (a CLI error) and the listing goes
// on without a word.
void ControllerMgr::showRebuildSchedules() {
  showEach("The rebuild schedule", &Controller::showRebuildSchedule, true);
}

void ControllerMgr::showVerifySchedules() { showEach("The verify schedule", &Controller::showVerifySchedule, true); }

void ControllerMgr::showSelftestSchedules() {
  showEach("The selftest schedule", &Controller::showSelftestSchedule, true);
}

void ControllerMgr::rescanAll(bool scan) {
  for (auto& [name, controller] : controllers) controller->rescan(scan ? 1 : 0);
  failUnreached();
}

void ControllerMgr::commitAll() {
  for (auto& [name, controller] : controllers) controller->commitCommand();
  failUnreached();
}

void ControllerMgr::flushAll() {
  for (auto& [name, controller] : controllers) {
    std::stringstream none;
    controller->flushCommand(none);
  }
  failUnreached();
}

void ControllerMgr::updateAll(std::stringstream& line) {
  if (controllers.empty() && unreadable().empty()) throwError(23);
  // The words after the command word "update" (after the first word when
  // the line has no such word).
  std::vector<std::string> words;
  {
    std::stringstream all(line.str());
    std::string word;
    while (all >> word) words.push_back(word);
  }
  size_t command = 0;
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i] == "update") {
      command = i;
      break;
    }
  std::string rest;
  for (size_t i = command + 1; i < words.size(); ++i) rest += words[i] + " ";

  bool first = true;
  for (auto& [name, controller] : controllers) {
    if (controller->getGeneration() <= kOlderGeneration) continue;
    std::stringstream words(rest);
    try {
      controller->updateCommand(words, first ? 1 : 0);
    } catch (const QZ_Exception& error) {
      // One controller's failure does not stop the others; the run fails.
      // It goes where every other failure line of the tool goes, after what
      // the update printed so far.
      std::cout.flush();
      if (!alreadyNamed(error)) std::cerr << error.getMessage() << "\n\n";
      if (theShell != nullptr) theShell->noteFailure();
    }
    first = false;
  }
  failUnreached();
}

void ControllerMgr::alarmsCommand(std::stringstream& line) {
  std::string word;
  if (line >> word) throwError(15);
  showAlarms();
}

void ControllerMgr::schedCommand(std::stringstream& line) {
  std::string task, name;
  line >> task >> name;
  if (task == "rebuild")
    getController(name)->rebuildScheduleCommand(line);
  else if (task == "verify")
    getController(name)->verifyScheduleCommand(line);
  else if (task == "selftest")
    getController(name)->selftestScheduleCommand(line);
  else
    throwError(17);
}

void ControllerMgr::rescanCommand(std::stringstream& line) {
  bool scan = true;
  std::vector<std::string> names;
  std::string word;
  while (line >> word) {
    lowerCase(word);
    if (word[0] == 'c')
      names.push_back(word);
    else if (word == "noscan")
      scan = false;
    else
      throwError(16);
  }
  if (names.empty()) {
    rescanAll(scan);
    return;
  }
  for (const std::string& name : names) getController(name)->rescan(scan ? 1 : 0);
}

void ControllerMgr::setCommand(std::stringstream& line) {
  std::string attribute, name;
  line >> attribute;
  if (attribute == "?") {
    theShell->getHelp()->printSetHelp();
    return;
  }
  line >> name;
  if (atEnd(line)) throwError(14);

  if (attribute == "rebuild") {
    getController(name)->setRebuildRate(line);
    return;
  }
  if (attribute == "verify") {
    getController(name)->setVerifyRate(line);
    return;
  }

  const bool cache = attribute == "cache";
  const bool autoVerify = attribute == "autoverify";
  const bool overwriteEcc = attribute == "overwriteecc";
  if (!cache && !autoVerify && !overwriteEcc) throwError(14);

  // The unit policies look the controller up first, for the generation.
  Controller* controller = nullptr;
  if (!cache) {
    controller = getController(name);
    if (controller->getGeneration() == kOlderGeneration) throwError(24);
  }
  std::string unit, value;
  line >> unit >> value;
  const bool on = onOff(value);
  if (!atEnd(line)) throwError(14);

  if (!cache)
    std::cout << (autoVerify ? "Setting AutoVerify Policy on /"
                             : "Setting Overwrite ECC Policy on /")
              << name << "/" << unit << " to " << value << " ... " << std::flush;
  try {
    if (cache)
      getController(name)->getUnit(unit)->setWriteCache(on, "quiet");
    else if (autoVerify)
      controller->getUnit(unit)->setAutoVerify(on);
    else
      controller->getUnit(unit)->setIgnoreEcc(on);
  } catch (const QZ_Exception&) {
    std::cout << "Failed.\n";
    throw;
  }
  if (!cache) std::cout << "Done.\n";
}
