// Identity texts and controller settings on simulated controllers.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

class CmlIdentity : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array(
        {besk(0, 8, {{"firmware", "  FQ8X 4.10  "}, {"model", "QZ-9650SE-16ML-X"}, {"verifyRate", 120},
                     {"rebuildRate", 20}, {"bios", "BE9X 4.08"}}),
         besk(1, 9, {{"firmware", "FQ9X 1.00"}}), besk(2, 7, {{"archWord", 0x300}, {"compatLevel", 36}}),
         besk(3, 7, {{"archWord", 0x300}, {"compatLevel", 37}})}));
  }
};

TEST_F(CmlIdentity, TextsAreTrimmedAndTerminated) {
  char text[64];
  std::memset(text, 0x55, sizeof text);
  ASSERT_EQ(CmlGetFirmwareVersion(ctrl(0), text), 0) << cmltest::lastErrorText();
  EXPECT_STREQ(text, "FQ8X 4.10");
  for (int i = 10; i < 32; ++i) EXPECT_EQ(text[i], 0) << i;
  EXPECT_EQ(text[32], 0x55) << "32 bytes written";
  ASSERT_EQ(CmlGetModel(ctrl(0), text), 0);
  EXPECT_STREQ(text, "QZ-9650SE-16ML-X") << "sixteen characters, terminated";
  ASSERT_EQ(CmlGetBiosVersion(ctrl(0), text), 0);
  EXPECT_STREQ(text, "BE9X 4.08");
  // Generation 9: the firmware text is read, the BIOS text silently not.
  ASSERT_EQ(CmlGetFirmwareVersion(ctrl(1), text), 0);
  EXPECT_STREQ(text, "FQ9X 1.00");
  CmlClearLastError();
  EXPECT_EQ(CmlGetBiosVersion(ctrl(1), text), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u);
}

TEST_F(CmlIdentity, RatesAndLowLatency) {
  uint32_t rate = 0;
  ASSERT_EQ(CmlGetVerifyRate(ctrl(0), &rate), 0);
  EXPECT_EQ(rate, 3u);
  ASSERT_EQ(CmlGetRebuildRate(ctrl(0), &rate), 0);
  EXPECT_EQ(rate, 5u);
  uint8_t mode = 9;
  CmlClearLastError();
  EXPECT_EQ(CmlGetVerifyLowLatency(ctrl(2), &mode), -1) << "level 36";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  ASSERT_EQ(CmlGetVerifyLowLatency(ctrl(3), &mode), 0) << cmltest::lastErrorText();
  EXPECT_EQ(mode, 0);
  uint32_t n = 0;
  ASSERT_EQ(CmlGetDriveCount(ctrl(0), &n), 0);
  EXPECT_EQ(n, 0u);
}

}  // namespace
