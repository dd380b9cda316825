// Volume creation, hot spares and volume deletion against the simulated
// IR adapter: every check's reasons, check-only against commit, the size
// rules, and what reaches the firmware.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "mpi2/Mpi2ConfigPages.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

// Runs the library against a simulated adapter that each test can reshape. SetUp calls discover
// with an empty edit; a test that needs other hardware calls discover again, which loads a changed
// fixture, restarts the library and stores the adapter's handle in ir. The helpers device, count
// and firstVolume all work from ir, so device and volume handles are looked up after the last
// discover. A test usually builds its request, calls startJournal so that discovery traffic is not
// counted, calls the library, then compares the status list, the journal through changes and the
// simulator's JSON.
class ZolRaidCreateTest : public zoltest::ZolTest {
 protected:
  void SetUp() override {
    ZolTest::SetUp();
    discover([](json &) {});
  }
  // The adapters-only system with a second large SAS disk (27) beside the
  // IR adapter's free disks 24 (SATA SSD), 25 (SAS) and 26 (SATA),
  // discovered as the IR utility does.
  void discover(const std::function<void(json &)> &edit) {
    // The fixture text is parsed afresh on each call, so an edit made for one test or table row
    // does not carry over into the next.
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    json &a = s["adapters"][0];
    // A copy, not a reference: push_back below may move the array's elements. Entry 4 is disk 25,
    // so disk 27 has the same size and protocol, and the two make a valid pair.
    json extra = a["drives"][4];
    // Identity, slot, serial number and address must all differ from disk 25's; sharing a slot is
    // what TwoPathsToOneSlotAreRefused sets up on purpose.
    extra["deviceId"] = 27;
    extra["slot"] = 6;
    extra["serial"] = "WFL1E2F7";
    extra["sasAddress"] = "0x5000c500a1b2c319";
    a["drives"].push_back(extra);
    // The edit runs after disk 27 is appended, so an edit can reach that disk as drives.back().
    // Two tests depend on this order.
    edit(s);
    resetTo(s.dump());
    // The library is released after the new fixture is loaded and before ZolLib2Init, so that its
    // adapter and device lists are built from the new hardware and not kept from the previous
    // discovery.
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
    // Cleared first because the loop takes an adapter only while ir is 0. With the old handle left
    // in place, a second discover would keep it.
    ir = 0;
    for (ADAPTER_ENTRY *e = state()->PtrAdapterList; e; e = e->PtrNext)
      if (e->IsIRFirmware && !ir) ir = e->Header.HandleNumber;
    // 0 means that no adapter with IR firmware was found. The ASSERT macros need a void function,
    // which is why the handle is handed over in a member and not returned.
    ASSERT_NE(ir, 0u);
  }
  // Translates a firmware device handle, such as 25, into the library's own handle by walking the
  // adapter's device list.
  ZOLLIB2_HANDLE device(uint16_t fw) {
    for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
      if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == fw) return d->Header.HandleNumber;
    // ADD_FAILURE marks the test as failed without leaving it, as a function that returns a value
    // cannot use ASSERT. The caller goes on with handle 0.
    ADD_FAILURE() << "no device " << fw;
    return 0;
  }
  // Builds a request for the given disks, with commit choosing between creating the volume and
  // only checking it. Tests then set the size, protection or migration fields they need.
  ZOLLIB2_RAID_CREATE_REQUEST request(uint32_t type, std::vector<uint16_t> disks, bool commit) {
    // Zeroed, so whatever is not set below, such as VolumeMaxLba, EnablePI and MigrateData, stays
    // 0.
    ZOLLIB2_RAID_CREATE_REQUEST r{};
    r.Size = sizeof r;
    r.CommitAction = commit;
    r.VolumeType = type;
    r.NumPhysDisks = static_cast<uint8_t>(disks.size());
    r.WriteCachingEnable = 1;
    r.HotSparePool = 0x01;
    // Copies four characters without a terminator; the zeroed record supplies it, so the name can
    // later be compared as a C string.
    std::memcpy(r.VolumeName, "data", 4);
    // The order of disks is the order of the members: {25, 27} puts disk 25 in place 0 and disk 27
    // in place 1, and the creation test checks that it is kept.
    for (size_t i = 0; i < disks.size(); ++i) {
      r.PhysDisk[i].Size = sizeof r.PhysDisk[i];
      r.PhysDisk[i].PhysDiskHandle = device(disks[i]);
    }
    // The status list carries a size of its own, which must cover the whole record before the
    // library writes a reason into it.
    r.CommandStatus.Size = sizeof r.CommandStatus;
    return r;
  }
  // Turns the status list into pairs of reason and sub-status, in the order recorded, so a test
  // can compare the whole list at once. The bound of 8 keeps the loop inside StatusArray whatever
  // the count says.
  static std::vector<std::pair<uint32_t, uint32_t>> reasons(const ZOLLIB2_RAID_COMMAND_STATUS &s) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < s.NumValidEntries && i < 8; ++i)
      out.emplace_back(s.StatusArray[i].StatusValue, s.StatusArray[i].SubStatus);
    return out;
  }
  // RAID actions that changed something (not the indicator or the check).
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    for (const json &e : mpiRequests()) {
      // Journal entries without a raidAction give the empty string and are skipped, so page reads
      // and other requests do not count as changes.
      const std::string a = e.value("raidAction", "");
      // Action and data are joined into one text. For example, making disk 25 a hot spare gives
      // "0x1D 0x00190001", whose upper half 0x0019 is 25, the disk's device handle.
      if (!a.empty() && a != "0x01" && a != "0x23") out.push_back(a + " " + e.value("actionData", ""));
    }
    return out;
  }
  // Calls one of the library's count functions for the adapter.
  uint32_t count(QOV_STATUS (*f)(PTR_ZOLLIB2_HANDLE, uint32_t *)) {
    // Starts at 99, a count that no test expects, so a function that reports success without
    // writing its result is noticed.
    uint32_t n = 99;
    EXPECT_EQ(f(&ir, &n), QOV_STATUS_SUCCESS);
    return n;
  }
  // A size request that is only checked: one that passes states no reason,
  // one refused names its largest size (in MiB) in its last reason; either
  // way nothing is changed.
  void expectSizeChecked(ZOLLIB2_RAID_CREATE_REQUEST *r, uint32_t largestMib) {
    // A largest size of 0 stands for a request that must pass. The caller starts the journal
    // beforehand, since the last check looks at everything journalled since then.
    const bool passes = largestMib == 0;
    ZOLLIB2_HANDLE volume = 0;
    EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, r), passes ? QOV_STATUS_SUCCESS : QOV_STATUS_RAID_CREATE_FAILED);
    const std::vector<std::pair<uint32_t, uint32_t>> got = reasons(r->CommandStatus);
    if (passes) {
      EXPECT_TRUE(got.empty());
    } else {
      // Guards back() below, which must not be called on an empty vector.
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), std::make_pair(uint32_t{ZolLib2RCSMaxCapacityOutOfRange}, largestMib));
    }
    EXPECT_TRUE(changes().empty());
  }
  // The head of the library's volume list. It needs at least one volume on the adapter, as the
  // list pointer is not tested for null.
  ZOLLIB2_HANDLE firstVolume() { return entry(ir)->PtrRaidVolumeList->Header.HandleNumber; }
  // Handle of the first adapter whose firmware is IR, set by discover. It is a member because the
  // library's functions take its address.
  ZOLLIB2_HANDLE ir = 0;
};

using Reasons = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(ZolRaidCreateTest, ACheckOnlyRequestThatPassesSendsNothing) {
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, false);
  // Started after the request is built and before the call, so the journal holds only what the
  // creation call itself causes.
  startJournal();
  ZOLLIB2_HANDLE volume = 0;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_SUCCESS);
  EXPECT_EQ(r.CommandStatus.NumValidEntries, 0u);
  // The handle keeps its starting value of 0, and the volume count of 1 below is the bundled
  // volume alone.
  EXPECT_EQ(volume, 0u);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(count(ZolLib2GetRaidVolumeCount), 1u);
}

TEST_F(ZolRaidCreateTest, ACommittedRequestCreatesTheVolumeAndItsMembers) {
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, true);
  startJournal();
  ZOLLIB2_HANDLE volume = 0;
  ASSERT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_SUCCESS);
  // One changing action and no more: the whole volume is created by a single request to the
  // firmware.
  EXPECT_EQ(changes(), (std::vector<std::string>{"0x02 0x00000000"}));
  // The type bits of the new handle must mark a RAID volume, since the calls below pass it to
  // functions that expect one.
  EXPECT_EQ(volume & ZOLLIB2_HANDLE_TYPE_MASK, ZOLLIB2_HANDLE_TYPE_RAID_VOLUME);
  EXPECT_EQ(count(ZolLib2GetRaidVolumeCount), 2u);
  uint32_t members = 0;
  ASSERT_EQ(ZolLib2GetRaidPhysDiskCount(&volume, &members), QOV_STATUS_SUCCESS);
  EXPECT_EQ(members, 2u);
  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(&volume, 0, nullptr, 0, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.RaidConfig.VolumeType, ZolLib2RaidVolumeTypeRaid1);
  EXPECT_STREQ(reinterpret_cast<const char *>(info.RaidConfig.VolumeName), "data");
  // The map numbers start at 1, so member 0 has map 1 and member 1 has map 2.
  EXPECT_EQ(info.RaidConfig.PhysDisk[0].PhysDiskMap, 1);
  EXPECT_EQ(info.RaidConfig.PhysDisk[1].PhysDiskMap, 2);
  EXPECT_EQ(info.RaidConfig.VolumeSettings & 0x3, 0x2) << "write caching on";
  for (uint32_t i = 0; i < 2; ++i) {
    ZOLLIB2_RAID_PHYSDISK_INFO d{};
    size = sizeof d;
    ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, i, &volume, 1, &d, &size), QOV_STATUS_SUCCESS);
    // The members come back in the order requested, 25 and then 27.
    EXPECT_EQ(d.RaidPhysDiskConfig.DevHandle, i == 0 ? 25 : 27);
    // The volume's own member table and the disk query must name the same library handle, so a
    // caller can go from one to the other.
    EXPECT_EQ(d.Handle, info.RaidConfig.PhysDisk[i].PhysDiskHandle);
  }
  // The firmware keeps it.
  json st = SimTest::state()["adapters"][0];
  // SimTest::state() is the simulator's JSON, whereas the unqualified state() gives the library's
  // own lists. Here the new volume must stand behind the bundled one, at index 1.
  ASSERT_EQ(st["volumes"].size(), 2u);
  EXPECT_EQ(st["volumes"][1]["name"], "data");
  EXPECT_EQ(st["volumes"][1]["type"], "RAID1");
}

TEST_F(ZolRaidCreateTest, CheckOnlyRunsEveryCheckAndCommitStopsAtTheFirstRefusal) {
  // Three mixed disks for RAID 1: too many disks, SAS among SATA, and a
  // disk the firmware finds incompatible.
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {24, 25, 26}, false);
  startJournal();
  ZOLLIB2_HANDLE volume = 0;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_RAID_CREATE_FAILED);
  // The reasons are compared in the order in which the checks record them. The first one's
  // sub-status, 2, is the most disks a RAID 1 takes.
  EXPECT_EQ(reasons(r.CommandStatus), (Reasons{{ZolLib2RCSExceedsMaxDiskCount, 2},
                                              {ZolLib2RCSSasSataMismatch, 0},
                                              {ZolLib2RCSIncompatibleDriveFound, 0x03}}));
  // A new request is built because the first one's status list already holds three entries, and
  // the committed run is expected to leave exactly one.
  ZOLLIB2_RAID_CREATE_REQUEST c = request(ZolLib2RaidVolumeTypeRaid1, {24, 25, 26}, true);
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &c), QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_EQ(reasons(c.CommandStatus), (Reasons{{ZolLib2RCSExceedsMaxDiskCount, 2}}));
  EXPECT_TRUE(changes().empty());
  // A status list too short for its record takes no entry.
  ZOLLIB2_RAID_CREATE_REQUEST s = request(ZolLib2RaidVolumeTypeRaid1, {24, 25, 26}, true);
  // Shorter than the status record, so not even the first reason can be stored. The call then
  // reports the short buffer and not the refusal itself.
  s.CommandStatus.Size = 64;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &s), QOV_STATUS_INSUFFICIENT_BUFFER);
  EXPECT_EQ(s.CommandStatus.NumValidEntries, 0u);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(count(ZolLib2GetRaidVolumeCount), 1u);
}

// A size beyond the disks is refused with the largest volume of the
// request's level on them: each disk's usable size (1953525168 blocks less
// 512 MiB) coerced to whole gigabytes, times the members, halved for a
// mirror. A volume of the size stated is then made.
TEST_F(ZolRaidCreateTest, SizesBeyondTheDisksAreRefusedWithTheLargestVolume) {
  // In bytes: 1953525168 blocks of 512 are 1000204886016, and less the 512 MiB reserve
  // 999668015104 remain.
  const uint64_t usable = 1953525168ull * 512 - 0x20000000ull;
  // Rounds down to whole decimal gigabytes: 999668015104 becomes 999000000000.
  const uint64_t coerced = usable - usable % 1000000000ull;
  // The product is taken before the shift: 1998000000000 bytes give 1905441 MiB, rounded down. The
  // size stated is therefore 297984 bytes below the largest size accepted, which is why the table
  // tries both limits.
  const uint64_t statedRaid0 = 2 * coerced >> 20;
  // One size request. The sizes asked are in bytes while the largest size expected back is in MiB,
  // as the refusal reports it.
  const struct Row {
    const char *what;
    uint32_t type;
    uint64_t asked;
    uint32_t largestMib;  // 0: the size passes
  } rows[] = {
      // The largest volume itself passes; a byte more is refused, and so is
      // a MiB more than the size stated, as the utility asks for it.
      {"RAID 0 of exactly the largest", ZolLib2RaidVolumeTypeRaid0, 2 * coerced, 0},
      {"RAID 0 a byte past the largest", ZolLib2RaidVolumeTypeRaid0, 2 * coerced + 1,
       static_cast<uint32_t>(statedRaid0)},
      {"RAID 0 a MiB past the size stated", ZolLib2RaidVolumeTypeRaid0, ((statedRaid0 + 1) << 20) - 512,
       static_cast<uint32_t>(statedRaid0)},
      {"RAID 1 of exactly the largest", ZolLib2RaidVolumeTypeRaid1, coerced, 0},
      {"RAID 1 a byte past the largest", ZolLib2RaidVolumeTypeRaid1, coerced + 1,
       static_cast<uint32_t>(coerced >> 20)},
      {"RAID 0 of two", ZolLib2RaidVolumeTypeRaid0, 4000ull * 1000 * 1000 * 1000,
       static_cast<uint32_t>(2 * coerced >> 20)},
      {"RAID 0 just past both disks", ZolLib2RaidVolumeTypeRaid0, 2 * usable + 1,
       static_cast<uint32_t>(2 * coerced >> 20)},
      {"RAID 1 of two", ZolLib2RaidVolumeTypeRaid1, 2000ull * 1000 * 1000 * 1000,
       static_cast<uint32_t>(coerced >> 20)},
      {"RAID 1 just past one disk", ZolLib2RaidVolumeTypeRaid1, usable + 1, static_cast<uint32_t>(coerced >> 20)},
      // A RAID 10 holds half its disks, as RAID 1 does.
      {"RAID 10 past one disk", ZolLib2RaidVolumeTypeRaid10, usable + 1, static_cast<uint32_t>(coerced >> 20)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // A size that passes is only checked, so that the disks stay free.
    const bool passes = row.largestMib == 0;
    // Refused rows are committed, to show that even then nothing is sent. RAID 10 is the
    // exception: two disks are refused for the type first, and a committed request would stop
    // there without reaching the size reason that the row expects.
    ZOLLIB2_RAID_CREATE_REQUEST r =
        request(row.type, {25, 27}, !passes && row.type != ZolLib2RaidVolumeTypeRaid10);
    // VolumeMaxLba takes a byte count in the request, although the simulator's maxLba counts
    // blocks of 512 bytes.
    r.VolumeMaxLba = row.asked;
    startJournal();
    // A refused size is the last reason (a RAID 10 of two is refused for
    // its type first).
    expectSizeChecked(&r, row.largestMib);
  }
  // The stated RAID 0 size, as the utility asks for it, is made.
  ZOLLIB2_RAID_CREATE_REQUEST stated = request(ZolLib2RaidVolumeTypeRaid0, {25, 27}, true);
  const uint64_t mib = 2 * coerced >> 20;
  // The address of the last block within the size, in bytes. For 1905441 MiB the firmware must
  // then hold maxLba 1905441 * 2048 - 1, which is 3902343167.
  stated.VolumeMaxLba = (mib << 20) - 512;
  ZOLLIB2_HANDLE volume = 0;
  ASSERT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &stated), QOV_STATUS_SUCCESS);
  EXPECT_EQ(reasons(stated.CommandStatus), Reasons{});
  json st = SimTest::state()["adapters"][0];
  EXPECT_EQ(st["volumes"][1]["maxLba"], mib * 2048 - 1);
  // A size within: 100 GiB on 512-byte disks.
  ZOLLIB2_HANDLE gone = volume;
  // The volume is deleted so that disks 25 and 27 are free again for the next request.
  ASSERT_EQ(ZolLib2DeleteRaidVolume(&gone, 0), QOV_STATUS_SUCCESS);
  ZOLLIB2_RAID_CREATE_REQUEST ok = request(ZolLib2RaidVolumeTypeRaid0, {25, 27}, true);
  ok.VolumeMaxLba = 100ull << 30;
  ASSERT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &ok), QOV_STATUS_SUCCESS);
  st = SimTest::state()["adapters"][0];
  // 100 GiB are 107374182400 bytes, and divided by 512 that is 209715200 blocks.
  EXPECT_EQ(st["volumes"][1]["maxLba"], 209715200u);
}

// The adapter's limits of IOC page 6, each met (the volume is made) and
// passed by one (refused, nothing sent). The bundled adapter holds one
// RAID 1 of two members and one hot spare.
TEST_F(ZolRaidCreateTest, EachLimitOfTheAdapterIsMetAndPassedByOne) {
  // What the adapter holds before the request: two members and a spare (three places used), the
  // two members alone, or nothing.
  enum Config { kAsBundled, kNoHotSpare, kNoConfiguration };
  // The two limits, the request and its expected outcome. With 4 places, the bundled members and
  // spare leave one, so two new members are refused; without the spare the same two just fit. An
  // answer of 0 is success. Where a row lists several reasons, even a committed request must
  // return them all, in that order.
  struct Row {
    const char *what;
    Config config;
    unsigned maxVolumes, maxPhysDisks;
    uint32_t type;
    std::vector<uint16_t> disks;
    QOV_STATUS answer;
    Reasons reasons;
  } rows[] = {
      {"the last volume the adapter takes", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid1, {25, 27}, 0, {}},
      {"one volume too many", kAsBundled, 1, 14, ZolLib2RaidVolumeTypeRaid1, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSExceedsMaxVolumeCount, 1}}},
      {"members and spares fill every disk place", kAsBundled, 2, 3, ZolLib2RaidVolumeTypeRaid1, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSExceedsMaxDiskCount, 3}}},
      {"one place left, two members asked", kAsBundled, 2, 4, ZolLib2RaidVolumeTypeRaid1, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSExceedsMaxConfigurableDiskCount, 0}}},
      {"members, spare and new members fill the places", kAsBundled, 2, 5, ZolLib2RaidVolumeTypeRaid1, {25, 27}, 0,
       {}},
      {"no spare: the new members fill the places", kNoHotSpare, 2, 4, ZolLib2RaidVolumeTypeRaid1, {25, 27}, 0, {}},
      {"no spare: one new member too many", kNoHotSpare, 2, 3, ZolLib2RaidVolumeTypeRaid1, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED,
       {{ZolLib2RCSWillExceedMaxDiskCount, 1}, {ZolLib2RCSExceedsMaxConfigurableDiskCount, 0}}},
      {"empty adapter: as many members as places", kNoConfiguration, 1, 2, ZolLib2RaidVolumeTypeRaid0, {25, 27}, 0,
       {}},
      {"empty adapter: one member more than places", kNoConfiguration, 1, 1, ZolLib2RaidVolumeTypeRaid0, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED,
       {{ZolLib2RCSExceedsMaxDiskCount, 1},
        {ZolLib2RCSWillExceedMaxDiskCount, 1},
        {ZolLib2RCSExceedsMaxConfigurableDiskCount, 0}}},
      {"RAID 0 at its fewest members", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid0, {25, 27}, 0, {}},
      {"RAID 0 one member short", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid0, {25},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSNotEnoughDisks, 2}}},
      {"RAID 1 one member short", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid1, {25},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSNotEnoughDisks, 2}}},
      {"RAID 1 one member past its most", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid1, {25, 27, 28},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSExceedsMaxDiskCount, 2}}},
      {"RAID 1E at its fewest members", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid1E, {25, 27, 28}, 0, {}},
      {"RAID 1E one member short", kAsBundled, 2, 14, ZolLib2RaidVolumeTypeRaid1E, {25, 27},
       QOV_STATUS_RAID_CREATE_FAILED, {{ZolLib2RCSNotEnoughDisks, 3}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Rediscovered for each row, since a row that succeeds leaves a volume behind and uses up its
    // disks.
    discover([&](json &s) {
      json &a = s["adapters"][0];
      // Copied from disk 25 like disk 27, so that a RAID 1E can be given its three members.
      json third = a["drives"][4];  // a third large SAS disk (28)
      third["deviceId"] = 28;
      third["slot"] = 7;
      third["serial"] = "WFL1E2F8";
      third["sasAddress"] = "0x5000c500a1b2c31d";
      a["drives"].push_back(third);
      // Entry 2 is the hot spare; entries 0 and 1 are the bundled volume's members.
      if (r.config == kNoHotSpare) a["physDisks"].erase(2);
      // Volumes and physical disks are emptied together, so no volume is left naming members that
      // are gone.
      if (r.config == kNoConfiguration) {
        a["volumes"] = json::array();
        a["physDisks"] = json::array();
      }
      a["raid"]["maxVolumes"] = r.maxVolumes;
      a["raid"]["maxPhysDisks"] = r.maxPhysDisks;
    });
    // Either 1 or 0, depending on the row's configuration, so the final count is judged against it
    // and not against a fixed number.
    const size_t before = SimTest::state()["adapters"][0]["volumes"].size();
    ZOLLIB2_RAID_CREATE_REQUEST q = request(r.type, r.disks, true);
    startJournal();
    ZOLLIB2_HANDLE volume = 0;
    EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &q), r.answer);
    EXPECT_EQ(reasons(q.CommandStatus), r.reasons);
    const bool made = r.answer == QOV_STATUS_SUCCESS;
    // A refused row must leave no changing action in the journal, and an accepted row exactly the
    // one creation.
    EXPECT_EQ(changes(), made ? std::vector<std::string>{"0x02 0x00000000"} : std::vector<std::string>{});
    EXPECT_EQ(SimTest::state()["adapters"][0]["volumes"].size(), before + (made ? 1 : 0));
  }
}

TEST_F(ZolRaidCreateTest, UnknownTypesAndProtectionAreRefusedUnsent) {
  startJournal();
  ZOLLIB2_HANDLE volume = 0;
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1E10, {25, 27}, true);
  // This type is turned away with a status of its own, not with the general creation failure.
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_RAID_UNKNOWN_VOL_TYPE);
  ZOLLIB2_RAID_CREATE_REQUEST pi = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, true);
  // The bundled adapter does not offer protection information, so asking for it ends in
  // QOV_STATUS_FAILED with a reason, a different status from an ordinary refusal.
  pi.EnablePI = 1;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &pi), QOV_STATUS_FAILED);
  EXPECT_EQ(reasons(pi.CommandStatus), (Reasons{{ZolLib2RCSAdapterDoesNotSupportPI, 0}}));
  ZOLLIB2_RAID_CREATE_REQUEST m = request(ZolLib2RaidVolumeTypeRaid0, {25, 27}, false);
  // Migration works for RAID 1 only; with RAID 0 the sub-status tells the caller which type to
  // use.
  m.MigrateData = 1;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &m), QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_EQ(reasons(m.CommandStatus),
            (Reasons{{ZolLib2RCSMigrationInvalidParameter, ZOLLIB2_RCS_SUB_MIP_CODE_MUST_USE_RAID1}}));
  EXPECT_TRUE(changes().empty());
}

// With protection information asked for, each member's own attributes are
// asked of the adapter; a question it does not answer fails the request with
// that read's status and names it, rather than recording the disk as missing.
TEST_F(ZolRaidCreateTest, AProtectionQuestionTheAdapterDoesNotAnswerIsAFailedRead) {
  const struct {
    const char *what;
    // The fields that make the hooked request fail, either an IOC status in the reply or an error
    // from the system call. They are merged into the common hook below.
    json failure;
  } cases[] = {
      {"IOC status", {{"iocStatus", "0x0004"}}},
      {"EIO", {{"errno", "EIO"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      // Protection is switched on in manufacturing page 10, since otherwise the request would end
      // at the missing adapter support and never put the question to the disks.
      const uint32_t f = kMfg10EnablePi;
      char flags[16];
      // The page stores the flags with the low byte first, so the bytes are written in that order:
      // 0x12345678 becomes "78563412".
      std::snprintf(flags, sizeof flags, "%02x%02x%02x%02x", f & 0xFF, f >> 8 & 0xFF, f >> 16 & 0xFF, f >> 24);
      s["adapters"][0]["pages"]["manufacturing.10"] = {{"current", {{"offset", 12}, {"hex", flags}}}};
    });
    // Action 35 is 0x23, the check that changes() leaves out. The count of 1 lets the hook fail a
    // single request.
    json h = {{"adapter", 0}, {"function", "0x15"}, {"action", 35}, {"count", 1}};
    h.update(c.failure);
    hook(h);
    startJournal();
    ZOLLIB2_RAID_CREATE_REQUEST pi = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, true);
    pi.EnablePI = 1;
    ZOLLIB2_HANDLE volume = 0;
    const QOV_STATUS answer = ZolLib2CreateRaidVolume(&ir, &volume, &pi);
    // The answer must be the failed read's own status, so both success and the plain failure used
    // for missing protection support are ruled out.
    EXPECT_NE(answer, QOV_STATUS_SUCCESS);
    EXPECT_NE(answer, QOV_STATUS_FAILED);
    EXPECT_EQ(reasons(pi.CommandStatus), Reasons{});
    // The failed read is kept by the library and fetched separately. Its status must equal the one
    // returned, which ties the record to this request.
    ZOLLIB2_FAILED_READ read{};
    ZolLib2GetFailedRead(&read);
    EXPECT_EQ(read.Kind, ZOLLIB2_FAILED_READ_RAID_COMPATIBILITY);
    EXPECT_EQ(read.Status, answer);
    EXPECT_TRUE(changes().empty());
    // The hook is removed at the end of each pass so that it cannot act on the next case.
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
}

TEST_F(ZolRaidCreateTest, TheReasonListHoldsEightAndRefusesANinth) {
  // A list size, the entries already in it, the answer expected to one more reason, and the count
  // afterwards. From 7 entries the list goes to 8; from 8 it stays at 8 and reports a full buffer.
  struct Case {
    uint32_t size, filled;
    QOV_STATUS answer;
    uint32_t after;
  } cases[] = {
      {sizeof(ZOLLIB2_RAID_COMMAND_STATUS), 0, QOV_STATUS_RAID_CREATE_FAILED, 1},
      {sizeof(ZOLLIB2_RAID_COMMAND_STATUS), 7, QOV_STATUS_RAID_CREATE_FAILED, 8},
      {sizeof(ZOLLIB2_RAID_COMMAND_STATUS), 8, QOV_STATUS_BUFFER_FULL, 8},
      {sizeof(ZOLLIB2_RAID_COMMAND_STATUS) - 1, 0, QOV_STATUS_INSUFFICIENT_BUFFER, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.filled);
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = c.size;
    // Fills the list with sub-statuses 0, 1, 2 and so on, so each entry can be recognised later.
    // Adding an entry successfully returns QOV_STATUS_RAID_CREATE_FAILED, which a check can pass
    // straight on as its refusal.
    for (uint32_t i = 0; i < c.filled; ++i)
      ASSERT_EQ(AddRaidCommandStatus(state(), &list, ZolLib2RCSSasSataMismatch, i), QOV_STATUS_RAID_CREATE_FAILED);
    // 99 differs from all the filler values, so the new entry cannot be mistaken for an old one.
    EXPECT_EQ(AddRaidCommandStatus(state(), &list, ZolLib2RCSMaxCapacityOutOfRange, 99), c.answer);
    EXPECT_EQ(list.NumValidEntries, c.after);
    // The earlier entries must be untouched, both when the new one is added and when it is turned
    // away.
    for (uint32_t i = 0; i < c.filled; ++i) EXPECT_EQ(list.StatusArray[i].SubStatus, i);
    if (c.after > c.filled) {
      EXPECT_EQ(list.StatusArray[c.filled].SubStatus, 99u);
    }
  }
}

TEST_F(ZolRaidCreateTest, TwoPathsToOneSlotAreRefused) {
  // Disk 27 answers in the slot of disk 25 through a second enclosure
  // handle of the same enclosure (its logical id, reached through an SES
  // device and expander of its own): the same drive seen twice.
  discover([](json &s) {
    json &a = s["adapters"][0];
    // A copy of the first enclosure, changed below into a second view of the same box.
    json twin = a["enclosures"][0];
    // The twin's logical id is set to the first enclosure's SAS address, which marks both as the
    // same enclosure, while the next two lines give the twin an address and device of its own.
    twin["logicalId"] = twin["sasAddress"];
    twin["sasAddress"] = "0x500605b00e4d1c5e";
    twin["deviceId"] = 250;
    // The copied handles are dropped so that the twin does not claim those of the first enclosure.
    twin.erase("enclosureHandle");
    twin.erase("expanderHandle");
    a["enclosures"].push_back(twin);
    json &drives = a["drives"];
    for (json &d : drives)
      if (d["deviceId"] == 25) drives.back()["slot"] = d["slot"];
    // drives.back() is disk 27, which discover appended before this edit. It now sits in disk 25's
    // slot number, but in the enclosure with device id 250.
    drives.back()["enclosure"] = 250;
  });
  // Disk 27's entry is looked up because the expected sub-status uses the library's own enclosure
  // and slot numbers, with the enclosure in the upper 16 bits: enclosure 2, slot 3 would give
  // 0x00020003.
  DEVICE_ENTRY *second = nullptr;
  for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
    if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == 27) second = d;
  ASSERT_NE(second, nullptr);
  const ZOLLIB2_DRIVER_DEVICE_INFO &info = second->DeviceInfo.DriverDeviceInfo;
  startJournal();
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, true);
  ZOLLIB2_HANDLE volume = 0;
  EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_EQ(reasons(r.CommandStatus),
            (Reasons{{ZolLib2RCSMultiplePathsToSameDriveFound,
                      static_cast<uint32_t>(info.EnclosureNum) << 16 | info.SlotNum}}));
  // Pins the numeric value of the reason code. This 25 has nothing to do with disk 25.
  EXPECT_EQ(ZolLib2RCSMultiplePathsToSameDriveFound, 25u);
  EXPECT_TRUE(changes().empty());
}

TEST_F(ZolRaidCreateTest, AMigrationIsSizedByEachOfItsTwoDisks) {
  // Unlike the sizes for a new volume, this limit is not rounded to whole gigabytes: a migration
  // may use all 999668015104 bytes.
  const uint64_t usable = 1953525168ull * 512 - 0x20000000ull;
  // The second disk made smaller by this many blocks holds the limit.
  constexpr uint64_t kShorter = 4096;
  // 4096 blocks of 512 bytes are 2 MiB, so the limit in MiB drops from 953357 to 953355.
  const uint64_t usableSecond = usable - kShorter * 512;
  // A byte past the limit is expected to state the limit plus one block, shifted to MiB. Here the
  // extra 512 bytes do not reach the next MiB, so the figure is still 953357 for the first disk.
  const struct Row {
    const char *what;
    bool secondSmaller;
    uint64_t asked;
    uint32_t largestMib;  // 0: the size passes
  } rows[] = {
      {"far past both disks", false, 4000ull * 1000 * 1000 * 1000, static_cast<uint32_t>(usable >> 20)},
      {"exactly the first disk", false, usable, 0},
      {"a byte past the first disk", false, usable + 1, static_cast<uint32_t>((usable + 512) >> 20)},
      {"exactly the smaller second disk", true, usableSecond, 0},
      {"a byte past the smaller second disk", true, usableSecond + 1,
       static_cast<uint32_t>((usableSecond + 512) >> 20)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    discover([&row](json &s) {
      // back() is disk 27, the second member of the request below, so the smaller disk is not the
      // one listed first.
      if (row.secondSmaller) s["adapters"][0]["drives"].back()["sizeBlocks"] = 1953525168ull - kShorter;
    });
    startJournal();
    // Checked only, so that a size that passes leaves the disks free.
    ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, false);
    r.MigrateData = 1;
    r.VolumeMaxLba = row.asked;
    expectSizeChecked(&r, row.largestMib);
  }
}

TEST_F(ZolRaidCreateTest, SectorSizeAndProtectionMixingFollowTheAdaptersSettings) {
  // The adapter's capabilities are hexadecimal text. They are read once, before the loop, so that
  // each case starts from the bundled value.
  const uint32_t caps = static_cast<uint32_t>(
      std::stoul(SimTest::state()["adapters"][0]["raid"]["capabilities"].get<std::string>(), nullptr, 16));
  constexpr uint32_t k4k = ZOLLIB2_RAID_COMPAT_GENATTRIB_4K_SECTOR;
  constexpr uint32_t kPi = ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_SUPPORTED;
  constexpr uint32_t kPiOn = ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_ENABLED;
  // The adapter's settings, the differing attributes, and the sub-status bits expected. A 4K
  // difference counts only if the adapter reports 4K support and the flags do not switch it off.
  // In the last case both protection attributes differ, yet the expected bits name the support
  // difference alone.
  struct Case {
    const char *what;
    bool sectors4k;   // the adapter reports 4K sector support
    uint32_t flags0;  // its manufacturing generic flags
    uint32_t generic, oem;  // where the two disks differ
    BOOLEAN piCheckNeeded;
    uint32_t bits;
  } cases[] = {
      {"4K beside 512 on a 4K adapter", true, 0, k4k, 0, 1, ZOLLIB2_RCS_SUB_IDF_4K_SECTOR_INCOMPATIBILITY},
      {"4K beside 512, adapter without 4K", false, 0, k4k, 0, 1, 0},
      {"4K beside 512, 4K switched off", true, kMfg10FourKSupportDisable, k4k, 0, 1, 0},
      {"protection beside none, protection on", false, kMfg10EnablePi, 0, kPi, 1,
       ZOLLIB2_RCS_SUB_IDF_PI_INCOMPATIBILITY},
      {"protection beside none, mixing allowed", false, kMfg10EnablePi | kMfg10EnablePiMixing, 0, kPi, 1, 0},
      {"protection beside none, protection off", false, 0, 0, kPi, 1, 0},
      {"protection enabled beside not, always checked", false, 0, 0, kPiOn, 0,
       ZOLLIB2_RCS_SUB_IDF_PI_ENABLED_INCOMPATIBILITY},
      {"both at once", true, kMfg10EnablePi, k4k, kPi | kPiOn, 1,
       ZOLLIB2_RCS_SUB_IDF_4K_SECTOR_INCOMPATIBILITY | ZOLLIB2_RCS_SUB_IDF_PI_INCOMPATIBILITY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      json &a = s["adapters"][0];
      char caps4k[16], flags[16];
      // Sets or clears the 4K bit, 0x20, and leaves the other capabilities as they were.
      std::snprintf(caps4k, sizeof caps4k, "0x%08X", c.sectors4k ? caps | 0x20u : caps & ~0x20u);
      a["raid"]["capabilities"] = caps4k;
      // Low byte first, as the page stores the flags.
      std::snprintf(flags, sizeof flags, "%02x%02x%02x%02x", c.flags0 & 0xFF, c.flags0 >> 8 & 0xFF,
                    c.flags0 >> 16 & 0xFF, c.flags0 >> 24);
      a["pages"]["manufacturing.10"] = {{"current", {{"offset", 12}, {"hex", flags}}}};
    });
    startJournal();
    ZOLLIB2_RAID_COMPATIBILITY_REPLY source{}, candidate{};
    source.GenericAttributes = ZOLLIB2_RAID_COMPAT_GENATTRIB_SAS_PROTOCOL | ZOLLIB2_RAID_COMPAT_GENATTRIB_HARD_DISK_DRIVE;
    // The exclusive or flips just the bits named by the case, so the replies differ there and
    // nowhere else. Both are built by hand, which lets a case combine attributes that no disk in
    // the fixture has.
    candidate.GenericAttributes = source.GenericAttributes ^ c.generic;
    candidate.OEMSpecificAttributes = c.oem;
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = sizeof list;
    // The call adds a reason and returns the refusal even where the expected bits are 0: whether
    // the drive is refused is settled already, and the settings decide only which differences are
    // named.
    EXPECT_EQ(AddRaidIncompatStatus(state(), &ir, &source, &candidate, &list, c.piCheckNeeded),
              QOV_STATUS_RAID_CREATE_FAILED);
    EXPECT_EQ(reasons(list), (Reasons{{ZolLib2RCSIncompatibleDriveFound, c.bits}}));
    // The function may read pages to learn the settings, but it must not put its own compatibility
    // question to the firmware.
    for (const json &e : mpiRequests()) EXPECT_EQ(e.value("function", ""), "0x04");  // page reads alone
  }
}

// The pages tell which differences count and whether a 4K disk is taken:
// one that cannot be read fails the check with its status, rather than
// leave a difference out of the reason or refuse the disk for a reason it
// does not have.
TEST_F(ZolRaidCreateTest, UnreadPagesOfTheCompatibilityChecksFailThem) {
  // Which read is made to fail: action 0 asks for the page's header and action 1 for the page
  // itself. An after value of 1 lets the first matching read through and fails the second.
  const struct {
    const char *page;
    int action, after;  // after 1: the protection question's own read
    BOOLEAN piCheckNeeded;
  } cases[] = {
      {"ioc.6", 0, 0, 1}, {"ioc.6", 1, 0, 1}, {"manufacturing.10", 1, 0, 1}, {"manufacturing.10", 1, 1, 1},
      {"ioc.6", 1, 0, 0},
  };
  ZOLLIB2_RAID_COMPATIBILITY_REPLY source{}, candidate{};
  source.GenericAttributes = ZOLLIB2_RAID_COMPAT_GENATTRIB_SAS_PROTOCOL | ZOLLIB2_RAID_COMPAT_GENATTRIB_HARD_DISK_DRIVE;
  // The disks differ in sector size, and in protection support on the next line, so the function
  // needs both pages to say which differences count.
  candidate.GenericAttributes = source.GenericAttributes ^ ZOLLIB2_RAID_COMPAT_GENATTRIB_4K_SECTOR;
  candidate.OEMSpecificAttributes = ZOLLIB2_RAID_COMPAT_OEMATTRIB_PI_SUPPORTED;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.action) + " " + std::to_string(c.after) + " " +
                 std::to_string(c.piCheckNeeded));
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", c.page}, {"action", c.action}, {"after", c.after},
          {"iocStatus", "0x0004"}, {"count", 1}});
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = sizeof list;
    const QOV_STATUS status = AddRaidIncompatStatus(state(), &ir, &source, &candidate, &list, c.piCheckNeeded);
    EXPECT_NE(status, QOV_STATUS_SUCCESS);
    // Neither success nor a refusal: the caller has to see that the question could not be
    // answered.
    EXPECT_NE(status, QOV_STATUS_RAID_CREATE_FAILED);
    EXPECT_EQ(list.NumValidEntries, 0u);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
  DEVICE_ENTRY *disk = entry(ir)->PtrDeviceList;
  ASSERT_NE(disk, nullptr);
  // A copy of the list entry, so that giving it 4096-byte blocks leaves the library's own device
  // list unchanged.
  DEVICE_ENTRY fourK = *disk;
  fourK.DeviceInfo.DriverDeviceInfo.BytesPerBlock = 4096;
  for (const char *page : {"ioc.6", "manufacturing.10"}) {
    SCOPED_TRACE(page);
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", page}, {"action", 1}, {"iocStatus", "0x0004"}, {"count", 1}});
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = sizeof list;
    const QOV_STATUS status = CheckBlockSizeCompatible(state(), &ir, &fourK, &list);
    EXPECT_NE(status, QOV_STATUS_SUCCESS);
    EXPECT_NE(status, QOV_STATUS_RAID_CREATE_FAILED);
    EXPECT_EQ(list.NumValidEntries, 0u);
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
  }
  // Read, the adapter without 4K sectors refuses the 4K disk.
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;
  EXPECT_EQ(CheckBlockSizeCompatible(state(), &ir, &fourK, &list), QOV_STATUS_RAID_CREATE_FAILED);
  // Checked before the entry is read, as StatusArray[0] means something only when one reason was
  // recorded.
  ASSERT_EQ(list.NumValidEntries, 1u);
  // Only the top byte, the code, is compared; the lower bits of the sub-status are left open.
  EXPECT_EQ(list.StatusArray[0].SubStatus & 0xFF000000u, ZOLLIB2_RCS_SUB_IDF_CODE_4K_BLOCK_SIZE_NOT_SUPPORTED);
}

TEST_F(ZolRaidCreateTest, CoercionAndVolumeSizes) {
  // Usable sizes in bytes and what coercion makes of them. From one gigabyte up the result is
  // rounded down to whole decimal gigabytes, so 1500000000 gives 1000000000. The smaller sizes
  // land on MiB values instead, 700 MiB on 638 for example, and 100 MiB leaves nothing.
  const struct {
    uint64_t in, out;
  } coercion[] = {{300000000000ull, 300000000000ull}, {1500000000ull, 1000000000ull}, {999999999ull, 888ull << 20},
                  {700ull << 20, 638ull << 20},       {511ull << 20, 508ull << 20},   {200ull << 20, 118ull << 20},
                  {100ull << 20, 0},                  {0, 0}};
  for (const auto &c : coercion) {
    // Starts at 1 so that an expected result of 0 has to be written by the function.
    uint64_t out = 1;
    EXPECT_EQ(DoDiskCoercion(state(), c.in, &out), QOV_STATUS_SUCCESS);
    EXPECT_EQ(out, c.out) << c.in;
  }
  // Three members of 299463129088 bytes each. RAID 0 adds them up to 898389387264; RAID 1, 1E and
  // 10 halve that to 449194693632, also for an odd number of disks. RAID 1E10 is expected to come
  // out undivided.
  const struct {
    uint32_t type;
    uint64_t out;
  } volumes[] = {{ZolLib2RaidVolumeTypeRaid0, 3 * 299463129088ull},
                 {ZolLib2RaidVolumeTypeRaid1E, 3 * 299463129088ull / 2},
                 {ZolLib2RaidVolumeTypeRaid1, 3 * 299463129088ull / 2},
                 {ZolLib2RaidVolumeTypeRaid10, 3 * 299463129088ull / 2},
                 {ZolLib2RaidVolumeTypeRaid1E10, 3 * 299463129088ull}};
  for (const auto &v : volumes) {
    ZOLLIB2_RAID_CREATE_REQUEST r{};
    r.VolumeType = v.type;
    r.NumPhysDisks = 3;
    uint64_t out = 0;
    CalculateVolumeSize(state(), &r, 299463129088ull, &out);
    EXPECT_EQ(out, v.out) << v.type;
  }
}

// ---- hot spares and deletion ----

TEST_F(ZolRaidCreateTest, HotSparesAreCheckedMadeLimitedAndReleased) {
  startJournal();
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;
  ZOLLIB2_HANDLE sas = device(25), sata = device(26), other = device(27);
  // A SATA disk for the SAS volume.
  EXPECT_EQ(ZolLib2CreateHotSpare(&sata, &list, 1), QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_EQ(reasons(list), (Reasons{{ZolLib2RCSIncompatibleDriveFound, 0x01}, {ZolLib2RCSSasSataMismatch, 0}}));
  // A suitable disk, checked only: nothing sent.
  list.NumValidEntries = 0;
  // The list was emptied just before, because the library adds its reasons behind those already
  // counted in it.
  EXPECT_EQ(ZolLib2CreateHotSpare(&sas, &list, 0), QOV_STATUS_SUCCESS);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(count(ZolLib2GetRaidHotSpareCount), 1u);
  // Made: the firmware's new disk number on the new entry.
  ASSERT_EQ(ZolLib2CreateHotSpare(&sas, &list, 1), QOV_STATUS_SUCCESS);
  EXPECT_EQ(list.NumValidEntries, 0u);
  ASSERT_EQ(count(ZolLib2GetRaidHotSpareCount), 2u);
  ZOLLIB2_RAID_PHYSDISK_INFO spare{};
  uint32_t size = sizeof spare;
  // Index 1 is the new hot spare; index 0 is the bundled one.
  ASSERT_EQ(ZolLib2GetRaidHotSpareInfo(nullptr, 1, &ir, 1, &spare, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(spare.RaidPhysDiskConfig.DevHandle, 25);
  EXPECT_EQ(spare.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateHotSpare);
  // Two active hot spares are the adapter's limit.
  EXPECT_EQ(ZolLib2CreateHotSpare(&other, &list, 1), QOV_STATUS_FAILED);
  EXPECT_EQ(reasons(list), (Reasons{{ZolLib2RCSHSMaxGlobalHotSparesLimit, 2}}));
  // Released again.
  ZOLLIB2_HANDLE made = spare.Handle;
  ASSERT_EQ(ZolLib2DeleteHotSpare(&made), QOV_STATUS_SUCCESS);
  EXPECT_EQ(count(ZolLib2GetRaidHotSpareCount), 1u);
  // The whole journal of the test: one creation for disk 25 (0x19) and one release. The refused
  // and the check-only requests added nothing.
  EXPECT_EQ(changes(), (std::vector<std::string>{"0x1D 0x00190001", "0x1E 0x00000000"}));
  // Back to the bundled state of two members and one hot spare.
  EXPECT_EQ(SimTest::state()["adapters"][0]["physDisks"].size(), 3u);
}

// A hot spare must hold what each member of the mirror holds: the
// volume's MaxLBA blocks of 512 bytes. A disk whose capacity less the
// 512 MiB reserve is exactly that becomes a spare; one block less is
// refused with the space the members hold, in MiB rounded up (599 GB do
// not fit the reason's 32 bits).
TEST_F(ZolRaidCreateTest, AHotSpareExactlyAsLargeAsAMemberIsTaken) {
  constexpr uint64_t kMaxLba = 1171000000;
  // The 512 MiB reserve in blocks: 1048576.
  constexpr uint64_t kReserveBlocks = 0x20000000 / 512;
  const uint64_t space = kMaxLba * 512;
  // The smallest disk accepted has 1171000000 + 1048576 = 1172048576 blocks. One block less is
  // refused, and the reason states 571778 MiB, rounded up from 571777.34.
  struct Row {
    uint64_t blocks;
    QOV_STATUS answer;
    Reasons reasons;
  } rows[] = {
      {kMaxLba + kReserveBlocks, QOV_STATUS_SUCCESS, {}},
      {kMaxLba + kReserveBlocks - 1, QOV_STATUS_RAID_CREATE_FAILED,
       {{ZolLib2RCSHSTooSmall, static_cast<uint32_t>((space + 0xFFFFF) >> 20)}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.blocks);
    discover([&](json &s) {
      s["adapters"][0]["volumes"][0]["maxLba"] = kMaxLba;
      s["adapters"][0]["drives"][4]["sizeBlocks"] = r.blocks;  // disk 25
    });
    startJournal();
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = sizeof list;
    // Looked up after discover, which has just replaced the device list.
    ZOLLIB2_HANDLE candidate = device(25);
    EXPECT_EQ(ZolLib2CreateHotSpare(&candidate, &list, 1), r.answer);
    EXPECT_EQ(reasons(list), r.reasons);
    const bool made = r.answer == QOV_STATUS_SUCCESS;
    EXPECT_EQ(changes(), made ? std::vector<std::string>{"0x1D 0x00190001"} : std::vector<std::string>{});
    EXPECT_EQ(count(ZolLib2GetRaidHotSpareCount), made ? 2u : 1u);
    EXPECT_EQ(SimTest::state()["adapters"][0]["physDisks"].size(), made ? 4u : 3u);
  }
}

// Configured members and active spares that reach the adapter's disk
// places are recorded (reason 28) but refuse no hot spare: the firmware
// keeps its own limit and answers the request.
TEST_F(ZolRaidCreateTest, AFullConfigurationIsRecordedAndLeftToTheFirmware) {
  // With 3 places the two members and the spare already use them all; with 4 one is left. The
  // committed column shows who decides: for 3 places the check-only call still succeeds, and the
  // refusal comes from the firmware's action.
  const struct Row {
    unsigned maxPhysDisks;
    Reasons reasons;
    QOV_STATUS committed;
  } rows[] = {
      {3, {{ZolLib2RCSExceedsMaxConfigurableDiskCount, 0}}, QOV_STATUS_RAID_ACTION_FAILED},
      {4, {}, QOV_STATUS_SUCCESS},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.maxPhysDisks);
    discover([&](json &s) { s["adapters"][0]["raid"]["maxPhysDisks"] = r.maxPhysDisks; });
    startJournal();
    ZOLLIB2_RAID_COMMAND_STATUS list{};
    list.Size = sizeof list;
    ZOLLIB2_HANDLE sas = device(25);
    EXPECT_EQ(ZolLib2CreateHotSpare(&sas, &list, 0), QOV_STATUS_SUCCESS);
    EXPECT_EQ(reasons(list), r.reasons);
    EXPECT_TRUE(changes().empty());
    // Emptied between the two calls; otherwise the committed call would add its reason behind the
    // first and the comparison would fail.
    list.NumValidEntries = 0;
    EXPECT_EQ(ZolLib2CreateHotSpare(&sas, &list, 1), r.committed);
    EXPECT_EQ(reasons(list), r.reasons);
    // The same in both rows: the request reaches the firmware even when it is then turned down
    // there.
    EXPECT_EQ(changes(), std::vector<std::string>{"0x1D 0x00190001"});
    const bool made = r.committed == QOV_STATUS_SUCCESS;
    EXPECT_EQ(count(ZolLib2GetRaidHotSpareCount), made ? 2u : 1u);
    EXPECT_EQ(SimTest::state()["adapters"][0]["physDisks"].size(), made ? 4u : 3u);
  }
}

// A member handle that names no device is recorded by the same-adapter
// check and refused (48) by the first check that looks it up; nothing is
// sent either way.
TEST_F(ZolRaidCreateTest, AMemberThatNamesNoDeviceEndsWithInvalidHandle) {
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, commit);
    // A handle of the device type with a number that no device has, so it is the lookup that fails
    // and not the check of the handle's type.
    r.PhysDisk[1].PhysDiskHandle = ZOLLIB2_HANDLE_TYPE_DEVICE | 0x00FFFFFF;
    startJournal();
    ZOLLIB2_HANDLE volume = 0;
    EXPECT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_INVALID_HANDLE);
    const Reasons got = reasons(r.CommandStatus);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(),
              std::make_pair(uint32_t{ZolLib2RCSInvalidDiskFound}, ZOLLIB2_RCS_SUB_IDF_CODE_DISK_NOT_FOUND));
    // A committed request ends with the first reason; a check-only one may go on and record more,
    // so only its first entry is fixed.
    if (commit) {
      EXPECT_EQ(got.size(), 1u);
    }
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(count(ZolLib2GetRaidVolumeCount), 1u);
  }
}

// The counts of the active configuration: RAID configuration page 0's
// length asked at page address 0, then the page read at the active form
// (whose read asks its own header there); for a new volume and for a hot
// spare.
TEST_F(ZolRaidCreateTest, TheActiveConfigurationIsReadBehindAHeaderAtAddressZero) {
  // Collects the action and address of each read of a RAID configuration page. rfind with position
  // 0 tests whether the page name begins with the given text.
  auto configReads = [&] {
    std::vector<std::pair<int, std::string>> out;
    for (const json &e : mpiRequests())
      if (e.value("page", "").rfind("raidConfig", 0) == 0) out.emplace_back(e["action"].get<int>(), e["address"]);
    return out;
  };
  // One complete reading: the length at address 0, the header at the active form 0x20000000, then
  // the page at that same address.
  const std::vector<std::pair<int, std::string>> once = {
      {0, "0x00000000"}, {0, "0x20000000"}, {1, "0x20000000"}};
  ZOLLIB2_RAID_CREATE_REQUEST r = request(ZolLib2RaidVolumeTypeRaid1, {25, 27}, false);
  startJournal();
  ZOLLIB2_HANDLE volume = 0;
  ASSERT_EQ(ZolLib2CreateRaidVolume(&ir, &volume, &r), QOV_STATUS_SUCCESS);
  // The disk places, the volumes, the counts.
  std::vector<std::pair<int, std::string>> thrice;
  // Three checks each read the configuration anew, so nine requests are expected. A change that
  // shares one reading among them would alter this count.
  for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
  EXPECT_EQ(configReads(), thrice);
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;
  ZOLLIB2_HANDLE sas = device(25);
  // Restarted so that only the hot spare's reads are compared next.
  startJournal();
  ASSERT_EQ(ZolLib2CreateHotSpare(&sas, &list, 0), QOV_STATUS_SUCCESS);
  EXPECT_EQ(configReads(), once);
  // The counts themselves: one volume of two members and one hot spare.
  ZolRaidConfigCounts counts;
  ASSERT_EQ(ZolReadActiveConfigCounts(state(), &ir, &counts), QOV_STATUS_SUCCESS);
  EXPECT_EQ(counts.volumes, 1u);
  EXPECT_EQ(counts.physDisks, 2u);
  EXPECT_EQ(counts.hotSpares, 1u);
}

TEST_F(ZolRaidCreateTest, AStripeOnlyAdapterHasNoVolumeForAHotSpare) {
  discover([](json &s) {
    // The bundled volume becomes a RAID 0 and its hot spare, entry 2, is removed, leaving no
    // mirror that a spare could protect.
    s["adapters"][0]["volumes"][0]["type"] = "RAID0";
    s["adapters"][0]["physDisks"].erase(2);
  });
  startJournal();
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;
  ZOLLIB2_HANDLE sas = device(25);
  EXPECT_EQ(ZolLib2CreateHotSpare(&sas, &list, 1), QOV_STATUS_FAILED);
  EXPECT_EQ(reasons(list), (Reasons{{ZolLib2RCSHSNoMirroringVolumePresent, 0}}));
  EXPECT_TRUE(changes().empty());
}

TEST_F(ZolRaidCreateTest, DeletingTheLastMirroredVolumeReleasesItsHotSpares) {
  for (bool firmwareDrops : {false, true}) {
    // Each pass needs a new discovery, because the one before has deleted the volume. The setting
    // makes the simulated firmware drop the spares together with the last volume.
    discover([&](json &s) {
      if (firmwareDrops) s["adapters"][0]["dropSparesWithLastVolume"] = true;
    });
    startJournal();
    ZOLLIB2_HANDLE volume = firstVolume();
    ASSERT_EQ(ZolLib2DeleteRaidVolume(&volume, 1), QOV_STATUS_SUCCESS) << firmwareDrops;
    EXPECT_EQ(count(ZolLib2GetRaidVolumeCount), 0u);
    EXPECT_EQ(count(ZolLib2GetRaidHotSpareCount), 0u);
    // Released by the library, or found gone and the devices rediscovered.
    const std::vector<std::string> dropped = {"0x03 0x00000001"};
    const std::vector<std::string> released = {"0x03 0x00000001", "0x1E 0x00000000"};
    // If the firmware has already dropped the spare, the library must not send a release for it;
    // otherwise exactly one release follows the deletion.
    EXPECT_EQ(changes(), firmwareDrops ? dropped : released);
    json st = SimTest::state()["adapters"][0];
    EXPECT_TRUE(st["volumes"].empty());
    // The members and the hot spare are all gone from the firmware's list, whichever side released
    // the spare.
    EXPECT_TRUE(st["physDisks"].empty());
  }
}

TEST_F(ZolRaidCreateTest, CompatibilityOfACandidateWithASourceOrTheSourceItself) {
  ZOLLIB2_HANDLE ssd = device(24), sas = device(25), volume = firstVolume();
  // Source first, then the candidate: the SATA SSD is compared with the SAS disk.
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST q{&sas, &ssd, 0};
  ZOLLIB2_RAID_COMPATIBILITY_REPLY reply{};
  ASSERT_EQ(ZolLib2CheckRaidCompatibility(&ir, &q, &reply), QOV_STATUS_SUCCESS);
  EXPECT_EQ(reply.State, 1);
  // With no candidate and the last field set to 1, the reply describes the source itself, which
  // may be a volume as well as a disk.
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST own{&volume, nullptr, 1};
  ASSERT_EQ(ZolLib2CheckRaidCompatibility(&ir, &own, &reply), QOV_STATUS_SUCCESS);
  // Only the low four bits are compared, which hold the protocol and the kind of drive.
  EXPECT_EQ(reply.GenericAttributes & 0x0F, ZOLLIB2_RAID_COMPAT_GENATTRIB_SAS_PROTOCOL |
                                                ZOLLIB2_RAID_COMPAT_GENATTRIB_HARD_DISK_DRIVE);
  EXPECT_EQ(ZolLib2CheckRaidCompatibility(&ir, nullptr, &reply), QOV_STATUS_FAILED);
  // A handle that names nothing on the adapter, so the source cannot be looked up.
  ZOLLIB2_HANDLE stranger = 0x02000FFF;
  ZOLLIB2_RAID_COMPATIBILITY_REQUEST bad{&stranger, nullptr, 1};
  EXPECT_EQ(ZolLib2CheckRaidCompatibility(&ir, &bad, &reply), QOV_STATUS_INVALID_HANDLE);
}

// ---- requests to devices ----

TEST_F(ZolRaidCreateTest, ScsiCommandsGoThroughALibraryBuffer) {
  ZOLLIB2_HANDLE sas = device(25);
  uint8_t data[96] = {};
  ZOLLIB2_SCSI_PASSTHRU r{};
  r.Size = 336;
  r.CdbLength = 6;
  // 0x12 is the SCSI INQUIRY command, and byte 4 of its CDB is the allocation length, set here to
  // the size of the buffer.
  r.Cdb[0] = 0x12;
  r.Cdb[4] = sizeof data;
  r.DataBufferLength = sizeof data;
  r.PtrDataBuffer = data;
  ASSERT_EQ(ZolLib2ScsiPassthru(&sas, &r), QOV_STATUS_SUCCESS);
  // The caller's pointer must be back in the record after the call, and the data must have arrived
  // in the caller's own array.
  EXPECT_EQ(r.PtrDataBuffer, data);
  // INQUIRY data carries the vendor identification from byte 8 on.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(data + 8), 7), "QOVDISK");
  // TEST UNIT READY carries no data and needs no buffer.
  ZOLLIB2_SCSI_PASSTHRU t{};
  t.Size = 336;
  t.CdbLength = 6;
  // The zeroed CDB is the whole command, as TEST UNIT READY has operation code 0.
  ASSERT_EQ(ZolLib2ScsiPassthru(&sas, &t), QOV_STATUS_SUCCESS);
  EXPECT_EQ(t.ScsiStatus, 0);
  EXPECT_EQ(t.PtrDataBuffer, nullptr);
}

TEST_F(ZolRaidCreateTest, TheIdentifyIndicatorIsSetAndPutBack) {
  ZOLLIB2_HANDLE sas = device(25), volume = firstVolume();
  // Reads what the simulator holds for disk 25's slot, under the key "enclosure:slot". It returns
  // 0 if nothing was written yet and 0xFFFFFFFF if the disk is not found, so neither passes for
  // the values expected below.
  auto slot = [&]() -> uint32_t {
    for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
      if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == 25) {
        const ZOLLIB2_DRIVER_DEVICE_INFO &i = d->DeviceInfo.DriverDeviceInfo;
        const std::string key = std::to_string(i.EnclosureNum) + ":" + std::to_string(i.SlotNum);
        const json st = SimTest::state()["adapters"][0];
        if (!st.contains("slotStatus") || !st["slotStatus"].contains(key)) return 0u;
        const json &v = st["slotStatus"][key];
        // The stored value may be hexadecimal text or a number, so both forms are accepted.
        return v.is_string() ? static_cast<uint32_t>(std::stoul(v.get<std::string>(), nullptr, 16)) : v.get<uint32_t>();
      }
    return 0xFFFFFFFFu;
  };
  // The slot reads 0x00000001 (no error) until something is written.
  const uint32_t before = 0x00000001;
  ASSERT_EQ(ZolLib2EnableLocate(&sas, 1), QOV_STATUS_SUCCESS);
  // Only the identify bit is added to the status that the slot had before.
  EXPECT_EQ(slot(), before | 0x00020000u);
  ASSERT_EQ(ZolLib2EnableLocate(&sas, 0), QOV_STATUS_SUCCESS);
  EXPECT_EQ(slot(), before);
  // Switched on elsewhere: switching off clears the request alone.
  ASSERT_EQ(ZolLib2EnableLocate(&sas, 1), QOV_STATUS_SUCCESS);
  // Releasing the library makes it forget that it switched the indicator on, so the next call has
  // to work from the slot's present status alone.
  zoltest::releaseLibrary();
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  uint32_t n = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&n, 0x84000202), QOV_STATUS_SUCCESS);
  // Handles from before the release are not reused: the adapter and the disk are both looked up
  // again.
  ir = 0;
  for (ADAPTER_ENTRY *e = state()->PtrAdapterList; e; e = e->PtrNext)
    if (e->IsIRFirmware && !ir) ir = e->Header.HandleNumber;
  sas = device(25);
  ASSERT_EQ(ZolLib2EnableLocate(&sas, 0), QOV_STATUS_SUCCESS);
  EXPECT_EQ(slot(), before);
  // A volume or an adapter has no slot of its own, so neither handle is accepted.
  EXPECT_EQ(ZolLib2EnableLocate(&volume, 1), QOV_STATUS_INVALID_HANDLE);
  EXPECT_EQ(ZolLib2EnableLocate(&ir, 1), QOV_STATUS_INVALID_HANDLE);
  // A slot read the firmware refuses is no slot status: nothing is written.
  hook({{"adapter", 0}, {"function", "0x18"}, {"iocStatus", "0x0022"}});
  // The hook has no count, so it also meets the second call. Both must fail, and the slot must
  // keep its value.
  EXPECT_EQ(ZolLib2EnableLocate(&sas, 1), QOV_STATUS_FAILED);
  EXPECT_EQ(ZolLib2EnableLocate(&sas, 0), QOV_STATUS_FAILED);
  EXPECT_EQ(slot(), before);
}

TEST_F(ZolRaidCreateTest, SasLayerRequestsAreFilteredBeforeAnythingIsSent) {
  startJournal();
  ZOLLIB2_SMP_PASSTHRU smp{};
  // Not the size of the record, so the call is refused before any other field matters.
  smp.Size = 2091;
  EXPECT_EQ(ZolLib2SendSmpPassthrough(&ir, &smp), QOV_STATUS_INVALID_STRUCT_VERSION);
  ZOLLIB2_SATA_PASSTHRU sata{};
  sata.Size = 400;
  EXPECT_EQ(ZolLib2SendSataPassthrough(&ir, &sata), QOV_STATUS_INVALID_STRUCT_VERSION);
  ZOLLIB2_IOC_STATUS ioc{};
  for (uint8_t op : {0x0A, 0x0E, 0x0D})
    EXPECT_EQ(ZolLib2SendSasIoUnitControl(&ir, nullptr, op, 0, &ioc), QOV_STATUS_ILLEGAL_REQUEST) << int(op);
  EXPECT_EQ(ZolLib2SendIoUnitControl(&ir, nullptr, 0x02, 0, &ioc), QOV_STATUS_MPI_OP_NOT_SUPPORTED);
  ZOLLIB2_HANDLE sas = device(25);
  uint8_t code = 0xEE;
  uint32_t terminated = 0;
  for (uint8_t type : {0x04, 0x0B})
    EXPECT_EQ(ZolLib2SendTaskManagement(&ir, 0, 0, &sas, type, 0, &code, &terminated, &ioc),
              QOV_STATUS_UNSUPPORTED_TM_TYPE);
  // Looks at all requests and not only at RAID changes: not even a page read may be sent for a
  // refused call.
  EXPECT_TRUE(mpiRequests().empty());
  // Those that pass go.
  EXPECT_EQ(ZolLib2SendTaskManagement(&ir, 0, 0, &sas, 0x03, 0, &code, &terminated, &ioc), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ZolLib2SendSasIoUnitControl(&ir, nullptr, 0x02, 0, &ioc), QOV_STATUS_SUCCESS);
  // An ATA IDENTIFY to the SATA disk, direction not given.
  ZOLLIB2_HANDLE disk = device(26);
  uint8_t identify[512] = {};
  ZOLLIB2_SATA_PASSTHRU a{};
  a.Size = sizeof a;
  a.Handle = disk;
  a.PIO = 1;
  a.ReplyDataLength = sizeof identify;
  a.ReplyDataBuffer = identify;
  a.Timeout = 10;
  // The register frame of a SATA command: 0x27 is its type, 0x80 marks it as carrying a command,
  // and 0xEC is IDENTIFY DEVICE, which returns 512 bytes.
  a.CommandFIS[0] = 0x27;
  a.CommandFIS[1] = 0x80;
  a.CommandFIS[2] = 0xEC;
  ASSERT_EQ(ZolLib2SendSataPassthrough(&ir, &a), QOV_STATUS_SUCCESS);
  EXPECT_EQ(a.DataLength, sizeof identify);
  // The task management request, the SAS unit control and this ATA command; the refused calls
  // before them added none.
  EXPECT_EQ(mpiRequests().size(), 3u);
}


TEST_F(ZolRaidCreateTest, SmpFramesReachTheExpanderAndTheirAnswersAreBounded) {
  const json st = SimTest::state();
  // The test takes the expander's address to be the enclosure's SAS address plus one.
  const uint64_t expander =
      std::stoull(st["adapters"][0]["enclosures"][0]["sasAddress"].get<std::string>(), nullptr, 0) + 1;
  char expanderText[24];
  std::snprintf(expanderText, sizeof expanderText, "0x%016llx", static_cast<unsigned long long>(expander));
  // One frame and the answer expected. The caller's length includes 4 bytes of CRC, so a length of
  // 8 sends 4 bytes. A length of 4000 is cut to the 1028 the record holds. With room for 16 bytes,
  // a 36-byte answer is cut to 16 and flagged as an overrun.
  struct Case {
    const char *what;
    uint64_t address;
    std::vector<uint8_t> frame;  // without the CRC
    uint16_t requestLength;      // as the caller gives it, CRC included
    uint16_t room;
    size_t sent;                 // request bytes reaching the expander
    uint16_t iocStatus;
    uint8_t sasStatus;
    uint16_t returned;
  } cases[] = {
      {"report general", expander, {0x40, 0x00, 0x00, 0x00}, 8, 1028, 4, 0, 0, 36},
      {"discover of slot 0's PHY", expander, {0x40, 0x10, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}, 16, 1028, 12, 0, 0, 64},
      {"too little room", expander, {0x40, 0x00, 0x00, 0x00}, 8, 16, 4, kMpi2IocStatusSasSmpDataOverrun, 0, 16},
      {"more room than the record holds", expander, {0x40, 0x00, 0x00, 0x00}, 8, 4000, 4, 0, 0, 36},
      {"a request longer than the record", expander, {0x40, 0x00, 0x00, 0x00}, 4000, 1028, 1028, 0, 0, 36},
      {"no such address", 0x1234, {0x40, 0x00, 0x00, 0x00}, 8, 1028, 4, kMpi2IocStatusSasSmpRequestFailed,
       kMpi2SasStatusNoDestination, 0},
      {"not an SMP request frame", expander, {0x41, 0x00, 0x00, 0x00}, 8, 1028, 4,
       kMpi2IocStatusSasSmpRequestFailed, kMpi2SasStatusUnknownError, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startJournal();
    ZOLLIB2_SMP_PASSTHRU r{};
    r.Size = sizeof r;
    r.SASAddress = c.address;
    r.RequestDataLength = c.requestLength;
    r.ResponseDataLength = c.room;
    std::memcpy(r.RequestData, c.frame.data(), c.frame.size());
    // Filled with 0xEE so that a byte written past the allowed room can be seen afterwards.
    std::memset(r.ResponseData, 0xEE, sizeof r.ResponseData);
    r.SASStatus = 0xEE;
    // The call succeeds even where the expander refuses or is not found; the outcome of the
    // request itself is in the IOC and SAS status.
    ASSERT_EQ(ZolLib2SendSmpPassthrough(&ir, &r), QOV_STATUS_SUCCESS);
    EXPECT_EQ(r.IocStatus.IocStatus, c.iocStatus);
    EXPECT_EQ(r.SASStatus, c.sasStatus);
    EXPECT_EQ(r.ResponseDataLength, c.returned);
    if (c.returned) {
      // 0x41 marks an SMP response frame, and the next byte repeats the function that was asked
      // for.
      EXPECT_EQ(r.ResponseData[0], 0x41);
      EXPECT_EQ(r.ResponseData[1], c.frame[1]);
    }
    // Nothing lands beyond the room given.
    if (c.room < sizeof r.ResponseData) {
      EXPECT_EQ(r.ResponseData[c.room], 0xEE);
    }
    auto reqs = mpiRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["function"], "0x1A");
    EXPECT_EQ(reqs[0]["smpFunction"], c.frame[1]);
    EXPECT_EQ(reqs[0]["sasAddress"], c.address == expander ? std::string(expanderText) : "0x0000000000001234");
    EXPECT_EQ(reqs[0]["requestLength"], c.sent);
    EXPECT_EQ(reqs[0]["requestDataLength"], 0);  // the data element alone carries the length
  }
}

TEST_F(ZolRaidCreateTest, TaskManagementHandsBackTheReplysFields) {
  ZOLLIB2_HANDLE sas = device(25);
  // A task type, how the device is named, and the reply fields expected. Without a handle, the
  // target id and logical unit are used to find it.
  struct Case {
    uint8_t type;
    bool byHandle;
    uint8_t lun;
    uint16_t iocStatus;
    uint8_t response;
  } cases[] = {
      {0x01, true, 0, 0, kMpi2TaskResponseComplete},   // abort task
      {0x03, true, 0, 0, kMpi2TaskResponseComplete},   // target reset
      {0x05, false, 0, 0, kMpi2TaskResponseComplete},  // logical unit reset, by bus address
      {0x07, true, 0, 0, kMpi2TaskResponseComplete},   // query task
  };
  DEVICE_ENTRY *d = nullptr;
  for (DEVICE_ENTRY *e = entry(ir)->PtrDeviceList; e; e = e->PtrNext)
    if (e->DeviceInfo.DriverDeviceInfo.InternalDevHandle == 25) d = e;
  ASSERT_NE(d, nullptr);
  const uint32_t target = d->DeviceInfo.DriverDeviceInfo.TargetId;
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.type));
    startJournal();
    // The outputs start with values that no case expects, so a field that the library leaves
    // unwritten shows up.
    uint8_t code = 0xEE;
    uint32_t terminated = 0xEEEEEEEE;
    ZOLLIB2_IOC_STATUS ioc{};
    ASSERT_EQ(ZolLib2SendTaskManagement(&ir, target, c.lun, c.byHandle ? &sas : nullptr, c.type, 0, &code,
                                        &terminated, &ioc),
              QOV_STATUS_SUCCESS);
    EXPECT_EQ(code, c.response);
    EXPECT_EQ(terminated, 0u);
    EXPECT_EQ(ioc.IocStatus, c.iocStatus);
    auto reqs = mpiRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0]["function"], "0x01");
    EXPECT_EQ(reqs[0]["taskType"], c.type);
    // The request names device handle 25 in both forms, so a bus address has to be turned into the
    // handle before sending.
    EXPECT_EQ(reqs[0]["devHandle"], 25);
  }
  // A firmware refusal is a success with the status handed back; the
  // pointers not given are left alone.
  hook({{"adapter", 0}, {"function", "0x01"}, {"iocStatus", "0x0043"}});
  ZOLLIB2_IOC_STATUS ioc{};
  ASSERT_EQ(ZolLib2SendTaskManagement(&ir, 0, 0, &sas, 0x03, 0, nullptr, nullptr, &ioc), QOV_STATUS_SUCCESS);
  EXPECT_EQ(ioc.IocStatus, 0x0043);
  // A device the adapter does not have is looked up and refused unsent.
  startJournal();
  ZOLLIB2_HANDLE stranger = 0x02000FFF;
  EXPECT_NE(ZolLib2SendTaskManagement(&ir, 0, 0, &stranger, 0x03, 0, nullptr, nullptr, &ioc), QOV_STATUS_SUCCESS);
  // The journal was restarted just before, so it must be empty: the lookup fails before a request
  // is built for the firmware.
  EXPECT_TRUE(mpiRequests().empty());
}

}  // namespace
