// The execution of one command line: the first words the shell knows itself,
// object paths and the focus, the commands of the host object and the
// older shell commands.
#include <iostream>
#include <memory>
#include <vector>

#include "ombrix/ControllerMgr.h"
#include "ombrix/Help.h"
#include "ombrix/Shell.h"
#include "ombrix/ShellBackend.h"
#include "ombrix/model/controller/Controller.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

bool isHelpWord(const std::string& word) { return word == "help" || word == "?"; }

bool atEnd(std::stringstream& in) {
  in >> std::ws;
  return in.eof();
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

std::string lowered(std::string text) {
  ControllerMgr::lowerCase(text);
  return text;
}

// "/cN help" (or "?") where cN is listed but could not be read: the
// controller's help is the text of its commands and needs nothing of it.
bool helpOfUnreadController(const ControllerMgr& mgr, const std::string& target, std::stringstream& arguments) {
  std::string name = target;
  while (startsWith(name, "/")) name.erase(0, 1);
  while (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty() || name[0] != 'c' || contains(name, "/") || !mgr.isLeftOut(name)) return false;
  std::stringstream rest(arguments.str());
  rest.seekg(arguments.tellg());
  std::string word;
  return rest >> word && isHelpWord(word);
}

// The kind of enclosure element a path component names, by the words it
// holds, tested in this order; "slt" as the drive port tables write a slot.
enum class Element { None, Slot, Fan, Temp, PowerSupply, Alarm, Door };

Element elementKind(const std::string& component) {
  if (contains(component, "slot") || contains(component, "slt")) return Element::Slot;
  if (contains(component, "fan")) return Element::Fan;
  if (contains(component, "temp")) return Element::Temp;
  if (contains(component, "pwrs")) return Element::PowerSupply;
  if (contains(component, "alm")) return Element::Alarm;
  if (contains(component, "door")) return Element::Door;
  return Element::None;
}

Object* elementOf(Enclosure* enclosure, Element kind, const std::string& name) {
  switch (kind) {
    case Element::Slot:
      return enclosure->getSlot(name);
    case Element::Fan:
      return enclosure->getFan(name);
    case Element::Temp:
      return enclosure->getTempSensor(name);
    case Element::PowerSupply:
      return enclosure->getPowerSupply(name);
    case Element::Alarm:
      return enclosure->getAlarm(name);
    case Element::Door:
      return enclosure->getDoor(name);
    case Element::None:
      break;
  }
  throw QZ_Exception(2u);
}

// The older commands that name a controller (and a unit) after their word,
// shared by "maint" and the older shell words; false for another word.
bool runControllerWord(ControllerMgr* mgr, const std::string& word, std::stringstream& line) {
  std::string name, unit;
  if (word == "remove" || word == "export") {
    line >> name;
    mgr->getController(name)->removeCommand(line);
  } else if (word == "deleteunit") {
    line >> name;
    mgr->getController(name)->deleteUnitCommand(line);
  } else if (word == "createunit") {
    line >> name;
    mgr->getController(name)->createUnitCommand(line);
  } else if (word == "rebuild") {
    line >> name >> unit;
    mgr->getController(name)->getUnit(unit)->runRebuildCommand(line);
  } else if (word == "verify") {
    line >> name >> unit;
    mgr->getController(name)->getUnit(unit)->runVerifyCommand(line);
  } else if (word == "mediascan") {
    line >> name;
    mgr->getController(name)->mediaScanCommand(line);
  } else {
    return false;
  }
  return true;
}

}  // namespace

ControllerMgr* Shell::newControllerMgr() {
  struct Gathering {
    bool& on;
    explicit Gathering(bool& flag) : on(flag) { on = true; }
    ~Gathering() { on = false; }
  } gatheringNow{gathering};
  ControllerMgr* mgr = backend.newControllerMgr();
  if (mgr == nullptr) throw QZ_Exception(21u);
  return mgr;
}

std::string Shell::hostLevel() const { return focus.substr(0, focus.find('/', 2)); }

bool Shell::executeLine(std::stringstream& line) {
  std::string word;
  if (!(line >> word)) return true;
  if (isHelpWord(word)) {
    help->printHelp(line, interactive ? "focus" : "all");
    return true;
  }
  if (word == "#") return true;
  if (word == "quit" || word == "exit" || word == "q") return false;

  std::unique_ptr<ControllerMgr> mgr(newControllerMgr());
  controllerMgr = mgr.get();
  struct Release {
    ControllerMgr*& current;
    ~Release() { current = nullptr; }
  } release{controllerMgr};

  if (word == "info") {
    infoCommand(mgr.get(), line);
  } else if (word == "alarms") {
    mgr->alarmsCommand(line);
  } else if (word == "maint") {
    maintCommand(mgr.get(), line);
  } else if (word == "sched") {
    mgr->schedCommand(line);
  } else if (word == "focus" || word == "cf") {
    changeFocus(line);
  } else {
    std::string text = line.str();
    qualifyLine(text);
    std::stringstream arguments(text);
    std::string target;
    arguments >> target;
    // "//host/cN help" asks the same of this host's cN.
    std::string local = target;
    if (startsWith(target, "//")) {
      const size_t end = target.find('/', 2);
      const std::string host = lowered(target.substr(2, end == std::string::npos ? end : end - 2));
      const bool thisHost = host == lowered(getHostName(true)) || host == lowered(hostName);
      local = thisHost && end != std::string::npos ? target.substr(end) : std::string();
    }
    if (startsWith(target, "/") && helpOfUnreadController(*mgr, local, arguments))
      getHelp()->printControllerHelp("all");
    else if (startsWith(target, "/"))
      resolvePath(mgr.get(), target)->processCommand(arguments);
    else if (!dispatchOlderWord(mgr.get(), target, arguments))
      throw QZ_Exception(41u);
  }
  mgr.reset();
  std::cout << '\n';
  return true;
}

bool Shell::dispatchOlderWord(ControllerMgr* mgr, const std::string& word,
                              std::stringstream& line) {
  std::string name;
  if (word == "show") {
    showCommand(mgr, line);
  } else if (word == "set") {
    mgr->setCommand(line);
    std::cout << '\n';
  } else if (word == "update") {
    updateCommand(mgr, line);
    std::cout << '\n';
  } else if (word == "rescan") {
    mgr->rescanCommand(line);
    std::cout << '\n';
  } else if (word == "commit" || word == "shutdown") {
    if (contains(line.str(), "help") || contains(line.str(), "?") || !(line >> name))
      commitCommand(mgr, line);
    else
      mgr->getController(name)->commitCommand();
  } else if (word == "flush") {
    if (contains(line.str(), "help") || contains(line.str(), "?") || !(line >> name))
      flushCommand(mgr, line);
    else
      mgr->getController(name)->flushCommand(line);
  } else {
    return runControllerWord(mgr, word, line);
  }
  return true;
}

void Shell::qualifyLine(std::string& line) const {
  if (!newInputStyle || startsWith(line, "/")) return;
  if (startsWith(line, "./"))
    line = focus + line.substr(line.find('/'));
  else
    line = focus + " " + line;
}

Object* Shell::resolvePath(ControllerMgr* mgr, const std::string& path) {
  // Every '/' separates; empty components vanish.
  std::string spaced = path;
  replaceWithBlank(spaced, '/');
  std::vector<std::string> parts;
  {
    std::stringstream words(spaced);
    std::string part;
    while (words >> part) parts.push_back(part);
  }
  if (parts.empty()) throw QZ_Exception(43u);

  size_t next = 0;
  if (startsWith(path, "//")) {
    std::string host = lowered(parts[0]);
    if (host != lowered(getHostName(true)) && host != lowered(hostName)) throw QZ_Exception(54u);
    if (parts.size() == 1) return this;
    next = 1;
  }
  const std::string& first = parts[next];
  const size_t remaining = parts.size() - next - 1;
  if (first[0] != 'c' && first[0] != 'e') throw QZ_Exception(2u);
  if (remaining == 0) {
    if (first[0] == 'c') return mgr->getController(first);
    return mgr->getEnclosure(first);
  }

  if (first[0] == 'e') {
    // /eN/<element>
    const std::string& element = parts[next + 1];
    if (remaining != 1) throw QZ_Exception(2u);
    Element kind = elementKind(element);
    if (kind == Element::None) throw QZ_Exception(2u);
    return elementOf(mgr->getEnclosure(first), kind, element);
  }

  const std::string& second = parts[next + 1];
  const bool secondIsLast = remaining == 1;
  if (second[0] == 'u') {
    if (!secondIsLast) throw QZ_Exception(2u);
    return mgr->getController(first)->getUnit(second);
  }
  if (startsWith(second, "phy")) {
    if (!secondIsLast) throw QZ_Exception(2u);
    return mgr->getController(first)->getPhy(second);
  }
  if (second[0] == 'e') {
    if (secondIsLast) return mgr->getController(first)->getEnclosure(second);
    // /cN/eN/<element>: decided by the components alone.
    const std::string& element = parts[next + 2];
    if (remaining != 2) throw QZ_Exception(2u);
    Element kind = elementKind(element);
    if (kind == Element::None) throw QZ_Exception(2u);
    Enclosure* enclosure = mgr->getController(first)->getEnclosure(second);
    return elementOf(enclosure, kind, element);
  }
  if (second[0] == 'p') {
    if (!secondIsLast) throw QZ_Exception(2u);
    return mgr->getController(first)->getPort(second);
  }
  if (second == "bbu") {
    // Whatever follows the battery is not looked at.
    Object* battery = mgr->getController(first)->getBbu();
    if (battery == nullptr) throw QZ_Exception(50u);
    return battery;
  }
  throw QZ_Exception(2u);
}

void Shell::changeFocus(std::stringstream& line) {
  if (!newInputStyle) throw QZ_Exception(55u);
  std::string target;
  line >> target;
  if (target.empty() || !atEnd(line)) throw QZ_Exception(42u);
  std::unique_ptr<ControllerMgr> mgr(newControllerMgr());

  if (startsWith(target, "//")) {
    if (target == "//") throw QZ_Exception(44u);
    // The host name is compared exactly here.
    std::string host = target.substr(2, target.find('/', 2) - 2);
    if (host != getHostName(true) && host != hostName) throw QZ_Exception(54u);
    resolvePath(mgr.get(), target);
    focus = target;
  } else if (target == "..") {
    size_t last = focus.rfind('/');
    if (last != std::string::npos && last >= 2) focus = focus.substr(0, last);
  } else if (target == "/") {
    focus = hostLevel();
  } else if (startsWith(target, "/c") || startsWith(target, "/e")) {
    std::string candidate = hostLevel() + target;
    resolvePath(mgr.get(), candidate);
    focus = candidate;
  } else if (startsWith(target, "/")) {
    throw QZ_Exception(44u);
  } else {
    std::string candidate = focus + "/" + target;
    resolvePath(mgr.get(), candidate);
    focus = candidate;
  }
}

int Shell::processCommand(std::stringstream& rest) {
  if (atEnd(rest)) throw QZ_Exception(43u);
  std::string word;
  rest >> word;
  if (word == "show") {
    showCommand(controllerMgr, rest);
  } else if (word == "flush") {
    flushCommand(controllerMgr, rest);
  } else if (word == "rescan") {
    rescanCommand(controllerMgr, rest);
  } else if (word == "commit") {
    commitCommand(controllerMgr, rest);
  } else if (word == "set") {
    controllerMgr->setCommand(rest);
    std::cout << '\n';
  } else if (word == "update") {
    updateCommand(controllerMgr, rest);
  } else if (isHelpWord(word)) {
    help->printHelp(rest, "focus");
  } else {
    throw QZ_Exception(41u);
  }
  return 0;
}

void Shell::showCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) {
    mgr->showSummary();
    mgr->showEnclosures();
    return;
  }
  std::string word;
  while (line >> word) {
    if (word == "ver" || word == "version") {
      std::cout << "CLI Version = " << kCliVersion << '\n'
                << "API Version = " << backend.apiVersion() << '\n';
    } else if (word == "alarms" || word == "aens" || word == "events") {
      std::string order;
      if (line >> order)
        mgr->showAlarmsWith(order);
      else
        mgr->showAlarms();
    } else if (word == "diag") {
      mgr->showDiag();
    } else if (word == "rebuild") {
      mgr->showRebuildSchedules();
    } else if (word == "verify") {
      mgr->showVerifySchedules();
    } else if (word == "selftest") {
      mgr->showSelftestSchedules();
    } else if (isHelpWord(word)) {
      help->printShellHelp("show");
    } else {
      throw QZ_Exception(41u);
    }
    line >> std::ws;
  }
}

void Shell::flushCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) {
    mgr->flushAll();
    return;
  }
  std::string word;
  line >> word;
  if (!isHelpWord(word)) throw QZ_Exception(91u);
  help->printShellHelp("flush");
}

void Shell::rescanCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) {
    mgr->rescanAll(true);
    return;
  }
  bool scan = true;
  std::string word;
  while (line >> word) {
    if (word == "noscan") {
      scan = false;
    } else if (isHelpWord(word)) {
      help->printShellHelp("rescan");
      return;
    } else {
      throw QZ_Exception(89u);
    }
  }
  mgr->rescanAll(scan);
}

void Shell::commitCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) {
    mgr->commitAll();
    return;
  }
  std::string word;
  line >> word;
  if (!isHelpWord(word)) throw QZ_Exception(93u);
  help->printShellHelp("commit");
}

void Shell::updateCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) throw QZ_Exception(92u);
  std::string word;
  line >> word;
  if (isHelpWord(word))
    help->printShellHelp("update");
  else if (contains(word, "fw="))
    mgr->updateAll(line);
  else
    throw QZ_Exception(92u);
}

void Shell::infoCommand(ControllerMgr* mgr, std::stringstream& line) {
  if (atEnd(line)) {
    mgr->showSummary();
    return;
  }
  std::string word;
  line >> word;
  if (word[0] == 'c')
    mgr->getController(word)->infoCommand(line);
  else if (isHelpWord(word))
    help->printInfoHelp();
  else
    throw QZ_Exception(12u);
}

void Shell::maintCommand(ControllerMgr* mgr, std::stringstream& line) {
  std::string word, name;
  line >> word;
  if (word == "rescan") {
    mgr->rescanCommand(line);
    std::cout << '\n';
  } else if (word == "flush") {
    line >> name;
    mgr->getController(name)->flushCommand(line);
  } else if (word == "commit" || word == "shutdown") {
    line >> name;
    mgr->getController(name)->commitCommand();
  } else if (isHelpWord(word)) {
    help->printMaintHelp();
  } else if (!runControllerWord(mgr, word, line)) {
    throw QZ_Exception(16u);
  }
}
