#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ombrix/mgmt/core/CmlDriveOps.h"
#include "hwsim/Json.h"
#include "ombrix/mgmt/core/CmlFrame.h"
#include "ombrix/mgmt/core/CmlUnitOps.h"
#include "ombrix/mgmt/testing/CmlTestSupport.h"

namespace {

using cmltest::CmlSimTest;
using cmltest::PortSpy;
using cmltest::SentIoctl;
using nlohmann::json;

// Generation 8 (controller 0): a degraded RAID 5 (unit 0) on ports 0-2
// whose member on port 2 failed, a RAID 1 (unit 1) on 3 and 4, a RAID 5
// (unit 2) on 5-7, free drives on 8-11. Generation 4 (controller 1): free
// drives on 0-3.
class CmlUnitOps : public CmlSimTest {
 protected:
  void SetUp() override {
    CmlSimTest::SetUp();
    json b = besk(0, 8, {{"featureWord", 2}});
    for (int p = 0; p < 12; ++p) b["drives"].push_back(drive(p, 1000000));
    json failed = member(2);
    failed["status"] = 0;
    json u0 = unitOf(0, 5, {member(0), member(1), failed});
    u0["stripe"] = 7;
    u0["status"] = 0xEF;
    u0["concerns"] = 2;  // the failed member
    json u1 = unitOf(1, 2, {member(3), member(4)});
    json u2 = unitOf(2, 5, {member(5), member(6), member(7)});
    u2["stripe"] = 7;
    b["units"] = {u0, u1, u2};
    json g4 = besk(1, 4);
    for (int p = 0; p < 4; ++p) g4["drives"].push_back(drive(p, 1000000));
    useControllers(json::array({b, g4}));
  }
  static CmlAddressList128 list(int controller, std::initializer_list<int> ports) {
    CmlAddressList128 l;
    std::memset(&l, 0xFF, sizeof l);
    l.count = 0;
    for (int p : ports) l.entry[l.count++] = port(controller, p);
    return l;
  }
  // The opcodes of the firmware commands sent that are not parameter reads
  // or writes.
  static std::vector<int> commands() {
    std::vector<int> out;
    for (const SentIoctl &s : PortSpy::instance().ioctls)
      if (s.request == kCmlCtlFirmware && s.packet.opcode != kCmlOpGetParam && s.packet.opcode != kCmlOpSetParam)
        out.push_back(s.packet.opcode);
    return out;
  }
  json unitState(const json &s, int controllerId, int number) {
    for (const json &c : s["qzControllers"])
      if (c["id"] == controllerId)
        for (const json &u : c["units"])
          if (u["number"] == number) return u;
    return json();
  }
  std::vector<int> unitNumbers(const json &s, int controllerId) {
    std::vector<int> n;
    for (const json &c : s["qzControllers"])
      if (c["id"] == controllerId)
        for (const json &u : c["units"]) n.push_back(u["number"]);
    return n;
  }
  void clearSent() { PortSpy::instance().ioctls.clear(); }
};

TEST_F(CmlUnitOps, RebuildTakesOneDriveAtATimeAndTheNextIsRefusedAsRebuilding) {
  CmlAddressList128 drives = list(0, {8, 9});
  ASSERT_EQ(CmlRebuildUnit(unit(0, 0), &drives, 1), 0) << cmltest::lastErrorText();
  // The second drive met a rebuilding unit: refused with API error 50,
  // which after an accepted drive counts as success.
  EXPECT_EQ(CmlGetLastApiError(), 50u);
  const std::vector<int> sent = commands();
  EXPECT_EQ(sent, (std::vector<int>{kCmlOpCreateUnit, kCmlOpReplaceMember, kCmlOpRebuild}));
  const json s = cmltest::stateSeenByAnotherProcess();
  const json u0 = unitState(s, 0, 0);
  EXPECT_EQ(u0.value("status", 0xFF), 0xDF);
  EXPECT_EQ(u0.value("params", json::object()).value("ignoreEcc", -1), 1);
  CmlAddress holder;
  ASSERT_EQ(CmlGetDriveUnitAddress(port(0, 9), &holder), 0);
  EXPECT_EQ(holder.b[4], 0xFF);
}

TEST_F(CmlUnitOps, RebuildGivesBackTheAcceptedDrivesWhenALaterOneFails) {
  journalOn();
  // The second drive's ignore-ECC write fails in the firmware.
  addHook({{"qzParam", "0x300/15"}, {"qzOpcode", "0x53"}, {"after", 1}, {"fwError", "0x010C"}});
  CmlAddressList128 drives = list(0, {8, 9});
  EXPECT_EQ(CmlRebuildUnit(unit(0, 0), &drives, 0), -1);
  CmlErrorRecord e;
  CmlGetLastError(&e);
  EXPECT_TRUE(e.flags & kCmlErrFirmware);
  EXPECT_EQ(e.firmwareCode, 0x010Cu) << "the failing drive's error stays";
  std::vector<std::string> opcodes;
  for (const json &j : journalEntries())
    if (j.contains("opcode") && j["opcode"] != "0x52" && j["opcode"] != "0x53") opcodes.push_back(j["opcode"]);
  // Drive 8 was handed over (CBOD, replace, rebuild), then taken off its
  // port and found again by a scan of that port.
  EXPECT_EQ(opcodes, (std::vector<std::string>{"0x74", "0x9", "0x17", "0xA", "0x6"}));
  uint8_t status = 0;
  ASSERT_EQ(CmlGetPortStatus(port(0, 8), &status), 0);
  EXPECT_TRUE(status & 0x80) << "drive 8 is back on its port";
}

// The port status table read for a list fails as it does for one port:
// the firmware's error is returned and the caller's array is left alone.
TEST_F(CmlUnitOps, APortStatusListFailsWhenItsTableCannotBeRead) {
  const CmlAddressList128 ports = list(0, {8, 255, 30});
  uint8_t status[3] = {9, 9, 9};
  ASSERT_EQ(CmlGetPortStatusList(ports, status, sizeof status), 0) << cmltest::lastErrorText();
  EXPECT_EQ(std::vector<uint8_t>(status, status + 3), (std::vector<uint8_t>{0xFF, 0, 0}));
  addHook({{"qzParam", "0x2/3"}, {"fwError", "0x010C"}});
  std::memset(status, 9, sizeof status);
  CmlClearLastError();
  EXPECT_EQ(CmlGetPortStatusList(ports, status, sizeof status), -1);
  CmlErrorRecord e;
  CmlGetLastError(&e);
  EXPECT_TRUE(e.flags & kCmlErrFirmware);
  EXPECT_EQ(e.firmwareCode, 0x010Cu);
  EXPECT_EQ(std::vector<uint8_t>(status, status + 3), (std::vector<uint8_t>{9, 9, 9}));
  uint8_t one = 9;
  CmlClearLastError();
  EXPECT_EQ(CmlGetPortStatus(port(0, 8), &one), -1);
  CmlGetLastError(&e);
  EXPECT_EQ(e.firmwareCode, 0x010Cu);
  EXPECT_EQ(one, 9);
}

TEST_F(CmlUnitOps, RebuildWithoutDrivesFailsWithNothingRecordedOrSent) {
  CmlAddressList128 none = list(0, {});
  CmlRecordApiError(kCmlApiNoMemory);
  clearSent();
  EXPECT_EQ(CmlRebuildUnit(unit(0, 0), &none, 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoMemory);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
}

TEST_F(CmlUnitOps, ProfilesWriteAllThreeParametersAndReadBack) {
  struct Case {
    uint8_t code;
    int p21, p22, p23;  // stored: 22 and 23 keep 2 as 256
  } cases[] = {{0, 1, 256, 1}, {1, 0, 256, 256}, {2, 0, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(CmlSetUnitProfile(unit(0, 1), c.code), 0) << cmltest::lastErrorText();
    const json p = unitState(state(), 0, 1).value("params", json::object());
    EXPECT_EQ(p.value("0x300/21", -1), c.p21);
    EXPECT_EQ(p.value("0x300/22", -1), c.p22);
    EXPECT_EQ(p.value("0x300/23", -1), c.p23);
    uint8_t back = 9;
    ASSERT_EQ(CmlGetUnitProfile(unit(0, 1), &back), 0);
    EXPECT_EQ(back, c.code);
  }
  // A mixture that is none of the three.
  ASSERT_EQ(CmlSetUnitProfile21To1(unit(0, 1)), 0);
  uint8_t back = 0;
  ASSERT_EQ(CmlGetUnitProfile(unit(0, 1), &back), 0);
  EXPECT_EQ(back, 255);
  // A code that is no profile is refused, never taken as done.
  for (uint8_t bad : {3, 255}) {
    clearSent();
    EXPECT_EQ(CmlSetUnitProfile(unit(0, 1), bad), -1);
    EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
    EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  }
}

// A profile is one change: a refused second or third write puts back what
// the first ones wrote, and the refusal is the result; a first read that
// fails writes nothing.
TEST_F(CmlUnitOps, ARefusedProfileWritePutsBackTheOthers) {
  ASSERT_EQ(CmlSetUnitProfile(unit(0, 1), 0), 0) << cmltest::lastErrorText();
  const json before = unitState(state(), 0, 1).value("params", json::object());
  for (const char* param : {"0x301/22", "0x301/23"}) {
    SCOPED_TRACE(param);
    addHook({{"qzParam", param}, {"qzOpcode", "0x53"}, {"count", 1}, {"fwError", "0x010C"}});
    EXPECT_EQ(CmlSetUnitProfile(unit(0, 1), 2), -1);
    EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
    const json p = unitState(state(), 0, 1).value("params", json::object());
    for (const char* kept : {"0x300/21", "0x300/22", "0x300/23"}) EXPECT_EQ(p.value(kept, -1), before.value(kept, -2)) << kept;
  }
  addHook({{"qzParam", "0x301/23"}, {"qzOpcode", "0x52"}, {"count", 1}, {"fwError", "0x010C"}});
  clearSent();
  EXPECT_EQ(CmlSetUnitProfile(unit(0, 1), 2), -1);
  const json p = unitState(state(), 0, 1).value("params", json::object());
  for (const char* kept : {"0x300/21", "0x300/22", "0x300/23"}) EXPECT_EQ(p.value(kept, -1), before.value(kept, -2)) << kept;
  // A put-back that is refused too marks the first refusal as leaving a
  // part of the change set; one that goes through does not.
  CmlErrorRecord record{};
  addHook({{"qzParam", "0x301/23"}, {"qzOpcode", "0x53"}, {"count", 1}, {"fwError", "0x010C"}});
  EXPECT_EQ(CmlSetUnitProfile(unit(0, 1), 2), -1);
  CmlGetLastError(&record);
  EXPECT_EQ(record.flags & kCmlErrLeftSet, 0u);
  addHook({{"qzParam", "0x301/23"}, {"qzOpcode", "0x53"}, {"count", 1}, {"fwError", "0x010C"}});
  addHook({{"qzParam", "0x301/22"}, {"qzOpcode", "0x53"}, {"after", 1}, {"count", 1}, {"fwError", "0x0114"}});
  EXPECT_EQ(CmlSetUnitProfile(unit(0, 1), 2), -1);
  CmlGetLastError(&record);
  EXPECT_NE(record.flags & kCmlErrLeftSet, 0u);
  EXPECT_NE(cmltest::lastErrorText().find("0x010C"), std::string::npos) << cmltest::lastErrorText();
}

TEST_F(CmlUnitOps, ReadCacheModeChecksTheWholeValueBeforeSending) {
  struct Case {
    uint32_t mode;
    int rc;
    uint8_t read;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, -1, 0}, {257, -1, 0}, {0xFFFFFFFF, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    clearSent();
    EXPECT_EQ(CmlSetReadCacheMode(unit(0, 2), c.mode), c.rc);
    if (c.rc != 0) {
      EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadArgument);
      EXPECT_TRUE(PortSpy::instance().ioctls.empty());
      continue;
    }
    uint8_t mode = 9;
    ASSERT_EQ(CmlGetReadCacheMode(unit(0, 2), &mode), 0);
    EXPECT_EQ(mode, c.read);
  }
}

TEST_F(CmlUnitOps, CreationAndImportWithoutDrivesAreRefusedBeforeAnyLookup) {
  CmlAddressList128 none = list(0, {});
  CmlAddress made;
  const uint64_t volume = 100000;
  struct Case {
    const char *name;
    std::function<int()> call;
  } cases[] = {
      {"CreateUnit", [&] { return CmlCreateUnit(&none, 5, 7, 0, &made); }},
      {"CreateGroupedUnitWithVolumes", [&] { return CmlCreateGroupedUnitWithVolumes(&none, 8, 7, 0, &made, 3, &volume, 1); }},
      {"ImportUnit", [&] { CmlAddressList128 out; return CmlImportUnit(&none, 0, &out); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearSent();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(CmlGetLastApiError(), 36u);
    EXPECT_NE(cmltest::lastErrorText().find("No drives specified"), std::string::npos);
    EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  }
}

TEST_F(CmlUnitOps, VolumesByGeneration) {
  CmlAddress made;
  const uint64_t volumes[2] = {200000, 100000};
  CmlAddressList128 g4 = list(1, {0, 1});
  clearSent();
  EXPECT_EQ(CmlCreateUnitWithVolumes(&g4, 2, 0, 0, &made, volumes, 2), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNotSupported);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  // One volume reaches the back end on generation 4.
  ASSERT_EQ(CmlCreateUnitWithVolume(&g4, 2, 0, 0, &made, 100000, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(made.b[1], 1);
  // Several on generation 8: the unit's LUNs carry their sizes.
  CmlAddressList128 g8 = list(0, {8, 9, 10});
  ASSERT_EQ(CmlCreateUnitWithVolumes(&g8, 5, 7, 0, &made, volumes, 2), 0) << cmltest::lastErrorText();
  uint32_t luns = 0;
  ASSERT_EQ(CmlGetUnitLunCount(made, &luns), 0);
  EXPECT_GE(luns, 2u);
  const json u = unitState(cmltest::stateSeenByAnotherProcess(), 0, made.b[4]);
  ASSERT_TRUE(u.is_object());
  // Volume sizes are given in KB, the LUNs keep sectors.
  ASSERT_GE(u.value("luns", json::array()).size(), 2u);
  EXPECT_EQ(u["luns"][0].value("size", 0), 400000);
  EXPECT_EQ(u["luns"][1].value("size", 0), 200000);
}

TEST_F(CmlUnitOps, DeleteExportAndImportRoundTrip) {
  // Export unit 1: its configuration stays on drives 3 and 4.
  ASSERT_EQ(CmlExportUnit(unit(0, 1), 0), 0) << cmltest::lastErrorText();
  json s = cmltest::stateSeenByAnotherProcess();
  EXPECT_EQ(unitNumbers(s, 0), (std::vector<int>{0, 2}));
  // Import it again from one of its drives.
  CmlAddressList128 drives = list(0, {3, 4});
  CmlAddressList128 found;
  ASSERT_EQ(CmlImportUnit(&drives, 0, &found), 0) << cmltest::lastErrorText();
  ASSERT_EQ(found.count, 1u);
  uint32_t type = 0;
  ASSERT_EQ(CmlGetUnitType(found.entry[0], &type), 0);
  EXPECT_EQ(type, 2u);
  s = cmltest::stateSeenByAnotherProcess();
  EXPECT_EQ(unitNumbers(s, 0).size(), 3u);
  // Delete it: gone, its drives free.
  ASSERT_EQ(CmlDeleteUnit(found.entry[0], 0), 0);
  CmlAddressList128 units;
  ASSERT_EQ(CmlGetUnitList(ctrl(0), &units), 0);
  EXPECT_EQ(units.count, 2u);
  CmlAddress holder;
  ASSERT_EQ(CmlGetDriveUnitAddress(port(0, 3), &holder), 0);
  EXPECT_EQ(holder.b[4], 0xFF);
  // The delete sent mode 0x80, the export 0x40 (byte 135).
  std::vector<int> modes;
  for (const SentIoctl &x : PortSpy::instance().ioctls)
    if (x.packet.opcode == kCmlOpDeleteUnit) modes.push_back(x.packet.count >> 8);
  EXPECT_EQ(modes, (std::vector<int>{0x40, 0x80}));
}

TEST_F(CmlUnitOps, RemoveUnitExportsThenReleasesEveryDriveAndKeepsTheFirstFailure) {
  // The second port command fails; the third is still tried.
  addHook({{"qzOpcode", "0x0A"}, {"after", 1}, {"count", 1}, {"fwError", "0x010C"}});
  EXPECT_EQ(CmlRemoveUnit(unit(0, 2), 0), -1);
  int portCommands = 0;
  for (const SentIoctl &x : PortSpy::instance().ioctls)
    if (x.packet.opcode == kCmlOpPortCommand) ++portCommands;
  EXPECT_EQ(portCommands, 3);
  const json s = cmltest::stateSeenByAnotherProcess();
  EXPECT_EQ(unitNumbers(s, 0), (std::vector<int>{0, 1}));
  // A generation the composite does not serve: silent.
  useControllers(json::array({besk(0, 9)}));
  CmlRecordApiError(kCmlApiNoMemory);
  EXPECT_EQ(CmlRemoveUnit(unit(0, 0), 0), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiNoMemory);
}

TEST_F(CmlUnitOps, VerifySplitAndMigrateRefusals) {
  struct Case {
    const char *name;
    std::function<int()> call;
    uint32_t api;
  };
  CmlAddressList128 out, unread;
  std::vector<Case> cases = {
      {"stop verify of an OK unit", [] { return CmlStopVerify(unit(0, 2)); }, 72},
      {"split a RAID 5", [&] { return CmlSplitMirror(unit(0, 2), 0, &out, &unread); }, 80},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CmlClearLastError();
    EXPECT_EQ(c.call(), -1);
    EXPECT_EQ(CmlGetLastApiError(), c.api);
    EXPECT_TRUE(commands().empty());
  }
  // Verify start and stop on the OK unit.
  ASSERT_EQ(CmlStartVerify(unit(0, 2)), 0) << cmltest::lastErrorText();
  uint8_t status = 0;
  ASSERT_EQ(CmlGetUnitStatus(unit(0, 2), &status), 0);
  EXPECT_EQ(status, 0xFB);
  ASSERT_EQ(CmlStopVerify(unit(0, 2)), 0) << cmltest::lastErrorText();
  ASSERT_EQ(CmlGetUnitStatus(unit(0, 2), &status), 0);
  EXPECT_EQ(status, 0xFF);
  // Split the mirror: unit 1 keeps one half, the other is a new unit.
  ASSERT_EQ(CmlSplitMirror(unit(0, 1), 0, &out, &unread), 0) << cmltest::lastErrorText();
  ASSERT_EQ(out.count, 1u);
  EXPECT_EQ(out.entry[0].b[4], 3);
  EXPECT_EQ(unread.count, 0u);
  CmlAddressList128 units;
  ASSERT_EQ(CmlGetUnitList(ctrl(0), &units), 0);
  EXPECT_EQ(units.count, 4u);
  // Migrate unit 2 onto one more drive: a migrating unit (type 32).
  CmlAddressList128 wider = list(0, {5, 6, 7, 11});
  ASSERT_EQ(CmlMigrateUnit(unit(0, 2), &wider, 5, 7, 0, 0), 0) << cmltest::lastErrorText();
  uint32_t type = 0;
  ASSERT_EQ(CmlGetUnitType(unit(0, 2), &type), 0);
  EXPECT_EQ(type, 32u);
  const json u2 = unitState(cmltest::stateSeenByAnotherProcess(), 0, 2);
  EXPECT_EQ(u2.value("kind", 0), 32);
}

// Both mirror codes split: the unit keeps its first drive as a single
// disk and the second drive becomes a new single-disk unit.
TEST_F(CmlUnitOps, SplitTakesAMirrorOfEitherCode) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    json b = besk(0, 8);
    for (int p = 0; p < 4; ++p) b["drives"].push_back(drive(p, 1000000));
    b["units"] = {unitOf(1, kind, {member(2), member(3)})};
    useControllers(json::array({b}));
    CmlAddressList128 out, unread;
    std::memset(&out, 0, sizeof out);
    ASSERT_EQ(CmlSplitMirror(unit(0, 1), 0, &out, &unread), 0) << cmltest::lastErrorText();
    ASSERT_EQ(out.count, 1u);
    const json s = cmltest::stateSeenByAnotherProcess();
    const json kept = unitState(s, 0, 1);
    const json made = unitState(s, 0, out.entry[0].b[4]);
    EXPECT_EQ(kept.value("kind", -1), 11);
    EXPECT_EQ(kept.value("port", -1), 2) << kept.dump();
    EXPECT_EQ(made.value("kind", -1), 11);
    EXPECT_EQ(made.value("port", -1), 3) << made.dump();
  }
}

// A unit whose rapid recovery policy was never written answers "all" (3),
// so it can still be changed; a written policy is kept, "disable" (0)
// included; a migrating unit answers 0.
TEST_F(CmlUnitOps, RapidRecoveryStartsAtAllAndKeepsWhatIsWritten) {
  uint8_t policy = 0xEE;
  ASSERT_EQ(CmlGetUnitRapidRecovery(unit(0, 1), &policy), 0) << cmltest::lastErrorText();
  EXPECT_EQ(policy, 3);
  for (uint8_t written : {1, 0}) {
    ASSERT_EQ(CmlSetUnitRapidRecovery(unit(0, 1), written), 0) << cmltest::lastErrorText();
    policy = 0xEE;
    ASSERT_EQ(CmlGetUnitRapidRecovery(unit(0, 1), &policy), 0);
    EXPECT_EQ(policy, written);
  }
  // A unit made now starts at "all" as well.
  CmlAddressList128 drives = list(0, {8, 9});
  CmlAddress made;
  std::memset(&made, 0xFF, sizeof made);
  ASSERT_EQ(CmlCreateUnit(&drives, 2, 0, 0, &made), 0) << cmltest::lastErrorText();
  policy = 0xEE;
  ASSERT_EQ(CmlGetUnitRapidRecovery(made, &policy), 0) << cmltest::lastErrorText();
  EXPECT_EQ(policy, 3);
  // Unit 2 migrating onto one more drive.
  CmlAddressList128 wider = list(0, {5, 6, 7, 11});
  ASSERT_EQ(CmlMigrateUnit(unit(0, 2), &wider, 5, 7, 0, 0), 0) << cmltest::lastErrorText();
  policy = 0xEE;
  ASSERT_EQ(CmlGetUnitRapidRecovery(unit(0, 2), &policy), 0) << cmltest::lastErrorText();
  EXPECT_EQ(policy, 0);
}

TEST_F(CmlUnitOps, StripeSizeAndStatusFlags) {
  uint32_t kb = 0;
  ASSERT_EQ(CmlGetUnitStripeSize(unit(0, 2), &kb), 0);
  EXPECT_EQ(kb, 64u);
  EXPECT_EQ(CmlGetUnitStripeSize(unit(0, 1), &kb), -1);
  EXPECT_EQ(CmlGetLastApiError(), kCmlApiBadStripeConfig);
  uint8_t flags = 0;
  clearSent();
  ASSERT_EQ(CmlGetUnitStatusFlags(unit(0, 2, 0), &flags), 0);
  EXPECT_EQ(flags, 127);
  EXPECT_TRUE(PortSpy::instance().ioctls.empty());
  CmlAddressList128 subs;
  ASSERT_EQ(CmlGetSubunitList(unit(0, 2), &subs), 0);
  ASSERT_EQ(subs.count, 3u);
  EXPECT_EQ(cmltest::hexOf(subs.entry[2]), "02 00 FF 02 02 02 FF FF");
}

}  // namespace

namespace {

uint32_t percentOf(CmlAddress u) {
  uint32_t p = 999;
  EXPECT_EQ(CmlGetUnitPercentComplete(u, &p), 0) << cmltest::lastErrorText();
  return p;
}

uint8_t statusOf(CmlAddress u) {
  uint8_t s = 0x11;
  EXPECT_EQ(CmlGetUnitStatus(u, &s), 0) << cmltest::lastErrorText();
  return s;
}

// A running task the state gives without its start stays where it is
// until the controller next changes; then it keeps what it has done and
// goes on from there.
TEST_F(CmlUnitOps, AGivenTaskKeepsItsProgressAcrossAChange) {
  json b = besk(0, 8, {{"featureWord", 2}});
  for (int p = 0; p < 6; ++p) b["drives"].push_back(drive(p, 1000000));
  json verifying = unitOf(0, 2, {member(0), member(1)});
  verifying["status"] = 0xFB;
  verifying["progress"] = 0x8000 | 512;  // half of a verify of a minute
  b["units"] = {verifying, unitOf(1, 2, {member(2), member(3)})};
  useControllers(json::array({b}));
  EXPECT_EQ(percentOf(unit(0, 0)), 50u);
  advance(300);
  EXPECT_EQ(percentOf(unit(0, 0)), 50u);
  ASSERT_EQ(CmlStartVerify(unit(0, 1)), 0) << cmltest::lastErrorText();
  EXPECT_EQ(percentOf(unit(0, 0)), 50u);
  advance(15);
  EXPECT_EQ(percentOf(unit(0, 0)), 75u);
  advance(15);
  EXPECT_EQ(statusOf(unit(0, 0)), 0xFF);
}


// Every task takes a minute for these small units.
TEST_F(CmlUnitOps, TasksMoveOnWithTheSimulatedClock) {
  // Rebuild.
  CmlAddressList128 drives = list(0, {8});
  ASSERT_EQ(CmlRebuildUnit(unit(0, 0), &drives, 0), 0) << cmltest::lastErrorText();
  EXPECT_EQ(statusOf(unit(0, 0)), 0xDF);
  EXPECT_EQ(percentOf(unit(0, 0)), 0u);
  advance(30);
  EXPECT_EQ(percentOf(unit(0, 0)), 50u);
  EXPECT_EQ(statusOf(unit(0, 0)), 0xDF);
  advance(30);
  EXPECT_EQ(statusOf(unit(0, 0)), 0xFF);
  const json u0 = unitState(cmltest::stateSeenByAnotherProcess(), 0, 0);
  for (const json &m : u0["children"]) EXPECT_EQ(m.value("status", 0xFF), 0xFF);
  // Verify.
  ASSERT_EQ(CmlStartVerify(unit(0, 2)), 0);
  advance(15);
  EXPECT_EQ(percentOf(unit(0, 2)), 25u);
  uint8_t running = 0;
  ASSERT_EQ(CmlGetUnitTaskRunning(unit(0, 2), &running), 0);
  EXPECT_EQ(running, 1);
  advance(45);
  EXPECT_EQ(statusOf(unit(0, 2)), 0xFF);
  ASSERT_EQ(CmlGetUnitTaskRunning(unit(0, 2), &running), 0);
  EXPECT_EQ(running, 0);
  // Migration onto a fourth drive: afterwards a RAID 5 of four drives with
  // the new capacity.
  CmlAddressList128 wider = list(0, {5, 6, 7, 11});
  ASSERT_EQ(CmlMigrateUnit(unit(0, 2), &wider, 5, 7, 0, 0), 0) << cmltest::lastErrorText();
  uint64_t before = 0, after = 0;
  ASSERT_EQ(CmlGetUnitCapacity(unit(0, 2), &before), 0);
  advance(59);
  uint32_t type = 0;
  ASSERT_EQ(CmlGetUnitType(unit(0, 2), &type), 0);
  EXPECT_EQ(type, 32u);
  advance(1);
  ASSERT_EQ(CmlGetUnitType(unit(0, 2), &type), 0);
  EXPECT_EQ(type, 5u);
  CmlAddressList128 members;
  ASSERT_EQ(CmlGetUnitDriveList(unit(0, 2), &members), 0);
  EXPECT_EQ(members.count, 4u);
  ASSERT_EQ(CmlGetUnitCapacity(unit(0, 2), &after), 0);
  EXPECT_GT(after, before);
}

TEST_F(CmlUnitOps, InitialisationCompletesAndNewRedundantUnitsInitialiseOnTheClock) {
  json all = state()["qzControllers"];
  json u3 = unitOf(3, 5, {member(8), member(9), member(10)});
  u3["stripe"] = 7;
  u3["status"] = 0xF7;
  u3["progress"] = 0x8000;
  u3["started"] = 0;
  u3["initialized"] = 0;
  all[0]["units"].push_back(u3);
  useControllers(all);
  uint8_t initialised = 9;
  ASSERT_EQ(CmlGetUnitInitialized(unit(0, 3), &initialised), 0);
  EXPECT_EQ(initialised, 0);
  EXPECT_EQ(statusOf(unit(0, 3)), 0xF7);
  advance(45);
  EXPECT_EQ(percentOf(unit(0, 3)), 75u);
  advance(15);
  EXPECT_EQ(statusOf(unit(0, 3)), 0xFF);
  ASSERT_EQ(CmlGetUnitInitialized(unit(0, 3), &initialised), 0);
  EXPECT_EQ(initialised, 1);
  // A new redundant unit initialises in the background from its creation,
  // as the one above did: INITIALIZING, not yet initialized, its percentage
  // moving on with the clock (a RAID 10 or 50 the mean of its sub-units),
  // then OK and initialized once the task's time has run. A RAID 0 has no
  // redundancy to initialise: OK and initialized at once.
  ASSERT_EQ(CmlDeleteUnit(unit(0, 3), 0), 0);
  ASSERT_EQ(CmlDeleteUnit(unit(0, 1), 0), 0);
  struct Case {
    uint32_t type;
    uint32_t groupSize;  // 0: not grouped
    std::initializer_list<int> ports;
    uint32_t percentAfter30s;  // 0: nothing to initialise
  } cases[] = {
      {5, 0, {8, 9, 10}, 30},                // 97 s for 2000000 sectors
      {7, 0, {3, 4, 8, 9, 10}, 20},          // 146 s for 3000000
      {6, 0, {3, 4, 8, 9}, 50},              // each mirror 60 s
      {8, 3, {3, 4, 8, 9, 10, 11}, 30},      // each RAID 5 97 s
      {0, 0, {8, 9, 10}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    CmlAddressList128 d = list(0, c.ports);
    CmlAddress made;
    if (c.groupSize)
      ASSERT_EQ(CmlCreateGroupedUnit(&d, c.type, 7, 0, &made, c.groupSize), 0) << cmltest::lastErrorText();
    else
      ASSERT_EQ(CmlCreateUnit(&d, c.type, 7, 0, &made), 0) << cmltest::lastErrorText();
    const bool initialises = c.percentAfter30s != 0;
    ASSERT_EQ(CmlGetUnitInitialized(made, &initialised), 0);
    EXPECT_EQ(initialised, initialises ? 0 : 1);
    EXPECT_EQ(statusOf(made), initialises ? 0xF7 : 0xFF);
    EXPECT_EQ(percentOf(made), 0u);
    advance(30);
    EXPECT_EQ(statusOf(made), initialises ? 0xF7 : 0xFF);
    EXPECT_EQ(percentOf(made), c.percentAfter30s);
    advance(200);
    EXPECT_EQ(statusOf(made), 0xFF);
    ASSERT_EQ(CmlGetUnitInitialized(made, &initialised), 0);
    EXPECT_EQ(initialised, 1);
    ASSERT_EQ(CmlDeleteUnit(made, 0), 0);
  }
}

}  // namespace

namespace {

json hostView(const json &s, int id) {
  for (const json &c : s["qzControllers"])
    if (c["id"] == id) return c.value("hostView", json::array());
  return json::array();
}

// The host's SCSI view follows the units the caller asked it to be told
// of; a VMware driver build is told nothing.
TEST_F(CmlUnitOps, HostViewFollowsOsAwareChanges) {
  // The fixture's units 0-2 are attached already.
  const json before = hostView(cmltest::stateSeenByAnotherProcess(), 0);
  ASSERT_EQ(before, json::parse("[[0,0],[1,0],[2,0]]"));
  CmlAddressList128 d = list(0, {8, 9, 10});
  CmlAddress seen, unseen;
  ASSERT_EQ(CmlCreateUnit(&d, 5, 7, 1, &seen), 0) << cmltest::lastErrorText();
  EXPECT_EQ(seen.b[4], 3);
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 0), json::parse("[[0,0],[1,0],[2,0],[3,0]]"));
  CmlAddressList128 one = list(0, {11});
  ASSERT_EQ(CmlCreateUnit(&one, 11, 0, 0, &unseen), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 0).size(), 4u) << "not OS-aware: not told";
  ASSERT_EQ(CmlDeleteUnit(seen, 1), 0);
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 0), before);
  // The older family's units the same way.
  json all = state()["qzControllers"];
  json a = arvo(2);
  for (int p = 0; p < 4; ++p) a["drives"].push_back(drive(p, 1000000));
  all.push_back(a);
  useControllers(all);
  CmlAddressList128 two = list(2, {0, 1});
  CmlAddress mirror;
  ASSERT_EQ(CmlCreateUnit(&two, 2, 0, 1, &mirror), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 2), json::parse("[[0,0]]"));
  ASSERT_EQ(CmlRemoveUnit(mirror, 1), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 2), json::array());
  // A VMware build: the unit is made, the host told nothing.
  all = state()["qzControllers"];
  all[0]["driver"]["version"] = "2.26.08.036v40";
  useControllers(all);
  PortSpy::instance().reset();
  ASSERT_EQ(CmlCreateUnit(&d, 5, 7, 1, &seen), 0) << cmltest::lastErrorText();
  EXPECT_EQ(hostView(cmltest::stateSeenByAnotherProcess(), 0), before);
  EXPECT_TRUE(PortSpy::instance().writes.empty());
}

}  // namespace
