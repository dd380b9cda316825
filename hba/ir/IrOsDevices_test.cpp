// The host's view of an IR adapter's drives: the OS devices of the drives
// outside volumes (CTRL/21), the partition tables of OS devices (SYSTEM/8
// and SYSTEM/11, MBR and GPT), and the hot-spare permission of PD/0 (its
// allowed-operation bit 5) with the boot-disk test behind it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ambrisol/AbConfigRecords.h"
#include "hwsim/Json.h"
#include "hba/ir/IrCacheUpdate.h"
#include "hba/ir/IrOsDevices.h"
#include "hba/ir/IrPdCache.h"
#include "hba/ir/IrSystem.h"
#include "hba/ir/IrTestSupport.h"
#include "hba/ir/IrTopology.h"
#include "qdx/QdxPdRecords.h"

namespace irtest {
namespace {

constexpr uint32_t kIr = 0x04000000;

using IrOsDevices = IrLibTest;

AB_OS_DRIVE_DIST_S driveMap() {
  Cmd c(AB_CTRL_CMD_TYPE, 21, kIr, sizeof(AB_OS_DRIVE_DIST_S));
  EXPECT_EQ(c.send(), 0);
  return c.as<AB_OS_DRIVE_DIST_S>();
}

// The OS device number of a drive, -1 when the map has none.
int osDevice(uint16_t deviceId) {
  AB_OS_DRIVE_DIST_S map = driveMap();
  for (uint32_t i = 0; i < map.count; ++i)
    if (map.entry[i].id == deviceId) return static_cast<int>(map.entry[i].index);
  return -1;
}

uint32_t allowed(uint16_t deviceId) {
  Cmd pd(AB_PD_CMD_TYPE, 0, kIr, 512);
  pd.rec.pdDeviceId = deviceId;
  EXPECT_EQ(pd.send(), 0);
  return pd.as<VZ_PD_INFO>().allowedOps;
}

Cmd partitions(uint8_t cmd, uint32_t device, size_t size) {
  Cmd c(AB_SYSTEM_CMD_TYPE, cmd, kIr, size);
  if (cmd == 8)
    c.rec.cmdParam[4] = static_cast<uint8_t>(device);
  else
    std::memcpy(c.rec.cmdParam + 4, &device, 4);
  return c;
}

TEST_F(IrOsDevices, DrivesOutsideVolumesHaveOsDevices) {
  fresh([&] {
    init();
    AB_OS_DRIVE_DIST_S map = driveMap();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < map.count; ++i) ids.push_back(map.entry[i].id);
    for (uint16_t d : {4, 5, 6}) EXPECT_NE(std::find(ids.begin(), ids.end(), d), ids.end()) << d;
    for (uint16_t d : {1, 2, 3}) EXPECT_EQ(std::find(ids.begin(), ids.end(), d), ids.end()) << "in a volume: " << d;
    Cmd small(AB_CTRL_CMD_TYPE, 21, kIr, sizeof(AB_OS_DRIVE_DIST_S) - 1);
    EXPECT_EQ(small.send(), 0x800C);
  });
}

// An adapter the host cannot name (PCI 0:0.0): the drive map fails with
// the gathering's status instead of answering an empty map.
TEST_F(IrOsDevices, DriveMapThatCannotBeGatheredFails) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["pci"]["bus"] = 0;
  f["adapters"][0]["pci"]["device"] = 0;
  f["adapters"][0]["pci"]["function"] = 0;
  useFixture(f);
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, 21, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(c.send(), -1);
  });
}

// A drive whose VPD page 0x83 cannot be read is no drive without an OS
// device: the other drives are mapped and the map fails with the read's
// status; read again, every drive is there.
TEST_F(IrOsDevices, ADriveWhosePageCannotBeReadFailsTheMap) {
  fresh([&] {
    init();
    const uint32_t whole = driveMap().count;
    ASSERT_GT(whole, 1u);
    hook({{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"page", "vpd.0x83"}, {"iocStatus", "0x0004"}, {"after", 1}, {"count", 1}});
    Cmd c(AB_CTRL_CMD_TYPE, 21, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(c.send(), 0x4004);
    EXPECT_EQ(c.as<AB_OS_DRIVE_DIST_S>().count, whole - 1);
    EXPECT_EQ(driveMap().count, whole);
  });
}

// A drive the cache kept without its volume membership (a page its
// membership or spare role rests on could not be read as it entered the
// drive) is not known to be outside every volume: it is not mapped, and
// the map fails with the read's status while the drives read whole are
// mapped; after a whole rebuild every drive is there again.
TEST_F(IrOsDevices, ADriveWhoseMembershipIsUnreadIsNoDriveOutsideVolumes) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    uint16_t unread;      // the device kept unread
    uint32_t mapStatus;   // the map's answer
  } rows[] = {
      // The rebuild reads IOC page 6 once a device, in the walk's order
      // (the enclosure's own device first, then drives 1 to 6).
      {"the first free drive's membership (IOC page 6)",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}, {"after", 4}},
       4, 0x4004},
      {"the last drive's membership (IOC page 6)",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}, {"after", 6}},
       6, 0x4004},
      // Two reads of the configuration page a drive asked for its spare
      // role: the hot spare's, drive 4's, then drive 5's.
      {"a free drive's spare role (the RAID configuration page)",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"},
        {"after", 5}},
       5, 0x4004},
      // The enclosure's own device is no volume's member whatever its
      // pages: the map stays whole.
      {"the enclosure device's membership",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "ioc.6"}, {"action", 1}, {"iocStatus", "0x0004"}}, 0, 0},
  };
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  for (const Row &r : rows) {
    fresh([&] {
      init();
      std::vector<uint32_t> whole;
      const AB_OS_DRIVE_DIST_S before = driveMap();
      for (uint32_t i = 0; i < before.count; ++i) whole.push_back(before.entry[i].id);
      ir::CABCtrl *ctrl = ir::gABSystemIR.GetCtrl(kIr);
      ASSERT_NE(ctrl, nullptr);
      hookOnce(r.hook);
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0x4004u) << r.what;
      EXPECT_EQ(ir::GetPdReadStatus(&ctrl->pdInfo, r.unread), 0x4004u) << r.what;
      Cmd c(AB_CTRL_CMD_TYPE, 21, kIr, sizeof(AB_OS_DRIVE_DIST_S));
      EXPECT_EQ(static_cast<uint32_t>(c.send()), r.mapStatus) << r.what;
      std::vector<uint32_t> mapped;
      for (uint32_t i = 0; i < c.as<AB_OS_DRIVE_DIST_S>().count; ++i) mapped.push_back(c.as<AB_OS_DRIVE_DIST_S>().entry[i].id);
      std::vector<uint32_t> rest;
      for (uint32_t id : whole)
        if (r.mapStatus == 0 || id != r.unread) rest.push_back(id);
      EXPECT_EQ(rest.size(), r.mapStatus == 0 ? whole.size() : whole.size() - 1) << r.what << ": the drive was mapped";
      EXPECT_EQ(mapped, rest) << r.what;
      EXPECT_EQ(logCount("GetDriveMapInfoFunc:the volume membership of device " + std::to_string(r.unread) +
                         " could not be read: 0x4004\n"),
                r.mapStatus == 0 ? 0u : 1u)
          << r.what;
      EXPECT_EQ(ir::UpdateCtrlCache(ctrl), 0u) << r.what;
      EXPECT_EQ(driveMap().count, whole.size()) << r.what;
    });
  }
}

// Three volumes: the default mirror (handle 0x1FF), a mirror (0x1FE) and a
// one-drive stripe (0x1FD) of the free drives.
nlohmann::json threeVolumes() {
  nlohmann::json f = defaultFixture();
  nlohmann::json &a = f["adapters"][0];
  a["raid"]["maxVolumes"] = 3;
  a["physDisks"].push_back({{"num", 3}, {"drive", 24}});
  a["physDisks"].push_back({{"num", 4}, {"drive", 25}});
  a["physDisks"].push_back({{"num", 5}, {"drive", 26}});
  a["volumes"].push_back({{"handle", "0x01FE"}, {"type", "RAID1"}, {"name", "data"}, {"members", {3, 4}}, {"settings", 2}});
  a["volumes"].push_back({{"handle", "0x01FD"}, {"type", "RAID0"}, {"name", "scratch"}, {"members", {5}}});
  return f;
}

std::vector<uint32_t> mappedIds(const AB_OS_DRIVE_DIST_S &map) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < map.count; ++i) ids.push_back(map.entry[i].id);
  return ids;
}

// The three volumes' page 1 failing in turn, and none.
struct VolumePage1Row {
  const char *what;
  const char *address;  // the failing page's, nullptr none
  int failing;          // the volume's place in the list, -1 none
  uint32_t status;
};
constexpr VolumePage1Row kVolumePage1Rows[] = {
    {"the first volume", "0x100001FF", 0, 0x4004},
    {"the middle volume", "0x100001FE", 1, 0x4004},
    {"the last volume", "0x100001FD", 2, 0x4004},
    {"no volume", nullptr, -1, 0},
};

// The WWIDs of every volume: a volume whose RAID Volume Page 1 cannot be
// read keeps its place and target id, its WWID marked unread, the volumes
// after it are read still, and the list fails with the page's status. The
// volumes' OS devices (CTRL/12) are those of the volumes named, and the map
// fails with the same status. Read again, every volume is there.
TEST_F(IrOsDevices, VolumeWwidsKeepEveryPlace) {
  useFixture(threeVolumes());
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  for (const VolumePage1Row &r : kVolumePage1Rows) {
    fresh([&] {
      init();
      auto all = std::make_unique<ir::AB_LD_WWID_LIST_S>();
      ASSERT_EQ(ir::GetAllLdVpd83(kIr, all.get()), 0u) << r.what;
      ASSERT_EQ(all->count, 3u) << r.what;
      // (the list is packed: its values are read by copy)
      auto wwid = [](const ir::AB_LD_WWID_S &e) -> uint64_t { return e.wwid; };
      auto targetOf = [](const ir::AB_LD_WWID_S &e) -> uint32_t { return e.targetId; };
      for (uint32_t i = 0; i < all->count; ++i) {
        EXPECT_NE(wwid(all->entry[i]), 0u) << r.what << ", entry " << i;
        EXPECT_EQ(all->entry[i].unread, 0) << r.what << ", entry " << i;
      }
      Cmd wholeMap(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
      ASSERT_EQ(wholeMap.send(), 0) << r.what;
      const std::vector<uint32_t> whole = mappedIds(wholeMap.as<AB_OS_DRIVE_DIST_S>());
      ASSERT_EQ(whole.size(), 3u) << r.what;
      const uint32_t target = targetOf(all->entry[r.failing < 0 ? 0 : r.failing]);
      auto fail = [&] {
        if (r.address)
          hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.1"}, {"action", 1},
                    {"address", r.address}, {"iocStatus", "0x0004"}});
      };

      fail();
      clearLog();
      auto list = std::make_unique<ir::AB_LD_WWID_LIST_S>();
      EXPECT_EQ(ir::GetAllLdVpd83(kIr, list.get()), r.status) << r.what;
      ASSERT_EQ(list->count, 3u) << r.what << ": every volume keeps its place";
      for (uint32_t i = 0; i < list->count; ++i) {
        const bool failed = static_cast<int>(i) == r.failing;
        EXPECT_EQ(targetOf(list->entry[i]), targetOf(all->entry[i])) << r.what << ", entry " << i;
        EXPECT_EQ(wwid(list->entry[i]), failed ? 0u : wwid(all->entry[i])) << r.what << ", entry " << i;
        EXPECT_EQ(list->entry[i].unread, failed ? ir::kLdWwidUnread : 0) << r.what << ", entry " << i;
      }
      EXPECT_EQ(logCount("GetAllLdVpd83: the WWID of target id " + std::to_string(target) +
                         " could not be read, rval 0x4004\n"),
                r.failing < 0 ? 0u : 1u)
          << r.what;

      fail();
      Cmd map(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
      EXPECT_EQ(static_cast<uint32_t>(map.send()), r.status) << r.what;
      std::vector<uint32_t> rest;
      for (uint32_t id : whole)
        if (r.failing < 0 || id != target) rest.push_back(id);
      EXPECT_EQ(mappedIds(map.as<AB_OS_DRIVE_DIST_S>()), rest) << r.what;

      auto again = std::make_unique<ir::AB_LD_WWID_LIST_S>();
      EXPECT_EQ(ir::GetAllLdVpd83(kIr, again.get()), 0u) << r.what;
      EXPECT_EQ(std::memcmp(again.get(), all.get(), sizeof *all), 0) << r.what;
    });
  }
}

// The OS devices of the volumes named: a volume whose RAID Volume Page 1
// cannot be read keeps its place in the map, marked, with its target id and
// no OS device, the volumes after it are mapped still, and the map fails
// with the page's status. That is no volume the OS does not show yet: the
// map (CTRL/12) is not tried again after a second, and says no OS device
// is missing. Asked again, every volume is mapped.
TEST_F(IrOsDevices, VolumeMapKeepsThePlaceOfAVolumeThatCannotBeRead) {
  useFixture(threeVolumes());
  writeCwdFile("zadivadazeda.ini", "DEBUGLEVEL=1\n");
  for (const VolumePage1Row &r : kVolumePage1Rows) {
    fresh([&] {
      init();
      auto list = std::make_unique<ir::AB_LD_WWID_LIST_S>();
      ASSERT_EQ(ir::GetAllLdVpd83(kIr, list.get()), 0u) << r.what;
      ASSERT_EQ(list->count, 3u) << r.what;
      auto whole = std::make_unique<AB_OS_DRIVE_DIST_S>();
      ASSERT_EQ(ir::vmware_GetOSDriveFunc(kIr, list.get(), whole.get()), 0u) << r.what;
      ASSERT_EQ(whole->count, 3u) << r.what;
      auto fail = [&](int after) {
        if (r.address)
          hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.1"}, {"action", 1},
                    {"address", r.address}, {"iocStatus", "0x0004"}, {"after", after}});
      };
      auto expectMap = [&](const AB_OS_DRIVE_DIST_S &map, const std::string &how) {
        ASSERT_EQ(map.count, 3u) << how << ": every volume keeps its place";
        for (uint32_t i = 0; i < map.count; ++i) {
          const AB_OS_DRIVE_ENTRY_S &e = map.entry[i];
          EXPECT_EQ(e.id, whole->entry[i].id) << how << ", entry " << i;
          if (static_cast<int>(i) != r.failing) {
            EXPECT_EQ(std::memcmp(&e, &whole->entry[i], sizeof e), 0) << how << ", entry " << i;
            continue;
          }
          EXPECT_EQ(e.index, ir::kOsDriveNone) << how;
          EXPECT_EQ(e.channel, ir::kOsDriveNone) << how;
          EXPECT_EQ(e.target, ir::kOsDriveNone) << how;
          EXPECT_EQ(e.name[0], '\0') << how;
          EXPECT_EQ(e.reserved32[0], ir::kOsDriveUnread) << how;
        }
      };

      fail(0);
      clearLog();
      auto map = std::make_unique<AB_OS_DRIVE_DIST_S>();
      EXPECT_EQ(ir::vmware_GetOSDriveFunc(kIr, list.get(), map.get()), r.status) << r.what;
      expectMap(*map, r.what);
      EXPECT_EQ(logCount("vmware_GetOSDriveFunc:GetRaidVolume Failed 16388\n"), r.failing < 0 ? 0u : 1u) << r.what;
      EXPECT_EQ(logCount("vmware_GetOSDriveFunc: OS drive count less than # ld present OS drv cnt 2, num ld 3\n"), 0u)
          << r.what;

      // The command reads each volume's page 1 for its list first.
      fail(1);
      clearLog();
      Cmd c(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
      EXPECT_EQ(static_cast<uint32_t>(c.send()), r.status) << r.what;
      expectMap(c.as<AB_OS_DRIVE_DIST_S>(), std::string(r.what) + ", CTRL/12");
      EXPECT_EQ(logCount("vmware_GetOSDriveFunc entry"), 1u) << r.what << ": mapped once";

      Cmd again(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
      EXPECT_EQ(again.send(), 0) << r.what;
      EXPECT_EQ(std::memcmp(&again.as<AB_OS_DRIVE_DIST_S>(), whole.get(), sizeof *whole), 0) << r.what;
    });
  }
}

// Volumes that cannot be listed (the configuration page) are no adapter
// without volumes: the map of their OS devices fails with the page's
// status, empty.
TEST_F(IrOsDevices, VolumeMapOfAListThatCannotBeReadFails) {
  fresh([&] {
    init();
    hookOnce({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1}, {"iocStatus", "0x0004"}});
    Cmd c(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(c.send(), 0x4004);
    EXPECT_EQ(c.as<AB_OS_DRIVE_DIST_S>().count, 0u);
    Cmd again(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(again.send(), 0);
    EXPECT_EQ(again.as<AB_OS_DRIVE_DIST_S>().count, 1u);
  });
}

TEST_F(IrOsDevices, VolumesHaveOsDevicesWithTheirPartitionTables) {
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    ASSERT_EQ(c.send(), 0);
    const auto &map = c.as<AB_OS_DRIVE_DIST_S>();
    ASSERT_EQ(map.count, 1u);
    EXPECT_EQ(map.entry[0].id, 0u) << "the volume's target id";
    EXPECT_EQ(std::string(map.entry[0].name, 4).size(), 4u);
    // Its OS device carries the volume's own table.
    Cmd p = partitions(8, map.entry[0].index, 8 + 4 * 112);
    ASSERT_EQ(p.send(), 0);
    ASSERT_EQ(p.as<AB_PARTITION_INFO_T>().count, 1u);
    EXPECT_EQ(p.data[8 + 1], 0xFB);
    Cmd small(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S) - 1);
    EXPECT_EQ(small.send(), 0x800C);
    Cmd it(AB_CTRL_CMD_TYPE, 12, 0x04000001, sizeof(AB_OS_DRIVE_DIST_S));
    EXPECT_EQ(it.send(), 0x800E);
  });
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["volumes"] = nlohmann::json::array();
  f["adapters"][0]["physDisks"] = nlohmann::json::array({{{"num", 2}, {"drive", 23}, {"state", "HotSpare"}}});
  useFixture(f);
  fresh([&] {
    init();
    Cmd c(AB_CTRL_CMD_TYPE, 12, kIr, sizeof(AB_OS_DRIVE_DIST_S));
    std::memset(c.data.data(), 0xAA, c.data.size());
    ASSERT_EQ(c.send(), 0) << "no volume: an empty map";
    EXPECT_EQ(c.as<AB_OS_DRIVE_DIST_S>().count, 0u);
  });
}

TEST_F(IrOsDevices, PartitionTablesOfOsDevices) {
  nlohmann::json f = defaultFixture();
  f["adapters"][0]["drives"][4]["disk"] = {
      {"partitions",
       {{"style", "gpt"},
        {"entries",
         {{{"type", "efi"}, {"start", 2048}, {"blocks", 204800}, {"name", "EFI"}},
          {{"type", "vmfs"}, {"start", 206848}, {"blocks", 4096}},
          {{"type", "linux"}, {"start", 210944}, {"blocks", 2048}}}}}}};
  f["adapters"][0]["drives"][5]["disk"] = {
      {"partitions", {{"style", "mbr"}, {"entries", {{{"type", "0x07"}, {"start", 2048}, {"blocks", 4096}}}}}}};
  useFixture(f);
  fresh([&] {
    init();
    const int gpt = osDevice(5), mbr = osDevice(6);
    ASSERT_GE(gpt, 0);
    ASSERT_GE(mbr, 0);
    for (uint8_t cmd : {8, 11}) {
      Cmd c = partitions(cmd, static_cast<uint32_t>(gpt), 8 + 3 * 112);
      ASSERT_EQ(c.send(), 0) << int(cmd);
      const auto &head = c.as<AB_PARTITION_INFO_T>();
      EXPECT_EQ(head.style, 1u);
      ASSERT_EQ(head.count, 3u);
      const auto *e = reinterpret_cast<const AB_PARTITION_ENTRY_S *>(c.data.data() + 8);
      EXPECT_EQ(e[0].bootable, 1) << "the EFI system partition";
      EXPECT_EQ(e[0].type, 0xEE);
      EXPECT_EQ(e[0].blocks, 204800u);
      EXPECT_EQ(e[0].sizeMiB, 100u);
      EXPECT_EQ(e[0].path[0], 'E');
      EXPECT_EQ(e[0].path[2], 'F') << "UTF-16 as on disk";
      EXPECT_EQ(e[1].bootable, 0);
      EXPECT_EQ(e[2].blocks, 2048u);
    }
    Cmd cut = partitions(8, static_cast<uint32_t>(gpt), 120);
    std::memset(cut.data.data(), 0xAA, cut.data.size());
    ASSERT_EQ(cut.send(), 0);
    EXPECT_EQ(cut.as<AB_PARTITION_INFO_T>().count, 3u) << "all found, one written";
    EXPECT_EQ(cut.data[8], 1);
    Cmd m = partitions(8, static_cast<uint32_t>(mbr), 8 + 4 * 112);
    ASSERT_EQ(m.send(), 0);
    EXPECT_EQ(m.as<AB_PARTITION_INFO_T>().style, 0u);
    ASSERT_EQ(m.as<AB_PARTITION_INFO_T>().count, 1u);
    EXPECT_EQ(m.data[8 + 1], 0x07);
    Cmd none = partitions(11, 999, 8 + 112);
    EXPECT_NE(none.send(), 0) << "no such OS device";
  });
}

TEST_F(IrOsDevices, HotSparePermissionOfUnconfiguredDrives) {
  struct Row {
    const char *what;
    std::function<void(nlohmann::json &)> change;
    uint16_t device;
    bool allowed;
  };
  const Row rows[] = {
      {"a SAS disk like the mirror's", [](nlohmann::json &) {}, 5, true},
      {"a SATA SSD", [](nlohmann::json &) {}, 4, false},
      {"a SATA disk", [](nlohmann::json &) {}, 6, false},
      {"a member", [](nlohmann::json &) {}, 1, false},
      {"a boot partition",
       [](nlohmann::json &a) {
         a["drives"][4]["disk"] = {
             {"partitions", {{"style", "mbr"}, {"entries", {{{"boot", true}, {"start", 2048}, {"blocks", 4096}}}}}}};
       },
       5, false},
      {"an EFI system partition",
       [](nlohmann::json &a) {
         a["drives"][4]["disk"] = {
             {"partitions", {{"style", "gpt"}, {"entries", {{{"type", "efi"}, {"start", 2048}, {"blocks", 4096}}}}}}};
       },
       5, false},
      {"partitions without boot mark",
       [](nlohmann::json &a) {
         a["drives"][4]["disk"] = {
             {"partitions", {{"style", "mbr"}, {"entries", {{{"type", "0x83"}, {"start", 2048}, {"blocks", 4096}}}}}}};
       },
       5, true},
      {"4K sectors against a 512-byte volume", [](nlohmann::json &a) { a["drives"][4]["blockSize"] = 4096; }, 5,
       false},
      {"no hot-spare place left", [](nlohmann::json &a) { a["raid"]["maxGlobalHotSpares"] = 1; }, 5, false},
  };
  for (const Row &r : rows) {
    nlohmann::json f = defaultFixture();
    r.change(f["adapters"][0]);
    useFixture(f);
    fresh([&] {
      init();
      const uint32_t ops = allowed(r.device);

      EXPECT_EQ((ops & 0x20u) != 0, r.allowed) << r.what;
    });
  }
}

// A read the hot-spare permission depends on fails PD/0 and PD/20 with its
// status instead of answering "not allowed"; one it does not depend on (the
// OS device of another drive) leaves the answer known. Read again, the
// drive may become a hot spare.
TEST_F(IrOsDevices, HotSparePermissionThatCannotBeFoundFailsTheAnswer) {
  struct Row {
    const char *what;
    nlohmann::json hook;
    int status;
  };
  const Row rows[] = {
      {"the mirror member's SAS device page",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"address", "0x20000015"}, {"iocStatus", "0x0004"}},
       0x4004},
      {"the drive's own identifier page in the drive map (the boot-disk test)",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"page", "vpd.0x83"}, {"iocStatus", "0x0004"}, {"after", 3}},
       0x4004},
      {"another drive's identifier page in the drive map",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"page", "vpd.0x83"}, {"iocStatus", "0x0004"}, {"after", 1}},
       0},
  };
  for (const Row &r : rows) {
    for (const uint8_t cmd : {uint8_t{0}, uint8_t{20}}) {
      fresh([&] {
        init();
        nlohmann::json h = r.hook;
        h["count"] = 1;
        hook(h);
        Cmd c(AB_PD_CMD_TYPE, cmd, kIr, 512);
        c.rec.pdDeviceId = 5;
        EXPECT_EQ(c.send(), r.status) << r.what << ", PD/" << int{cmd};
        const uint32_t ops = cmd == 0 ? c.as<VZ_PD_INFO>().allowedOps : c.as<uint32_t>();
        // An answer that is not known never says "allowed".
        EXPECT_EQ((ops & 0x20u) != 0, r.status == 0) << r.what << ", PD/" << int{cmd};
        EXPECT_NE(allowed(5) & 0x20u, 0u) << r.what << ", read again";
      });
    }
  }
}

TEST_F(IrOsDevices, ConnectedPortOfEachDrive) {
  fresh([&] {
    init();
    // The enclosure and its drives sit behind the expander of the wide
    // port on PHYs 0-3; the walk meets it first through PHY 0.
    for (uint16_t d = 0; d <= 6; ++d) {
      Cmd pd(AB_PD_CMD_TYPE, 0, kIr, 512);
      pd.rec.pdDeviceId = d;
      ASSERT_EQ(pd.send(), 0);
      EXPECT_EQ(pd.as<VZ_PD_INFO>().connectedPorts, 0x01) << d;
    }
    uint8_t bits = 0xAA;
    EXPECT_EQ(ir::GetConnectedPortBitmap(kIr, 99, &bits), 0x8019u) << "a device the walk never meets";
    EXPECT_EQ(bits, 0);
  });
}

}  // namespace
}  // namespace irtest
