#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskUnitQueries.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

// RAID 5 (unit 0) on ports 0-2, a degraded RAID 1 (unit 1) whose member
// on port 3 failed, RAID 6 (unit 2) on 5-9, a single disk (unit 3) on 10,
// a spare (unit 4) on 11, free drives on 12 to 15.
class CmlBeskMaintain : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"featureWord", 2}});
    for (int p = 0; p < 16; ++p) b["drives"].push_back(drive(p, 1000000));
    json u0 = unitOf(0, 5, {member(0), member(1), member(2)});
    u0["stripe"] = 7;
    json failed = member(3);
    failed["status"] = 0;
    json u1 = unitOf(1, 2, {failed, member(4)});
    u1["status"] = 0xEF;
    json u2 = unitOf(2, 7, {member(5), member(6), member(7), member(8), member(9)});
    u2["stripe"] = 7;
    u2["parity"] = {{{"status", 0xFF}}};
    json u3 = {{"number", 3}, {"kind", 11}, {"port", 10}, {"capacity", 1000000}, {"unitCapacity", 1000000}};
    json u4 = {{"number", 4}, {"kind", 13}, {"port", 11}, {"unitCapacity", 1000000}, {"statusFlags", 0}};
    b["units"] = {u0, u1, u2, u3, u4};
    useControllers(json::array({b}));
  }
  static CmlAddressList128 list(std::initializer_list<int> ports) {
    CmlAddressList128 l;
    std::memset(&l, 0xFF, sizeof l);
    l.count = 0;
    for (int p : ports) l.entry[l.count++] = port(0, p);
    return l;
  }
  static std::vector<int> ports(const CmlAddressList128 &l) {
    std::vector<int> v;
    for (uint32_t i = 0; i < l.count; ++i) v.push_back(l.entry[i].b[2]);
    return v;
  }
  std::vector<int> unitNumbers() {
    std::vector<int> n;
    const json c = controller(0);
    for (const json &u : c["units"]) n.push_back(u["number"]);
    return n;
  }
  json unitState(int number) {
    const json c = controller(0);
    for (const json &u : c["units"])
      if (u["number"] == number) return u;
    return json();
  }
  // Opcode and unit of every unit command sent, with byte 134 and 135.
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls) {
      const uint8_t op = s.packet.opcode;
      if (op == kCmlOpGetParam || op == kCmlOpSetParam) continue;
      char b[48];
      std::snprintf(b, sizeof b, "%02X u%d %02X %02X", op, s.packet.unit, s.packet.count & 0xFF, s.packet.count >> 8);
      out.push_back(b);
    }
    return out;
  }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskMaintain, UnitAndDriveLists) {
  CmlAddressList128 units;
  ASSERT_EQ(CmlBeskGetUnitList(&ctx_, ctrl(0), &units), 0);
  std::vector<int> numbers;
  for (uint32_t i = 0; i < units.count; ++i) numbers.push_back(units.entry[i].b[4]);
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(cmltest::hexOf(units.entry[2]), "02 00 FF 01 02 FF FF FF");
  struct Case {
    CmlAddress a;
    std::vector<int> ports;
  } cases[] = {
      {unit(0, 0), {0, 1, 2}},
      {unit(0, 1), {3, 4}},
      {unit(0, 1, 1), {4}},
      {unit(0, 2), {5, 6, 7, 8, 9}},   // no parity or volume record among them
      {unit(0, 3), {10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(cmltest::hexOf(c.a));
    CmlAddressList128 l;
    ASSERT_EQ(CmlBeskGetUnitDriveList(&ctx_, c.a, &l), 0) << cmltest::lastErrorText();
    EXPECT_EQ(ports(l), c.ports);
  }
  uint8_t a = 0, b = 0;
  ASSERT_EQ(CmlBeskGetRaid6States(&ctx_, unit(0, 2), &a, &b), 0);
  EXPECT_EQ(a, 0xFF);
  EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(CmlBeskGetRaid6States(&ctx_, unit(0, 0), &a, &b), -1);
}

TEST_F(CmlBeskMaintain, VerifyStartAndStop) {
  struct Case {
    const char *what;
    CmlAddress a;
    int stop;
    uint32_t api;          // 0: sent
    const char *command;
    int status;            // the unit's status afterwards
  } cases[] = {
      {"start on a unit in order", unit(0, 0), 0, 0, "05 u0 00 01", 0xFB},
      {"start again", unit(0, 0), 0, 72, nullptr, 0xFB},
      {"stop", unit(0, 0), 1, 0, "05 u0 00 80", 0xFF},
      {"stop when not verifying", unit(0, 0), 1, 72, nullptr, 0xFF},
      {"start on a degraded unit", unit(0, 1), 0, 72, nullptr, 0xEF},
      {"RAID 6 start", unit(0, 2), 0, 0, "05 u2 00 01", 0xFB},
      {"RAID 6 stop", unit(0, 2), 1, 0, "05 u2 00 80", 0xFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    CmlClearLastError();
    EXPECT_EQ(CmlBeskVerifyUnit(&ctx_, c.a, c.stop), c.api ? -1 : 0) << cmltest::lastErrorText();
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_EQ(commands(), c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    EXPECT_EQ(unitState(c.a.b[4]).value("status", 0xFF), c.status);
  }
}

TEST_F(CmlBeskMaintain, RebuildOntoAFreeDriveASpareAndRefusals) {
  struct Case {
    const char *what;
    int unit;
    std::vector<int> drives;
    uint32_t api;
    std::vector<std::string> commands;
    json hook = nullptr;  // a reading that fails: its own error, nothing sent
  } cases[] = {
      {"a unit in order", 0, {12}, 49, {}},
      {"onto a member of another unit", 1, {0}, 53, {}},
      {"onto a single disk", 1, {10}, 53, {}},
      {"onto a spare whose kind cannot be read", 1, {11}, 0, {},
       {{"qzParam", "0x304/9"}, {"after", 1}, {"fwError", "0x010C"}, {"count", 1}}},
      {"onto a free drive: a CBOD first", 1, {12}, 0, {"74 u0 14 00", "09 u1 05 00", "17 u1 80 00"}},
      {"while it rebuilds", 1, {13}, 50, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.hook.is_null()) addHook(c.hook);
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddressList128 drives = list({});
    for (int p : c.drives) drives.entry[drives.count++] = port(0, p);
    const bool fails = c.api != 0 || !c.hook.is_null();
    EXPECT_EQ(CmlBeskRebuildUnit(&ctx_, unit(0, c.unit), &drives), fails ? -1 : 0) << cmltest::lastErrorText();
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_EQ(cmltest::lastErrorText().find("0x010C") != std::string::npos, !c.hook.is_null());
    EXPECT_EQ(commands(), c.commands);
  }
  // The rebuilt member is the new drive; its CBOD is gone.
  json u1 = unitState(1);
  EXPECT_EQ(u1["status"], 0xDF);
  EXPECT_EQ(u1["children"][0]["port"], 12);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
  uint32_t percent = 0;
  uint8_t running = 0;
  ASSERT_EQ(CmlBeskGetUnitTaskRunning(&ctx_, unit(0, 1), &running), 0);
  EXPECT_EQ(running, 1);
  ASSERT_EQ(CmlBeskGetUnitPercentComplete(&ctx_, unit(0, 1), &percent), 0);
  EXPECT_EQ(percent, 0u);
}

TEST_F(CmlBeskMaintain, RebuildOntoASpareAndTheDriveAParityRecordNames) {
  CmlAddressList128 drives = list({11});
  ASSERT_EQ(CmlBeskRebuildUnit(&ctx_, unit(0, 1), &drives), 0) << cmltest::lastErrorText();
  EXPECT_EQ(commands(), (std::vector<std::string>{"09 u1 04 00", "17 u1 80 00"}));
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(unitState(1)["children"][0]["port"], 11);
  // A RAID 6 unit whose header and parity records concern members 1 and 3;
  // the member a record names lies in the descriptor's 195 records: a
  // recovering header (record 0, one parity record after it) concerning
  // member 192 names the last record, 194 (unused, so no port), one more
  // lies past it.
  json b = controller(0);
  b["units"][2]["parity"] = {{{"status", 0xDF}, {"concerns", 3}}};
  b["units"][2]["children"][1]["status"] = 0;
  struct Case {
    int status;
    int concerns;
    int index;
    int rc;
    const char *drive;    // the answer; left alone on failure
  } cases[] = {{0xEF, 1, 0, 0, "03 00 06 FF FF FF FF FF"},
               {0xEF, 1, 1, 0, "03 00 08 FF FF FF FF FF"},
               {0xEF, 1, 2, -1, "00 00 00 00 00 00 00 00"},
               {0xBF, 192, 0, 0, "03 00 FF FF FF FF FF FF"},
               {0xBF, 193, 0, -1, "00 00 00 00 00 00 00 00"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.concerns) + "/" + std::to_string(c.index));
    b["units"][2]["status"] = c.status;
    b["units"][2]["concerns"] = c.concerns;
    useControllers(json::array({b}));
    CmlAddress parity = unit(0, 2);
    parity.b[0] = kCmlAddrParity;
    parity.b[2] = static_cast<uint8_t>(c.index);
    CmlAddress drive;
    std::memset(&drive, 0, sizeof drive);
    EXPECT_EQ(CmlBeskGetUnitRebuildDrive(&ctx_, parity, &drive), c.rc);
    EXPECT_EQ(cmltest::hexOf(drive), c.drive);
  }
}

TEST_F(CmlBeskMaintain, MigrateChecksThenMoves) {
  struct Case {
    const char *what;
    std::vector<int> drives;
    uint32_t type, stripe;
    uint32_t api;
  } cases[] = {
      {"same drives, type and stripe", {0, 1, 2}, 5, 7, 91},
      {"same drives in another order", {2, 0, 1}, 5, 7, 91},
      {"fewer drives", {0, 1}, 5, 7, 105},
      {"a drive of another unit", {0, 1, 2, 10}, 5, 7, 31},
      {"RAID 6 with 16 KB stripes", {0, 1, 2, 12, 13}, 7, 5, 27},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddressList128 drives = list({});
    for (int p : c.drives) drives.entry[drives.count++] = port(0, p);
    EXPECT_EQ(CmlBeskMigrateUnit(&ctx_, unit(0, 0), &drives, c.type, c.stripe, 0, 0), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_TRUE(commands().empty());
  }
  // A fourth drive: the unit migrates, holding both layouts.
  PortSpy::instance().reset();
  CmlAddressList128 drives = list({0, 1, 2, 12});
  ASSERT_EQ(CmlBeskMigrateUnit(&ctx_, unit(0, 0), &drives, 5, 7, 0, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(commands(), (std::vector<std::string>{"6F u0 64 00"}));
  uint32_t type = 0;
  ASSERT_EQ(CmlBeskGetUnitType(&ctx_, unit(0, 0), &type), 0);
  EXPECT_EQ(type, 32u);
  CmlAddressList128 l;
  ASSERT_EQ(CmlBeskGetUnitDriveList(&ctx_, unit(0, 0), &l), 0) << cmltest::lastErrorText();
  EXPECT_EQ(ports(l), (std::vector<int>{0, 1, 2, 12}));
  EXPECT_EQ(unitState(0)["destinationCapacity"], 3000000);
}

TEST_F(CmlBeskMaintain, MirrorASingleDiskSplitAMirror) {
  // RAID 1 from the single disk: a CBOD of the free drive joins it.
  PortSpy::instance().reset();
  CmlAddressList128 drives = list({10, 15});
  ASSERT_EQ(CmlBeskMigrateUnit(&ctx_, unit(0, 3), &drives, 2, 0, 0, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(commands(), (std::vector<std::string>{"74 u0 14 00", "6F u3 00 00"}));
  json u3 = unitState(3);
  EXPECT_EQ(u3["kind"], 2);
  EXPECT_EQ(u3["status"], 0xDF);
  EXPECT_EQ(u3["children"][1]["port"], 15);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
  // Only mirrors split.
  CmlAddressList128 made, unread;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskSplitMirror(&ctx_, unit(0, 0), 0, &made, &unread), -1);
  EXPECT_EQ(CmlGetLastApiError(), 80u);
  // A unit that is not there: the type read's own error, nothing sent.
  uint32_t type = 0;
  CmlClearLastError();
  ASSERT_EQ(CmlBeskGetUnitType(&ctx_, unit(0, 40), &type), -1);
  CmlErrorRecord missing;
  CmlGetLastError(&missing);
  ASSERT_NE(CmlGetLastApiError(), 80u);
  PortSpy::instance().reset();
  CmlClearLastError();
  EXPECT_EQ(CmlBeskSplitMirror(&ctx_, unit(0, 40), 0, &made, &unread), -1);
  CmlErrorRecord split;
  CmlGetLastError(&split);
  EXPECT_EQ(split.flags, missing.flags);
  EXPECT_EQ(split.apiCode, missing.apiCode);
  EXPECT_EQ(split.firmwareCode, missing.firmwareCode);
  EXPECT_TRUE(commands().empty());
  // A mirror in order splits into two single disks; the host learns of the new one.
  drives = list({13, 14});
  CmlAddress mirror;
  ASSERT_EQ(CmlBeskCreateUnit(&ctx_, &drives, 2, 0, 0, &mirror, 0, 0, nullptr, 0), 0);
  // A new mirror is initialising first, and is not yet in order; once its
  // initialisation is done (a minute for these drives) it splits.
  EXPECT_EQ(unitState(5)["status"], 0xF7);
  CmlClearLastError();
  EXPECT_EQ(CmlBeskSplitMirror(&ctx_, mirror, 1, &made, &unread), -1);
  CmlErrorRecord busy;
  CmlGetLastError(&busy);
  EXPECT_EQ(busy.firmwareCode, 0x012Au);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  advance(60);
  EXPECT_EQ(unitState(5).value("status", 0xFF), 0xFF);
  ASSERT_EQ(CmlBeskSplitMirror(&ctx_, mirror, 1, &made, &unread), 0) << cmltest::lastErrorText();
  ASSERT_EQ(made.count, 1u);
  EXPECT_EQ(made.entry[0].b[4], 6);
  EXPECT_EQ(unread.count, 0u);
  EXPECT_EQ(unitState(5)["kind"], 11);
  EXPECT_EQ(unitState(6)["kind"], 11);
  EXPECT_EQ(unitState(6)["port"], 14);
  const json host = controller(0)["hostView"];
  EXPECT_NE(std::find(host.begin(), host.end(), json::parse("[6,0]")), host.end()) << host.dump();
}

}  // namespace
