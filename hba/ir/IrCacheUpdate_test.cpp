// The drive cache built from the adapter's device pages, its rebuilds with
// the removed-drive list, the drive list of CTRL/4 and the SCSI
// pass-through that addresses drives through it.
#include <cstring>
#include <string>
#include <vector>

#include "hba/ir/IrCacheUpdate.h"
#include "hwsim/Json.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxCtrlInfo.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

using IrCache = IrLibTest;

std::vector<QdxPdAddress> driveList(uint32_t ctrl) {
  Cmd c(AB_CTRL_CMD_TYPE, 4, ctrl, 6152);
  EXPECT_EQ(c.send(), 0);
  const auto &list = c.as<QdxPdList>();
  EXPECT_EQ(list.size, 32 + 24 * list.count);
  std::vector<QdxPdAddress> out(list.count);
  if (list.count) std::memcpy(out.data(), list.addr, sizeof(QdxPdAddress) * list.count);
  return out;
}

const ir::AB_IR_PD_INFO_S *bySas(uint64_t sas) {
  ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
  return ctrl ? ir::GetPdInfoBySasAddress(&ctrl->pdInfo, sas, 0) : nullptr;
}

// The removed list as one reader sees it (the library's event thread may be
// rebuilding the cache after the same pull or insertion).
struct Removed {
  uint32_t count;
  ir::AB_IR_PD_INFO_S first;
};
Removed removed(ir::CABCtrl *ctrl) {
  return ir::UnderReadAccess([&] { return Removed{ctrl->pdInfo.m_pdRmvdCount, ctrl->pdInfo.m_removed_pdInfo[0]}; });
}

TEST_F(IrCache, DiscoveryCachesTheEnclosureAndItsDrives) {
  fresh([&] {
    init();
    std::vector<QdxPdAddress> list = driveList(kIr);
    ASSERT_EQ(list.size(), 7u);
    // The enclosure's own record comes first (lowest handle) and names itself.
    EXPECT_EQ(list[0].deviceId, 0);
    EXPECT_EQ(list[0].enclosureDeviceId, 0);
    EXPECT_EQ(list[0].scsiDeviceType, 0x0D);
    EXPECT_EQ(list[0].sasAddress[0], 0x500605b00e4d1c3eull);
    for (size_t i = 1; i < list.size(); ++i) {
      EXPECT_EQ(list[i].deviceId, i);
      EXPECT_EQ(list[i].enclosureDeviceId, 0) << "drives take their enclosure's id";
      EXPECT_EQ(list[i].slotNumber, i - 1);
      EXPECT_EQ(list[i].scsiDeviceType, 0);
    }
    EXPECT_EQ(list[1].sasAddress[0], 0x5000c500a1b2c321ull);
    // Members and the hot spare know their RAID numbers and volume.
    const ir::AB_IR_PD_INFO_S *member = bySas(0x5000c500a1b2c325ull);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->physDiskNum, 1);
    EXPECT_EQ(member->volumeTargetId, 0) << "MaxDevHandle minus the volume's handle";
    const ir::AB_IR_PD_INFO_S *spare = bySas(0x5000c500a1b2c309ull);
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->physDiskNum, 2);
    EXPECT_EQ(spare->volumeTargetId, 0xFFFF);
    const ir::AB_IR_PD_INFO_S *plain = bySas(0x4433221105000000ull);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->physDiskNum, 0xFF);
    EXPECT_EQ(ir::gABCacheInfo.readerCount.load(), 0u);
    EXPECT_EQ(ir::gABCacheInfo.updateComplete.load(), 1u);
    // A short buffer gets the front of the list.
    Cmd small(AB_CTRL_CMD_TYPE, 4, kIr, 8);
    ASSERT_EQ(small.send(), 0);
    EXPECT_EQ(small.as<QdxPdList>().count, 7u);
    Cmd tiny(AB_CTRL_CMD_TYPE, 4, kIr, 3);
    EXPECT_EQ(tiny.send(), 0x800C);
  });
}

TEST_F(IrCache, PulledDriveMovesToTheRemovedListAndBack) {
  fresh([&] {
    init();
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(removed(ctrl).count, 0u);
    std::string error;
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", 0, 26, &error)) << error;
    EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    EXPECT_EQ(driveList(kIr).size(), 6u);
    EXPECT_EQ(bySas(0x4433221105000000ull), nullptr);
    Removed r = removed(ctrl);
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.first.sasAddress[0], 0x4433221105000000ull);
    EXPECT_EQ(r.first.slot, 5);
    ASSERT_TRUE(hwsim::control::adapterDrive("insert", 0, 26, &error)) << error;
    EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    EXPECT_EQ(driveList(kIr).size(), 7u);
    EXPECT_NE(bySas(0x4433221105000000ull), nullptr);
    r = removed(ctrl);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(r.first.sasAddress[0], 0u) << "the freed place is cleared";
  });
}

TEST_F(IrCache, FullRemovedListIsDroppedBeforeTheSavePass) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    ctrl->pdInfo.m_pdRmvdCount = 300;
    EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    EXPECT_EQ(ctrl->pdInfo.m_pdRmvdCount, 0u);
    EXPECT_TRUE(logged("UpdateCtrlCache: Remove Count 300 >= Max Count 256"));
  });
}

TEST_F(IrCache, RebuildWaitsForReadersInWholeSeconds) {
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  fresh([&] {
    init();
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    // A reader that never leaves, until the waits seen by the port let it go.
    ir::gABCacheInfo.readerCount = 2;
    seen().waits.clear();
    seen().onWait = [](size_t waits) {
      if (waits == 3) ir::gABCacheInfo.readerCount = 0;
    };
    EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u);
    EXPECT_EQ(seen().waits, (std::vector<uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(logCount("2 instances reading m_pdInfo. Waiting to get access to update...."), 3u);
    EXPECT_EQ(ir::gABCacheInfo.readerCount.load(), 0u);
  });
}

TEST_F(IrCache, EmptyAdapterLeavesAnEmptyCache) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["drives"] = nlohmann::json::array();
  f["adapters"][0]["enclosures"] = nlohmann::json::array();
  f["adapters"][0]["volumes"] = nlohmann::json::array();
  f["adapters"][0]["physDisks"] = nlohmann::json::array();
  useFixture(f);
  fresh([&] {
    init();
    EXPECT_TRUE(driveList(kIr).empty());
    Cmd info(AB_CTRL_CMD_TYPE, 0, kIr, 2384);
    ASSERT_EQ(info.send(), 0);
    EXPECT_EQ(info.as<QdxCtrlInfo>().pdPresent, 0);
  });
}

// A rebuild that cannot read every device keeps the failure with the cache:
// the drive list answers it, at discovery as after it, rather than listing
// fewer drives (or none) as the adapter's; the next whole rebuild lists
// them all again.
TEST_F(IrCache, DevicesThatCannotBeReadFailTheDriveList) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
  } rows[] = {
      {"the first device page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004},
      {"a device page inside the walk",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 3}},
       0x4004},
  };
  for (const Row &r : rows) {
    hookOnce(r.hook);
    fresh([&] {
      init();
      Cmd atDiscovery(AB_CTRL_CMD_TYPE, 4, kIr, 6152);
      EXPECT_EQ(atDiscovery.send(), r.status) << r.what;
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      EXPECT_EQ(driveList(kIr).size(), 7u) << r.what;
      hookOnce(r.hook);
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), r.status) << r.what;
      Cmd after(AB_CTRL_CMD_TYPE, 4, kIr, 6152);
      EXPECT_EQ(after.send(), r.status) << r.what;
      // The unconfigured drives of a new volume come from the same list.
      Cmd allowed(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
      EXPECT_EQ(allowed.send(), r.status) << r.what;
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      EXPECT_EQ(driveList(kIr).size(), 7u) << r.what;
    });
  }
}

// A drive of the cache whose own pages or answers cannot be read when its
// information (PD/0) is asked: the record is answered with the rest of
// what was read, the reads that failed and the values resting on them
// noted, those values left 0 (not known), the first failure's status the
// answer. Its allowed operations (PD/20), which keep no such record, still
// answer the status.
TEST_F(IrCache, DrivePageThatCannotBeReadLeavesOnlyItsValuesUnread) {
  using Info = VZ_PD_INFO;
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
    uint8_t pages;
    uint16_t unread;
    bool (*left)(const Info &);  // the values resting on it are 0
    bool allowedRests;           // whether what it allows (PD/20) rests on it
  } rows[] = {
      // The drive is behind the expander: its link is on the expander's PHY.
      {"its expander PHY's page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasExpander.1"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, AB_DRIVE_PAGE_SAS_EXPANDER, AB_DRIVE_UNREAD_LINK,
       [](const Info &i) { return i.linkSpeed == 0 && i.connectedPorts != 0 && (i.ddfInterface >> 4) != 0; }, true},
      {"an adapter PHY's page, for its ports",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasPhy.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, AB_DRIVE_PAGE_PORTS, AB_DRIVE_UNREAD_PORTS,
       [](const Info &i) { return i.connectedPorts == 0 && i.linkSpeed != 0; }, true},
      {"the adapter's ports",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasIoUnit.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, AB_DRIVE_PAGE_PORTS, AB_DRIVE_UNREAD_PORTS,
       [](const Info &i) { return i.connectedPorts == 0 && i.linkSpeed != 0; }, true},
      {"its block size", {{"adapter", 0}, {"function", "0x00"}, {"command", "0x25"}, {"errno", "EIO"}}, 0x8017,
       AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_BLOCK_SIZE,
       [](const Info &i) { return i.userDataBlockSize == 0 && i.rawSize != 0; }, true},
      {"its INQUIRY", {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}}, 0x8017,
       AB_DRIVE_PAGE_INQUIRY, AB_DRIVE_UNREAD_INQUIRY,
       [](const Info &i) { return i.inquiryData[8] == 0 && i.inquiryData[0] == 0 && i.rawSize != 0; }, true},
      // Reads no page bit names: the values resting on them alone are
      // noted, and what the drive allows does not rest on them. The
      // adapter's IOC page 6 is read first by the drive's volume check.
      {"the adapter's IOC page 6, whether it takes 4K-sector drives",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}, {"after", 1}}, 0x4004, 0,
       AB_DRIVE_UNREAD_SECTOR_SUPPORT | AB_DRIVE_UNREAD_BLOCK_SIZE,
       [](const Info &i) { return i.userDataBlockSize == 0 && i.rawSize != 0; }, false},
      {"its READ CAPACITY(16)", {{"adapter", 0}, {"function", "0x00"}, {"command", "0x9E"}, {"errno", "EIO"}}, 0x8017, 0,
       AB_DRIVE_UNREAD_PHYSICAL_SECTOR,
       [](const Info &i) { return i.physicalSectorExponent == 0 && i.rawSize != 0; }, false},
  };
  for (const Row &r : rows) {
    fresh([&] {
      init();
      const std::vector<QdxPdAddress> list = driveList(kIr);
      ASSERT_EQ(list.size(), 7u) << r.what;
      // The first drive of no volume (the enclosure's own record is first).
      const QdxPdAddress drive = list[4];
      hookOnce(r.hook);
      Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(Info));
      info.rec.pdDeviceId = drive.deviceId;
      EXPECT_EQ(static_cast<uint32_t>(info.send()), r.status) << r.what;
      EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_DRIVE_PAGE) << r.what;
      EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_PAGES), r.pages) << r.what;
      uint16_t unread = 0;
      std::memcpy(&unread, AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_UNREAD), sizeof unread);
      EXPECT_EQ(unread, r.unread) << r.what;
      const Info &got = info.as<Info>();
      EXPECT_EQ(got.deviceId, drive.deviceId) << r.what;
      EXPECT_EQ(got.slotNumber, drive.slotNumber) << r.what;
      EXPECT_EQ(got.sasAddress[0], drive.sasAddress[0]) << r.what;
      EXPECT_EQ(got.enclosureDeviceId, drive.enclosureDeviceId) << r.what << ": its place from the cache";
      EXPECT_TRUE(r.left(got)) << r.what;
      hookOnce(r.hook);
      Cmd allowed(AB_PD_CMD_TYPE, AB_PD_GET_ALLOWED_OPS, kIr, 4);
      allowed.rec.pdDeviceId = drive.deviceId;
      EXPECT_EQ(static_cast<uint32_t>(allowed.send()), r.allowedRests ? r.status : 0u) << r.what;
      // Unhooked, the record is read whole.
      Cmd again(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(Info));
      again.rec.pdDeviceId = drive.deviceId;
      EXPECT_EQ(again.send(), 0) << r.what;
      EXPECT_NE(again.as<Info>().rawSize, 0u) << r.what;
    });
  }
}

// A device the walk found whose INQUIRY or enclosure page cannot be read
// keeps its place (device id, slot, address) in a whole drive list; the
// commands resting on that read answer its status (an INQUIRY gives the
// device type, on which locating does not rest; its information is the
// rest of its record, the type and what rests on it noted), the others
// are answered as read, and the rebuild answers the status. The enclosure's own device
// whose enclosure page cannot be read stays that enclosure's: its drives
// are listed in it, read. The next whole rebuild reads it.
TEST_F(IrCache, DeviceThatCannotBeReadKeepsItsPlaceUnread) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
    uint16_t unread;     // its device id
    bool enclosureOnly;  // the rest of its record read
    bool typeOnly;       // the rest of its record read but its device type
    uint32_t locate;     // the answer to locating it
  } rows[] = {
      // An enclosure's own device is no slot to locate.
      {"the enclosure's INQUIRY", {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}},
       0x8017, 0, false, true, 0x4022},
      // The next SCSI IO INQUIRY: the first drive of no volume (the members
      // are asked through RAID pass-through).
      {"a drive's INQUIRY",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 1}}, 0x8017, 4, false, true,
       0},
      // The walk's last record: the rebuild's answer looks at every one.
      {"the last device's INQUIRY",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 3}}, 0x8017, 6, false, true,
       0},
      // The enclosure's own device is the walk's first.
      {"the walk's enclosure page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, 0, false, false, 0x4004},
      // The enclosure device's own read of its page, after the walk's.
      {"the enclosure device's enclosure page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 1}},
       0x4004, 0, false, false, 0x4004},
      // After the walk's and the enclosure device's reads of the page.
      {"a drive's enclosure page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 2}},
       0x4004, 1, true, false, 0x4004},
  };
  for (const Row &r : rows) {
    fresh([&] {
      init();
      const std::vector<QdxPdAddress> whole = driveList(kIr);
      ASSERT_EQ(whole.size(), 7u) << r.what;
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      hookOnce(r.hook);
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), r.status) << r.what;
      EXPECT_EQ(ctrl->pdInfo.m_rebuildStatus, 0u) << r.what;
      auto check = [&](bool unread, const char *when) {
        const std::vector<QdxPdAddress> list = driveList(kIr);
        ASSERT_EQ(list.size(), 7u) << r.what << when;
        for (size_t i = 0; i < list.size(); ++i) {
          EXPECT_EQ(list[i].deviceId, whole[i].deviceId) << r.what << when;
          EXPECT_EQ(list[i].slotNumber, whole[i].slotNumber) << r.what << when;
          EXPECT_EQ(list[i].sasAddress[0], whole[i].sasAddress[0]) << r.what << when;
          Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(VZ_PD_INFO));
          info.rec.pdDeviceId = list[i].deviceId;
          const uint32_t expected = unread && list[i].deviceId == r.unread ? r.status : 0u;
          EXPECT_EQ(static_cast<uint32_t>(info.send()), expected) << r.what << when << ", device " << i;
          if (expected != 0 && r.enclosureOnly) {
            // A drive without its enclosure page is answered with the rest
            // of its record, the page named.
            EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_DRIVE_ENCLOSURE)
                << r.what << when;
            EXPECT_EQ(info.as<VZ_PD_INFO>().deviceId, r.unread) << r.what << when;
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.as<VZ_PD_INFO>().inquiryData) + 8, 7), "QOVDISK")
                << r.what << when;
          }
          if (expected != 0 && r.typeOnly) {
            // One without its device type: the rest of its record, no
            // sizes asked, the type and the sizes noted (no page bit).
            EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_DRIVE_PAGE) << r.what << when;
            EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_PAGES), 0) << r.what << when;
            uint16_t values = 0;
            std::memcpy(&values, AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_UNREAD), sizeof values);
            EXPECT_EQ(values, AB_DRIVE_UNREAD_TYPE | AB_DRIVE_UNREAD_SIZE | AB_DRIVE_UNREAD_BLOCK_SIZE |
                              AB_DRIVE_UNREAD_PHYSICAL_SECTOR)
                << r.what << when;
            EXPECT_EQ(info.as<VZ_PD_INFO>().deviceId, r.unread) << r.what << when;
            EXPECT_EQ(info.as<VZ_PD_INFO>().slotNumber, whole[i].slotNumber) << r.what << when;
            EXPECT_EQ(info.as<VZ_PD_INFO>().scsiDeviceType, 0x1F) << r.what << when;
            EXPECT_EQ(info.as<VZ_PD_INFO>().coercedSize, 0u) << r.what << when;
            EXPECT_NE(info.as<VZ_PD_INFO>().inquiryData[8], 0) << r.what << when << ": its vendor";
          }
        }
        // Whether a new volume may be made rests on every drive's role,
        // which a drive without its enclosure page has.
        Cmd allowed(AB_CONFIG_CMD_TYPE, 9, kIr, 4);
        EXPECT_EQ(static_cast<uint32_t>(allowed.send()), unread && !r.enclosureOnly ? r.status : 0u)
            << r.what << when;
        if (unread) {
          // Locating it is answered with the read's status when it rests
          // on it.
          Cmd locate(AB_PD_CMD_TYPE, AB_PD_START_LOCATE, kIr, 0);
          locate.rec.pdDeviceId = r.unread;
          EXPECT_EQ(static_cast<uint32_t>(locate.send()), r.locate) << r.what << when;
        }
        // The enclosure list is whole; an enclosure whose own device's
        // page could not be read has its type not known, and the list
        // answers that page's status, naming it. A drive of it, read on its
        // own, is not located: how its slot is reached is not known.
        const bool enclosure = unread && r.unread == 0 && r.status == 0x4004;
        Cmd enclosures(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIr, sizeof(QdxEnclList));
        EXPECT_EQ(static_cast<uint32_t>(enclosures.send()), enclosure ? 0x4004u : 0u) << r.what << when;
        EXPECT_EQ(*AB_CmdParamAt(&enclosures.rec, AB_CMD_PARAM_FAILED_READ),
                  enclosure ? AB_FAILED_READ_ENCLOSURE_PAGE : AB_FAILED_READ_NONE)
            << r.what << when;
        const auto &el = enclosures.as<QdxEnclList>();
        ASSERT_EQ(el.count, 1u) << r.what << when << ": the list is whole";
        EXPECT_EQ(el.encl[0].numPds, 6u) << r.what << when;
        EXPECT_EQ(el.encl[0].enclType, enclosure ? kQdxEnclTypeUnread : kQdxEnclTypeSes) << r.what << when;
        // A drive of it, located or asked what it allows: neither is
        // answered as one that may not be located; the page is named.
        // Locating drive 6 does not rest on its device type; what it allows
        // is read from its whole record.
        auto askDrive = [&](Cmd &c, bool restsOnType) {
          c.rec.pdDeviceId = 6;
          const uint32_t answer = static_cast<uint32_t>(c.send());
          const bool own = unread && r.unread == 6 && (restsOnType || !r.typeOnly);
          EXPECT_EQ(answer, enclosure || own ? r.status : 0u) << r.what << when;
          EXPECT_EQ(*AB_CmdParamAt(&c.rec, AB_CMD_PARAM_FAILED_READ),
                    enclosure ? AB_FAILED_READ_ENCLOSURE_PAGE : AB_FAILED_READ_NONE)
              << r.what << when;
          return answer;
        };
        Cmd drive(AB_PD_CMD_TYPE, AB_PD_START_LOCATE, kIr, 0);
        (void)askDrive(drive, false);  // asserted inside
        Cmd ops(AB_PD_CMD_TYPE, 20, kIr, 4);
        if (askDrive(ops, true) == 0) {
          EXPECT_NE(ops.as<uint32_t>() & 1u << 11, 0u) << r.what << when << ": locatable";
        }
      };
      check(true, ", rebuilt");
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      check(false, ", read whole");
    });
  }
}

// A drive whose spare role cannot be read is not entered as a free drive:
// it keeps its place unread (the commands naming it answer the read's
// status), while the members, whose role the volume pages tell, keep their
// records.
TEST_F(IrCache, DriveWhoseSpareRoleCannotBeReadIsKeptUnread) {
  fresh([&] {
    init();
    ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
    ASSERT_NE(ctrl, nullptr);
    hook({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"}});
    EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0x4004u);
    for (uint64_t sas : {0x5000c500a1b2c309ull, 0x4433221105000000ull}) {
      const ir::AB_IR_PD_INFO_S *drive = bySas(sas);
      ASSERT_NE(drive, nullptr) << std::hex << sas;
      EXPECT_EQ(drive->deviceType, 0x1F) << std::hex << sas;
      EXPECT_EQ(ir::GetPdReadStatus(&ctrl->pdInfo, drive->deviceId), 0x4004u) << std::hex << sas;
      Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(VZ_PD_INFO));
      info.rec.pdDeviceId = drive->deviceId;
      EXPECT_EQ(info.send(), 0x4004) << std::hex << sas;
    }
    const ir::AB_IR_PD_INFO_S *member = bySas(0x5000c500a1b2c325ull);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->physDiskNum, 1);
    EXPECT_EQ(ir::GetPdReadStatus(&ctrl->pdInfo, member->deviceId), 0u);
  });
}

// A drive kept unread as a whole (its spare role, read before its
// membership is known, could not be read) keeps that read's status as its
// membership's too, never 0 for read; the drive is refused with the status
// whole (its membership alone is not what it lacks). The other records are
// read, and the next whole rebuild reads it.
TEST_F(IrCache, DriveKeptUnreadKeepsItsMembershipUnread) {
  struct Row {
    const char *what;
    int after;        // the configuration-page reads before the failing one, -1 none
    uint16_t device;  // the drive kept unread (or looked at, when none is)
  } rows[] = {
      // The configuration page is read for the spare role of each device
      // outside volumes, in the walk's order: the enclosure's own device
      // (0, reads 1 and 2), the hot spare (3, from read 3), then the free
      // drives (4 to 6, two reads each: drive 5 from read 6, drive 6 from
      // read 8).
      {"the first device (the enclosure's own)", 0, 0},
      {"the first drive (the hot spare)", 2, 3},
      {"a middle drive", 5, 5},
      {"the last drive", 7, 6},
      {"no drive", -1, 5},
  };
  for (const Row &r : rows) {
    fresh([&] {
      init();
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      if (r.after >= 0)
        hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"},
                  {"after", r.after}});
      const uint32_t status = r.after >= 0 ? 0x4004u : 0u;
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), status) << r.what;
      auto kept = [&](bool unread, const char *when) {
        const ir::CABIRPDInfo &c = ctrl->pdInfo;
        ASSERT_EQ(c.m_count, 7u) << r.what << when;
        for (uint32_t i = 0; i < c.m_count; ++i) {
          const bool own = unread && c.m_irPdInfo[i].deviceId == r.device;
          EXPECT_EQ(c.m_readStatus[i], own ? 0x4004u : 0u) << r.what << when << ", record " << i;
          EXPECT_EQ(c.m_membershipReadStatus[i], own ? 0x4004u : 0u) << r.what << when << ", record " << i;
          EXPECT_EQ(c.m_keptUnread[i], own) << r.what << when << ", record " << i;
        }
        EXPECT_EQ(ir::GetPdMembershipReadStatus(&ctrl->pdInfo, r.device), unread ? 0x4004u : 0u) << r.what << when;
        Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(VZ_PD_INFO));
        info.rec.pdDeviceId = r.device;
        EXPECT_EQ(static_cast<uint32_t>(info.send()), unread ? 0x4004u : 0u) << r.what << when;
        EXPECT_EQ(info.as<VZ_PD_INFO>().deviceId, unread ? 0 : r.device) << r.what << when << ": nothing shown";
      };
      kept(r.after >= 0, ", rebuilt");
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      kept(false, ", read whole");
    });
  }
}

// A member's or spare's RAID Physical Disk Page 1 (its paths) or Page 0
// (its state) that the rebuild cannot read leaves the values resting on it
// not known, the page's status kept with the record, which is entered read
// but for them; the rebuild answers the status. The drive's information
// marks its paths unread and names the read; the controller's health does
// not count a disk whose state it does not know. The next whole rebuild
// reads them.
TEST_F(IrCache, PhysicalDiskPageThatCannotBeReadLeavesItsValuesUnread) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint16_t device;
    bool paths;  // page 1, else page 0
  } rows[] = {
      // The rebuild reads each member's and the spare's page 1 once.
      {"the first member's paths",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.1"}, {"action", 1}, {"iocStatus", "0x0004"}}, 1,
       true},
      {"the hot spare's paths",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.1"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 2}},
       3, true},
      // Page 0 is read by each device's volume walk too: the enclosure's
      // three reads, the first member's walk, then its state.
      {"the first member's state",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 4}},
       1, false},
      {"the second member's state",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 7}},
       2, false},
  };
  for (const Row &r : rows) {
    fresh([&] {
      init();
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      Cmd health(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
      ASSERT_EQ(health.send(), 0) << r.what;
      const uint16_t disks = health.as<AB_CTRL_HEALTH_S>().pdGood;
      hookOnce(r.hook);
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0x4004u) << r.what;
      auto kept = [&](bool unread, const char *when) {
        const ir::CABIRPDInfo &c = ctrl->pdInfo;
        ASSERT_EQ(c.m_count, 7u) << r.what << when;
        for (uint32_t i = 0; i < c.m_count; ++i) {
          const bool own = unread && c.m_irPdInfo[i].deviceId == r.device;
          EXPECT_EQ(c.m_readStatus[i], 0u) << r.what << when << ", record " << i << ": entered read";
          EXPECT_EQ(c.m_pathsReadStatus[i], own && r.paths ? 0x4004u : 0u) << r.what << when << ", record " << i;
          EXPECT_EQ(c.m_stateReadStatus[i], own && !r.paths ? 0x4004u : 0u) << r.what << when << ", record " << i;
        }
        // Its information rests on its paths, not on the state kept (it
        // reads the state afresh).
        Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIr, sizeof(VZ_PD_INFO));
        info.rec.pdDeviceId = r.device;
        const bool pathsUnread = unread && r.paths;
        EXPECT_EQ(static_cast<uint32_t>(info.send()), pathsUnread ? 0x4004u : 0u) << r.what << when;
        EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ),
                  pathsUnread ? AB_FAILED_READ_DRIVE_PAGE : AB_FAILED_READ_NONE)
            << r.what << when;
        uint16_t values = 0;
        std::memcpy(&values, AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_UNREAD), sizeof values);
        EXPECT_EQ(values, pathsUnread ? AB_DRIVE_UNREAD_PATHS : 0) << r.what << when;
        EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_PAGES), 0) << r.what << when;
        EXPECT_EQ(info.as<VZ_PD_INFO>().deviceId, r.device) << r.what << when;
        EXPECT_NE(info.as<VZ_PD_INFO>().rawSize, 0u) << r.what << when << ": the rest is read";
        const bool stateUnread = unread && !r.paths;
        Cmd h(AB_CTRL_CMD_TYPE, AB_CTRL_GET_HEALTH, kIr, sizeof(AB_CTRL_HEALTH_S));
        EXPECT_EQ(static_cast<uint32_t>(h.send()), stateUnread ? 0x4004u : 0u) << r.what << when;
        EXPECT_EQ(h.as<AB_CTRL_HEALTH_S>().pdGood, stateUnread ? disks - 1 : disks) << r.what << when;
      };
      kept(true, ", rebuilt");
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      kept(false, ", read whole");
    });
  }
}

TEST_F(IrCache, ScsiPassThroughAddressesExposedAndHiddenDrives) {
  fresh([&] {
    init();
    journalOn();
    struct Row {
      uint64_t sas;
      int function;       // what the adapter receives: SCSI IO or RAID pass-through
      bool byNumber;      // the record's drive field becomes the RAID number
    } rows[] = {
        {0x4433221105000000ull, 0x00, false},  // exposed: by its target id
        {0x5000c500a1b2c321ull, 0x16, true},   // volume member: RAID pass-through
        {0x5000c500a1b2c309ull, 0x16, true},   // hot spare
    };
    for (const Row &r : rows) {
      const ir::AB_IR_PD_INFO_S *pd = bySas(r.sas);
      ASSERT_NE(pd, nullptr);
      Cmd c(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64 + 96);
      auto &psp = c.as<AB_SCSI_PASSTHRU_S>();
      psp.targetId = pd->deviceId;
      psp.direction = 2;
      psp.cdbLength = 6;
      psp.cdb[0] = 0x12;
      psp.cdb[4] = 96;
      psp.dataSize = 96;
      size_t start = journal().size();
      ASSERT_EQ(c.send(), 0) << std::hex << r.sas;
      EXPECT_EQ(psp.scsiStatus, 0);
      EXPECT_EQ(psp.targetId, r.byNumber ? pd->physDiskNum : pd->targetId);
      const uint8_t *data = c.data.data() + 64;
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(data) + 8, 3), r.sas >> 60 == 4 ? "ATA" : "QOV");
      nlohmann::json j = journal();
      bool seenFunction = false;
      for (size_t i = start; i < j.size(); ++i)
        if (j[i].value("function", std::string()) == (r.function ? "0x16" : "0x00"))
          seenFunction = true;
      EXPECT_TRUE(seenFunction) << std::hex << r.sas << " " << j.dump().substr(0, 400);
    }
    // Checks before anything is sent.
    Cmd unknown(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64);
    unknown.as<AB_SCSI_PASSTHRU_S>().targetId = 77;
    EXPECT_EQ(unknown.send(), 0x820C);
    Cmd small(AB_PASSTHRU_CMD_TYPE, 0, kIr, 63);
    EXPECT_EQ(small.send(), 0x800C);
    Cmd refused(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64);
    refused.as<AB_SCSI_PASSTHRU_S>().direction = 3;
    size_t start = journal().size();
    EXPECT_EQ(refused.send(), 0x8104);
    EXPECT_EQ(journal().size(), start);
    // More data than the record carries is refused too.
    Cmd over(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64 + 16);
    over.as<AB_SCSI_PASSTHRU_S>().direction = 2;
    over.as<AB_SCSI_PASSTHRU_S>().dataSize = 96;
    EXPECT_EQ(over.send(), 0x800C);
  });
}

TEST_F(IrCache, NotReadyDrivesAreAskedAgainEverySecond) {
  struct Row {
    uint32_t notReady;  // answers NOT READY, becoming ready, this many times
    size_t waits;
    uint8_t scsiStatus;
  } rows[] = {{2, 2, 0}, {0xFFFFFFFF, 20, 2}};
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    f["adapters"][0]["drives"][4]["notReady"] = r.notReady;  // drive 25, exposed
    useFixture(f);
    fresh([&] {
      init();
      const ir::AB_IR_PD_INFO_S *pd = bySas(0x5000c500a1b2c311ull);
      ASSERT_NE(pd, nullptr);
      Cmd c(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64);
      auto &psp = c.as<AB_SCSI_PASSTHRU_S>();
      psp.targetId = pd->deviceId;
      psp.direction = 0;
      psp.cdbLength = 6;  // TEST UNIT READY
      seen().waits.clear();
      EXPECT_EQ(c.send(), 0);
      EXPECT_EQ(seen().waits, std::vector<uint32_t>(r.waits, 1000)) << r.notReady;
      EXPECT_EQ(psp.scsiStatus, r.scsiStatus);
      if (r.scsiStatus) {
        EXPECT_EQ(psp.sense[2] & 0x0F, 0x02);
        EXPECT_EQ(psp.sense[12], 0x04);
      }
    });
  }
}

TEST_F(IrCache, ShortReadReportsTheBytesMoved) {
  fresh([&] {
    init();
    const ir::AB_IR_PD_INFO_S *pd = bySas(0x4433221105000000ull);
    ASSERT_NE(pd, nullptr);
    Cmd c(AB_PASSTHRU_CMD_TYPE, 0, kIr, 64 + 255);
    auto &psp = c.as<AB_SCSI_PASSTHRU_S>();
    psp.targetId = pd->deviceId;
    psp.direction = 2;
    psp.cdbLength = 6;
    psp.cdb[0] = 0x12;
    psp.cdb[4] = 255;
    psp.dataSize = 255;
    ASSERT_EQ(c.send(), 0);
    EXPECT_GT(psp.dataSize, 0u);
    EXPECT_LT(psp.dataSize, 255u);
  });
}

}  // namespace
}  // namespace irtest
