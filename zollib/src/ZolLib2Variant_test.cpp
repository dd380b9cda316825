// What tells the variants of the library apart, compiled once per variant:
// the version, and which adapters discovery reaches (the statically linked
// form has no management interface).
#include <gtest/gtest.h>

#include "hwsim/SimControl.h"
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
  ZolLib2GetAdapterCount(&count, 0x84000202);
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

}  // namespace
