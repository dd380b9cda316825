// Event capture and diagnostic triggers on simulated controllers.
#include <cstring>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlCapture.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

class CmlCapture : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"diagTriggers", 5}, {"0x407/3", 4}});
    b["captureSegments"] = {"01020304", "A1A2A3A4"};
    useControllers(json::array({b, besk(1, 6)}));
  }
  size_t requests(unsigned long code) {
    size_t n = 0;
    for (const SentIoctl &s : PortSpy::instance().ioctls) n += s.request == code;
    return n;
  }
};

TEST_F(CmlCapture, EnableReadAndSegments) {
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlEnableEventCapture(ctrl(0), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadCaptureSize);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  ASSERT_EQ(CmlEnableEventCapture(ctrl(0), 1), 0) << cmltest::lastErrorText();
  uint32_t enabled = 9, events = 9;
  ASSERT_EQ(CmlGetEventCaptureState(ctrl(0), &enabled, &events), 0);
  EXPECT_EQ(enabled, 1u);
  EXPECT_EQ(events, 1024u);
  ASSERT_EQ(CmlDisableEventCapture(ctrl(0)), 0);
  ASSERT_EQ(CmlGetEventCaptureState(ctrl(0), &enabled, &events), 0);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(events, 0u);
  uint32_t size = 0, count = 0;
  ASSERT_EQ(CmlGetEventCaptureGeometry(ctrl(0), &size, &count), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(count, 2u);
  uint8_t segment[4] = {};
  ASSERT_EQ(CmlReadEventCaptureSegment(ctrl(0), 1, segment, sizeof segment), 0) << cmltest::lastErrorText();
  EXPECT_EQ(std::vector<uint8_t>(segment, segment + 4), (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4}));
  ASSERT_EQ(CmlSetEventCaptureMode(ctrl(0), 2), 0);
  uint32_t mode = 0;
  ASSERT_EQ(CmlGetEventCaptureMode(ctrl(0), &mode), 0);
  EXPECT_EQ(mode, 2u);
}

TEST_F(CmlCapture, TriggerWordUnderTheLock) {
  PortSpy::instance().ioctls.clear();
  ASSERT_EQ(CmlSetDiagTriggerOnce(ctrl(0)), 0) << cmltest::lastErrorText();
  EXPECT_EQ(requests(kCmlCtlLock), 1u);
  EXPECT_EQ(requests(kCmlCtlUnlock), 1u);
  uint8_t b = 0;
  ASSERT_EQ(CmlGetDiagTriggerOnce(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(controller(0)["params"]["diagTriggers"], 0x8005) << "bits 0..2 kept";
  ASSERT_EQ(CmlDisableDiagCtlResetTrigger(ctrl(0)), 0);
  ASSERT_EQ(CmlGetDiagCtlResetTrigger(ctrl(0), &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlSetDiagTriggerCount(ctrl(0), 65535), 0);
  uint16_t w = 0;
  ASSERT_EQ(CmlGetDiagTriggerCount(ctrl(0), &w), 0);
  EXPECT_EQ(w, 65535);
  // The lock held by another live process: nothing changes.
  json c = controller(0);
  c["lock"] = {{"holder", static_cast<int>(getppid())}, {"until", 4000000000u}};
  useControllers(json::array({c}));
  EXPECT_EQ(CmlEnableDiagFwAssertTrigger(ctrl(0)), -1);
  EXPECT_EQ(controller(0)["params"]["diagTriggers"], 0x8004);
}

TEST_F(CmlCapture, Generations) {
  uint8_t b = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlGetDiagTriggerOnce(ctrl(1), &b), -1) << "generation 6";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  EXPECT_EQ(CmlGetDiagTriggerOnce(ctrl(7), &b), -1) << "no controller";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  uint32_t mode = 0;
  ASSERT_EQ(CmlGetEventCaptureMode(ctrl(1), &mode), 0) << "capture serves generation 6";
}

}  // namespace
