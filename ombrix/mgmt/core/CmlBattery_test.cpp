// The battery backup unit through the public operations on simulated
// controllers: enabled, disabled, without battery and without module, and
// the capacity test on the simulated clock.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskBattery.h"
#include "ombrix/mgmt/core/CmlBattery.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

// Module and battery present, temperature status 2, voltage status 1,
// bit 14 set, ready.
constexpr uint32_t kWord = 0xC0004218;

// Runs the public battery operations against a simulated controller and checks results, recorded
// errors and the ioctls that PortSpy has seen. SetUp installs an enabled generation 8 module; a
// test that needs another state calls use again, which replaces the controller. Outputs are mostly
// preset to values no test expects, so an output that was never written shows up.
class CmlBattery : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    use(kWord, 1);
  }
  // Without a module, word and enabled have no effect, because their parameters are erased again
  // below.
  void use(uint32_t word, int enabled, int archId = 8, bool module = true) {
    // The temperature is given as a raw byte: 0xFB is 251, and 251 - 256 gives the -5 expected in
    // the first test.
    json b = besk(0, archId, {{"bbuStatusWord", word}, {"bbuEnabled", enabled}, {"bbuStatus", 0},
                              {"bbuHours", 48}, {"bbuTemperature", 0xFB}, {"bbuSerial", "BBU-123"},
                              {"bbuFirmware", "BBU 1.02"}, {"bbuInstalled", "2026-01-02"}});
    // Clearing the flag is not enough: the parameters go as well, so that reading them fails as it
    // would with no module fitted.
    if (!module) {
      b["bbu"] = false;
      for (const char *k : {"bbuStatusWord", "bbuEnabled", "bbuStatus", "bbuHours", "bbuTemperature", "bbuSerial",
                            "bbuFirmware", "bbuInstalled"})
        b["params"].erase(k);
    }
    useControllers(json::array({b}));
  }
  // Counts battery commands among the recorded ioctls; each comparison adds 0 or 1.
  size_t actions() {
    size_t n = 0;
    for (const SentIoctl &s : PortSpy::instance().ioctls) n += s.packet.opcode == kCmlOpBbuAction;
    return n;
  }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with the clock
  // unmoved.
  void advance(uint32_t seconds) {
    std::string error;
    ASSERT_TRUE(hwsim::control::advanceClock(seconds, &error)) << error;
  }
};

TEST_F(CmlBattery, PropertiesOfAnEnabledModule) {
  uint32_t u = 99;
  int32_t i = 99;
  struct Word {
    const char *what;
    int (*op)(CmlAddress, uint32_t *);
    uint32_t expect;
  };
  // The low half of kWord, 0x4218, explains the values: 4 is bit 14, 2 the temperature status, 1
  // the voltage status, and 8 is bit 3, which the ready query returns unshifted. The 48 comes from
  // bbuHours.
  const Word words[] = {{"enabled", CmlGetBbuEnabled, 1},  {"present", CmlGetBbuPresent, 1},
                        {"battery", CmlGetBbuBatteryPresent, 1}, {"ready", CmlGetBbuReady, 8},
                        {"bit 14", CmlGetBbuStatusBit14, 1}, {"bit 11", CmlGetBbuStatusBit11, 0},
                        {"capacity", CmlGetBbuBackupCapacity, 48}};
  for (const Word &w : words) {
    ASSERT_EQ(w.op(ctrl(0), &u), 0) << w.what << " " << cmltest::lastErrorText();
    EXPECT_EQ(u, w.expect) << w.what;
  }
  ASSERT_EQ(CmlGetBbuTemperatureStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, 2);
  ASSERT_EQ(CmlGetBbuVoltageStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(CmlGetBbuTemperature(ctrl(0), &i), 0);
  EXPECT_EQ(i, -5);
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, 0);
  char text[32];
  // The 0x55 fill makes the check of the last byte mean something: a zero there can only have been
  // written by the call.
  std::memset(text, 0x55, sizeof text);
  ASSERT_EQ(CmlGetBbuSerialNumber(ctrl(0), text), 0);
  EXPECT_STREQ(text, "BBU-123");
  EXPECT_EQ(text[31], 0) << "zeroed behind the text";
  ASSERT_EQ(CmlGetBbuFirmwareVersion(ctrl(0), text), 0);
  EXPECT_STREQ(text, "BBU 1.02");
  char date[16];
  ASSERT_EQ(CmlGetBbuInstallDate(ctrl(0), date), 0);
  EXPECT_STREQ(date, "2026-01-02");
}

TEST_F(CmlBattery, StatusCodesAndWordFields) {
  use(0xC0000550, 1);  // temperature status 5, voltage status 5
  int32_t i = 0;
  ASSERT_EQ(CmlGetBbuTemperatureStatus(ctrl(0), &i), 0);
  // An unknown code is not a failure: the call returns 0 and the value becomes -1.
  EXPECT_EQ(i, -1);
  ASSERT_EQ(CmlGetBbuVoltageStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, -1);
  // Starts from the controller's present state and changes one parameter, so the status code is
  // tested on its own.
  json b = controller(0);
  b["params"]["bbuStatus"] = 12;
  useControllers(json::array({b}));
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, -1);
}

TEST_F(CmlBattery, Preconditions) {
  struct Case {
    const char *what;
    uint32_t word;
    int enabled;
    bool module;
    int present, ready, capacity, test;  // results: -1 or 0; API errors below
    uint32_t presentApi, readyApi, capacityApi, testApi;
  };
  // Each row fails at a different stage. A disabled module refuses even the presence query;
  // without a battery, presence and readiness still answer but capacity and test do not; with a
  // status word of 0 only the presence query succeeds.
  const Case cases[] = {
      {"disabled", kWord, 0, true, -1, -1, -1, -1, kCmlApiBbuDisabled, kCmlApiBbuDisabled, kCmlApiBbuDisabled,
       kCmlApiBbuDisabled},
      {"no battery", 0x80000008, 1, true, 0, 0, -1, -1, 0, 0, kCmlApiNoBattery, kCmlApiNoBattery},
      {"no module reported", 0, 1, true, 0, -1, -1, -1, 0, kCmlApiNoBbu, kCmlApiNoBbu, kCmlApiNoBbu},
  };
  for (const Case &c : cases) {
    use(c.word, c.enabled, 8, c.module);
    uint32_t u = 0;
    // A row that expects success also expects code 0, so an error left by an earlier call must be
    // cleared before each query.
    CmlClearLastError();
    EXPECT_EQ(CmlGetBbuPresent(ctrl(0), &u), c.present) << c.what;
    EXPECT_EQ(CmlGetLastApiError(), c.presentApi) << c.what;
    CmlClearLastError();
    EXPECT_EQ(CmlGetBbuReady(ctrl(0), &u), c.ready) << c.what;
    EXPECT_EQ(CmlGetLastApiError(), c.readyApi) << c.what;
    CmlClearLastError();
    EXPECT_EQ(CmlGetBbuBackupCapacity(ctrl(0), &u), c.capacity) << c.what;
    EXPECT_EQ(CmlGetLastApiError(), c.capacityApi) << c.what;
    CmlClearLastError();
    EXPECT_EQ(CmlStartBatteryTest(ctrl(0)), c.test) << c.what;
    EXPECT_EQ(CmlGetLastApiError(), c.testApi) << c.what;
    // The capacity test is refused in all three rows, so no battery command may have gone out.
    EXPECT_EQ(actions(), 0u) << c.what << ": nothing sent on refusal";
  }
  // The enable query is the exception: it works on a disabled module and answers 0.
  uint32_t enabled = 9;
  use(kWord, 0);
  ASSERT_EQ(CmlGetBbuEnabled(ctrl(0), &enabled), 0);
  EXPECT_EQ(enabled, 0u);
  // A controller without a module: the enable value cannot be read.
  use(kWord, 1, 8, false);
  uint32_t u = 0;
  EXPECT_EQ(CmlGetBbuPresent(ctrl(0), &u), -1);
  // This failure comes from the read itself, so it shows as a firmware error in the record, not as
  // one of the API codes in the table.
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_TRUE(r.flags & kCmlErrFirmware);
}

// A status word the module cannot give is no absent module: every reading
// behind it fails with the read's error, the presence too.
TEST_F(CmlBattery, AnUnreadableStatusWordFailsEveryReadingBehindIt) {
  // The hook makes the read of the status word fail with firmware code 0x010C, which each query
  // must pass on.
  addHook({{"qzControl", "0x108"}, {"qzOpcode", "0x52"}, {"qzParam", "0x8006/2"}, {"fwError", "0x010C"}});
  const struct {
    const char *what;
    int (*op)(CmlAddress, uint32_t *);
  } reads[] = {{"present", CmlGetBbuPresent}, {"battery", CmlGetBbuBatteryPresent}, {"ready", CmlGetBbuReady}};
  for (const auto &r : reads) {
    // The 7 must survive: a failed read leaves the output alone.
    uint32_t u = 7;
    CmlClearLastError();
    EXPECT_EQ(r.op(ctrl(0), &u), -1) << r.what;
    EXPECT_EQ(u, 7u) << r.what;
    CmlErrorRecord e;
    CmlGetLastError(&e);
    EXPECT_TRUE(e.flags & kCmlErrFirmware) << r.what;
    EXPECT_EQ(e.firmwareCode, 0x10Cu) << r.what;
  }
  // Starting the test depends on the same status word, so it fails before a command is sent.
  EXPECT_EQ(CmlStartBatteryTest(ctrl(0)), -1);
  EXPECT_EQ(actions(), 0u);
}

TEST_F(CmlBattery, GenerationRules) {
  // Generation 10 answers the version texts itself, even when disabled.
  use(kWord, 0, 10);
  char text[32];
  std::memset(text, 0x55, sizeof text);
  // An unchanged ioctl count proves that the version texts were answered without asking the
  // controller.
  size_t before = PortSpy::instance().ioctls.size();
  ASSERT_EQ(CmlGetBbuFirmwareVersion(ctrl(0), text), 0);
  ASSERT_EQ(CmlGetBbuBootloaderVersion(ctrl(0), text), 0);
  EXPECT_STREQ(text, "N/A");
  EXPECT_EQ(PortSpy::instance().ioctls.size(), before);
  // Generation 10 passes the general gate but not the narrower one for this action.
  EXPECT_EQ(CmlBbuAction3(ctrl(0)), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  // Generation 9 is served.
  use(kWord, 1, 9);
  int32_t i = 9;
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &i), 0);
  EXPECT_EQ(i, 0);
  // The older generation has no battery operations.
  useControllers(json::array({arvo(0)}));
  // Without this, the code left by CmlBbuAction3 above would satisfy the last check by itself.
  CmlClearLastError();
  EXPECT_EQ(CmlGetBbuStatus(ctrl(0), &i), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

TEST_F(CmlBattery, CapacityTestRunsOnTheClock) {
  int32_t status = -2;
  ASSERT_EQ(CmlStartBatteryTest(ctrl(0)), 0) << cmltest::lastErrorText();
  ASSERT_EQ(actions(), 1u);
  // Cannot stay null: the assertion above has found exactly one such command.
  const SentIoctl *sent = nullptr;
  for (const SentIoctl &s : PortSpy::instance().ioctls)
    if (s.packet.opcode == kCmlOpBbuAction) sent = &s;
  EXPECT_EQ(sent->packet.commandSize, 2);
  EXPECT_EQ(sent->packet.count, 1);
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &status), 0);
  EXPECT_EQ(status, 3) << "Testing";
  // Refused because the first test is still running, as status 3 shows.
  EXPECT_EQ(CmlStartBatteryTest(ctrl(0)), -1) << "one test at a time";
  // Checks the boundary: at 3599 seconds the test still runs, and one second more, 3600 in all,
  // ends it.
  advance(3599);
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &status), 0);
  EXPECT_EQ(status, 3);
  advance(1);
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &status), 0);
  EXPECT_EQ(status, 0);
  char date[16] = {};
  ASSERT_EQ(CmlGetBbuLastCapacityTest(ctrl(0), date), 0);
  // Ten characters is the length of a date such as 2026-01-02. The value itself is compared with
  // the simulator's own record, since it depends on the clock.
  EXPECT_EQ(std::strlen(date), 10u);
  EXPECT_EQ(controller(0)["params"]["bbuLastTest"].get<std::string>().substr(0, 10), date);
  // Disable and enable again.
  ASSERT_EQ(CmlDisableBbu(ctrl(0)), 0);
  // Disabling blocks the status query but not CmlEnableBbu, which is the way back.
  EXPECT_EQ(CmlGetBbuStatus(ctrl(0), &status), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBbuDisabled);
  ASSERT_EQ(CmlEnableBbu(ctrl(0)), 0);
  ASSERT_EQ(CmlGetBbuStatus(ctrl(0), &status), 0);
  ASSERT_EQ(CmlSendBbuControl(ctrl(0)), 0);
}

}  // namespace
