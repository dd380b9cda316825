// What tells the variants of the library apart, compiled once per variant:
// the version, and which adapters discovery reaches (the statically linked
// form has no management interface).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
#include "hwsim/Json.h"
#include "platform/tests/SimTestSupport.h"
#include "zollib/ZolLib2.h"
#include "zollib/src/ZolLibTestSupport.h"

namespace {

// Each case ends with the library's state released.
class ZolVariantTest : public simtest::SimTest {
 protected:
  void TearDown() override {
    zoltest::releaseLibrary();
    simtest::SimTest::TearDown();
  }
};

TEST_F(ZolVariantTest, VersionAndReachableAdapters) {
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  ZOLLIB2_LIBFACTS_REPLY facts{};
  facts.Size = 8;
  ASSERT_EQ(ZolLib2Facts(&facts), QOV_STATUS_SUCCESS);
  uint32_t count = 0;
  // The third-generation family on the nodes and management instances.
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000000), QOV_STATUS_SUCCESS);
#if defined(ZOLLIB2_STATIC) && defined(ZOLLIB2_GEN2)
  EXPECT_EQ(facts.LibraryVersionMajor, 20);
  EXPECT_EQ(facts.LibraryVersionMinor, 1);
  EXPECT_EQ(facts.LibraryVersionBuild, 5);
  EXPECT_EQ(count, 1u);  // the node adapter only
#elif defined(ZOLLIB2_STATIC)
  EXPECT_EQ(facts.LibraryVersionMajor, 13);
  EXPECT_EQ(facts.LibraryVersionMinor, 250);
  EXPECT_EQ(facts.LibraryVersionBuild, 2);
  EXPECT_EQ(count, 1u);  // the node adapter only
#elif defined(ZOLLIB2_GEN2_FLASH)
  EXPECT_EQ(facts.LibraryVersionMajor, 20);
  EXPECT_EQ(facts.LibraryVersionMinor, 1);
  EXPECT_EQ(facts.LibraryVersionBuild, 12);
  EXPECT_EQ(count, 3u);
#elif defined(ZOLLIB2_GEN2)
  EXPECT_EQ(facts.LibraryVersionMajor, 20);
  EXPECT_EQ(facts.LibraryVersionMinor, 1);
  EXPECT_EQ(facts.LibraryVersionBuild, 5);
  EXPECT_EQ(count, 3u);
#else
  EXPECT_EQ(facts.LibraryVersionMajor, 13);
  EXPECT_EQ(facts.LibraryVersionMinor, 250);
  EXPECT_EQ(facts.LibraryVersionBuild, 2);
  EXPECT_EQ(count, 3u);
#endif
  ZOLLIB2_ADAPTER_INFO info{};
  uint32_t size = sizeof info;
  ASSERT_EQ(ZolLib2GetAdapterInfo(0, nullptr, &info, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(info.DriverAdapterInfo.PciDeviceId, 0x00C4u);
}

#if !defined(ZOLLIB2_STATIC)
// The IR adapter (a management instance) mapped in the variant's records.
TEST_F(ZolVariantTest, TheRaidMapInTheVariantsRecords) {
  static_assert(sizeof(ZOLLIB2_RAID_PHYSDISK_INFO) == (sizeof(void *) == 8 && ZOLLIB2_LIBRARY_VERSION_MAJOR == 20 ? 584 : 716));
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
  ZOLLIB2_HANDLE ir = 0;
  for (uint32_t i = 0; i < count && !ir; ++i) {
    ZOLLIB2_ADAPTER_INFO info{};
    uint32_t size = sizeof info;
    ASSERT_EQ(ZolLib2GetAdapterInfo(i, nullptr, &info, &size), QOV_STATUS_SUCCESS);
    if (info.DriverAdapterInfo.IsIRFirmware) ir = info.Handle;
  }
  ASSERT_NE(ir, 0u);
  uint32_t volumes = 0, spares = 0;
  ASSERT_EQ(ZolLib2GetRaidVolumeCount(&ir, &volumes), QOV_STATUS_SUCCESS);
  ASSERT_EQ(ZolLib2GetRaidHotSpareCount(&ir, &spares), QOV_STATUS_SUCCESS);
  EXPECT_EQ(volumes, 1u);
  EXPECT_EQ(spares, 1u);
  ZOLLIB2_RAID_VOLUME_INFO volume{};
  uint32_t size = sizeof volume;
  ASSERT_EQ(ZolLib2GetRaidVolumeInfo(nullptr, 0, &ir, 1, &volume, &size), QOV_STATUS_SUCCESS);
  ZOLLIB2_HANDLE vh = volume.Handle;
  ZOLLIB2_RAID_PHYSDISK_INFO disk{};
  size = sizeof disk;
  ASSERT_EQ(ZolLib2GetRaidPhysDiskInfo(nullptr, 0, &vh, 1, &disk, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(disk.DriverDeviceInfo.Size, sizeof(ZOLLIB2_DRIVER_DEVICE_INFO));
  EXPECT_EQ(disk.RaidPhysDiskConfig.NumPhysDiskPaths, 1);
  EXPECT_EQ(disk.DriverDeviceInfo.BytesPerBlock, 512u);
}
#endif


#if defined(ZOLLIB2_GEN2) && !defined(ZOLLIB2_GEN2_FLASH) && !defined(ZOLLIB2_STATIC)
// The second generation has no adapter-wide refusal for want of a
// mirrored volume: each volume is weighed, and a stripe passes only beside
// a mirror, so a stripe-only adapter still takes no spare.
TEST_F(ZolVariantTest, AStripeAloneIsWeighedAndTakesNoHotSpare) {
  nlohmann::json s = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  s["controllers"] = nlohmann::json::array();
  s["adapters"][0]["volumes"][0]["type"] = "RAID0";
  s["adapters"][0]["physDisks"].erase(2);
  resetTo(s.dump());
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
  ZOLLIB2_HANDLE sas = 0;
  for (ADAPTER_ENTRY *a = gPtrLibraryExtension->PtrAdapterList; a; a = a->PtrNext)
    for (DEVICE_ENTRY *d = a->IsIRFirmware ? a->PtrDeviceList : nullptr; d; d = d->PtrNext)
      if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == 25) sas = d->Header.HandleNumber;
  ASSERT_NE(sas, 0u);
  const nlohmann::json before = state()["adapters"][0];
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;
  EXPECT_EQ(ZolLib2CreateHotSpare(&sas, &list, 1), QOV_STATUS_FAILED);
  ASSERT_EQ(list.NumValidEntries, 1u);
  EXPECT_EQ(list.StatusArray[0].StatusValue, ZolLib2RCSHSNoMirroringVolumePresent);
  // Nothing was made a spare.
  EXPECT_EQ(state()["adapters"][0]["physDisks"], before["physDisks"]);
  EXPECT_EQ(state()["adapters"][0]["volumes"], before["volumes"]);
}
#endif

#if !defined(ZOLLIB2_STATIC)
// A stripe beside a mirror, and a SATA disk offered as a hot spare: the
// mirror's disks are SAS, the stripe's SATA. The third generation weighs
// only the mirror and refuses the disk; the second weighs every volume, and
// a stripe passes once a mirror stands beside it, so it takes the disk for
// the stripe and makes it a hot spare.
TEST_F(ZolVariantTest, AStripeBesideAMirrorDecidesTheHotSpareByGeneration) {
  nlohmann::json s = nlohmann::json::parse(hwsim::control::defaultFixtureText());
  s["controllers"] = nlohmann::json::array();
  nlohmann::json &a = s["adapters"][0];
  // Two more SATA disks like 26 (27 and 28, slots 6 and 7).
  for (int id : {27, 28}) {
    nlohmann::json d = a["drives"][5];
    d["deviceId"] = id;
    d["slot"] = id - 21;
    d["serial"] = "ZC1A2C" + std::to_string(id);
    d["sasAddress"] = "0x44332211" + std::to_string(id - 21 + 10) + "000000";
    a["drives"].push_back(d);
  }
  a["physDisks"].push_back({{"num", 3}, {"drive", 26}});
  a["physDisks"].push_back({{"num", 4}, {"drive", 27}});
  // The mirror takes the lower handle, so the library lists it first.
  a["volumes"][0]["handle"] = "0x01FE";
  a["volumes"].push_back(
      {{"handle", "0x01FF"}, {"type", "RAID0"}, {"name", "scratch"}, {"members", {3, 4}}, {"settings", 2}});
  resetTo(s.dump());
  ASSERT_EQ(ZolLib2Init(), QOV_STATUS_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(ZolLib2GetAdapterCount(&count, 0x84000202), QOV_STATUS_SUCCESS);
  ADAPTER_ENTRY *ir = nullptr;
  for (ADAPTER_ENTRY *e = gPtrLibraryExtension->PtrAdapterList; e && !ir; e = e->PtrNext)
    if (e->IsIRFirmware) ir = e;
  ASSERT_NE(ir, nullptr);
  // The list order the library walks: the mirror first.
  std::vector<uint8_t> types;
  for (RAID_VOLUME *v = ir->PtrRaidVolumeList; v; v = v->PtrNext) types.push_back(v->VolumeType);
  ASSERT_EQ(types, (std::vector<uint8_t>{0x02, 0x00}));  // RAID 1, RAID 0
  ZOLLIB2_HANDLE sata = 0;
  for (DEVICE_ENTRY *d = ir->PtrDeviceList; d; d = d->PtrNext)
    if (d->DeviceInfo.DriverDeviceInfo.InternalDevHandle == 28) sata = d->Header.HandleNumber;
  ASSERT_NE(sata, 0u);
  ZOLLIB2_HANDLE adapter = ir->Header.HandleNumber;
  const nlohmann::json before = state()["adapters"][0];
  std::string error;
  ASSERT_TRUE(hwsim::control::setJournal(true, &error)) << error;
  ZOLLIB2_RAID_COMMAND_STATUS list{};
  list.Size = sizeof list;

  // Checked only: the same decision, nothing sent either way.
  const QOV_STATUS checked = ZolLib2CreateHotSpare(&sata, &list, 0);
  const uint32_t checkedReasons = list.NumValidEntries;
  list.NumValidEntries = 0;
  const QOV_STATUS made = ZolLib2CreateHotSpare(&sata, &list, 1);
  uint32_t spares = 0;
  ASSERT_EQ(ZolLib2GetRaidHotSpareCount(&adapter, &spares), QOV_STATUS_SUCCESS);
  // RAID actions that changed something (not the indicator or the check).
  nlohmann::json entries;
  ASSERT_TRUE(hwsim::control::journal(&entries, &error)) << error;
  std::vector<std::string> actions;
  for (const nlohmann::json &e : entries) {
    const std::string act = e.value("raidAction", "");
    if (!act.empty() && act != "0x01" && act != "0x23") actions.push_back(act + " " + e.value("actionData", ""));
  }
  const nlohmann::json after = state()["adapters"][0];
  // Both weigh the mirror first and record why it refuses the disk: the
  // SATA disk does not match its SAS disks.
  EXPECT_EQ(checkedReasons, 2u);
  ASSERT_EQ(list.NumValidEntries, 2u);
  EXPECT_EQ(list.StatusArray[0].StatusValue, ZolLib2RCSIncompatibleDriveFound);
  EXPECT_EQ(list.StatusArray[0].SubStatus, 0x01u);
  EXPECT_EQ(list.StatusArray[1].StatusValue, ZolLib2RCSSasSataMismatch);
  EXPECT_EQ(list.StatusArray[1].SubStatus, 0u);
#if defined(ZOLLIB2_GEN2)
  // The stripe, weighed next, takes the disk; the mirror's reasons stay.
  EXPECT_EQ(checked, QOV_STATUS_SUCCESS);
  EXPECT_EQ(made, QOV_STATUS_SUCCESS);
  EXPECT_EQ(actions, (std::vector<std::string>{"0x1D 0x001C0001"}));
  EXPECT_EQ(spares, 2u);
  ASSERT_EQ(after["physDisks"].size(), before["physDisks"].size() + 1);
  EXPECT_EQ(after["physDisks"].back()["drive"], 28);
  EXPECT_EQ(after["physDisks"].back()["hotSparePool"], 1);
  // The new entry carries the firmware's disk number.
  ZOLLIB2_RAID_PHYSDISK_INFO spare{};
  uint32_t size = sizeof spare;
  ASSERT_EQ(ZolLib2GetRaidHotSpareInfo(nullptr, 1, &adapter, 1, &spare, &size), QOV_STATUS_SUCCESS);
  EXPECT_EQ(spare.RaidPhysDiskConfig.DevHandle, 28);
  EXPECT_EQ(spare.RaidPhysDiskConfig.PhysDiskNum, after["physDisks"].back()["num"].get<int>());
#else
  // Only the mirror is weighed: refused, nothing sent.
  EXPECT_EQ(checked, QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_EQ(made, QOV_STATUS_RAID_CREATE_FAILED);
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(spares, 1u);
  EXPECT_EQ(after["physDisks"], before["physDisks"]);
#endif
  EXPECT_EQ(after["volumes"], before["volumes"]);
}
#endif

}  // namespace
