// DISPLAY, STATUS and LOCATE: the device list's room, STATUS's lines of one
// volume from its record, and the sections and LOCATE against the simulated
// IR adapter of the bundled system (controller index 1 of tessmar3).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tessmar/src/command/Commands.h"
#include "tessmar/src/command/Display.h"
#include "tessmar/src/command/TessmarTestSupport.h"

namespace {

TEST(DisplayListAppend, NeverWritesPastTheRoomAndFreesWhatIsLeftOut) {
  DEVICE_LIST room[4] = {};
  room[2].deviceInfoType = 0xEE;
  room[3].deviceInfoType = 0xEE;
  DISPLAY_DEVICE_LIST list{room, 2, 0, 0};
  for (U8 kind : {1, 2, 3, 3}) {
    // Every record is the list's; those left out are freed at once (the
    // leak checker would see them otherwise).
    void *record = PalZeroAlloc(16);
    const BOOLEAN room = list.used < 2 ? TRUE : FALSE;
    EXPECT_EQ(DisplayListAppend(&list, kind, record), room);
  }
  EXPECT_EQ(list.used, 2u);
  EXPECT_EQ(list.leftOut, 2u);
  EXPECT_EQ(room[0].deviceInfoType, 1);
  EXPECT_EQ(room[1].deviceInfoType, 2);
  EXPECT_EQ(room[2].deviceInfoType, 0xEE);
  EXPECT_EQ(room[3].deviceInfoType, 0xEE);
  EXPECT_EQ(room[2].ptrDeviceInfo, nullptr);
  PalMemFree(room[0].ptrDeviceInfo);
  PalMemFree(room[1].ptrDeviceInfo);
}

struct VolumeCase {
  const char *name;
  BOOLEAN resync, cc, bgi, enabled, inactive;
  U32 state;
  U64 total, remaining, wwid;
  BOOLEAN result;
  std::string lines;  // after the Volume ID line
};

ZOLLIB2_RAID_VOLUME_INFO volumeOf(const VolumeCase &c) {
  ZOLLIB2_RAID_VOLUME_INFO v{};
  v.RaidConfig.DevHandle = 0x1FF;
  v.RaidConfig.VolumeWWID = c.wwid;
  v.RaidStatus.ResyncInProgress = c.resync;
  v.RaidStatus.ConsistencyCheckInProgress = c.cc;
  v.RaidStatus.BackgroundInitInProgress = c.bgi;
  v.RaidStatus.VolumeEnabled = c.enabled;
  v.RaidStatus.VolumeInactive = c.inactive;
  v.RaidStatus.VolumeState = c.state;
  v.RaidStatus.TotalBlocks = c.total;
  v.RaidStatus.BlocksRemaining = c.remaining;
  return v;
}

const std::string kOptimalEnabled =
    "  Volume status                           : Enabled\n"
    "  Volume state                            : Optimal\n";
const std::string kNotQuiesced = "  Physical disk I/Os                      : Not quiesced\n";

TEST(PrintVolumeStatus, ShowsTheOperationAndItsProgress) {
  const VolumeCase cases[] = {
      {"check at 75 %", 0, 1, 0, 1, 0, 5, 1000, 250, 0, TRUE,
       "  Current operation                       : Consistency Check\n" + kOptimalEnabled + kNotQuiesced +
           "  Volume size (in sectors)                : 1000\n"
           "  Number of remaining sectors             : 250\n"
           "  Percentage complete                     : 75.00%\n"},
      {"thirds", 0, 0, 1, 1, 0, 5, 3, 2, 0, TRUE,
       "  Current operation                       : Background Init\n" + kOptimalEnabled + kNotQuiesced +
           "  Volume size (in sectors)                : 3\n"
           "  Number of remaining sectors             : 2\n"
           "  Percentage complete                     : 33.33%\n"},
      {"more remaining than total", 0, 1, 0, 1, 0, 5, 1000, 1500, 0, TRUE,
       "  Current operation                       : Consistency Check\n" + kOptimalEnabled + kNotQuiesced +
           "  Volume size (in sectors)                : 1000\n"
           "  Number of remaining sectors             : 1500\n"
           "  Percentage complete                     : -50.00%\n"},
      {"resync wins over a check", 1, 1, 0, 1, 0, 4, 10, 5, 0x600605b00e4d01ffull, TRUE,
       "  Current operation                       : Synchronize\n"
       "  Volume status                           : Enabled\n"
       "  Volume state                            : Degraded\n"
       "  Volume wwid                             : 600605b00e4d01ff\n" +
           kNotQuiesced +
           "  Volume size (in sectors)                : 10\n"
           "  Number of remaining sectors             : 5\n"
           "  Percentage complete                     : 50.00%\n"},
      {"no operation, no progress", 0, 0, 0, 1, 0, 5, 1000, 10, 0, TRUE,
       "  Current operation                       : None\n" + kOptimalEnabled + kNotQuiesced},
      {"no blocks on an enabled volume", 0, 1, 0, 1, 0, 5, 0, 0, 0, FALSE,
       "  Current operation                       : Consistency Check\n" + kOptimalEnabled + kNotQuiesced +
           "TESSMAR3: bad indicator data received from controller! total blocks = 0\n"},
      {"no blocks on a disabled volume", 0, 1, 0, 0, 1, 4, 0, 0, 0, TRUE,
       "  Current operation                       : Consistency Check\n"
       "  Volume status                           : Disabled\n"
       "  Volume state                            : Inactive, Degraded\n" +
           kNotQuiesced},
      {"unknown state", 0, 0, 0, 1, 0, 9, 0, 0, 0, TRUE,
       "  Current operation                       : None\n"
       "  Volume status                           : Enabled\n"
       "  Volume state                            : Unknown\n" +
           kNotQuiesced},
  };
  CONTROLLER_INFO ctx{};
  for (const VolumeCase &c : cases) {
    ZOLLIB2_RAID_VOLUME_INFO v = volumeOf(c);
    testing::internal::CaptureStdout();
    const BOOLEAN got = PrintVolumeStatus(&ctx, 2, &v, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_EQ(out, "IR Volume 3\n  Volume ID                               : 511\n" + c.lines) << c.name;
  }
}

class DisplayTest : public tessmartest::TessmarTest {
 public:
  nlohmann::json simState() { return state(); }

 protected:
  // DISPLAY of controller 1 into a file, which must hold what the console
  // has after the start line; the file's text.
  std::string displayIntoFile(U32 expectedResult) {
    const std::string path = dir_ + "/display.txt";
    std::vector<std::string> args = {"tessmar3", "1", "DISPLAY", path};
    std::vector<CHAR *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    U32 result = 2;
    const std::string console =
        captured([&] { result = CmndGetconfig(info_, static_cast<U32>(argv.size()), argv.data(), 0); });
    EXPECT_EQ(result, expectedResult);
    std::string file;
    if (FILE *f = std::fopen(path.c_str(), "r")) {
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.append(buffer, n);
      std::fclose(f);
    }
    EXPECT_FALSE(file.empty()) << "no file";
    EXPECT_EQ(console, "Read configuration has been initiated for controller 1\n" + file);
    return file;
  }
};

TEST_F(DisplayTest, MemberStatesAndOddBlockSizesInTheDeviceSection) {
  system_["adapters"][0]["physDisks"][0]["state"] = "Offline";
  system_["adapters"][0]["physDisks"][0]["offlineReason"] = 4;
  system_["adapters"][0]["physDisks"][1]["state"] = "Offline";
  system_["adapters"][0]["physDisks"][1]["offlineReason"] = 255;
  system_["adapters"][0]["drives"][4]["blockSize"] = 520;
  open(1);
  U32 result = 0;
  const std::string out = captured([&] { result = getPhysicalDriveConfig(info_, nullptr); });
  EXPECT_EQ(result, 1u);
  // A member offline for another reason than a request answers nothing,
  // so only its state and its inquiry fields are known.
  EXPECT_NE(out.find("  State                                   : Out of Sync (OSY)\n"
                     "  Manufacturer                            : QOVDISK \n"
                     "  Model Number                            : QS600MM0010     \n"
                     "  Firmware Revision                       : N004\n"
                     "  Serial No                               : WFL0C1D1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  State                                   : Offline Unknown (OFLU)\n"
                     "  Manufacturer                            : QOVDISK \n"
                     "  Model Number                            : QS600MM0010     \n"
                     "  Firmware Revision                       : N004\n"
                     "  Serial No                               : WFL0C1D2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Slot #                                  : 4\n"
                     "  SAS Address                             : 5000c50-0-a1b2-c311\n"
                     "  State                                   : Available (AVL)\n"
                     "  Size (in MB)/(in sectors)               : ??" "?/???\n"),
            std::string::npos)
      << out;
}

TEST_F(DisplayTest, MembersOfADisabledVolumeAreNotListed) {
  system_["adapters"][0]["volumes"][0]["enabled"] = false;
  open(1);
  U32 result = 0;
  const std::string out = captured([&] { result = getPhysicalDriveConfig(info_, nullptr); });
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(out.find("WFL0C1D1"), std::string::npos) << out;
  EXPECT_EQ(out.find("WFL0C1D2"), std::string::npos) << out;
  EXPECT_NE(out.find("  Slot #                                  : 2\n"
                     "  SAS Address                             : 5000c50-0-a1b2-c309\n"
                     "  State                                   : Hot Spare (HSP)\n"),
            std::string::npos)
      << out;
}

TEST_F(DisplayTest, AFullNameIsBoundedAndPrimaryBootWins) {
  system_["adapters"][0]["volumes"][0]["name"] = "ABCDEFGHIJKLMNOP";
  // The volume is both the primary and the alternate boot device.
  system_["adapters"][0]["pages"]["bios.2"] = {
      {"current",
       {{{"offset", 28}, {"hex", "05"}},
        {{"offset", 32}, {"hex", "ff014d0eb0050660"}},
        {{"offset", 56}, {"hex", "05"}},
        {{"offset", 60}, {"hex", "ff014d0eb0050660"}}}}};
  open(1);
  U32 result = 0;
  const std::string out = captured([&] { result = getLogicalDriveConfig(info_, nullptr); });
  EXPECT_EQ(result, 1u);
  EXPECT_NE(out.find("  Volume Name                             : ABCDEFGHIJKLMNOP\n"
                     "  Status of volume                        : Okay (OKY)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Boot                                    : Primary\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Alternate"), std::string::npos) << out;
}

TEST_F(DisplayTest, AFileGetsEverySectionLineAndTheConsoleTheStartLine) {
  open(1);
  const std::string file = displayIntoFile(1u);
  const std::string rule = "------------------------------------------------------------------------\n";
  ASSERT_GE(file.size(), rule.size());
  EXPECT_EQ(file.substr(file.size() - rule.size()), rule);
}

// A report that goes on past reads it could not make: the file has what
// the console has after its start line, the lines naming each read too
// (a device walk, a member page, the enclosure walk).
TEST_F(DisplayTest, AFileHoldsTheLinesThatNameAFailedRead) {
  system_["hooks"] = {{"status", nlohmann::json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "sasDevice.0"},
                                                {"action", 1}, {"address", "0x00000017"}, {"iocStatus", "0x0004"}},
                                               {{"adapter", 0}, {"function", "0x04"}, {"page", "raidPhysDisk.1"},
                                                {"action", 1}, {"iocStatus", "0x0004"}},
                                               {{"adapter", 0}, {"function", "0x04"}, {"page", "enclosure.0"},
                                                {"action", 1}, {"address", "0x00000001"}, {"iocStatus", "0x0004"}}})}};
  open(1);
  const std::string file = displayIntoFile(0u);
  for (const char *named : {"TESSMAR3: failure reading SAS Device Page 0 (page address 0x00000017); ZOLLIB Status = "
                            "0x00000001 \nTESSMAR3: IocStatus = 4 IocLogInfo = 0\n",
                            "TESSMAR3: failure getting RAID PhysDisk Info; PhysDisk Index = 1, ZOLLIB Status = "
                            "0x00000001 \n",
                            "TESSMAR3: failure reading SAS Enclosure Page 0; ZOLLIB Status = 0x00000001 \n"})
    EXPECT_NE(file.find(named), std::string::npos) << named << "\n" << file;
}

// A volume whose names and then its state cannot be read is shown with
// both marked, the rest as read; DISPLAY fails.
TEST_F(DisplayTest, AVolumeWhoseNamesAndStateAreUnreadShowsBothMarked) {
  system_["hooks"] = {{"status", nlohmann::json::array({{{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.1"},
                                                {"action", 1}, {"address", "0x100001FF"}, {"iocStatus", "0x0004"}},
                                               {{"adapter", 0}, {"function", "0x04"}, {"page", "raidVolume.0"},
                                                {"action", 1}, {"address", "0x100001FF"}, {"iocStatus", "0x0004"},
                                                {"after", 2}, {"count", 1}}})}};
  open(1);
  const std::string file = displayIntoFile(0u);
  for (const char *shown : {"  Volume ID                               : 511\n"
                            "  Volume Name                             : Unread\n"
                            "  Status of volume                        : Unread\n"
                            "  Volume wwid                             : Unread\n"
                            "  RAID level                              : RAID1\n",
                            "TESSMAR3: failure reading RAID Volume Page 1 (page address 0x100001ff); ZOLLIB Status = "
                            "0x00000001 \n"})
    EXPECT_NE(file.find(shown), std::string::npos) << shown << "\n" << file;
}

// A block from a record whose texts fill their fields: each is bounded by
// its field (a unit serial number without terminator and a length beyond
// it, a GUID length above 32); zero bytes add nothing; the serial number
// keeps letters and digits. A device the firmware does not know gets no
// protocol lines.
TEST_F(DisplayTest, ABlockKeepsEveryTextInsideItsField) {
  open(1);
  struct GuidCase {
    U8 codeSet;
    U32 length;
    const char *bytes;
    std::string shown;
  };
  std::string hex32;
  char bytes32[33] = {};
  for (int i = 0; i < 32; ++i) {
    bytes32[i] = static_cast<char>(0xA0 + i);
    char two[3];
    std::snprintf(two, sizeof two, "%02x", 0xA0 + i);
    hex32 += two;
  }
  const GuidCase guids[] = {
      {1, 40, bytes32, hex32}, {2, 8, "AB CD EF", "ABCDEF"}, {1, 0, "", "N/A"}, {3, 4, "WXYZ", ""},
  };
  for (const GuidCase &g : guids) {
    auto *record = static_cast<ZOLLIB2_DEVICE_INFO *>(PalZeroAlloc(sizeof(ZOLLIB2_DEVICE_INFO)));
    ZOLLIB2_DRIVER_DEVICE_INFO &d = record->DriverDeviceInfo;
    d.EnclosureNum = 9;
    d.SlotNum = 65535;
    d.SASAddress = 0x5000c500a1b2c3d4ull;
    d.InternalDevHandle = 0x7FF;
    std::memcpy(d.inquiryData + 8, "AB\0DEFGH", 8);
    std::memcpy(d.inquiryData + 16, "0123456789ABCDEF", 16);
    std::memcpy(d.inquiryData + 32, "R1\0\0", 4);
    std::memcpy(d.inquiryData + 36, " 12-AB cd__XY 9    ", 20);
    std::memset(d.UnitSerialNumber, 'U', sizeof d.UnitSerialNumber);
    d.UnitSerialNumberLength = 500;
    d.BytesPerBlock = 4096;
    d.NumBlocks = 1000;
    d.Capacity = 4096ull * 1000;
    d.CodeSet = g.codeSet;
    d.GuidLength = g.length;
    std::memcpy(d.GloballyUniqueId, g.bytes, std::strlen(g.bytes));
    DEVICE_LIST entry{1, record};
    BOOLEAN fru = FALSE;
    const std::string out = captured([&] { fru = PrintDeviceBlock(info_, entry, nullptr); });
    PalMemFree(record);
    EXPECT_EQ(fru, TRUE);
    EXPECT_EQ(out,
              "\nDevice is a Hard disk\n"
              "  Enclosure #                             : 9\n"
              "  Slot #                                  : 65535\n"
              "  SAS Address                             : 5000c50-0-a1b2-c3d4\n"
              "  State                                   : Ready (RDY)\n"
              "  Size (in MB)/(in sectors)               : 3/1000\n"
              "  Manufacturer                            : ABDEFGH\n"
              "  Model Number                            : 0123456789ABCDEF\n"
              "  Firmware Revision                       : R1\n"
              "  Serial No                               : 12ABcdXY9\n"
              "  Unit Serial No(VPD)                     : " +
                  std::string(128, 'U') +
                  "\n"
                  "  GUID                                    : " +
                  g.shown + "\n")
        << int(g.codeSet) << " " << g.length;
  }
}

// 600 more disks than the list holds: the first 512 the library lists are
// shown, sorted; the members and the hot spare find no room and are left
// out; nothing is written past the list.
TEST_F(DisplayTest, SixHundredDevicesFillTheListAndTheRestIsLeftOut) {
  nlohmann::json &a = system_["adapters"][0];
  // Room for more device handles; the volume takes the top one.
  a["facts"]["maxDevHandle"] = "0x03FF";
  a["volumes"][0]["handle"] = "0x03FF";
  for (auto &d : a["physDisks"])
    if (d["volume"] == "0x01FF") d["volume"] = "0x03FF";
  const nlohmann::json enclosure = a["enclosures"][0];
  const nlohmann::json disk = a["drives"][4];
  constexpr int kEnclosures = 5, kSlots = 120, kDisks = 595;
  for (int e = 0; e < kEnclosures; ++e) {
    nlohmann::json en = enclosure;
    en.erase("enclosureHandle");
    en.erase("expanderHandle");
    en["deviceId"] = 700 + e;
    en["slots"] = kSlots;
    en["slotControl"] = std::vector<int>(kSlots, 0);
    en["position"] = e + 2;
    char address[24];
    std::snprintf(address, sizeof address, "0x500605b00e4d5c%02x", 0x30 + 2 * e);
    en["sasAddress"] = address;
    std::snprintf(address, sizeof address, "0x500605b00e4d5c%02x", 0x31 + 2 * e);
    en["expanderSasAddress"] = address;
    a["enclosures"].push_back(en);
  }
  // Disk i gets a handle the lower the later it comes, so the library
  // lists the last ones first.
  for (int i = 0; i < kDisks; ++i) {
    nlohmann::json d = disk;
    d["deviceId"] = 30 + (kDisks - 1 - i);
    d["enclosure"] = 700 + i / kSlots;
    d["slot"] = i % kSlots;
    char text[24];
    std::snprintf(text, sizeof text, "0x5000c500b1%06x", 0x100000 + i);
    d["sasAddress"] = text;
    std::snprintf(text, sizeof text, "T%07d", i);
    d["serial"] = text;
    a["drives"].push_back(d);
  }
  open(1);
  U32 result = 0;
  const std::string out = captured([&] { result = getPhysicalDriveConfig(info_, nullptr); });
  EXPECT_EQ(result, 1u);
  EXPECT_NE(out.find("------------------------------------------------------------------------\n"
                     "NOTE : Displaying first 512 devices out of 605 devices found\n \nInitiator at ID #7\n"),
            std::string::npos);
  // 512 blocks, in enclosure and slot order.
  size_t blocks = 0;
  std::pair<int, int> last{-1, -1};
  bool sorted = true;
  for (size_t at = out.find("\nDevice is a "); at != std::string::npos; at = out.find("\nDevice is a ", at + 1)) {
    ++blocks;
    const size_t e = out.find("  Enclosure #                             : ", at);
    const size_t sl = out.find("  Slot #                                  : ", at);
    ASSERT_NE(e, std::string::npos);
    ASSERT_NE(sl, std::string::npos);
    const std::pair<int, int> place{std::stoi(out.substr(e + 44)), std::stoi(out.substr(sl + 44))};
    sorted = sorted && place >= last;
    last = place;
  }
  EXPECT_EQ(blocks, 512u);
  EXPECT_TRUE(sorted);
  // The disks listed first (the highest serial numbers) are shown, those
  // the library lists last are not; members and the hot spare found no room.
  EXPECT_NE(out.find("Serial No                               : T0000594\n"), std::string::npos);
  EXPECT_EQ(out.find("Serial No                               : T0000000\n"), std::string::npos);
  EXPECT_EQ(out.find("WFL0C1D"), std::string::npos);
}

// The LOCATE wait: the indicator is on while the program sleeps, and off
// after it.
std::vector<U32> gSleeps;
std::vector<nlohmann::json> gSeen;

TEST_F(DisplayTest, ATimedLocateSleepsWithTheIndicatorOnThenTurnsItOff) {
  open(1);
  static DisplayTest *self = nullptr;
  self = this;
  gSleeps.clear();
  gSeen.clear();
  void (*const saved)(U32) = gPalSleep;
  gPalSleep = [](U32 seconds) {
    gSleeps.push_back(seconds);
    gSeen.push_back(self->simState()["adapters"][0]["slotStatus"]);
  };
  std::vector<std::string> args = {"tessmar3", "1", "LOCATE", "2:2", "on", "Wait", "60"};
  std::vector<CHAR *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  U32 result = 0;
  const std::string out = captured([&] { result = CmndLocate(info_, static_cast<U32>(argv.size()), argv.data(), 0); });
  gPalSleep = saved;
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(out,
            "TESSMAR3: LOCATE command completed successfully.\n"
            "TESSMAR3: LOCATE command completed successfully.\n");
  ASSERT_EQ(gSleeps.size(), 1u);
  EXPECT_EQ(gSleeps[0], 60u);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0]["2:2"], "0x00020001");
  EXPECT_EQ(state()["adapters"][0]["slotStatus"]["2:2"], "0x00000001");
}

}  // namespace
