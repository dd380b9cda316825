// Drive statistics: the running averages on fixed samples, and the
// performance monitor of a simulated controller on the simulated clock.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskStats.h"
#include "ombrix/mgmt/core/CmlDriveStats.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

std::vector<uint8_t> sample(bool valid, uint16_t a, uint32_t b, uint32_t start, uint32_t end) {
  std::vector<uint8_t> s(24, 0);
  s[0] = valid ? 1 : 0;
  std::memcpy(&s[6], &a, 2);
  std::memcpy(&s[8], &b, 4);
  std::memcpy(&s[12], &start, 4);
  std::memcpy(&s[16], &end, 4);
  return s;
}

TEST(CmlRunningAverage, SamplesWrappedAndEmpty) {
  std::vector<uint8_t> s = sample(true, 8, 4096, 100, 200), t = sample(true, 16, 4096, 300, 500);
  s.insert(s.end(), t.begin(), t.end());
  std::vector<uint8_t> invalid = sample(false, 1000, 1u << 30, 0, 0xFFFFFFF0u);
  s.insert(s.end(), invalid.begin(), invalid.end());
  uint32_t r[4];
  CmlBeskRunningAverage(s.data(), 3, 1000, r);
  EXPECT_EQ(std::vector<uint32_t>(r, r + 4), (std::vector<uint32_t>{5000, 20000, 0, 12}));
  // The duration of one sample (ticks of 1 ms: the latency in ms): a stamp
  // that wrapped counts the whole way round, as the long-command times do
  // (0xFFFFFF00 to 0x100 is 0x200 ticks).
  const struct {
    uint32_t start, end, latency;
  } durations[] = {{100, 101, 1}, {0xFFFFFF00u, 0x100, 0x200}, {0xFFFFFFFFu, 0, 1}};
  for (const auto &d : durations) {
    SCOPED_TRACE(std::to_string(d.start) + " to " + std::to_string(d.end));
    std::vector<uint8_t> w = sample(true, 4, 1024, d.start, d.end);
    CmlBeskRunningAverage(w.data(), 1, 1000000, r);
    EXPECT_EQ(r[2], d.latency);
    EXPECT_EQ(r[3], 4u);
  }
  CmlBeskRunningAverage(invalid.data(), 1, 1000, r);
  EXPECT_EQ(std::vector<uint32_t>(r, r + 4), (std::vector<uint32_t>{0, 0, 0, 0}));
}

class CmlDriveStats : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    // N 10 samples, M 4 long commands, ticks of 1 ms.
    json b = besk(0, 8, {{"0x9/5", {{"hex", "0100010000000000000000000A00040040420F00"}}}});
    b["drives"] = {drive(0), drive(1)};
    useControllers(json::array({b, besk(1, 6)}));
  }
  void advance(uint32_t seconds) {
    std::string error;
    ASSERT_TRUE(hwsim::control::advanceClock(seconds, &error)) << error;
  }
  uint32_t commands(int p) {
    uint8_t head[16] = {};
    EXPECT_EQ(CmlGetDriveHistogramHeader(port(0, p), head, 0), 0) << cmltest::lastErrorText();
    uint32_t n = 0;
    std::memcpy(&n, head, 4);
    return n;
  }
};

TEST_F(CmlDriveStats, MonitorGrowsWithTheClock) {
  uint32_t r[4] = {9, 9, 9, 9};
  ASSERT_EQ(CmlGetDriveRunningAverage(port(0, 0), r), 0) << cmltest::lastErrorText();
  EXPECT_EQ(std::vector<uint32_t>(r, r + 4), (std::vector<uint32_t>{0, 0, 0, 0})) << "monitor off: no samples";
  ASSERT_EQ(CmlEnablePerfMonitor(ctrl(0)), 0);
  advance(5);
  ASSERT_EQ(CmlGetDriveRunningAverage(port(0, 0), r), 0);
  // Five commands, each 10 ticks, 4010 ticks from the first start to the last end.
  EXPECT_EQ(std::vector<uint32_t>(r, r + 4), (std::vector<uint32_t>{1, 4, 10, 8}));
  EXPECT_EQ(commands(0), 5u);
  advance(120);
  EXPECT_EQ(commands(1), 125u);
  std::vector<uint8_t> times(4 * 40, 0xEE);
  ASSERT_EQ(CmlGetDriveCommandTimes(port(0, 1), times.data(), 0), 0);
  uint32_t first = 0, second = 0;
  std::memcpy(&first, &times[0], 4);
  std::memcpy(&second, &times[40], 4);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(first % 60, 0u);
  EXPECT_EQ(second, first + 60);
  uint32_t ext[7];
  ASSERT_EQ(CmlGetDriveExtStats(port(0, 0), ext), 0);
  EXPECT_EQ(ext[0], 125u);
  // Clears empty the named kind only.
  ASSERT_EQ(CmlClearDriveStats(port(0, 0), 0, 0), 0);
  EXPECT_EQ(commands(0), 0u);
  ASSERT_EQ(CmlGetDriveExtStats(port(0, 0), ext), 0);
  EXPECT_EQ(ext[0], 125u);
  ASSERT_EQ(CmlClearDriveStats(port(0, 0), 2, 0), 0);
  ASSERT_EQ(CmlGetDriveExtStats(port(0, 0), ext), 0);
  EXPECT_EQ(ext[0], 0u);
  ASSERT_EQ(CmlClearDriveStats(port(0, 1), 1, 0), 0);
  ASSERT_EQ(CmlGetDriveCommandTimes(port(0, 1), times.data(), 0), 0);
  EXPECT_EQ(times, std::vector<uint8_t>(160, 0));
  ASSERT_EQ(CmlDisablePerfMonitor(ctrl(0)), 0);
  advance(10);
  EXPECT_EQ(commands(0), 0u) << "the monitor is off";
}

// The statistics a drive gathers are kept with the system, and a system
// may start with them: another process reads them back.
TEST_F(CmlDriveStats, StatisticsSurviveTheStateFile) {
  json b = besk(0, 8, {{"0x9/5", {{"hex", "0100010000000000000000000A00040040420F00"}}}});
  json d = drive(0);
  d["params"] = {{"0x100/8", 77}};
  b["drives"] = {d};
  useControllers(json::array({b}));
  ASSERT_EQ(CmlEnablePerfMonitor(ctrl(0)), 0);
  advance(3);
  uint32_t ext[7] = {};
  ASSERT_EQ(CmlGetDriveExtStats(port(0, 0), ext), 0) << cmltest::lastErrorText();
  EXPECT_EQ(ext[0], 3u);
  EXPECT_EQ(ext[1], 77u);
  const json seen = cmltest::stateSeenByAnotherProcess();
  ASSERT_TRUE(seen.contains("qzControllers")) << seen.dump();
  const json params = seen["qzControllers"][0]["drives"][0]["params"];
  EXPECT_EQ(params["0x100/7"], 3);
  EXPECT_EQ(params["0x100/8"], 77);
}

// The drive's counters: 2-byte parameters given as 32-bit numbers.
TEST_F(CmlDriveStats, DriveCountersOfTwoBytes) {
  json b = besk(2, 8);
  json d = drive(0);
  d["reallocated"] = 7;
  d["powerOnHours"] = 65535;
  d["rpm"] = 15000;
  d["temperature"] = 41;
  b["drives"] = {d};
  useControllers(json::array({b}));
  uint32_t reallocated = 9, hours = 9, rpm = 9;
  uint16_t temperature = 9;
  ASSERT_EQ(CmlGetDriveReallocatedSectors(port(2, 0), &reallocated), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetDrivePowerOnHours(port(2, 0), &hours), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetDriveSpindleSpeed(port(2, 0), &rpm), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetDriveTemperature(port(2, 0), &temperature), 0) << cmltest::lastErrorText();
  EXPECT_EQ(7u, reallocated);
  EXPECT_EQ(65535u, hours);
  EXPECT_EQ(15000u, rpm);
  EXPECT_EQ(41u, temperature);
}

TEST_F(CmlDriveStats, RefusalsSendNothing) {
  PortSpy::instance().ioctls.clear();
  EXPECT_EQ(CmlClearDriveStats(port(0, 0), 3, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  size_t sets = 0;
  for (const auto &s : PortSpy::instance().ioctls) sets += s.packet.opcode == kCmlOpSetParam;
  EXPECT_EQ(sets, 0u);
  uint8_t h[152];
  EXPECT_EQ(CmlGetDriveHistogram(port(0, 0), h, 2), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  uint8_t wwn[8];
  EXPECT_EQ(CmlGetDriveWwn(port(1, 0), wwn), -1) << "generation 6";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  CmlAddress slot;
  EXPECT_EQ(CmlGetPortSlot(port(0, 255), &slot), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadPort);
}

}  // namespace
