// What the tests of the newer generations' controllers share: a simulated
// system with a shell and an audit log over it, and the controller object
// the factory builds for one of its controllers.
#ifndef OMBRIX_MODEL_CONTROLLER_CONTROLLER_GASTEL_TEST_H
#define OMBRIX_MODEL_CONTROLLER_CONTROLLER_GASTEL_TEST_H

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
#include "ombrix/model/controller/ModelFactory.h"
#include "ombrix/model/unit/QZ_Exception.h"
#include "ombrix/tests/FrontendTestSupport.h"

namespace gastel {

using nlohmann::json;

// What a call did: the CLI code it raised (0 none or a library text), the
// message of what it raised (empty when it raised nothing) and its output.
struct Outcome {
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
    o.code = e.getCode();
    o.message = e.getMessage();
  }
  o.out = streams.out();
  o.err = streams.err();
  return o;
}

inline unsigned codeOf(const std::function<void()>& call) { return capture(call).code; }

class GastelTest : public cmltest::CmlSimTest {
 public:
  void SetUp() override {
    CmlSimTest::SetUp();
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    logDir = std::filesystem::temp_directory_path() /
             ("gastel-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(logDir);
    audit = std::make_unique<AuditLog>("CLI", (logDir / "audit.log").string(), true);
    theAuditLog = audit.get();
  }
  void TearDown() override {
    object.reset();
    theShell = nullptr;
    theAuditLog = nullptr;
    shell.reset();
    std::filesystem::remove_all(logDir);
    CmlSimTest::TearDown();
  }

  // A system of one controller, and its object.
  void build(const json& besk) {
    useControllers(json::array({besk}));
    adopt(besk["id"].get<int>());
  }
  // The object of the system's controller with this id, as the factory
  // builds it (its unit objects are left out quietly: no kind serves them
  // in these tests).
  void adopt(int id) {
    object.reset();
    CmlAddress address = ctrl(id);
    uint32_t generation = 0;
    ASSERT_EQ(0, CmlGetControllerGeneration(address, &generation));
    fetest::CapturedStreams quiet;
    object.reset(newGenerationController(static_cast<int>(generation), 'c' + std::to_string(id),
                                         static_cast<uint8_t>(id), address));
    ASSERT_NE(object, nullptr);
  }
  Controller* current() { return object.get(); }
  ControllerGastel* gastel() { return dynamic_cast<ControllerGastel*>(object.get()); }

  // The words given to the controller as a command line.
  Outcome run(const std::string& words, const std::string& input = "") {
    return capture(
        [&] {
          std::stringstream line(words);
          object->processCommand(line);
        },
        input);
  }
  // One of the controller's show operations with the words after its
  // attribute.
  Outcome showOn(int (Controller::*report)(std::stringstream&), const std::string& words) {
    return capture([&] {
      std::stringstream rest(words);
      (object.get()->*report)(rest);
    });
  }

  json params(int id) { return controller(id)["params"]; }
  void hook(const json& h) { addHook(h); }

  // The operation texts of the audit lines written so far.
  std::vector<std::string> auditTexts() const {
    std::vector<std::string> out;
    std::ifstream in(logDir / "audit.log");
    for (std::string line; std::getline(in, line);) {
      const size_t open = line.find(" CLI [");
      EXPECT_NE(std::string::npos, open) << line;
      if (open != std::string::npos && !line.empty() && line.back() == ']')
        out.push_back(line.substr(open + 6, line.size() - open - 7));
    }
    return out;
  }

  fetest::FakePlatform platform;
  fetest::RecordingBackend backend;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<AuditLog> audit;
  std::filesystem::path logDir;
  std::unique_ptr<Controller> object;
};

}  // namespace gastel

#endif
