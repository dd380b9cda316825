// Controller settings on simulated controllers.
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "hwsim/Json.h"
#include "hwsim/SimControl.h"
#include "ombrix/mgmt/core/CmlIdentity.h"
#include "ombrix/mgmt/core/CmlPolicies.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

// Each test starts afresh on three simulated Besk controllers: index 0 is generation 8 at
// compatibility level 36, index 1 generation 7, index 2 generation 9. The base SetUp runs before
// the controllers are put in place, and a test that needs others calls useControllers again.
class CmlSettings : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array({besk(0, 8, {{"compatLevel", 36}}), besk(1, 7, {{"archWord", 0x300}}), besk(2, 9)}));
  }
};

TEST_F(CmlSettings, AvModeToleratesMissingLbaReordering) {
  // Starts as true so that the later check for false shows that the call wrote it.
  bool leftOn = true;
  // Firmware without the parameter refuses its write and its read alike.
  addHook({{"qzParam", "0xA/5"}, {"fwError", "0x010C"}, {"count", 2}});
  ASSERT_EQ(CmlEnableAvMode(ctrl(0), &leftOn), 0) << cmltest::lastErrorText();
  EXPECT_FALSE(leftOn);
  // The tolerated refusal must leave no trace, neither an API code nor a source flag, or a caller
  // would take the success for a failure.
  EXPECT_EQ(CmlGetLastApiError(), 0u);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.flags, 0u) << "the record is cleared";
  uint8_t b = 0;
  ASSERT_EQ(CmlGetAvMode(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1);
  // The hook names no opcode and counts to two, so the refused write and the refused read have
  // used it up. This write therefore gets through, and starting from 1 makes the final 0 proof of
  // a real switch-off.
  ASSERT_EQ(CmlSetLbaReorderingOn(ctrl(0)), 0);
  ASSERT_EQ(CmlEnableAvMode(ctrl(0), &leftOn), 0);
  ASSERT_EQ(CmlGetLbaReordering(ctrl(0), &b), 0);
  EXPECT_EQ(b, 0) << "LBA reordering switched off";
}

// A switch-off of LBA reordering that fails puts AV mode back as it was;
// the write's error is the result, and *leftOn says whether the put-back
// failed too.
TEST_F(CmlSettings, AvModeIsPutBackWhenLbaReorderingStaysOn) {
  // One failure case: the hooks to arm, the AV mode byte set beforehand, then the firmware code,
  // the *leftOn value and the AV mode byte expected afterwards.
  struct Row {
    const char *what;
    std::vector<json> hooks;
    uint8_t before;
    uint32_t firmwareCode;
    bool leftOn;
    uint8_t after;
  };
  const json lbaWrite = {{"qzOpcode", "0x53"}, {"qzParam", "0xA/5"}, {"count", 1}};
  // With "after" at 1 the first AV mode write passes and the second, the put-back, is refused. The
  // hooks must be armed after the row's own setup write, which would otherwise count as the first.
  const json avWriteAgain = {{"qzOpcode", "0x53"}, {"qzParam", "0x403/10"}, {"fwError", "0x0114"},
                             {"after", 1}, {"count", 1}};
  // Takes the hook by value, so each row adds its own failure to a copy and lbaWrite stays as it
  // is.
  auto with = [](json hook, const char *key, const char *value) {
    hook[key] = value;
    return hook;
  };
  const std::vector<Row> rows = {
      {"write refused", {with(lbaWrite, "fwError", "0x0101")}, 0, 0x101, false, 0},
      // 0x10C for the write of a parameter the firmware reads is no
      // absence; nor is it when the read fails otherwise.
      {"0x10C, the read answering", {with(lbaWrite, "fwError", "0x010C")}, 0, 0x10C, false, 0},
      {"0x10C, the read refused otherwise",
       {with(lbaWrite, "fwError", "0x010C"),
        {{"qzOpcode", "0x52"}, {"qzParam", "0xA/5"}, {"fwError", "0x0114"}, {"count", 1}}},
       0, 0x10C, false, 0},
      {"write failing in the driver", {with(lbaWrite, "errno", "EIO")}, 0, 0, false, 0},
      {"put-back refused", {with(lbaWrite, "fwError", "0x0101"), avWriteAgain}, 0, 0x101, true, 1},
      // AV mode was on already: nothing to put back, nothing sent.
      {"on before", {with(lbaWrite, "fwError", "0x0101"), avWriteAgain}, 1, 0x101, false, 1},
      {"old value 2 put back", {with(lbaWrite, "fwError", "0x0101")}, 2, 0x101, false, 2},
  };
  for (const Row &row : rows) {
    ASSERT_EQ(CmlSetLbaReorderingOn(ctrl(0)), 0) << row.what;
    // Goes to the Besk layer directly because the old value may be 2, which the public on and off
    // calls have no way to pass.
    ASSERT_EQ(CmlBeskSetAvMode(&gCmlBesk1, ctrl(0), &row.before), 0) << row.what;
    for (const json &hook : row.hooks) addHook(hook);
    // Starts as the opposite of what the row expects, so a call that never writes it fails the
    // check.
    bool leftOn = !row.leftOn;
    EXPECT_EQ(CmlEnableAvMode(ctrl(0), &leftOn), -1) << row.what;
    CmlErrorRecord r;
    CmlGetLastError(&r);
    EXPECT_EQ(r.firmwareCode, row.firmwareCode) << row.what << ": the first failure is kept";
    // The driver failure row expects firmware code 0, so there this is the check that shows an
    // error was recorded at all.
    EXPECT_NE(r.flags, 0u) << row.what;
    EXPECT_EQ(leftOn, row.leftOn) << row.what;
    uint8_t b = 0xEE;
    ASSERT_EQ(CmlGetAvMode(ctrl(0), &b), 0) << row.what;
    EXPECT_EQ(b, row.after) << row.what;
    ASSERT_EQ(CmlGetLbaReordering(ctrl(0), &b), 0) << row.what;
    EXPECT_EQ(b, 1) << row.what;
    std::string error;
    // The "on before" row leaves its put-back hook unfired; still armed, it could refuse a write
    // of the row after it.
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
  // The old value that cannot be read: nothing is written.
  const uint8_t off = 0;
  // The last row left AV mode at 2, so it is set to 0 again. LBA reordering is still 1 from the
  // rows, which the final check relies on.
  ASSERT_EQ(CmlBeskSetAvMode(&gCmlBesk1, ctrl(0), &off), 0);
  addHook({{"qzOpcode", "0x52"}, {"qzParam", "0x403/10"}, {"fwError", "0x0114"}, {"count", 1}});
  bool leftOn = true;
  EXPECT_EQ(CmlEnableAvMode(ctrl(0), &leftOn), -1);
  EXPECT_FALSE(leftOn);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.firmwareCode, 0x114u);
  uint8_t b = 0xEE;
  ASSERT_EQ(CmlGetAvMode(ctrl(0), &b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(CmlGetLbaReordering(ctrl(0), &b), 0);
  EXPECT_EQ(b, 1) << "nothing sent";
}

TEST_F(CmlSettings, RangesAndRules) {
  EXPECT_EQ(CmlSetStaggerTime(ctrl(0), 61), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadStagger);
  ASSERT_EQ(CmlSetStaggerTime(ctrl(0), 60), 0);
  EXPECT_EQ(controller(0)["params"]["staggerTime"], 60);
  // Values just outside both ends are refused; 16, the highest one taken, is set below.
  for (int32_t bad : {0, -1, 17}) {
    EXPECT_EQ(CmlSetSpinupCount(ctrl(0), bad), -1) << bad;
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadSpinups);
  }
  ASSERT_EQ(CmlSetSpinupCount(ctrl(0), 16), 0);
  const int32_t six = 6, three = 3;
  EXPECT_EQ(CmlSetVerifyRate(ctrl(0), &six), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadTaskRate);
  ASSERT_EQ(CmlSetVerifyRate(ctrl(0), &three), 0);
  // The caller's rate is a step, not the stored value: step 3 is kept by the controller as 120.
  EXPECT_EQ(controller(0)["params"]["verifyRate"], 120);
  CmlClearLastError();
  EXPECT_EQ(CmlSetVerifyMode(ctrl(0), 1), -1) << "level 36";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  // Forgets the driver calls of the lines above, so an empty list speaks for the commit alone.
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlCommitController(ctrl(1)), 0);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty()) << "no driver call";
  CmlClearLastError();
  EXPECT_EQ(CmlCommitController(ctrl(2)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u) << "generation 9: silent";
}

// Generation 3: commit sends nothing, one task rate serves rebuild and
// verify, the diagnostics are the older family's error log; what has no
// older path is refused.
TEST_F(CmlSettings, OlderGenerationPaths) {
  json a = arvo(3);
  a["errorLog"] = "E1 drive timeout\n";
  useControllers(json::array({a}));
  PortSpy::instance().arvo.clear();
  ASSERT_EQ(CmlCommitController(ctrl(3)), 0);
  EXPECT_TRUE(PortSpy::instance().nothingSent());
  const int32_t four = 4, six = 6;
  ASSERT_EQ(CmlSetVerifyRate(ctrl(3), &four), 0) << cmltest::lastErrorText();
  uint32_t rate = 0;
  ASSERT_EQ(CmlGetRebuildRate(ctrl(3), &rate), 0);
  EXPECT_EQ(rate, 4u) << "one rate for both tasks";
  CmlClearLastError();
  // Remembers how many requests have gone out, so the refused rate can be shown to stop before the
  // driver.
  const size_t sent = PortSpy::instance().arvo.size();
  EXPECT_EQ(CmlSetRebuildRate(ctrl(3), &six), -1);
  EXPECT_EQ(CmlGetLastApiError(), 45u);
  EXPECT_EQ(PortSpy::instance().arvo.size(), sent) << "nothing sent";
  // Filled with 'x' and no terminator, so the string comparison holds only if the call ends the
  // text itself.
  std::vector<char> log(32768, 'x');
  ASSERT_EQ(CmlGetControllerDiagnostics(ctrl(3), log.data()), 0) << cmltest::lastErrorText();
  EXPECT_STREQ(log.data(), "E1 drive timeout\n");
  CmlClearLastError();
  EXPECT_EQ(CmlGetControllerLog(ctrl(3), log.data()), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlClearLastError();
  // Slot 0 is within range, so the refusal comes from the generation and not from the argument.
  EXPECT_EQ(CmlSetSelftestStart(ctrl(3), 0, 60), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

}  // namespace
