// The IT drive cache: NVMe devices before SAS devices, the enclosure's
// SEP, blocked devices passed over, the removed list, the second path of a
// dual-ported drive and the walk failure that ends a rebuild early.
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "hba/common/MptSep.h"
#include "hba/it/ItCache.h"
#include "hba/it/ItEncl.h"
#include "hwsim/Json.h"
#include "hba/it/ItSystem.h"
#include "hba/it/ItTestSupport.h"
#include "hwsim/SimControl.h"
#include "qdx/QdxEnclosure.h"
#include "qdx/QdxPdRecords.h"

namespace ittest {
namespace {

constexpr uint32_t kIt = 0x05000000;
constexpr uint64_t kNvme = 0x00a07501abcdef01ull;
constexpr uint64_t kDrive0 = 0x5000c500a1b2e501ull;
constexpr uint64_t kDrive1 = 0x5000c500a1b2e505ull;
constexpr uint64_t kDrive2 = 0x5000c500a1b2e509ull;

class ItCache : public ItLibTest {
 protected:
  // One request of the adapter failed by `hook` at discovery, and again at
  // a rebuild after a whole one: `check` looks at the adapter each time
  // (unread false after the whole rebuild), the rebuild answering `status`.
  void acrossRebuilds(const nlohmann::json &hook, const char *what, uint32_t status,
                      const std::function<void(bool unread, const char *when)> &check) {
    hookOnce(hook);
    fresh([&] {
      initIt();
      check(true, ", at discovery");
      it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->pdInfo.m_rebuildStatus, 0u) << what;
      EXPECT_EQ(it::UpdateCtrlCache(c), 0u) << what;
      check(false, ", read whole");
      hookOnce(hook);
      EXPECT_EQ(it::UpdateCtrlCache(c), status) << what;
      check(true, ", rebuilt");
    });
  }
};


const it::AB_IT_PD_INFO_S *bySas(const it::CABCtrl *c, uint64_t sas) {
  for (uint32_t i = 0; i < c->pdInfo.m_count; ++i)
    if (c->pdInfo.m_itPdInfo[i].sasAddress[0] == sas) return &c->pdInfo.m_itPdInfo[i];
  return nullptr;
}

TEST_F(ItCache, NvmeBeforeSasWithTheEnclosureFields) {
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->pdInfo.m_count, 5u) << "NVMe device, three drives, the SEP";
    const it::AB_IT_PD_INFO_S &nvme = c->pdInfo.m_itPdInfo[0];
    EXPECT_EQ(nvme.sasAddress[0], kNvme);
    EXPECT_EQ(nvme.deviceInfo, 3u);
    EXPECT_EQ(nvme.sasAddressCount, 1);
    EXPECT_EQ(nvme.deviceId, 0);
    EXPECT_EQ(nvme.physDiskNum, 0xFF);
    EXPECT_EQ(nvme.deviceType, 0);
    EXPECT_EQ(nvme.altDevHandle, 0xFFFF);
    EXPECT_EQ(nvme.targetId, nvme.devHandle);
    const uint64_t drives[] = {kDrive0, kDrive1, kDrive2};
    for (uint32_t i = 0; i < 3; ++i) {
      const it::AB_IT_PD_INFO_S *d = bySas(c, drives[i]);
      ASSERT_NE(d, nullptr) << i;
      EXPECT_EQ(d->slot, i);
      EXPECT_EQ(d->deviceType, 0);
      EXPECT_EQ(d->sasAddressCount, 1);
      EXPECT_EQ(d->volumeTargetId, 0xFFFF);
      EXPECT_NE(d->enclDeviceId, 0xFFFF) << "takes its enclosure's SEP";
    }
    const it::AB_IT_PD_INFO_S *sep = nullptr;
    for (uint32_t i = 0; i < c->pdInfo.m_count; ++i)
      if (c->pdInfo.m_itPdInfo[i].deviceType == 0x0D) sep = &c->pdInfo.m_itPdInfo[i];
    ASSERT_NE(sep, nullptr);
    EXPECT_EQ(sep->enclDeviceId, sep->deviceId);
    EXPECT_EQ(bySas(c, kDrive0)->enclDeviceId, sep->deviceId);
    EXPECT_EQ(c->topologyChanged, 0);
    EXPECT_EQ(it::gABCacheInfoIT.readerCount, 0u);
    EXPECT_EQ(it::gABCacheInfoIT.updateComplete, 1u);

    it::AB_IT_PD_INFO_S got{};
    EXPECT_TRUE(it::GetPdInfoByDeviceHandle(&c->pdInfo, nvme.devHandle, &got));
    EXPECT_EQ(got.sasAddress[0], kNvme);
    EXPECT_FALSE(it::GetPdInfoByDeviceId(&c->pdInfo, 77, &got));
    EXPECT_TRUE(it::GetPdInfoByAltDeviceHandle(&c->pdInfo, 0xFFFF, &got));
    EXPECT_EQ(got.deviceId, 0) << "the first record without a second path";
    EXPECT_EQ(it::GetValidPdCount(&c->pdInfo), 5u);
  });
}

TEST_F(ItCache, PulledDriveMovesToTheRemovedListAndBack) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    std::string error;
    // The removed list keeps the order of the rebuilds that saw the drives
    // go: the library's own registration, whose event thread would rebuild
    // the cache after each pull, is removed first.
    Cmd off(AB_SYSTEM_CMD_TYPE, AB_SYSTEM_UNREGISTER_AEN, 0, 0);
    const uint32_t internal = 0xFFFFFFFE;
    std::memcpy(off.rec.cmdParam + 4, &internal, 4);
    ASSERT_EQ(send(off), 0);
    // The adapter's second drive (device 32) and its first (31).
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", 2, 32, &error)) << error;
    ASSERT_TRUE(hwsim::control::adapterDrive("pull", 2, 31, &error)) << error;
    EXPECT_EQ(it::UpdateCtrlCache(c), 0u);
    EXPECT_EQ(c->pdInfo.m_count, 3u);
    EXPECT_EQ(bySas(c, kDrive1), nullptr);
    ASSERT_EQ(c->pdInfo.m_pdRmvdCount, 2u);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[0].sasAddress[0], kDrive0);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[1].sasAddress[0], kDrive1);
    it::AB_IT_PD_INFO_S got{};
    const uint16_t removedTarget = c->pdInfo.m_removed_pdInfo[1].targetId;
    EXPECT_TRUE(it::GetPdInfoForEventByTargetId(&c->pdInfo, removedTarget, &got));
    EXPECT_EQ(got.sasAddress[0], kDrive1) << "a removed drive is found for events";

    ASSERT_TRUE(hwsim::control::adapterDrive("insert", 2, 31, &error)) << error;
    EXPECT_EQ(it::UpdateCtrlCache(c), 0u);
    EXPECT_NE(bySas(c, kDrive0), nullptr);
    ASSERT_EQ(c->pdInfo.m_pdRmvdCount, 1u);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[0].sasAddress[0], kDrive1) << "the record behind moved up";
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[1].deviceId, 0xFFFF);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[1].devHandle, 0xFFFF);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[1].altDevHandle, 0xFFFF);
    EXPECT_EQ(c->pdInfo.m_removed_pdInfo[1].sasAddress[0], 0u);
  });
}

TEST_F(ItCache, RemovedDriveIsMatchedBySecondAddressOnly) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    it::CABITPDInfo &p = c->pdInfo;
    p.m_pdRmvdCount = 2;
    p.m_removed_pdInfo[0] = {};
    p.m_removed_pdInfo[1] = {};
    p.m_removed_pdInfo[1].sasAddress[1] = 0x1234;
    it::AB_IT_PD_INFO_S e{};
    e.sasAddress[0] = 0;
    e.sasAddress[1] = 0x1234;
    uint32_t pos = 99;
    EXPECT_EQ(it::CheckIfPdInRemovedList(&p, &e, 0, &pos), 1u);
    EXPECT_EQ(pos, 1u) << "a zero address matches nothing";
    e.sasAddress[1] = 0x9999;
    EXPECT_EQ(it::CheckIfPdInRemovedList(&p, &e, 0, &pos), 0u);
  });
}

TEST_F(ItCache, BlockedDevicesArePassedOver) {
  nlohmann::json f = irtest::defaultFixture();
  for (auto &a : f["adapters"])
    if (a["adapterType"] == 7)
      for (auto &d : a["drives"])
        if (d["deviceId"] == 31 || d["deviceId"] == 40) d["accessStatus"] = 7;
  useFixture(f);
  fresh([&] {
    initIt();
    const it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pdInfo.m_count, 3u);
    EXPECT_EQ(bySas(c, kNvme), nullptr);
    EXPECT_EQ(bySas(c, kDrive0), nullptr);
    EXPECT_NE(bySas(c, kDrive1), nullptr) << "the walk goes on after a blocked device";
    EXPECT_NE(bySas(c, kDrive2), nullptr);
  });
}

TEST_F(ItCache, ResetLeavesRecordsBeyondTheCountAlone) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    it::CABITPDInfo &p = c->pdInfo;
    p.m_itPdInfo[7].slot = 42;
    p.m_itPdInfo[7].bus = 3;
    it::ResetPdInfo(&p);
    EXPECT_EQ(p.m_count, 0u);
    EXPECT_EQ(p.m_itPdInfo[7].slot, 42);
    EXPECT_EQ(p.m_itPdInfo[0].slot, 0xFF);
    EXPECT_EQ(p.m_itPdInfo[0].deviceType, 0x1F);
    EXPECT_EQ(p.m_itPdInfo[0].enclosureLogicalId, 0xFFFFFFFFull);
    EXPECT_EQ(p.m_itPdInfo[0].sepHandle, 0xFFFF);
  });
}

// An index names an enclosure of the controller only through that
// enclosure's own record (the SEP, whose device id is its enclosure's): a
// drive that carries an index is no enclosure, and the 16-bit index is
// compared whole.
TEST_F(ItCache, EnclosureIndexNamesAnEnclosureByItsOwnRecord) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    it::CABITPDInfo &p = c->pdInfo;
    it::AB_IT_PD_INFO_S *sep = nullptr;
    for (uint32_t i = 0; i < p.m_count; ++i)
      if (p.m_itPdInfo[i].deviceType == 0x0D) sep = &p.m_itPdInfo[i];
    ASSERT_NE(sep, nullptr);
    ASSERT_EQ(sep->deviceId, sep->enclDeviceId);
    ASSERT_LT(sep->enclIndex, 256);
    const uint8_t encl = static_cast<uint8_t>(sep->enclIndex);
    EXPECT_EQ(it::IsEnclIndexInCtrl(&p, encl), encl);
    // A drive of the enclosure taken to another enclosure index that no
    // enclosure of the controller has.
    it::AB_IT_PD_INFO_S *drive = const_cast<it::AB_IT_PD_INFO_S *>(bySas(c, kDrive1));
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(drive->enclDeviceId, sep->deviceId);
    drive->enclIndex = static_cast<uint16_t>(encl + 1);
    EXPECT_EQ(it::IsEnclIndexInCtrl(&p, static_cast<uint8_t>(encl + 1)), 0) << "a drive, not an enclosure";
    sep->enclIndex = static_cast<uint16_t>(encl + 256);
    EXPECT_EQ(it::IsEnclIndexInCtrl(&p, encl), 0) << "the drives of the enclosure alone do not name it";
  });
}

// The drive list of CTRL/4 with its status.
uint32_t listDrives(uint32_t *count) {
  Cmd c(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 6152);
  const uint32_t rc = static_cast<uint32_t>(send(c));
  const auto &list = c.as<QdxPdList>();
  *count = list.count;
  return rc;
}

// A rebuild that cannot read every device keeps the failure with the cache:
// the drive list answers it, at discovery as after it, rather than listing
// fewer drives (or none) as the adapter's; the next whole rebuild lists
// them all again.
TEST_F(ItCache, DevicesThatCannotBeReadFailTheDriveList) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
  } rows[] = {
      {"the first NVMe device page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "pcieDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004},
      // The header read of the page after the only NVMe device, which
      // else answers "invalid page".
      {"the NVMe device page after the first",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "pcieDevice.0"}, {"action", 0}, {"iocStatus", "0x0004"},
        {"after", 1}},
       0x4004},
      {"the first SAS device page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004},
      {"a SAS device page inside the walk",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 2}},
       0x4004},
  };
  for (const Row &r : rows) {
    hookOnce(r.hook);
    fresh([&] {
      initIt();
      uint32_t count = 0;
      EXPECT_EQ(listDrives(&count), r.status) << r.what << ", at discovery";
      it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(it::UpdateCtrlCache(c), 0u) << r.what;
      EXPECT_EQ(listDrives(&count), 0u) << r.what;
      EXPECT_EQ(count, 5u) << r.what;
      hookOnce(r.hook);
      EXPECT_EQ(it::UpdateCtrlCache(c), r.status) << r.what;
      EXPECT_EQ(listDrives(&count), r.status) << r.what;
      // The enclosure list comes from the same list.
      Cmd enclosures(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIt, it::kItEnclListSize);
      EXPECT_EQ(static_cast<uint32_t>(send(enclosures)), r.status) << r.what;
      EXPECT_EQ(it::UpdateCtrlCache(c), 0u) << r.what;
      EXPECT_EQ(listDrives(&count), 0u) << r.what;
      EXPECT_EQ(count, 5u) << r.what;
    });
  }
}

// A drive the walk found whose INQUIRY or enclosure page cannot be read
// keeps its place (its device id, slot and address) in a whole drive list
// with the rest of what was read of it: its information names the read
// (the enclosure page, or the device type its INQUIRY gives, with the
// values resting on it), a command resting on that read answers its status
// (locating rests on the enclosure page, not on the type), the other
// drives and the enclosure are answered as read, and the rebuild answers
// the status. The next whole rebuild reads it.
TEST_F(ItCache, DriveThatCannotBeReadKeepsItsPlaceUnread) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
    uint16_t unread;  // its device id
    uint64_t sas;
    uint8_t slot;
    uint8_t failedRead;  // what its information names
    uint32_t locate;     // the answer to locating it
  } rows[] = {
      // An NVMe device has no slot to locate.
      {"the NVMe device's INQUIRY", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}},
       0x8017, 0, kNvme, 0, AB_FAILED_READ_DRIVE_PAGE, hba::kMptErrNotLocatable},
      // The PCIe walk's read of the NVMe device's enclosure page.
      {"the NVMe walk's enclosure page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, 0, kNvme, 0, AB_FAILED_READ_DRIVE_ENCLOSURE, 0x4004},
      // After the walk's and the SEP's reads of the page.
      {"a drive's enclosure page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"address", "0x10000002"}, {"after", 2}},
       0x4004, 2, kDrive0, 0, AB_FAILED_READ_DRIVE_ENCLOSURE, 0x4004},
      // The walk's last record: the rebuild's answer looks at every one.
      {"the last device's INQUIRY", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}, {"after", 4}},
       0x8017, 4, kDrive2, 2, AB_FAILED_READ_DRIVE_PAGE, 0},
  };
  for (const Row &r : rows) {
    acrossRebuilds(r.hook, r.what, r.status, [&](bool unread, const char *when) {
      Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 6152);
      ASSERT_EQ(send(list), 0) << r.what << when;
      ASSERT_EQ(list.as<QdxPdList>().count, 5u) << r.what << when;
      const QdxPdAddress &entry = list.as<QdxPdList>().addr[r.unread];
      EXPECT_EQ(entry.deviceId, r.unread) << r.what << when;
      EXPECT_EQ(entry.sasAddress[0], r.sas) << r.what << when;
      EXPECT_EQ(entry.slotNumber, r.slot) << r.what << when;
      for (uint16_t id = 0; id < 5; ++id) {
        Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
        info.rec.pdDeviceId = id;
        const uint32_t expected = unread && id == r.unread ? r.status : 0u;
        EXPECT_EQ(static_cast<uint32_t>(send(info)), expected) << r.what << when << ", device " << id;
        if (expected != 0) {
          // It is answered with the rest of its record, the read named.
          EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ), r.failedRead) << r.what << when;
          EXPECT_EQ(info.as<VZ_PD_INFO>().deviceId, id) << r.what << when;
          EXPECT_EQ(info.as<VZ_PD_INFO>().slotNumber, r.slot) << r.what << when;
          EXPECT_NE(info.as<VZ_PD_INFO>().inquiryData[8], 0) << r.what << when << ": its vendor";
        }
      }
      if (unread && r.failedRead == AB_FAILED_READ_DRIVE_PAGE) {
        // Its device type not known: no sizes are asked, and they are
        // noted with the type, which no page bit names.
        Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
        info.rec.pdDeviceId = r.unread;
        EXPECT_EQ(static_cast<uint32_t>(send(info)), r.status) << r.what << when;
        EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_PAGES), 0) << r.what << when;
        uint16_t values = 0;
        std::memcpy(&values, AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_UNREAD), sizeof values);
        EXPECT_EQ(values, AB_DRIVE_UNREAD_TYPE | AB_DRIVE_UNREAD_SIZE | AB_DRIVE_UNREAD_BLOCK_SIZE |
                              AB_DRIVE_UNREAD_PHYSICAL_SECTOR)
                << r.what << when;
        EXPECT_EQ(info.as<VZ_PD_INFO>().scsiDeviceType, 0x1F) << r.what << when;
        EXPECT_EQ(info.as<VZ_PD_INFO>().coercedSize, 0u) << r.what << when;
        EXPECT_EQ(info.as<VZ_PD_INFO>().userDataBlockSize, 0u) << r.what << when;
      }
      if (unread) {
        // Locating it rests on its enclosure page alone.
        Cmd locate(AB_PD_CMD_TYPE, AB_PD_START_LOCATE, kIt, 0);
        locate.rec.pdDeviceId = r.unread;
        EXPECT_EQ(static_cast<uint32_t>(send(locate)), r.locate) << r.what << when;
      }
      Cmd enclosures(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIt, it::kItEnclListSize);
      EXPECT_EQ(send(enclosures), 0) << r.what << when;
    });
  }
}

// A drive of the cache whose own pages or answers cannot be read when its
// information (PD/0) is asked: the record is answered with the rest of
// what was read, the reads that failed and the values resting on them
// noted, those values left 0 (not known), the first failure's status the
// answer. Its allowed operations (PD/20), which keep no such record, still
// answer the status.
TEST_F(ItCache, DrivePageThatCannotBeReadLeavesOnlyItsValuesUnread) {
  using Info = VZ_PD_INFO;
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint32_t status;
    uint8_t pages;
    uint16_t unread;
    bool (*left)(const Info &);  // the values resting on it are 0
  } rows[] = {
      {"its device page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, AB_DRIVE_PAGE_SAS_DEVICE, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_PORTS | AB_DRIVE_UNREAD_INTERFACE,
       [](const Info &i) { return i.linkSpeed == 0 && i.connectedPorts == 0 && (i.ddfInterface >> 4) == 0; }},
      {"its expander PHY's page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "sasExpander.1"}, {"action", 1}, {"iocStatus", "0x0004"}},
       0x4004, AB_DRIVE_PAGE_SAS_EXPANDER, AB_DRIVE_UNREAD_LINK | AB_DRIVE_UNREAD_PORTS,
       [](const Info &i) { return i.linkSpeed == 0 && i.connectedPorts == 0 && (i.ddfInterface >> 4) == 2; }},
      // The first READ CAPACITY gives the block size, the second the size.
      {"its block size", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x25"}, {"errno", "EIO"}}, 0x8017,
       AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_BLOCK_SIZE,
       [](const Info &i) { return i.userDataBlockSize == 0 && i.rawSize != 0; }},
      {"its size", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x25"}, {"errno", "EIO"}, {"after", 1}}, 0x8017,
       AB_DRIVE_PAGE_CAPACITY, AB_DRIVE_UNREAD_SIZE,
       [](const Info &i) { return i.rawSize == 0 && i.coercedSize == 0 && i.userDataBlockSize != 0; }},
      {"its INQUIRY", {{"adapter", 2}, {"function", "0x00"}, {"command", "0x12"}, {"errno", "EIO"}}, 0x8017,
       AB_DRIVE_PAGE_INQUIRY, AB_DRIVE_UNREAD_INQUIRY,
       [](const Info &i) { return i.inquiryData[8] == 0 && i.inquiryData[0] == 0 && i.rawSize != 0; }},
  };
  for (const Row &r : rows) {
    fresh([&] {
      initIt();
      const uint16_t drive = 2;  // the first drive of the enclosure
      hookOnce(r.hook);
      Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(Info));
      info.rec.pdDeviceId = drive;
      EXPECT_EQ(static_cast<uint32_t>(send(info)), r.status) << r.what;
      EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_DRIVE_PAGE) << r.what;
      EXPECT_EQ(*AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_PAGES), r.pages) << r.what;
      uint16_t unread = 0;
      std::memcpy(&unread, AB_CmdParamAt(&info.rec, AB_CMD_PARAM_DRIVE_UNREAD), sizeof unread);
      EXPECT_EQ(unread, r.unread) << r.what;
      const Info &got = info.as<Info>();
      EXPECT_EQ(got.deviceId, drive) << r.what;
      EXPECT_EQ(got.slotNumber, 0) << r.what;
      EXPECT_EQ(got.sasAddress[0], kDrive0) << r.what;
      EXPECT_NE(got.enclosureDeviceId, 0xFFFF) << r.what << ": its place from the cache";
      EXPECT_TRUE(r.left(got)) << r.what;
      hookOnce(r.hook);
      Cmd allowed(AB_PD_CMD_TYPE, AB_PD_GET_ALLOWED_OPS, kIt, 4);
      allowed.rec.pdDeviceId = drive;
      EXPECT_EQ(static_cast<uint32_t>(send(allowed)), r.status) << r.what;
      // Unhooked, the record is read whole.
      Cmd again(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(Info));
      again.rec.pdDeviceId = drive;
      EXPECT_EQ(send(again), 0) << r.what;
      EXPECT_NE(again.as<Info>().rawSize, 0u) << r.what;
    });
  }
}

// An enclosure whose own device's (the SEP's) enclosure page cannot be
// read, in the walk or in its own entry, keeps its place in a whole drive
// list as that enclosure's device, unread; its drives are listed in it and
// answered as read, but what they take from it (how their slots are
// located) is not known: locating one answers the status, naming the page,
// and sends nothing. The drive of the other enclosure is answered as read;
// the enclosure list is whole, that enclosure's type not known, and answers
// the status, naming the page; the next whole rebuild reads them all.
TEST_F(ItCache, EnclosureWhoseOwnRecordIsUnreadKeepsItsDrivesInPlace) {
  struct Row {
    const char *what;
    nlohmann::json hook;
  } rows[] = {
      {"the walk's enclosure page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"address", "0x10000002"}}},
      // The SEP's own read of its enclosure page, after the walk's.
      {"the enclosure device's enclosure page",
       {{"adapter", 2}, {"function", "0x04"}, {"page", "enclosure.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"address", "0x10000002"}, {"after", 1}}},
  };
  constexpr uint16_t kSep = 1;
  const uint64_t drives[] = {kDrive0, kDrive1, kDrive2};
  for (const Row &r : rows) {
    acrossRebuilds(r.hook, r.what, 0x4004u, [&](bool unread, const char *when) {
      Cmd list(AB_CTRL_CMD_TYPE, AB_CTRL_GET_PD_LIST, kIt, 6152);
      ASSERT_EQ(send(list), 0) << r.what << when;
      const auto &pl = list.as<QdxPdList>();
      ASSERT_EQ(pl.count, 5u) << r.what << when;
      EXPECT_EQ(pl.addr[kSep].deviceId, kSep) << r.what << when;
      EXPECT_EQ(pl.addr[kSep].enclosureDeviceId, kSep) << r.what << when << ": the enclosure's own device";
      for (uint16_t id = 2; id < 5; ++id) {
        EXPECT_EQ(pl.addr[id].sasAddress[0], drives[id - 2]) << r.what << when;
        EXPECT_EQ(pl.addr[id].slotNumber, id - 2) << r.what << when;
        EXPECT_EQ(pl.addr[id].enclosureDeviceId, kSep) << r.what << when << ", device " << id;
      }
      for (uint16_t id = 0; id < 5; ++id) {
        Cmd info(AB_PD_CMD_TYPE, AB_PD_GET_INFO, kIt, sizeof(VZ_PD_INFO));
        info.rec.pdDeviceId = id;
        const uint32_t expected = unread && id == kSep ? 0x4004u : 0u;
        EXPECT_EQ(static_cast<uint32_t>(send(info)), expected) << r.what << when << ", device " << id;
      }
      for (uint16_t id = 2; id < 5; ++id) {
        Cmd allowed(AB_PD_CMD_TYPE, AB_PD_GET_ALLOWED_OPS, kIt, 4);
        allowed.rec.pdDeviceId = id;
        EXPECT_EQ(static_cast<uint32_t>(send(allowed)), unread ? 0x4004u : 0u) << r.what << when << ", device " << id;
        EXPECT_EQ(*AB_CmdParamAt(&allowed.rec, AB_CMD_PARAM_FAILED_READ),
                  unread ? AB_FAILED_READ_ENCLOSURE_PAGE : AB_FAILED_READ_NONE)
            << r.what << when << ", device " << id;
        Cmd locate(AB_PD_CMD_TYPE, AB_PD_START_LOCATE, kIt, 0);
        locate.rec.pdDeviceId = id;
        const uint32_t located = static_cast<uint32_t>(send(locate));
        if (unread) {
          EXPECT_EQ(located, 0x4004u) << r.what << when << ", device " << id;
          EXPECT_EQ(*AB_CmdParamAt(&locate.rec, AB_CMD_PARAM_FAILED_READ), AB_FAILED_READ_ENCLOSURE_PAGE)
              << r.what << when << ", device " << id;
        } else {
          EXPECT_EQ(located, 0u) << r.what << when << ", device " << id;
        }
      }
      Cmd enclosures(AB_CTRL_CMD_TYPE, AB_CTRL_GET_ENCL_LIST, kIt, it::kItEnclListSize);
      EXPECT_EQ(static_cast<uint32_t>(send(enclosures)), unread ? 0x4004u : 0u) << r.what << when;
      EXPECT_EQ(*AB_CmdParamAt(&enclosures.rec, AB_CMD_PARAM_FAILED_READ),
                unread ? AB_FAILED_READ_ENCLOSURE_PAGE : AB_FAILED_READ_NONE)
          << r.what << when;
      const auto &el = enclosures.as<QdxEnclList>();
      ASSERT_EQ(el.count, 1u) << r.what << when << ": the list is whole";
      EXPECT_EQ(el.encl[0].deviceId, kSep) << r.what << when;
      EXPECT_EQ(el.encl[0].numPds, 3u) << r.what << when;
      EXPECT_EQ(el.encl[0].enclType, unread ? kQdxEnclTypeUnread : kQdxEnclTypeSes) << r.what << when;
    });
  }
}

}  // namespace
}  // namespace ittest

namespace ittest {
namespace {

// Rebuilds on two threads (the event mapping and a command) and a reader:
// every look the reader takes under read access finds the whole cache,
// never a rebuild half done, and no rebuild holding the caches beside it
// (the count stays below the rebuild's mark while the reader is in, also
// in the moments of a rebuild before it empties the records).
TEST_F(ItCache, ConcurrentRebuildsNeverOpenAHalfBuiltCache) {
  fresh([&] {
    initIt();
    it::CABCtrl *c = it::CABSystem_GetCtrl(kIt);
    ASSERT_NE(c, nullptr);
    const uint32_t whole = c->pdInfo.m_count;
    ASSERT_GT(whole, 0u);
    std::atomic<bool> done{false};
    std::atomic<int> partial{0};
    std::atomic<int> beside{0};
    std::thread reader([&] {
      while (!done.load()) {
        it::WaitAndGetReadAccess(0);
        if (c->pdInfo.m_count != whole) ++partial;
        if (__atomic_load_n(&it::gABCacheInfoIT.readerCount, __ATOMIC_ACQUIRE) >= 0xFFFFu) ++beside;
        it::ReleaseReadAccess();
      }
    });
    auto rebuild = [&] {
      for (int i = 0; i < 40; ++i) EXPECT_EQ(it::UpdateCtrlCache(c), 0u);
    };
    std::thread a(rebuild), b(rebuild);
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_EQ(partial.load(), 0) << "a reader saw a cache being rebuilt";
    EXPECT_EQ(beside.load(), 0) << "a reader held access while a rebuild held the caches";
    EXPECT_EQ(c->pdInfo.m_count, whole);
  });
}

}  // namespace
}  // namespace ittest
