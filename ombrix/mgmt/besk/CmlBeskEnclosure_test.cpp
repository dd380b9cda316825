// The enclosure table's helpers and the SES decoders on hand-built pages
// and records, without a controller.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/core/CmlFrame.h"

namespace {

// A configuration page: one enclosure descriptor, then the headers.
std::vector<uint8_t> configPage(const std::vector<std::pair<uint8_t, uint8_t>> &headers, const char *vendor) {
  std::vector<uint8_t> p(8 + 40, 0);
  p[0] = 1;
  uint8_t *d = &p[8];
  d[2] = static_cast<uint8_t>(headers.size());
  d[3] = 36;
  for (int i = 0; i < 8; ++i) d[4 + i] = static_cast<uint8_t>(0x50 + i);
  std::memcpy(d + 12, vendor, 8);
  std::memcpy(d + 20, "PRODUCT-NAME-16C", 16);
  std::memcpy(d + 36, "0A0B", 4);
  for (auto [type, n] : headers) {
    p.push_back(type);
    p.push_back(n);
    p.push_back(0);
    p.push_back(0);
  }
  p[2] = static_cast<uint8_t>((p.size() - 4) >> 8);
  p[3] = static_cast<uint8_t>(p.size() - 4);
  return p;
}

uint32_t offsetOf(const uint8_t *sub, int slot) {
  uint32_t v = 0;
  std::memcpy(&v, sub + kCmlSubOffsets + 4 * slot, 4);
  return v;
}

TEST(CmlBeskSesConfig, WalkOfTheTypeHeaders) {
  uint8_t sub[kCmlSubEnclosureSize] = {};
  std::vector<uint8_t> p = configPage({{3, 4}, {2, 2}, {4, 1}, {0x80, 3}, {1, 0}, {23, 6}}, "QOV     ");
  CmlBeskDecodeSesConfig(p.data(), static_cast<uint32_t>(p.size()), sub);
  EXPECT_EQ(sub[kCmlSubCounts + 1], 4);   // cooling
  EXPECT_EQ(offsetOf(sub, 1), 0u);
  EXPECT_EQ(sub[kCmlSubCounts + 3], 2);   // power supplies
  EXPECT_EQ(offsetOf(sub, 3), 5u);
  EXPECT_EQ(sub[kCmlSubCounts + 2], 1);   // temperature
  EXPECT_EQ(offsetOf(sub, 2), 8u);
  // An unknown type and an empty slot type still move the index on.
  EXPECT_EQ(sub[kCmlSubCounts + 0], 6);
  EXPECT_EQ(offsetOf(sub, 0), 10u + 4 + 1);
  EXPECT_EQ(std::memcmp(sub + kCmlSubVendor, "QOV     ", 8), 0);
  EXPECT_EQ(std::memcmp(sub + kCmlSubRevision, "0A0B", 4), 0);
  uint32_t headers = 0;
  std::memcpy(&headers, sub + kCmlSubHeaderCount, 4);
  EXPECT_EQ(headers, 6u);
}

// A kind listed by two headers: its offset word names the later one, and
// so does its count, whatever the two add up to.
TEST(CmlBeskSesConfig, AKindListedTwiceCountsTheHeaderItsOffsetNames) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> headers;
    int slot;
    uint8_t count;
    uint32_t offset;
  } cases[] = {
      {{{3, 4}, {2, 2}, {3, 2}}, 1, 2, 5 + 3},         // fans: elements 0-1 of the second header
      {{{1, 200}, {23, 100}}, 0, 100, 201},            // slots: 300 in all, past a byte
      {{{1, 255}, {23, 1}}, 0, 1, 256},
      {{{23, 12}, {1, 0}}, 0, 12, 0},                   // an empty slot header changes nothing
  };
  for (const Case &c : cases) {
    uint8_t sub[kCmlSubEnclosureSize] = {};
    std::vector<uint8_t> p = configPage(c.headers, "QOV     ");
    CmlBeskDecodeSesConfig(p.data(), static_cast<uint32_t>(p.size()), sub);
    EXPECT_EQ(sub[kCmlSubCounts + c.slot], c.count) << int(c.headers[0].second);
    EXPECT_EQ(offsetOf(sub, c.slot), c.offset) << int(c.headers[0].second);
  }
}

TEST(CmlBeskSesConfig, HeadersBeyondThePageAreNotRead) {
  uint8_t sub[kCmlSubEnclosureSize] = {};
  std::vector<uint8_t> p = configPage({{3, 4}, {2, 2}}, "QOV     ");
  p[8 + 2] = 200;  // more headers than the page holds
  CmlBeskDecodeSesConfig(p.data(), static_cast<uint32_t>(p.size()), sub);
  EXPECT_EQ(sub[kCmlSubCounts + 1], 4);
  EXPECT_EQ(sub[kCmlSubCounts + 3], 2);
  // A page too short for its descriptor leaves the record alone.
  uint8_t empty[kCmlSubEnclosureSize] = {};
  CmlBeskDecodeSesConfig(p.data(), 20, sub);
  CmlBeskDecodeSesConfig(p.data(), 20, empty);
  uint8_t zero[kCmlSubEnclosureSize] = {};
  EXPECT_EQ(std::memcmp(empty, zero, sizeof zero), 0);
}

class CmlBeskTable : public ::testing::Test {
 protected:
  void SetUp() override { CmlBeskInitContext(&ctx_); }
  // Enclosure 2 of controller 1 with sub-enclosures of the given fan counts.
  void record(std::vector<uint8_t> fans) {
    uint8_t *r = ctx_.enclosures[1 * 16 + 2];
    r[kCmlRecordFlags] = 1;
    r[kCmlRecordSubCount] = static_cast<uint8_t>(fans.size());
    for (size_t i = 0; i < fans.size(); ++i) r[kCmlRecordSubs + kCmlSubEnclosureSize * i + kCmlSubCounts + 1] = fans[i];
  }
  static CmlAddress fan(uint8_t n) { return {{kCmlAddrFan, 1, n, 0xFF, 66, 0, 1, 1}}; }
  CmlBeskContext ctx_;
};

TEST_F(CmlBeskTable, SplitElementIndex) {
  record({4, 6, 2});
  CmlAddress a = fan(5);
  ASSERT_EQ(CmlBeskSplitElementIndex(&ctx_, &a), 0);
  EXPECT_EQ(a.b[5], 1);
  EXPECT_EQ(a.b[3], 1);
  a = fan(3);
  ASSERT_EQ(CmlBeskSplitElementIndex(&ctx_, &a), 0);
  EXPECT_EQ(a.b[5], 0);
  EXPECT_EQ(a.b[3], 3);
  record({4});
  a = fan(5);
  ASSERT_EQ(CmlBeskSplitElementIndex(&ctx_, &a), 0);
  EXPECT_EQ(a.b[3], 0xFF) << "one sub-enclosure: unchanged";
  EXPECT_EQ(a.b[5], 0);
}

TEST_F(CmlBeskTable, RecordsAndChecks) {
  int32_t first = -1, count = -1;
  CmlAddress a = fan(0);
  EXPECT_EQ(CmlBeskSesGetElementRange(&ctx_, a, 3, &first, &count), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoEnclosure) << "a zeroed table";
  record({4});
  EXPECT_EQ(CmlBeskSesGetElementRange(&ctx_, a, 24, &first, &count), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoElement);
  EXPECT_EQ(count, 0) << "outputs written before the refusal";
  a.b[5] = 8;
  EXPECT_EQ(CmlBeskSesGetElementRange(&ctx_, a, 3, &first, &count), -1) << "no ninth sub-enclosure";
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoElement);
  CmlAddress noController = a;
  noController.b[1] = 16;
  EXPECT_EQ(CmlBeskEnclosureRecord(&ctx_, noController), nullptr);
  struct Check {
    int (*check)(CmlBeskContext *, CmlAddress);
    uint8_t ok, bad;
    uint32_t api;
  };
  const Check checks[] = {{CmlBeskCheckPowerSupplyIndex, 15, 16, kCmlApiPowerSupplyMissing},
                          {CmlBeskCheckTempSensorIndex, 31, 32, kCmlApiTempSensorMissing},
                          {CmlBeskCheckSlotIndex, 127, 128, kCmlApiSlotMissing},
                          {CmlBeskCheckFanIndex, 15, 255, kCmlApiFanMissing}};
  for (const Check &c : checks) {
    a.b[2] = c.ok;
    EXPECT_EQ(c.check(&ctx_, a), 0);
    a.b[2] = c.bad;
    EXPECT_EQ(c.check(&ctx_, a), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
  }
  uint8_t header[64] = {};
  const uint32_t magic = 0xBADDECAF;
  std::memcpy(header + 28, &magic, 4);
  EXPECT_EQ(CmlBeskCheckImageMagic(&ctx_, header), 0);
  header[28] ^= 1;
  EXPECT_EQ(CmlBeskCheckImageMagic(&ctx_, header), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadMagic);
}

TEST(CmlBeskSesDecode, StatusCodes) {
  struct Case {
    uint8_t el[4];
    uint8_t psu, temp;
    uint32_t alarm, slot, enclosure;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, 0, 0, 0, 9, 1},
      {{5, 0, 0, 0}, 2, 2, 2, 0, 5},
      {{2, 0, 0, 0x50}, 1, 1, 5, 0, 3},        // fail and off; muted and critical
      {{1, 0, 0, 0x10}, 3, 0, 0, 9, 1},        // off; remind only
      {{3, 0, 0x04, 0x01}, 128, 1, 1, 4, 3},   // a tone; non-critical; ready to remove
      {{6, 0x40, 0x08, 0x40}, 1, 128, 4, 2, 6},
      {{0, 0, 0x02, 0x42}, 1, 1, 5, 0, 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CmlBeskSesPowerSupplyCode(c.el), c.psu) << int(c.el[0]);
    EXPECT_EQ(CmlBeskSesTempSensorCode(c.el), c.temp) << int(c.el[0]);
    EXPECT_EQ(CmlBeskSesAlarmCode(c.el), c.alarm) << int(c.el[0]);
    EXPECT_EQ(CmlBeskSesSlotCode(c.el), c.slot) << int(c.el[0]);
    EXPECT_EQ(CmlBeskSesEnclosureCode(c.el), c.enclosure) << int(c.el[0]);
  }
  const uint8_t muted[4] = {1, 0, 0, 0x40};
  EXPECT_EQ(CmlBeskSesAlarmCode(muted), 3u);
}

TEST(CmlBeskSesDecode, TemperatureAndFanSpeed) {
  int32_t t = 0;
  const uint8_t ok[4] = {1, 0, 45, 0};
  ASSERT_EQ(CmlBeskSesDecodeTemperature(ok, &t), 0);
  EXPECT_EQ(t, 25);
  const uint8_t zero[4] = {1, 0, 0, 0};
  EXPECT_EQ(CmlBeskSesDecodeTemperature(zero, &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiInvalidTemperature);
  const uint8_t missing[4] = {5, 0, 45, 0};
  EXPECT_EQ(CmlBeskSesDecodeTemperature(missing, &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiTempSensorMissing);
  const uint8_t unknown[4] = {6, 0, 45, 0};
  EXPECT_EQ(CmlBeskSesDecodeTemperature(unknown, &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiTempStatusUnknown);
  uint32_t rpm = 0;
  const uint8_t fan[4] = {1, 0x01, 0x2C, 0x03};
  ASSERT_EQ(CmlBeskSesDecodeFanSpeed(fan, &rpm), 0);
  EXPECT_EQ(rpm, 3000u);
  const uint8_t stopped[4] = {1, 0, 0, 0x03};
  EXPECT_EQ(CmlBeskSesDecodeFanSpeed(stopped, &rpm), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
}

}  // namespace
