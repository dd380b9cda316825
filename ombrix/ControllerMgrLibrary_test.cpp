// The manager built from the management library on simulated controllers.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/ControllerMgr.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class ControllerMgrLibrary : public CmlSimTest {};

unsigned lookupError(const ControllerMgr& mgr, const std::string& name) {
  try {
    mgr.getController(name);
  } catch (const QZ_Exception& error) {
    return error.getCode();
  }
  return 0;
}

TEST_F(ControllerMgrLibrary, NoControllersGivesAnEmptyManager) {
  useControllers(json::array());
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(3u, lookupError(*mgr, "c0"));
}

// A generation without a controller class: CLI error 4 on standard error,
// that controller left out, the manager built.
TEST_F(ControllerMgrLibrary, UnknownGenerationIsReportedAndLeftOut) {
  useControllers(json::array({besk(0, 9)}));
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr(new ControllerMgr());
  EXPECT_EQ(
      "Error: (CLI:004) Firmware not compatible, please make sure you are running corresponding "
      "firmware & software.\n\n\n",
      testing::internal::GetCapturedStderr());
  EXPECT_EQ(3u, lookupError(*mgr, "c0"));
}

}  // namespace
