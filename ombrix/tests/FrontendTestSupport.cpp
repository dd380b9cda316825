#include "ombrix/tests/FrontendTestSupport.h"

#include <cstdlib>
#include <cstring>

#include "ombrix/Shell.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace fetest {

CapturedStreams::CapturedStreams(const std::string& input)
    : in_(input),
      oldIn_(std::cin.rdbuf(in_.rdbuf())),
      oldOut_(std::cout.rdbuf(out_.rdbuf())),
      oldErr_(std::cerr.rdbuf(err_.rdbuf())) {
  std::cin.clear();
}

CapturedStreams::~CapturedStreams() {
  std::cin.rdbuf(oldIn_);
  std::cout.rdbuf(oldOut_);
  std::cerr.rdbuf(oldErr_);
  std::cin.clear();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

int FakePlatform::hostName(char* buffer, size_t size) {
  if (hostError != 0) return hostError;
  std::strncpy(buffer, host.c_str(), size - 1);
  return 0;
}

bool FakePlatform::kernelRelease(std::string* text) {
  if (unameFails) return false;
  *text = release;
  return true;
}

std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

std::map<std::string, unsigned>& failures() {
  static std::map<std::string, unsigned> list;
  return list;
}

std::string restOf(std::stringstream& words) {
  std::string all, word;
  while (words >> word) all += (all.empty() ? "" : " ") + word;
  return all;
}

namespace {

// Records the call, or raises the CLI error a test planted for it.
void note(const std::string& call, const std::string& words) {
  auto planted = failures().find(call);
  if (planted != failures().end()) throw QZ_Exception(planted->second);
  events().push_back(words.empty() ? call : call + " " + words);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int RecordingUnit::processCommand(std::stringstream& rest) {
  note(label + ".processCommand", restOf(rest));
  return 0;
}
int RecordingUnit::runVerifyCommand(std::stringstream& words) {
  note(label + ".runVerifyCommand", restOf(words));
  return 0;
}
int RecordingUnit::runRebuildCommand(std::stringstream& words) {
  note(label + ".runRebuildCommand", restOf(words));
  return 0;
}
int RecordingUnit::setIgnoreEcc(bool on) {
  note(label + ".setIgnoreEcc", on ? "on" : "off");
  return 0;
}
int RecordingUnit::setWriteCache(bool on, const std::string& quietWord) {
  note(label + ".setWriteCache", std::string(on ? "on " : "off ") + quietWord);
  return 0;
}
int RecordingUnit::setAutoVerify(bool on) {
  note(label + ".setAutoVerify", on ? "on" : "off");
  return 0;
}

RecordingEnclosure::RecordingEnclosure(const std::string& name, int number,
                                       const std::vector<std::string>& elements)
    : EnclosureDunro(name, number) {
  for (const std::string& element : elements) {
    std::string label = name + "/" + element;
    if (startsWith(element, "slot"))
      slots[element] = new Recording<Slot>(label);
    else if (startsWith(element, "fan"))
      fans[element] = new Recording<Fan>(label);
    else if (startsWith(element, "temp"))
      tempSensors[element] = new Recording<TempSensor>(label);
    else if (startsWith(element, "pwrs"))
      powerSupplies[element] = new Recording<PowerSupply>(label);
    else if (startsWith(element, "alm"))
      alarms[element] = new Recording<Alarm>(label);
    else if (startsWith(element, "door"))
      doors[element] = new Recording<Door>(label);
  }
}

int RecordingEnclosure::processCommand(std::stringstream& rest) {
  note(name + ".processCommand", restOf(rest));
  return 0;
}

void RecordingEnclosure::printSummary(bool withHeader) {
  if (withHeader) std::cout << "[enclosure header]\n";
  std::cout << "[enclosure " << name << "]\n";
}

void RecordingEnclosure::printSummaryWithoutAlarms(bool withHeader) {
  if (withHeader) std::cout << "[numbered enclosure header]\n";
  std::cout << "[numbered enclosure " << name << "]\n";
}

RecordingController::RecordingController(const ControllerLayout& layout)
    : BareController("c" + std::to_string(layout.id), layout.id, layout.generation),
      layout(layout) {
  const std::string path = "c" + std::to_string(layout.id);
  // A battery made on a newer generation asks the library for its state:
  // the recording one is made as on the oldest, so that it asks nothing.
  generation = 0;
  if (layout.battery) bbu = new Recording<BBU>(path + "/bbu", this);
  generation = layout.generation;
  for (const std::string& unit : layout.units) units[unit] = new RecordingUnit(path + "/" + unit);
  for (const std::string& port : layout.ports)
    ports[port] = new Recording<Port>(path + "/" + port, this, port, 0, CmlAddress{});
  for (const std::string& phy : layout.phys)
    phys[phy] = new Recording<Phy>(path + "/" + phy, this, phy, 0, CmlAddress{});
  for (const auto& [name, elements] : layout.enclosures)
    enclosures[name] = new RecordingEnclosure(path + "/" + name, 0, elements);
}

RecordingController::~RecordingController() { deleteTable(enclosures); }

void RecordingController::record(const std::string& operation, const std::string& words) {
  note(name + "." + operation, words);
}

int RecordingController::processCommand(std::stringstream& rest) {
  record("processCommand", restOf(rest));
  return 0;
}
void RecordingController::showAlarms() { record("showAlarms"); }
void RecordingController::showAlarmsReverse() { record("showAlarmsReverse"); }
void RecordingController::showRebuildSchedule() { record("showRebuildSchedule"); }
void RecordingController::showVerifySchedule() { record("showVerifySchedule"); }
void RecordingController::showSelftestSchedule() { record("showSelftestSchedule"); }
void RecordingController::showSummaryRow() {
  record("showSummaryRow");
  std::cout << "[row " << name << "]\n";
}
int RecordingController::showDiag() {
  record("showDiag");
  return 0;
}
int RecordingController::getPortCount() { return layout.portCount; }
std::string RecordingController::getModel() { return layout.model; }
std::string RecordingController::readModel() {
  if (layout.modelFailure) throw *layout.modelFailure;
  return layout.model;
}
int RecordingController::rebuildScheduleCommand(std::stringstream& words) {
  record("rebuildScheduleCommand", restOf(words));
  return 0;
}
int RecordingController::verifyScheduleCommand(std::stringstream& words) {
  record("verifyScheduleCommand", restOf(words));
  return 0;
}
int RecordingController::selftestScheduleCommand(std::stringstream& words) {
  record("selftestScheduleCommand", restOf(words));
  return 0;
}
int RecordingController::infoCommand(std::stringstream& words) {
  record("infoCommand", restOf(words));
  return 0;
}
int RecordingController::createUnitCommand(std::stringstream& words) {
  record("createUnitCommand", restOf(words));
  return 0;
}
int RecordingController::flushCommand(std::stringstream& words) {
  record("flushCommand", restOf(words));
  return 0;
}
int RecordingController::removeCommand(std::stringstream& words) {
  record("removeCommand", restOf(words));
  return 0;
}
int RecordingController::deleteUnitCommand(std::stringstream& words) {
  record("deleteUnitCommand", restOf(words));
  return 0;
}
int RecordingController::mediaScanCommand(std::stringstream& words) {
  record("mediaScanCommand", restOf(words));
  return 0;
}
int RecordingController::setRebuildRate(std::stringstream& words) {
  record("setRebuildRate", restOf(words));
  return 0;
}
int RecordingController::setVerifyRate(std::stringstream& words) {
  record("setVerifyRate", restOf(words));
  return 0;
}
int RecordingController::updateCommand(std::stringstream& words, int warning) {
  record("updateCommand", std::to_string(warning) + " " + restOf(words));
  return 0;
}
int RecordingController::commitCommand() {
  record("commitCommand");
  return 0;
}
int RecordingController::rescan(int makeOsAware) {
  record("rescan", std::to_string(makeOsAware));
  return 0;
}

RecordingMgr::RecordingMgr(const SystemLayout& layout) : ControllerMgr(Empty{}) {
  for (const ControllerLayout& controller : layout.controllers)
    addController('c' + std::to_string(controller.id), new RecordingController(controller));
  int number = 0;
  for (const auto& [name, elements] : layout.numberedEnclosures)
    addNumberedEnclosure(name, new RecordingEnclosure(name, number++, elements));
  for (const std::string& key : layout.listedEnclosures)
    addEnclosure(key, new RecordingEnclosure(key, 0, {}));
  for (const auto& [name, failure] : layout.leftOut) {
    auto what = layout.leftOutWhat.find(name);
    if (what != layout.leftOutWhat.end())
      addLeftOut(name, ControllerUnread(failure, what->second));
    else
      addLeftOut(name, failure);
  }
}

ControllerMgr* RecordingBackend::newControllerMgr() {
  ++managersBuilt;
  if (refuse) return nullptr;
  if (failWhileGathering) {
    std::cerr << "gathering failed\n";
    theShell->noteFailure();
  }
  return new RecordingMgr(system);
}

ProgramRun runProgram(ShellBackend& backend, ShellPlatform& platform,
                      std::vector<std::string> arguments, const std::string& input) {
  std::string program = "ombrix";
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  CapturedStreams streams(input);
  ProgramRun run;
  run.status = runOmbrix(static_cast<int>(argv.size()), argv.data(), backend, platform);
  run.out = streams.out();
  run.err = streams.err();
  return run;
}

SystemLayout smallSystem() {
  SystemLayout system;
  ControllerLayout c0;
  c0.id = 0;
  c0.generation = 8;
  c0.units = {"u0", "u1"};
  c0.ports = {"p0", "p1"};
  c0.phys = {"phy0"};
  c0.enclosures["e0"] = {"slot0", "fan0", "temp0", "pwrs0", "alm0"};
  ControllerLayout c1;
  c1.id = 1;
  c1.generation = 3;
  c1.model = "9550SX-4LP";
  c1.portCount = 4;
  c1.units = {"u0"};
  c1.ports = {"p0"};
  system.controllers = {c0, c1};
  system.numberedEnclosures["e0"] = {"slot0", "slot1", "fan0", "temp0", "pwrs0", "alm0"};
  system.numberedEnclosures["e1"] = {"slot0"};
  system.listedEnclosures = {"/c0/e0"};
  return system;
}

}  // namespace fetest
