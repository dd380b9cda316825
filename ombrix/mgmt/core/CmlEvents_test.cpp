// The event log of simulated Besk controllers through the public
// operations: walks both ways, texts from the catalogue, an empty log,
// posting a message, and the generation rules.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlEvents.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlSettings.h"
#include "ombrix/mgmt/os/CmlOs.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using nlohmann::json;

struct Seen {
  uint32_t sequence, time;
  uint16_t code;
  uint8_t severity;
  std::string param, text;
};

Seen seen(const CmlEventReport &r) {
  Seen s;
  std::memcpy(&s.sequence, r.bytes + kCmlReportSequence, 4);
  std::memcpy(&s.time, r.bytes + kCmlReportTime, 4);
  std::memcpy(&s.code, r.bytes + kCmlReportCode, 2);
  s.severity = r.bytes[kCmlReportSeverity];
  s.param.assign(reinterpret_cast<const char *>(r.bytes + kCmlReportParam), r.bytes[kCmlReportParamLength]);
  s.text.assign(reinterpret_cast<const char *>(r.bytes + kCmlReportText), r.bytes[kCmlReportTextLength]);
  EXPECT_EQ(s.param, std::string(reinterpret_cast<const char *>(r.bytes + kCmlReportParam)));
  EXPECT_EQ(s.text, std::string(reinterpret_cast<const char *>(r.bytes + kCmlReportText)));
  return s;
}

class CmlEvents : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8);
    b["events"] = {{"log",
                    {{{"sequence", 5}, {"time", 1000}, {"code", 0x29}, {"severity", 3}, {"param", "unit 0"}},
                     {{"sequence", 6}, {"time", 2000}, {"code", 0x02}, {"severity", 1},
                      {"description", "Degraded unit: own text"}},
                     {{"sequence", 7}, {"time", 3000}, {"code", 0x05}, {"severity", 2}}}}};
    useControllers(json::array({b}));
  }
  // Walks oldest first (forwards) or newest first.
  std::vector<uint32_t> walk(bool forwards) {
    std::vector<uint32_t> out;
    CmlEventReport r;
    EXPECT_EQ(forwards ? CmlGetFirstEvent(ctrl(0), &r) : CmlGetLastEvent(ctrl(0), &r), 0);
    for (int guard = 0; guard < 10; ++guard) {
      Seen s = seen(r);
      if (s.code == 0) break;
      out.push_back(s.sequence);
      EXPECT_EQ(forwards ? CmlGetNextEvent(ctrl(0), s.sequence, &r) : CmlGetPreviousEvent(ctrl(0), s.sequence, &r),
                0);
    }
    return out;
  }
};

TEST_F(CmlEvents, WalksBothWays) {
  EXPECT_EQ(walk(true), (std::vector<uint32_t>{5, 6, 7}));
  EXPECT_EQ(walk(false), (std::vector<uint32_t>{7, 6, 5}));
}

TEST_F(CmlEvents, TextsOfTheReport) {
  CmlEventReport r;
  ASSERT_EQ(CmlGetFirstEvent(ctrl(0), &r), 0);
  Seen s = seen(r);
  EXPECT_EQ(s.param, "unit 0");
  EXPECT_EQ(s.text, "(0x04:0x0029): Verify started: unit 0");
  EXPECT_EQ(s.severity, 3);
  ASSERT_EQ(CmlGetNextEvent(ctrl(0), 5, &r), 0);
  s = seen(r);
  EXPECT_EQ(s.param, "");
  EXPECT_EQ(r.bytes[kCmlReportParamLength], 0);
  EXPECT_EQ(s.text, "Degraded unit: own text");
  ASSERT_EQ(CmlGetNextEvent(ctrl(0), 6, &r), 0);
  EXPECT_EQ(seen(r).text, "(0x04:0x0005): Rebuild completed");
  // After the newest: code 0 with the sequence asked for.
  ASSERT_EQ(CmlGetNextEvent(ctrl(0), 7, &r), 0);
  s = seen(r);
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(s.sequence, 7u);
  EXPECT_EQ(s.text, "(0x04:0x0000): AEN queue empty");
}

TEST_F(CmlEvents, TimesOfVmwareBuildsAreLocal) {
  CmlEventReport r;
  ASSERT_EQ(CmlGetLastEvent(ctrl(0), &r), 0);
  const uint32_t plain = seen(r).time;
  json b = controller(0);
  b["driver"]["version"] = "2.26.08.036v40";  // character 11 'v'
  useControllers(json::array({b}));
  ASSERT_EQ(CmlOsIsVmwareDriver(&gCmlOs, ctrl(0)), 1);
  ASSERT_EQ(CmlGetLastEvent(ctrl(0), &r), 0);
  EXPECT_EQ(seen(r).time, CmlOsUtcToLocalTime(&gCmlOs, plain));
}

TEST_F(CmlEvents, EmptyLogAndPost) {
  useControllers(json::array({besk(0, 8)}));
  CmlEventReport r;
  ASSERT_EQ(CmlGetFirstEvent(ctrl(0), &r), 0);
  EXPECT_EQ(seen(r).code, 0);
  EXPECT_EQ(seen(r).sequence, 0u);
  uint8_t message[390] = {};
  const uint16_t code = 0x29;
  std::memcpy(message, &code, 2);
  message[2] = 3;
  std::memcpy(message + 16, "unit 3", 6);
  message[114] = 6;
  message[3] = 4;
  EXPECT_EQ(CmlPostEvent(ctrl(0), message), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadEventSource);
  message[3] = 128;
  ASSERT_EQ(CmlPostEvent(ctrl(0), message), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetLastEvent(ctrl(0), &r), 0);
  Seen s = seen(r);
  EXPECT_EQ(s.code, 0x29);
  EXPECT_EQ(s.param, "unit 3");
  EXPECT_EQ(s.text, "(0x04:0x0029): Verify started: unit 3");
  EXPECT_EQ(controller(0)["events"]["log"].size(), 1u);
  EXPECT_EQ(CmlPostEvent(port(0, 1), message), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadController);
}

TEST_F(CmlEvents, GenerationRules) {
  useControllers(json::array({besk(0, 4), besk(1, 9)}));
  CmlEventReport r;
  ASSERT_EQ(CmlGetLastEvent(ctrl(1), &r), 0) << "generation 9 walks its log";
  uint8_t message[390] = {};
  CmlClearLastError();
  EXPECT_EQ(CmlPostEvent(ctrl(0), message), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported) << "generation 4 posts nothing";
  CmlClearLastError();
  EXPECT_EQ(CmlPostEvent(ctrl(1), message), -1);
  EXPECT_EQ(CmlGetLastApiError(), 0u) << "generation 9: silent";
}

}  // namespace

namespace {

// Generation 3 hands out its pending events from the oldest on; the walk
// from the newest is refused.
TEST_F(CmlEvents, OlderGenerationWalksFromTheOldestOnly) {
  json a = arvo(1);
  a["events"] = {{"log", json::array({{{"code", 2}, {"param", "5"}}, {{"code", 1}}})}};
  useControllers(json::array({a}));
  CmlEventReport r;
  ASSERT_EQ(CmlGetFirstEvent(ctrl(1), &r), 0) << cmltest::lastErrorText();
  Seen s = seen(r);
  EXPECT_EQ(s.code, 2);
  EXPECT_EQ(s.severity, 1);
  EXPECT_EQ(s.param, "5");
  EXPECT_EQ(s.text, "(0x0F:0x0002): Unit degraded: Unit #5");
  ASSERT_EQ(CmlGetNextEvent(ctrl(1), 12345, &r), 0) << "the sequence is not used";
  s = seen(r);
  EXPECT_EQ(s.code, 1);
  EXPECT_EQ(s.text, "(0x0F:0x0001): Soft reset occurred");
  ASSERT_EQ(CmlGetFirstEvent(ctrl(1), &r), 0);
  EXPECT_EQ(seen(r).code, 0) << "nothing pending";
  for (int backward = 0; backward < 2; ++backward) {
    SCOPED_TRACE(backward);
    CmlClearLastError();
    EXPECT_EQ(backward ? CmlGetPreviousEvent(ctrl(1), 2, &r) : CmlGetLastEvent(ctrl(1), &r), -1);
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  }
}

class CmlScheduleReads : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    useControllers(json::array({besk(0, 8), besk(1, 9), besk(2, 4), arvo(3)}));
  }
};

// What the setters write the readers read back, slot by slot, with 0xFFFF
// for "no task".
TEST_F(CmlScheduleReads, RoundTripThroughTheFirmware) {
  CmlSchedule want;
  for (uint16_t i = 0; i < 7; ++i)
    want.slot[i] = {static_cast<uint16_t>(i == 3 ? kCmlNoStart : i * 1440 + 60), static_cast<uint16_t>(i * 1440 + 120),
                    static_cast<uint16_t>(30 + i), static_cast<uint16_t>(i * 1440 + 600), static_cast<uint16_t>(90 + i)};
  ASSERT_EQ(CmlSetTaskSchedule(ctrl(0), &want), 0) << cmltest::lastErrorText();
  CmlSchedule got;
  std::memset(&got, 0xAB, sizeof got);
  ASSERT_EQ(CmlGetTaskSchedule(ctrl(0), &got), 0) << cmltest::lastErrorText();
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  ASSERT_EQ(CmlSetRebuildWindow(ctrl(0), 6, 5000, 45), 0);
  ASSERT_EQ(CmlSetVerifyWindow(ctrl(0), 6, 5100, 46), 0);
  ASSERT_EQ(CmlSetSelftestStart(ctrl(0), 6, kCmlNoStart), 0);
  uint16_t start = 0, duration = 0;
  ASSERT_EQ(CmlGetRebuildWindow(ctrl(0), 6, &start, &duration), 0);
  EXPECT_EQ(start, 5000);
  EXPECT_EQ(duration, 45);
  ASSERT_EQ(CmlGetVerifyWindow(ctrl(0), 6, &start, &duration), 0);
  EXPECT_EQ(start, 5100);
  EXPECT_EQ(duration, 46);
  ASSERT_EQ(CmlGetSelftestStart(ctrl(0), 6, &start), 0);
  EXPECT_EQ(start, kCmlNoStart);
  ASSERT_EQ(CmlSetVerifyPreferredStart(ctrl(0), 1500), 0);
  ASSERT_EQ(CmlGetVerifyPreferredStart(ctrl(0), &start), 0);
  EXPECT_EQ(start, 1500);
  uint16_t mask = 0xFFFF, param8 = 0xFFFF;
  const uint16_t flags = 0x0005;
  ASSERT_EQ(CmlSetSelftestFlags(ctrl(0), &flags), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetSelftestMask(ctrl(0), &mask), 0);
  EXPECT_EQ(mask, 0x0005);
  ASSERT_EQ(CmlGetTaskParam8(ctrl(0), &param8), 0) << cmltest::lastErrorText();
}

// A slot write that fails ends the schedule write with that slot's error,
// even when giving the lock back fails as well; the lock is given back.
TEST_F(CmlScheduleReads, FailingSlotKeepsItsError) {
  CmlSchedule s;
  for (CmlScheduleSlot &slot : s.slot) slot = {60, 120, 30, 600, 90};
  addHook({{"qzParam", "0x8412/3"}, {"fwError", "0x0123"}, {"count", 1}});
  addHook({{"qzControl", "0x107"}, {"driverStatus", "0x2001"}, {"count", 1}});
  CmlClearLastError();
  EXPECT_EQ(CmlSetTaskSchedule(ctrl(0), &s), -1);
  CmlErrorRecord r;
  CmlGetLastError(&r);
  EXPECT_EQ(r.firmwareCode, 0x123u) << "slot 2's failure, not the release's";
  bool released = false;
  for (const cmltest::SentIoctl &x : cmltest::PortSpy::instance().ioctls) released = released || x.request == 0x107;
  EXPECT_TRUE(released);
}

// A slot beyond 6 would name another table: refused before anything is
// sent, reading and writing.
TEST_F(CmlScheduleReads, SlotBeyondSixIsRefused) {
  uint16_t start = 0, duration = 0;
  struct Case {
    const char *what;
    std::function<int()> call;
  } cases[] = {
      {"get self-test", [&] { return CmlGetSelftestStart(ctrl(0), 7, &start); }},
      {"get rebuild", [&] { return CmlGetRebuildWindow(ctrl(0), 0xFFFF, &start, &duration); }},
      {"get verify", [&] { return CmlGetVerifyWindow(ctrl(0), 7, &start, &duration); }},
      {"set self-test", [&] { return CmlSetSelftestStart(ctrl(0), 7, 60); }},
      {"set rebuild", [&] { return CmlSetRebuildWindow(ctrl(0), 8, 60, 10); }},
      {"set verify", [&] { return CmlSetVerifyWindow(ctrl(0), 0x8000, 60, 10); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CmlClearLastError();
    const size_t sent = cmltest::PortSpy::instance().ioctls.size();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
    EXPECT_EQ(cmltest::PortSpy::instance().ioctls.size(), sent) << "nothing sent";
  }
}

// Generation rules: 9 silent; 3 refused; the preferred start also 4.
TEST_F(CmlScheduleReads, GenerationRules) {
  CmlSchedule s;
  uint16_t v = 0;
  struct Case {
    int id;
    uint32_t api;
    std::function<int()> call;
  } cases[] = {
      {1, 0, [&] { return CmlGetTaskSchedule(ctrl(1), &s); }},
      {3, kCmlApiNotSupported, [&] { return CmlGetTaskSchedule(ctrl(3), &s); }},
      {3, kCmlApiNotSupported, [&] { return CmlSetTaskSchedule(ctrl(3), &s); }},
      {3, kCmlApiNotSupported, [&] { return CmlGetSelftestMask(ctrl(3), &v); }},
      {2, kCmlApiNotSupported, [&] { return CmlGetVerifyPreferredStart(ctrl(2), &v); }},
      {2, kCmlApiNotSupported, [&] { return CmlSetVerifyPreferredStart(ctrl(2), 5); }},
      {1, 0, [&] { return CmlGetVerifyPreferredStart(ctrl(1), &v); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    CmlClearLastError();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
  }
  ASSERT_EQ(CmlGetTaskSchedule(ctrl(2), &s), 0) << "generation 4 reads its schedule";
}

}  // namespace
