// RAID actions of the simulated IR firmware: a created volume seen by the
// next process in every page, background functions moving with the
// simulated clock, members taken offline and online, a failed member
// replaced by the hot spare, the compatibility check, and refusals as IOC
// statuses.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "hwsim/Json.h"

#include "hwsim/SimControl.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "mpi2/Mpi2Events.h"
#include "mpi2/Mpi2Messages.h"
#include "platform/tests/MpiTestSupport.h"

using nlohmann::json;
using simtest::configFrame;
using simtest::MpiChannel;
using simtest::MpiExchange;

namespace {

std::string runTool(const std::string &args) {
  FILE *p = popen((std::string(QOV_SIM_TOOL) + " " + args).c_str(), "r");
  std::string text;
  if (!p) return text;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << args;
  return text;
}

class MpiRaidTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    h_ = simtest::openMsgzol(0, kMsgzolVersionIr);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    if (h_) {
      EXPECT_EQ(vmk_MgmtUserDestroy(h_), 0);
    }
    SimTest::TearDown();
  }
  MpiExchange raid(uint8_t action, uint16_t volume, uint8_t disk, uint32_t word,
                   const std::vector<uint8_t> &data = {}) const {
    Mpi2RaidActionRequest q{};
    q.Action = action;
    q.Function = kMpi2FunctionRaidAction;
    q.VolDevHandle = volume;
    q.PhysDiskNum = disk;
    q.ActionDataWord = word;
    return MpiChannel::mgmt(h_).mpi(q, data, 0, 64);
  }
  std::vector<uint8_t> creation(uint8_t type, std::vector<uint16_t> handles, const char *name, uint32_t flags) {
    Mpi2RaidVolumeCreation c{};
    c.NumPhysDisks = static_cast<uint8_t>(handles.size());
    c.VolumeType = type;
    c.VolumeCreationFlags = flags;
    std::memcpy(c.Name, name, strnlen(name, sizeof c.Name));  // a field, NUL-padded
    std::vector<uint8_t> d(sizeof c + 4 * handles.size());
    std::memcpy(d.data(), &c, sizeof c);
    for (size_t i = 0; i < handles.size(); ++i) {
      Mpi2RaidVolumeCreationMember m{0, static_cast<uint8_t>(type == kMpi2RaidVolTypeRaid1 ? i + 1 : i), handles[i]};
      std::memcpy(&d[sizeof c + 4 * i], &m, sizeof m);
    }
    return d;
  }
  Mpi2RaidVolIndicator indicator(uint16_t volume) {
    MpiExchange x = raid(kMpi2RaidActionIndicatorStruct, volume, 0, 0);
    EXPECT_EQ(x.iocStatus(), 0);
    Mpi2RaidVolIndicator i;
    std::memcpy(&i, &x.reply[20], sizeof i);
    return i;
  }
  template <class T>
  T readPage(uint8_t type, uint8_t number, uint32_t address, uint8_t ext = 0) {
    std::vector<uint8_t> f = configFrame(kMpi2ConfigActionPageReadCurrent, type, number, ext, address);
    MpiExchange x = MpiChannel::mgmt(h_).mpi(f.data(), f.size(), {}, 256, 24);
    EXPECT_EQ(x.iocStatus(), 0);
    T t;
    std::memcpy(&t, x.dataIn.data(), sizeof t);
    return t;
  }
  vmk_MgmtUserHandle h_ = nullptr;
};

TEST_F(MpiRaidTest, ACreatedVolumeIsSeenByTheNextProcessInEveryPage) {
  // Members of two protocols are refused, nothing changes.
  EXPECT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, 0, creation(kMpi2RaidVolTypeRaid1, {25, 26}, "mix", 0)).iocStatus(),
            kMpi2IocStatusInvalidField);
  // A member of a volume, or the adapter's hot spare, is no free drive.
  EXPECT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, 0, creation(kMpi2RaidVolTypeRaid1, {23, 25}, "spare", 0)).iocStatus(),
            kMpi2IocStatusInvalidField);
  MpiExchange x = raid(kMpi2RaidActionCreateVolume, 0, 0, 0,
                       creation(kMpi2RaidVolTypeRaid1, {24, 26}, "data",
                                kMpi2RaidVolCreationBackgroundInit | kMpi2RaidVolCreationUseDefaults));
  ASSERT_EQ(x.iocStatus(), 0);
  auto r = x.replyAs<Mpi2RaidActionReply>();
  EXPECT_EQ(r.VolDevHandle, 0x01FE);
  uint16_t handle;
  std::memcpy(&handle, r.ActionData, 2);
  EXPECT_EQ(handle, 0x01FE);
  // A third volume is beyond IOC page 6's two.
  EXPECT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, 0, creation(kMpi2RaidVolTypeRaid0, {25, 23}, "x", 0)).iocStatus(),
            kMpi2IocStatusInsufficientResources);

  json s = json::parse(runTool("dump"));
  const json &a = s["adapters"][0];
  ASSERT_EQ(a["volumes"].size(), 2u);
  EXPECT_EQ(a["volumes"][1]["name"], "data");
  EXPECT_EQ(a["volumes"][1]["op"]["kind"], "bgi");
  EXPECT_EQ(a["physDisks"].size(), 5u);

  auto v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FE);
  EXPECT_EQ(v0.VolumeType, kMpi2RaidVolTypeRaid1);
  EXPECT_EQ(v0.NumPhysDisks, 2);
  EXPECT_TRUE(v0.VolumeStatusFlags & kMpi2RaidVolFlagsBackgroundInit);
  EXPECT_FALSE(v0.VolumeStatusFlags & kMpi2RaidVolFlagsBgiComplete);
  // The smaller member, less the metadata, coerced to 128 MiB.
  const uint64_t usable = 937703088ull - 1048576;
  EXPECT_EQ(uint64_t{v0.MaxLBA}, usable - usable % 262144 - 1);
  auto v1 = readPage<Mpi2RaidVolPage1>(kMpi2PageTypeRaidVolume, 1, kMpi2PgadForm1 | 0x1FE);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(v1.Name), 4), "data");
  auto pd = readPage<Mpi2RaidPhysDiskPage0>(kMpi2PageTypeRaidPhysDisk, 0, kMpi2PgadForm2 | 26);
  EXPECT_EQ(pd.PhysDiskNum, 4);
  EXPECT_EQ(pd.PhysDiskState, kMpi2PhysDiskStateOptimal);
  EXPECT_EQ(pd.PhysDiskAttributes, kMpi2PhysDiskAttrSata | kMpi2PhysDiskAttrHdd);
  auto cfg = readPage<Mpi2RaidConfigPage0>(kMpi2PageTypeExtended, 0, kMpi2PgadForm2, kMpi2ExtPageTypeRaidConfig);
  EXPECT_EQ(cfg.NumVolumes, 2);
  EXPECT_EQ(cfg.NumPhysDisks, 4);
  // The driver's event log holds the configuration change; the firmware
  // log the creation (code 25) and the start of the initialisation (47).
  bool change = false;
  for (const json &e : a["events"]["entries"]) change = change || e["code"] == "0x0020";
  EXPECT_TRUE(change);
  std::vector<int> codes;
  for (const json &e : a["log"]["entries"]) codes.push_back(e["code"]);
  EXPECT_NE(std::find(codes.begin(), codes.end(), 25), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), 47), codes.end());
}

// A volume made with protection information keeps it and reports it
// enabled as the compatibility check's source; one made without does not.
TEST_F(MpiRaidTest, AVolumeMadeWithProtectionInformationReportsItEnabled) {
  json fixture = json::parse(hwsim::control::defaultFixtureText());
  fixture["adapters"][0]["drives"][3]["piCapable"] = true;
  fixture["adapters"][0]["drives"][5]["piCapable"] = true;
  resetTo(fixture.dump());
  ASSERT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, kMpi2RaidActionAdataCreatePi,
                 creation(kMpi2RaidVolTypeRaid1, {24, 26}, "pi", 0))
                .iocStatus(),
            0);
  EXPECT_EQ(state()["adapters"][0]["volumes"][1]["pi"], true);
  EXPECT_FALSE(state()["adapters"][0]["volumes"][0].contains("pi"));
  for (uint16_t volume : {0x1FE, 0x1FF}) {
    Mpi2RaidCompatibilityInput in{volume, 0, kMpi2RaidCompatReportSourceInfo | kMpi2RaidCompatSourceIsVolume, 0, 0};
    std::vector<uint8_t> d(sizeof in);
    std::memcpy(d.data(), &in, sizeof in);
    MpiExchange x = raid(kMpi2RaidActionCompatibilityCheck, 0, 0, 0, d);
    ASSERT_EQ(x.iocStatus(), 0);
    Mpi2RaidCompatibilityResult r;
    std::memcpy(&r, &x.reply[20], sizeof r);
    EXPECT_EQ(r.OEMSpecificAttributes,
              volume == 0x1FE ? kMpi2RaidCompatOemPiSupported | kMpi2RaidCompatOemPiEnabled : 0u)
        << volume;
  }
}

// Members of one volume share one block size: a pair that differs is
// refused and nothing changes, whichever member is the odd one.
TEST_F(MpiRaidTest, MembersOfOneVolumeShareTheirBlockSize) {
  struct Row {
    unsigned first, second;
    uint16_t status;
  } rows[] = {{512, 512, 0},
              {4096, 4096, 0},
              {512, 4096, kMpi2IocStatusInvalidField},
              {4096, 512, kMpi2IocStatusInvalidField}};
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.first) + " and " + std::to_string(r.second));
    json fixture = json::parse(hwsim::control::defaultFixtureText());
    fixture["adapters"][0]["drives"][3]["blockSize"] = r.first;   // SATA disk 24
    fixture["adapters"][0]["drives"][5]["blockSize"] = r.second;  // SATA disk 26
    resetTo(fixture.dump());
    EXPECT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, 0, creation(kMpi2RaidVolTypeRaid1, {24, 26}, "pair", 0))
                  .iocStatus(),
              r.status);
    const json a = state()["adapters"][0];
    EXPECT_EQ(a["volumes"].size(), r.status ? 1u : 2u);
    EXPECT_EQ(a["physDisks"].size(), r.status ? 3u : 5u);
  }
}

TEST_F(MpiRaidTest, BackgroundFunctionsMoveWithTheClock) {
  ASSERT_EQ(raid(kMpi2RaidActionCreateVolume, 0, 0, 0,
                 creation(kMpi2RaidVolTypeRaid1, {24, 26}, "data", kMpi2RaidVolCreationBackgroundInit))
                .iocStatus(),
            0);
  Mpi2RaidVolIndicator i = indicator(0x1FE);
  const uint64_t usable = 937703088ull - 1048576, total = usable - usable % 262144;
  EXPECT_EQ(uint64_t{i.TotalBlocks}, total);
  EXPECT_EQ(uint64_t{i.BlocksRemaining}, total);
  EXPECT_EQ(i.Flags, kMpi2RaidOpBackgroundInit | kMpi2RaidVolIndicatorElapsedValid);
  runTool("clock advance 100");
  i = indicator(0x1FE);
  EXPECT_EQ(uint64_t{i.BlocksRemaining}, total - 100 * 2000000ull);
  EXPECT_EQ(i.ElapsedSeconds, 100u);
  // A background initialisation cannot run twice; paused it stands still.
  EXPECT_EQ(raid(kMpi2RaidActionStartRaidFunction, 0x1FE, 0, 0).iocStatus(), kMpi2IocStatusInvalidState);
  ASSERT_EQ(raid(kMpi2RaidActionStopRaidFunction, 0x1FE, 0, 0x0100).iocStatus(), 0);
  runTool("clock advance 50");
  EXPECT_EQ(uint64_t{indicator(0x1FE).BlocksRemaining}, total - 100 * 2000000ull);
  ASSERT_EQ(raid(kMpi2RaidActionStartRaidFunction, 0x1FE, 0, 0x0100).iocStatus(), 0);
  runTool("clock advance 1000");
  i = indicator(0x1FE);
  EXPECT_EQ(i.Flags & kMpi2RaidVolIndicatorOperationMask, kMpi2RaidVolIndicatorOperationMask);
  auto v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FE);
  EXPECT_TRUE(v0.VolumeStatusFlags & kMpi2RaidVolFlagsBgiComplete);
  // A consistency check: started, paused, resumed, aborted; none on RAID 0.
  ASSERT_EQ(raid(kMpi2RaidActionStartRaidFunction, 0x1FF, 0, 2).iocStatus(), 0);
  EXPECT_EQ(indicator(0x1FF).Flags & 0xF, kMpi2RaidOpConsistencyCheck);
  v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FF);
  EXPECT_TRUE(v0.VolumeStatusFlags & kMpi2RaidVolFlagsConsistencyCheck);
  EXPECT_EQ(raid(kMpi2RaidActionStopRaidFunction, 0x1FF, 0, 0).iocStatus(), kMpi2IocStatusInvalidState);
  ASSERT_EQ(raid(kMpi2RaidActionStopRaidFunction, 0x1FF, 0, 2).iocStatus(), 0);
  EXPECT_EQ(indicator(0x1FF).Flags & 0xF, 0xFu);
}

TEST_F(MpiRaidTest, MembersOfflineOnlineAndTheHotSpare) {
  // Offline on request: the volume is degraded, the hot spare stays.
  ASSERT_EQ(raid(kMpi2RaidActionPhysDiskOffline, 0, 1, 0).iocStatus(), 0);
  auto v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FF);
  EXPECT_EQ(v0.VolumeState, kMpi2RaidVolStateDegraded);
  auto pd = readPage<Mpi2RaidPhysDiskPage0>(kMpi2PageTypeRaidPhysDisk, 0, kMpi2PgadForm1 | 1);
  EXPECT_EQ(pd.PhysDiskState, kMpi2PhysDiskStateOffline);
  EXPECT_EQ(pd.OfflineReason, kMpi2PhysDiskOfflineRequested);
  EXPECT_EQ(raid(kMpi2RaidActionPhysDiskOffline, 0, 1, 0).iocStatus(), kMpi2IocStatusInvalidState);
  // Online again: rebuilt on the clock.
  ASSERT_EQ(raid(kMpi2RaidActionPhysDiskOnline, 0, 1, 0).iocStatus(), 0);
  EXPECT_EQ(indicator(0x1FF).Flags & 0xF, kMpi2RaidOpResync);
  pd = readPage<Mpi2RaidPhysDiskPage0>(kMpi2PageTypeRaidPhysDisk, 0, kMpi2PgadForm1 | 1);
  EXPECT_EQ(pd.PhysDiskState, kMpi2PhysDiskStateRebuilding);
  runTool("clock advance 1000");
  v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FF);
  EXPECT_EQ(v0.VolumeState, kMpi2RaidVolStateOptimal);
  // A failed member: the hot spare takes its place and is rebuilt.
  ASSERT_EQ(raid(kMpi2RaidActionFailPhysDisk, 0, 0, 0).iocStatus(), 0);
  v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FF);
  EXPECT_EQ(v0.VolumeState, kMpi2RaidVolStateDegraded);
  EXPECT_EQ(v0.PhysDisk[0].PhysDiskNum, 2);
  EXPECT_EQ(indicator(0x1FF).Flags & 0xF, kMpi2RaidOpResync);
  runTool("clock advance 1000");
  v0 = readPage<Mpi2RaidVolPage0>(kMpi2PageTypeRaidVolume, 0, kMpi2PgadForm1 | 0x1FF);
  EXPECT_EQ(v0.VolumeState, kMpi2RaidVolStateOptimal);
  // The failed disk stays failed: no hot spare, no member.
  EXPECT_EQ(raid(kMpi2RaidActionCreateHotSpare, 0, 0, 0x00150001).iocStatus(), kMpi2IocStatusInvalidField);
  // Hot spares: created on a free drive (the number in the reply), refused
  // on a member and beyond IOC page 6's two, deleted.
  MpiExchange x = raid(kMpi2RaidActionCreateHotSpare, 0, 0, 0x00190001);  // pool 1, handle 25
  ASSERT_EQ(x.iocStatus(), 0);
  uint8_t num = x.replyAs<Mpi2RaidActionReply>().PhysDiskNum;
  EXPECT_EQ(num, 0);  // the first free number
  EXPECT_EQ(raid(kMpi2RaidActionCreateHotSpare, 0, 0, 0x00160001).iocStatus(), kMpi2IocStatusInvalidField);
  ASSERT_EQ(raid(kMpi2RaidActionCreateHotSpare, 0, 0, 0x001A0001).iocStatus(), 0);
  EXPECT_EQ(raid(kMpi2RaidActionCreateHotSpare, 0, 0, 0x00180001).iocStatus(), kMpi2IocStatusInsufficientResources);
  ASSERT_EQ(raid(kMpi2RaidActionDeleteHotSpare, 0, num, 0).iocStatus(), 0);
  EXPECT_EQ(raid(kMpi2RaidActionDeleteHotSpare, 0, 1, 0).iocStatus(), kMpi2IocStatusInvalidField);  // a member
}

TEST_F(MpiRaidTest, CompatibilityCheckAndRefusals) {
  Mpi2RaidCompatibilityInput in{25, 24, 0, 0, 0};
  std::vector<uint8_t> d(sizeof in);
  std::memcpy(d.data(), &in, sizeof in);
  MpiExchange x = raid(kMpi2RaidActionCompatibilityCheck, 0, 0, 0, d);
  ASSERT_EQ(x.iocStatus(), 0);
  Mpi2RaidCompatibilityResult r;
  std::memcpy(&r, &x.reply[20], sizeof r);
  EXPECT_EQ(r.State, 1);
  EXPECT_EQ(r.GenericAttributes, kMpi2RaidCompatGenSata | kMpi2RaidCompatGenSsd);
  in.Flags = kMpi2RaidCompatReportSourceInfo | kMpi2RaidCompatSourceIsVolume;
  in.SourceDevHandle = 0x1FF;
  std::memcpy(d.data(), &in, sizeof in);
  x = raid(kMpi2RaidActionCompatibilityCheck, 0, 0, 0, d);
  std::memcpy(&r, &x.reply[20], sizeof r);
  EXPECT_EQ(r.GenericAttributes, kMpi2RaidCompatGenSas | kMpi2RaidCompatGenHdd);
  // Refusals: unknown action, unknown volume, a volume deleted twice; IT
  // firmware has no RAID action at all.
  EXPECT_EQ(raid(0x04 + 0x40, 0, 0, 0).iocStatus(), kMpi2IocStatusInvalidField);
  EXPECT_EQ(raid(kMpi2RaidActionDeleteVolume, 0x1F0, 0, 0).iocStatus(), kMpi2IocStatusInvalidField);
  ASSERT_EQ(raid(kMpi2RaidActionDeleteVolume, 0x1FF, 0, 1).iocStatus(), 0);
  EXPECT_EQ(raid(kMpi2RaidActionDeleteVolume, 0x1FF, 0, 1).iocStatus(), kMpi2IocStatusInvalidField);
  json s = state();
  EXPECT_TRUE(s["adapters"][0]["volumes"].empty());
  ASSERT_EQ(s["adapters"][0]["physDisks"].size(), 1u);  // the hot spare stays
  vmk_MgmtUserHandle it = simtest::openMsgzol(1);
  ASSERT_NE(it, nullptr);
  Mpi2RaidActionRequest q{};
  q.Action = kMpi2RaidActionIndicatorStruct;
  q.Function = kMpi2FunctionRaidAction;
  EXPECT_EQ(MpiChannel::mgmt(it).mpi(q, {}, 0, 64).iocStatus(), kMpi2IocStatusInvalidFunction);
  EXPECT_EQ(vmk_MgmtUserDestroy(it), 0);
}

}  // namespace

// Drives of the IR adapter failing, pulled and put back (qov-sim drive ...
// adapter): the bundled adapter's RAID 1 "boot" on drives 21 and 22 with
// the hot spare on drive 23, each case a run of changes and the clock, and
// the volume, its disks and the firmware's events after it.
class MpiRaidDrivesTest : public simtest::SimTest {};

TEST_F(MpiRaidDrivesTest, TheVolumeDegradesTheSpareResyncsTheDriveComesBack) {
  struct Step {
    const char *what;  // fail, pull, insert, or clock (seconds in `arg`)
    unsigned arg;
    bool ok;
  };
  struct Case {
    const char *name;
    std::vector<Step> steps;
    const char *volumeState;
    std::vector<int> members;      // physical disk numbers in volume order
    std::vector<const char *> diskStates;  // an offline disk with its reason
    std::vector<bool> outOfSync;           // status flag OUT_OF_SYNC of each member
    const char *op;                // the running operation, or ""
    int opEvents;                  // operation status events of a resync (RAIDOperation 0)
    int spareTakeovers;            // configuration change lists with the spare joining
  };
  const std::vector<Case> cases = {
      {"a failed member: the spare takes its place and resyncs",
       {{"fail", 21, true}}, "Degraded", {2, 1}, {"Rebuilding", "Degraded"}, {true, false}, "resync", 1, 1},
      {"the resync ends with the clock", {{"fail", 21, true}, {"clock", 600, true}}, "Optimal", {2, 1},
       {"Optimal", "Optimal"}, {false, false}, "", 2, 1},
      {"a pulled member: the same", {{"pull", 22, true}}, "Degraded", {0, 2}, {"Degraded", "Rebuilding"},
       {false, true}, "resync", 1, 1},
      {"a second loss while the spare resyncs fails the mirror: the half-rebuilt spare is left out of sync",
       {{"fail", 21, true}, {"fail", 22, true}}, "Failed", {2, 1}, {"Offline 4", "Offline 3"}, {true, false}, "", 1,
       1},
      {"without a spare the mirror stays degraded, and both members lost fail it",
       {{"fail", 23, true}, {"fail", 21, true}, {"fail", 22, true}}, "Failed", {0, 1}, {"Offline 3", "Offline 3"},
       {false, false}, "", 0, 0},
      {"both members pulled: the mirror is missing",
       {{"pull", 23, true}, {"pull", 21, true}, {"pull", 22, true}}, "Missing", {0, 1}, {"Offline 1", "Offline 1"},
       {false, false}, "", 0, 0},
      {"a pulled member put back into its degraded mirror is resynced there",
       {{"pull", 23, true}, {"pull", 21, true}, {"insert", 21, true}}, "Degraded", {0, 1},
       {"Rebuilding", "Degraded"}, {true, false}, "resync", 1, 0},
      {"a member replaced by the spare comes back as a plain drive",
       {{"pull", 21, true}, {"insert", 21, true}, {"clock", 600, true}}, "Optimal", {2, 1}, {"Optimal", "Optimal"},
       {false, false}, "", 2, 1},
      {"refusals change nothing: a failed drive, a present drive, no such drive",
       {{"fail", 21, true}, {"fail", 21, false}, {"insert", 22, false}, {"pull", 99, false}, {"insert", 99, false}},
       "Degraded", {2, 1}, {"Rebuilding", "Degraded"}, {true, false}, "resync", 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    resetTo("");
    std::string error;
    for (const Step &s : c.steps) {
      if (std::string(s.what) == "clock") {
        ASSERT_TRUE(hwsim::control::advanceClock(s.arg, &error)) << error;
        continue;
      }
      json before = state();
      EXPECT_EQ(hwsim::control::adapterDrive(s.what, 0, static_cast<uint16_t>(s.arg), &error), s.ok)
          << s.what << " " << s.arg << ": " << error;
      if (!s.ok) {
        EXPECT_EQ(state(), before) << s.what << " " << s.arg;
      }
    }
    const json a = state()["adapters"][0];
    const json &v = a["volumes"][0];
    EXPECT_EQ(v["state"], c.volumeState);
    EXPECT_EQ(v["members"], json(c.members));
    std::vector<std::string> states;
    std::vector<bool> outOfSync;
    for (int num : c.members)
      for (const json &pd : a["physDisks"])
        if (pd["num"] == num) {
          std::string st = pd["state"];
          if (st == "Offline") st += ' ' + std::to_string(pd["offlineReason"].get<int>());
          states.push_back(st);
          outOfSync.push_back(pd["flags"].get<uint32_t>() & kMpi2PhysDiskFlagsOutOfSync);
          // The pool is a hot spare's: a member, a spare that joined
          // included, belongs to none.
          EXPECT_EQ(pd["hotSparePool"], 0) << "disk " << num;
        }
    EXPECT_EQ(states, std::vector<std::string>(c.diskStates.begin(), c.diskStates.end()));
    EXPECT_EQ(outOfSync, c.outOfSync);
    EXPECT_EQ(v.contains("op") ? v["op"]["kind"].get<std::string>() : "", c.op);
    int opEvents = 0, takeovers = 0;
    for (const json &e : a["events"]["entries"]) {
      std::string data = e["data"];
      data.resize(400, '0');  // the dump leaves out trailing zero bytes
      if (e["code"] == "0x0014") {
        // VolDevHandle 0x01FF, RAIDOperation at byte 4.
        EXPECT_EQ(data.substr(0, 4), "ff01");
        EXPECT_EQ(data.substr(8, 2), "00") << "a resync is operation 0";
        ++opEvents;
      }
      // Three elements: the spare (disk 2 on drive 23) leaves the pool
      // (hot spare element, removed) and joins the volume (volume disk,
      // added), the lost disk leaves (volume disk, deleted).
      if (e["code"] == "0x0020" && data.substr(0, 2) == "03") {
        EXPECT_EQ(data.substr(16, 16), "0200000002021700");
        EXPECT_EQ(data.substr(32, 16), "0100ff0101021700");
        EXPECT_EQ(data.substr(48, 10), "0100ff0109");
        ++takeovers;
      }
    }
    EXPECT_EQ(opEvents, c.opEvents);
    EXPECT_EQ(takeovers, c.spareTakeovers);
  }
}
