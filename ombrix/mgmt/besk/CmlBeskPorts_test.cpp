#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/besk/CmlBeskCreate.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/besk/CmlBeskMaintenance.h"
#include "ombrix/mgmt/besk/CmlBeskPorts.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

// RAID 5 (unit 0) on 0-2, a degraded RAID 5 (unit 1) on 3-5 whose drive
// on 3 failed, RAID 0 (unit 2) on 6-7, a spare (unit 3) on 8, a RAID 1
// verifying (unit 4) on 9-10 and degraded on 9, free drives on 11-13,
// port 14 empty; 16 ports.
class CmlBeskPorts : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    use(37);
  }
  void use(int level) {
    json b = besk(0, 8, {{"compatLevel", level}});
    for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) b["drives"].push_back(drive(p, 1000000));
    json u0 = unitOf(0, 5, {member(0), member(1), member(2)});
    u0["stripe"] = 7;
    json failed = member(3);
    failed["status"] = 0;
    json u1 = unitOf(1, 5, {failed, member(4), member(5)});
    u1["stripe"] = 7;
    u1["status"] = 0xEF;
    json u2 = unitOf(2, 0, {member(6), member(7)});
    u2["stripe"] = 7;
    json u3 = {{"number", 3}, {"kind", 13}, {"port", 8}, {"unitCapacity", 1000000}, {"statusFlags", 0}};
    json verifying = member(10);
    verifying["status"] = 0xFB;
    json u4 = unitOf(4, 2, {member(9), verifying});
    u4["status"] = 0xEF;
    u4["concerns"] = 0;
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
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls) {
      const uint8_t op = s.packet.opcode;
      if (op == kCmlOpGetParam || op == kCmlOpSetParam) continue;
      char b[64];
      std::snprintf(b, sizeof b, "%02X/%d u%d %02X %02X m%02X%02X", op, s.packet.commandSize, s.packet.unit,
                    s.packet.count & 0xFF, s.packet.count >> 8, s.packet.command[0], s.packet.command[1]);
      out.push_back(b);
    }
    return out;
  }
  json driveState(int p) {
    const json c = controller(0);
    for (const json &d : c["drives"])
      if (d["port"] == p) return d;
    return json();
  }
  CmlBeskContext ctx_{};
};

TEST_F(CmlBeskPorts, RemoveDriveChecks) {
  struct Case {
    const char *what;
    int port;
    uint32_t api;
    std::vector<std::string> commands;
  } cases[] = {
      {"empty port", 14, 46, {}},
      {"a free drive", 11, 0, {"0A/2 u0 00 0B m0000"}},
      // Before a member is lost: the hot spare would take its place.
      {"a spare: deleted, then off its port", 8, 0, {"15/2 u3 00 00 m0000", "0A/2 u0 00 08 m0000"}},
      {"a drive of a RAID 5 in order", 0, 0, {"0A/2 u0 00 00 m0000"}},
      {"then another of it, now degraded and the drive fine", 1, 48, {}},
      {"a fine drive of a degraded RAID 5", 4, 48, {}},
      {"a drive of a RAID 0", 6, 48, {}},
      {"a verifying drive of a degraded unit", 10, 56, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    CmlClearLastError();
    EXPECT_EQ(CmlBeskRemoveDrive(&ctx_, port(0, c.port)), c.api ? -1 : 0) << cmltest::lastErrorText();
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_EQ(commands(), c.commands);
  }
  EXPECT_EQ(driveState(11)["present"], false);
  EXPECT_EQ(driveState(0)["present"], false);
  const json units = controller(0)["units"];
  EXPECT_EQ(units[0]["status"], 0xEF);
  EXPECT_EQ(units[0]["children"][0]["status"], 0);
  EXPECT_EQ(units.size(), 4u);   // the spare went
}

TEST_F(CmlBeskPorts, ScanAddAutoDetectAndLists) {
  ASSERT_EQ(CmlBeskRemoveDrive(&ctx_, port(0, 11)), 0);
  CmlAddressList128 drives;
  ASSERT_EQ(CmlBeskGetDriveList(&ctx_, ctrl(0), &drives), 0);
  EXPECT_EQ(drives.count, 13u);
  // A drive at the port: in use; an empty one is scanned.
  CmlAddress added;
  CmlClearLastError();
  EXPECT_EQ(CmlBeskAddDrive(&ctx_, port(0, 12), &added), -1);
  EXPECT_EQ(CmlGetLastApiError(), 23u);
  PortSpy::instance().reset();
  ASSERT_EQ(CmlBeskAddDrive(&ctx_, port(0, 11), &added), 0) << cmltest::lastErrorText();
  EXPECT_EQ(cmltest::hexOf(added), "03 00 0B FF FF FF FF FF");
  EXPECT_EQ(commands(), (std::vector<std::string>{"06/6 u0 00 00 m0008"}));
  EXPECT_FALSE(driveState(11).contains("present"));
  // Auto-detect: level 34 sends size 3, level 35 size 6; a bad port is refused.
  for (auto [level, size] : {std::pair{34, 3}, std::pair{35, 6}}) {
    use(level);
    PortSpy::instance().reset();
    CmlAddressList128 l = list({1, 9});
    ASSERT_EQ(CmlBeskSetPortAutoDetect(&ctx_, &l, 1), 0) << cmltest::lastErrorText();
    EXPECT_EQ(commands(), (std::vector<std::string>{"06/" + std::to_string(size) + " u0 01 00 m0202"}));
    EXPECT_EQ(controller(0)["autoDetect"], json::parse("[1,9]"));
  }
  // A level that cannot be read decides no size: nothing is sent, the
  // read's error stays.
  {
    use(37);
    addHook({{"qzParam", "0x402/11"}, {"fwError", "0x010C"}});
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddressList128 l = list({1, 9});
    EXPECT_EQ(CmlBeskSetPortAutoDetect(&ctx_, &l, 1), -1);
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, 0x010Cu);
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(controller(0).contains("autoDetect"));
    use(35);
  }
  CmlAddressList128 bad = list({1});
  bad.entry[0].b[2] = 130;
  CmlClearLastError();
  PortSpy::instance().reset();
  EXPECT_EQ(CmlBeskSetPortAutoDetect(&ctx_, &bad, 1), -1);
  EXPECT_EQ(CmlGetLastApiError(), 24u);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  CmlAddressList128 none = list({});
  EXPECT_EQ(CmlBeskScanDriveList(&ctx_, &none), 0);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  CmlAddressList128 ports;
  ASSERT_EQ(CmlBeskGetPortList(&ctx_, ctrl(0), &ports), 0);
  EXPECT_EQ(ports.count, 16u);
  EXPECT_EQ(CmlBeskIsPortIndexValid(&ctx_, ctrl(0), 15), 1);
  EXPECT_EQ(CmlBeskIsPortIndexValid(&ctx_, ctrl(0), 16), 0);
}

TEST_F(CmlBeskPorts, ExportImportAndRescan) {
  // Export keeps the unit on its drives; the drives carry a configuration.
  ASSERT_EQ(CmlBeskDeleteUnit(&ctx_, unit(0, 0), 0, kCmlDeleteExport), 0) << cmltest::lastErrorText();
  EXPECT_EQ(controller(0)["exportedUnits"].size(), 1u);
  struct Case {
    const char *what;
    CmlAddressList128 drives;
    uint32_t api;
  } refusals[] = {
      {"no drives", list({}), 36},
      {"listed twice", list({0, 1, 0}), 65},
      {"empty port", list({0, 14}), 39},
      {"a drive in use", list({0, 4}), 41},
  };
  for (const Case &c : refusals) {
    SCOPED_TRACE(c.what);
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddressList128 units;
    EXPECT_EQ(CmlBeskImportUnit(&ctx_, &c.drives, 0, &units, nullptr), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_TRUE(commands().empty());
  }
  // A rescan finds the exported drives and imports their unit at the
  // lowest free number; a free drive with no configuration stays out.
  CmlAddressList128 units, left, dropped, unread;
  ASSERT_EQ(CmlBeskRescanController(&ctx_, ctrl(0), 1, &units, &left, &dropped, &unread), 0)
      << cmltest::lastErrorText();
  ASSERT_EQ(units.count, 1u);
  EXPECT_EQ(units.entry[0].b[4], 0);
  EXPECT_EQ(left.count, 0u);
  EXPECT_EQ(unread.count, 0u);
  EXPECT_FALSE(controller(0).contains("exportedUnits"));
  // Nothing new: both lists empty.
  ASSERT_EQ(CmlBeskRescanController(&ctx_, ctrl(0), 1, &units, &left, &dropped, &unread), 0);
  EXPECT_EQ(units.count, 0u);
  EXPECT_EQ(left.count, 0u);
  // Export again and import by naming the drives: the host learns of it.
  ASSERT_EQ(CmlBeskDeleteUnit(&ctx_, unit(0, 0), 1, kCmlDeleteExport), 0);
  EXPECT_EQ(controller(0)["hostView"].size(), 3u);
  CmlAddressList128 drives = list({0, 1, 2});
  ASSERT_EQ(CmlBeskImportUnit(&ctx_, &drives, 1, &units, &unread), 0) << cmltest::lastErrorText();
  ASSERT_EQ(units.count, 1u);
  EXPECT_EQ(unread.count, 0u);
  EXPECT_EQ(controller(0)["hostView"].size(), 4u);
}

// An imported unit is told to the host when its status flags ask for it.
// Flags that cannot be read tell the host nothing, and a notice that fails
// (its LUN count unreadable) leaves the host without it: either way the
// unit is listed, named as unread, and the import fails with the error.
TEST_F(CmlBeskPorts, ImportTellsTheHostOnlyOfUnitsItCouldRead) {
  const struct {
    const char *param;  // the reading that fails, none for the plain import
    bool told;
  } cases[] = {{nullptr, true}, {"0x300/3", false}, {"0x300/16", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.param ? c.param : "no failure");
    use(37);
    ASSERT_EQ(CmlBeskDeleteUnit(&ctx_, unit(0, 0), 1, kCmlDeleteExport), 0) << cmltest::lastErrorText();
    const size_t seen = controller(0)["hostView"].size();
    if (c.param) addHook({{"qzParam", c.param}, {"fwError", "0x010C"}});
    CmlClearLastError();
    CmlAddressList128 drives = list({0, 1, 2}), units, unread;
    EXPECT_EQ(CmlBeskImportUnit(&ctx_, &drives, 1, &units, &unread), c.told ? 0 : -1);
    CmlErrorRecord error;
    CmlGetLastError(&error);
    EXPECT_EQ(error.firmwareCode, c.told ? 0u : 0x010Cu);
    ASSERT_EQ(units.count, 1u);
    EXPECT_EQ(units.entry[0].b[4], 0);
    std::vector<int> unreadNumbers;
    for (uint32_t i = 0; i < unread.count && i < 128; ++i) unreadNumbers.push_back(unread.entry[i].b[4]);
    EXPECT_EQ(unreadNumbers, c.told ? std::vector<int>{} : std::vector<int>{0});
    EXPECT_EQ(controller(0)["hostView"].size(), c.told ? seen + 1 : seen);
  }
}

// The RAID 0 u2 (drives 6 and 7) has status flags that ask for a drop: a
// rescan drops it and takes it back from its drives. A reading that fails
// fails the rescan with the firmware's error; before the first drop nothing
// is dropped, after it the rescan goes on and names the unit it could not
// take back.
TEST_F(CmlBeskPorts, RescanFailsOnAFailedReadingAndNamesWhatItDropped) {
  struct Case {
    const char *param;  // the reading that fails, none for the plain rescan
    bool dropped;       // u2 was dropped before the reading failed
    bool takenBack;
    std::vector<int> left;  // drives taken in that no new unit holds
    // The failures it went on past, each as what and the byte of its
    // object's number (the unit's, or the port's), first to last.
    std::vector<std::pair<uint32_t, int>> failures;
  } cases[] = {
      {nullptr, true, true, {}, {}},
      // The unit list; the port count behind the port list: named, the
      // rescan ends.
      {"0x3/3", false, false, {}, {{kCmlRescanLists, 0xFF}}},
      {"0x403/3", false, false, {}, {{kCmlRescanLists, 0xFF}}},
      {"0x302/3", false, false, {}, {{kCmlRescanUnitRead, 2}}},   // u2's status flags
      // The ports' status: the scan (of the controller, no number), the
      // removal of u2's drives, and every port.
      {"0x2/3", true, false, {}, {{kCmlRescanScan, 0xFF}, {kCmlRescanDriveRemove, 6}, {kCmlRescanDriveRemove, 7},
                                  {kCmlRescanPortRead, 0}, {kCmlRescanPortRead, 1}, {kCmlRescanPortRead, 2}, {kCmlRescanPortRead, 3},
                                  {kCmlRescanPortRead, 4}, {kCmlRescanPortRead, 5}, {kCmlRescanPortRead, 6}, {kCmlRescanPortRead, 7},
                                  {kCmlRescanPortRead, 8}, {kCmlRescanPortRead, 9}, {kCmlRescanPortRead, 10}, {kCmlRescanPortRead, 11},
                                  {kCmlRescanPortRead, 12}, {kCmlRescanPortRead, 13}, {kCmlRescanPortRead, 14}, {kCmlRescanPortRead, 15}}},
      // The unit of u2's drive on port 6: the drive on 7 alone is taken in.
      {"0x206/11", true, false, {7}, {{kCmlRescanDriveRemove, 6}, {kCmlRescanPortRead, 6}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.param ? c.param : "no failure");
    use(37);
    json all = state()["qzControllers"];
    all[0]["units"][2]["statusFlags"] = 4;
    useControllers(all);
    if (c.param) addHook({{"qzParam", c.param}, {"fwError", "0x010C"}});
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddressList128 units, left, dropped, unread;
    auto failures = std::make_unique<CmlRescanFailures>();
    const int rc =
        CmlBeskRescanController(&ctx_, ctrl(0), 0, &units, &left, &dropped, &unread, failures.get());
    CmlErrorRecord error;
    CmlGetLastError(&error);
    std::vector<std::pair<uint32_t, int>> met;
    for (uint32_t i = 0; i < failures->count; ++i) {
      const CmlRescanFailure &f = failures->failure[i];
      met.emplace_back(f.what, f.object.b[0] == kCmlAddrUnit ? f.object.b[4] : f.object.b[2]);
      EXPECT_EQ(f.record.firmwareCode, 0x010Cu);
    }
    EXPECT_EQ(failures->missed, 0u);
    EXPECT_EQ(met, c.failures);
    EXPECT_EQ(rc, c.param ? -1 : 0) << cmltest::lastErrorText();
    EXPECT_EQ(error.firmwareCode, c.param ? 0x010Cu : 0u);
    std::vector<int> found, gone, numbers, spare;
    for (uint32_t i = 0; i < units.count; ++i) found.push_back(units.entry[i].b[4]);
    for (uint32_t i = 0; i < dropped.count; ++i) gone.push_back(dropped.entry[i].b[4]);
    for (uint32_t i = 0; i < left.count; ++i) spare.push_back(left.entry[i].b[2]);
    const json after = controller(0);
    for (const json &u : after["units"]) numbers.push_back(u["number"].get<int>());
    EXPECT_EQ(found, c.takenBack ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_EQ(gone, c.dropped && !c.takenBack ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_EQ(numbers, c.dropped && !c.takenBack ? (std::vector<int>{0, 1, 3, 4}) : (std::vector<int>{0, 1, 2, 3, 4}));
    const std::vector<std::string> sent = commands();
    const bool deleted = std::any_of(sent.begin(), sent.end(), [](const std::string &s) { return s.rfind("15/", 0) == 0; });
    EXPECT_EQ(deleted, c.dropped);
    EXPECT_EQ(spare, c.left);
  }
}

}  // namespace
