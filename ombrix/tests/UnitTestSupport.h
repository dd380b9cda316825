// Units on simulated controllers for the unit commands' tests: a shell for
// the output style, help and confirmations, an audit log of the test's own,
// a hand-built controller of the generation wanted that records what units
// hand to it, and a runner that captures what a command printed.
#ifndef OMBRIX_TESTS_UNIT_TEST_SUPPORT_H
#define OMBRIX_TESTS_UNIT_TEST_SUPPORT_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/AuditLog.h"
#include "ombrix/Shell.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/LogicalDisk.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace unittest {

using nlohmann::json;

// A fitted battery: the controller has one.
class Battery : public BBU {
 public:
  explicit Battery(Controller* owner) : BBU(owner) {}
  int processCommand(std::stringstream&) override { return 0; }
};

// A controller that records what units hand to it.
class UnitsController : public modeltest::BareController {
 public:
  using BareController::BareController;
  int deleteUnit(const std::string& unitName, int makeOsAware, int skipConfirmation) override {
    calls.push_back("deleteUnit " + unitName + " " + std::to_string(makeOsAware) + " " +
                    std::to_string(skipConfirmation));
    return 0;
  }
  int removeUnit(const std::string& unitName, int makeOsAware, int unitOnly,
                 int skipConfirmation) override {
    calls.push_back("removeUnit " + unitName + " " + std::to_string(makeOsAware) + " " +
                    std::to_string(unitOnly) + " " + std::to_string(skipConfirmation));
    return 0;
  }
  int migrateUnit(const std::string& unitName, const std::string& type,
                  std::stringstream& words) override {
    calls.push_back("migrateUnit " + unitName + " " + type + " [" + words.str() + "]");
    return 0;
  }
  std::vector<std::string> calls;
};

// A unit of the given type code that offers every kind operation: what
// the base class does is what is tested.
class PlainUnit : public modeltest::BareUnit {
 public:
  PlainUnit(Controller* owner, const std::string& name, int number, CmlAddress address,
            int typeCode, bool isRedundant)
      : BareUnit(owner, name, number, address, typeCode) {
    redundant = isRedundant ? 1 : 0;
  }
  // The kinds without stripes show "-", as their classes do.
  std::string stripeText() override {
    switch (unitType) {
      case kTypeRaid1Old:
      case kTypeRaid1:
      case kTypeSingle:
      case kTypeSpare:
      case kTypeJbod:
        return "-";
      default:
        return LogicalDisk::stripeText();
    }
  }
};

struct Outcome {
  bool thrown = false;  // a QZ_Exception came out
  unsigned code = 0;    // the CLI error code thrown, 0 when none
  std::string message;  // the text of what was thrown
  std::string out;
  std::string err;
};

class UnitSimTest : public cmltest::CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("ombrix-units-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    theAuditLog = nullptr;
    theShell = nullptr;
    shell.reset();
    std::filesystem::remove_all(dir);
    CmlSimTest::TearDown();
  }

  // The shell of the run, in the output style asked for, and the test's
  // own audit log, empty.
  void startShell(bool newStyle = true) {
    fetest::ScopedEnv style("OMBRIX_STYLE", newStyle ? nullptr : "old");
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    std::filesystem::remove(dir / "audit.log");
    audit = std::make_unique<AuditLog>("CLI", (dir / "audit.log").string(), true);
    theAuditLog = audit.get();
  }

  // The operation texts of the audit lines written so far.
  std::vector<std::string> auditTexts() const {
    std::vector<std::string> texts;
    std::ifstream in(dir / "audit.log");
    for (std::string line; std::getline(in, line);) {
      const size_t open = line.find(" CLI [");
      if (open == std::string::npos || line.back() != ']') {
        ADD_FAILURE() << line;
        continue;
      }
      texts.push_back(line.substr(open + 6, line.size() - open - 7));
    }
    return texts;
  }

  // Runs what the function does with the standard streams captured.
  static Outcome capture(const std::function<void()>& action, const std::string& input = "") {
    Outcome outcome;
    fetest::CapturedStreams streams(input);
    try {
      action();
    } catch (const QZ_Exception& error) {
      outcome.thrown = true;
      outcome.code = error.getCode();
      outcome.message = error.getMessage();
    }
    outcome.out = streams.out();
    outcome.err = streams.err();
    return outcome;
  }

  // One unit command line (the words after the unit's path).
  static Outcome run(LogicalDisk& unit, const std::string& words, const std::string& input = "") {
    return capture(
        [&] {
          std::stringstream stream(words);
          EXPECT_EQ(0, unit.processCommand(stream));
        },
        input);
  }

  std::filesystem::path dir;
  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<AuditLog> audit;
};

}  // namespace unittest

#endif
