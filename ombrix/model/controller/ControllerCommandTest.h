// What the tests of the controller's commands share: a simulated system
// with a shell over it, a controller built from the library's lists whose
// generation operations record their calls, and ports, units and a battery
// that record what the controller asks of them.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_COMMAND_TEST_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_COMMAND_TEST_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/controller/Port.h"
#include "ombrix/model/unit/ObjectTable.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace ctrltest {

using nlohmann::json;

// A failed EXPECT is recorded but does not stop the helper: the case goes on with the address as
// it then stands and ends as failed.
inline CmlAddress controllerAddress(int id) {
  CmlAddress a{};
  EXPECT_EQ(0, CmlMakeControllerAddress(static_cast<uint32_t>(id), &a));
  return a;
}

inline CmlAddress unitAddress(int controller, int unit) {
  CmlAddress a{};
  EXPECT_EQ(0, CmlMakeUnitAddress(static_cast<uint32_t>(controller), 255, static_cast<uint32_t>(unit),
                                  255, 255, &a));
  return a;
}

// Calls the test objects received, in order.
inline std::vector<std::string>& calls() {
  // A static inside an inline function is one list for the whole program, however many test files
  // include this header. It outlives each case, so SetUp empties it.
  static std::vector<std::string> list;
  return list;
}

// Each report asked of the port adds its key and a word to calls(), such as "p3.status", so a case
// can check which ports were asked, for what and in which order.
class TestPort : public Port {
 public:
  TestPort(Controller* owner, const std::string& key, int number)
      : Port(owner, key, number, CmlAddress{}), key(key) {}
  int processCommand(std::stringstream&) override { return 0; }
  // The row is both recorded and printed: the list shows whether a header was asked for, the text
  // shows where the row falls in the report.
  void printTableRow(bool withHeader) override {
    calls().push_back(key + ".row" + (withHeader ? " header" : ""));
    std::cout << key << " row\n";
  }
  void showStatus() override { note("status"); }
  void showModel() override { note("model"); }
  void showSerial() override { note("serial"); }
  void showCapacity() override { note("capacity"); }
  void showSmartData() override { note("smart"); }
  void showFirmware() override { note("firmware"); }
  void remove(int skipConfirmation) override { note("remove " + std::to_string(skipConfirmation)); }

 private:
  void note(const std::string& what) { calls().push_back(key + "." + what); }
  std::string key;
};

// A battery with fixed answers that records nothing; a case picks the online state when it builds
// one.
class TestBbu : public BBU {
 public:
  explicit TestBbu(Controller* owner, std::string online = "On")
      : BBU(owner), online(std::move(online)) {}
  int processCommand(std::stringstream&) override { return 0; }
  void printTable() override { std::cout << "battery table\n"; }
  std::string getSummaryStatus() override { return "OK"; }
  std::string getOnlineState() override { return online; }
  std::string online;
};

// A unit over a unit of the simulated system; its flush fails when told.
class TestUnit : public modeltest::BareUnit {
 public:
  TestUnit(Controller* owner, const std::string& key, int number, CmlAddress address, int type)
      : BareUnit(owner, key, number, address, type) {}
  // The call is recorded before the failure is thrown, so a failed flush still shows in calls()
  // and a case can see whether later units were flushed after it.
  int flushCache() override {
    calls().push_back(getName() + ".flush");
    if (failFlush) throw QZ_Exception(25u);
    return 0;
  }
  int printTableRow() override {
    std::cout << getName() << " row\n";
    return 0;
  }
  // getline keeps the blank before the remaining words, so " all" left in the stream is recorded
  // as "u0.show all" without a separator added here.
  int show(std::stringstream& words) override {
    std::string rest;
    std::getline(words, rest);
    calls().push_back(getName() + ".show" + rest);
    return 0;
  }
  bool failFlush = false;
};

// A controller of the simulated system whose schedule, creation and rescan
// operations record their arguments.
class TestController : public modeltest::BareController {
 public:
  TestController(int id, int generationCode)
      : BareController('c' + std::to_string(id), id, controllerAddress(id),
                       generationCode) {}

  // The task is written before the schedule, the reverse of the argument order, so expected texts
  // must follow "add task schedule flag".
  int addTaskSchedule(const std::string& schedule, const std::string& task, int fromAdd) override {
    calls().push_back("add " + task + " " + schedule + " " + std::to_string(fromAdd));
    return 0;
  }
  int removeTaskSchedule(int slot, const std::string& task) override {
    calls().push_back("remove " + task + " " + std::to_string(slot));
    return 0;
  }
  // words.str() is the whole text of the stream, including words already read from it, so the
  // brackets do not show how far the parser had come.
  int createUnit(std::stringstream& words, const std::string& kind,
                 const std::string& syntax) override {
    calls().push_back("create " + kind + " " + syntax + " [" + words.str() + "]");
    return 0;
  }
  // By default only the call is recorded. A case that needs the real rescan clears recordRescan
  // first.
  int rescan(int makeOsAware) override {
    if (recordRescan) {
      calls().push_back("rescan " + std::to_string(makeOsAware));
      return 0;
    }
    return Controller::rescan(makeOsAware);
  }
  std::string getVerifyRateText() override { return "3"; }
  // The trigger reports of the diagnostic report, as markers.
  int showDiagSaveMode(std::stringstream&, int flag) override {
    std::cout << "[save mode " << flag << "]\n";
    return 0;
  }
  int showDiagTriggerCount(std::stringstream&, int flag) override {
    std::cout << "[trigger count " << flag << "]\n";
    return 0;
  }
  int showDiagEventCounter(std::stringstream&, int flag) override {
    std::cout << "[event counters " << flag << "]\n";
    return 0;
  }
  int showTaskMode(int task, int rateFlag, int showAll) override {
    calls().push_back("taskmode " + std::to_string(task) + " " + std::to_string(rateFlag) + " " +
                      std::to_string(showAll));
    return 0;
  }

  void addPort(int number) {
    const std::string key = 'p' + std::to_string(number);
    // Indexing adds a null entry for a new key and deleting null does nothing, so this line serves
    // both a first port and a replacement.
    delete portMap()[key];
    portMap()[key] = new TestPort(this, key, number);
  }
  // The table keeps the unit. The returned pointer is only lent, for settings such as failFlush,
  // and dies when the same number is added again.
  TestUnit* addUnit(int number, int type) {
    const std::string key = 'u' + std::to_string(number);
    auto* unit = new TestUnit(this, key, number, unitAddress(id(), number), type);
    delete unitMap()[key];
    unitMap()[key] = unit;
    return unit;
  }
  int id() const { return getId(); }
  bool recordRescan = true;
};

// One command's outcome: the CLI code it raised (0 none, ~0 a library
// text), its message and what it wrote.
struct Outcome {
  unsigned code = 0;
  std::string message;
  std::string out;
  std::string err;
};

class ControllerCommandTest : public cmltest::CmlSimTest {
 protected:
  // The simulated system is started by the base before the shell and the log are made. Code under
  // test reaches those two through theShell and theAuditLog, so both must be set before a
  // controller is built.
  void SetUp() override {
    CmlSimTest::SetUp();
    calls().clear();
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    // The process id and the test name keep cases that run at the same time out of each other's
    // log directory.
    logDir = std::filesystem::temp_directory_path() /
             ("ctrl-commands-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(logDir);
    audit = std::make_unique<AuditLog>("CLI", (logDir / "audit.log").string(), true);
    theAuditLog = audit.get();
  }
  // The controller goes first, while the shell, the log and the simulated system it may use still
  // stand. The global pointers are then cleared, because the objects behind them die with the
  // fixture.
  void TearDown() override {
    controller.reset();
    theShell = nullptr;
    theAuditLog = nullptr;
    std::filesystem::remove_all(logDir);
    CmlSimTest::TearDown();
  }

  // The controllers of the system and the one under test (its children
  // are built quietly: units of this build have no kind objects).
  void build(const json& controllers, int id, int generationCode) {
    // The simulated controllers must be in place before the constructor runs, as it builds its
    // children from them.
    useControllers(controllers);
    // Captures what the constructors print until build returns, so none of it mixes with the
    // output of a later run.
    fetest::CapturedStreams quiet;
    controller = std::make_unique<TestController>(id, generationCode);
    // The cases choose their ports: those the controller built are dropped.
    deleteTable(controller->portMap());
    // The old battery is deleted by hand before the new one takes its place, here and in
    // replaceBattery; a pointer to it kept by a case is then dead.
    delete controller->getBbu();
    controller->setBattery(new TestBbu(controller.get()));
  }

  void replaceBattery(BBU* battery) {
    delete controller->getBbu();
    controller->setBattery(battery);
  }

  // Runs one command with its streams captured. Only QZ_Exception becomes an outcome; another
  // exception leaves the helper and fails the test.
  Outcome run(const std::string& line, const std::string& input = "") {
    fetest::CapturedStreams streams(input);
    Outcome outcome;
    try {
      std::stringstream words(line);
      controller->processCommand(words);
    } catch (const QZ_Exception& e) {
      // An exception with code 0 carries a library text. It is turned into ~0 so that it cannot be
      // taken for a command that succeeded.
      outcome.code = e.getCode() != 0 ? e.getCode() : ~0u;
      outcome.message = e.getMessage();
    }
    // Read after the catch, so text printed before a failure is kept as well.
    outcome.out = streams.out();
    outcome.err = streams.err();
    return outcome;
  }

  // The operation texts of the audit lines written so far.
  std::vector<std::string> auditTexts() const {
    std::vector<std::string> out;
    std::ifstream in(logDir / "audit.log");
    for (std::string line; std::getline(in, line);) {
      // The marker is six characters long and the closing bracket is dropped: "x CLI [a b]" has 11
      // characters and the marker at 1, so three characters from 7 give "a b". A line of another
      // shape fails the test instead of being skipped.
      const size_t open = line.find(" CLI [");
      if (open != std::string::npos && line.back() == ']')
        out.push_back(line.substr(open + 6, line.size() - open - 7));
      else
        ADD_FAILURE() << line;
    }
    return out;
  }

  // The platform and the backend are declared before the shell built from them, so they are
  // destroyed after it.
  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<AuditLog> audit;
  std::filesystem::path logDir;
  std::unique_ptr<TestController> controller;
};

}  // namespace ctrltest

#endif
