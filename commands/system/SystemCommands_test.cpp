// The pieces of the battery, event, firmware and security commands that
// need no controller: time texts, event texts, media-error lines and files,
// image headers and versions, the image listing's scan, the security-text
// rule.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "model/element/ArraySpaceInfo.h"
#include "cli/services/FileIO.h"
#include "cli/services/ReplacementFile.h"
#include "cli/framework/RVCliRootCp.h"
#include "commands/system/ControllerTime.h"
#include "commands/system/CtFlshCp.h"
#include "commands/system/FlashImage.h"
#include "commands/system/FlashSession.h"
#include "commands/system/ScrtyCp.h"
#include "commands/system/ShowSystemCp.h"
#include "commands/system/StBbuCp.h"
#include "commands/system/SwEvtCp.h"
#include "commands/system/testsupport/FirmwareImageBuilder.h"

namespace {

// Runs a test in a time zone; the zone of the process is restored after.
class Zone {
 public:
  // getenv hands out a pointer into the environment, which the setenv below may invalidate, so the
  // old value is copied into old_ first. tzset makes the C library read the new TZ. The setting is
  // process-wide, so a Zone must not overlap with other threads that convert local times.
  explicit Zone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // TZ is removed again if it was not set before, because an unset TZ and an empty one mean
  // different zones. Without the second tzset the library could keep the test's zone for the tests
  // that follow.
  ~Zone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Seconds since 2000-01-01 of a UTC date.
std::uint32_t at(int year, int month, int day, int hour, int minute, int second) {
  // EXPECT_TRUE records a failed conversion but does not stop the test; the caller then goes on
  // with 0.
  std::uint32_t out = 0;
  EXPECT_TRUE(controllertime::secondsSince2000(year, month, day, hour, minute, second, &out));
  return out;
}

// The buffer is 21 bytes because a full text such as "2019/01/05  10:40:00" has 20 characters,
// with two spaces in the middle, plus the terminator.
std::string learnText(std::uint32_t time) {
  char text[21] = {};
  controllertime::formatLearnTime(time, text);
  return text;
}

TEST(ControllerTime, LearnTimeTexts) {
  EXPECT_EQ(learnText(0), "None");
  // 600000000 s is 6944 days and 38400 s. 2000 to 2018 take 6940 days, which leaves 5 January
  // 2019, and 38400 s is 10:40:00.
  EXPECT_EQ(learnText(600000000), "2019/01/05  10:40:00");
  // A top byte of 0xFF marks a relative time. The low 24 bits, 0x015FCD, are 90061 s, or 1 day, 1
  // hour, 1 minute and 1 second, counted from 9999/01/01.
  EXPECT_EQ(learnText(0xFF015FCD), "9999/01/02  01:01:01");
  // 29 February of a leap year and the last second before the relative mark.
  EXPECT_EQ(learnText(at(2024, 2, 29, 23, 59, 59)), "2024/02/29  23:59:59");
  // One more would be 0xFF000000, whose top byte makes it a relative time.
  EXPECT_EQ(learnText(0xFEFFFFFF), "2135/07/28  02:07:59");
  std::uint32_t out = 0;
  // Dates before 2000 cannot be expressed in an unsigned count, and month 13 and hour 24 must fail
  // rather than roll over into the next year or day.
  EXPECT_FALSE(controllertime::secondsSince2000(1999, 12, 31, 0, 0, 0, &out));
  EXPECT_FALSE(controllertime::secondsSince2000(2019, 13, 1, 0, 0, 0, &out));
  EXPECT_FALSE(controllertime::secondsSince2000(2019, 1, 1, 24, 0, 0, &out));
}

TEST(ControllerTime, EventTimesInSummerAreShownWithoutTheDaylightSavingHour) {
  {
    // The inner block ends this zone before the next one starts, so the second Zone saves and
    // later restores the TZ of the process, not "UTC".
    Zone zone("UTC");
    EXPECT_EQ(getDstOffsetSeconds(), 0);
    EXPECT_EQ(controllertime::eventTimeText(at(2019, 7, 1, 12, 0, 0)), "Mon Jul  1 12:00:00 2019\n");
  }
  // In a POSIX zone text the sign is reversed: CET-1 lies one hour east of UTC. Summer time runs
  // from the last Sunday of March to the last Sunday of October, so July and January fall on
  // different sides.
  Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // The offset has to come from the rules of the zone, not from today's date, or this would pass
  // in one half of the year and fail in the other.
  EXPECT_EQ(getDstOffsetSeconds(), 3600);
  // Summer: one hour earlier than the plain local time of base + stamp.
  EXPECT_EQ(controllertime::eventTimeText(at(2019, 7, 1, 12, 0, 0)), "Mon Jul  1 12:00:00 2019\n");
  // Winter: the plain local time.
  EXPECT_EQ(controllertime::eventTimeText(at(2019, 1, 7, 12, 0, 0)), "Mon Jan  7 12:00:00 2019\n");
}

// The weekday counts from 0 for Sunday: asked on Saturday 8 June for day 0, hour 1, the answer is
// 9 June 01:00. An hour already past moves the result a full week on, as from Monday 3 June 11:00
// to 10 June 10:00. Twenty seconds into the wanted hour gives -1, while five minutes into it gives
// next week.
TEST(BatterySettings, NextLearnTimeOfADayAndHour) {
  Zone zone("UTC");
  struct Case {
    std::uint32_t now;
    int day, hour;
    int result;
    std::uint32_t next;
  } cases[] = {
      // 2019-06-03 is a Monday.
      {at(2019, 6, 3, 9, 30, 0), 1, 10, 0, at(2019, 6, 3, 10, 0, 0)},
      {at(2019, 6, 3, 10, 0, 20), 1, 10, -1, 0},
      {at(2019, 6, 3, 10, 5, 0), 1, 10, 0, at(2019, 6, 10, 10, 0, 0)},
      {at(2019, 6, 3, 11, 0, 0), 1, 10, 0, at(2019, 6, 10, 10, 0, 0)},
      {at(2019, 6, 3, 11, 0, 0), 3, 0, 0, at(2019, 6, 5, 0, 0, 0)},
      {at(2019, 6, 8, 23, 0, 0), 0, 1, 0, at(2019, 6, 9, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    std::uint32_t next = 0;
    EXPECT_EQ(StBbuCp::nextLearnTime(c.now, c.day, c.hour, &next), c.result) << c.now;
    // The output is compared for successful cases alone; the 0 in the -1 row is a filler, not an
    // expected value.
    if (c.result == 0) {
      EXPECT_EQ(next, c.next) << c.now;
    }
  }
}

// ---- event texts ----

VZ_EVT_DETAIL event(std::uint8_t argType, std::initializer_list<std::pair<std::size_t, std::vector<std::uint8_t>>> args) {
  // Zeroing the record matters: arguments a case does not set read as 0, and texts copied in
  // without a terminator are ended by the zero bytes behind them.
  VZ_EVT_DETAIL e{};
  e.seqNum = 0x1234;
  // The top byte 0xFF makes this a time since the last reboot, and 0x12C is the 300 that kHeader
  // expects. The values set here and the text of kHeader have to be changed together.
  e.timeStamp = 0xFF00012C;
  e.code = 0x71;
  e.locale = 0x02;
  e.eventClass = -1;
  e.argType = argType;
  std::strcpy(e.description, "Something happened");
  for (const auto& [offset, bytes] : args) {
    // The offset counts from the start of the record, not from args, which begins at 32. Nothing
    // checks the range here, so a case must keep offset plus size inside the record.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&e) + offset, bytes.data(), bytes.size());
  }
  return e;
}

const std::string kHeader =
    "\n\nseqNum: 0x00001234\nSeconds since last reboot: 300\nCode: 0x00000071\nClass: -1\nLocale: 0x02\n"
    "Event Description: Something happened\nEvent Data:\n===========\n";

// Low byte first, independent of the byte order of the host: 0x1e27 becomes 27 1e.
std::vector<std::uint8_t> le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
std::vector<std::uint8_t> le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// The low 32-bit half goes in front of the high one, so the eight bytes are little-endian as a
// whole.
std::vector<std::uint8_t> le64(std::uint64_t v) {
  std::vector<std::uint8_t> out = le32(static_cast<std::uint32_t>(v));
  std::vector<std::uint8_t> high = le32(static_cast<std::uint32_t>(v >> 32));
  out.insert(out.end(), high.begin(), high.end());
  return out;
}
std::vector<std::uint8_t> bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

TEST(EventText, EveryArgumentTypeHasItsLines) {
  const std::string drive = "Device ID: 9\nEnclosure Index: 1\nSlot Number: 4\n";
  // The device ID takes the first two bytes, low byte first; the enclosure index and the slot
  // number take one byte each.
  const std::vector<std::uint8_t> driveAt = {9, 0, 1, 4};
  struct Case {
    VZ_EVT_DETAIL e;
    // The text expected behind kHeader. An empty one means that not even "None" follows, as for
    // type 14, while types 0, 7 and 99 do give "None". Values within a case mostly differ, so that
    // two swapped fields show up.
    std::string lines;
  } cases[] = {
      {event(0, {}), "None\n"},
      {event(2, {{32, le16(3)}}), "Target Id: 3\n"},
      {event(3, {{32, le16(3)}, {36, le32(7)}}), "LD Count: 7\nTarget Id: 3\n"},
      {event(4, {{32, le64(123456789012ULL)}, {40, le16(2)}}), "LBA: 123456789012\nTarget Id: 2\n"},
      {event(5, {{32, le16(1)}, {36, le32(4)}, {40, le32(5)}}), "Previous Owner: 4\nNew Owner: 5\nTarget Id: 1\n"},
      {event(6, {{32, le64(10)}, {40, le64(20)}, {48, le16(1)}, {52, driveAt}}),
       "VD LBA: 10\nPD LBA: 20\nTarget Id: 1\n" + drive},
      {event(7, {}), "None\n"},
      {event(8, {{32, le16(1)}, {36, le32(3)}, {40, le32(2)}}), "Target Id: 1\nPrevious state: 3\nNew state: 2\n"},
      {event(9, {{32, le64(77)}, {40, le16(4)}}), "Target Id: 4\nStrip: 77\n"},
      {event(10, {{32, driveAt}}), drive},
      {event(11, {{32, driveAt}, {36, le32(6)}}), drive + "Error: 6\n"},
      {event(12, {{32, le64(99)}, {40, driveAt}}), drive + "LBA: 99\n"},
      {event(13, {{32, le64(99)}, {40, driveAt}, {44, le16(2)}}), drive + "Target Id: 2\nLBA: 99\n"},
      {event(14, {{32, driveAt}}), ""},
      {event(15, {{32, driveAt}, {36, le32(0)}, {40, le32(24)}}), drive + "Previous state: 0\nNew state: 24\n"},
      {event(16, {{32, le16(0x1e27)}, {34, le16(0x14)}, {36, le16(0x1e27)}, {38, le16(0x9461)}}),
       "VendorId: 1e27\nDeviceId: 14\nSubVendorId: 1e27\nSubDeviceId: 9461\n"},
      {event(17, {{32, le32(30)}}), "Rate: 30\n"},
      {event(18, {{32, bytes("hello")}}), "String: hello\n"},
      {event(20, {{32, le32(0xAB)}, {36, le32(0xCD)}, {40, bytes("ecc")}}),
       "ECAR Register: 0x000000ab\nELOG Register: 0x000000cd\nDescription: ecc\n"},
      {event(22, {{32, driveAt}, {40, {5}}, {43, {2}}, {44, le16(3)}, {46, le16(8)}}),
       drive + "Spare Type: Dedicated  Enclosure Affinity\nArrays Dedicated to:3 8 \n"},
      {event(23, {{32, driveAt}, {36, le32(2)}}), drive + "Index: 2\n"},
      {event(24, {{32, le32(3)}, {36, bytes("walk")}}), "Pass Count: 3\nDiag Name : walk\n"},
      {event(25, {{32, le32(1)}, {36, le32(512)}, {40, {0xAA, 0x55}}, {44, bytes("mem")}}),
       "Pass Count: 1\nOffset of Failure: 512\nGood Data: 170\nBad Data: 85\nDiag Name : mem\n"},
      {event(26, {{32, le64(0x100000000ULL)}, {40, le64(5)}, {48, driveAt}}),
       drive + "Bad LBA     : 4294967296\nRemapped LBA: 5\n"},
      {event(27, {{32, le32(1)}, {36, le32(3)}}), "Port: 1\nPhy : 3\n"},
      {event(28, {{32, driveAt}, {36, le32(2)}, {40, le32(1)}}), drive + "Array: 2\nRow: 1\n"},
      {event(29, {{32, le16(9)}, {34, le16(252)}, {36, {1, 4}}, {40, le64(0x5000c500aabbccddULL)}, {48, le64(0x5000c500aabbccdeULL)}}),
       "Device ID: 9\nEnclosure Device ID: 252\nEnclosure Index: 1\nSlot Number: 4\nSAS Address 1: 5000c500aabbccdd\n"
       "SAS Address 2: 5000c500aabbccde\n"},
      {event(34, {{36, le32(1)}}), "Redundant path is 1 \n"},
      {event(99, {}), "None\n"},
  };
  for (const Case& c : cases) {
    // The flag must make no difference for these types, in contrast to the media-error type tested
    // further down. The cast to int prints the type as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(SwEvtCp::eventText(c.e, true), kHeader + c.lines) << int(c.e.argType);
    EXPECT_EQ(SwEvtCp::eventText(c.e, false), kHeader + c.lines) << int(c.e.argType);
  }
}

TEST(EventText, CdbSenseAndPropertiesLines) {
  // Offset 36 holds the CDB length and 37 the sense length; the data start at 40 and 56. Each byte
  // is printed with four hex digits, so 0x28 becomes "0028", and zero bytes within the length are
  // printed too.
  VZ_EVT_DETAIL cdb = event(1, {{32, {9, 0, 1, 4}}, {36, {6, 18}}, {40, {0x28, 0x01}}, {56, {0x70, 0x00, 0x03}}});
  const std::string text = SwEvtCp::eventText(cdb, true);
  EXPECT_NE(text.find("CDB Length: 6\nCDB Data:\n0028 0001 0000 "), std::string::npos) << text;
  EXPECT_NE(text.find("Sense Length: 18\nSense Data:\n0070 0000 0003 0000 "), std::string::npos) << text;

  // The two property blocks are 32 bytes each, the old one at offset 36 and the new one right
  // behind it at 68.
  std::vector<std::uint8_t> before(32, 0), after(32, 0);
  std::memcpy(before.data() + 4, "old", 3);
  // The numbers 1 to 4 tell neighbouring bytes apart, since the text prints them in another order:
  // byte 21 is the access policy, 23 the current, 20 the default and 22 the disk cache policy.
  // Byte 24 is NoBgi.
  before[20] = 1, before[21] = 2, before[22] = 3, before[23] = 4, before[24] = 1;
  // The name fills all 16 bytes of its field and leaves no room for a terminator, so its length
  // must come from the field.
  std::memcpy(after.data() + 4, "sixteencharsname", 16);
  VZ_EVT_DETAIL props = event(21, {{32, le16(2)}, {36, before}, {68, after}});
  EXPECT_EQ(SwEvtCp::eventText(props, false),
            kHeader + "Target Id: 2\nPrevious LD Properties\nAccess Policy: 2\nCurrent Cache Policy: 4\n"
                      "Default Cache Policy: 1\nDisk Cache Policy: 3\nName: old\nNoBgi: 1\nNew LD Properties\n"
                      "Access Policy: 0\nCurrent Cache Policy: 0\nDefault Cache Policy: 0\nDisk Cache Policy: 0\n"
                      "Name: sixteencharsname\nNoBgi: 0\n");
}

TEST(EventText, SpareListStaysInsideTheArguments) {
  // An array count beyond the arguments lists only what they hold.
  VZ_EVT_DETAIL spare = event(22, {{32, {9, 0, 1, 4}}, {40, {0}}, {43, {255}}});
  const std::string text = SwEvtCp::eventText(spare, true);
  const std::size_t list = text.find("Arrays Dedicated to:");
  ASSERT_NE(list, std::string::npos);
  int zeros = 0;
  // The search starts at the list, so zeros in the header and drive lines do not count. Each step
  // skips the two characters of the match.
  for (std::size_t at = text.find("0 ", list); at != std::string::npos; at = text.find("0 ", at + 2)) ++zeros;
  // The array numbers are 16 bits wide and start at offset 44. 42 of them take 84 bytes and end at
  // offset 128, the end of the arguments, although the count byte says 255.
  EXPECT_EQ(zeros, 42);
}

VZ_EVT_DETAIL mediaError(std::uint32_t seq, bool timePeriod) {
  VZ_EVT_DETAIL e{};
  e.seqNum = seq;
  // Again a time since reboot: 0xE10 is the 3600 that appears in the file line.
  e.timeStamp = 0xFF000E10;
  e.code = 0x21F;
  e.locale = 2;
  e.argType = 51;
  std::uint8_t* a = e.args;  // record offset 32
  a[0] = 12;                 // device id
  a[2] = 1;                  // enclosure id
  a[3] = 5;                  // slot
  std::memcpy(a + 4, "QOV!", 4);
  std::memcpy(a + 8, "HUS726060ALS64AX", 16);
  std::memcpy(a + 24, "SER0000123", 10);
  // The expression gives 5: the size 2 sits above the lowest bit, and that bit goes with the TB
  // unit.
  a[34] = static_cast<std::uint8_t>(2 << 1 | 1);  // 2 TB
  // This byte decides how the bytes from a[40] on are read: as a length of time, or as one error
  // count for each of 16 regions.
  a[36] = timePeriod ? 1 : 0;
  a[38] = 3;                 // bad media events
  if (timePeriod) {
    // 125 minutes are shown as 2 Hours 5 Mins.
    a[40] = 125;             // minutes
  } else {
    // Region i gets i errors, so a count printed beside the wrong region is noticed.
    for (int i = 0; i < 16; ++i) a[40 + i] = static_cast<std::uint8_t>(i);
  }
  return e;
}

TEST(MediaErrors, ConsoleTextAndFileLine) {
  const std::string regions = SwEvtCp::eventText(mediaError(7, false), true);
  EXPECT_NE(regions.find("Vendor: QOV!\nModel: HUS726060ALS64AX\nSerial No: SER0000123\nCapacity :2 TB\n"
                         "Bad Mediar error count: 3\nDevice ID: 12\nEnclosure ID: 1\nSlot Number: 5\n"
                         "Error Localitiy Information\n     Region 0 (0.00 TB to 0.12 TB) is errors 0\n"),
            std::string::npos)
      << regions;
  // 2 TB over 16 regions is 0.125 TB each. Region 15 therefore starts at 1.875, printed as 1.88,
  // and ends at 2.00.
  EXPECT_NE(regions.find("     Region 15 (1.88 TB to 2.00 TB) is errors 15\n"), std::string::npos);
  EXPECT_NE(SwEvtCp::eventText(mediaError(7, true), true).find("\t  Time Period 2 Hours 5 Mins\n"),
            std::string::npos);
  // The event file does not decode the media-error arguments.
  EXPECT_NE(SwEvtCp::eventText(mediaError(7, false), false).find("===========\nNone\n"), std::string::npos);

  const std::string line = SwEvtCp::mediaErrorCsvLine(mediaError(7, false));
  // The line starts with the sequence number in hex and the seconds without their 0xFF mark. Each
  // region then adds its start and its count, beginning with "0.00 TB,0".
  EXPECT_EQ(line.substr(0, 64), "0x00000007,3600,QOV!,HUS726060ALS64AX,SER0000123,2,1,3,0.00 TB,0");
  // Region 14 starts at 14 x 0.125 = 1.75 TB. Device ID, enclosure and slot come last, behind the
  // regions.
  EXPECT_EQ(line.substr(line.size() - 30), ",1.75 TB,14,1.88 TB,15,12,1,5\n");
}

// ---- the media-error file ----

class MediaErrorFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal. It also creates the file, empty, which is the state a new media-error
    // file starts from.
    char pattern[] = "/tmp/qov-media-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // Opening for output truncates, so a second write in the same test replaces the earlier text.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Mode "a+" allows reading what is there and puts writes at the end. The file is closed before
  // the result is returned, so lines added by the check are on disk when a test opens the path
  // again.
  int check(SwEvtCp& cp) {
    FileHandle* file = FileIO::getInstance()->openNoFollow(path_.c_str(), "a+");
    EXPECT_NE(file, nullptr);
    const int result = cp.checkMediaErrorFile(file);
    EXPECT_EQ(FileIO::getInstance()->close(file), 0);
    return result;
  }
  std::string path_;
};

TEST_F(MediaErrorFile, ANewFileGetsItsAddressAndColumnLinesOnce) {
  SwEvtCp cp;
  // The address has to be set before the check, which compares it with the first line of the file
  // or writes it into an empty one.
  cp.setControllerSasAddress(0x500605b00e6f6fd0ULL);
  EXPECT_EQ(check(cp), 0);
  ReplacementFile file;
  ASSERT_TRUE(file.openAppending(path_));
  ASSERT_EQ(cp.writeMediaErrorCsvLine(mediaError(7, false), &file), 0);
  ASSERT_EQ(cp.writeMediaErrorCsvLine(mediaError(9, false), &file), 0);
  ASSERT_TRUE(file.commit());
  const std::string text = read();
  EXPECT_EQ(text.find("500605b00e6f6fd0\nSeqNum,EventTime,"), 0u) << text;
  // The first and the last match are the same place, so the column line occurs once even after two
  // data lines.
  EXPECT_EQ(text.find("SeqNum,"), text.rfind("SeqNum,"));

  // The next run finds the last sequence number the file holds.
  SwEvtCp next;
  next.setControllerSasAddress(0x500605b00e6f6fd0ULL);
  EXPECT_EQ(check(next), 0);
  // The file holds 7 and then 9; a fresh command object learns the 9 from the file alone.
  EXPECT_EQ(next.getLastSequenceNumber(), 9);

  SwEvtCp other;
  other.setControllerSasAddress(0x500605b00e6f6fd1ULL);
  // The address differs in its last digit, which is enough for the file to be refused as another
  // controller's.
  EXPECT_EQ(check(other), -4);
}

TEST_F(MediaErrorFile, FilesThatAreNotMediaErrorFilesAreRefused) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"abc\nno column line here\n", -1},
      {"abc\n1\n22\nthree\nfour\nfive\nsix\nseven\n", -2},
      {"something else\n", -4},
  };
  for (const Case& c : cases) {
    SwEvtCp cp;
    // The address 0xabc is written as "abc", so the first two texts pass the address line and fail
    // on what follows; the third already fails on its first line.
    cp.setControllerSasAddress(0xabcULL);
    write(c.text);
    EXPECT_EQ(check(cp), c.result) << c.text;
  }
}

// ---- controller images ----

class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qov-image-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  void write(const std::vector<std::uint8_t>& image) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  // The component names the download command finds, or "invalid".
  std::string headers(std::uint8_t firmwareType = 0) {
    // A new command for each call keeps headers loaded from an earlier image out of the result.
    CtFlshCp cp;
    // The type must be set before loading, because it decides whether the size rule applies.
    cp.setFirmwareType(firmwareType);
    FileHandle* file = FileIO::getInstance()->open(path_.c_str(), "rb");
    const int result = cp.loadFlashHeaders(file, CtFlshCp::getImageSize(path_.c_str()));
    EXPECT_EQ(FileIO::getInstance()->close(file), 0);
    if (result != 0) return "invalid";
    std::string names;
    // The bar after each name makes trailing spaces visible: "APP " is a four-character name.
    for (std::uint16_t i = 0; i < cp.getHeaders()->getCount(); ++i) names += flashimage::nameText(*cp.getHeaders()->get(i)) + "|";
    return names;
  }
  std::string path_;
};

// By default a component is one 64 KiB block with its header at the start. headerAt counts from
// the start of the component, not of the image.
firmwareimage::Component component(const char* name, std::uint32_t headerAt = 0, std::uint32_t length = 65536) {
  firmwareimage::Component c;
  c.name = name;
  c.version = "1.0";
  c.headerAt = headerAt;
  c.length = length;
  return c;
}

TEST_F(ImageFile, HeadersAtTheFourPositionsAndComponentsEndToEnd) {
  // BIOS takes two blocks, so CTLR starts at 65536 + 131072 = 196608 and its header lies at 196608
  // + 0xFF80. It is found only if the scan moves on by the length of each component.
  write(firmwareimage::build({component("APP ", 0x0020), component("BIOS", 0x2020, 131072),
                              component("CTLR", 0xFF80, 131072)}));
  EXPECT_EQ(headers(), "APP |BIOS|CTLR|");
}

TEST_F(ImageFile, SizesLengthsAndSignaturesThatMakeAnImageInvalid) {
  std::vector<std::uint8_t> image = firmwareimage::build({component("APP ")});
  image.push_back(0);
  write(image);
  EXPECT_EQ(headers(0), "invalid");      // not a whole number of 64 KiB blocks
  EXPECT_EQ(headers(1), "APP |");        // firmware type 1 takes it

  firmwareimage::Component zero = component("APP ");
  // lengthField is the length the header claims, apart from the real number of bytes in length,
  // which stays at one block.
  zero.lengthField = 0;                  // would be found again and again
  write(firmwareimage::build({zero}));
  EXPECT_EQ(headers(), "invalid");

  firmwareimage::Component longer = component("APP ");
  longer.lengthField = 3 * 65536;        // runs past the end of the file
  write(firmwareimage::build({longer}));
  EXPECT_EQ(headers(), "invalid");

  firmwareimage::Component unknown = component("APP ");
  unknown.signature = "ZZZZ";
  write(firmwareimage::build({unknown}));
  EXPECT_EQ(headers(), "invalid");
}

TEST_F(ImageFile, AKindLookupLeavesABlockWholeAtItsFirstMatch) {
  // The block holds BIOS at 0 and APP at 0x2020: looking for APP finds the
  // second block's header only.
  std::vector<std::uint8_t> image = firmwareimage::build({component("BIOS"), component("APP ", 0x0020)});
  std::vector<std::uint8_t> other = firmwareimage::build({component("APP ", 0x2020)});
  // This puts a second header of 1084 bytes into the first block, behind the BIOS header at 0.
  std::copy(other.begin() + 0x2020, other.begin() + 0x2020 + 1084, image.begin() + 0x2020);
  write(image);
  FileHandle* file = FileIO::getInstance()->open(path_.c_str(), "rb");
  // A start value no lookup can return, so a position that was never written is not taken for a
  // hit.
  long position = -1;
  _FLASH_HDR* app = CtFlshCp::readComponentHeader(file, static_cast<long>(image.size()), 0,
                                                  static_cast<long>(image.size()), flashimage::kApp, &position);
  EXPECT_EQ(FileIO::getInstance()->close(file), 0);
  ASSERT_NE(app, nullptr);
  // The position counts from the start of the file: one block plus 0x20, or 65568. The APP header
  // in the first block would have given 0x2020.
  EXPECT_EQ(position, 65536 + 0x20);
  // The header returned belongs to the caller, who has to delete it.
  delete app;
}

// Groups are numbers, not decimals: 4.650 is newer than 4.65 because 650 is more than 65. Leading
// zeros do not count, and a version with a further group is newer than its prefix.
TEST(ImageVersions, GroupsAreComparedAsWholeNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"4.650.00-1234", "4.650.00-1233", 1}, {"5.0", "5.0", 0},     {"5.0", "5.0.1", -1},
      {"5.0.1", "5.0", 1},                   {"4.650", "4.65", 1},  {"51.11.0-3001", "51.10.0-2890", 1},
      // No group wraps: 65537 is not 1, and a difference of 32768 is not negative.
      {"65537", "1", 1},                     {"32769", "1", 1},      {"99999999999999999999", "1", 1},
      {"", "1", -1},                         {"007", "7", 0},
  };
  for (const Case& c : cases) {
    const int result = CtFlshCp::compareVersions(c.a, c.b);
    // The comparison promises a sign and no particular value, so the result is reduced to -1, 0 or
    // 1 first.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// A failed flash step is named with its status whatever the status: the
// firmware's text where it has one, else the step, and a driver failure as
// such.
TEST(FlashSession, AFailedStepIsNamedWithItsStatus) {
  // Statuses up to 0xFF are the firmware's, and 0x100 is the first one reported as a driver
  // failure. A negative status is printed in decimal and is not counted as a driver failure.
  const struct {
    int status;
    const char* text;
  } cases[] = {
      {3, "invalid arguments (status 0x3)"},
      {0x32, "device state doesn't support requested command (status 0x32)"},
      {0xFF, "Firmware update failed (status 0xFF)"},
      {0x100, "Firmware update failed: the driver request failed (status 0x100)"},
      {0x8017, "Firmware update failed: the driver request failed (status 0x8017)"},
      {-1, "Firmware update failed (status -1)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(flashsession::failureText("Firmware update failed", c.status), c.text) << c.status;
}

TEST(ImageTexts, KeyValueBlocksAndTextsStayInsideTheirBuffers) {
  // The first four bytes are the length of the texts, low byte first: "A=1" and "PACKAGE=7.1" with
  // their terminators take 4 + 12 = 16 bytes.
  std::vector<std::uint8_t> block = {16, 0, 0, 0};
  // The zero bytes are added as characters because a literal converted to std::string would end at
  // its first one.
  const std::string texts = std::string("A=1") + '\0' + "PACKAGE=7.1" + '\0';
  block.insert(block.end(), texts.begin(), texts.end());
  std::string value;
  bool valid = false;
  EXPECT_TRUE(flashimage::findKeyValue(block.data(), block.size(), 0, "PACKAGE", &value, &valid));
  EXPECT_EQ(value, "7.1");
  // The block's length ends before the PACKAGE text.
  block[0] = 4;
  EXPECT_FALSE(flashimage::findKeyValue(block.data(), block.size(), 0, "PACKAGE", &value, &valid));
  // A missing key and a bad block are told apart: the search fails, but the block itself is still
  // well formed.
  EXPECT_TRUE(valid);
  // A length beyond the buffer: the walk stops at the buffer's end.
  block[0] = 0xFF;
  // Without its last byte the PACKAGE text has no terminator inside the buffer, so it must not be
  // accepted although all its characters are there.
  block.pop_back();
  EXPECT_FALSE(flashimage::findKeyValue(block.data(), block.size(), 0, "PACKAGE", &value, &valid));
  // Two bytes from the end there is no room for the four-byte length, and that makes the block
  // invalid.
  EXPECT_FALSE(flashimage::findKeyValue(block.data(), block.size(), block.size() - 2, "PACKAGE", &value, &valid));
  EXPECT_FALSE(valid);
  EXPECT_FALSE(flashimage::textAt(block.data(), block.size(), block.size(), 10, &value));
}

TEST(ImageListing, TheFirstHeaderLocksTheSignatureAndUnlistedHeadersAreSkipped) {
  firmwareimage::Component sbr = component("SBR");
  firmwareimage::Component other = component("NVDT");
  other.signature = "VZ93";  // another family: not found after the first header
  // This one keeps the family's signature but has a name that is not listed, so it is passed over
  // for another reason than NVDT.
  firmwareimage::Component odd = component("XYZW");
  firmwareimage::Component bios = component("BIOS");
  std::vector<std::uint8_t> image = firmwareimage::build({sbr, other, odd, bios});
  std::vector<ShowSystemCp::ComponentRecord> table;
  ASSERT_EQ(ShowSystemCp::getFlashHeadersInMem(&table, image.data(), static_cast<std::uint32_t>(image.size())), 2);
  EXPECT_EQ(flashimage::nameText(table[0].header), "SBR");
  EXPECT_EQ(flashimage::nameText(table[1].header), "BIOS");
  // Passed-over components still take up their space: BIOS is the second entry of the table but
  // the fourth block of the image.
  EXPECT_EQ(table[1].position, 3u * 65536);

  // A header that would end past the image, or of length 0, is refused.
  image.resize(3 * 65536 + 100);
  // The image now ends 100 bytes into the BIOS header. The whole scan fails with -1, even though
  // SBR in front of it is complete.
  EXPECT_EQ(ShowSystemCp::getFlashHeadersInMem(&table, image.data(), static_cast<std::uint32_t>(image.size())), -1);
  firmwareimage::Component zero = component("BIOS");
  zero.lengthField = 0;
  image = firmwareimage::build({zero});
  EXPECT_EQ(ShowSystemCp::getFlashHeadersInMem(&table, image.data(), static_cast<std::uint32_t>(image.size())), -1);
}

// ---- security texts ----

TEST(SecurityText, TheRuleOfKeysAndPassphrases) {
  // The cases mark the limits: 8 and 32 characters pass, 7 and 33 fail. An upper-case letter, a
  // lower-case letter, a digit and a special character are all required, and neither a space nor
  // the control character 0x7F serves as the special one.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"Abcdef1#", true},   {"Abcde1#", false},  {"Abcdefghijklmnopqrstuvwxyz01234#", true},
      {"Abcdefghijklmnopqrstuvwxyz012345#", false}, {"abcdef1#", false}, {"ABCDEF1#", false},
      {"Abcdefg#", false},  {"Abcdefg1", false}, {"Abcdef1 ", false}, {"Abcdef1\x7f", false},
      {"Abcdef1~", true},   {"Abcdef1@", true},  {"Abcdef1`", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrtyCp::isValidSecurityText(c.text, "Security Key"), c.valid) << c.text;
  }
}

// ---- the space-list release of the add-virtual-drive command ----

TEST(FreeArraySpaceList, RecordsAndTheListAreReleased) {
  // Three records go into a list constructed with 2, so the release is also tried on a list filled
  // past that number.
  auto* list = new ArrayList<ArraySpaceInfo*>(2);
  list->add(new ArraySpaceInfo(0, 100, nullptr));
  list->add(new ArraySpaceInfo(100, 50, nullptr));
  list->add(new ArraySpaceInfo(150, 10, nullptr));
  // Leaks would be reported by the leak checker of the test build.
  RVCliRootCp::freeArraySpaceList(list);
  // A null list is accepted and nothing is done.
  RVCliRootCp::freeArraySpaceList(nullptr);
}

}  // namespace
