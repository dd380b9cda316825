// The RAID map and device list of the simulated IR adapter as discovery
// builds them, and the volume, member-disk and hot-spare records read
// through the public functions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

using nlohmann::json;

class ZolRaidInfoTest : public zoltest::ZolTest {
 protected:
  // The adapters-only system (edited) discovered as the IR utility does.
  void discover(const std::function<void(json &)> &edit) {
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    edit(s);
    resetTo(s.dump());
    ir = 0;
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    uint32_t count = 0;
    discovery = ZolLib2GetAdapterCount(&count, 0x84000202);
    ASSERT_GE(count, 1u);
    for (ADAPTER_ENTRY *a = state()->PtrAdapterList; a; a = a->PtrNext)
      if (a->IsIRFirmware && !ir) ir = a->Header.HandleNumber;
    ASSERT_NE(ir, 0u);
  }
  // The second-generation IR adapter alone, its SATA disks 9 and 10 (on
  // its own PHYs) made into a mirror: the adapter and the volume.
  void mirrorOfAttachedDrives(ZOLLIB2_HANDLE *gen2, ZOLLIB2_HANDLE *volume) {
    json s = json::parse(hwsim::control::defaultFixtureText());
    s["controllers"] = json::array();
    resetTo(s.dump());
    zoltest::releaseLibrary();
    ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x86000202), QOV_STATUS_SUCCESS);
    *gen2 = 0;
    for (ADAPTER_ENTRY *a = state()->PtrAdapterList; a; a = a->PtrNext)
      if (a->Address.DeviceId == 0x0087) *gen2 = a->Header.HandleNumber;
    ASSERT_NE(*gen2, 0u);
    ZOLLIB2_RAID_CREATE_REQUEST r{};
    r.Size = sizeof r;
    r.CommitAction = 1;
    r.VolumeType = ZolLib2RaidVolumeTypeRaid1;
    r.NumPhysDisks = 2;
    r.CommandStatus.Size = sizeof r.CommandStatus;
    uint32_t i = 0;
    for (DEVICE_ENTRY *d = entry(*gen2)->PtrDeviceList; d && i < 2; d = d->PtrNext)
      r.PhysDisk[i++].PhysDiskHandle = d->Header.HandleNumber;
    *volume = 0;
    ASSERT_EQ(ZolLib2CreateRaidVolume(gen2, volume, &r), QOV_STATUS_SUCCESS);
  }
  // That mirror with its disk 1 read as a member.
  void mirrorMemberRead(ZOLLIB2_HANDLE *gen2, ZOLLIB2_RAID_PHYSDISK_INFO *member) {
    ZOLLIB2_HANDLE volume = 0;
    ASSERT_NO_FATAL_FAILURE(mirrorOfAttachedDrives(gen2, &volume));
    uint32_t size = sizeof *member;
    ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, 1, &volume, 1, member, &size), QOV_STATUS_SUCCESS);
  }
  // The SAS IO Unit page 5 record of the PHY the mirror's disk 1 sits on
  // (its adapter's PHY 1), as the adapter holds it now.
  void attachedDiskPhyRecord(ZOLLIB2_HANDLE gen2, uint8_t *out) {
    uint8_t page[256] = {};
    uint32_t length = sizeof page;
    ASSERT_EQ(ZolLib2ConfigGetPage(&gen2, 0, 0x0F, 5, 0x10, ZolLib2ConfigActionCurrent, page, &length),
              QOV_STATUS_SUCCESS);
    std::memcpy(out, page + 16 + 12 * 1, 12);
  }

  // What a setter that could not read the drive's SAS device page leaves:
  // the read kept to be named with its status and as its last request,
  // nothing of SAS IO unit page 5 asked, the PHY record as before.
  void expectSetterStoppedAtTheDevicePage(ZOLLIB2_HANDLE gen2, QOV_STATUS status, int action, const uint8_t *before) {
    ZOLLIB2_FAILED_READ failed{};
    failed.Size = sizeof failed;
    ZolLib2GetFailedRead(&failed);
    EXPECT_EQ(failed.Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE);
    EXPECT_EQ(failed.ExtPageType, 0x12);
    EXPECT_EQ(failed.Status, status);
    std::vector<std::string> pages;
    for (const json &q : mpiRequests())
      pages.push_back(q.value("page", "") + " " + std::to_string(q.value("action", -1)));
    const std::vector<std::string> asked = {action == 0 ? "sasDevice.0 0" : "sasDevice.0 1"};
    EXPECT_EQ(std::vector<std::string>(pages.end() - std::min<size_t>(pages.size(), 1), pages.end()), asked)
        << "the failed read is the setter's last request";
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(), [](const std::string &p) { return p.rfind("sasIoUnit.5", 0) == 0; }),
              0)
        << "nothing of SAS IO unit page 5 is read or written";
    uint8_t after[12];
    ASSERT_NO_FATAL_FAILURE(attachedDiskPhyRecord(gen2, after));
    EXPECT_EQ(std::memcmp(before, after, sizeof after), 0);
  }

  QOV_STATUS discovery = 0;
  ZOLLIB2_HANDLE ir = 0;

  // Handles of the IR adapter's lists.
  std::vector<ZOLLIB2_HANDLE> volumes() {
    std::vector<ZOLLIB2_HANDLE> out;
    for (RAID_VOLUME *v = entry(ir)->PtrRaidVolumeList; v; v = v->PtrNext) out.push_back(v->Header.HandleNumber);
    return out;
  }
  std::vector<uint16_t> deviceHandles() {
    std::vector<uint16_t> out;
    for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
      out.push_back(d->DeviceInfo.DriverDeviceInfo.InternalDevHandle);
    return out;
  }
  std::vector<ZOLLIB2_HANDLE> spares() {
    std::vector<ZOLLIB2_HANDLE> out;
    for (RAID_PHYS_DISK *d = entry(ir)->PtrHotSpareList; d; d = d->PtrNext) out.push_back(d->Header.HandleNumber);
    return out;
  }
  std::vector<uint8_t> memberNumbers(ZOLLIB2_HANDLE volume) {
    RAID_VOLUME *v = nullptr;
    EXPECT_EQ(GetRaidVolumeEntry(state(), &volume, &v, nullptr), QOV_STATUS_SUCCESS);
    std::vector<uint8_t> out;
    for (RAID_PHYS_DISK *d = v ? v->PtrPhysDiskList : nullptr; d; d = d->PtrNext)
      out.push_back(d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum);
    return out;
  }
};

constexpr uint64_t kDisk600 = 1172123568;  // blocks of drives 21-23

TEST_F(ZolRaidInfoTest, DiscoveryMapsTheVolumeItsMembersAndTheHotSpare) {
  discover([](json &) {});
  EXPECT_EQ(discovery, QOV_STATUS_SUCCESS);
  // Members and the hot spare are no devices; the volume's device is,
  // marked with the volume's handle.
  EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 25, 26, 0x01FF}));
  ASSERT_EQ(volumes().size(), 1u);
  ZOLLIB2_HANDLE volume = volumes()[0];
  EXPECT_EQ(volume & ZOLLIB2_HANDLE_TYPE_MASK, ZOLLIB2_HANDLE_TYPE_RAID_VOLUME);
  ZOLLIB2_DEVICE_INFO dev{};
  uint32_t size = sizeof dev;
  ZOLLIB2_HANDLE devHandle = 0;
  ASSERT_EQ(ZolLib2GetDeviceInfo(4, &ir, &devHandle, &dev, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(dev.Handle, devHandle);
  EXPECT_EQ(dev.SystemDeviceInfo.RaidVolumeHandle, volume);
  EXPECT_EQ(dev.DriverDeviceInfo.InternalDevHandle, 0x01FF);

  ZOLLIB2_RAID_VOLUME_INFO v{};
  size = sizeof v;
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &v, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(v.Handle, volume);
  EXPECT_EQ(v.RaidConfig.Size, 224u);
  EXPECT_EQ(v.RaidConfig.DevHandle, 0x01FF);
  EXPECT_EQ(v.RaidConfig.VolumeBus, dev.DriverDeviceInfo.BusNumber);
  EXPECT_EQ(v.RaidConfig.VolumeId, dev.DriverDeviceInfo.TargetId);
  EXPECT_EQ(v.RaidConfig.VolumeType, ZolLib2RaidVolumeTypeRaid1);
  EXPECT_EQ(v.RaidConfig.SimulatedRaid10, 0u);
  EXPECT_EQ(v.RaidConfig.NumPhysDisks, 2);
  EXPECT_STREQ(reinterpret_cast<const char *>(v.RaidConfig.VolumeName), "boot");
  EXPECT_EQ(v.RaidStatus.Size, 100u);
  EXPECT_EQ(v.RaidStatus.VolumeState, ZolLib2RaidVolStateOptimal);
  EXPECT_EQ(v.RaidStatus.VolumeEnabled, 1u);
  EXPECT_EQ(v.RaidStatus.VolumeInactive, 0u);

  // Members by index within the volume, each naming its list entry.
  for (uint32_t i = 0; i < 2; ++i) {
    ZOLLIB2_RAID_PHYSDISK_INFO d{};
    size = sizeof d;
    ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, i, &volume, 1, &d, &size), QOV_STATUS_SUCCESS);
    EXPECT_EQ(d.Handle, v.RaidConfig.PhysDisk[i].PhysDiskHandle);
    EXPECT_EQ(v.RaidConfig.PhysDisk[i].Size, 12u);
    EXPECT_EQ(d.RaidPhysDiskConfig.PhysDiskNum, i);
    EXPECT_EQ(d.RaidPhysDiskConfig.PhysDiskMap, i == 0 ? 1 : 2);
    EXPECT_EQ(d.RaidPhysDiskConfig.DevHandle, 21 + i);
    EXPECT_EQ(d.RaidPhysDiskConfig.NumPhysDiskPaths, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.RaidPhysDiskConfig.InquiryData), 7), "QOVDISK");
    EXPECT_EQ(d.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateOptimal);
    EXPECT_EQ(d.RaidPhysDiskStatus.PreviousStateOptimal, 1u);
    EXPECT_EQ(d.DriverDeviceInfo.InternalDevHandle, 21 + i);
    EXPECT_EQ(d.DriverDeviceInfo.SlotNum, i);
    EXPECT_STREQ(d.DriverDeviceInfo.UnitSerialNumber, i == 0 ? "WFL0C1D1" : "WFL0C1D2");
    // The block count and the true size.
    EXPECT_EQ(static_cast<uint64_t>(d.DriverDeviceInfo.NumBlocks), kDisk600);
    EXPECT_EQ(d.DriverDeviceInfo.BytesPerBlock, 512u);
    EXPECT_EQ(static_cast<uint64_t>(d.DriverDeviceInfo.Capacity), kDisk600 * 512);
  }
  ZOLLIB2_RAID_PHYSDISK_INFO d{};
  size = sizeof d;
  EXPECT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, 2, &volume, 1, &d, &size), QOV_STATUS_FAILED);

  // The hot spare by index; an index past the count names nothing.
  ASSERT_EQ(spares().size(), 1u);
  ASSERT_EQ(ZolLib2GetRaidHotSpareInfo(nullptr, 0, &ir, 1, &d, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(d.Handle, spares()[0]);
  EXPECT_EQ(d.RaidPhysDiskConfig.HotSparePool, 1);
  EXPECT_EQ(d.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateHotSpare);
  EXPECT_EQ(d.DriverDeviceInfo.InternalDevHandle, 23);
  EXPECT_EQ(ZolLib2GetRaidHotSpareInfo(nullptr, 1, &ir, 1, &d, &size), QOV_STATUS_FAILED);
  // Without the index flag the handle decides.
  ZOLLIB2_HANDLE spare = spares()[0];
  ZOLLIB2_RAID_PHYSDISK_INFO again{};
  size = 100;
  std::memset(&again, 0xEE, sizeof again);
  ASSERT_EQ(ZolLib2GetRaidHotSpareInfo(&spare, 7, nullptr, 0, &again, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(std::memcmp(&again, &d, 100), 0);
  EXPECT_EQ(reinterpret_cast<uint8_t *>(&again)[100], 0xEE) << "only the caller's size is copied";
  EXPECT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 1, &ir, 1, &v, &size), QOV_STATUS_FAILED);
  EXPECT_EQ(ZolLib2GetRaidPhysDiskInfo(&volume, 0, nullptr, 0, &d, &size), QOV_STATUS_INVALID_HANDLE);
}

// A volume whose state (its page 0, read again) cannot be read is handed
// over with what was read before, its state marked unread and zero, and
// answers that read; it is not a volume read in part, which a step that
// needs the state would take. A page the firmware no longer has names no
// volume.
TEST_F(ZolRaidInfoTest, AVolumeWhoseStateCannotBeReadIsHandedOverMarked) {
  const json names = {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.1"}, {"action", 1},
                      {"address", "0x100001FF"}, {"iocStatus", "0x0004"}};
  auto state = [](const char *ioc) {
    return json{{"adapter", 0},  {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1},
                {"address", "0x100001FF"}, {"iocStatus", ioc}, {"count", 1}, {"after", 1}};
  };
  const struct {
    const char *name;
    bool namesFail;
    const char *stateIoc;
    QOV_STATUS answer;
    bool handedOver;
    uint8_t firstPage;  // the page of the read answered first
  } rows[] = {
      {"the state refused", false, "0x0004", QOV_STATUS_FAILED, true, 0},
      {"the names, then the state refused", true, "0x0004", QOV_STATUS_FAILED, true, 1},
      {"the state's page gone", false, "0x0022", QOV_STATUS_CONFIG_INVALID_PAGE, false, 0},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    discover([](json &) {});
    ASSERT_EQ(volumes().size(), 1u);
    if (row.namesFail) hook(names);
    hook(state(row.stateIoc));
    ZOLLIB2_RAID_VOLUME_INFO v{};
    std::memset(&v, 0xEE, sizeof v);
    uint32_t size = sizeof v;
    const QOV_STATUS answer = ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &v, &size);
    EXPECT_EQ(answer, row.answer);
    ZOLLIB2_FAILED_READ first{};
    ZolLib2GetFailedRead(&first);
    EXPECT_EQ(first.Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE);
    EXPECT_EQ(first.PageNumber, row.firstPage);
    EXPECT_EQ(first.PageAddress, 0x100001FFu);
    if (row.handedOver) {
      EXPECT_EQ(v.RaidConfig.StatusUnread, 1u);
      EXPECT_EQ(v.RaidConfig.NamesUnread != 0, row.namesFail);
      EXPECT_EQ(v.RaidConfig.DevHandle, 0x1FF);
      EXPECT_EQ(v.RaidConfig.NumPhysDisks, 2u);
      EXPECT_EQ(v.RaidStatus.Size, sizeof v.RaidStatus);
      EXPECT_EQ(v.RaidStatus.VolumeState, 0u);
      EXPECT_EQ(v.RaidStatus.VolumeEnabled, 0u);
      EXPECT_FALSE(ZolVolumeReadInPart(answer, v)) << "a step that needs the state does not take it";
    } else {
      EXPECT_EQ(v.Handle, 0xEEEEEEEEu) << "nothing handed over";
    }
  }
}

TEST_F(ZolRaidInfoTest, AVolumeReadInPartKeepsEveryFailedReadInOrder) {
  const json names = {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.1"}, {"action", 1},
                      {"address", "0x100001FF"}, {"iocStatus", "0x0004"}};
  const json status = {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"}, {"action", 1},
                       {"address", "0x100001FF"}, {"iocStatus", "0x0022"}, {"count", 1}, {"after", 1}};
  const struct {
    const char *name;
    bool statusFails;
    bool handedOver;
  } rows[] = {
      {"names alone", false, true},
      {"names, then the status", true, false},
  };
  for (const auto &row : rows) {
    discover([](json &) {});
    ASSERT_EQ(volumes().size(), 1u) << row.name;
    hook(names);
    if (row.statusFails) hook(status);
    ZOLLIB2_RAID_VOLUME_INFO v{};
    uint32_t size = sizeof v;
    EXPECT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &v, &size), QOV_STATUS_FAILED) << row.name;
    EXPECT_EQ(v.RaidConfig.NamesUnread != 0, row.handedOver) << row.name;
    // The first failure is the answer and the library's last error.
    ZOLLIB2_FAILED_READ first{};
    ZolLib2GetFailedRead(&first);
    EXPECT_EQ(first.Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE) << row.name;
    EXPECT_EQ(first.PageType, kMpi2PageTypeRaidVolume) << row.name;
    EXPECT_EQ(first.PageNumber, 1) << row.name;
    EXPECT_EQ(first.PageAddress, 0x100001FFu) << row.name;
    EXPECT_EQ(first.Status, QOV_STATUS_FAILED) << row.name;
    EXPECT_EQ(first.IocStatus.IocStatus, 0x0004) << row.name;
    ZOLLIB2_IOC_STATUS last{};
    ZolLib2GetLastError(&last);
    EXPECT_EQ(last.IocStatus, 0x0004) << row.name;
    ZOLLIB2_FAILED_READ further[4] = {};
    const uint32_t count = ZolLib2GetFurtherFailedReads(further, 4);
    ASSERT_EQ(count, row.statusFails ? 1u : 0u) << row.name;
    if (row.statusFails) {
      EXPECT_EQ(further[0].Size, sizeof further[0]) << row.name;
      EXPECT_EQ(further[0].Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE) << row.name;
      EXPECT_EQ(further[0].PageNumber, 0) << row.name;
      EXPECT_EQ(further[0].PageAddress, 0x100001FFu) << row.name;
      EXPECT_EQ(further[0].IocStatus.IocStatus, 0x0022) << row.name;
      EXPECT_NE(further[0].Status, QOV_STATUS_SUCCESS) << row.name;
      // No room takes none.
      EXPECT_EQ(ZolLib2GetFurtherFailedReads(further, 0), 0u) << row.name;
    }
    // The next request that goes through leaves none.
    std::string error;
    ASSERT_TRUE(hwsim::control::clearHooks(&error)) << error;
    uint32_t volumesNow = 0;
    ASSERT_EQ(ZolLib2GetRaidVolumeCount(&ir, &volumesNow), QOV_STATUS_SUCCESS) << row.name;
    size = sizeof v;
    ASSERT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &v, &size), QOV_STATUS_SUCCESS) << row.name;
    EXPECT_EQ(ZolLib2GetFurtherFailedReads(further, 4), 0u) << row.name;
  }
}

TEST_F(ZolRaidInfoTest, DegradedAndInactiveVolumes) {
  discover([](json &s) {
    json &a = s["adapters"][0];
    a["volumes"][0]["state"] = "Degraded";
    a["physDisks"][1]["state"] = "Offline";
    a["physDisks"][1]["offlineReason"] = 3;
    a["volumes"].push_back({{"handle", "0x01FE"}, {"type", "RAID0"}, {"name", "old"}, {"members", {3, 4}},
                            {"inactive", 1}, {"inactiveStatus", 2}});
    a["physDisks"].push_back({{"num", 3}, {"drive", 25}});
    a["physDisks"].push_back({{"num", 4}, {"drive", 26}});
  });
  EXPECT_EQ(discovery, QOV_STATUS_SUCCESS);
  ASSERT_EQ(volumes().size(), 2u);
  // The inactive volume has no device; its members are listed all the same.
  EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 0x01FF}));
  // Volumes come in the firmware's handle order: 0x01FE, then 0x01FF.
  std::vector<ZOLLIB2_HANDLE> v = volumes();
  std::swap(v[0], v[1]);
  EXPECT_EQ(memberNumbers(v[0]), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(memberNumbers(v[1]), (std::vector<uint8_t>{3, 4}));
  RAID_VOLUME *inactive = nullptr;
  ASSERT_EQ(GetRaidVolumeEntry(state(), &v[1], &inactive, nullptr), QOV_STATUS_SUCCESS);
  EXPECT_EQ(inactive->Header.IntDeviceHandle.BusIndex, 0u);
  EXPECT_EQ(inactive->Header.IntDeviceHandle.DeviceIndex, 0u);

  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(&v[0], 9, nullptr, 0, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.RaidStatus.VolumeState, ZolLib2RaidVolStateDegraded);
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(&v[1], 0, nullptr, 0, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.RaidConfig.VolumeType, ZolLib2RaidVolumeTypeRaid0);
  EXPECT_EQ(info.RaidStatus.VolumeInactive, 1u);
  EXPECT_EQ(info.RaidConfig.InactiveStatus, 2u);
  EXPECT_EQ(info.RaidConfig.VolumeBus, 0u);

  // The offline member: its state and reason; a failed disk cannot answer,
  // so only its address is known.
  ZOLLIB2_RAID_PHYSDISK_INFO d{};
  size = sizeof d;
  ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, 1, &v[0], 1, &d, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(d.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateOffline);
  EXPECT_EQ(d.RaidPhysDiskStatus.PhysDiskOfflineReason, ZolLib2PhysDiskOfflineFailed);
  EXPECT_EQ(d.DriverDeviceInfo.Size, sizeof(ZOLLIB2_DRIVER_DEVICE_INFO));
  EXPECT_EQ(d.DriverDeviceInfo.InternalDevHandle, 22);
  EXPECT_EQ(static_cast<uint64_t>(d.DriverDeviceInfo.SASAddress), 0u);
  EXPECT_EQ(static_cast<uint64_t>(d.DriverDeviceInfo.NumBlocks), 0u);

  // Activating: the active volume is refused unsent, the inactive one goes.
  startJournal();
  EXPECT_EQ(ZolLib2ActivateRaidVolume(&v[0]), QOV_STATUS_RAID_ACTIVATING_AN_ACTIVE_VOLUME);
  for (const json &e : mpiRequests()) EXPECT_NE(e.value("raidAction", ""), "0x11");
  EXPECT_EQ(ZolLib2ActivateRaidVolume(&v[1]), QOV_STATUS_SUCCESS);
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(&v[1], 0, nullptr, 0, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.RaidStatus.VolumeInactive, 0u);
}

TEST_F(ZolRaidInfoTest, Raid1EIsShownAsRaid10WhenTheManufacturerAsks) {
  for (bool display : {false, true}) {
    discover([&](json &s) {
      json &a = s["adapters"][0];
      a["volumes"][0]["type"] = "RAID1E";
      if (display) a["pages"]["manufacturing.10"] = {{"current", {{"offset", 12}, {"hex", "04000000"}}}};
    });
    ZOLLIB2_RAID_VOLUME_INFO info{};
    uint32_t size = sizeof info;
    ASSERT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &info, &size), QOV_STATUS_SUCCESS);
    EXPECT_EQ(info.RaidConfig.VolumeType, ZolLib2RaidVolumeTypeRaid1E);
    EXPECT_EQ(info.RaidConfig.SimulatedRaid10, display ? 1u : 0u);
  }
}

TEST_F(ZolRaidInfoTest, AMemberWhosePageCannotBeReadIsSkippedWhereverItStands) {
  // The page of the volume's last member (disk 1) cannot be read.
  discover([](json &s) {
    s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"},
                                           {"action", 1}, {"address", 0x10000001}, {"iocStatus", "0x22"}}})}};
  });
  EXPECT_EQ(discovery, QOV_STATUS_SUCCESS);
  ASSERT_EQ(volumes().size(), 1u);
  EXPECT_EQ(memberNumbers(volumes()[0]), (std::vector<uint8_t>{0}));
  EXPECT_EQ(spares().size(), 1u) << "the walk went on to the hot spares";
}

// A member whose page the firmware does not have is left out; the others
// keep the handles of their own disks in the volume's configuration.
TEST_F(ZolRaidInfoTest, MembersKeepTheirOwnHandlesWhenOneIsLeftOut) {
  discover([](json &s) {
    s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"},
                                           {"action", 1}, {"address", 0x10000000}, {"iocStatus", "0x22"}}})}};
  });
  EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS);
  ASSERT_EQ(volumes().size(), 1u);
  ASSERT_EQ(memberNumbers(volumes()[0]), (std::vector<uint8_t>{1}));
  RAID_VOLUME *v = nullptr;
  ZOLLIB2_HANDLE volume = volumes()[0];
  ASSERT_EQ(GetRaidVolumeEntry(state(), &volume, &v, nullptr), QOV_STATUS_SUCCESS);
  ZOLLIB2_RAID_VOLUME_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(&volume, 0, nullptr, 0, &info, &size), QOV_STATUS_SUCCESS);
  ASSERT_EQ(info.RaidConfig.NumPhysDisks, 2u);
  EXPECT_EQ(info.RaidConfig.PhysDisk[0].PhysDiskNum, 0u);
  EXPECT_EQ(info.RaidConfig.PhysDisk[0].PhysDiskHandle, 0u) << "the member the list lacks";
  EXPECT_EQ(info.RaidConfig.PhysDisk[1].PhysDiskNum, 1u);
  EXPECT_EQ(info.RaidConfig.PhysDisk[1].PhysDiskHandle, v->PtrPhysDiskList->Header.HandleNumber);
}

// A disk page that cannot be read (an IOC error, not an absent page) marks
// what it concerns, and the rest is listed: a member keeps its number in
// the volume's list, unread (no handle to address it by); a device whose
// membership it would have told keeps its place, and a request for it asks
// again, answering that read's status while it fails (a member taken for a
// free device would be offered for a new volume). The discovery, and the
// counts over its lists, succeed.
TEST_F(ZolRaidInfoTest, AnUnreadDiskPageMarksWhatItConcernsAndTheRestIsListed) {
  const struct {
    const char *what;
    uint32_t address;
    int after;  // earlier reads of the same page and address that pass
    bool always;  // the read fails from there on, not once
    bool configsUnread;  // the configurations' pages, which number the disks, fail too
    std::vector<uint8_t> unreadMembers;
    std::vector<uint16_t> unreadDevices;
  } cases[] = {
      {"the volume's last member", 0x10000001, 0, false, false, {1}, {}},
      {"the volume's last member, whenever read", 0x10000001, 0, true, false, {1}, {}},
      // The first device's walk; the members are found by their pages
      // before it fails, the other devices' walks pass. Past the failed
      // page the disks are read by the numbers the configurations give.
      {"the walk over the disks that tells members from devices", 0x000000FF, 0, false, false, {}, {}},
      {"the walk over the disks, the configurations unread", 0x000000FF, 0, false, true, {}, {20}},
      // After the seven devices' walks and the hot-spare walk.
      {"the walk that takes members out of the devices", 0x000000FF, 8, false, false, {}, {}},
      {"the walk that takes members out, the configurations unread", 0x000000FF, 8, false, true, {}, {20}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      json hook = {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"}, {"action", 1},
                   {"address", c.address}, {"after", c.after}, {"iocStatus", "0x0004"}};
      if (!c.always) hook["count"] = 1;
      s["hooks"] = {{"status", json::array({hook})}};
      if (c.configsUnread)
        s["hooks"]["status"].push_back({{"adapter", 0}, {"function", "0x04"}, {"page", "raidConfig.0"}, {"action", 1},
                                        {"address", 0x000000FF}, {"iocStatus", "0x0004"}});
    });
    EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS);
    std::vector<uint16_t> unreadDevices;
    for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
      if (d->MembershipUnread) unreadDevices.push_back(d->DeviceInfo.DriverDeviceInfo.InternalDevHandle);
    EXPECT_EQ(unreadDevices, c.unreadDevices);
    uint32_t count = 7;
    ASSERT_EQ(ZolLib2GetRaidVolumeCount(&ir, &count), QOV_STATUS_SUCCESS);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(volumes().size(), 1u);
    EXPECT_EQ(memberNumbers(volumes()[0]), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 25, 26, 0x01FF}));
    EXPECT_EQ(spares().size(), 1u);
    RAID_VOLUME *v = nullptr;
    ZOLLIB2_HANDLE volume = volumes()[0];
    ASSERT_EQ(GetRaidVolumeEntry(state(), &volume, &v, nullptr), QOV_STATUS_SUCCESS);
    std::vector<uint8_t> unreadMembers;
    uint32_t index = 0;
    for (RAID_PHYS_DISK *d = v->PtrPhysDiskList; d; d = d->PtrNext, ++index) {
      if (!d->Unread) continue;
      unreadMembers.push_back(d->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskNum);
      const QOV_STATUS unread = d->Unread;
      uint16_t dev = 0;
      EXPECT_EQ(ZolPhysDiskDevHandle(d, &dev), unread) << "an unread member is addressed by no handle";
      ZOLLIB2_HANDLE h = d->Header.HandleNumber;
      EXPECT_EQ(ValidateDeviceHandle(state(), &ir, &h, &dev), unread);
      // Read afresh by its number, the member answers as its page does,
      // and once read has its handle.
      ZOLLIB2_RAID_PHYSDISK_INFO info{};
      uint32_t size = sizeof info;
      const QOV_STATUS read = ZolLib2GetRaidPhysDiskInfo(nullptr, index, &volume, 1, &info, &size);
      EXPECT_EQ(read != QOV_STATUS_SUCCESS, c.always) << index;
      EXPECT_EQ(d->Unread != QOV_STATUS_SUCCESS, c.always) << index;
      if (!c.always) {
        EXPECT_EQ(ZolPhysDiskDevHandle(d, &dev), QOV_STATUS_SUCCESS);
        EXPECT_EQ(dev, info.RaidPhysDiskConfig.DevHandle);
      }
    }
    EXPECT_EQ(unreadMembers, c.unreadMembers);
    index = 0;
    for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext, ++index) {
      ZOLLIB2_DEVICE_INFO info{};
      uint32_t size = sizeof info;
      // Asked again, the membership is read: the device is listed whole.
      EXPECT_EQ(ZolLib2GetDeviceInfo(index, &ir, nullptr, &info, &size), QOV_STATUS_SUCCESS) << index;
      EXPECT_EQ(d->MembershipUnread, QOV_STATUS_SUCCESS) << index;
    }
  }
}

// A member whose own disk page cannot be read when asked is still handed
// over beside that page's failure: known by its number, by the handle
// discovery found for it (its place and identity read through that
// handle), its state and names unread with the page. Without a handle
// from discovery nothing of it is read, and all of it is marked. The
// library's own callers do not take it for a disk read but for its
// identity.
TEST_F(ZolRaidInfoTest, AMemberWhosePageFailsKeepsItsNumberWithWhatItsHandleReaches) {
  const struct {
    const char *what;
    int after;  // reads of the page that pass: discovery's
    uint16_t handle;
    uint8_t identityUnread;
  } cases[] = {
      {"after discovery", 1, 21, 0},
      {"from discovery on", 0, 0xFFFF,
       ZOLLIB2_IDENTITY_ADDRESS_UNREAD | ZOLLIB2_IDENTITY_INQUIRY_UNREAD | ZOLLIB2_IDENTITY_CAPACITY_UNREAD},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.0"},
                                             {"action", 1}, {"address", 0x10000000}, {"after", c.after},
                                             {"iocStatus", "0x0004"}}})}};
    });
    ASSERT_EQ(volumes().size(), 1u);
    ZOLLIB2_HANDLE volume = volumes()[0];
    ZOLLIB2_RAID_PHYSDISK_INFO info{};
    std::memset(&info.RaidPhysDiskStatus, 0x5A, sizeof info.RaidPhysDiskStatus);
    uint32_t size = sizeof info;
    const QOV_STATUS read = ZolLib2GetRaidPhysDiskInfo(nullptr, 0, &volume, 1, &info, &size);
    EXPECT_EQ(read, QOV_STATUS_FAILED);
    ZOLLIB2_FAILED_READ failed{};
    failed.Size = sizeof failed;
    ZolLib2GetFailedRead(&failed);
    EXPECT_EQ(failed.Status, read);
    EXPECT_EQ(failed.PageAddress, 0x10000000u) << "the page is named first";
    EXPECT_EQ(info.RaidPhysDiskConfig.PhysDiskNum, 0u);
    EXPECT_EQ(info.RaidPhysDiskConfig.DevHandle, c.handle);
    EXPECT_NE(info.RaidPhysDiskConfig.Unread & ZOLLIB2_PHYSDISK_PAGE_UNREAD, 0);
    EXPECT_EQ(info.RaidPhysDiskStatus.PhysDiskState, 0u) << "no state is made up";
    EXPECT_EQ(info.RaidPhysDiskConfig.BlockSize, 0u);
    EXPECT_EQ(info.DriverDeviceInfo.IdentityUnread, c.identityUnread);
    if (c.handle != 0xFFFF) {
      EXPECT_EQ(info.DriverDeviceInfo.EnclosureNum, 2u);
      EXPECT_EQ(info.DriverDeviceInfo.SlotNum, 0u);
      EXPECT_EQ(info.DriverDeviceInfo.NumBlocks, kDisk600);
    } else {
      EXPECT_EQ(info.DriverDeviceInfo.InternalDevHandle, 0xFFFF);
      EXPECT_EQ(info.DriverDeviceInfo.NumBlocks, 0u);
    }
    EXPECT_EQ(ZolStatusBeyondIdentity(read, info), read) << "no caller takes the disk for one read";
  }
}

// A member whose own records fail once at discovery still has its place in
// the volume from the volume page: the request that reads the disk later
// hands out the map the page gave, not a zero.
TEST_F(ZolRaidInfoTest, AMemberUnreadAtDiscoveryKeepsItsPlaceInTheVolume) {
  const struct {
    const char *what;
    const char *page;
    uint32_t address;
    int after;  // reads of the page that pass before the failing one
    uint32_t member;
    uint8_t map;
  } cases[] = {
      {"the first member's own page, read again", "raidPhysDisk.0", 0x10000000, 1, 0, 1},
      {"the second member's own page, read again", "raidPhysDisk.0", 0x10000001, 1, 1, 2},
      {"the first member's paths", "raidPhysDisk.1", 0x10000000, 0, 0, 1},
      {"the second member's paths", "raidPhysDisk.1", 0x10000001, 0, 1, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", c.page}, {"action", 1},
                                             {"address", c.address}, {"after", c.after}, {"count", 1},
                                             {"iocStatus", "0x0004"}}})}};
    });
    ASSERT_EQ(volumes().size(), 1u);
    ZOLLIB2_HANDLE volume = volumes()[0];
    RAID_VOLUME *v = nullptr;
    ASSERT_EQ(GetRaidVolumeEntry(state(), &volume, &v, nullptr), QOV_STATUS_SUCCESS);
    const RAID_PHYS_DISK *kept = v->PtrPhysDiskList;
    for (uint32_t i = 0; kept && i < c.member; ++i) kept = kept->PtrNext;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->PhysDiskInfo.RaidPhysDiskConfig.PhysDiskMap, c.map) << "the entry keeps the page's map";
    ZOLLIB2_RAID_PHYSDISK_INFO info{};
    uint32_t size = sizeof info;
    ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, c.member, &volume, 1, &info, &size), QOV_STATUS_SUCCESS)
        << "the hook is spent";
    EXPECT_EQ(info.RaidPhysDiskConfig.PhysDiskNum, c.member);
    EXPECT_EQ(info.RaidPhysDiskConfig.PhysDiskMap, c.map);
  }
}

// A device whose membership cannot be read whenever asked answers that
// read's failure, with its IOC status as the last error, to every request
// for it; the other devices are listed whole.
TEST_F(ZolRaidInfoTest, ADeviceWhoseMembershipStaysUnreadAnswersItsFailure) {
  // The first device's walk and every walk after it: the second disk's
  // page 1 (the paths) fails each time it is read.
  discover([](json &s) {
    s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.1"},
                                           {"action", 1}, {"address", 0x10000001}, {"iocStatus", "0x0004"}}})}};
  });
  EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS);
  ASSERT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 25, 26, 0x01FF}));
  uint32_t index = 0;
  std::vector<uint16_t> unread;
  for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext, ++index) {
    ZOLLIB2_DEVICE_INFO info{};
    uint32_t size = sizeof info;
    const QOV_STATUS status = ZolLib2GetDeviceInfo(index, &ir, nullptr, &info, &size);
    if (!d->MembershipUnread) {
      EXPECT_EQ(status, QOV_STATUS_SUCCESS) << index;
      EXPECT_EQ(info.DriverDeviceInfo.IdentityUnread & ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD, 0) << index;
      continue;
    }
    unread.push_back(d->DeviceInfo.DriverDeviceInfo.InternalDevHandle);
    EXPECT_EQ(status, d->MembershipUnread) << index;
    // The rest of the record is handed over, marked: only whether the
    // device is free depends on the paths page.
    EXPECT_NE(info.DriverDeviceInfo.IdentityUnread & ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD, 0) << index;
    EXPECT_EQ(info.DriverDeviceInfo.InternalDevHandle, d->DeviceInfo.DriverDeviceInfo.InternalDevHandle) << index;
    const uint64_t sasAddress = info.DriverDeviceInfo.SASAddress;  // packed: no reference to it
    EXPECT_NE(sasAddress, 0u) << index;
    ZOLLIB2_IOC_STATUS last{};
    last.Size = sizeof last;
    ASSERT_EQ(ZolLib2GetLastError(&last), QOV_STATUS_SUCCESS);
    EXPECT_EQ(last.IocStatus, 0x0004u) << index;
    ZOLLIB2_HANDLE h = d->Header.HandleNumber;
    uint16_t dev = 0;
    EXPECT_EQ(ValidateDeviceHandle(state(), &ir, &h, &dev), d->MembershipUnread) << index;
  }
  // The devices that are no member of the first disk: the volume's device
  // is not walked.
  EXPECT_EQ(unread, (std::vector<uint16_t>{20, 24, 25, 26}));
}

TEST_F(ZolRaidInfoTest, BackgroundFunctionsCarryTheirFunctionAndFlags) {
  discover([](json &) {});
  ZOLLIB2_HANDLE volume = volumes()[0];
  startJournal();
  ASSERT_EQ(ZolLib2StartRaidFunction(&volume, ZolLib2RaidFunctionConsistencyCheck, ZolLib2RaidFunctionFlagsStartNew,
                                     nullptr, 0),
            QOV_STATUS_SUCCESS);
  ZOLLIB2_RAID_VOLUME_STATUS st{};
  ASSERT_EQ(ZolLib2GetRaidVolumeStatus(&volume, &st, sizeof st), QOV_STATUS_SUCCESS);
  EXPECT_EQ(st.ConsistencyCheckInProgress, 1u);
  EXPECT_GT(static_cast<uint64_t>(st.TotalBlocks), 0u);
  EXPECT_EQ(ZolLib2GetRaidVolumeStatus(&volume, &st, 99), QOV_STATUS_INSUFFICIENT_BUFFER);
  ASSERT_EQ(ZolLib2StopRaidFunction(&volume, ZolLib2RaidFunctionConsistencyCheck, ZolLib2RaidFunctionFlagsStopAbort),
            QOV_STATUS_SUCCESS);
  // No expansion runs: the firmware refuses the pause, but the word went.
  EXPECT_EQ(ZolLib2StopRaidFunction(&volume, ZolLib2RaidFunctionOCE, ZolLib2RaidFunctionFlagsStopPause),
            QOV_STATUS_RAID_ACTION_FAILED);
  // Types and flags outside their tables are refused unsent.
  EXPECT_EQ(ZolLib2StartRaidFunction(&volume, 4, ZolLib2RaidFunctionFlagsStartNew, nullptr, 0),
            QOV_STATUS_UNKNOWN_RAID_ACTION);
  EXPECT_EQ(ZolLib2StopRaidFunction(&volume, ZolLib2RaidFunctionOCE, ZolLib2RaidFunctionFlagsStartNew),
            QOV_STATUS_UNKNOWN_RAID_ACTION);
  std::vector<std::string> words;
  for (const json &e : mpiRequests())
    if (e.value("raidAction", "") == "0x21" || e.value("raidAction", "") == "0x22")
      words.push_back(e.value("raidAction", "") + " " + e.value("actionData", ""));
  EXPECT_EQ(words, (std::vector<std::string>{"0x21 0x00000002", "0x22 0x00000002", "0x22 0x00000101"}));
}

TEST_F(ZolRaidInfoTest, ADeviceTheHostCannotMapIsLeftOutAndTheRestListed) {
  // The driver answers its first mapping request (the enclosure's SEP)
  // that it maps no such device.
  discover([](json &s) {
    s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"callback", 23}, {"errno", "ENODEV"}, {"count", 1}}})}};
  });
  EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS);
  EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{24, 25, 26, 0x01FF}));
  // Index past the list: an invalid handle.
  ZOLLIB2_DEVICE_INFO info{};
  uint32_t size = sizeof info;
  ZOLLIB2_HANDLE h = 0;
  EXPECT_EQ(ZolLib2GetDeviceInfo(4, &ir, &h, &info, &size), QOV_STATUS_INVALID_HANDLE);
  ASSERT_EQ(ZolLib2GetDeviceInfo(0, &ir, &h, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.DriverDeviceInfo.InternalDevHandle, 24);
  EXPECT_EQ(info.DriverDeviceInfo.SolidStateDevice, 1u);
  EXPECT_EQ(info.DriverDeviceInfo.MediumRotationRate, 1);
  EXPECT_STREQ(info.DriverDeviceInfo.UnitSerialNumber, "S3F0NX0K4");
  EXPECT_EQ(static_cast<uint64_t>(info.DriverDeviceInfo.Capacity), 937703088ull * 512);
}

TEST_F(ZolRaidInfoTest, AMappingRequestThatFailsKeepsTheDevicesPlaceNamedAndTheWalkGoesOn) {
  // A mapping request that fails in the driver is no answer about the
  // device: the device keeps its place, named by the mapping with its own
  // status and no IOC status of another request, and the devices after it
  // are listed. The first request is the enclosure's SEP (20) in the walk,
  // the fifth the volume's device.
  struct Row {
    const char *name;
    uint32_t after;
    size_t unread;  // index of the unread place in the list
    uint16_t handle;
    QOV_STATUS volumeDevices;
  };
  const Row rows[] = {
      {"a device of the walk", 0, 0, 20, QOV_STATUS_SUCCESS},
      {"a volume's device", 4, 4, 0x01FF, QOV_STATUS_IOCTL_ERROR},
  };
  for (const Row &row : rows) {
    discover([&](json &s) {
      s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"callback", 23}, {"errno", "EIO"}, {"count", 1},
                                             {"after", row.after}}})}};
    });
    EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS) << row.name;
    EXPECT_EQ(entry(ir)->VolumeDevicesUnread, row.volumeDevices) << row.name;
    EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 25, 26, 0x01FF})) << row.name;
    const DEVICE_ENTRY *d = entry(ir)->PtrDeviceList;
    for (size_t i = 0; d && i < row.unread; ++i) d = d->PtrNext;
    ASSERT_NE(d, nullptr) << row.name;
    EXPECT_EQ(d->TailUnread.Kind, ZOLLIB2_FAILED_READ_HOST_ADDRESS) << row.name;
    EXPECT_EQ(d->TailUnread.Status, QOV_STATUS_IOCTL_ERROR) << row.name;
    EXPECT_EQ(d->TailUnread.PageAddress, row.handle) << row.name;
    EXPECT_EQ(d->TailUnread.IocStatus.IocStatus, 0u) << row.name;
    for (const DEVICE_ENTRY *other = entry(ir)->PtrDeviceList; other; other = other->PtrNext)
      if (other != d) {
        EXPECT_FALSE(ZolIsUnreadTail(other->TailUnread)) << row.name;
      }
    // The first count asks again; a failure that has passed leaves the list
    // whole.
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetDeviceCount(&ir, &count), QOV_STATUS_SUCCESS) << row.name;
    EXPECT_EQ(deviceHandles(), (std::vector<uint16_t>{20, 24, 25, 26, 0x01FF})) << row.name;
    for (const DEVICE_ENTRY *e = entry(ir)->PtrDeviceList; e; e = e->PtrNext)
      EXPECT_FALSE(ZolIsUnreadTail(e->TailUnread)) << row.name;
  }
}

// A device whose mapping keeps failing is handed over at its place, read
// by its firmware handle without the host: its host address and all that
// goes to it through the host marked unread, beside the mapping's failure,
// which no caller takes for one of its identity alone.
TEST_F(ZolRaidInfoTest, ADeviceTheDriverCannotMapIsHandedOverAtItsPlace) {
  discover([&](json &s) {
    s["hooks"] = {{"status", json::array({{{"adapter", 0}, {"callback", 23}, {"errno", "EIO"}}})}};
  });
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetDeviceCount(&ir, &count), QOV_STATUS_SUCCESS);
  ASSERT_GE(count, 1u);
  ZOLLIB2_DEVICE_INFO info{};
  uint32_t size = sizeof info;
  const QOV_STATUS read = ZolLib2GetDeviceInfo(0, &ir, nullptr, &info, &size);
  EXPECT_EQ(read, QOV_STATUS_IOCTL_ERROR);
  ZOLLIB2_FAILED_READ failed{};
  failed.Size = sizeof failed;
  ZolLib2GetFailedRead(&failed);
  EXPECT_EQ(failed.Kind, ZOLLIB2_FAILED_READ_HOST_ADDRESS);
  EXPECT_EQ(failed.PageAddress, 20u);
  const ZOLLIB2_DRIVER_DEVICE_INFO &d = info.DriverDeviceInfo;
  EXPECT_EQ(d.InternalDevHandle, 20u);
  EXPECT_EQ(d.EnclosureNum, 2u);
  EXPECT_EQ(d.SlotNum, 12u);
  const uint64_t sasAddress = d.SASAddress;  // the record is packed
  EXPECT_NE(sasAddress, 0u);
  EXPECT_EQ(d.BusNumber, 0xFFFFFFFFu);
  EXPECT_EQ(d.TargetId, 0xFFFFFFFFu);
  EXPECT_EQ(d.IdentityUnread, ZOLLIB2_IDENTITY_HOST_ADDRESS_UNREAD | ZOLLIB2_IDENTITY_INQUIRY_UNREAD);
  EXPECT_NE(info.SystemDeviceInfo.DeviceType, ZolLib2DeviceTypeUnknown) << "listed as a device";
  EXPECT_EQ(ZolStatusBeyondIdentity(read, d), read);
}

TEST_F(ZolRaidInfoTest, RediscoveryRebuildsTheListsWithNewHandles) {
  discover([](json &) {});
  const ZOLLIB2_HANDLE before = volumes()[0];
  const std::vector<uint16_t> devices = deviceHandles();
  ASSERT_EQ(ZolLib2ReDiscoverDevices(&ir), QOV_STATUS_SUCCESS);
  ASSERT_EQ(volumes().size(), 1u);
  EXPECT_NE(volumes()[0], before);
  EXPECT_EQ(deviceHandles(), devices);
  EXPECT_EQ(spares().size(), 1u);
  ZOLLIB2_HANDLE old = before;
  uint32_t count = 7;
  EXPECT_EQ(ZolLib2GetRaidPhysDiskCount(&old, &count), QOV_STATUS_INVALID_HANDLE);
}

TEST_F(ZolRaidInfoTest, SlumberAndPartialSettingsOfDirectlyAttachedDrives) {
  // The second-generation IR adapter's SATA disks 9 and 10 sit on its own
  // PHYs; made into a volume, its members report their power management.
  ZOLLIB2_HANDLE gen2 = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO d{};
  ASSERT_NO_FATAL_FAILURE(mirrorMemberRead(&gen2, &d));
  EXPECT_EQ(d.DriverDeviceInfo.PMInfoValid, 1u);
  EXPECT_EQ(d.DriverDeviceInfo.SlumberModeCapable, 1u);
  EXPECT_EQ(d.DriverDeviceInfo.PartialModeCapable, 1u);
  EXPECT_EQ(d.DriverDeviceInfo.CurrentPowerCondition, ZolLib2DevicePowerStateActive);
  // The member's own entry holds the record the setter judges.
  ZOLLIB2_HANDLE member = d.Handle;
  RAID_PHYS_DISK *e = nullptr;
  ASSERT_EQ(GetRaidPhysDiskEntry(state(), &member, &e, nullptr, nullptr), QOV_STATUS_SUCCESS);
  e->PhysDiskInfo = d;
  auto phyRecord = [&](uint8_t *out) { ASSERT_NO_FATAL_FAILURE(attachedDiskPhyRecord(gen2, out)); };
  ASSERT_EQ(ZolLib2SetDeviceSlumber(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 5, 0), QOV_STATUS_SUCCESS);
  uint8_t rec[12];
  phyRecord(rec);
  EXPECT_EQ(rec[0] & 0x02, 0x02) << "SATA slumber on";
  EXPECT_EQ(rec[6], 5);
  EXPECT_EQ((rec[2] | rec[3] << 8) >> 4 & 0x7, 6);
  // Partial switched off still takes its timeout.
  ASSERT_EQ(ZolLib2SetDevicePartial(&gen2, 1, &member, ZolLib2TimerExponentTenSecond, 9, 1), QOV_STATUS_SUCCESS);
  phyRecord(rec);
  EXPECT_EQ(rec[0] & 0x01, 0);
  EXPECT_EQ(rec[4], 9);
  // Every drive: the attached devices come first and discovery gave them
  // no power-management reading, so the walk stops at the first.
  EXPECT_EQ(ZolLib2SetDeviceSlumber(&gen2, 0, nullptr, 3, 5, 0), QOV_STATUS_FAILED);
  ZOLLIB2_HANDLE nothing = 0x02000FFF;
  EXPECT_EQ(ZolLib2SetDevicePartial(&gen2, 1, &nothing, 3, 5, 0), QOV_STATUS_INVALID_HANDLE);
}

// A drive whose SAS device page cannot be read, whatever the read answers,
// is marked as one whose power management is unknown (not as one without
// it, and not left as an earlier reading had it); a setter reads it again
// and answers that read's status, the read kept to be named, and writes
// nothing; once the page reads, the setting is made.
TEST_F(ZolRaidInfoTest, PowerReadingThatCannotReadTheDevicePageIsNotTakenForIncapable) {
  ZOLLIB2_HANDLE gen2 = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO read{};
  ASSERT_NO_FATAL_FAILURE(mirrorMemberRead(&gen2, &read));
  ASSERT_EQ(read.DriverDeviceInfo.PMInfoValid, 1u);
  ASSERT_EQ(read.DriverDeviceInfo.PMInfoUnread, 0u);
  ZOLLIB2_HANDLE member = read.Handle;
  RAID_PHYS_DISK *e = nullptr;
  ASSERT_EQ(GetRaidPhysDiskEntry(state(), &member, &e, nullptr, nullptr), QOV_STATUS_SUCCESS);
  auto phyRecord = [&](uint8_t *out) { ASSERT_NO_FATAL_FAILURE(attachedDiskPhyRecord(gen2, out)); };
  const struct {
    const char *what;
    json answer;
    int action;  // 0 the header, 1 the page
    QOV_STATUS status;
  } cases[] = {
      {"the page refused by the IOC", {{"iocStatus", "0x0004"}}, 1, QOV_STATUS_FAILED},
      {"the page not answered", {{"errno", "EIO"}}, 1, QOV_STATUS_IOCTL_ERROR},
      {"the page answered as absent", {{"iocStatus", "0x0022"}}, 1, QOV_STATUS_CONFIG_INVALID_PAGE},
      {"the header refused by the IOC", {{"iocStatus", "0x0004"}}, 0, QOV_STATUS_FAILED},
      {"the header not answered", {{"errno", "EIO"}}, 0, QOV_STATUS_IOCTL_ERROR},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    json h = {{"adapter", 3}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", c.action}, {"count", 1}};
    h.update(c.answer);
    // The reading of a record an earlier reading found capable.
    ZOLLIB2_RAID_PHYSDISK_INFO info = read;
    hook(h);
    ZOLLIB2_HANDLE ah = gen2;
    GetPhysDevicePMInfo(state(), &ah, &info);
    EXPECT_EQ(info.DriverDeviceInfo.PMInfoUnread, 1u);
    EXPECT_EQ(info.DriverDeviceInfo.PMInfoValid, 0u);
    // The setter on the record so read.
    e->PhysDiskInfo = info;
    uint8_t before[12], after[12];
    phyRecord(before);
    hook(h);
    startJournal();
    EXPECT_EQ(ZolLib2SetDeviceSlumber(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 7, 0), c.status);
    expectSetterStoppedAtTheDevicePage(gen2, c.status, c.action, before);
    // With the page readable the setting is made.
    EXPECT_EQ(ZolLib2SetDeviceSlumber(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 7, 0), QOV_STATUS_SUCCESS);
    phyRecord(after);
    EXPECT_EQ(after[6], 7);
  }
}

// A setter on a drive whose record says it can use the mode reads the
// drive's SAS device page itself: when that read fails, the answer is the
// read's own status (not the 1 of a drive refused), the read is kept to be
// named, and nothing of SAS IO unit page 5 is read or written.
TEST_F(ZolRaidInfoTest, SetterThatCannotReadTheDevicePageAnswersTheReadAndWritesNothing) {
  ZOLLIB2_HANDLE gen2 = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO read{};
  ASSERT_NO_FATAL_FAILURE(mirrorMemberRead(&gen2, &read));
  ASSERT_EQ(read.DriverDeviceInfo.PMInfoValid, 1u);
  ASSERT_EQ(read.DriverDeviceInfo.PMInfoUnread, 0u);
  ASSERT_EQ(read.DriverDeviceInfo.SlumberModeCapable, 1u);
  ASSERT_EQ(read.DriverDeviceInfo.PartialModeCapable, 1u);
  ZOLLIB2_HANDLE member = read.Handle;
  RAID_PHYS_DISK *e = nullptr;
  ASSERT_EQ(GetRaidPhysDiskEntry(state(), &member, &e, nullptr, nullptr), QOV_STATUS_SUCCESS);
  // The record as read: the gate goes straight to the setting.
  e->PhysDiskInfo = read;
  auto phyRecord = [&](uint8_t *out) { ASSERT_NO_FATAL_FAILURE(attachedDiskPhyRecord(gen2, out)); };
  const struct {
    const char *what;
    json answer;
    int action;  // 0 the header, 1 the page
    bool slumber;
    QOV_STATUS status;
  } cases[] = {
      {"the page not answered (slumber)", {{"errno", "EIO"}}, 1, true, QOV_STATUS_IOCTL_ERROR},
      {"the page not answered (partial)", {{"errno", "EIO"}}, 1, false, QOV_STATUS_IOCTL_ERROR},
      {"the page answered as absent", {{"iocStatus", "0x0022"}}, 1, true, QOV_STATUS_CONFIG_INVALID_PAGE},
      {"the page refused by the IOC", {{"iocStatus", "0x0004"}}, 1, false, QOV_STATUS_FAILED},
      {"the header not answered", {{"errno", "EIO"}}, 0, true, QOV_STATUS_IOCTL_ERROR},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    json h = {{"adapter", 3}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"action", c.action}, {"count", 1}};
    h.update(c.answer);
    uint8_t before[12];
    phyRecord(before);
    hook(h);
    startJournal();
    const QOV_STATUS status =
        c.slumber ? ZolLib2SetDeviceSlumber(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 7, 0)
                  : ZolLib2SetDevicePartial(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 7, 0);
    EXPECT_EQ(status, c.status);
    expectSetterStoppedAtTheDevicePage(gen2, c.status, c.action, before);
  }
  // With the page readable the setting is made.
  EXPECT_EQ(ZolLib2SetDeviceSlumber(&gen2, 1, &member, ZolLib2TimerExponentOneSecond, 7, 0), QOV_STATUS_SUCCESS);
  uint8_t after[12];
  phyRecord(after);
  EXPECT_EQ(after[6], 7);
}

// The link's power condition comes from the SAS phy page of the phy the
// device page names: when either page cannot be read, the condition is
// marked unread and keeps what an earlier reading left (never taken for
// "active"), and the capability stands on what was read; a reading that
// succeeds clears the mark.
TEST_F(ZolRaidInfoTest, PowerConditionThatCannotBeReadIsMarkedUnread) {
  ZOLLIB2_HANDLE gen2 = 0;
  ZOLLIB2_RAID_PHYSDISK_INFO read{};
  ASSERT_NO_FATAL_FAILURE(mirrorMemberRead(&gen2, &read));
  ASSERT_EQ(read.DriverDeviceInfo.PowerConditionUnread, 0u);
  ASSERT_EQ(read.DriverDeviceInfo.CurrentPowerCondition, ZolLib2DevicePowerStateActive);
  const struct {
    const char *what;
    const char *page;
    json answer;
    bool capabilityKnown;  // the device page was read
  } cases[] = {
      {"the phy page refused by the IOC", "sasPhy.0", {{"iocStatus", "0x0004"}}, true},
      {"the phy page not answered", "sasPhy.0", {{"errno", "EIO"}}, true},
      {"the phy page answered as absent", "sasPhy.0", {{"iocStatus", "0x0022"}}, true},
      {"the device page not answered", "sasDevice.0", {{"errno", "EIO"}}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A record an earlier reading left in another state.
    ZOLLIB2_RAID_PHYSDISK_INFO info = read;
    info.DriverDeviceInfo.CurrentPowerCondition = ZolLib2DevicePowerStateSlumber;
    json h = {{"adapter", 3}, {"function", "0x04"}, {"page", c.page}, {"action", 1}, {"count", 1}};
    h.update(c.answer);
    hook(h);
    ZOLLIB2_HANDLE ah = gen2;
    GetPhysDevicePMInfo(state(), &ah, &info);
    const ZOLLIB2_DRIVER_DEVICE_INFO &d = info.DriverDeviceInfo;
    EXPECT_EQ(d.PowerConditionUnread, 1u);
    EXPECT_EQ(d.CurrentPowerCondition, ZolLib2DevicePowerStateSlumber) << "left as it was";
    EXPECT_EQ(d.PMInfoUnread, c.capabilityKnown ? 0u : 1u);
    EXPECT_EQ(d.PMInfoValid, c.capabilityKnown ? 1u : 0u);
    EXPECT_EQ(d.SlumberModeCapable, 1u);
    EXPECT_EQ(d.PartialModeCapable, 1u);
    // Read again with the pages readable.
    GetPhysDevicePMInfo(state(), &ah, &info);
    EXPECT_EQ(d.PowerConditionUnread, 0u);
    EXPECT_EQ(d.CurrentPowerCondition, ZolLib2DevicePowerStateActive);
    EXPECT_EQ(d.PMInfoValid, 1u);
  }
}

}  // namespace

// A device whose membership and host mapping both fail at discovery is one
// entry with both marks: its place, its host address unread and its
// membership unread, so that no caller takes the member it may be for a
// free device. The hot spare (23) is such a device here. Once its
// membership reads, a member is none of the devices.
TEST_F(ZolRaidInfoTest, ADeviceWhoseMembershipAndMappingFailIsListedOnceWithBothMarks) {
  const struct {
    const char *what;
    bool membershipStays;  // the disk page that tells membership fails whenever read again
  } cases[] = {
      {"the membership unread whenever asked", true},
      {"the membership read when asked again", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    discover([&](json &s) {
      // The second disk's paths page, which the hot spare's walk reaches
      // after device 20's, and every mapping request.
      json paths = {{"adapter", 0},          {"function", "0x04"}, {"page", "raidPhysDisk.1"}, {"action", 1},
                    {"address", 0x10000001}, {"after", 1},         {"iocStatus", "0x0004"}};
      if (!c.membershipStays) paths["count"] = 1;
      s["hooks"] = {{"status", json::array({paths, {{"adapter", 0}, {"callback", 23}, {"errno", "EIO"}}})}};
    });
    EXPECT_EQ(entry(ir)->DeviceDiscoveryStatus, QOV_STATUS_SUCCESS);
    ASSERT_EQ(spares().size(), 1u) << "the hot spare is listed as one";
    const auto entriesOf = [&](uint16_t handle) {
      std::vector<DEVICE_ENTRY *> found;
      for (DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d; d = d->PtrNext)
        if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == handle) found.push_back(d);
      return found;
    };
    std::vector<DEVICE_ENTRY *> spare = entriesOf(23);
    ASSERT_EQ(spare.size(), 1u) << "one entry for the device";
    EXPECT_EQ(spare[0]->TailUnread.Kind, ZOLLIB2_FAILED_READ_HOST_ADDRESS);
    EXPECT_EQ(spare[0]->TailUnread.PageAddress, 23u);
    EXPECT_NE(spare[0]->MembershipUnread, QOV_STATUS_SUCCESS) << "the membership is marked on the same entry";
    // The count asks the lists again: a membership that reads now takes the
    // hot spare out of the devices.
    uint32_t count = 0;
    ASSERT_EQ(ZolLib2GetDeviceCount(&ir, &count), QOV_STATUS_SUCCESS);
    spare = entriesOf(23);
    if (!c.membershipStays) {
      EXPECT_TRUE(spare.empty()) << "a member is none of the devices";
      continue;
    }
    ASSERT_EQ(spare.size(), 1u) << "one entry for the device";
    uint32_t index = 0;
    for (const DEVICE_ENTRY *d = entry(ir)->PtrDeviceList; d != spare[0]; d = d->PtrNext) ++index;
    ZOLLIB2_DEVICE_INFO info{};
    uint32_t size = sizeof info;
    const QOV_STATUS read = ZolLib2GetDeviceInfo(index, &ir, nullptr, &info, &size);
    EXPECT_EQ(read, QOV_STATUS_IOCTL_ERROR) << "the mapping's failure is the answer";
    EXPECT_EQ(info.DriverDeviceInfo.InternalDevHandle, 23u);
    EXPECT_EQ(info.DriverDeviceInfo.IdentityUnread, ZOLLIB2_IDENTITY_HOST_ADDRESS_UNREAD |
                                                        ZOLLIB2_IDENTITY_INQUIRY_UNREAD |
                                                        ZOLLIB2_IDENTITY_MEMBERSHIP_UNREAD);
    EXPECT_EQ(ZolStatusBeyondIdentity(read, info.DriverDeviceInfo), read) << "no caller takes it for a device read";
    ZOLLIB2_FAILED_READ further[4] = {};
    ASSERT_GE(ZolLib2GetFurtherFailedReads(further, 4), 1u);
    EXPECT_EQ(further[0].Kind, ZOLLIB2_FAILED_READ_CONFIG_PAGE) << "the membership's read named after the mapping";
    EXPECT_EQ(further[0].PageAddress, 0x10000001u);
    EXPECT_EQ(further[0].IocStatus.IocStatus, 0x0004u);
  }
}
