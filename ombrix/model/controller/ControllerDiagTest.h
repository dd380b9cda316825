// What the tests of the diagnostic, statistics, capture and firmware
// commands share: a simulated system with a shell and an audit log over it,
// the controller object the factory builds, and a scratch working
// directory.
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
  return o;
}

class DiagTest : public cmltest::CmlSimTest {
 public:
  void SetUp() override {
    CmlSimTest::SetUp();
    shell = std::make_unique<Shell>(backend, platform);
    theShell = shell.get();
    dir = std::filesystem::temp_directory_path() /
          ("fam40-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "work");
    audit = std::make_unique<AuditLog>("CLI", (dir / "audit.log").string(), true);
    theAuditLog = audit.get();
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir / "work");
  }
  void TearDown() override {
    object.reset();
    std::filesystem::current_path(oldDir);
    theShell = nullptr;
    theAuditLog = nullptr;
    shell.reset();
    std::filesystem::remove_all(dir);
    CmlSimTest::TearDown();
  }

  // A system of these controllers, and the object of the first.
  void build(const json& controllers) {
    useControllers(controllers);
    adopt(controllers[0]["id"].get<int>());
  }
  void adopt(int id) {
    object.reset();
    CmlAddress address = ctrl(id);
    uint32_t generation = 0;
    ASSERT_EQ(0, CmlGetControllerGeneration(address, &generation));
    fetest::CapturedStreams quiet;
    object.reset(newGenerationController(static_cast<int>(generation), "c" + std::to_string(id),
                                         static_cast<uint8_t>(id), address));
    ASSERT_NE(object, nullptr);
  }
  Controller& c() { return *object; }
  ControllerGastel& gastel() { return dynamic_cast<ControllerGastel&>(*object); }

  // An operation given the words after its attribute.
  Outcome call(const std::function<void(std::stringstream&)>& op, const std::string& words,
               const std::string& input = "") {
    return capture(
        [&] {
          std::stringstream rest(words);
          op(rest);
        },
        input);
  }

  json params(int id) { return controller(id)["params"]; }

  // The operation texts of the audit lines written so far.
  std::vector<std::string> auditTexts() const {
    std::vector<std::string> out;
    std::ifstream in(dir / "audit.log");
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
  std::filesystem::path dir, oldDir;
  std::unique_ptr<Controller> object;
};

}  // namespace diagtest

#endif
