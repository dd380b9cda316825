// Drive statistics: the running averages on fixed samples, and the
// performance monitor of a simulated controller on the simulated clock.
#include <cstdio>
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

// The records a clear empties, read whole and written back.
class CmlDriveStatsRecords : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    // M 4 long commands.
    json b = besk(0, 8, {{"0x9/5", {{"hex", "0100010000000000000000000A00040040420F00"}}}});
    json d = drive(0);
    histogram_.resize(168);
    times_.resize(160);
    for (size_t i = 0; i < histogram_.size(); ++i) histogram_[i] = static_cast<uint8_t>(i + 1);
    for (size_t i = 0; i < times_.size(); ++i) times_[i] = static_cast<uint8_t>(0xF0 - i);
    d["params"] = {{"0x100/3", {{"hex", hex(histogram_)}}}, {"0x100/5", {{"hex", hex(times_)}}},
                   {"0x100/7", 7},  {"0x100/8", 8},  {"0x100/9", 9},  {"0x100/10", 10},
                   {"0x100/11", 11}, {"0x100/12", 12}, {"0x100/13", 4000000000u}};
    b["drives"] = {d};
    useControllers(json::array({b}));
    journalOn();
  }
  static std::string hex(const std::vector<uint8_t> &bytes) {
    std::string out;
    char b[3];
    for (uint8_t v : bytes) {
      std::snprintf(b, sizeof b, "%02X", v);
      out += b;
    }
    return out;
  }
  // The statistics requests sent since the mark: "get 0x100/3", "set 0x100/7 -> 0x10C" ...
  std::vector<std::string> requestsSince(size_t mark) {
    std::vector<std::string> out;
    const std::vector<json> entries = journalEntries();
    for (size_t i = mark; i < entries.size(); ++i) {
      const json &e = entries[i];
      if (e.value("kind", "") != "qz" || !e.contains("param")) continue;
      std::string r = (e["opcode"] == "0x52" ? "get " : "set ") + e["param"].get<std::string>();
      if (e.contains("fwError")) r += " -> " + e["fwError"].get<std::string>();
      out.push_back(r);
    }
    return out;
  }
  std::vector<uint8_t> counters() {
    std::vector<uint8_t> c(28);
    const uint32_t v[7] = {7, 8, 9, 10, 11, 12, 4000000000u};
    std::memcpy(c.data(), v, sizeof v);
    return c;
  }
  std::vector<uint8_t> histogram_, times_;
};

const std::vector<std::string> kCounterReads = {"get 0x100/7",  "get 0x100/8",  "get 0x100/9", "get 0x100/10",
                                                "get 0x100/11", "get 0x100/12", "get 0x100/13"};
const std::vector<std::string> kCounterWrites = {"set 0x100/7",  "set 0x100/8",  "set 0x100/9", "set 0x100/10",
                                                 "set 0x100/11", "set 0x100/12", "set 0x100/13"};

// Each kind is read as the drive keeps it, cleared, and written back whole.
TEST_F(CmlDriveStatsRecords, EachKindReadClearedAndPutBack) {
  const struct {
    uint32_t kind;
    std::vector<uint8_t> record;
    std::vector<std::string> reads, writes;
  } rows[] = {
      {0, histogram_, {"get 0x100/3"}, {"set 0x100/3"}},
      // The monitor configuration sizes the times; read once per session.
      {1, times_, {"get 0x9/5", "get 0x100/5"}, {"set 0x100/5"}},
      {2, counters(), kCounterReads, kCounterWrites},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind));
    std::vector<uint8_t> record(row.record.size(), 0xEE);
    uint32_t size = 0;
    size_t mark = journalEntries().size();
    ASSERT_EQ(CmlGetDriveStatsRecord(port(0, 0), row.kind, record.data(), static_cast<uint32_t>(record.size()), &size), 0)
        << cmltest::lastErrorText();
    EXPECT_EQ(size, row.record.size());
    EXPECT_EQ(record, row.record);
    EXPECT_EQ(requestsSince(mark), row.reads);
    ASSERT_EQ(CmlClearDriveStats(port(0, 0), row.kind, 0), 0) << cmltest::lastErrorText();
    std::vector<uint8_t> cleared(record.size(), 0xEE);
    ASSERT_EQ(CmlGetDriveStatsRecord(port(0, 0), row.kind, cleared.data(), size, &size), 0);
    EXPECT_EQ(cleared, std::vector<uint8_t>(record.size(), 0));
    mark = journalEntries().size();
    ASSERT_EQ(CmlSetDriveStatsRecord(port(0, 0), row.kind, record.data(), size), 0) << cmltest::lastErrorText();
    EXPECT_EQ(requestsSince(mark), row.writes);
    std::vector<uint8_t> back(record.size(), 0xEE);
    ASSERT_EQ(CmlGetDriveStatsRecord(port(0, 0), row.kind, back.data(), size, &size), 0);
    EXPECT_EQ(back, row.record);
  }
}

// A capacity below the record, a size other than the drive's or another
// kind is refused with the record neither read nor written.
TEST_F(CmlDriveStatsRecords, SizesAndKindsRefused) {
  const struct {
    uint32_t kind, size;
    // The size of the long command times: read by the first request of the
    // session only.
    std::vector<std::string> configRead;
  } rows[] = {{0, 168, {}}, {1, 160, {"get 0x9/5"}}, {2, 28, {}}};
  std::vector<uint8_t> buffer(400, 0);
  for (const auto &row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind));
    size_t mark = journalEntries().size();
    uint32_t size = 5;
    EXPECT_EQ(CmlGetDriveStatsRecord(port(0, 0), row.kind, buffer.data(), row.size - 1, &size), -1);
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(requestsSince(mark), row.configRead);
    for (const uint32_t wrong : {row.size - 1, row.size + 1, 0u}) {
      mark = journalEntries().size();
      EXPECT_EQ(CmlSetDriveStatsRecord(port(0, 0), row.kind, buffer.data(), wrong), -1) << wrong;
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
      EXPECT_EQ(requestsSince(mark), std::vector<std::string>{}) << wrong;
    }
  }
  size_t mark = journalEntries().size();
  uint32_t size = 0;
  EXPECT_EQ(CmlGetDriveStatsRecord(port(0, 0), 3, buffer.data(), 400, &size), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_EQ(CmlSetDriveStatsRecord(port(0, 0), 3, buffer.data(), 28), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(requestsSince(mark).empty());
}

// A counter that cannot be written back does not stop the others; the
// write's failure is the result.
TEST_F(CmlDriveStatsRecords, CountersWrittenEachOnItsOwn) {
  ASSERT_EQ(CmlClearDriveStats(port(0, 0), 2, 0), 0) << cmltest::lastErrorText();
  addHook({{"qzOpcode", "0x53"}, {"qzParam", "0x100/9"}, {"fwError", "0x010C"}, {"count", 1}});
  const size_t mark = journalEntries().size();
  const std::vector<uint8_t> record = counters();
  EXPECT_EQ(CmlSetDriveStatsRecord(port(0, 0), 2, record.data(), 28), -1);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
  std::vector<std::string> expected = kCounterWrites;
  expected[2] += " -> 0x10C";
  EXPECT_EQ(requestsSince(mark), expected);
  uint32_t ext[7] = {};
  ASSERT_EQ(CmlGetDriveExtStats(port(0, 0), ext), 0);
  EXPECT_EQ(std::vector<uint32_t>(ext, ext + 7), (std::vector<uint32_t>{7, 8, 0, 10, 11, 12, 4000000000u}));
}

}  // namespace
