// What the tests of the diagnostic, statistics, capture and firmware
// commands share: the newer generations' test system, a scratch working
// directory, and the outcome of a call with whether it raised anything.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_DIAG_TEST_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_DIAG_TEST_H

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
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/controller/ControllerGastel.h"
#include "ombrix/model/controller/ControllerGastelTest.h"
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

namespace diagtest {

using nlohmann::json;

// What a call did: the CLI code it raised (0 for none or a library text),
// the message it raised (empty when none) and its output.
struct Outcome {
  bool raised = false;
  unsigned code = 0;
  std::string message;
  std::string out;
  std::string err;
};

inline Outcome capture(const std::function<void()>& call, const std::string& input = "") {
  Outcome o;
  fetest::CapturedStreams streams(input);
  try {
    call();
  } catch (const QZ_Exception& e) {
    o.raised = true;
    o.code = e.getCode();
    o.message = e.getMessage();
  }
  o.out = streams.out();
  o.err = streams.err();
  return o;
}

// The newer generations' test system with a scratch working directory
// (the capture file is written there).
class DiagTest : public gastel::GastelTest {
 public:
  void SetUp() override {
    GastelTest::SetUp();
    oldDir = std::filesystem::current_path();
    std::filesystem::create_directories(logDir / "work");
    std::filesystem::current_path(logDir / "work");
  }
  void TearDown() override {
    std::filesystem::current_path(oldDir);
    GastelTest::TearDown();
  }

  // A system of these controllers, and the object of the first.
  void buildSystem(const json& controllers) {
    useControllers(controllers);
    adopt(controllers[0]["id"].get<int>());
  }
  Controller& c() { return *object; }

  // An operation given the words after its attribute.
  Outcome call(const std::function<void(std::stringstream&)>& op, const std::string& words,
               const std::string& input = "") {
    return diagtest::capture(
        [&] {
          std::stringstream rest(words);
          op(rest);
        },
        input);
  }

  std::filesystem::path oldDir;
};

}  // namespace diagtest

#endif
