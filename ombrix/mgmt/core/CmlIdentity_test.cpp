// Identity texts and controller settings on simulated controllers.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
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
         besk(3, 7, {{"archWord", 0x300}, {"compatLevel", 37}}), older()}));
  }
  // Generation 3 as controller 4: texts with blanks around them, one task
  // rate for rebuild and verify.
  static json older() {
    json a = arvo(4);
    a["params"]["model"] = " QZ-8506-4LP ";
    a["params"]["serial"] = "L1234567";
    a["params"]["bios"] = "BE7X 1.08";
    a["params"]["memory"] = 65536;
    a["params"]["taskRateB"] = 25;
    return a;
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

// Generation 3 is served by the older family's back end where the
// operation has an older path, refused where it has none.
TEST_F(CmlIdentity, OlderGenerationThroughItsOwnBackEnd) {
  char text[64];
  std::memset(text, 0x55, sizeof text);
  ASSERT_EQ(CmlGetModel(ctrl(4), text), 0) << cmltest::lastErrorText();
  EXPECT_STREQ(text, "QZ-8506-4LP");
  for (int i = 11; i < 64; ++i) EXPECT_EQ(text[i], 0) << i;
  ASSERT_EQ(CmlGetFirmwareVersion(ctrl(4), text), 0);
  EXPECT_STREQ(text, "FE7X 1.05.00.068");
  ASSERT_EQ(CmlGetBiosVersion(ctrl(4), text), 0);
  EXPECT_STREQ(text, "BE7X 1.08");
  ASSERT_EQ(CmlCoreSetSerialNumber(&gCmlApi, ctrl(4), "L7654321"), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetSerialNumber(ctrl(4), text), 0);
  EXPECT_STREQ(text, "L7654321");
  uint32_t v = 0;
  ASSERT_EQ(CmlGetControllerMemory(ctrl(4), &v), 0);
  EXPECT_EQ(v, 65536u);
  ASSERT_EQ(CmlGetRebuildRate(ctrl(4), &v), 0);
  EXPECT_EQ(v, 3u) << "older setting 25";
  ASSERT_EQ(CmlGetVerifyRate(ctrl(4), &v), 0);
  EXPECT_EQ(v, 3u);
  v = 9;
  ASSERT_EQ(CmlGetDriveCount(ctrl(4), &v), 0) << cmltest::lastErrorText();
  EXPECT_EQ(v, 0u) << "no drives";
  v = 9;
  ASSERT_EQ(CmlGetUnitTableWord(ctrl(4), &v), 0) << cmltest::lastErrorText();
  EXPECT_EQ(v, 0u) << "no units";
  // No older path: refused with "Feature not supported".
  uint8_t b = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlCoreSetModel(&gCmlApi, ctrl(4), "X"), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  EXPECT_EQ(CmlGetAutoRebuildPolicy(ctrl(4), &b), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  EXPECT_EQ(CmlGetRebuildLowLatency(ctrl(4), &b), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

}  // namespace
