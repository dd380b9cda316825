/*
 * Runs the Besk unit, LUN, drive, port and phy queries against a simulated generation-8 controller
 * and checks their values, error codes and ioctl traffic. SetUp describes nine units in JSON and
 * loads them with useControllers; tests that need another layout take the JSON from controller(0),
 * edit it and load it again. PortSpy records what was sent, so it is cleared just before a call
 * whose traffic is counted. The last error is cleared before a query whose API error is checked.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "ombrix/mgmt/besk/CmlBeskEnclosure.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/besk/CmlBeskSettings.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskUnitParams.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

// Units of every kind on one generation-8 controller.
class CmlBeskUnits : public CmlSimTest {
 protected:
  // Each unit's number is also its position in the units array, so unit(0, 5) and b["units"][5]
  // name the same unit in tests that edit the layout. Ports 30 and 31 stay empty for cases that
  // need a port without a drive.
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"ports", 32}});
    for (int p = 0; p < 30; ++p) b["drives"].push_back(drive(p));
    json failed = member(3);
    failed["status"] = 0;
    // Progress 0x8200 has bit 15 set for a running task and 512 in the low bits: 512 * 100 / 1024
    // = 50 percent. The concerns value 1 is an index within the sub-unit, so it names the drive on
    // port 8.
    json rebuilding = {{"kind", 2}, {"status", 0xDF}, {"progress", 0x8200}, {"concerns", 1},
                       {"children", {member(7), member(8)}}};
    json u7 = unitOf(7, 32, {{{"kind", 5}, {"stripe", 7}, {"children", {member(21), member(22), member(23)}}},
                             {{"kind", 5}, {"stripe", 7}, {"children", {member(24), member(25), member(26), member(27)}}}});
    // 0x8100 is a running task with 256 of 1024 done, so unit 7 reads 25 percent.
    u7["progress"] = 0x8100;
    // Four drives of 100000 in RAID 5 would give 300000. The different figure shows that the
    // second half's capacity is taken from this stored value and not worked out from its drives.
    u7["destinationCapacity"] = 400000;
    json u4 = unitOf(4, 7, {member(15), member(16), member(17), member(18)});
    u4["stripe"] = 6;
    // The rebuild is kept in the second-parity record, so the unit itself still reads 0xFF while
    // member 2, the drive on port 17, reads 0xEF and 50 percent.
    u4["parity"] = {{{"status", 0xDF}, {"concerns", 2}, {"progress", 0x8200}}};
    json u1 = unitOf(1, 1, {failed, member(4)});
    u1["status"] = 0xEF;
    json u0 = unitOf(0, 5, {member(0), member(1), member(2)});
    u0["stripe"] = 7;
    // Kind 0 is stored for three different layouts. Unit 2 with kind 2 children is expected to
    // read as type 6, unit 3 with kind 5 children as type 8, and unit 8 with plain drives as type
    // 0, so the children decide the type too.
    json u2 = unitOf(2, 0, {{{"kind", 2}, {"children", {member(5), member(6)}}}, rebuilding});
    u2["stripe"] = 7;
    u2["status"] = 0xDF;  // as its rebuilding sub-unit
    // The stripe code is given here on the sub-units alone, and the unit is still expected to
    // answer 128. The codes in this layout double per step: 4 gives 8, 6 gives 32, 7 gives 64 and
    // 8 gives 128.
    json u3 = unitOf(3, 0, {{{"kind", 5}, {"stripe", 8}, {"children", {member(9), member(10), member(11)}}},
                            {{"kind", 5}, {"stripe", 8}, {"children", {member(12), member(13), member(14)}}}});
    json u5 = {{"number", 5}, {"kind", 15}, {"port", 19}, {"unitCapacity", 300},
               {"luns", {{{"size", 100}}, {{"start", 100}, {"size", 200}}}}};
    json u6 = {{"number", 6}, {"kind", 13}, {"port", 20}, {"unitCapacity", 500}, {"statusFlags", 0}};
    json u8 = unitOf(8, 0, {member(28), member(29)});
    u8["stripe"] = 4;
    b["units"] = {u0, u1, u2, u3, u4, u5, u6, u7, u8};
    useControllers(json::array({b}));
  }
  CmlBeskContext ctx_{};
};

// Asks six queries about each address. In the last four columns a negative number is an API error,
// so -60 means return code -1 and last error 60, while 0 is a successful answer. Unit 2 shows the
// roll-up: a sub-unit in order counted as 100 and one at 50 make 75. With nothing running, RAID 50
// therefore reads 100, but a plain RAID 5 reads 0.
TEST_F(CmlBeskUnits, TypeStatusProgressAndStripeOfEveryKind) {
  struct Case {
    const char *what;
    CmlAddress a;
    int type;             // -1: the query fails
    int status;           // -1: fails
    int percent;          // < 0: fails with API error -percent
    int running;          // < 0: fails with API error -running
    int initialized;      // < 0: fails with API error -initialized
    int stripe;           // < 0: fails with API error -stripe
  } cases[] = {
      {"RAID 5", unit(0, 0), 5, 0xFF, 0, 0, 1, 64},
      {"RAID 5 member", unit(0, 0, 1), 12, 0xFF, -55, -79, -77, -60},
      {"RAID 1, degraded", unit(0, 1), 1, 0xEF, 0, 0, 1, -60},
      {"its failed member", unit(0, 1, 0), 12, 0xEF, -55, -79, -77, -60},
      {"its other member", unit(0, 1, 1), 12, 0xFF, -55, -79, -77, -60},
      {"RAID 10, one sub-unit rebuilding", unit(0, 2), 6, 0xDF, 75, 1, 1, 64},
      {"its rebuilding sub-unit", unit(0, 2, 1), 2, 0xDF, 50, 1, 1, -60},
      {"the member its state concerns", unit(0, 2, 1, 1), 12, 0xEF, -55, -79, -77, -60},
      {"the member it does not concern", unit(0, 2, 1, 0), 12, 0xFF, -55, -79, -77, -60},
      {"RAID 50", unit(0, 3), 8, 0xFF, 100, 0, 1, 128},
      {"RAID 6", unit(0, 4), 7, 0xFF, 0, 0, 1, 32},
      {"RAID 6 member being rebuilt", unit(0, 4, 2), 12, 0xEF, 50, 1, -77, -60},
      {"RAID 6 member in order", unit(0, 4, 0), 12, 0xFF, -112, -17, -77, -60},
      {"JBOD", unit(0, 5), 15, 0xFF, 0, 0, 1, -60},
      {"spare", unit(0, 6), 13, 0xFF, 0, 0, 1, -60},
      {"migrating unit", unit(0, 7), 32, 0xFF, 25, 1, 1, -60},
      {"RAID 0", unit(0, 8), 0, 0xFF, 0, 0, 1, 8},
      {"no such unit", unit(0, 9), -1, -1, -63, -63, -63, -63},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t type = 0, percent = 0, stripe = 0;
    uint8_t status = 0, running = 0, initialized = 0;
    EXPECT_EQ(CmlBeskGetUnitType(&ctx_, c.a, &type), c.type < 0 ? -1 : 0);
    if (c.type >= 0) {
      EXPECT_EQ(type, static_cast<uint32_t>(c.type));
    }
    EXPECT_EQ(CmlBeskGetUnitStatus(&ctx_, c.a, &status), c.status < 0 ? -1 : 0);
    if (c.status >= 0) {
      EXPECT_EQ(status, c.status);
    }
    auto check = [&](int rc, int want, uint32_t got) {
      if (want >= 0) {
        EXPECT_EQ(rc, 0) << cmltest::lastErrorText();
        EXPECT_EQ(got, static_cast<uint32_t>(want));
      } else {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(CmlGetLastApiError(), static_cast<uint32_t>(-want)) << cmltest::lastErrorText();
      }
    };
    // Without this, an error left by the query before could pass for the one this query has to
    // set.
    CmlClearLastError();
    int rc = CmlBeskGetUnitPercentComplete(&ctx_, c.a, &percent);
    check(rc, c.percent, percent);
    CmlClearLastError();
    rc = CmlBeskGetUnitTaskRunning(&ctx_, c.a, &running);
    check(rc, c.running, running);
    CmlClearLastError();
    rc = CmlBeskGetUnitInitialized(&ctx_, c.a, &initialized);
    check(rc, c.initialized, initialized);
    CmlClearLastError();
    rc = CmlBeskGetUnitStripeSize(&ctx_, c.a, &stripe);
    check(rc, c.stripe, stripe);
  }
}

TEST_F(CmlBeskUnits, SubunitsParityRecordsAndLuns) {
  CmlAddressList128 list;
  uint32_t count = 0;
  ASSERT_EQ(CmlBeskGetSubunitList(&ctx_, unit(0, 3), &list), 0);
  ASSERT_EQ(list.count, 2u);
  const CmlAddress second = unit(0, 3, 1);
  EXPECT_EQ(std::memcmp(&list.entry[1], &second, 8), 0);
  EXPECT_EQ(list.entry[2].b[0], 0xFF);
  ASSERT_EQ(CmlBeskGetSubunitCount(&ctx_, unit(0, 0), &count), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(CmlBeskSubunitExists(&ctx_, unit(0, 2, 1), 1), 1);
  EXPECT_EQ(CmlBeskSubunitExists(&ctx_, unit(0, 2, 1), 2), 0);

  // Unit 4 has one second-parity record but lists two addresses, because index 0 stands for the
  // unit header. Entry 0 therefore reads the header's 0xFF and entry 1 the record's 0xDF, and
  // index 2 is the first that does not exist.
  ASSERT_EQ(CmlBeskGetParityList(&ctx_, unit(0, 4), &list), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(list.entry[1].b[0], kCmlAddrParity);
  EXPECT_EQ(list.entry[1].b[2], 1);
  uint8_t status = 0, running = 0;
  uint32_t percent = 0;
  ASSERT_EQ(CmlBeskGetUnitStatus(&ctx_, list.entry[1], &status), 0);
  EXPECT_EQ(status, 0xDF);
  ASSERT_EQ(CmlBeskGetUnitStatus(&ctx_, list.entry[0], &status), 0);
  EXPECT_EQ(status, 0xFF);
  ASSERT_EQ(CmlBeskGetUnitPercentComplete(&ctx_, list.entry[1], &percent), 0);
  EXPECT_EQ(percent, 50u);
  ASSERT_EQ(CmlBeskGetUnitTaskRunning(&ctx_, list.entry[1], &running), 0);
  EXPECT_EQ(running, 1);
  EXPECT_EQ(CmlBeskParityExists(&ctx_, unit(0, 4), 1), 1);
  EXPECT_EQ(CmlBeskParityExists(&ctx_, unit(0, 4), 2), 0);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetParityCount(&ctx_, unit(0, 0), &count), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);

  ASSERT_EQ(CmlBeskReadUnitLunList(&ctx_, unit(0, 5), &list), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(list.entry[1].b[0], kCmlAddrLun);
  uint8_t number = 0;
  uint64_t capacity = 0;
  ASSERT_EQ(CmlBeskGetLunNumber(&ctx_, list.entry[1], &number), 0);
  EXPECT_EQ(number, 1);
  ASSERT_EQ(CmlBeskGetLunCapacity(&ctx_, list.entry[1], &capacity), 0);
  EXPECT_EQ(capacity, 200u);
  CmlAddress beyond = list.entry[1];
  beyond.b[2] = 2;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetLunCapacity(&ctx_, beyond, &capacity), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadLun);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskReadUnitLunList(&ctx_, unit(0, 6), &list), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoLuns);
  uint8_t luns = 0;
  ASSERT_EQ(CmlBeskReadUnitLunCount(&ctx_, unit(0, 5), &luns), 0);
  EXPECT_EQ(luns, 2);
}

// Unit 0 is three drives of 100000 in RAID 5, which leaves two drives' worth, 200000, for data.
// The 7 stored beforehand shows that a failing query leaves the caller's variable alone.
TEST_F(CmlBeskUnits, CapacitiesIncludingAMigratingUnitsHalves) {
  struct Case {
    CmlAddress a;
    int rc;
    uint64_t capacity;
  } cases[] = {{unit(0, 0), 0, 200000},      {unit(0, 0, 2), 0, 100000}, {unit(0, 7, 0), 0, 200000},
               {unit(0, 7, 1), 0, 400000},   {unit(0, 7, 1, 3), 0, 100000}, {unit(0, 3, 5), -1, 0},
               {unit(0, 9), -1, 0}};
  for (const Case &c : cases) {
    uint64_t v = 7;
    EXPECT_EQ(CmlBeskGetUnitCapacity(&ctx_, c.a, &v), c.rc);
    EXPECT_EQ(v, c.rc == 0 ? c.capacity : 7u);
  }
}

// With 70 LUNs stored, more exist than can be listed: the list ends at 64 and the call still
// succeeds.
TEST_F(CmlBeskUnits, ManyLunsAreListedUpToSixtyFour) {
  json b = controller(0);
  b["units"][5]["luns"] = json::array();
  for (int i = 0; i < 70; ++i) b["units"][5]["luns"].push_back({{"start", i}, {"size", 1}});
  b.erase("hostView");
  useControllers(json::array({b}));
  CmlAddressList128 list;
  ASSERT_EQ(CmlBeskReadUnitLunList(&ctx_, unit(0, 5), &list), 0);
  EXPECT_EQ(list.count, 64u);
}

// The status and the task percentage of RAID 10 and RAID 50 units come from
// one read of the unit's descriptor: their sub-units' records are in it.
// (A RAID 10 whose sub-units vanished between two reads of it had no
// percentage; with one read there is no second look to differ.)
TEST_F(CmlBeskUnits, Raid10And50ReadTheirDescriptorOnce) {
  const struct {
    const char *what;
    int unit;
    bool percent;
    int answer;
  } cases[] = {
      {"RAID 10 status", 2, false, 0xDF},
      {"RAID 10 percentage", 2, true, 75},
      {"RAID 50 status", 3, false, 0xFF},
      {"RAID 50 percentage", 3, true, 100},
  };
  for (const auto &c : cases) {
    int reads = 0;
    // Counts descriptor reads as they pass the port. The parameter record lies directly behind the
    // ioctl header and is copied out before its fields are used. The table number is 0x8300 plus
    // the unit, 0x8302 for unit 2, so reads of other tables do not count.
    PortSpy::instance().afterIoctl = [&](unsigned long request, uint8_t *buffer) {
      auto *io = reinterpret_cast<CmlIoctlBuffer *>(buffer);
      CmlParamRecord rec;
      std::memcpy(&rec, buffer + sizeof(CmlIoctlBuffer), sizeof rec);
      if (request == 0x108 && io->packet.opcode == 0x52 && rec.table == 0x8300 + c.unit && rec.param == 11) ++reads;
    };
    int answer = -1;
    if (c.percent) {
      uint32_t percent = 0;
      ASSERT_EQ(CmlBeskGetUnitPercentComplete(&ctx_, unit(0, c.unit), &percent), 0) << c.what;
      answer = static_cast<int>(percent);
    } else {
      uint8_t status = 0;
      ASSERT_EQ(CmlBeskGetUnitStatus(&ctx_, unit(0, c.unit), &status), 0) << c.what;
      answer = status;
    }
    // The hook refers to reads and c, which end with this iteration, so it must not stay installed
    // beyond it.
    PortSpy::instance().afterIoctl = nullptr;
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(reads, 1) << c.what;
  }
}

TEST_F(CmlBeskUnits, UnitParameters) {
  char name[21] = "archive";
  char back[21];
  ASSERT_EQ(CmlBeskSetUnitName(&ctx_, unit(0, 0), name), 0);
  ASSERT_EQ(CmlBeskGetUnitName(&ctx_, unit(0, 0), back), 0);
  EXPECT_STREQ(back, "archive");
  EXPECT_EQ(controller(0)["units"][0]["params"]["name"], "archive");

  json b = controller(0);
  b["units"][0]["params"]["serial"] = "QZ8120U0000000000012";  // all 20 bytes
  b.erase("hostView");
  useControllers(json::array({b}));
  char serial[21];
  // The serial takes all 20 bytes, so the stored text brings no terminator. With the buffer full
  // of 'x', the comparison holds only if the getter itself writes the 0 into byte 20.
  std::memset(serial, 'x', sizeof serial);
  ASSERT_EQ(CmlBeskGetUnitSerialNumber(&ctx_, unit(0, 0), serial), 0);
  EXPECT_STREQ(serial, "QZ8120U0000000000012");

  // Profile parameters 22 and 23 are kept as 0, 1 or 256.
  struct Profile {
    uint8_t set;
    int stored;
    uint8_t read;
  } profiles[] = {{0, 0, 0}, {1, 1, 1}, {2, 256, 2}, {200, 256, 2}};
  // Both 2 and 200 are stored as 256 and read back as 2, so larger values do not survive a round
  // trip. The starting 9 is no valid answer and would expose a getter that wrote nothing.
  for (const Profile &p : profiles) {
    uint8_t v = 9;
    ASSERT_EQ(CmlBeskSetUnitProfile22(&ctx_, unit(0, 0), p.set), 0);
    EXPECT_EQ(controller(0)["units"][0]["params"]["0x300/22"], p.stored);
    ASSERT_EQ(CmlBeskGetUnitProfile22(&ctx_, unit(0, 0), &v), 0);
    EXPECT_EQ(v, p.read);
  }
  // A stored 2 reads as its low bit.
  ASSERT_EQ(CmlBeskSetUnitProfile21(&ctx_, unit(0, 0), 5), 0);
  uint8_t v = 9;
  ASSERT_EQ(CmlBeskGetUnitProfile21(&ctx_, unit(0, 0), &v), 0);
  EXPECT_EQ(v, 5);

  // The ignore-ECC policy: redundant units only.
  PortSpy::instance().ioctls.clear();
  CmlClearLastError();
  // Unit 8 is RAID 0 and has no redundancy, so it is refused. The refusal has to come before
  // anything is written, which the loop over the recorded ioctls checks.
  EXPECT_EQ(CmlBeskSetUnitIgnoreEcc(&ctx_, unit(0, 8), 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiEccConfig);
  for (const cmltest::SentIoctl &s : PortSpy::instance().ioctls) EXPECT_EQ(s.packet.opcode, 0x52) << "nothing written";
  ASSERT_EQ(CmlBeskSetUnitIgnoreEcc(&ctx_, unit(0, 2), 1), 0);
  ASSERT_EQ(CmlBeskGetUnitIgnoreEcc(&ctx_, unit(0, 2), &v), 0);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(CmlBeskSetUnitAutoVerify(&ctx_, unit(0, 1), 1), 0);
  ASSERT_EQ(CmlBeskGetUnitAutoVerify(&ctx_, unit(0, 1), &v), 0);
  EXPECT_EQ(v, 1);
  ASSERT_EQ(CmlBeskSetUnitQueuing(&ctx_, unit(0, 1), 1), 0);
  ASSERT_EQ(CmlBeskGetUnitQueuing(&ctx_, unit(0, 1), &v), 0);
  EXPECT_EQ(v, 1);
  // Generation 8 has no power-save timer: the firmware says so.
  uint16_t minutes = 0;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskGetUnitPowerSaveTimer(&ctx_, unit(0, 1), &minutes), -1);
  EXPECT_EQ(gCmlLastError.firmwareCode, 0x010Cu);
}

// Absence is a successful answer of 0 here, not an error.
TEST_F(CmlBeskUnits, PresenceOfUnitsDrivesAndPhys) {
  json b = controller(0);
  b["units"].push_back({{"number", 40}, {"kind", 15}, {"port", 29}, {"unitCapacity", 5}});
  b["units"].erase(8);  // its drives go to unit 40
  b["units"][7]["children"][1]["children"].erase(3);
  b["drives"].push_back(drive(127));
  b["phys"] = json::array();
  for (int i = 0; i < 8; ++i) b["phys"].push_back({{"supported", 7}, {"negotiated", 2}, {"sasAddress", 0x5000 + i}});
  b.erase("hostView");
  useControllers(json::array({b}));
  struct Unit {
    int number;
    uint8_t present;
    size_t reads;
  } units[] = {{0, 1, 1}, {9, 0, 1}, {31, 0, 1}, {40, 1, 1}, {63, 0, 1}, {64, 0, 0}, {255, 0, 0}};
  // Numbers up to 63 cost one table read; 64 and 255 lie outside and must be answered without any
  // ioctl. The 9 stored beforehand shows that the 0 is really written.
  for (const Unit &u : units) {
    PortSpy::instance().ioctls.clear();
    uint8_t present = 9;
    ASSERT_EQ(CmlBeskIsUnitPresent(&ctx_, ctrl(0), static_cast<uint8_t>(u.number), &present), 0) << u.number;
    EXPECT_EQ(present, u.present) << u.number;
    EXPECT_EQ(PortSpy::instance().ioctls.size(), u.reads) << u.number;
  }
  struct Port {
    int number;
    uint8_t present, nonzero;
    size_t reads;
  } ports[] = {{0, 0x80, 1, 1}, {30, 0, 0, 1}, {127, 0x80, 1, 1}, {128, 0, 0, 0}, {255, 0, 0, 0}};
  for (const Port &p : ports) {
    PortSpy::instance().ioctls.clear();
    uint8_t present = 9, nonzero = 9;
    ASSERT_EQ(CmlBeskIsDrivePresent(&ctx_, ctrl(0), static_cast<uint8_t>(p.number), &present), 0) << p.number;
    ASSERT_EQ(CmlBeskIsPortStatusNonzero(&ctx_, ctrl(0), static_cast<uint8_t>(p.number), &nonzero), 0) << p.number;
    EXPECT_EQ(present, p.present) << p.number;
    EXPECT_EQ(nonzero, p.nonzero) << p.number;
    // Two queries are made per port and each does its own read, hence the factor 2. For a present
    // drive the first answers 0x80 and the second 1, so their results cannot be compared with each
    // other.
    EXPECT_EQ(PortSpy::instance().ioctls.size(), 2 * p.reads) << p.number;
  }
  CmlAddressList128 list;
  // A port number out of range and an empty port are mixed with a usable drive: each gets status 0
  // in its own place, and neither fails the whole list.
  std::memset(&list, 0xFF, sizeof list);
  list.entry[0] = port(0, 1);
  list.entry[1] = port(0, 255);
  list.entry[2] = port(0, 30);
  list.count = 3;
  uint8_t status[3] = {9, 9, 9};
  ASSERT_EQ(CmlBeskGetDriveStatusList(&ctx_, list, status), 0);
  EXPECT_EQ(status[0], 0xFF);  // a usable drive reads OK
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(status[2], 0);

  struct Phy {
    int number;
    uint8_t valid;
  } phys[] = {{0, 1}, {7, 1}, {8, 0}, {255, 0}};
  for (const Phy &p : phys) EXPECT_EQ(CmlBeskIsValidPhy(&ctx_, ctrl(0), static_cast<uint8_t>(p.number)), p.valid);
  uint8_t speed = 0, sas[8];
  ASSERT_EQ(CmlBeskSetPhyLinkSpeed(&ctx_, phy(0, 3), 2), 0);
  ASSERT_EQ(CmlBeskGetPhyLinkControl(&ctx_, phy(0, 3), &speed), 0);
  EXPECT_EQ(speed, 2);
  ASSERT_EQ(CmlBeskGetPhyLinkEnabled(&ctx_, phy(0, 3), &speed), 0);
  EXPECT_EQ(speed, 2);
  ASSERT_EQ(CmlBeskGetPhyLinkSupported(&ctx_, phy(0, 3), &speed), 0);
  EXPECT_EQ(speed, 7);
  ASSERT_EQ(CmlBeskGetPhySasAddress(&ctx_, phy(0, 3), sas), 0);
  // Phy 3 has the address 0x5000 + 3 = 0x5003, which comes back low byte first.
  EXPECT_EQ(sas[0], 0x03);
  EXPECT_EQ(sas[1], 0x50);
  // No phys: phy 0 still counts as valid.
  b["phys"] = json::array();
  useControllers(json::array({b}));
  EXPECT_EQ(CmlBeskIsValidPhy(&ctx_, ctrl(0), 0), 1);
  EXPECT_EQ(CmlBeskIsValidPhy(&ctx_, ctrl(0), 1), 0);

  uint8_t flags = 0, wwn[8];
  ASSERT_EQ(CmlBeskGetDriveFlags(&ctx_, port(0, 0), &flags), 0);
  EXPECT_EQ(flags & 1, 1) << "a unit's drive cannot take a new unit";
  ASSERT_EQ(CmlBeskGetDriveFlags(&ctx_, port(0, 127), &flags), 0);
  EXPECT_EQ(flags & 1, 0);
  ASSERT_EQ(CmlBeskGetDriveWwn(&ctx_, port(0, 127), wwn), 0);
}

// A presence question whose table cannot be read fails with the firmware's
// error; it is not taken for "absent" (no unit, port empty, no slot), nor
// does it end a list early.
TEST_F(CmlBeskUnits, PresenceQuestionsFailWhenTheirTableCannotBeRead) {
  struct Case {
    const char *what;
    const char *param;  // the table read that fails
    std::function<int()> call;
  };
  uint8_t answer = 9;
  CmlAddress out{};
  CmlAddressList128 list{};
  // A unit's own descriptor is in table 0x300 plus its number: 0x302 for unit 2, 0x304 for unit 4.
  // The remove, add and delete cases show that a change is given up when the presence read before
  // it fails.
  const Case cases[] = {
      {"unit presence", "0x3/3", [&] { return CmlBeskIsUnitPresent(&ctx_, ctrl(0), 0, &answer); }},
      {"drive presence", "0x2/3", [&] { return CmlBeskIsDrivePresent(&ctx_, ctrl(0), 0, &answer); }},
      {"port status", "0x2/3", [&] { return CmlBeskIsPortStatusNonzero(&ctx_, ctrl(0), 0, &answer); }},
      {"a unit's descriptor", "0x3/3", [&] { return CmlBeskCheckUnitDescriptor(&ctx_, unit(0, 0)); }},
      {"a unit's LUN count", "0x3/3", [&] { return CmlBeskReadUnitLunCount(&ctx_, unit(0, 0), &answer); }},
      {"the drive list", "0x2/3", [&] { return CmlBeskGetDriveList(&ctx_, ctrl(0), &list); }},
      {"a drive's unit", "0x2/3", [&] { return CmlBeskGetDriveUnitAddress(&ctx_, port(0, 0), &out); }},
      {"a drive's slot", "0x2/3", [&] { return CmlBeskGetDriveSlot(&ctx_, port(0, 0), &out); }},
      {"removing a drive", "0x2/3", [&] { return CmlBeskRemoveDrive(&ctx_, port(0, 29)); }},
      {"adding a drive", "0x2/3", [&] { return CmlBeskAddDrive(&ctx_, port(0, 31), &out); }},
      {"deleting a unit", "0x3/3", [&] { return CmlBeskDeleteUnit(&ctx_, unit(0, 8), 0, 0); }},
      {"a sub-unit", "0x302/11", [&] { return CmlBeskSubunitExists(&ctx_, unit(0, 2), 0); }},
      {"the sub-unit list", "0x302/11", [&] { return CmlBeskGetSubunitList(&ctx_, unit(0, 2), &list); }},
      {"a parity record", "0x304/11", [&] { return CmlBeskParityExists(&ctx_, unit(0, 4), 1); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Fails one read of the case's table. The count of 1 has to be used up by the case itself,
    // because later reads, among them the plain ones at the end, rely on the table being readable
    // again.
    addHook({{"qzParam", c.param}, {"fwError", "0x010C"}, {"count", 1}});
    PortSpy::instance().reset();
    CmlClearLastError();
    EXPECT_EQ(c.call(), -1);
    // An API error of 0 together with the firmware's text shows that the failure was passed on as
    // it came, not turned into an answer such as a missing unit.
    EXPECT_EQ(CmlGetLastApiError(), 0u) << cmltest::lastErrorText();
    EXPECT_NE(cmltest::lastErrorText().find("Parameter index does not exist"), std::string::npos)
        << cmltest::lastErrorText();
    // Nothing but readings was sent.
    for (const cmltest::SentIoctl &sent : PortSpy::instance().ioctls) EXPECT_EQ(sent.packet.opcode, kCmlOpGetParam);
  }
  // Read, they answer.
  ASSERT_EQ(CmlBeskIsUnitPresent(&ctx_, ctrl(0), 0, &answer), 0);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(CmlBeskIsDrivePresent(&ctx_, ctrl(0), 0, &answer), 0);
  EXPECT_EQ(answer, 0x80);
  ASSERT_EQ(CmlBeskGetSubunitList(&ctx_, unit(0, 2), &list), 0);
  EXPECT_EQ(list.count, 2u);
}

}  // namespace
