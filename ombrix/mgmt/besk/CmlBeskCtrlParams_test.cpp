#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCtrlParams.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

class CmlBeskCtrlParams : public CmlSimTest {
 protected:
  CmlBeskContext ctx_{};
  CmlAddress c0_ = ctrl(0);
  // A stored controller parameter as the state file holds it.
  json stored(const std::string &key) { return controller(0)["params"].value(key, json()); }
};

// Writers and their readers through the simulated firmware, with the
// conversions on the way.
TEST_F(CmlBeskCtrlParams, ConversionsBothWays) {
  uint32_t state = 9, events = 9;
  ASSERT_EQ(CmlBeskEnableEventCapture(&ctx_, c0_, 1), 0);
  ASSERT_EQ(CmlBeskGetEventCaptureState(&ctx_, c0_, &state, &events), 0);
  EXPECT_EQ(state * 10000 + events, 11024u);
  ASSERT_EQ(CmlBeskEnableEventCapture(&ctx_, c0_, 2048), 0);
  ASSERT_EQ(CmlBeskGetEventCaptureState(&ctx_, c0_, &state, &events), 0);
  EXPECT_EQ(state * 10000 + events, 12048u);
  ASSERT_EQ(CmlBeskDisableEventCapture(&ctx_, c0_), 0);
  ASSERT_EQ(CmlBeskGetEventCaptureState(&ctx_, c0_, &state, &events), 0);
  EXPECT_EQ(state * 10000 + events, 0u);

  // 0xFF is kept as 256 and reads back as 0xFF.
  uint8_t policy = 0;
  ASSERT_EQ(CmlBeskSetPciResetPolicy(&ctx_, c0_, 0xFF), 0);
  EXPECT_EQ(stored("0x403/58"), 256);
  ASSERT_EQ(CmlBeskGetPciResetPolicy(&ctx_, c0_, &policy), 0);
  EXPECT_EQ(policy, 0xFF);
  ASSERT_EQ(CmlBeskSetPciResetPolicy(&ctx_, c0_, 7), 0);
  ASSERT_EQ(CmlBeskGetPciResetPolicy(&ctx_, c0_, &policy), 0);
  EXPECT_EQ(policy, 7);

  uint8_t enabled = 9;
  uint16_t seconds = 9;
  ASSERT_EQ(CmlBeskSetForceHaltTimer(&ctx_, c0_, 0xFFFF), 0);
  ASSERT_EQ(CmlBeskGetForceHaltTimer(&ctx_, c0_, &enabled, &seconds), 0);
  EXPECT_EQ(enabled * 100000 + seconds, 0u);
  ASSERT_EQ(CmlBeskSetForceHaltTimer(&ctx_, c0_, 30), 0);
  ASSERT_EQ(CmlBeskGetForceHaltTimer(&ctx_, c0_, &enabled, &seconds), 0);
  EXPECT_EQ(enabled * 100000 + seconds, 100030u);

  uint32_t gigabytes = 0;
  ASSERT_EQ(CmlBeskSetDriveCoercionFactor(&ctx_, c0_, 5), 0);
  EXPECT_EQ(stored("coercion"), 5000000000ull);
  ASSERT_EQ(CmlBeskGetDriveCoercionFactor(&ctx_, c0_, &gigabytes), 0);
  EXPECT_EQ(gigabytes, 5u);

  // Generation 8 has no parameter 0x403/43: the firmware refuses it.
  const uint32_t value[2] = {0x44332211u, 0x88776655u};
  uint32_t low = 0, high = 0;
  EXPECT_EQ(CmlBeskSetCtrlParam403x43(&ctx_, c0_, value), -1);
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x010Cu);

  ASSERT_EQ(CmlBeskSetLunSize(&ctx_, c0_, 5, 1), 0);
  ASSERT_EQ(CmlBeskGetLunSize(&ctx_, c0_, &low, &high), 0);
  EXPECT_EQ(stored("0x403/29"), 0x100000005ull);
  EXPECT_EQ(low * 10 + high, 51u);

  // Selectors choose one of a pair.
  uint8_t exported = 0;
  ASSERT_EQ(CmlBeskSetAutoExport(&ctx_, c0_, 1, 3), 0);
  ASSERT_EQ(CmlBeskSetAutoExport(&ctx_, c0_, 9, 4), 0);
  EXPECT_EQ(stored("0x403/54"), 3);
  EXPECT_EQ(stored("0x403/55"), 4);
  ASSERT_EQ(CmlBeskGetAutoExport(&ctx_, c0_, 2, &exported), 0);
  EXPECT_EQ(exported, 4);
  uint32_t pair = 0;
  ASSERT_EQ(CmlBeskSetCtrlParam403x47(&ctx_, c0_, 1, 47), 0);
  ASSERT_EQ(CmlBeskSetCtrlParam403x47(&ctx_, c0_, 5, 48), 0);
  ASSERT_EQ(CmlBeskGetCtrlParam403x47(&ctx_, c0_, 2, &pair), 0);
  EXPECT_EQ(pair, 48u);
  PortSpy::instance().ioctls.clear();
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetCtrlParam403x47(&ctx_, c0_, 3, &pair), -1);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  EXPECT_EQ(gCmlLastError.flags, 0u);
  ASSERT_EQ(CmlBeskSetCtrlParam403x49(&ctx_, c0_, 2, 50), 0);
  ASSERT_EQ(CmlBeskGetCtrlParam403x49(&ctx_, c0_, 7, &pair), 0);
  EXPECT_EQ(pair, 50u);

  // Identity texts: the first 16 and 20 bytes of the caller's buffers.
  char model[64] = {};
  std::memset(model, 'M', 40);
  ASSERT_EQ(CmlBeskSetModel(&ctx_, c0_, model), 0);
  EXPECT_EQ(stored("model"), std::string(16, 'M'));
  char serial[32] = "QZ0000000000000000001234";
  ASSERT_EQ(CmlBeskSetSerialNumber(&ctx_, c0_, serial), 0);
  EXPECT_EQ(stored("serial"), "QZ000000000000000000");

  ASSERT_EQ(CmlBeskDisableBbu(&ctx_, c0_), 0);
  EXPECT_EQ(stored("bbuEnabled"), 0);
  ASSERT_EQ(CmlBeskEnableBbu(&ctx_, c0_), 0);
  EXPECT_EQ(stored("bbuEnabled"), 1);
}

TEST_F(CmlBeskCtrlParams, GenerationTenValues) {
  useControllers(json::array({besk(0, 10)}));
  // Kept most significant byte first.
  const uint32_t value[2] = {0x44332211u, 0x88776655u};
  uint32_t low = 0, high = 0;
  ASSERT_EQ(CmlBeskSetCtrlParam403x43(&ctx_, c0_, value), 0);
  EXPECT_EQ(stored("0x403/43"), 0x1122334455667788ull);
  ASSERT_EQ(CmlBeskGetCtrlParam403x43(&ctx_, c0_, &low, &high), 0);
  EXPECT_EQ(low, value[0]);
  EXPECT_EQ(high, value[1]);
  const uint16_t word = 0x1234;
  uint16_t wordBack = 0;
  const uint8_t byte = 9;
  uint8_t byteBack = 0;
  ASSERT_EQ(CmlBeskSetCtrlParam402x22(&ctx_, c0_, &word), 0);
  ASSERT_EQ(CmlBeskGetCtrlParam402x22(&ctx_, c0_, &wordBack), 0);
  EXPECT_EQ(wordBack, word);
  ASSERT_EQ(CmlBeskSetCtrlParam402x23(&ctx_, c0_, &byte), 0);
  ASSERT_EQ(CmlBeskGetCtrlParam402x23(&ctx_, c0_, &byteBack), 0);
  EXPECT_EQ(byteBack, byte);
  ASSERT_EQ(CmlBeskSetCtrlParam403x63(&ctx_, c0_), 0);
  EXPECT_EQ(stored("0x403/63"), 1);
}

TEST_F(CmlBeskCtrlParams, RefusedValuesSendNothing) {
  struct Case {
    const char *what;
    int (*call)(CmlBeskContext *, CmlAddress);
    int rc;
    uint32_t api;
  } cases[] = {
      {"no events to capture", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskEnableEventCapture(c, a, 0); }, -1,
       129},
      {"stagger 61", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskSetStaggerTime(c, a, 61); }, -1, 58},
      {"stagger -1", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskSetStaggerTime(c, a, -1); }, -1, 58},
      {"stagger 60", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskSetStaggerTime(c, a, 60); }, 0, 0},
      {"second stagger 31", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskSetCtrlParam403x42(c, a, 31); }, -1,
       58},
      {"second stagger 30", [](CmlBeskContext *c, CmlAddress a) { return CmlBeskSetCtrlParam403x42(c, a, 30); }, 0, 0},
  };
  for (const Case &c : cases) {
    PortSpy::instance().ioctls.clear();
    CmlClearLastError();
    EXPECT_EQ(c.call(&ctx_, c0_), c.rc) << c.what;
    EXPECT_EQ(CmlGetLastApiError(), c.api) << c.what;
    EXPECT_EQ(PortSpy::instance().ioctls.size(), c.rc == 0 ? 1u : 0u) << c.what;
  }
  EXPECT_EQ(stored("staggerTime"), 60);
  EXPECT_EQ(stored("0x403/42"), 30);
}

TEST_F(CmlBeskCtrlParams, TaskModesFollowTheRate) {
  struct Case {
    uint32_t rate;
    uint8_t mode;
    int written;
  } cases[] = {{170, 1, 1}, {220, 1, 2}, {20, 1, 1}, {220, 0, 0}};
  for (const Case &c : cases) {
    useControllers(json::array({besk(0, 8, {{"verifyRate", c.rate}, {"rebuildRate", c.rate}})}));
    ASSERT_EQ(CmlBeskSetVerifyMode(&ctx_, c0_, c.mode), 0);
    ASSERT_EQ(CmlBeskSetRebuildMode(&ctx_, c0_, c.mode), 0);
    EXPECT_EQ(stored("verifyMode"), c.written) << c.rate << "/" << int(c.mode);
    EXPECT_EQ(stored("rebuildMode"), c.written) << c.rate << "/" << int(c.mode);
  }
  // A rate that cannot be read writes nothing.
  addHook({{"qzParam", "0x840C/6"}, {"fwError", "0x010C"}});
  EXPECT_EQ(CmlBeskSetVerifyMode(&ctx_, c0_, 1), -1);
  EXPECT_EQ(stored("verifyMode"), 0);
}

TEST_F(CmlBeskCtrlParams, LimitsBandwidthAndCounts) {
  json b = besk(0, 8, {{"unitLimit", 32}, {"maxCreateDrives", 16}, {"maxUnits", 24}, {"archWord", 0x1200}});
  b["phys"] = json::array();
  for (int i = 0; i < 6; ++i) b["phys"].push_back({{"supported", 7}});
  useControllers(json::array({b}));
  uint32_t v = 0;
  ASSERT_EQ(CmlBeskGetUnitLimit(&ctx_, c0_, &v), 0);
  EXPECT_EQ(v, 32u);
  ASSERT_EQ(CmlBeskGetMaxCreateDriveCount(&ctx_, c0_, &v), 0);
  EXPECT_EQ(v, 16u);
  ASSERT_EQ(CmlBeskGetMaxUnitCount(&ctx_, c0_, &v), 0);
  EXPECT_EQ(v, 24u);
  ASSERT_EQ(CmlBeskGetControllerPhyCount(&ctx_, c0_, &v), 0);
  EXPECT_EQ(v, 6u);
  ASSERT_EQ(CmlBeskGetControllerArchId(&ctx_, c0_, &v), 0);
  EXPECT_EQ(v, 0x1200u);
  struct Case {
    uint32_t word;
    int rc;
    uint32_t bandwidth;
  } cases[] = {{0x1200, 0, 2000}, {0x0100, 0, 0}, {0x4100, 0, 4000}, {0x0A00, 0, 500}, {0x2000, -1, 0}, {0, -1, 0}};
  for (const Case &c : cases) {
    useControllers(json::array({besk(0, 8, {{"archWord", c.word}})}));
    v = 77;
    CmlClearLastError();
    EXPECT_EQ(CmlBeskGetHostLinkBandwidth(&ctx_, c0_, &v), c.rc) << std::hex << c.word;
    EXPECT_EQ(v, c.rc == 0 ? c.bandwidth : 77u) << std::hex << c.word;
    EXPECT_EQ(CmlGetLastApiError(), c.rc == 0 ? 0u : 2u);
  }
}

TEST_F(CmlBeskCtrlParams, EventCaptureSegmentsTriggersAndSchedules) {
  json b = besk(0, 8, {{"0x407/3", 32832}, {"diagTriggers", 0x8005}, {"0x800B/5", 3}});
  b["captureSegments"] = {std::string(64, 'a'), std::string(64, 'b')};
  useControllers(json::array({b}));
  uint32_t size = 0, count = 0;
  ASSERT_EQ(CmlBeskGetEventCaptureGeometry(&ctx_, c0_, &size, &count), 0);
  EXPECT_EQ(size, 32832u);
  EXPECT_EQ(count, 2u);
  uint8_t segment[40];
  ASSERT_EQ(CmlBeskReadEventCaptureSegment(&ctx_, c0_, 1, segment, sizeof segment), 0);
  EXPECT_EQ(segment[0], 0xBB);
  EXPECT_EQ(segment[31], 0xBB);
  EXPECT_EQ(segment[32], 0);
  EXPECT_EQ(controller(0)["params"]["0x407/5"], 1);

  uint8_t bit = 9;
  uint16_t counter = 0;
  const struct {
    int (*get)(CmlBeskContext *, CmlAddress, uint8_t *);
    uint8_t want;
  } bits[] = {{CmlBeskGetDiagTriggerOnce, 1}, {CmlBeskGetDiagCtlResetTrigger, 1}, {CmlBeskGetDiagFwAssertTrigger, 0},
              {CmlBeskGetDiagDriveErrTrigger, 1}};
  for (const auto &b2 : bits) {
    ASSERT_EQ(b2.get(&ctx_, c0_, &bit), 0) << cmltest::lastErrorText();
    EXPECT_EQ(bit, b2.want);
  }
  ASSERT_EQ(CmlBeskGetDiagFwAssertCount(&ctx_, c0_, &counter), 0);
  EXPECT_EQ(counter, 3);

  uint8_t schedule = 0;
  ASSERT_EQ(CmlBeskEnableRebuildSchedule(&ctx_, c0_), 0);
  ASSERT_EQ(CmlBeskGetRebuildScheduleState(&ctx_, c0_, &schedule), 0);
  EXPECT_EQ(schedule, 1);
  ASSERT_EQ(CmlBeskDisableVerifySchedule(&ctx_, c0_, 2), 0);
  ASSERT_EQ(CmlBeskGetVerifyState(&ctx_, c0_, &schedule), 0);
  EXPECT_EQ(schedule, 2);
}

TEST_F(CmlBeskCtrlParams, ErrorLogsWithAndWithoutTheirSize) {
  std::string log = "E000 controller started\nE001 unit 0 created\n";
  useControllers(json::array({besk(0, 8, {{"errorLogSize", 4096}, {"errorLogA", log}})}));
  std::vector<char> buffer(32768, 'x');
  ASSERT_EQ(CmlBeskGetErrorLogA(&ctx_, c0_, buffer.data()), 0);
  EXPECT_EQ(std::string(buffer.data()), log);
  EXPECT_EQ(buffer[4096], 0) << "zeroed past the log";
  EXPECT_EQ(PortSpy::instance().ioctls.back().header.dataLength, 4096u + 8);
  // Without the size the log is read with 8192 bytes; the failure stays recorded.
  addHook({{"qzParam", "0x403/15"}, {"fwError", "0x010C"}});
  PortSpy::instance().ioctls.clear();
  CmlClearLastError();
  ASSERT_EQ(CmlBeskGetErrorLogA(&ctx_, c0_, buffer.data()), 0);
  EXPECT_EQ(std::string(buffer.data()), log);
  EXPECT_EQ(PortSpy::instance().ioctls.back().header.dataLength, 8192u + 8);
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x010Cu);
  ASSERT_EQ(CmlBeskGetErrorLogB(&ctx_, c0_, buffer.data()), 0);
  EXPECT_EQ(buffer[0], 0);
}

// A log the controller says is longer than the caller's buffer is read as
// far as the buffer goes.
TEST_F(CmlBeskCtrlParams, ErrorLogLongerThanTheBuffer) {
  for (uint32_t size : {32768u, 32769u, 40000u, 65535u}) {
    SCOPED_TRACE(size);
    std::string log;
    for (uint32_t i = 0; log.size() < size; ++i) log += 'E' + std::to_string(i) + " event\n";
    log.resize(size);
    useControllers(json::array({besk(0, 8, {{"errorLogSize", size}, {"errorLogA", log}})}));
    std::vector<char> buffer(32768 + 16, 'x');
    PortSpy::instance().ioctls.clear();
    ASSERT_EQ(CmlBeskGetErrorLogA(&ctx_, c0_, buffer.data()), 0) << cmltest::lastErrorText();
    EXPECT_EQ(PortSpy::instance().ioctls.back().header.dataLength, 32768u + 8);
    EXPECT_EQ(std::string(buffer.data(), 32768), log.substr(0, 32768));
    EXPECT_EQ(buffer[32768], 'x') << "nothing past the buffer";
  }
}

}  // namespace
