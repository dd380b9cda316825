// Tests of the battery, port and PHY objects: a controller object built
// from the library's lists of a simulated controller, a shell in place (the
// audit log off), and one command run on an object with its standard
// streams captured.
#ifndef OMBRIX_MODEL_CONTROLLER_PERIPH_TEST_SUPPORT_H
#define OMBRIX_MODEL_CONTROLLER_PERIPH_TEST_SUPPORT_H

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/Shell.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/controller/BBU.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"
#include "ombrix/tests/ModelTestSupport.h"

namespace periphtest {

using nlohmann::json;

// What one command did: its output, the CLI code it raised (0 for none or
// for a library error) and the message of what it raised ("" for nothing).
struct Outcome {
  std::string out;
  std::string err;
  unsigned code = 0;
  std::string raised;
};

class PeriphTest : public cmltest::CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
  }
  void TearDown() override {
    built.reset();
    theShell = nullptr;
    shell.reset();
    CmlSimTest::TearDown();
  }

  // The object of controller `id` of the system, with its battery.
  modeltest::BareController& build(const json& controllers, int generation, int id = 0) {
    useControllers(controllers);
    built.reset();
    built = std::make_unique<modeltest::BareController>('c' + std::to_string(id), id,
                                                             ctrl(id), generation);
    built->setBattery(new BBU(built.get()));
    return *built;
  }

  Outcome run(Object& object, const std::string& words, const std::string& input = "") {
    Outcome outcome;
    fetest::CapturedStreams streams(input);
    std::stringstream rest(words);
    try {
      object.processCommand(rest);
    } catch (const QZ_Exception& error) {
      outcome.code = error.getCode();
      outcome.raised = error.getMessage();
    }
    outcome.out = streams.out();
    outcome.err = streams.err();
    return outcome;
  }

  // The message a CLI error code raises.
  static std::string cliMessage(unsigned code) { return QZ_Exception(code).getMessage(); }

  fetest::ScopedEnv noAudit{"OMBRIX_LOG", "off"};
  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<modeltest::BareController> built;
};

}  // namespace periphtest

#endif
