// The drive information (PD/0) and allowed operations (PD/20) of the
// drives of an IR adapter: members, hot spares, unconfigured drives and
// the enclosure.
#include <cstdio>
#include <cstring>
#include <string>

#include "hba/ir/IrCacheUpdate.h"
#include "hwsim/Json.h"
#include "hba/ir/IrLdCommands.h"
#include "hba/ir/IrPdInfo.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;
constexpr uint32_t kItFw = 0x04000001;

using IrPdInfo = IrLibTest;

uint16_t deviceIdOf(uint32_t ctrl, uint64_t sas) {
  ir::CABCtrl *c = ir::gABSystemIR.GetCtrl(ctrl);
  const ir::AB_IR_PD_INFO_S *pd = c ? ir::GetPdInfoBySasAddress(&c->pdInfo, sas, 0) : nullptr;
  EXPECT_NE(pd, nullptr) << std::hex << sas;
  return pd ? pd->deviceId : 0xFFFF;
}

TEST_F(IrPdInfo, DrivesAreDescribedByTheirRole) {
  fresh([&] {
    init();
    struct Row {
      uint64_t sas;
      uint16_t state;
      uint8_t ddf, interface, linkSpeed, media;
      uint32_t allowed;
      // Last blocks: of the drive, left to the host beside the firmware's
      // 512 MiB, and coerced down to a 128 MiB boundary.
      uint64_t raw, host, coerced;
    } rows[] = {
        // Member of the optimal RAID 1: may be taken offline; locatable.
        {0x5000c500a1b2c321ull, 24, 0x02, 0x20, 4, 0, (1u << 1) | (1u << 11), 1172123567, 1171074991, 1170997247},
        // Hot spare.
        {0x5000c500a1b2c309ull, 2, 0x04, 0x20, 4, 0, (1u << 6) | (1u << 11), 1172123567, 1171074991, 1170997247},
        // Unconfigured SATA SSD.
        {0x4433221103000000ull, 0, 0x00, 0x30, 3, 1, 1u << 11, 937703087, 936654511, 936640511},
    };
    for (const Row &r : rows) {
      const uint16_t id = deviceIdOf(kIr, r.sas);
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = id;
      ASSERT_EQ(c.send(), 0) << std::hex << r.sas;
      const auto &pd = c.as<VZ_PD_INFO>();
      EXPECT_EQ(pd.deviceId, id);
      EXPECT_EQ(pd.firmwareState, r.state) << std::hex << r.sas;
      EXPECT_EQ(pd.ddfFlags, r.ddf) << std::hex << r.sas;
      EXPECT_EQ(pd.ddfInterface, r.interface) << std::hex << r.sas;
      EXPECT_EQ(pd.mediaType, r.media) << std::hex << r.sas;
      EXPECT_EQ(pd.allowedOps, r.allowed) << std::hex << r.sas;
      // Behind the expander: the logical rate of its PHY.
      EXPECT_EQ(pd.linkSpeed, r.linkSpeed) << std::hex << r.sas;
      EXPECT_EQ(pd.sasAddress[0], r.sas);
      EXPECT_EQ(pd.pathCount, 1);
      EXPECT_EQ(pd.enclosureDeviceId, 0);
      EXPECT_EQ(pd.scsiDeviceType, 0);
      EXPECT_EQ(pd.userDataBlockSize, 512);
      // Sizes come from the RAID disk page: by number for members and
      // spares, by handle for the disks the firmware could still take.
      EXPECT_EQ(pd.rawSize, r.raw) << std::hex << r.sas;
      EXPECT_EQ(pd.nonCoercedSize, r.host) << std::hex << r.sas;
      EXPECT_EQ(pd.coercedSize, r.coerced) << std::hex << r.sas;
      EXPECT_NE(pd.inquiryData[8], 0) << "INQUIRY reached the drive";
      Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
      ops.rec.pdDeviceId = id;
      ASSERT_EQ(ops.send(), 0);
      EXPECT_EQ(ops.as<uint32_t>(), r.allowed);
    }
  });
}

// A member whose volume cannot be read, or a hot spare whose pages cannot
// be read, is not described as a free drive (state 0 would invite a new
// volume on it while the firmware keeps it): the drive information fails
// with the read's status, and describes the drive again once it reads.
TEST_F(IrPdInfo, DriveWhoseRoleCannotBeReadIsNotShownFree) {
  fresh([&] {
    init();
    constexpr uint64_t kMember = 0x5000c500a1b2c321ull, kSpare = 0x5000c500a1b2c309ull;
    struct Row {
      const char *what;
      uint64_t sas;
      const char *page;
      int after, count;
      uint16_t state;
    } rows[] = {
        {"the volume page of the walk", kMember, "raidVolume.0", 0, 1, 24},
        {"both members' disk pages", kMember, "raidPhysDisk.0", 0, 2, 24},
        {"the configuration page of the spare walk", kSpare, "raidConfig.0", 0, 1, 2},
        // The two members' disk pages are read first, for the volume walk.
        {"the spare's disk page in the walk", kSpare, "raidPhysDisk.0", 2, 1, 2},
        {"the spare's disk page read for its state", kSpare, "raidPhysDisk.0", 3, 1, 2},
    };
    for (const Row &r : rows) {
      const uint16_t drive = deviceIdOf(kIr, r.sas);
      hook({{"adapter", 0}, {"function", "0x04"}, {"page", r.page}, {"action", 1}, {"iocStatus", "0x0004"},
            {"after", r.after}, {"count", r.count}});
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = drive;
      EXPECT_EQ(c.send(), 0x4004) << r.what;
      Cmd again(AB_PD_CMD_TYPE, 0, kIr, 512);
      again.rec.pdDeviceId = drive;
      ASSERT_EQ(again.send(), 0) << r.what;
      EXPECT_EQ(again.as<VZ_PD_INFO>().firmwareState, r.state) << r.what;
    }
  });
}

// The rebuild progress of a member is part of its information: when the
// configuration it is read from cannot be read, the record fails rather
// than showing no progress.
TEST_F(IrPdInfo, ProgressThatCannotBeReadFailsTheDriveInformation) {
  fresh([&] {
    init();
    const uint16_t member = deviceIdOf(kIr, 0x5000c500a1b2c321ull);
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"},
          {"count", 1}});
    Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
    c.rec.pdDeviceId = member;
    EXPECT_EQ(c.send(), 0x4004);
    Cmd again(AB_PD_CMD_TYPE, 0, kIr, 512);
    again.rec.pdDeviceId = member;
    EXPECT_EQ(again.send(), 0);
  });
}

TEST_F(IrPdInfo, EnclosureAndUnknownDevices) {
  fresh([&] {
    init();
    Cmd encl(AB_PD_CMD_TYPE, 0, kIr, 512);
    encl.rec.pdDeviceId = 0;
    ASSERT_EQ(encl.send(), 0);
    EXPECT_EQ(encl.as<VZ_PD_INFO>().enclosureDeviceId, 0) << "the enclosure names itself";
    EXPECT_EQ(encl.as<VZ_PD_INFO>().scsiDeviceType, 0x0D);
    Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
    ops.rec.pdDeviceId = 0;
    EXPECT_EQ(ops.send(), 0x8019);
    EXPECT_EQ(ops.as<uint32_t>(), 0u);
    Cmd unknown(AB_PD_CMD_TYPE, 0, kIr, 512);
    unknown.rec.pdDeviceId = 99;
    EXPECT_EQ(unknown.send(), 0x820C);
    Cmd small(AB_PD_CMD_TYPE, 0, kIr, 511);
    EXPECT_EQ(small.send(), 0x800C);
    Cmd smallOps(AB_PD_CMD_TYPE, 20, kIr, 3);
    EXPECT_EQ(smallOps.send(), 0x800C);
  });
}

// The same chip with initiator-target firmware: no volumes, so every size
// is READ CAPACITY's last block and the drive states stay unconfigured;
// locate reaches the library, which finds the drives outside an enclosure.
TEST_F(IrPdInfo, AdapterWithItFirmwareDescribesAndLocatesItsDrives) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    struct Row {
      uint64_t sas, lastBlock;
      uint8_t media;
    } rows[] = {
        {0x5000c500a1b2d401ull, 1172123567ull, 0},
        {0x5000c500a1b2d405ull, 781422767ull, 1},
    };
    for (const Row &r : rows) {
      const uint16_t id = deviceIdOf(kItFw, r.sas);
      clearLog();
      Cmd c(AB_PD_CMD_TYPE, 0, kItFw, 512);
      c.rec.pdDeviceId = id;
      ASSERT_EQ(c.send(), 0) << std::hex << r.sas;
      EXPECT_EQ(logCount("default hit (IT path)"), 0u);
      const auto &pd = c.as<VZ_PD_INFO>();
      EXPECT_EQ(pd.deviceId, id);
      EXPECT_EQ(pd.sasAddress[0], r.sas);
      EXPECT_EQ(pd.firmwareState, 0);
      EXPECT_EQ(pd.ddfFlags, 0);
      EXPECT_EQ(pd.ddfInterface, 0x20);
      EXPECT_EQ(pd.mediaType, r.media);
      EXPECT_EQ(pd.enclosureDeviceId, 0xFFFF);
      EXPECT_EQ(pd.userDataBlockSize, 512);
      EXPECT_EQ(pd.linkSpeed, 4) << "attached to the controller's PHY at 12 Gb/s";
      EXPECT_EQ(pd.rawSize, r.lastBlock);
      EXPECT_EQ(pd.nonCoercedSize, r.lastBlock);
      EXPECT_EQ(pd.coercedSize, r.lastBlock);
      EXPECT_EQ(pd.allowedOps, 1u << 13) << "no volume support, not locatable";
      for (uint8_t cmd : {uint8_t{8}, uint8_t{9}}) {
        clearLog();
        Cmd locate(AB_PD_CMD_TYPE, cmd, kItFw);
        locate.rec.pdDeviceId = id;
        EXPECT_EQ(locate.send(), 0x8107) << int(cmd);
        EXPECT_TRUE(logged("LocatePD: Device Not Within Enclosure\n")) << int(cmd);
        EXPECT_EQ(logCount("default hit (IT path)"), 0u);
      }
    }
    Cmd unknown(AB_PD_CMD_TYPE, 0, kItFw, 512);
    unknown.rec.pdDeviceId = 2;
    EXPECT_EQ(unknown.send(), 0x820C);
  });
}

TEST_F(IrPdInfo, OfflineMemberOfDegradedVolumeMayBeBroughtBack) {
  struct Row {
    int reason;
    uint16_t state;
    uint32_t allowed;
  } rows[] = {{5, 16, (1u << 0) | (1u << 9) | (1u << 11)},  // taken offline on request
              {3, 17, 1u << 11}};                           // failed
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["volumes"][0]["state"] = "Degraded";
    f["adapters"][0]["physDisks"][1]["state"] = "Offline";
    f["adapters"][0]["physDisks"][1]["offlineReason"] = r.reason;
    useFixture(f);
    fresh([&] {
      init();
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = deviceIdOf(kIr, 0x5000c500a1b2c325ull);
      ASSERT_EQ(c.send(), 0);
      EXPECT_EQ(c.as<VZ_PD_INFO>().firmwareState, r.state) << r.reason;
      EXPECT_EQ(c.as<VZ_PD_INFO>().allowedOps, r.allowed) << r.reason;
    });
  }
}

// A member whose volume page cannot be read when its allowed operations are
// asked is not answered as one that may not be brought online, taken
// offline or put in a missing member's place: the question fails with the
// page's status and names it; the drive information still reads, and the
// question is answered once the page reads.
TEST_F(IrPdInfo, AllowedOperationsOfAMemberWhoseVolumePageCannotBeRead) {
  struct Row {
    const char *what;
    const char *volumeState;
    int offlineReason;  // of the second member; 0 leaves it online
    uint64_t sas;
    uint32_t allowed;
  } rows[] = {
      {"member of an optimal mirror", "Optimal", 0, 0x5000c500a1b2c321ull, (1u << 1) | (1u << 11)},
      {"offline member of a degraded mirror", "Degraded", 5, 0x5000c500a1b2c325ull,
       (1u << 0) | (1u << 9) | (1u << 11)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    nlohmann::json f = defaultFixture();
    nlohmann::json &a = f["adapters"][0];
    a["volumes"][0]["state"] = r.volumeState;
    if (r.offlineReason) {
      a["physDisks"][1]["state"] = "Offline";
      a["physDisks"][1]["offlineReason"] = r.offlineReason;
    }
    const uint32_t volumeHandle = static_cast<uint32_t>(std::stoul(a["volumes"][0]["handle"].get<std::string>(), nullptr, 16));
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", 0x10000000u | volumeHandle);
    useFixture(f);
    fresh([&] {
      init();
      const uint16_t id = deviceIdOf(kIr, r.sas);
      // The question reads the volume's page by its handle last, after the
      // progress's reads: that read fails.
      int byHandle = 0;
      journalOn();
      Cmd whole(AB_PD_CMD_TYPE, 20, kIr, 4);
      whole.rec.pdDeviceId = id;
      ASSERT_EQ(whole.send(), 0);
      EXPECT_EQ(whole.as<uint32_t>(), r.allowed);
      for (const auto &e : journal())
        if (e.value("page", std::string()) == "raidVolume.0" && e.value("address", std::string()) == address) ++byHandle;
      ASSERT_GT(byHandle, 0);
      const nlohmann::json volumePage = {{"adapter", 0},         {"function", "0x04"},   {"page", "raidVolume.0"},
                                         {"action", 1},          {"address", address},   {"iocStatus", "0x0004"},
                                         {"after", byHandle - 1}, {"count", 1}};
      hook(volumePage);
      Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
      ops.rec.pdDeviceId = id;
      EXPECT_EQ(ops.send(), 0x4004);
      EXPECT_EQ(*AB_CmdParamAt(&ops.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_VOLUME_PAGE);
      EXPECT_EQ(ops.as<uint32_t>(), 0u);
      hook(volumePage);
      Cmd info(AB_PD_CMD_TYPE, 0, kIr, 512);
      info.rec.pdDeviceId = id;
      EXPECT_EQ(info.send(), 0) << "the record does not show the word";
      EXPECT_EQ(info.as<VZ_PD_INFO>().sasAddress[0], r.sas);
      Cmd again(AB_PD_CMD_TYPE, 20, kIr, 4);
      again.rec.pdDeviceId = id;
      ASSERT_EQ(again.send(), 0);
      EXPECT_EQ(again.as<uint32_t>(), r.allowed);
    });
  }
}

// Only a member of an optimal mirror may be taken offline: a stripe has
// no copy to run on, a degraded mirror none left.
TEST_F(IrPdInfo, MakeOfflineNeedsAnOptimalMirror) {
  struct Row {
    const char *type, *state;
    uint32_t allowed;
  } rows[] = {{"RAID1", "Optimal", (1u << 1) | (1u << 11)},
              {"RAID0", "Optimal", 1u << 11},
              {"RAID1", "Degraded", 1u << 11}};
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.state);
    nlohmann::json f = defaultFixture();
    nlohmann::json &a = f["adapters"][0];
    a["volumes"][0]["type"] = r.type;
    a["volumes"][0]["state"] = r.state;
    if (std::string(r.state) == "Degraded") {
      a["physDisks"][1]["state"] = "Offline";
      a["physDisks"][1]["offlineReason"] = 5;
    }
    if (std::string(r.type) == "RAID0") a["physDisks"].erase(2);  // a stripe keeps no hot spare
    useFixture(f);
    fresh([&] {
      init();
      const uint16_t id = deviceIdOf(kIr, 0x5000c500a1b2c321ull);
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = id;
      ASSERT_EQ(c.send(), 0);
      EXPECT_EQ(c.as<VZ_PD_INFO>().firmwareState, 24);
      EXPECT_EQ(c.as<VZ_PD_INFO>().allowedOps, r.allowed);
      Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
      ops.rec.pdDeviceId = id;
      ASSERT_EQ(ops.send(), 0);
      EXPECT_EQ(ops.as<uint32_t>(), r.allowed);
    });
  }
}

// A dual-ported member or spare whose second path is broken: one path is
// counted, the broken one is flagged and its WWID shown beside the first.
TEST_F(IrPdInfo, DualPortedDriveWithABrokenPath) {
  struct Row {
    int drive;
    uint64_t sas;
  } rows[] = {{0, 0x5000c500a1b2c321ull},   // volume member
              {2, 0x5000c500a1b2c309ull}};  // hot spare
  constexpr uint64_t kBroken = 0x5000c500a1b2c3a1ull;
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["drives"][r.drive]["brokenPath"] = "0x5000c500a1b2c3a1";
    useFixture(f);
    fresh([&] {
      init();
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = deviceIdOf(kIr, r.sas);
      ASSERT_EQ(c.send(), 0) << std::hex << r.sas;
      const auto &pd = c.as<VZ_PD_INFO>();
      EXPECT_EQ(pd.pathCount, 1) << std::hex << r.sas;
      EXPECT_EQ(pd.pathFlags, 0x02) << "path 1 broken";
      EXPECT_EQ(pd.sasAddress[0], r.sas);
      EXPECT_EQ(pd.sasAddress[1], kBroken);
      // The drive next to it stays single-ported.
      Cmd other(AB_PD_CMD_TYPE, 0, kIr, 512);
      other.rec.pdDeviceId = deviceIdOf(kIr, 0x5000c500a1b2c325ull);
      ASSERT_EQ(other.send(), 0);
      EXPECT_EQ(other.as<VZ_PD_INFO>().pathFlags, 0);
      EXPECT_EQ(other.as<VZ_PD_INFO>().sasAddress[1], 0u);
    });
  }
}

// Members of a foreign (inactive) mirror: kind foreign, state 0, only the
// inactive volume's bit, and bit 13 when its metadata cannot be imported.
TEST_F(IrPdInfo, MembersOfAForeignVolume) {
  struct Row {
    int inactiveStatus;
    uint32_t allowed;
  } rows[] = {{2, 1u << 16}, {1, (1u << 16) | (1u << 13)}, {4, (1u << 16) | (1u << 13)}};
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    nlohmann::json &a = f["adapters"][0];
    a["raid"]["maxVolumes"] = 3;
    a["physDisks"].push_back({{"num", 3}, {"drive", 24}});
    a["physDisks"].push_back({{"num", 4}, {"drive", 26}});
    a["volumes"].push_back({{"handle", "0x01FD"}, {"type", "RAID1"}, {"name", "moved"}, {"members", {3, 4}},
                            {"inactive", 1}, {"inactiveStatus", r.inactiveStatus}});
    useFixture(f);
    fresh([&] {
      init();
      for (uint64_t sas : {0x4433221103000000ull, 0x4433221105000000ull}) {
        const uint16_t id = deviceIdOf(kIr, sas);
        Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
        c.rec.pdDeviceId = id;
        ASSERT_EQ(c.send(), 0) << std::hex << sas;
        const auto &pd = c.as<VZ_PD_INFO>();
        EXPECT_EQ(pd.firmwareState, 0) << r.inactiveStatus;
        EXPECT_EQ(pd.ddfFlags, 0x12) << "member, foreign";
        EXPECT_EQ(pd.allowedOps, r.allowed) << r.inactiveStatus;
        EXPECT_EQ(pd.mediaType, 0) << "PD/0 ends early for a foreign drive";
        EXPECT_EQ(pd.sasAddress[0], sas);
        Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
        ops.rec.pdDeviceId = id;
        ASSERT_EQ(ops.send(), 0);
        EXPECT_EQ(ops.as<uint32_t>(), r.allowed) << r.inactiveStatus;
      }
    });
  }
}

// A member pulled from its slot has left the cache: no device id shows it
// any more, and every drive command naming an id past the cache answers
// 0x820C and sends no RAID action.
TEST_F(IrPdInfo, MissingMemberIsNoLongerADevice) {
  fresh([&] {
    init();
    std::string error;
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, 22, &error)) << error;
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    uint16_t past = 0;
    for (;; ++past) {
      ASSERT_LT(past, 64) << "the cache never ends";
      Cmd c(AB_PD_CMD_TYPE, 0, kIr, 512);
      c.rec.pdDeviceId = past;
      const uint32_t rc = c.send();
      if (rc == 0x820C) break;
      ASSERT_EQ(rc, 0u) << past;
      EXPECT_NE(c.as<VZ_PD_INFO>().sasAddress[0], 0x5000c500a1b2c325ull) << "the pulled member at " << past;
    }
    EXPECT_EQ(past, 6) << "the enclosure and five drives";
    journalOn();
    for (uint8_t cmd : {1, 2, 5, 7, 8, 9, 10, 13, 20}) {
      Cmd c(AB_PD_CMD_TYPE, cmd, kIr, 512);
      c.rec.pdDeviceId = past;
      EXPECT_EQ(c.send(), 0x820C) << "PD/" << int(cmd);
    }
    // The volumes of a drive in no array: an empty list.
    Cmd lds(AB_PD_CMD_TYPE, 16, kIr, sizeof(ir::VZ_LD_OF_PD_LIST));
    lds.rec.pdDeviceId = past;
    std::memset(lds.data.data(), 0xAA, lds.data.size());
    EXPECT_EQ(lds.send(), 0u);
    EXPECT_EQ(lds.as<ir::VZ_LD_OF_PD_LIST>().count, 0u);
    // Nothing that changes the configuration was sent (0x01 and 0x23 only
    // read the adapter's state).
    for (const auto &e : journal()) {
      const std::string action = e.value("raidAction", std::string());
      if (e.value("function", std::string()) == "0x15") {
        EXPECT_TRUE(action == "0x01" || action == "0x23") << e.dump();
      }
    }
  });
}

TEST(IrPdStates, PhysDiskStatesMapToDriveStates) {
  struct Row {
    uint8_t state, reason;
    uint16_t pd;
  } rows[] = {{1, 0, 17}, {2, 1, 17}, {2, 3, 17}, {2, 6, 17}, {2, 5, 16}, {3, 0, 24}, {7, 0, 24},
              {4, 0, 2},  {5, 0, 20}, {6, 0, 20}, {0, 0, 0}};
  for (const Row &r : rows)
    EXPECT_EQ(ir::MapPhysDiskStateToPdState(r.state, r.reason), r.pd) << int(r.state) << "/" << int(r.reason);
}

}  // namespace
}  // namespace irtest
