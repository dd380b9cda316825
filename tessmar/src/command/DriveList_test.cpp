// The drive lists and their Encl:Bay lookups against the simulated IR
// adapter of the bundled system (controller index 1 of tessmar3): three
// SAS disks at bays 0-2 of enclosure 2, of which bays 0 and 1 are members
// of a RAID1 volume and bay 2 a hot spare, and free drives at bays 3-5.
#include "tessmar/src/command/DriveList.h"

#include <gtest/gtest.h>

#include <string>

#include "tessmar/src/command/EnclBay.h"
#include "tessmar/src/command/TessmarTestSupport.h"

namespace {

class DriveListTest : public tessmartest::TessmarTest {
 protected:
  void open() { TessmarTest::open(1); }
  template <class F>
  std::string quietly(F f) {
    return captured(f);
  }
};

struct PlaceCase {
  const char *word;
  U32 device, member, spare;
};

TEST_F(DriveListTest, EachListFindsItsOwnDrives) {
  open();
  const PlaceCase cases[] = {
      {"2:0", 0, 1, 0}, {"2:1", 0, 1, 0}, {"2:2", 0, 0, 1}, {"2:3", 1, 0, 0},
      {"2:4", 1, 0, 0}, {"0x2:04", 1, 0, 0}, {"2:11", 0, 0, 0}, {"3:4", 0, 0, 0},
  };
  for (const PlaceCase &c : cases) {
    ZOLLIB2_DEVICE_INFO device{};
    ZOLLIB2_RAID_PHYSDISK_INFO member{}, spare{};
    U32 d = 9, m = 9, s = 9;
    const std::string out = quietly([&] {
      d = GetDeviceInfoFromEncBayNum(info_, c.word, &device, sizeof device);
      m = GetPhysDiskInfoFromEncBayNum(info_, c.word, &member, sizeof member);
      s = GetHotSpareInfoFromEncBayNum(info_, c.word, &spare, sizeof spare);
    });
    EXPECT_EQ(out, "") << c.word;
    EXPECT_EQ(d, c.device) << c.word;
    EXPECT_EQ(m, c.member) << c.word;
    EXPECT_EQ(s, c.spare) << c.word;
    U32 encl = 0, bay = 0, parsed = 0;
    quietly([&] { parsed = GetEnclBayNum(info_, c.word, TRUE, &encl, &bay); });
    EXPECT_EQ(parsed, 1u) << c.word;
    if (c.device) {
      EXPECT_EQ(device.DriverDeviceInfo.EnclosureNum, encl) << c.word;
      EXPECT_EQ(device.DriverDeviceInfo.SlotNum, bay) << c.word;
      EXPECT_NE(device.Handle, 0u) << c.word;
    }
    if (c.member) {
      EXPECT_EQ(member.DriverDeviceInfo.SlotNum, bay) << c.word;
      EXPECT_EQ(member.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateOptimal) << c.word;
    }
    if (c.spare) {
      EXPECT_EQ(spare.DriverDeviceInfo.SlotNum, bay) << c.word;
      EXPECT_EQ(spare.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateHotSpare) << c.word;
    }
  }
  // The lists hold what was read: four free drives besides the enclosure
  // processor, two members, one hot spare.
  EXPECT_EQ(gPhysDiskCount, 2u);
  EXPECT_EQ(gHotSpareCount, 1u);
}

TEST_F(DriveListTest, WordsThatNameNoPlaceArePrintedAndFindNothing) {
  open();
  struct {
    const char *word;
    std::string text;
  } cases[] = {
      {"24", "TESSMAR3: Only Enclosure:Bay option type supported\n"},
      {"2:x", "TESSMAR3: Invalid Encl:Bay value specified for disk : \"2:x\"!\n"},
      {"65538:4", "TESSMAR3: Invalid Encl:Bay value specified for disk : \"65538:4\"!\n"},
  };
  for (const auto &c : cases) {
    ZOLLIB2_DEVICE_INFO device{};
    ZOLLIB2_RAID_PHYSDISK_INFO member{};
    U32 d = 9, m = 9, s = 9;
    const std::string out = quietly([&] {
      d = GetDeviceInfoFromEncBayNum(info_, c.word, &device, sizeof device);
      m = GetPhysDiskInfoFromEncBayNum(info_, c.word, &member, sizeof member);
      s = GetHotSpareInfoFromEncBayNum(info_, c.word, &member, sizeof member);
    });
    EXPECT_EQ(d + m + s, 0u) << c.word;
    EXPECT_EQ(out, c.text + c.text + c.text) << c.word;
  }
}

TEST_F(DriveListTest, TheDeviceLookupPassesOverAnEnclosureProcessor) {
  open();
  ASSERT_EQ(PopulateDeviceInfoList(info_), 1u);
  ZOLLIB2_DEVICE_INFO found0{};
  const ZOLLIB2_DEVICE_INFO *processor = nullptr;
  for (U32 i = 0; i < gDeviceCount; ++i)
    if ((gDeviceInfoList[i]->DriverDeviceInfo.inquiryData[0] & 0x1F) == 0x0D) {
      found0 = *gDeviceInfoList[i];
      processor = &found0;
    }
  ASSERT_NE(processor, nullptr);
  const std::string word = std::to_string(processor->DriverDeviceInfo.EnclosureNum) + ":" +
                           std::to_string(processor->DriverDeviceInfo.SlotNum);
  ZOLLIB2_DEVICE_INFO device{};
  U32 found = 9;
  quietly([&] { found = GetDeviceInfoFromEncBayNum(info_, word.c_str(), &device, sizeof device); });
  // Unless a disk shares its place, nothing is found there.
  bool diskThere = false;
  for (U32 i = 0; i < gDeviceCount; ++i) {
    const auto &d = gDeviceInfoList[i]->DriverDeviceInfo;
    diskThere = diskThere || ((d.inquiryData[0] & 0x1F) == 0 && d.EnclosureNum == processor->DriverDeviceInfo.EnclosureNum &&
                              d.SlotNum == processor->DriverDeviceInfo.SlotNum);
  }
  EXPECT_FALSE(diskThere);
  EXPECT_EQ(found, 0u);
}

TEST_F(DriveListTest, MembersOfADisabledVolumeAreNotFound) {
  system_["adapters"][0]["volumes"][0]["enabled"] = false;
  open();
  ZOLLIB2_RAID_PHYSDISK_INFO member{};
  U32 m = 9;
  quietly([&] { m = GetPhysDiskInfoFromEncBayNum(info_, "2:0", &member, sizeof member); });
  EXPECT_EQ(m, 0u);
  EXPECT_EQ(gPhysDiskCount, 0u);
}

TEST_F(DriveListTest, EveryLookupReadsTheAdapterAgain) {
  open();
  ZOLLIB2_RAID_PHYSDISK_INFO member{};
  ASSERT_EQ(GetPhysDiskInfoFromEncBayNum(info_, "2:1", &member, sizeof member), 1u);
  ASSERT_EQ(member.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateOptimal);
  ASSERT_EQ(PalMpiPhysDiskSetOfflineOnline(&member.Handle, 10), QOV_STATUS_SUCCESS);
  ZOLLIB2_RAID_PHYSDISK_INFO again{};
  ASSERT_EQ(GetPhysDiskInfoFromEncBayNum(info_, "2:1", &again, sizeof again), 1u);
  EXPECT_EQ(again.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateOffline);
  EXPECT_EQ(again.RaidPhysDiskStatus.PhysDiskOfflineReason, ZolLib2PhysDiskOfflineRequested);
  EXPECT_EQ(gPhysDiskCount, 2u);
}

TEST_F(DriveListTest, ACopyNeverExceedsTheCallersSize) {
  open();
  struct {
    ZOLLIB2_DEVICE_INFO head;
    U8 guard[16];
  } small{};
  PalMemSet(small.guard, 0xA5, sizeof small.guard);
  // Only the first 8 bytes are asked for: the handle and the record size.
  PalMemSet(&small.head, 0xEE, sizeof small.head);
  ASSERT_EQ(GetDeviceInfoFromEncBayNum(info_, "2:4", &small.head, 8), 1u);
  EXPECT_NE(small.head.Handle, 0xEEEEEEEEu);
  EXPECT_EQ(small.head.DriverDeviceInfo.BusNumber, 0xEEEEEEEEu);
  for (U8 b : small.guard) EXPECT_EQ(b, 0xA5);
}

}  // namespace
