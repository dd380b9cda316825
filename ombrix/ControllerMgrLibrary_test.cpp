// The manager built from the management library on simulated controllers.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/ControllerMgr.h"
#include "hwsim/Json.h"
#include "ombrix/model/controller/Enclosure.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"
#include "ombrix/model/unit/QZ_Exception.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class ControllerMgrLibrary : public CmlSimTest {
 protected:
  // A generation 6 controller with one SAF-TE enclosure at the position
  // given, drives on ports 0 and 1 (the second in the enclosure's slot 1).
  static json numberedController(int id, int position) {
    json c = besk(id, 6, {{"enclosureProtocol", 0}});
    json inSlot = drive(1);
    inSlot["enclosure"] = position;
    inSlot["slot"] = 1;
    c["drives"] = {drive(0), inSlot};
    c["enclosures"] = {{{"position", position},
                        {"protocol", "safte"},
                        {"slots", 4},
                        {"fans", {{{"status", "00000000"}}}},
                        {"powerSupplies", {{{"status", "00000000"}}}},
                        {"tempSensors", {{{"status", "00002F00"}}}},
                        {"alarms", {{{"status", "00000000"}}}}}};
    return c;
  }
};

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

// A controller whose object cannot be built is left out with its
// enclosures; the other controller and its enclosure keep their names.
TEST_F(ControllerMgrLibrary, EnclosuresOfALeftOutControllerAreLeftOut) {
  json broken = numberedController(0, 0);
  // A migrating unit with one half: loading the units fails.
  json halfMigrated = unitOf(2, 32, json::array({member(1)}));
  halfMigrated["progress"] = 0x8000;
  broken["units"] = json::array({halfMigrated});
  useControllers(json::array({broken, numberedController(1, 2)}));
  testing::internal::CaptureStderr();
  std::unique_ptr<ControllerMgr> mgr;
  unsigned code = 0;
  try {
    mgr.reset(new ControllerMgr());
  } catch (const QZ_Exception& error) {
    code = error.getCode();
  }
  EXPECT_EQ("I can not have more than 2 subunits for a migrator\n\n\n",
            testing::internal::GetCapturedStderr());
  ASSERT_TRUE(mgr) << "CLI error " << code;
  EXPECT_EQ(3u, lookupError(*mgr, "c0"));
  EXPECT_EQ(0u, lookupError(*mgr, "c1"));
  unsigned missing = 0;
  try {
    mgr->getEnclosure("e0");
  } catch (const QZ_Exception& error) {
    missing = error.getCode();
  }
  EXPECT_EQ(112u, missing);
  EXPECT_NE(nullptr, mgr->getEnclosure("e1"));
}

}  // namespace
