// The event log of simulated Besk controllers through the public
// operations: walks both ways, texts from the catalogue, an empty log,
// posting a message, and the generation rules.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlEvents.h"
#include "ombrix/mgmt/core/CmlFrame.h"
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
