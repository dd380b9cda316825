#include "ambrisol/src/common/source/AbEnclosure.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "ambrisol/src/common/source/AbHealth.h"
#include "ambrisol/tests/FakeDriver.h"
#include "qdx/QdxEnclosure.h"

namespace {

using abfake::Request;

// An SES enclosure behind controller 0: its configuration, status and
// threshold pages, and the pages sent to it.
class FakeEnclosure {
 public:
  struct Type {
    uint8_t type;
    uint8_t possible;
  };
  explicit FakeEnclosure(std::vector<Type> types) : types_(std::move(types)) {}

  std::vector<uint8_t> configPage() const {
    std::vector<uint8_t> p(48 + 4 * types_.size(), 0);
    p[0] = 0x01;
    p[10] = static_cast<uint8_t>(types_.size());
    p[11] = 36;
    for (size_t i = 0; i < types_.size(); ++i) {
      p[48 + 4 * i] = types_[i].type;
      p[48 + 4 * i + 1] = types_[i].possible;
    }
    abfake::putBe16(&p[2], static_cast<uint16_t>(p.size() - 4));
    if (badPageCode) p[0] = 0x07;
    return p;
  }
  // Status and threshold pages: header, then per type its overall element
  // and its individual elements.
  std::vector<uint8_t> elementPage(uint8_t code) const {
    std::vector<uint8_t> p(8, 0);
    p[0] = code;
    p[4] = 0xAB;  // generation code
    for (const Type &t : types_) {
      for (int i = -1; i < t.possible; ++i) {
        auto it = elements.find({t.type, i});
        uint32_t e = it == elements.end() ? 0 : it->second;
        for (int b = 0; b < 4; ++b) p.push_back(static_cast<uint8_t>(e >> (8 * b)));
      }
    }
    abfake::putBe16(&p[2], static_cast<uint16_t>(p.size() - 4 - lengthCut));
    return p;
  }
  void answer(Request &r) {
    if (r.command() != 4) return;
    const uint8_t *cdb = r.cdb();
    if (cdb[0] == 0x1C) {
      std::vector<uint8_t> page = cdb[2] == 1 ? configPage() : elementPage(cdb[2]);
      if (cdb[2] != 1) page.resize(page.size() - transferCut);
      r.reply(page.data(), static_cast<uint32_t>(page.size()));
    } else if (cdb[0] == 0x1D) {
      sent.emplace_back(r.sge(0), r.sge(0) + r.sgeLength(0));
      r.frame().cmdStatus = 0;
    }
  }
  // Element bytes (byte 0 lowest) by {type, index}; index -1 the overall element.
  std::map<std::pair<uint8_t, int>, uint32_t> elements;
  std::vector<std::vector<uint8_t>> sent;
  bool badPageCode = false;
  // Status and threshold pages: bytes their length field leaves out, and
  // bytes of their end that are not sent.
  uint16_t lengthCut = 0;
  size_t transferCut = 0;

 private:
  std::vector<Type> types_;
};

class EnclosureTest : public ::testing::Test {
 protected:
  abfake::FakeDriver driver_;
  FakeEnclosure encl_{{{2, 2}, {3, 3}, {4, 4}, {7, 1}, {23, 12}}};
  void SetUp() override {
    driver_.addController(0, false);
    driver_.onRequest = [this](Request &r) { encl_.answer(r); };
  }
  AB_LIB_CMD_PARAM_S record(uint8_t cmd, std::vector<uint8_t> &buf, uint8_t type = 0, uint8_t index = 0) {
    AB_LIB_CMD_PARAM_S r{};
    r.cmdType = AB_ENCL_CMD_TYPE;
    r.cmd = cmd;
    r.pdDeviceId = 252;
    r.cmdParam[4] = type;
    r.cmdParam[5] = index;
    r.dataSize = static_cast<uint32_t>(buf.size());
    r.pData = buf.data();
    return r;
  }
};

TEST_F(EnclosureTest, ElementOffsetsFollowTheTypeHeaders) {
  AB_ENCL_CONFIG_S cfg;
  ASSERT_EQ(FireEnclConfig(0, 252, &cfg), 0u);
  EXPECT_EQ(cfg.typeHeaderBytes, 20u);
  EXPECT_EQ(cfg.enclDescLength, 0u);
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 2, 0), 12u);
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 3, 0), 24u);  // behind two power supplies
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 4, 3), 4u * (2 + 3 + 5 + 3));
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 6, 0), 0u);  // no alarm
  // Headers lie within the page's length: the last one just inside, then
  // a byte outside.
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 23, 0), 4u * (4 + 10 + 3));
  cfg.page[3] = static_cast<uint8_t>(cfg.page[3] - 1);
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 23, 0), 0u);
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 7, 0), 4u * (3 + 9 + 3));
  cfg.page[3] = static_cast<uint8_t>(cfg.page[3] + 1);
  // The request was a RECEIVE DIAGNOSTIC RESULTS for page 1 to the enclosure.
  const AB_IOC_PACKET &p = driver_.sent.back();
  EXPECT_EQ(p.frame.command, 4);
  EXPECT_EQ(p.frame.targetId, 252);
  const uint8_t *cdb = reinterpret_cast<const uint8_t *>(&p.frame) + 32;
  EXPECT_EQ(cdb[0], 0x1C);
  EXPECT_EQ(cdb[1], 1);
  EXPECT_EQ(cdb[2], 1);
  EXPECT_EQ(cdb[3] << 8 | cdb[4], 2032);
  encl_.badPageCode = true;
  ASSERT_EQ(FireEnclConfig(0, 252, &cfg), 0u);
  EXPECT_EQ(SESEnclGetElemOffset(&cfg, 2, 0), 0u);
}

TEST_F(EnclosureTest, StatusRecordSizeFirstThenEveryElement) {
  encl_.elements[{23, 0}] = 0x01;
  encl_.elements[{23, 11}] = 0x11223305;
  encl_.elements[{2, 1}] = 0x02;
  encl_.elements[{3, 2}] = 0x03;
  encl_.elements[{7, 0}] = 0x01;
  std::vector<uint8_t> small(28, 0);
  AB_LIB_CMD_PARAM_S r = record(AB_ENCL_GET_STATUS, small);
  EXPECT_EQ(GetEnclStatus(&r), 0u);
  EXPECT_EQ(r.dataSize, 204u);
  EXPECT_EQ(reinterpret_cast<AB_ENCL_STATUS_S *>(small.data())->slotCount, 12u);

  std::vector<uint8_t> full(204, 0xEE);
  r = record(AB_ENCL_GET_STATUS, full);
  EXPECT_EQ(GetEnclStatus(&r), 0u);
  const auto *h = reinterpret_cast<const AB_ENCL_STATUS_S *>(full.data());
  EXPECT_EQ(h->powerSupplyCount, 2u);
  EXPECT_EQ(h->fanCount, 3u);
  EXPECT_EQ(h->tempSensorCount, 4u);
  EXPECT_EQ(h->alarmCount, 0u);
  EXPECT_EQ(h->simCount, 1u);
  const auto *e = reinterpret_cast<const AB_ENCL_ELEMENT_S *>(full.data() + 28);
  EXPECT_EQ(e[0].statusCode, 1u);
  EXPECT_EQ(e[11].raw, 0x11223305u);
  EXPECT_EQ(e[11].statusCode, 5u);
  EXPECT_EQ(e[12 + 1].statusCode, 2u);  // second power supply
  EXPECT_EQ(e[12 + 2 + 2].statusCode, 3u);  // third fan
  EXPECT_EQ(e[12 + 2 + 3 + 4].statusCode, 1u);  // the SIM
}

TEST_F(EnclosureTest, HealthCountsElementsByStatusCode) {
  driver_.onRequest = [this](Request &r) {
    if (r.command() == 5 && r.opcode() == 0x09010000) {
      QdxEnclList list{};
      list.count = 1;
      list.encl[0].deviceId = 252;
      list.encl[0].numPowerSupplies = 2;
      r.reply(&list, sizeof list);
      return;
    }
    if (r.command() == 5) return;  // no controller information: counts stay 0
    encl_.answer(r);
  };
  encl_.elements[{2, 0}] = 0x01;
  encl_.elements[{2, 1}] = 0x02;
  encl_.elements[{3, 0}] = 0x01;
  encl_.elements[{3, 1}] = 0x01;
  encl_.elements[{3, 2}] = 0x05;
  encl_.elements[{4, 0}] = 0x08;  // not a counted code
  encl_.elements[{7, 0}] = 0x06;
  encl_.elements[{23, 0}] = 0x02;  // slots are not counted
  AB_CTRL_HEALTH_S h{};
  EXPECT_EQ(GetCtrlHealthFunc(0, &h), 0u);
  EXPECT_EQ(h.enclCount, 1);
  EXPECT_EQ(h.encl[0].powerSupplies.counter[0], 1);
  EXPECT_EQ(h.encl[0].powerSupplies.counter[1], 1);
  EXPECT_EQ(h.encl[0].fans.counter[0], 2);
  EXPECT_EQ(h.encl[0].fans.counter[4], 1);
  EXPECT_EQ(h.encl[0].sims.counter[5], 1);
  uint16_t sumTemp = 0;
  for (uint16_t c : h.encl[0].tempSensors.counter) sumTemp += c;
  EXPECT_EQ(sumTemp, 0);  // codes 0 and 8 count nowhere
  uint16_t counters[8] = {};
  FillEnclElemHealth(0, counters);
  FillEnclElemHealth(8, counters);
  FillEnclElemHealth(7, counters);
  EXPECT_EQ(counters[6], 1);
  EXPECT_EQ(counters[7], 0);
}

TEST_F(EnclosureTest, ThresholdsReadAndChanged) {
  // Temperature sensor 0: high critical 60, high warning 50, low warning 10, low critical 5.
  encl_.elements[{4, 0}] = 60 | (50 << 8) | (10 << 16) | (5 << 24);
  std::vector<uint8_t> buf(32, 0);
  AB_LIB_CMD_PARAM_S r = record(AB_ENCL_GET_ELEMENT, buf, 4, 0);
  EXPECT_EQ(GetEnclElement(&r), 0u);
  EXPECT_EQ(buf[0], 50);
  EXPECT_EQ(buf[1], 10);
  EXPECT_EQ(buf[2], 60);
  EXPECT_EQ(buf[3], 5);
  r = record(AB_ENCL_GET_ELEMENT, buf, 4, 4);  // four sensors: index 4 is none
  EXPECT_EQ(GetEnclElement(&r), 0x8019u);
  r = record(AB_ENCL_GET_ELEMENT, buf, 18, 0);  // no voltage sensors
  EXPECT_EQ(GetEnclElement(&r), 0x8019u);

  std::vector<uint8_t> set(32, 0);
  set[0] = 60;  // a high warning equal to the high-critical threshold
  set[1] = 8;
  r = record(AB_ENCL_SET_ELEMENT, set, 4);
  EXPECT_EQ(SetEnclElement(&r), 0x8019u);
  EXPECT_TRUE(encl_.sent.empty());
  set[0] = 55;
  r = record(AB_ENCL_SET_ELEMENT, set, 4, 3);  // the index is not used: sensor 0
  EXPECT_EQ(SetEnclElement(&r), 0u);
  ASSERT_EQ(encl_.sent.size(), 1u);
  const std::vector<uint8_t> &out = encl_.sent[0];
  std::vector<uint8_t> in = encl_.elementPage(5);
  EXPECT_EQ(out.size(), in.size());
  EXPECT_EQ(out[0], 0x05);
  EXPECT_EQ(out[4], 0xAB);
  const size_t overall = 4 * (2 + 0 + 5 + 3) - 4;
  EXPECT_EQ(out[overall], 60);
  EXPECT_EQ(out[overall + 1], 55);
  EXPECT_EQ(out[overall + 2], 8);
  EXPECT_EQ(out[overall + 3], 5);
  EXPECT_EQ(out[overall + 4], 0);  // individual elements stay zero
}

TEST_F(EnclosureTest, ShutdownSelectsThePowerSupplies) {
  EXPECT_EQ(ShutdownEnclFunc(0, 252), 0u);
  ASSERT_EQ(encl_.sent.size(), 1u);
  const std::vector<uint8_t> &page = encl_.sent[0];
  EXPECT_EQ(page[0], 0x02);
  EXPECT_EQ(page[8], 0x80);  // the overall power-supply element: SELECT, nothing requested
  for (size_t i = 9; i < page.size(); ++i) EXPECT_EQ(page[i], 0) << i;
}

TEST_F(EnclosureTest, ExtendedStatusCountsEveryTypeAndNeverWritesPastTheBuffer) {
  FakeEnclosure wide({{1, 2}, {13, 1}, {10, 2}, {18, 1}, {24, 1}});
  driver_.onRequest = [&](Request &r) { wide.answer(r); };
  wide.elements[{18, 0}] = 0x01 | (0x12 << 16) | (0x34 << 24);  // 0x1234 volts, big-endian
  wide.elements[{10, 1}] = 0x04;
  // The counts of the types the enclosure reports (a key-pad header leaves
  // the slot count alone; type 24 is counted in Size, never filled); every
  // other type's count byte is 0 whatever the caller's buffer held.
  const std::map<int, uint8_t> reported = {{1, 2}, {10, 2}, {13, 1}, {18, 1}, {24, 1}};
  const auto countOf = [&](int type) {
    auto it = reported.find(type);
    return it == reported.end() ? uint8_t{0} : it->second;
  };
  std::vector<uint8_t> header(28, 0xEE);
  AB_LIB_CMD_PARAM_S r = record(AB_ENCL_GET_STATUS_EX, header);
  EXPECT_EQ(GetEnclStatusEx(&r), 0u);
  EXPECT_EQ(r.dataSize, 132u + 8 * 7);
  for (int type = 1; 5 + type < 28; ++type) EXPECT_EQ(header[5 + type], countOf(type)) << "type " << type;
  EXPECT_EQ(header.size(), 28u);  // type 24's byte (29) lies beyond the buffer and is not written

  // A buffer left with counts of another enclosure in it: the entries land
  // at the places of this one's counts.
  for (const uint8_t leftover : {uint8_t{0}, uint8_t{3}}) {
    SCOPED_TRACE(int{leftover});
    std::vector<uint8_t> full(132 + 8 * 7, 0);
    std::fill(full.begin() + 6, full.begin() + 31, leftover);
    r = record(AB_ENCL_GET_STATUS_EX, full);
    EXPECT_EQ(GetEnclStatusEx(&r), 0u);
    for (int type = 1; type <= 25; ++type) EXPECT_EQ(full[5 + type], countOf(type)) << "type " << type;
    const auto *e = reinterpret_cast<const AB_ENCL_ELEMENT_S *>(full.data() + 132);
    // Positions: slots 0-1, type 10 at 2-3, type 13 at 4, type 18 at 5.
    EXPECT_EQ(e[3].statusCode, 4u);
    EXPECT_EQ(e[5].raw, 0x12340001u);
  }
}

// An element is read where the status page holds it: its place counted
// in full past 255 elements, and within the bytes that came as far as the
// page's own length field reaches.
TEST_F(EnclosureTest, ElementsOnlyFromWithinThePageReceived) {
  using Type = FakeEnclosure::Type;
  const std::vector<Type> behind255 = {{0x80, 255}, {4, 1}};
  const std::vector<Type> behind256 = {{0x80, 255}, {0x81, 1}, {4, 1}};
  const std::vector<Type> small = {{0x80, 1}, {4, 1}};  // a 24-byte page, the sensor in its last 4 bytes
  struct Case {
    const char *what;
    const std::vector<Type> &types;  // one temperature sensor among them
    uint16_t lengthCut;
    size_t transferCut;
    uint32_t offset;  // of the sensor's element
    bool taken;
  } cases[] = {
      {"255 elements before the sensor", behind255, 0, 0, 4 * (1 + 255 + 3), true},
      // Summed in a byte the 256 would be 0: the sensor at offset 20, inside
      // the first type's elements.
      {"256 elements before the sensor", behind256, 0, 0, 4 * (2 + 256 + 3), true},
      {"the sensor ends at the page's last byte", small, 0, 0, 20, true},
      {"the page's length ends a byte short of the sensor", small, 1, 0, 20, false},
      {"the transfer ends a byte short of the sensor", small, 0, 1, 20, false},
  };
  const uint32_t sensor = 0x11223301;
  const uint32_t thresholds = 60 | (50 << 8) | (10 << 16) | (5 << 24);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnclosure encl(c.types);
    encl.lengthCut = c.lengthCut;
    encl.transferCut = c.transferCut;
    // Every other element looks like a critical one.
    for (const Type &t : c.types)
      for (int i = -1; i < t.possible; ++i) encl.elements[{t.type, i}] = 0x02;
    driver_.onRequest = [&](Request &r) { encl.answer(r); };
    AB_ENCL_CONFIG_S cfg;
    ASSERT_EQ(FireEnclConfig(0, 252, &cfg), 0u);
    EXPECT_EQ(SESEnclGetElemOffset(&cfg, 4, 0), c.offset);

    encl.elements[{4, 0}] = sensor;
    std::vector<uint8_t> status(28 + 8, 0xEE);
    AB_LIB_CMD_PARAM_S r = record(AB_ENCL_GET_STATUS, status);
    ASSERT_EQ(GetEnclStatus(&r), 0u);
    ASSERT_EQ(reinterpret_cast<const AB_ENCL_STATUS_S *>(status.data())->tempSensorCount, 1u);
    const std::vector<uint8_t> entry(status.begin() + 28, status.end());
    const std::vector<uint8_t> expected =
        c.taken ? std::vector<uint8_t>{0x01, 0x33, 0x22, 0x11, 0x01, 0, 0, 0} : std::vector<uint8_t>(8, 0xEE);
    EXPECT_EQ(entry, expected);

    encl.elements[{4, 0}] = thresholds;
    std::vector<uint8_t> got(32, 0xEE);
    r = record(AB_ENCL_GET_ELEMENT, got, 4, 0);
    EXPECT_EQ(GetEnclElement(&r), c.taken ? 0u : 0x8019u);
    const std::vector<uint8_t> read(got.begin(), got.begin() + 4);
    const std::vector<uint8_t> readExpected = c.taken ? std::vector<uint8_t>{50, 10, 60, 5} : std::vector<uint8_t>(4, 0xEE);
    EXPECT_EQ(read, readExpected);
  }
}

// A change goes out only for an element the page that came holds; the
// element is found past 255 elements where it lies.
TEST_F(EnclosureTest, ChangesOnlyToElementsThePageHolds) {
  using Type = FakeEnclosure::Type;
  // A 1056-byte page: the overall power-supply element at 1040, the
  // temperature sensor's overall element at 1048, its element at 1052.
  const std::vector<Type> types = {{0x80, 255}, {0x81, 1}, {2, 1}, {4, 1}};
  struct Case {
    const char *what;
    uint16_t lengthCut;
    uint32_t shutdown, thresholds;  // statuses
  } cases[] = {
      {"the whole page", 0, 0, 0},
      {"the sensor a byte past the page's length", 1, 0, 0x8019},
      {"the overall power-supply element ends the page", 12, 0, 0x8019},
      {"the overall power-supply element a byte past the page's length", 13, 0x8019, 0x8019},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnclosure encl(types);
    encl.lengthCut = c.lengthCut;
    encl.elements[{4, 0}] = 60 | (50 << 8) | (10 << 16) | (5 << 24);
    driver_.onRequest = [&](Request &r) { encl.answer(r); };

    EXPECT_EQ(ShutdownEnclFunc(0, 252), c.shutdown);
    ASSERT_EQ(encl.sent.size(), c.shutdown == 0 ? 1u : 0u);
    if (c.shutdown == 0) {
      const std::vector<uint8_t> &page = encl.sent[0];
      ASSERT_EQ(page.size(), 1056u - c.lengthCut);
      for (size_t i = 8; i < page.size(); ++i) EXPECT_EQ(page[i], i == 1040 ? 0x80 : 0) << i;
    }
    encl.sent.clear();

    std::vector<uint8_t> set(32, 0);
    set[0] = 55;
    set[1] = 8;
    AB_LIB_CMD_PARAM_S r = record(AB_ENCL_SET_ELEMENT, set, 4);
    EXPECT_EQ(SetEnclElement(&r), c.thresholds);
    ASSERT_EQ(encl.sent.size(), c.thresholds == 0 ? 1u : 0u);
    if (c.thresholds == 0) {
      const std::vector<uint8_t> &out = encl.sent[0];
      ASSERT_EQ(out.size(), 1056u);
      EXPECT_EQ(out[1048], 60);
      EXPECT_EQ(out[1049], 55);
      EXPECT_EQ(out[1050], 8);
      EXPECT_EQ(out[1051], 5);
    }
  }
}

}  // namespace
