// DISPLAY, STATUS and LOCATE: the device list's room, STATUS's lines of one
// volume from its record, and the sections and LOCATE against the simulated
// IR adapter of the bundled system (controller index 1 of tessmar3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessmar/Commands.h"
#include "tessmar/Display.h"
#include "tessmar/TessmarTestSupport.h"

namespace {

// Checks the display code at two levels. The first tests call DisplayListAppend and
// PrintVolumeStatus on records built by hand. The DisplayTest tests run whole sections or commands
// against a simulated adapter: they edit the system_ JSON where a case needs it, then call
// open(1), then capture the printed text and compare it. Expected texts are literal, column
// spacing included, so a change to the output layout must be repeated here. The LOCATE test also
// swaps the global sleep hook and must put it back.
TEST(DisplayListAppend, NeverWritesPastTheRoomAndFreesWhatIsLeftOut) {
  // Four entries, though the list below is told of two. The last two hold the marker 0xEE, so a
  // write past the stated room shows up as a changed marker.
  DEVICE_LIST room[4] = {};
  room[2].deviceInfoType = 0xEE;
  room[3].deviceInfoType = 0xEE;
  DISPLAY_DEVICE_LIST list{room, 2, 0, 0};
  for (U8 kind : {1, 2, 3, 3}) {
    // Every record is the list's; those left out are freed at once (the
    // leak checker would see them otherwise).
    void *record = PalZeroAlloc(16);
    // Worked out before the append, which changes list.used: the first two calls must return TRUE,
    // the last two FALSE.
    const BOOLEAN room = list.used < 2 ? TRUE : FALSE;
    EXPECT_EQ(DisplayListAppend(&list, kind, record), room);
  }
  EXPECT_EQ(list.used, 2u);
  EXPECT_EQ(list.leftOut, 2u);
  EXPECT_EQ(room[0].deviceInfoType, 1);
  EXPECT_EQ(room[1].deviceInfoType, 2);
  EXPECT_EQ(room[2].deviceInfoType, 0xEE);
  EXPECT_EQ(room[3].deviceInfoType, 0xEE);
  // Still null from the initialiser, so no pointer to a freed record was left behind.
  EXPECT_EQ(room[2].ptrDeviceInfo, nullptr);
  // The two records that fitted remain allocated, and the test has to free them itself.
  PalMemFree(room[0].ptrDeviceInfo);
  PalMemFree(room[1].ptrDeviceInfo);
}

// One row of the PrintVolumeStatus table. The rows are filled by position, so a reordered or
// inserted field shifts the values of all of them.
struct VolumeCase {
  const char *name;
  BOOLEAN resync, cc, bgi, enabled, inactive;
  U32 state;
  U64 total, remaining, wwid;
  BOOLEAN result;
  std::string lines;  // after the Volume ID line
};

// Builds the record a row describes. The fixed handle 0x1FF is what the output shows as Volume ID
// 511; fields not set here stay zero.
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

// Lines shared by the rows with an enabled volume in state 5.
const std::string kOptimalEnabled =
    "  Volume status                           : Enabled\n"
    "  Volume state                            : Optimal\n";
const std::string kNotQuiesced = "  Physical disk I/Os                      : Not quiesced\n";

// The percentage is (total - remaining) / total: 1000 and 250 give 75.00, 3 and 2 give 33.33. With
// 1500 remaining of 1000 it must come out as -50.00, so the subtraction may not wrap round as
// unsigned. Without a running operation no progress lines appear, even when block counts are set.
// A total of 0 during an operation gives FALSE on an enabled volume, but on a disabled one just
// leaves the progress out. The wwid line appears only in the row with a nonzero wwid.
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
    // The index counts from 0 and the heading from 1, so 2 prints as "IR Volume 3".
    const BOOLEAN got = PrintVolumeStatus(&ctx, 2, &v);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.result) << c.name;
    // Compares the whole text, so an extra line fails a row as surely as a missing one.
    EXPECT_EQ(out, "IR Volume 3\n  Volume ID                               : 511\n" + c.lines) << c.name;
  }
}

class DisplayTest : public tessmartest::TessmarTest {
 public:
  // Public, so that the sleep hook below can read the simulator's state through a plain
  // DisplayTest pointer.
  nlohmann::json simState() { return state(); }
};

// Two offline members differ only in their reason: 4 must print as OSY and 255 as OFLU. The drive
// with 520-byte blocks must still be listed, with question marks in place of its sizes.
TEST_F(DisplayTest, MemberStatesAndOddBlockSizesInTheDeviceSection) {
  system_["adapters"][0]["physDisks"][0]["state"] = "Offline";
  system_["adapters"][0]["physDisks"][0]["offlineReason"] = 4;
  system_["adapters"][0]["physDisks"][1]["state"] = "Offline";
  system_["adapters"][0]["physDisks"][1]["offlineReason"] = 255;
  system_["adapters"][0]["drives"][4]["blockSize"] = 520;
  open(1);
  // Starts at 0 because success is 1, so a result that was never set cannot pass.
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

// The two members are recognised by their serial numbers, which must not appear anywhere in the
// section.
TEST_F(DisplayTest, MembersOfADisabledVolumeAreNotListed) {
  system_["adapters"][0]["volumes"][0]["enabled"] = false;
  open(1);
  U32 result = 0;
  const std::string out = captured([&] { result = getPhysicalDriveConfig(info_, nullptr); });
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(out.find("WFL0C1D1"), std::string::npos) << out;
  EXPECT_EQ(out.find("WFL0C1D2"), std::string::npos) << out;
  // The hot spare must still be there; without this check, empty output would satisfy the two
  // searches above.
  EXPECT_NE(out.find("  Slot #                                  : 2\n"
                     "  SAS Address                             : 5000c50-0-a1b2-c309\n"
                     "  State                                   : Hot Spare (HSP)\n"),
            std::string::npos)
      << out;
}

// The name has 16 characters, and the expected text goes straight on to a newline and the status
// line, so stray bytes read after the name would break the match.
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
  // Searches the whole output: the second boot match must not add a line of its own.
  EXPECT_EQ(out.find("Alternate"), std::string::npos) << out;
}

// Runs the command with a path as its last argument, then reads that file back and compares it
// with the captured console text.
TEST_F(DisplayTest, AFileGetsEverySectionLineAndTheConsoleTheStartLine) {
  open(1);
  const std::string path = dir_ + "/display.txt";
  std::vector<std::string> args = {"tessmar3", "1", "DISPLAY", path};
  std::vector<CHAR *> argv;
  // The pointers lead into the strings of args, which must therefore stay alive and unchanged
  // until the command has returned.
  for (std::string &a : args) argv.push_back(a.data());
  U32 result = 0;
  const std::string out =
      captured([&] { result = CmndGetconfig(info_, static_cast<U32>(argv.size()), argv.data(), 0); });
  EXPECT_EQ(result, 1u);
  FILE *f = std::fopen(path.c_str(), "r");
  // An ASSERT, since the reads below need an open file.
  ASSERT_NE(f, nullptr);
  std::string file;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.append(buffer, n);
  std::fclose(f);
  // The console shows the start line followed by the same text the file received; the start line
  // itself is not in the file.
  EXPECT_EQ(out, "Read configuration has been initiated for controller 1\n" + file);
  const std::string rule = "------------------------------------------------------------------------\n";
  // The closing rule must be the last thing in the file, which shows that the end of the output
  // reached it.
  EXPECT_EQ(file.substr(file.size() - rule.size()), rule);
}

// The LOCATE wait: the indicator is on while the program sleeps, and off
// after it.
std::vector<U32> gSleeps;
// A snapshot of the slot states for each sleep. It is global, like gSleeps, because the hook is a
// plain function pointer and its lambda can capture nothing.
std::vector<nlohmann::json> gSeen;

TEST_F(DisplayTest, ATimedLocateSleepsWithTheIndicatorOnThenTurnsItOff) {
  open(1);
  // Static for the same reason: a lambda without captures can still use it.
  static DisplayTest *self = nullptr;
  self = this;
  // The globals outlive the test, so a repeated run in the same process would otherwise find old
  // entries.
  gSleeps.clear();
  gSeen.clear();
  void (*const saved)(U32) = gPalSleep;
  // Records the requested seconds and returns at once, so the test does not wait a minute. The
  // state is read here because this is the moment between switching on and switching off.
  gPalSleep = [](U32 seconds) {
    gSleeps.push_back(seconds);
    gSeen.push_back(self->simState()["adapters"][0]["slotStatus"]);
  };
  std::vector<std::string> args = {"tessmar3", "1", "LOCATE", "2:2", "on", "Wait", "60"};
  std::vector<CHAR *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  U32 result = 0;
  const std::string out = captured([&] { result = CmndLocate(info_, static_cast<U32>(argv.size()), argv.data(), 0); });
  // Restored before the checks, because a failing ASSERT leaves the test early and later tests
  // would keep the hook.
  gPalSleep = saved;
  EXPECT_EQ(result, 1u);
  // One success line for switching on and one for switching off after the wait.
  EXPECT_EQ(out,
            "TESSMAR3: LOCATE command completed successfully.\n"
            "TESSMAR3: LOCATE command completed successfully.\n");
  // Both size checks are ASSERTs because the lines after them index element 0.
  ASSERT_EQ(gSleeps.size(), 1u);
  EXPECT_EQ(gSleeps[0], 60u);
  ASSERT_EQ(gSeen.size(), 1u);
  // During the sleep the slot reads 0x00020001, afterwards 0x00000001: the bit 0x00020000 is gone
  // again and the rest is unchanged.
  EXPECT_EQ(gSeen[0]["2:2"], "0x00020001");
  EXPECT_EQ(state()["adapters"][0]["slotStatus"]["2:2"], "0x00000001");
}

}  // namespace
