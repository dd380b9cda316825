// The drive lists and their Encl:Bay lookups against the simulated IR
// adapter of the bundled system (controller index 1 of tessmar3): three
// SAS disks at bays 0-2 of enclosure 2, of which bays 0 and 1 are members
// of a RAID1 volume and bay 2 a hot spare, and free drives at bays 3-5.
#include "tessmar/src/command/DriveList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessmar/src/command/EnclBay.h"
#include "tessmar/src/command/TessmarTestSupport.h"

namespace zoltest {
void releaseLibrary();
}

namespace {

class DriveListTest : public tessmartest::TessmarTest {
 protected:
  void open() { TessmarTest::open(1); }
  template <class F>
  std::string quietly(F f) {
    return captured(f);
  }
  // The three lookups of one word, their answers, records and what they
  // printed.
  struct Answers {
    U32 device = 9, member = 9, spare = 9;
    ZOLLIB2_DEVICE_INFO deviceRecord{};
    ZOLLIB2_RAID_PHYSDISK_INFO memberRecord{}, spareRecord{};
    std::string out;
  };
  Answers lookUpAll(const char *word) {
    Answers a;
    a.out = quietly([&] {
      a.device = GetDeviceInfoFromEncBayNum(info_, word, &a.deviceRecord, sizeof a.deviceRecord);
      a.member = GetPhysDiskInfoFromEncBayNum(info_, word, &a.memberRecord, sizeof a.memberRecord);
      a.spare = GetHotSpareInfoFromEncBayNum(info_, word, &a.spareRecord, sizeof a.spareRecord);
    });
    return a;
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
    const Answers a = lookUpAll(c.word);
    const ZOLLIB2_DEVICE_INFO &device = a.deviceRecord;
    const ZOLLIB2_RAID_PHYSDISK_INFO &member = a.memberRecord, &spare = a.spareRecord;
    EXPECT_EQ(a.out, "") << c.word;
    EXPECT_EQ(a.device, c.device) << c.word;
    EXPECT_EQ(a.member, c.member) << c.word;
    EXPECT_EQ(a.spare, c.spare) << c.word;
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
    const Answers a = lookUpAll(c.word);
    EXPECT_EQ(a.device + a.member + a.spare, 0u) << c.word;
    EXPECT_EQ(a.out, c.text + c.text + c.text) << c.word;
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

// A list that could not be read whole: a drive whose identity pages alone
// failed keeps its place (a device of unread kind there is unread, a member
// or hot spare is found: its configuration and place are read); a record
// not read at all could be at any place, so a place where nothing is found
// is unread, not empty. The lookups print nothing; PrintDriveUnread names
// the reads the unread answers for the last place looked up depend on.
TEST_F(DriveListTest, ListsThatCouldNotBeReadWholeTellUnreadFromAbsent) {
  using nlohmann::json;
  struct Lookup {
    const char *word;
    U32 device, member, spare;
  };
  const struct {
    const char *what;
    json hook;
    std::vector<Lookup> lookups;
    std::string named;  // PrintDriveUnread after the last unread answer
  } cases[] = {
      {"every attached device's INQUIRY fails",
       {{"adapter", 0}, {"function", "0x00"}, {"command", "0x12"}, {"iocStatus", "0x0004"}},
       {{"2:0", kDriveNotFound, kDriveFound, kDriveNotFound},
        {"2:2", kDriveNotFound, kDriveNotFound, kDriveFound},
        {"2:11", kDriveNotFound, kDriveNotFound, kDriveNotFound},
        {"2:12", kDriveUnread, kDriveNotFound, kDriveNotFound},
        {"2:4", kDriveUnread, kDriveNotFound, kDriveNotFound}},
       "TESSMAR3: failure getting device info; dev Index = 2, ZOLLIB Status = 0x00000001 \n"
       "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n"
       "TESSMAR3: Drive specified by 2:4 could not be read.\n"},
      {"the enclosure processor's SAS device page cannot be read: its place is not known",
       {{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"}, {"address", "0x20000014"}, {"action", 0},
        {"iocStatus", "0x0004"}},
       {{"2:4", kDriveFound, kDriveNotFound, kDriveNotFound},
        {"2:0", kDriveUnread, kDriveFound, kDriveNotFound},
        {"2:11", kDriveUnread, kDriveNotFound, kDriveNotFound}},
       "TESSMAR3: failure getting device info; dev Index = 0, ZOLLIB Status = 0x00000001 \n"
       "TESSMAR3: failure reading SAS Device Page 0 (page address 0x20000014); ZOLLIB Status = 0x00000001 \n"
       "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n"
       "TESSMAR3: Drive specified by 2:11 could not be read.\n"},
      {"the members' and the hot spare's INQUIRY fails",
       {{"adapter", 0}, {"function", "0x16"}, {"command", "0x12"}, {"iocStatus", "0x0004"}},
       {{"2:0", kDriveNotFound, kDriveFound, kDriveNotFound},
        {"2:1", kDriveNotFound, kDriveFound, kDriveNotFound},
        {"2:2", kDriveNotFound, kDriveNotFound, kDriveFound},
        {"2:4", kDriveFound, kDriveNotFound, kDriveNotFound}},
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    system_["hooks"] = {{"status", json::array({c.hook})}};
    open();
    for (const Lookup &l : c.lookups) {
      const Answers a = lookUpAll(l.word);
      EXPECT_EQ(a.out, "") << l.word;
      EXPECT_EQ(a.device, l.device) << l.word;
      EXPECT_EQ(a.member, l.member) << l.word;
      EXPECT_EQ(a.spare, l.spare) << l.word;
      if (a.member == kDriveFound) {
        EXPECT_EQ(a.memberRecord.DriverDeviceInfo.SlotNum, static_cast<U16>(std::stoul(l.word + 2))) << l.word;
      }
      if (a.spare == kDriveFound) {
        EXPECT_EQ(a.spareRecord.RaidPhysDiskStatus.PhysDiskState, ZolLib2PhysDiskStateHotSpare) << l.word;
      }
      if (a.device == kDriveFound) {
        EXPECT_EQ(a.deviceRecord.DriverDeviceInfo.IdentityUnread, 0u) << l.word;
      }
    }
    if (!c.named.empty()) {
      EXPECT_EQ(quietly([&] { PrintDriveUnread(c.lookups.back().word); }), c.named);
    }
    FreeGlobalDeviceLists();
    PalMemFree(info_);
    info_ = nullptr;
    zoltest::releaseLibrary();
  }
}

// A member whose read failed after its place was read (its state page
// failing when read again, or its capacity) is the drive at that place and
// at no other: a lookup of its place is unread with its own read named, a
// lookup of another member's place is not answered by it, and a place
// nothing holds is empty.
TEST_F(DriveListTest, AMemberReadInPartAnswersForItsOwnPlaceAlone) {
  using nlohmann::json;
  const json statePage = {{"adapter", 0},  {"function", "0x04"}, {"page", "raidPhysDisk.0"}, {"address", "0x10000000"},
                          {"action", 1},   {"after", 4},         {"count", 1},               {"iocStatus", "0x0004"}};
  const json capacity = {{"adapter", 0}, {"function", "0x16"}, {"command", "0x25"}, {"devHandle", 22},
                         {"iocStatus", "0x0004"}};
  const std::string pageNamed =
      "TESSMAR3: failure getting RAID Phys Disk Info; ZOLLIB Status = 0x00000001 \n"
      "TESSMAR3: failure reading RAID Phys Disk Page 0 (page address 0x10000000); ZOLLIB Status = 0x00000001 \n"
      "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n";
  const std::string capacityNamed =
      "TESSMAR3: failure getting RAID Phys Disk Info; ZOLLIB Status = 0x00000001 \n"
      "TESSMAR3: failure reading the capacity (READ CAPACITY (10)) of the drive at Enclosure#/Slot# = 2:1; ZOLLIB "
      "Status = 0x00000001 \n"
      "TESSMAR3: IocStatus = 4 IocLogInfo = 0\n";
  const struct {
    const char *what;
    json hooks;
    const char *word;
    U32 member;
    std::string named;  // PrintDriveUnread after an unread answer
  } cases[] = {
      {"the state page of the member at 2:0 fails, the member named", json::array({statePage}), "2:0", kDriveUnread,
       pageNamed + "TESSMAR3: Drive specified by 2:0 could not be read.\n"},
      {"the state page of the member at 2:0 fails, the other member", json::array({statePage}), "2:1", kDriveFound, ""},
      {"the state page of the member at 2:0 fails, an empty bay", json::array({statePage}), "2:9", kDriveNotFound, ""},
      {"both members fail, the one whose capacity is unread named", json::array({statePage, capacity}), "2:1",
       kDriveUnread, capacityNamed + "TESSMAR3: Drive specified by 2:1 could not be read.\n"},
      {"both members fail, the one whose state is unread named", json::array({statePage, capacity}), "2:0",
       kDriveUnread, pageNamed + "TESSMAR3: Drive specified by 2:0 could not be read.\n"},
      {"both members fail, an empty bay", json::array({statePage, capacity}), "2:9", kDriveNotFound, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    system_["hooks"] = {{"status", c.hooks}};
    open();
    ZOLLIB2_RAID_PHYSDISK_INFO member{};
    U32 found = 9;
    EXPECT_EQ(quietly([&] { found = GetPhysDiskInfoFromEncBayNum(info_, c.word, &member, sizeof member); }), "");
    EXPECT_EQ(found, c.member);
    if (found == kDriveFound) {
      EXPECT_EQ(member.DriverDeviceInfo.SlotNum, static_cast<U16>(std::stoul(c.word + 2)));
    }
    EXPECT_EQ(quietly([&] { PrintDriveUnread(c.word); }),
              c.named.empty() ? "TESSMAR3: Drive specified by " + std::string(c.word) + " could not be read.\n"
                              : c.named);
    FreeGlobalDeviceLists();
    PalMemFree(info_);
    info_ = nullptr;
    zoltest::releaseLibrary();
  }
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
