#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/arvo/CmlArvoConfig.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/arvo/CmlArvoUnits.h"
#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentArvo;
using nlohmann::json;

uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Generation 3 (controller 2), 12 ports: a RAID 5 (unit 0) on 0-2 whose
// member on port 2 is degraded, a CBOD (unit 1) on 3, a RAID 10 (unit 2)
// of mirrors 4+5 and 6+7 whose member on port 7 is degraded, free drives
// on 8-11 (drive 11 is small); a Besk controller 0 beside it.
class CmlArvoConfig : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json a = arvo(2);
    a["params"]["ports"] = 12;
    const uint64_t sizes[12] = {1000000, 1000000, 1000000, 1000000, 1000000, 1000000,
                                1000000, 1000000, 1000000, 2000000, 3000000, 50000};
    for (int p = 0; p < 12; ++p) a["drives"].push_back(drive(p, sizes[p]));
    json bad = member(2, 997888);
    bad["status"] = 0xEF;
    json u0 = unitOf(0, 5, {member(0, 997888), member(1, 997888), bad}, 1995776);
    u0["stripe"] = 7;
    u0["status"] = 0xEF;
    json u1 = {{"number", 1}, {"kind", 12}, {"port", 3}, {"unitCapacity", 1000000}};
    json m0 = unitOf(0, 2, {member(4, 997888), member(5, 997888)});
    m0.erase("number");
    json badRaid10 = member(7, 997888);
    badRaid10["status"] = 0xEF;
    json m1 = unitOf(0, 2, {member(6, 997888), badRaid10});
    m1.erase("number");
    m1["status"] = 0xEF;
    json u2 = unitOf(2, 6, {m0, m1}, 1995776);
    u2["stripe"] = 7;
    u2["status"] = 0xEF;
    a["units"] = {u0, u1, u2};
    json b = besk(0, 8);
    b["drives"] = {drive(0)};
    useControllers(json::array({b, a}));
  }
  static CmlAddressList128 list(std::initializer_list<int> ports, int controller = 2) {
    CmlAddressList128 l;
    std::memset(&l, 0xFF, sizeof l);
    l.count = 0;
    for (int p : ports) l.entry[l.count++] = port(controller, p);
    return l;
  }
  // The opcodes of the older-family commands sent other than parameter reads.
  static std::vector<int> commands() {
    std::vector<int> out;
    for (const SentArvo &s : PortSpy::instance().arvo)
      if (s.packet.opcode != 0x52) out.push_back(s.packet.opcode);
    return out;
  }
  static const SentArvo *sent(uint8_t opcode) {
    for (const SentArvo &s : PortSpy::instance().arvo)
      if (s.packet.opcode == opcode) return &s;
    return nullptr;
  }
  std::vector<int> unitNumbers() {
    std::vector<int> n;
    const json s = cmltest::stateSeenByAnotherProcess();
    for (const json &u : s["qzControllers"][1]["units"]) n.push_back(u["number"]);
    return n;
  }
};

TEST_F(CmlArvoConfig, CreateRefusalsSendNothingAndKeepCbodUnits) {
  struct Case {
    const char *name;
    uint32_t type, stripe;
    CmlAddressList128 drives;
    uint32_t api;  // 0: the failed reading's own error
    json hook = nullptr;
  };
  CmlAddressList128 mixed = list({8, 9});
  mixed.entry[1] = port(0, 0);
  const std::vector<Case> cases = {
      {"type 3", 3, 0, list({8, 9}), 25},
      {"RAID 10 of five", 6, 7, list({8, 9, 10, 11, 3}), 26},
      {"RAID 1 of three", 2, 0, list({8, 9, 10}), 26},
      {"RAID 5 stripe 5", 5, 5, list({8, 9, 10}), 27},
      {"RAID 0 stripe 12", 0, 12, list({8, 9}), 27},
      {"two controllers", 2, 0, mixed, 28},
      {"port twice", 2, 0, list({8, 8}), 29},
      // At its first entry, before the unit it belongs to is looked at.
      {"a RAID 5 member twice around another", 0, 7, list({1, 8, 1}), 29},
      {"CBOD then a RAID 5 member", 2, 0, list({3, 1}), 31},
      {"a CBOD whose kind cannot be read", 2, 0, list({3, 8}), 0,
       {{"qzParam", "0x301/5"}, {"after", 1}, {"fwError", "0x010C"}, {"count", 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.hook.is_null()) addHook(c.hook);
    PortSpy::instance().reset();
    CmlClearLastError();
    CmlAddress made;
    EXPECT_EQ(CmlCreateUnit(&c.drives, c.type, c.stripe, 0, &made), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_EQ(cmltest::lastErrorText().find("0x010C") != std::string::npos, c.api == 0) << cmltest::lastErrorText();
    EXPECT_TRUE(commands().empty());
  }
  // The CBOD on port 3 is still there after the refusal.
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
  // A volume size is refused on this generation, never dropped.
  CmlAddressList128 two = list({8, 9});
  CmlAddress made;
  PortSpy::instance().reset();
  EXPECT_EQ(CmlCreateUnitWithVolume(&two, 2, 0, 0, &made, 1000, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  EXPECT_TRUE(PortSpy::instance().nothingSent());
}

TEST_F(CmlArvoConfig, DescriptorsOfNewUnits) {
  // RAID 10 of drives of 1, 1, 2 and 3 million sectors, stripe code 7.
  json all = state()["qzControllers"];
  all[1]["units"] = json::array();
  useControllers(all);
  CmlAddressList128 four = list({8, 9, 10, 0});
  CmlAddress made;
  ASSERT_EQ(CmlCreateUnit(&four, 6, 7, 0, &made), 0) << cmltest::lastErrorText();
  const SentArvo *s = sent(0x54);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->packet.count, 96);
  ASSERT_EQ(s->data.size(), 312u);
  const uint8_t *d = s->data.data();
  EXPECT_EQ(d[0], 2);
  EXPECT_EQ(d[1], 6);
  EXPECT_EQ(le32(d + 8), 1995776u);
  EXPECT_EQ(d[12], 0xFF);
  EXPECT_EQ(le32(d + 24 + 8), 997952u);
  EXPECT_EQ(le32(d + 24 + 12 + 8), 997888u);
  EXPECT_EQ(d[24 + 36 + 24 + 2], 0);  // sub-unit 1, member 1: the fourth drive's port
  EXPECT_EQ(cmltest::hexOf(made), "02 02 FF 01 00 FF FF FF");
  uint32_t type = 0;
  ASSERT_EQ(CmlGetUnitType(made, &type), 0);
  EXPECT_EQ(type, 6u);
  uint8_t cache = 0;
  ASSERT_EQ(CmlGetWriteCacheState(made, &cache), 0);
  EXPECT_EQ(cache, 1) << "a new unit's write cache is on";
  // RAID 1 of two 4,000,000-sector drives would carry 3,997,952; here two
  // of 1,000,000: 997,952 in the header and in both entries.
  PortSpy::instance().reset();
  CmlAddressList128 two = list({1, 2});
  ASSERT_EQ(CmlCreateUnit(&two, 2, 0, 0, &made), 0) << cmltest::lastErrorText();
  s = sent(0x54);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->packet.count, 36);
  EXPECT_EQ(le32(s->data.data() + 8), 997952u);
  EXPECT_EQ(le32(s->data.data() + 12 + 8), 997952u);
  EXPECT_EQ(le32(s->data.data() + 24 + 8), 997952u);
}

// A descriptor is read back in one parameter read of at most 255 bytes: a
// unit whose descriptor is longer is refused before anything is sent, and
// every unit made reads back and goes again.
TEST_F(CmlArvoConfig, OnlyUnitsWhoseDescriptorReadsBackAreMade) {
  json a = arvo(2);
  a["params"]["ports"] = 16;
  for (int p = 0; p < 16; ++p) a["drives"].push_back(drive(p, 1000000));
  a["units"] = {{{"number", 0}, {"kind", 12}, {"port", 15}, {"unitCapacity", 1000000}}};
  struct Case {
    const char *name;
    uint32_t type, stripe, drives;
    uint32_t length;  // 0: refused
  } cases[] = {
      {"RAID 10 of 12", 6, 7, 12, 240},
      {"RAID 10 of 14", 6, 7, 14, 0},
      {"RAID 10 of 16", 6, 7, 16, 0},
      {"RAID 0 of 16", 0, 7, 16, 204},
      {"RAID 5 of 16", 5, 7, 16, 204},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    json b = besk(0, 8);
    b["drives"] = {drive(0)};
    useControllers(json::array({b, a}));
    // The CBOD's drive last: a refusal keeps it.
    CmlAddressList128 drives = list({});
    for (uint32_t i = 0; i < c.drives; ++i) drives.entry[drives.count++] = port(2, 16 - c.drives + i);
    CmlClearLastError();
    CmlAddress made;
    const int rc = CmlCreateUnit(&drives, c.type, c.stripe, 0, &made);
    const SentArvo *create = sent(0x54);
    if (!c.length) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument) << cmltest::lastErrorText();
      EXPECT_TRUE(commands().empty());
      EXPECT_EQ(unitNumbers(), (std::vector<int>{0}));
      continue;
    }
    ASSERT_EQ(rc, 0) << cmltest::lastErrorText();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->packet.count, c.length);
    uint32_t type = 0;
    ASSERT_EQ(CmlGetUnitType(made, &type), 0) << cmltest::lastErrorText();
    EXPECT_EQ(type, c.type);
    CmlAddressList128 members;
    ASSERT_EQ(CmlGetUnitDriveList(made, &members), 0) << cmltest::lastErrorText();
    EXPECT_EQ(members.count, c.drives);
    ASSERT_EQ(CmlDeleteUnit(made, 0), 0) << cmltest::lastErrorText();
    EXPECT_EQ(unitNumbers(), (std::vector<int>{}));
  }
}

TEST_F(CmlArvoConfig, ACbodDriveIsFreedOnlyOnceEveryCheckPassed) {
  CmlAddressList128 two = list({3, 8});
  CmlAddress made;
  ASSERT_EQ(CmlCreateUnit(&two, 2, 0, 0, &made), 0) << cmltest::lastErrorText();
  const std::vector<int> ops = commands();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0], 0x15) << "the CBOD goes";
  EXPECT_EQ(ops[1], 0x54) << "right before the create";
  EXPECT_EQ(made.b[4], 1) << "the lowest free number";
  CmlAddressList128 drives;
  ASSERT_EQ(CmlGetUnitDriveList(made, &drives), 0);
  ASSERT_EQ(drives.count, 2u);
  EXPECT_EQ(drives.entry[0].b[2], 3);
}

// An imported unit is told to the host when its status flags ask for it.
// Flags that cannot be read tell the host nothing, and a notice that cannot
// be written leaves the host without it: either way the unit is listed,
// named as unread, and the import fails with the error (it said success,
// and the host was told of a unit it may not see or was never told).
TEST_F(CmlArvoConfig, AnImportedUnitIsToldOnlyWhenItCouldBeRead) {
  const struct {
    const char *what;
    bool flagsUnread;
    bool noticeFails;
  } cases[] = {{"read and told", false, false}, {"flags unread", true, false}, {"notice fails", false, true}};
  const json all = state()["qzControllers"];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(all);
    ASSERT_EQ(CmlExportUnit(unit(2, 0), 1), 0) << cmltest::lastErrorText();
    ASSERT_EQ(controller(2)["hostView"], json::parse("[[1,0],[2,0]]"));
    // The unit table: read before the import, after it, then for the flags.
    if (c.flagsUnread) addHook({{"qz", 2}, {"qzParam", "0x3/3"}, {"after", 2}, {"fwError", "0x010C"}, {"count", 1}});
    if (c.noticeFails) PortSpy::instance().failOpen = {"/proc/scsi/scsi", "/sys/class/scsi_host/host2/scan"};
    CmlAddressList128 three = list({0, 1, 2});
    CmlAddressList128 found, unread;
    CmlClearLastError();
    const bool told = !c.flagsUnread && !c.noticeFails;
    EXPECT_EQ(CmlArvoImportUnit(&gCmlArvo, &three, 1, &found, &unread), told ? 0 : -1);
    PortSpy::instance().failOpen.clear();
    EXPECT_EQ(cmltest::lastErrorText().find("0x010C") != std::string::npos, c.flagsUnread) << cmltest::lastErrorText();
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found.entry[0].b[4], 0);
    std::vector<int> unreadNumbers;
    for (uint32_t i = 0; i < unread.count && i < 128; ++i) unreadNumbers.push_back(unread.entry[i].b[4]);
    EXPECT_EQ(unreadNumbers, told ? std::vector<int>{} : std::vector<int>{0});
    EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(controller(2)["hostView"], told ? json::parse("[[1,0],[2,0],[0,0]]") : json::parse("[[1,0],[2,0]]"));
  }
}

// A CBOD that cannot be deleted still holds its drive: the create fails
// with the deletion's error and is not sent.
TEST_F(CmlArvoConfig, ACbodThatCannotBeDeletedEndsTheCreate) {
  addHook({{"qz", 2}, {"qzOpcode", "0x15"}, {"fwError", "0x010C"}, {"count", 1}});
  CmlAddressList128 two = list({3, 8});
  CmlAddress made;
  EXPECT_EQ(CmlCreateUnit(&two, 2, 0, 0, &made), -1);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
  EXPECT_EQ(commands(), (std::vector<int>{0x15}));
}

// A new unit the host cannot be told of is deleted again and the create
// fails with the notice's error. One that cannot be deleted either stays
// named, the notice's error marked as leaving it and the delete's kept
// apart; a cache the create could not turn on is kept apart too.
TEST_F(CmlArvoConfig, ANewUnitTheHostCannotBeToldOfIsDeletedAgain) {
  const struct {
    const char *what;
    bool deleteFails, enableFails;
    int result;
  } cases[] = {{"deleted again", false, false, -1},
               {"deleted again, cache not on", false, true, -1},
               {"not deleted", true, false, kCmlCreateNotPutBack},
               {"not deleted, cache not on", true, true, kCmlCreateNotPutBackCacheNotEnabled}};
  const json all = state()["qzControllers"];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(all);
    if (c.enableFails) addHook({{"qz", 2}, {"qzOpcode", "0x53"}, {"fwError", "0x0114"}, {"count", 1}});
    if (c.deleteFails) addHook({{"qz", 2}, {"qzOpcode", "0x15"}, {"fwError", "0x010C"}, {"count", 1}});
    PortSpy::instance().failOpen = {"/proc/scsi/scsi", "/sys/class/scsi_host/host2/scan"};
    CmlAddressList128 two = list({8, 9});
    CmlAddress made;
    CmlClearLastError();
    EXPECT_EQ(CmlCreateUnit(&two, 2, 0, 1, &made), c.result);
    PortSpy::instance().failOpen.clear();
    CmlErrorRecord last{}, putBack{}, cache{};
    CmlGetLastError(&last);
    EXPECT_EQ(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
    EXPECT_EQ(cmltest::lastErrorText().find("0x0114"), std::string::npos) << cmltest::lastErrorText();
    EXPECT_EQ((last.flags & kCmlErrLeftSet) != 0, c.deleteFails);
    EXPECT_EQ(unitNumbers(), c.deleteFails ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(made.b[4], c.deleteFails ? 3 : 0xFF);
    if (!c.deleteFails) continue;
    ASSERT_EQ(CmlGetPutBackError(&putBack), 0);
    EXPECT_NE(std::string(putBack.text).find("0x010C"), std::string::npos) << putBack.text;
    CmlAddress object;
    ASSERT_EQ(CmlGetPutBackObject(&object), 0);
    EXPECT_EQ(object.b[4], 3);
    if (!c.enableFails) continue;
    ASSERT_EQ(CmlGetCacheEnableError(&cache), 0);
    EXPECT_NE(std::string(cache.text).find("0x0114"), std::string::npos) << cache.text;
  }
}

// A port whose status cannot be read is not taken for an empty one: the
// removal fails with the reading's error and sends nothing.
TEST_F(CmlArvoConfig, ADriveWhosePortCannotBeReadIsNotRemoved) {
  addHook({{"qz", 2}, {"qzParam", "0x2/3"}, {"fwError", "0x010C"}, {"count", 1}});
  EXPECT_EQ(CmlRemoveDrive(port(2, 8)), -1);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
  EXPECT_TRUE(commands().empty());
}

TEST_F(CmlArvoConfig, DeleteExportImportAndRemoveDrives) {
  // Export the CBOD (mode 0), import it again, delete it (0x80).
  ASSERT_EQ(CmlExportUnit(unit(2, 1), 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(sent(0x15)->packet.count >> 8, 0);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 2}));
  CmlAddressList128 one = list({3});
  CmlAddressList128 found;
  ASSERT_EQ(CmlImportUnit(&one, 0, &found), 0) << cmltest::lastErrorText();
  ASSERT_EQ(found.count, 1u);
  EXPECT_EQ(found.entry[0].b[4], 1);
  PortSpy::instance().reset();
  ASSERT_EQ(CmlDeleteUnit(unit(2, 1), 0), 0);
  EXPECT_EQ(sent(0x15)->packet.count >> 8, 0x80);
  EXPECT_EQ(unitNumbers(), (std::vector<int>{0, 2}));
  EXPECT_EQ(CmlDeleteUnit(unit(2, 1), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), 59u);
  // Import refusals, all before anything is sent.
  struct Case {
    CmlAddressList128 drives;
    uint32_t api;
  } cases[] = {{list({}), 36}, {list({8, 8}), 65}, {list({0}), 41},
               // At its first entry, before its unit is looked at.
               {list({0, 8, 0}), 65}};
  for (const Case &c : cases) {
    PortSpy::instance().reset();
    EXPECT_EQ(CmlImportUnit(&c.drives, 0, &found), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_TRUE(commands().empty());
  }
  // Removing a good member of the degraded RAID 5 is refused; its degraded
  // member goes.
  PortSpy::instance().reset();
  EXPECT_EQ(CmlRemoveDrive(port(2, 1)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 48u);
  EXPECT_TRUE(commands().empty());
  ASSERT_EQ(CmlRemoveDrive(port(2, 2)), 0) << cmltest::lastErrorText();
  EXPECT_EQ(commands(), std::vector<int>{0x0A});
  uint8_t status = 9;
  ASSERT_EQ(CmlGetPortStatus(port(2, 2), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CmlRemoveDrive(port(2, 2)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 46u);
  // A drive found again by a scan of its port.
  CmlAddress back;
  ASSERT_EQ(CmlAddDrive(port(2, 2), &back), 0) << cmltest::lastErrorText();
  EXPECT_EQ(cmltest::hexOf(back), "03 02 02 FF FF FF FF FF");
  EXPECT_EQ(CmlAddDrive(port(2, 2), &back), -1);
  EXPECT_EQ(CmlGetLastApiError(), 23u);
}

TEST_F(CmlArvoConfig, RebuildPauseAndResume) {
  // Refused before anything is sent: a replacement too small; one of a unit
  // that is no CBOD or spare (its kind is asked before its size); a CBOD
  // whose kind cannot be read (that reading's error).
  struct Refusal {
    const char *name;
    int drive;
    uint32_t api;  // 0: the failed reading's own error
    json hook = nullptr;
  };
  const Refusal refusals[] = {
      {"too small", 11, 54},
      {"a member of the RAID 5", 0, 53},
      {"a small JBOD", 11, 53},
      {"a CBOD whose kind cannot be read", 3, 0, {{"qzParam", "0x301/5"}, {"after", 1}, {"fwError", "0x010C"}, {"count", 1}}},
  };
  for (const Refusal &c : refusals) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "a small JBOD") {
      json a = controller(2);
      a["units"].push_back({{"number", 3}, {"kind", 15}, {"port", 11}, {"unitCapacity", 50000}});
      useControllers(json::array({controller(0), a}));
    }
    if (!c.hook.is_null()) addHook(c.hook);
    CmlAddressList128 replacement = list({c.drive});
    PortSpy::instance().reset();
    CmlClearLastError();
    EXPECT_EQ(CmlRebuildUnit(unit(2, 0), &replacement, 0), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api) << cmltest::lastErrorText();
    EXPECT_EQ(cmltest::lastErrorText().find("0x010C") != std::string::npos, c.api == 0) << cmltest::lastErrorText();
    EXPECT_TRUE(commands().empty());
  }

  // The RAID 10's sub-unit 1, member 1: member index 3.
  CmlAddressList128 r = list({8});
  ASSERT_EQ(CmlRebuildUnit(unit(2, 2), &r, 1), 0) << cmltest::lastErrorText();
  const SentArvo *replace = sent(0x09);
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->packet.count >> 8, 3);
  const SentArvo *task = sent(0x17);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->packet.count & 0xFF, 3 << 6 | 4) << "start, ignoring ECC errors";
  EXPECT_EQ(task->packet.count >> 8, 1) << "sub-unit 1";
  uint8_t status = 0;
  ASSERT_EQ(CmlGetUnitStatus(unit(2, 2), &status), 0);
  EXPECT_EQ(status, 0xDF);
  // Pause at half way: the progress stays; resume: it goes on.
  advance(30);
  uint32_t percent = 0;
  ASSERT_EQ(CmlGetUnitPercentComplete(unit(2, 2), &percent), 0);
  EXPECT_EQ(percent, 75u) << "one sub-unit at 50 %, the other counting 100";
  ASSERT_EQ(CmlPauseRebuild(unit(2, 2)), 0) << cmltest::lastErrorText();
  advance(600);
  ASSERT_EQ(CmlGetUnitStatus(unit(2, 2), &status), 0);
  EXPECT_EQ(status, 0xDF);
  ASSERT_EQ(CmlResumeRebuild(unit(2, 2)), 0) << cmltest::lastErrorText();
  advance(30);
  ASSERT_EQ(CmlGetUnitStatus(unit(2, 2), &status), 0);
  EXPECT_EQ(status, 0xFF);
  EXPECT_EQ(CmlPauseRebuild(unit(2, 2)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 64u);
  // An OK unit has nothing to rebuild.
  EXPECT_EQ(CmlRebuildUnit(unit(2, 2), &r, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), 49u);
}

TEST_F(CmlArvoConfig, VerifyTaskRateMediaScanAndAta) {
  EXPECT_EQ(CmlStartVerify(unit(2, 0)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 72u) << "a degraded unit is not verified";
  EXPECT_EQ(CmlStartVerify(unit(2, 1)), -1);
  EXPECT_EQ(CmlGetLastApiError(), 73u) << "a CBOD has nothing to verify";
  // Task rate: five rows, two bytes each.
  CmlArvoContext ctx;
  for (int32_t bad : {0, 6, -1}) {
    PortSpy::instance().reset();
    EXPECT_EQ(CmlArvoSetTaskRate(&ctx, ctrl(2), &bad), -1);
    EXPECT_EQ(CmlGetLastApiError(), 45u);
    EXPECT_TRUE(PortSpy::instance().nothingSent());
  }
  const int32_t three = 3;
  ASSERT_EQ(CmlArvoSetTaskRate(&ctx, ctrl(2), &three), 0);
  int32_t rate = 0;
  ASSERT_EQ(CmlArvoGetTaskRate(&ctx, ctrl(2), &rate), 0);
  EXPECT_EQ(rate, 3);
  const json p = cmltest::stateSeenByAnotherProcess()["qzControllers"][1]["params"];
  EXPECT_EQ(p.value("taskRateA", -1), 16);
  EXPECT_EQ(p.value("taskRateB", -1), 25);
  ASSERT_EQ(CmlStartMediaScan(ctrl(2)), 0);
  EXPECT_EQ(cmltest::stateSeenByAnotherProcess()["qzControllers"][1].value("mediaScan", 0), 1);
  ASSERT_EQ(CmlStopMediaScan(ctrl(2)), 0);
  // IDENTIFY through the public ATA operation.
  uint16_t features = 0, count = 1, low = 0, mid = 0, high = 0;
  uint8_t device = 0, command = 0xEC;
  uint8_t page[512], reader[512];
  ASSERT_EQ(CmlSendAtaCommand(port(2, 8), 1, &features, &count, &low, &mid, &high, &device, &command, page,
                              sizeof page),
            0)
      << cmltest::lastErrorText();
  EXPECT_EQ(command, 0x50);
  ASSERT_EQ(CmlGetDriveIdentifyData(port(2, 8), reader), 0);
  EXPECT_EQ(std::memcmp(page, reader, sizeof page), 0);
  // A sector count of 0 moves 131072 bytes: refused into 512, sent with room.
  count = 0;
  command = 0x25;
  PortSpy::instance().reset();
  EXPECT_EQ(CmlSendAtaCommand(port(2, 8), 1, &features, &count, &low, &mid, &high, &device, &command, page,
                              sizeof page),
            -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().nothingSent());
  // The simulated drive aborts the read; its registers come back all the same.
  std::vector<uint8_t> big(131072);
  EXPECT_EQ(CmlSendAtaCommand(port(2, 8), 1, &features, &count, &low, &mid, &high, &device, &command, big.data(),
                              static_cast<uint32_t>(big.size())),
            -1);
  EXPECT_EQ(command, 0x51);
  EXPECT_EQ(features, 0x04);
  ASSERT_EQ(PortSpy::instance().arvo.size(), 1u);
  EXPECT_EQ(PortSpy::instance().arvo[0].data.size(), 131072u);
  EXPECT_EQ(PortSpy::instance().arvo[0].packet.opcode, 0xB1);
  EXPECT_EQ(PortSpy::instance().arvo[0].packet.count, 9) << "DMA data-in";
}

}  // namespace

namespace {

class CmlArvoController : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json a = arvo(1);
    a["params"]["serial"] = "  AR1234  ";
    a["params"]["model"] = "QOV 8000-8";
    a["errorLog"] = "E1 drive timeout\nE2 reset\n";
    json log = json::array();
    log.push_back({{"code", 2}, {"param", "5"}});
    log.push_back({{"code", 0x31}, {"param", "0"}});
    log.push_back({{"code", 1}});
    a["events"] = {{"log", log}};
    useControllers(json::array({a}));
  }
  CmlArvoContext ctx_;
};

TEST_F(CmlArvoController, EventsWithTheirSeverityAndParameter) {
  struct Want {
    int code, severity;
    const char *param, *tail;
  } wants[] = {{2, 1, "5", "Unit degraded: Unit #5"},
               {0x31, 0, "", ""},  // no text for this code: severity 0, nothing else
               {1, 3, "", "Soft reset occurred"},
               {0, 3, "", "AEN queue empty"}};
  for (const Want &w : wants) {
    SCOPED_TRACE(w.code);
    uint8_t r[369];
    std::memset(r, 0xEE, sizeof r);
    ASSERT_EQ(CmlArvoGetEvent(&ctx_, ctrl(1), r), 0) << cmltest::lastErrorText();
    EXPECT_EQ(r[8] | r[9] << 8, w.code);
    EXPECT_EQ(r[10], w.severity);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r + 14)), w.param);
    EXPECT_EQ(r[13], std::strlen(w.param));
    const std::string desc(reinterpret_cast<char *>(r + 113));
    EXPECT_EQ(r[112], desc.size());
    EXPECT_EQ(desc.size() >= std::strlen(w.tail) ? desc.substr(desc.size() - std::strlen(w.tail)) : desc, w.tail);
    EXPECT_EQ(r[0] | r[1] | r[2] | r[3], 0) << "no sequence number";
  }
  EXPECT_EQ(PortSpy::instance().arvo.back().request, kCmlArvoRequestEvent);
}

TEST_F(CmlArvoController, IdentityErrorLogAndFirmware) {
  char serial[32], model[64];
  ASSERT_EQ(CmlArvoGetSerialNumber(&ctx_, ctrl(1), serial), 0);
  EXPECT_STREQ(serial, "AR1234");
  ASSERT_EQ(CmlArvoGetModel(&ctx_, ctrl(1), model), 0);
  EXPECT_STREQ(model, "QOV 8000-8");
  ASSERT_EQ(CmlArvoSetSerialNumber(&ctx_, ctrl(1), "NEW-1"), 0);
  ASSERT_EQ(CmlArvoGetSerialNumber(&ctx_, ctrl(1), serial), 0);
  EXPECT_STREQ(serial, "NEW-1");
  std::vector<uint8_t> log(32768);
  ASSERT_EQ(CmlArvoGetErrorLog(&ctx_, ctrl(1), log.data()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(log.data())), "E1 drive timeout\nE2 reset\n");
  // A download the firmware answers with 0x231 counts as done; another
  // failure does not; an empty image is refused with nothing sent.
  std::vector<uint8_t> image(128, 0x5A);
  addHook({{"qzOpcode", "0x56"}, {"fwError", "0x0231"}, {"count", 1}});
  EXPECT_EQ(CmlArvoDownloadFirmware(&ctx_, ctrl(1), image.data(), 128), 0);
  addHook({{"qzOpcode", "0x56"}, {"fwError", "0x0232"}, {"count", 1}});
  EXPECT_EQ(CmlArvoDownloadFirmware(&ctx_, ctrl(1), image.data(), 128), -1);
  PortSpy::instance().reset();
  EXPECT_EQ(CmlArvoDownloadFirmware(&ctx_, ctrl(1), image.data(), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
  EXPECT_TRUE(PortSpy::instance().nothingSent());
  ASSERT_EQ(CmlArvoDownloadFirmware(&ctx_, ctrl(1), image.data(), 128), 0) << cmltest::lastErrorText();
}

TEST_F(CmlArvoController, RescanFindsDrivesAndTheirUnits) {
  // Drives 0 and 1 off their ports, drive 1 carrying an exported CBOD.
  json all = state()["qzControllers"];
  all[0]["drives"] = {drive(0), drive(1), drive(2)};
  all[0]["drives"][0]["present"] = false;
  all[0]["drives"][1]["present"] = false;
  all[0]["exportedUnits"] = {{{"number", 3}, {"kind", 12}, {"port", 1}, {"unitCapacity", 1000}}};
  useControllers(all);
  CmlAddressList128 units, drives, unread;
  ASSERT_EQ(CmlArvoRescanController(&ctx_, ctrl(1), 0, &units, &drives, &unread), 0) << cmltest::lastErrorText();
  ASSERT_EQ(units.count, 1u);
  EXPECT_EQ(units.entry[0].b[4], 3);
  ASSERT_EQ(drives.count, 1u);
  EXPECT_EQ(drives.entry[0].b[2], 0);
  EXPECT_EQ(unread.count, 0u);
}

// A port or a new unit that cannot be read is passed over and the rescan
// goes on; it fails in the end with the first failure. The units it brought
// in are listed; a drive it added is left over where no new unit is known
// to hold it (the new unit's drives unread: both it added).
TEST_F(CmlArvoController, RescanFailsAfterAFailedReading) {
  struct Case {
    const char *what;
    json hook;
    uint32_t units;
    uint32_t drives;
  } cases[] = {
      {"the first port's status", {{"qzParam", "0x2/3"}, {"count", 1}}, 1, 0},
      {"a port scan", {{"qzOpcode", "0x06"}, {"count", 1}}, 1, 0},
      {"the new unit's descriptor", {{"qzParam", "0x303/6"}, {"count", 1}}, 1, 2},
  };
  json all = state()["qzControllers"];
  all[0]["drives"] = {drive(0), drive(1), drive(2)};
  all[0]["drives"][0]["present"] = false;
  all[0]["drives"][1]["present"] = false;
  all[0]["exportedUnits"] = {{{"number", 3}, {"kind", 12}, {"port", 1}, {"unitCapacity", 1000}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    useControllers(all);
    json hook = c.hook;
    hook["qz"] = 1;
    hook["fwError"] = "0x010C";
    addHook(hook);
    CmlAddressList128 units, drives, unread;
    EXPECT_EQ(CmlArvoRescanController(&ctx_, ctrl(1), 0, &units, &drives, &unread), -1);
    EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
    EXPECT_EQ(units.count, c.units);
    EXPECT_EQ(drives.count, c.drives);
  }
}

// Without the port list nothing can be rescanned: the rescan ends at once,
// naming that read as its one failure.
TEST_F(CmlArvoController, RescanEndsNamingAPortListThatCannotBeRead) {
  addHook({{"qz", 1}, {"qzParam", "0x403/3"}, {"fwError", "0x010C"}, {"count", 1}});
  CmlAddressList128 units, drives, unread;
  auto failures = std::make_unique<CmlRescanFailures>();
  EXPECT_EQ(CmlArvoRescanController(&ctx_, ctrl(1), 0, &units, &drives, &unread, failures.get()), -1);
  ASSERT_EQ(failures->count, 1u);
  EXPECT_EQ(failures->failure[0].what, kCmlRescanLists);
  EXPECT_EQ(failures->failure[0].record.firmwareCode, 0x010Cu);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
}

}  // namespace
