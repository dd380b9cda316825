#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlControllerLimits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using nlohmann::json;

TEST(CmlArvoStatus, RawBytesFold) {
  struct Case {
    uint8_t raw, folded;
  } cases[] = {{0xFF, 0xFF}, {0xFE, 0xFF}, {0xFC, 0xFF}, {0xFB, 0xFB}, {0xF8, 0xFB}, {0xF7, 0xF7}, {0xF4, 0xF7},
               {0xF3, 0x11}, {0xF0, 0x11}, {0xEF, 0xEF}, {0xEC, 0xEF}, {0xEB, 0x11}, {0xDF, 0xDF}, {0xDC, 0xDF},
               {0xDB, 0x11}, {0x01, 0x11}, {0x00, 0x00}};
  for (const Case &c : cases) EXPECT_EQ(CmlArvoFoldStatus(c.raw), c.folded) << int{c.raw};
}

// Generation 3 (controller 1) with 9 ports: a RAID 5 (unit 0) on 0-2 whose
// member 2 is degraded, a RAID 10 (unit 1) of mirrors 3+4 (rebuilding,
// half done) and 5+6, a CBOD (unit 2) on 7, a free drive on 8.
class CmlArvoQueries : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json a = arvo(1);
    a["params"]["ports"] = 9;
    for (int p = 0; p < 9; ++p) a["drives"].push_back(drive(p, 1000000));
    json bad = member(2);
    bad["status"] = 0xEF;
    json u0 = unitOf(0, 5, {member(0), member(1), bad});
    u0["stripe"] = 7;
    u0["status"] = 0xEF;
    json m0 = unitOf(0, 2, {member(3), member(4)});
    m0.erase("number");
    m0["status"] = 0xDF;
    m0["progress"] = 0x8000 | 512;
    json m1 = unitOf(0, 2, {member(5), member(6)});
    m1.erase("number");
    json u1 = unitOf(1, 6, {m0, m1});
    u1["stripe"] = 4;
    u1["status"] = 0xDF;
    json u2 = {{"number", 2}, {"kind", 12}, {"port", 7}, {"unitCapacity", 1000000}};
    a["units"] = {u0, u1, u2};
    useControllers(json::array({a}));
  }
};

TEST_F(CmlArvoQueries, UnitsAndTheirMembers) {
  CmlAddressList128 units;
  ASSERT_EQ(CmlGetUnitList(ctrl(1), &units), 0) << cmltest::lastErrorText();
  ASSERT_EQ(units.count, 3u);
  EXPECT_EQ(cmltest::hexOf(units.entry[2]), "02 01 FF 01 02 FF FF FF");
  EXPECT_EQ(units.entry[3].b[0], 0xFF);
  struct Case {
    CmlAddress u;
    uint32_t type;
    uint8_t status;
  } cases[] = {{unit(1, 0), 5, 0xEF}, {unit(1, 1), 6, 0xDF}, {unit(1, 2), 12, 0xFF},
               {unit(1, 0, 2), 5, 0xEF},  // a member reads as its unit's type, degraded from the bitmap
               {unit(1, 0, 1), 5, 0xFF},  {unit(1, 1, 0), 2, 0xDF}, {unit(1, 1, 1), 2, 0xFF}};
  for (const Case &c : cases) {
    SCOPED_TRACE(cmltest::hexOf(c.u));
    uint8_t status = 0;
    ASSERT_EQ(CmlGetUnitStatus(c.u, &status), 0) << cmltest::lastErrorText();
    EXPECT_EQ(status, c.status);
    if (c.u.b[3] == 1) {
      uint32_t type = 0;
      ASSERT_EQ(CmlGetUnitType(c.u, &type), 0);
      EXPECT_EQ(type, c.type);
    }
  }
  uint32_t n = 0;
  ASSERT_EQ(CmlGetSubunitCount(unit(1, 1), &n), 0);
  EXPECT_EQ(n, 2u);
  CmlAddressList128 subs;
  ASSERT_EQ(CmlGetSubunitList(unit(1, 1, 1), &subs), 0);
  ASSERT_EQ(subs.count, 2u);
  EXPECT_EQ(cmltest::hexOf(subs.entry[1]), "02 01 FF 03 01 01 01 FF");
  // A member of a mirror has nothing below it: refused, the list as it was.
  CmlClearLastError();
  EXPECT_EQ(CmlGetSubunitList(unit(1, 1, 1, 0), &subs), -1);
  EXPECT_EQ(CmlGetLastApiError(), 44u) << cmltest::lastErrorText();
  EXPECT_EQ(subs.count, 2u);
  // Drive lists: the RAID 10's four drives, the CBOD's one.
  CmlAddressList128 drives;
  ASSERT_EQ(CmlGetUnitDriveList(unit(1, 1), &drives), 0);
  std::vector<int> ports;
  for (uint32_t i = 0; i < drives.count; ++i) ports.push_back(drives.entry[i].b[2]);
  EXPECT_EQ(ports, (std::vector<int>{3, 4, 5, 6}));
  ASSERT_EQ(CmlGetUnitDriveList(unit(1, 2), &drives), 0);
  ASSERT_EQ(drives.count, 1u);
  EXPECT_EQ(drives.entry[0].b[2], 7);
  EXPECT_EQ(CmlGetUnitDriveList(unit(1, 5), &drives), -1);
  EXPECT_EQ(CmlGetLastApiError(), 61u);
  // The unit that holds a drive.
  struct Holder {
    int port;
    const char *address;
  } holders[] = {{1, "02 01 FF 02 00 01 FF FF"}, {4, "02 01 FF 03 01 00 01 FF"}, {7, "02 01 FF 01 02 FF FF FF"},
                 {8, "02 FF FF FF FF FF FF FF"}};
  for (const Holder &h : holders) {
    CmlAddress a;
    ASSERT_EQ(CmlGetDriveUnitAddress(port(1, h.port), &a), 0) << h.port;
    EXPECT_EQ(cmltest::hexOf(a), h.address);
  }
}

// A unit whose status cannot be read is no missing unit: its queries and
// its deletion fail with the read's error, and nothing is deleted.
TEST_F(CmlArvoQueries, AUnitWhoseStatusCannotBeReadIsNoMissingUnit) {
  struct Case {
    const char *what;
    std::function<int()> call;
    uint32_t missingApi;
  } cases[] = {
      {"type", [] { uint32_t t = 0; return CmlGetUnitType(unit(1, 1), &t); }, kCmlApiBadUnit},
      {"drive list", [] { CmlAddressList128 l; return CmlGetUnitDriveList(unit(1, 1), &l); }, 61},
      {"delete", [] { return CmlDeleteUnit(unit(1, 1), 0); }, 59},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    addHook({{"qz", 1}, {"qzParam", "0x3/3"}, {"fwError", "0x010C"}, {"count", 1}});
    CmlClearLastError();
    EXPECT_EQ(c.call(), -1);
    CmlErrorRecord r;
    CmlGetLastError(&r);
    EXPECT_EQ(r.firmwareCode, 0x10Cu) << cmltest::lastErrorText();
    EXPECT_NE(CmlGetLastApiError(), c.missingApi);
    EXPECT_EQ(controller(1)["units"].size(), 3u);
  }
  // A unit that is not there is refused as before.
  uint32_t t = 0;
  EXPECT_EQ(CmlGetUnitType(unit(1, 5), &t), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadUnit);
  EXPECT_EQ(CmlDeleteUnit(unit(1, 5), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), 59u);
}

TEST_F(CmlArvoQueries, SizesProgressAndWriteCache) {
  uint32_t kb = 0;
  ASSERT_EQ(CmlGetUnitStripeSize(unit(1, 0), &kb), 0);
  EXPECT_EQ(kb, 64u);
  ASSERT_EQ(CmlGetUnitStripeSize(unit(1, 1), &kb), 0);
  EXPECT_EQ(kb, 8u);
  // A unit without stripes is refused, never given a size.
  EXPECT_EQ(CmlGetUnitStripeSize(unit(1, 2), &kb), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadStripeConfig);
  uint64_t capacity = 0;
  ASSERT_EQ(CmlGetUnitCapacity(unit(1, 2), &capacity), 0);
  EXPECT_EQ(capacity, 1000000u);
  // One of two sub-units rebuilding at 50 %, the other idle: 75.
  uint32_t percent = 0;
  ASSERT_EQ(CmlGetUnitPercentComplete(unit(1, 1), &percent), 0) << cmltest::lastErrorText();
  EXPECT_EQ(percent, 75u);
  ASSERT_EQ(CmlGetUnitPercentComplete(unit(1, 1, 0), &percent), 0);
  EXPECT_EQ(percent, 50u);
  EXPECT_EQ(CmlGetUnitPercentComplete(unit(1, 2), &percent), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiPercentFailed);
  // Every sub-unit idle gives 0.
  json all = state()["qzControllers"];
  all[0]["units"][1]["status"] = 0xFF;
  all[0]["units"][1]["children"][0]["status"] = 0xFF;
  all[0]["units"][1]["children"][0].erase("progress");
  useControllers(all);
  ASSERT_EQ(CmlGetUnitPercentComplete(unit(1, 1), &percent), 0);
  EXPECT_EQ(percent, 0u);
  // Write cache: on and off on the RAID 5, refused on the CBOD.
  uint8_t cache = 9;
  ASSERT_EQ(CmlEnableWriteCache(unit(1, 0)), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetWriteCacheState(unit(1, 0), &cache), 0);
  EXPECT_EQ(cache, 1);
  EXPECT_EQ(cmltest::stateSeenByAnotherProcess()["qzControllers"][0]["units"][0]["params"].value("writeCache", -1), 1);
  ASSERT_EQ(CmlDisableWriteCache(unit(1, 0)), 0);
  ASSERT_EQ(CmlGetWriteCacheState(unit(1, 0), &cache), 0);
  EXPECT_EQ(cache, 0);
  PortSpy::instance().reset();
  EXPECT_EQ(CmlEnableWriteCache(unit(1, 2)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 42u);
  for (const cmltest::SentArvo &s : PortSpy::instance().arvo) EXPECT_NE(s.packet.opcode, 0x53);
}

TEST_F(CmlArvoQueries, PortsAndDrives) {
  uint32_t ports = 0;
  ASSERT_EQ(CmlGetPortCount(ctrl(1), &ports), 0);
  EXPECT_EQ(ports, 9u);
  ASSERT_EQ(CmlGetMaxUnitCount(ctrl(1), &ports), 0);
  EXPECT_EQ(ports, 9u);
  CmlAddressList128 drives;
  ASSERT_EQ(CmlGetDriveList(ctrl(1), &drives), 0);
  EXPECT_EQ(drives.count, 9u);
  uint8_t status = 7;
  ASSERT_EQ(CmlGetPortStatus(port(1, 255), &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(CmlGetPortStatus(port(1, 8), &status), 0);
  EXPECT_EQ(status, 0xFF);
  char model[64], serial[32];
  ASSERT_EQ(CmlGetDriveModel(port(1, 8), model), 0);
  EXPECT_STREQ(model, "QOV SAS3000");
  ASSERT_EQ(CmlGetDriveSerialNumber(port(1, 8), serial), 0);
  EXPECT_STREQ(serial, "QS8");
  uint64_t sectors = 0;
  ASSERT_EQ(CmlGetDriveCapacity(port(1, 8), &sectors), 0);
  EXPECT_EQ(sectors, 1000000u);
  // A firmware failure: flags and status make the code, older-family source.
  addHook({{"qzParam", "0x208/2"}, {"fwError", "0x0231"}});
  EXPECT_EQ(CmlGetDriveCapacity(port(1, 8), &sectors), -1);
  CmlErrorRecord e;
  CmlGetLastError(&e);
  EXPECT_EQ(e.flags & (kCmlErrArvo | kCmlErrFirmware), kCmlErrArvo | kCmlErrFirmware);
  EXPECT_EQ(e.firmwareCode, 0x231u);
}

}  // namespace
