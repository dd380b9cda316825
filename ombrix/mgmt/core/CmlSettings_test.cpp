// Controller settings on simulated controllers.
#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

class CmlSettings : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array({besk(0, 8, {{"compatLevel", 36}}), besk(1, 7, {{"archWord", 0x300}}), besk(2, 9)}));
  }
};

TEST_F(CmlSettings, AvModeToleratesMissingLbaReordering) {
  addHook({{"qzParam", "0xA/5"}, {"fwError", "0x010C"}, {"count", 1}});
  ASSERT_EQ(CmlEnableAvMode(ctrl(0)), 0) << cmltest::lastErrorText();
  EXPECT_EQ(CmlGetLastApiError(), 0u);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.flags, 0u) << "the record is cleared";
  uint8_t b = 0;
  ASSERT_EQ(CmlGetAvMode(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  addHook({{"qzParam", "0xA/5"}, {"fwError", "0x0101"}, {"count", 1}});
  EXPECT_EQ(CmlEnableAvMode(ctrl(0)), -1);
  CmlGetLastError(&r);
  EXPECT_EQ(r.firmwareCode, 0x101u);
  ASSERT_EQ(CmlSetLbaReorderingOn(ctrl(0)), 0);
  ASSERT_EQ(CmlEnableAvMode(ctrl(0)), 0);
  ASSERT_EQ(CmlGetLbaReordering(ctrl(0), &b), 0);
  EXPECT_EQ(b, 0) << "LBA reordering switched off";
}

TEST_F(CmlSettings, RangesAndRules) {
  EXPECT_EQ(CmlSetStaggerTime(ctrl(0), 61), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadStagger);
  ASSERT_EQ(CmlSetStaggerTime(ctrl(0), 60), 0);
  EXPECT_EQ(controller(0)["params"]["staggerTime"], 60);
  for (int32_t bad : {0, -1, 17}) {
    EXPECT_EQ(CmlSetSpinupCount(ctrl(0), bad), -1) << bad;
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadSpinups);
  }
  ASSERT_EQ(CmlSetSpinupCount(ctrl(0), 16), 0);
  const int32_t six = 6, three = 3;
  EXPECT_EQ(CmlSetVerifyRate(ctrl(0), &six), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadTaskRate);
  ASSERT_EQ(CmlSetVerifyRate(ctrl(0), &three), 0);
  EXPECT_EQ(controller(0)["params"]["verifyRate"], 120);
  CmlClearLastError();
  EXPECT_EQ(CmlSetVerifyMode(ctrl(0), 1), -1) << "level 36";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlCommitController(ctrl(1)), 0);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty()) << "no driver call";
  CmlClearLastError();
  EXPECT_EQ(CmlCommitController(ctrl(2)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u) << "generation 9: silent";
}

}  // namespace
