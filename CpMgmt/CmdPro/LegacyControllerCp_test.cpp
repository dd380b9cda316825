// The controller-level processors of the older syntax: what they compute
// from records and files without a controller (version order, firmware
// times, battery states, verify files, SES element records, performance
// results, report texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "CpMgmt/CmdPro/AdAlInCp.h"
#include "CpMgmt/CmdPro/AdAllInfoCp.h"
#include "CpMgmt/CmdPro/AdAllInfoCpText.h"
#include "CpMgmt/CmdPro/AdBbuCp.h"
#include "CpMgmt/CmdPro/AdBootCp.h"
#include "CpMgmt/CmdPro/AdEvLgCp.h"
#include "CpMgmt/CmdPro/AdFlshCp.h"
#include "CpMgmt/CmdPro/AdVrfyCp.h"
#include "cli/framework/CpFactory.h"
#include "cli/framework/OemManager.h"
#include "CpMgmt/CmdPro/EncInfoCp.h"
#include "CpMgmt/CmdPro/LegacyCpSupport.h"
#include "CpMgmt/CmdPro/LegacyProcessorRegistry.h"
#include "legacy/ParsedRecords.h"
#include "CpMgmt/CmdPro/PrfMonCp.h"
#include "cli/services/ServicesTestSupport.h"

namespace {

// Runs the callable with standard output captured and returns the text it printed, so a test can
// compare a whole report as one string.
template <class F>
std::string printed(F run) {
  StdoutCapture capture;
  run();
  // The C library may still hold printed text in its own buffer. Without the flush that text could
  // reach the real output after the capture ends and be absent from the result.
  std::fflush(stdout);
  return capture.finish();
}

// Groups compare as numbers, not as text: "2.10" is above "2.9" although '1' sorts before '9'.
// When one version runs out of groups the longer one wins, even if its extra group is 0. The row
// with 65537 catches a cut to 16 bits, which would leave 1 and make it equal to "1.1"; the
// twenty-digit groups do not fit 64 bits either.
TEST(LegacyControllerCp, VersionOrderComparesWholeGroups) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"23.34.0-0019", "23.34.0-0018", 1}, {"23.34.0-0018", "23.34.0-0019", -1}, {"1.2", "1.2", 0},
      {"1.2", "1.2.0", -1},                {"1.2.0", "1.2", 1},                  {"2.10", "2.9", 1},
      // A group too large for 16 bits is still the larger one.
      {"1.40000", "1.1", 1},               {"1.65537", "1.1", 1},                {"", "", 0},
      {"99999999999999999999.1", "99999999999999999998.9", 1},
  };
  for (const Case& c : cases) {
    const int r = AdpFwFlashCp::compareVersions(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so only its sign is checked and compareVersions may return
    // any magnitude.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// A stamp counts seconds from the start of year 00, which is a leap year of 366 days: day 59 is 29
// February, day 60 is 1 March, and day 366 opens year 01. A stamp with 0xFF in its top byte is no
// date. Its low 24 bits are an elapsed time shown as days:hours:minutes, so 2 * 86400 + 5 * 3600 +
// 7 * 60 reads "2:5:7".
TEST(LegacyControllerCp, FirmwareTimesFollowTheGregorianCalendar) {
  const struct {
    std::uint32_t stamp;
    const char* text;
  } cases[] = {
      {0, "00-01-01,00:00:00 "},
      {86400u * 365, "00-12-31,00:00:00 "},
      {86400u * 366, "01-01-01,00:00:00 "},
      {86400u * 59, "00-02-29,00:00:00 "},
      {86400u * 60 + 3661, "00-03-01,01:01:01 "},
      {0xFF000000u | 3600, "0:1:0 "},
      {0xFF000000u | (2 * 86400 + 5 * 3600 + 7 * 60), "2:5:7 "},
  };
  // Three formatters print these stamps and must agree on every row, including the trailing blank.
  for (const auto& c : cases) {
    EXPECT_EQ(legacycp::firmwareTimeText(c.stamp), c.text) << c.stamp;
    std::string same;
    DpmStatCp::formatTimestamp(c.stamp, &same);
    EXPECT_EQ(same, c.text);
    // The string still holds the text of the call before, so a formatter that appended to its
    // output instead of replacing it would fail here.
    AdpAlIInLogCp::formatEventTime(c.stamp, &same);
    EXPECT_EQ(same, c.text);
  }
}

TEST(LegacyControllerCp, PostDelayFromTheSettingTexts) {
  // Builds a settings block: four leading bytes, then the texts one after another, each with its
  // terminator, then one more zero byte that closes the list.
  auto block = [](std::initializer_list<const char*> texts) {
    std::vector<std::uint8_t> b(4, 0);
    // The + 1 copies the terminating zero along with the text; without it neighbouring settings
    // would run together.
    for (const char* t : texts) b.insert(b.end(), t, t + std::strlen(t) + 1);
    b.push_back(0);
    return b;
  };
  auto delay = [](const std::vector<std::uint8_t>& b) { return AdpAllInfoCp::postDelayFromSettings(b.data(), b.size()); };
  EXPECT_EQ(delay(block({"a=1", "delaySOD=30", "x=2"})), 30);
  // A key that is present but has no digits yields 0. The default of 90 is only for a block
  // without a usable delaySOD setting, as in the cases below.
  EXPECT_EQ(delay(block({"delaySOD=abc"})), 0);
  // The first of two equal keys wins. The number may follow a blank, may carry a sign, and ends at
  // the first character that is not a digit, so " -7x" is -7.
  EXPECT_EQ(delay(block({"delaySOD= -7x", "delaySOD=9"})), -7);
  EXPECT_EQ(delay(block({"other=1"})), 90);
  // The name alone, without an equals sign, does not count as the setting.
  EXPECT_EQ(delay(block({"delaySOD"})), 90);
  // A block whose last text runs to its end is not read past it.
  std::vector<std::uint8_t> cut = {0, 0, 0, 0, 'k', '=', '1'};
  // The last text has no terminator, so the size passed in is the only thing that ends the search.
  EXPECT_EQ(AdpAllInfoCp::postDelayFromSettings(cut.data(), cut.size()), 90);
}

// RAID00 works the other way round from the other levels: it is listed while bit 0x02 of the
// second byte is clear and disappears when the bit is set. That is why 0x00, 0x00 gives "00" while
// 0x00, 0x02 gives "NONE".
TEST(LegacyControllerCp, RaidLevelTexts) {
  EXPECT_EQ(allinfo::raidLevelText(0x00, 0x02, 0x00), "NONE");
  EXPECT_EQ(allinfo::raidLevelText(0x07, 0x00, 0x00), "RAID0, RAID1, RAID5, RAID00");
  EXPECT_EQ(allinfo::raidLevelText(0x00, 0x06, 0x00), "PRL 11, PRL11-RLQ0 DDF layout with no span");
  EXPECT_EQ(allinfo::raidLevelText(0x00, 0x02, 0x01), "R1-EC");
  EXPECT_EQ(AdpAlIInLogCp::raidLevels(0x00, 0x02), "NONE");
  EXPECT_EQ(AdpAlIInLogCp::raidLevels(0x00, 0x00), "00");
  EXPECT_EQ(AdpAlIInLogCp::raidLevels(0x25, 0x0D), "0 5 00 10 PRL 11 PRL 11 with spanning SRL 3 supported");
}

// The report of a record set by hand, as the processor prints it.
class AllInfoReport : public ::testing::Test {
 protected:
  // The default indicator of 64 stands for the shorter record; tests pass 65 to get the rows that
  // only the longer record has.
  std::string report(int lengthIndicator = 64) {
    return printed([&] { cp.printAllInfo(3, lengthIndicator); });
  }
  // Copies bytes because ctrlInfo is a byte array: a store through a cast pointer could break the
  // alignment and aliasing rules. The value lands in the host's byte order.
  void setU16(std::size_t at, std::uint16_t v) { std::memcpy(cp.ctrlInfo + at, &v, 2); }
  void setU32(std::size_t at, std::uint32_t v) { std::memcpy(cp.ctrlInfo + at, &v, 4); }
  // The test framework builds a new fixture for each test, so bytes set in one report do not carry
  // over to the next.
  AdpAllInfoCp cp;
};

// Image entries are 72 bytes each from byte 184, with the name first and the version 8 bytes in;
// their count is at 180. Pending images use the same stride from byte 764, with their count at
// 760.
TEST_F(AllInfoReport, ImagesPortsAndTimes) {
  const char* names[] = {"APP", "BIOS", "XYZW", "APPS"};
  for (int i = 0; i < 4; ++i) {
    std::memcpy(cp.ctrlInfo + 184 + 72 * i, names[i], std::strlen(names[i]));
    std::snprintf(reinterpret_cast<char*>(cp.ctrlInfo + 192 + 72 * i), 32, "v%d", i);
  }
  setU32(180, 4);
  setU32(760, 2);
  std::memcpy(cp.ctrlInfo + 764, "APP", 3);
  std::memcpy(cp.ctrlInfo + 764 + 72, "BIOS", 4);
  cp.ctrlInfo[104] = 0x12;  // SAS 3G and 6G: the 3G bit decides
  // More ports than the report has rows for: rows stop at port 23, as the checks for "23" and "24"
  // below show.
  cp.ctrlInfo[111] = 30;
  std::uint64_t address = 0x5000000000000009ULL;
  // Entry 15 of the addresses at 1696 belongs to port 23, so this array starts at port 8.
  std::memcpy(cp.ctrlInfo + 1696 + 8 * 15, &address, 8);
  cp.ctrlTimeReadStatus = 0;
  const std::string text = report();
  // "APPS" is shown as firmware just like "APP", while "XYZW" is unknown and its version v2 gets
  // no row at all.
  EXPECT_NE(text.find("FW Version         : v0\nBIOS Version       : v1\nFW Version         : v3\n"), std::string::npos);
  EXPECT_NE(text.find("Pending Images in Flash\n                ================\nAPPBIOS\n"), std::string::npos);
  EXPECT_NE(text.find("Device Interface  : SAS-3G\n\n"), std::string::npos);
  EXPECT_NE(text.find("23        5000000000000009 \n\n"), std::string::npos);
  EXPECT_EQ(text.find("24        "), std::string::npos);
  EXPECT_NE(text.find("Host Interface  : UNKNOWN\n\n"), std::string::npos);
  // The read itself succeeded here, so the text speaks of the clock's content; the failed read
  // below has to give a different text.
  EXPECT_NE(text.find("Current Time                     : Not Set\n"), std::string::npos);
  // A time that was not read is not shown as a time.
  cp.ctrlTimeReadStatus = 3;
  cp.ctrlTime[0] = 0xE3;
  EXPECT_NE(report().find("Current Time                     : Unread\n"), std::string::npos);
}

TEST_F(AllInfoReport, ClusterDefaultsAndLengthIndicator) {
  cp.ctrlInfo[1496] = 3;
  std::memset(cp.ctrlInfo + 2004, 0x0A, 16);
  cp.ctrlInfo[2004 + 3] = 0xFF;
  cp.ctrlInfo[2000] = 0x03;
  cp.mfcDefaults[55] = 0x05;
  cp.mfcDefaults[68] = 45;
  // The strip size is stored as a power of two: 7 must print as 64kB, which is 512 bytes doubled
  // seven times.
  cp.mfcDefaults[10] = 7;
  cp.mfcDefaultsReadStatus = 0;  // the defaults set here were read
  // The neighbouring words get different values, so a mix-up of the two offsets would show as 900
  // instead of the expected 512.
  setU16(1938, 900);
  setU16(1936, 512);
  std::string text = report(64);
  EXPECT_EQ(text.find("Cluster Mode"), std::string::npos);
  EXPECT_EQ(text.find("Cluster Information"), std::string::npos);
  std::string domain;
  for (int i = 0; i < 15; ++i) domain += "0a";  // the byte 0xFF is left out
  EXPECT_NE(text.find("Domain Id                     : " + domain + "\n"), std::string::npos);
  EXPECT_NE(text.find("Peer Controller Status        : Incompatible\n"), std::string::npos);
  EXPECT_NE(text.find("Maximum Controller Nodes      : 3 \n"), std::string::npos);
  EXPECT_NE(text.find("Incompatible Details          : None.\n\n"), std::string::npos);
  EXPECT_NE(text.find("Current Size of Tervalune      : 512 GB\n"), std::string::npos);
  EXPECT_NE(text.find("Power Saving option              : Don't spin down unconfigured drives\n"
                      "Don't Auto spin down Configured Drives\n"),
            std::string::npos);
  EXPECT_NE(text.find("Strip Size                       : 64kB\n"), std::string::npos);
  EXPECT_NE(text.find("Time taken to detect CME         : 45s"), std::string::npos);
  EXPECT_EQ(text.find("TTY Log In Flash"), std::string::npos);
  // The same record with the longer length indicator gains the row that was missing just above;
  // only the indicator decides, not the bytes.
  EXPECT_NE(report(65).find("TTY Log In Flash                 : No\n"), std::string::npos);

  // Defaults that were not read: each of their rows says so, none shows
  // the record's bytes, and the rows of the longer record are left out.
  cp.mfcDefaultsReadStatus = 3;
  // The indicator stays at 65, so the missing TTY row below is due to the failed read and not to a
  // short record.
  text = report(65);
  for (const char* row : {"SAS Address      : Unread\n", "Phy Polarity                     : Unread\n",
                          "Strip Size                       : Unread\n", "Flush Time                       : Unread\n",
                          "Allow Mix in Enclosure           : Unread\n", "Zero Based Enclosure Enumeration : Unread\n",
                          "Power Saving option              : Unread\n", "Time taken to detect CME         : Unread\n"})
    EXPECT_NE(text.find(row), std::string::npos) << row;
  EXPECT_EQ(text.find("64kB"), std::string::npos);
  EXPECT_EQ(text.find("45s"), std::string::npos);
  EXPECT_EQ(text.find("Don't spin down unconfigured drives"), std::string::npos);
  EXPECT_EQ(text.find("TTY Log In Flash"), std::string::npos);
}

TEST(LegacyControllerCp, BatteryStatesAndTimes) {
  // Puts together the smallest status record the evaluation needs: the battery type in byte 0 and
  // the 32-bit flag word at byte 8. Everything else stays zero.
  auto state = [](std::uint8_t type, std::uint32_t word, bool present = true) {
    std::uint8_t status[64] = {};
    status[0] = type;
    std::memcpy(status + 8, &word, 4);
    return AdpBbuCp::evaluateBatteryState(status, present);
  };
  EXPECT_EQ(state(0, 0), 0);
  EXPECT_EQ(state(1, 0), 1);
  EXPECT_EQ(state(1, 0, false), 0);  // present only when the adapter says so
  EXPECT_EQ(state(1, 0x01), 0);
  EXPECT_EQ(state(1, 0x1000), 1);         // a flag the type's mask leaves out
  // The learning flag 0x40 decides although 0x02 is set as well; 0x02 alone gives 2 for this type,
  // as checked below.
  EXPECT_EQ(state(1, 0x40 | 0x02), 3);    // learning
  EXPECT_EQ(state(5, 0x40 | 0x2000), 1);  // transparent learn
  EXPECT_EQ(state(1, 0x0002), 2);         // low voltage, not charging
  EXPECT_EQ(state(1, 0x0020), 4);         // a manual learn is required
  EXPECT_EQ(state(6, 0x20000), 6);
  EXPECT_EQ(state(3, 0x0100), 0xFF);      // every flag counts for a type without a mask
  // 1500 minutes are 1440 + 60. The zero minutes are dropped but the separator after the hour
  // stays, so the text ends in a comma and a blank.
  EXPECT_EQ(AdpBbuCp::minutesText(1500, false, 0), "1 Day, 1 Hour, ");
  // 0xFFFF is a marker and not a duration; taken as minutes it would be more than 45 days.
  EXPECT_EQ(AdpBbuCp::minutesText(0xFFFF, false, 0), "Battery is not being charged. ");
  // With the flag set and zero minutes, the last argument decides between "N/A " and an empty
  // text.
  EXPECT_EQ(AdpBbuCp::minutesText(0, true, 6), "N/A ");
  EXPECT_EQ(AdpBbuCp::minutesText(0, true, 1), "");
  EXPECT_EQ(AdpBbuCp::minutesText(61, false, 0), "1 Hour, 1 Min.");
}

// The clock counts seconds from 2000-01-01: 19 years of 365 days, 5 leap days (2000, 2004, 2008,
// 2012, 2016), then 155 days to reach 5 June 2019. Weekdays run from 0 for Sunday to 6, so
// Wednesday is 3. The expected values are distances from 10:30:15 on that day.
TEST(LegacyControllerCp, LearnScheduleNextStart) {
  const char* saved = std::getenv("TZ");
  // The text is copied before setenv, because changing the environment may invalidate the pointer
  // getenv returned. Afterwards the pointer only tells whether the variable existed.
  const std::string old = saved != nullptr ? saved : "";
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed variable; the same call at the end puts the former
  // zone back into effect.
  tzset();
  // 2019-06-05 (a Wednesday) 10:30:15.
  const std::uint32_t clock = 19 * 365 * 86400u + 5 * 86400u + 155 * 86400u + 10 * 3600 + 30 * 60 + 15;
  std::uint32_t next = 0;
  ASSERT_TRUE(AdpBbuCp::nextLearnTime(clock, 3, 14, &next));
  EXPECT_EQ(next - clock, 3u * 3600 + 29 * 60 + 45);  // later today
  ASSERT_TRUE(AdpBbuCp::nextLearnTime(clock, 3, 9, &next));
  // 9:00 has passed by 1 hour, 30 minutes and 15 seconds, so the start moves on by a full week
  // less that time.
  EXPECT_EQ(next - clock, 604800u - 3600 - 30 * 60 - 15);  // the same day next week
  ASSERT_TRUE(AdpBbuCp::nextLearnTime(clock, 5, 10, &next));
  EXPECT_EQ(next - clock, 2u * 86400 - 30 * 60 - 15);
  ASSERT_TRUE(AdpBbuCp::nextLearnTime(clock, 0, 0, &next));
  // From Wednesday to Sunday 0:00 are four days, less the 10:30:15 already gone today.
  EXPECT_EQ(next - clock, 4u * 86400 - 10 * 3600 - 30 * 60 - 15);
  // The clock is set back to exactly 10:00:00, so even the first second of the chosen hour is too
  // late.
  EXPECT_FALSE(AdpBbuCp::nextLearnTime(clock - 30 * 60 - 15, 3, 10, &next));  // that hour has begun
  // Weekday 7 lies outside 0 to 6 and has no next start.
  EXPECT_FALSE(AdpBbuCp::nextLearnTime(clock, 7, 10, &next));
  if (saved != nullptr) setenv("TZ", old.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

class VerifyFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qov-verify-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // These bytes are the controller's side of the comparison. They match the file lines of the
    // test: OEM id 1, 32 disks, polarity 3, and 0x1000 as the subsystem vendor.
    cp.feature[0] = 1;
    cp.feature[3] = 32;
    cp.defaults[8] = 3;
    cp.defaults[64] = 0x08;  // break-mirror bits 2-3: binary 10
    const std::uint16_t pci[4] = {0x1000, 0x9341, 0x1E27, 0x005F};
    std::memcpy(cp.pci, pci, sizeof pci);
  }
  void TearDown() override {
    // The file goes first because rmdir removes only an empty directory. A test may already have
    // deleted it, so the result of remove is not checked.
    std::remove(path().c_str());
    rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/verify.txt"; }
  std::string run(const std::string& contents, int length, int* result) {
    // The temporary stream is closed at the end of this statement, so the contents are on file
    // before compareWithFile opens it.
    std::ofstream(path()) << contents;
    return printed([&] { *result = cp.compareWithFile(path(), length); });
  }
  AdpSetVerifyCp cp;
  std::string dir_;
};

TEST_F(VerifyFile, MatchesDifferencesAndInvalidKeys) {
  int result = 0;
  EXPECT_EQ(run("# only a comment\n\n   \n", 64, &result), "\nDifferences Found:\nNone\n");
  EXPECT_EQ(result, 0);
  // Keys match in any letter case, blanks around key and value are dropped, and text from # on is
  // a comment. The vendor id is hexadecimal with or without 0x. A second equals sign ends the
  // value, so "32=40" is 32. Lines without a key or a value are passed over and not reported as
  // invalid.
  EXPECT_EQ(run("  phypolarity = 3  # three\nSUBVENDORID=0x1000\nsubvendorid=1000\nSubVendorId=0X1000\n"
                "maxdisks=32=40\nBREAKMIRRORRAIDSUPPORT=2\n=5\nkeyonly\nkey=\nOEM=1\nOEM=QOV\n",
                65, &result),
            "\nDifferences Found:\nNone\n");
  EXPECT_EQ(result, 0);
  // A value is compared whole, never cut to the field: 259 is not the
  // byte 3 nor 11000 the word 0x1000; a sign, characters after the digits
  // or no digits make no value the controller holds.
  struct Row {
    const char* line;
    const char* difference;
  } rows[] = {
      {"PHYPOLARITY=259", "phyPolarity"},  {"PHYPOLARITY=x", "phyPolarity"},
      {"PHYPOLARITY=+3", "phyPolarity"},   {"PHYPOLARITY=-3", "phyPolarity"},
      {"PHYPOLARITY=3x", "phyPolarity"},   {"PHYPOLARITY=18446744073709551619", "phyPolarity"},
      {"SUBVENDORID=11000", "subVendorId"}, {"SUBVENDORID=0x11000", "subVendorId"},
      {"SUBVENDORID=0x", "subVendorId"},   {"SUBVENDORID=-0x1000", "subVendorId"},
      {"SUBVENDORID=1000g", "subVendorId"}, {"BREAKMIRRORRAIDSUPPORT=6", "breakMirrorRAIDSupport"},
      {"OEM=1x", "OEM"},                   {"OEM=257", "OEM"},
      {"OEM=qov", "OEM"},
  };
  // Several rows would match if the value were cut to its field: 259 is 256 + 3, 257 is 256 + 1,
  // 0x11000 is 0x10000 + 0x1000, 18446744073709551619 is 2^64 + 3, and the low two bits of 6 are
  // 2. "OEM=qov" differs because OEM names, unlike keys, are compared with their letter case.
  for (const Row& r : rows) {
    EXPECT_EQ(run(std::string(r.line) + "\n", 65, &result), std::string("\nDifferences Found:\n") + r.difference + "\n")
        << r.line;
    EXPECT_EQ(result, -1) << r.line;
  }
  // A controller of the unknown OEM id matches that id typed, not a text
  // that names no OEM.
  cp.feature[0] = kUnknownOemId;
  EXPECT_EQ(run("OEM=11\n", 64, &result), "\nDifferences Found:\nNone\n");
  // Each differing line is reported on its own, so the same key can appear several times.
  EXPECT_EQ(run("OEM=12\nOEM=NOSUCH\nOEM=11x\n", 64, &result), "\nDifferences Found:\nOEM\nOEM\nOEM\n");
  EXPECT_EQ(result, -1);
  cp.feature[0] = 1;
  // With the shorter record TTYLOGINFLASH is not a known key. Invalid keys are named in upper case
  // but are not differences: "None" still follows and the result stays 0.
  EXPECT_EQ(run("TTYLOGINFLASH=0\nSSDSMARTERENABLED=0\nwhat ever=1\nOEM=1\n", 64, &result),
            "\nDifferences Found:\n\nInvalid Key: TTYLOGINFLASH\n\nInvalid Key: WHAT EVER\nNone\n");
  EXPECT_EQ(result, 0);
  // The same key is valid with the longer record, so now its value is compared.
  EXPECT_EQ(run("TTYLOGINFLASH=1\n", 65, &result), "\nDifferences Found:\nttyLogInFlash\n");
  std::remove(path().c_str());
  // Calls compareWithFile directly, because run() would create the file again.
  EXPECT_EQ(printed([&] { result = cp.compareWithFile(path(), 64); }),
            "ERROR: Failed to open file " + path() + ": No such file or directory.\n");
  EXPECT_EQ(result, -1);
  char text[] = "  \t value \r\n";
  EXPECT_STREQ(AdpSetVerifyCp::trim(text), "value");
}

// SES context and pages built by hand: the headers of the configuration
// page and the status elements where page 2 keeps them.
class SesRecords : public ::testing::Test {
 protected:
  // Types are laid out in the order they are added, and that order fixes where their elements lie
  // in the status page.
  void addType(std::uint8_t type, std::uint8_t count) { headers_.push_back({type, count}); }
  // Call this after the last addType and before setElement, which finds its offset through the
  // headers written here. The configuration page starts at context byte 16; its 8-byte header and
  // the 4 + 36 bytes of descriptor put the type headers at 16 + 48 = 64.
  void build() {
    std::memset(context_, 0, sizeof context_);
    context_[16] = 1;
    context_[16 + 11] = 36;  // descriptor length: headers at context byte 64
    context_[26] = static_cast<std::uint8_t>(headers_.size());
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      context_[64 + 4 * i] = headers_[i].first;
      context_[64 + 4 * i + 1] = headers_[i].second;
    }
    // Each page's length covers what it holds: the headers, the whole
    // status buffer.
    const std::size_t length = 48 + 4 * headers_.size() - 4;
    // SES lengths are stored high byte first and leave out the first four bytes of the page. With
    // two headers that is 48 + 8 - 4 = 52.
    context_[16 + 2] = static_cast<std::uint8_t>(length >> 8);
    context_[16 + 3] = static_cast<std::uint8_t>(length);
    statusLength(static_cast<std::uint16_t>(page_.size() - 4));
  }
  // Can be called again after build() to shorten the page without touching its elements.
  void statusLength(std::uint16_t length) {
    page_[2] = static_cast<std::uint8_t>(length >> 8);
    page_[3] = static_cast<std::uint8_t>(length);
  }
  // Puts the status bytes of element `index` of `type` into the page.
  void setElement(std::uint8_t type, std::uint8_t index, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                  std::uint8_t b3) {
    const std::uint16_t at = EncInfoCp::SESEnclGetElemOffset(context_, type, index);
    // Offset 0 means the type was not found; it can never be an element, since the page starts
    // with its header.
    ASSERT_NE(at, 0);
    ASSERT_LE(at + 4u, page_.size());
    page_[at] = b0;
    page_[at + 1] = b1;
    page_[at + 2] = b2;
    page_[at + 3] = b3;
  }
  std::uint8_t context_[1024];
  std::vector<std::pair<std::uint8_t, std::uint8_t>> headers_;
  std::vector<std::uint8_t> page_ = std::vector<std::uint8_t>(2048, 0);
};

// Page 2 has an 8-byte header, then for each type one overall element followed by its single ones,
// 4 bytes each. The sensor with index 1 follows 3 overall elements, 400 elements of the other
// types and sensor 0: 8 + 4 * 404 = 1624. A sum kept in 8 bits would turn 400 into 144.
TEST_F(SesRecords, OffsetsCountEveryElementBeforeTheType) {
  addType(1, 200);
  addType(23, 200);
  addType(4, 2);
  build();
  // 3 headers, 400 elements, then index 1 of the sensors: past 255 elements.
  EXPECT_EQ(EncInfoCp::SESEnclGetElemOffset(context_, 4, 1), (2 + 400 + 1) * 4 + 12);
  EXPECT_EQ(EncInfoCp::SESEnclGetElemOffset(context_, 9, 0), 0);
}

// An element is taken only from the bytes the status page's own length
// gives, within the buffer read, and a type only from the headers the
// configuration page's length holds.
TEST_F(SesRecords, ElementsOnlyFromWithinThePagesLength) {
  addType(2, 1);
  addType(4, 1);
  build();
  // The sensor's element: page bytes 20-23.
  ASSERT_EQ(EncInfoCp::SESEnclGetElemOffset(context_, 4, 0), 20);
  setElement(4, 0, 0x01, 0, 45, 0);
  struct Case {
    const char* what;
    std::uint16_t statusLength;
    std::size_t buffer;       // bytes read
    std::uint8_t configCut;   // bytes taken off the configuration page's length
    bool taken;
  } cases[] = {
      {"the whole buffer", 2044, 1024, 0, true},
      {"the sensor ends the page", 20, 1024, 0, true},
      {"the page's length a byte short of the sensor", 19, 1024, 0, false},
      {"the buffer a byte short of the sensor", 2044, 23, 0, false},
      {"the sensor's header a byte past the configuration page", 2044, 1024, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    statusLength(c.statusLength);
    // Shortens the configuration page for this row only; the last statement of the loop adds the
    // same amount back, so the rows stay independent.
    context_[16 + 3] = static_cast<std::uint8_t>(context_[16 + 3] - c.configCut);
    // Filled with 0xEE so that an entry left alone can be told from one written with zeros.
    std::vector<std::uint8_t> record(EncInfoCp::kStatusRecordSize, 0xEE);
    // Six 32-bit counts at byte 4 put the first entry at 4 + 24 = 28. Entries are 8 bytes, and one
    // element of type 2 comes first, so the sensor is the second entry.
    const std::uint32_t counts[6] = {0, 1, 0, 1, 0, 0};
    std::memcpy(record.data() + 4, counts, sizeof counts);
    EncInfoCp::FillEnclStatus(context_, &record, page_.data(), c.buffer);
    const std::vector<std::uint8_t> entry(record.begin() + 28 + 8, record.begin() + 28 + 16);
    const std::vector<std::uint8_t> expected =
        c.taken ? std::vector<std::uint8_t>{0x01, 0, 45, 0, 0x01, 0, 0, 0} : std::vector<std::uint8_t>(8, 0xEE);
    EXPECT_EQ(entry, expected);

    std::vector<std::uint8_t> ex(EncInfoCp::kStatusExRecordSize, 0xEE);
    std::fill(ex.begin() + 6, ex.begin() + 31, 0);
    // In this record the count of a type is a single byte at 5 + type, and the entries start at
    // byte 132.
    ex[5 + 2] = 1;
    ex[5 + 4] = 1;
    EncInfoCp::FillEnclStatusEx(context_, &ex, page_.data(), c.buffer);
    const std::vector<std::uint8_t> exEntry(ex.begin() + 132 + 8, ex.begin() + 132 + 16);
    EXPECT_EQ(exEntry, expected);
    context_[16 + 3] = static_cast<std::uint8_t>(context_[16 + 3] + c.configCut);
  }
}

TEST_F(SesRecords, StatusRecordsPrintSignedTemperaturesAndDeviceSlots) {
  addType(23, 2);
  addType(1, 2);
  addType(4, 3);
  addType(18, 2);
  build();
  // The slot rows must come from type 1, although type 23 stands first in the page: slot 0 is
  // expected as OK, not with this element's status 5.
  setElement(23, 0, 0x05, 0, 0, 0);
  setElement(1, 0, 0x01, 0, 0, 0);
  setElement(1, 1, 0x09, 0, 0, 0);
  // The temperature byte is offset by 20 so that it can express values below zero: 45 prints as 25
  // and 10 as -10. The third sensor has status 5, not installed, and its 10 is printed unchanged.
  setElement(4, 0, 0x01, 0, 45, 0);
  setElement(4, 1, 0x01, 0, 10, 0);
  setElement(4, 2, 0x05, 0, 10, 0);
  // The voltage is a signed 16-bit number, high byte first, in steps of 10 millivolts: 0x00FA is
  // 250, so 2500, and 0xFF38 is -200, so -2000.
  setElement(18, 0, 0x01, 0x02, 0x00, 0xFA);
  setElement(18, 1, 0x01, 0x00, 0xFF, 0x38);
  std::vector<std::uint8_t> record(EncInfoCp::kStatusRecordSize, 0);
  const std::uint32_t counts[6] = {2, 0, 0, 3, 0, 0};
  std::memcpy(record.data() + 4, counts, sizeof counts);
  EncInfoCp::FillEnclStatus(context_, &record, page_.data(), 1024);
  const std::string status = printed([&] { EncInfoCp::printEnclStatus(record); });
  EXPECT_NE(status.find("Slot                         : 0 \nSlot Status                  : OK\n"), std::string::npos);
  EXPECT_NE(status.find("Slot                         : 1 \nSlot Status                  : INVALID STATUS VALUE\n"),
            std::string::npos);
  EXPECT_NE(status.find("Temperature                  : 25 \n"), std::string::npos);
  EXPECT_NE(status.find("Temperature                  : -10 \n"), std::string::npos);
  EXPECT_NE(status.find("Temperature                  : 10 \nTemperature Sensor Status    : Not Installed\n"),
            std::string::npos);

  std::vector<std::uint8_t> ex(EncInfoCp::kStatusExRecordSize, 0);
  ex[6] = 2;       // type 1 (and 13)
  ex[5 + 4] = 3;   // sensors
  ex[5 + 18] = 2;  // voltage
  ex[5 + 23] = 2;
  EncInfoCp::FillEnclStatusEx(context_, &ex, page_.data(), 2048);
  const std::string info = printed([&] { EncInfoCp::printEnclStatusEx(ex); });
  EXPECT_NE(info.find("Voltage Sensor                :Crit Over\nVoltage Sensor Status             :OK\n"
                      "Voltage Value                     :2500 milli volts\n\n"),
            std::string::npos);
  EXPECT_NE(info.find("Voltage Value                     :-2000 milli volts\n\n"), std::string::npos);
  EXPECT_NE(info.find("Temperature                  : -10 \n"), std::string::npos);
}

TEST(LegacyControllerCp, PerformanceResultsStayInsideTheRecord) {
  // Room for the 40-byte header and a single 104-byte entry, while the count below claims 5000.
  // The number of entries printed must follow the record's size.
  std::vector<std::uint8_t> record(40 + 104, 0);
  const std::uint32_t period = 60;
  std::memcpy(record.data() + 4, &period, 4);
  const std::uint16_t vds = 5000, ssc = 7;
  std::memcpy(record.data() + 36, &ssc, 2);
  std::memcpy(record.data() + 38, &vds, 2);
  record[40] = 4;
  // An offset far beyond the record must be treated like an absent section, giving "None to
  // Report".
  const std::uint32_t overall = 0x7FFFFFF0;
  std::memcpy(record.data(), &overall, 4);
  const std::string text = PerfMonCp::resultsText(record.data(), record.size());
  EXPECT_NE(text.find(",Target LD,4\n"), std::string::npos);
  std::size_t entries = 0;
  // Searching from one character past the last hit counts every occurrence of the entry's first
  // line.
  for (std::size_t at = text.find(",Target LD"); at != std::string::npos; at = text.find(",Target LD", at + 1)) ++entries;
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(text.find(",Target ID"), std::string::npos);
  EXPECT_NE(text.find("LD OVERALL METRICS,None to Report\n\n\n\n"), std::string::npos);
  std::vector<std::uint8_t> empty(48, 0);
  EXPECT_EQ(PerfMonCp::resultsText(empty.data(), empty.size()),
            "CACHE METRICS,None to Report\nLD OVERALL METRICS,None to Report\n\n\n\n");
}

TEST(LegacyControllerCp, HistogramHasThirtyEightBins) {
  std::uint32_t counts[38] = {};
  // The last bin has no upper limit. Its row is numbered 38 because rows count from 1 while the
  // array counts from 0.
  counts[37] = 9;
  const std::string text = DpmStatCp::histogramText(counts);
  std::size_t lines = 0;
  // The first search finds the start of the text's columns; from there each line break counts as
  // one line, hence a lower bound and not an exact number.
  for (std::size_t at = text.find("     "); at != std::string::npos; at = text.find("\n", at + 1)) ++lines;
  EXPECT_GE(lines, 38u);
  EXPECT_NE(text.find("\n38        10000+        "), std::string::npos);
  EXPECT_NE(text.find("       9\n"), std::string::npos);
  EXPECT_NE(text.find("\n37        10000         "), std::string::npos);
  EXPECT_NE(text.find("\n1         1            "), std::string::npos);
  EXPECT_EQ(text.find("\n39 "), std::string::npos);
}

TEST(LegacyControllerCp, HostFactTexts) {
  // The line is found by its name, not its position, and the unit is dropped while the blank after
  // the number stays.
  EXPECT_EQ(AdpAlIInLogCp::memoryFromMeminfo("MemFree: 1 kB\nMemTotal:       16316412 kB\n"), "16316412 ");
  EXPECT_EQ(AdpAlIInLogCp::memoryFromMeminfo("nothing\n"), "");
  EXPECT_EQ(AdpAlIInLogCp::processorFromCpuinfo("processor\t: 0\nmodel name\t: Xeon(R) E5\nflags\t: x\n"),
            "Xeon(R) E5\n");
  EXPECT_EQ(AdpAlIInLogCp::megabytes(1024, 4096), 4);
  // Half a megabyte is cut down to 0, not rounded up.
  EXPECT_EQ(AdpAlIInLogCp::megabytes(1024, 512), 0);
  // A block size of 0 is taken as 512 bytes: 6291456 * 512 bytes are 3072 MB.
  EXPECT_EQ(AdpAlIInLogCp::megabytes(6291456, 0), 3072);
  struct tm t {};
  // struct tm counts years from 1900 and months from 0, so 119 and 5 mean June 2019. The weekday
  // is set by hand because nothing here normalises the structure.
  t.tm_year = 119;
  t.tm_mon = 5;
  t.tm_mday = 5;
  t.tm_wday = 3;
  t.tm_hour = 12;
  t.tm_min = 30;
  EXPECT_EQ(AdpAlIInLogCp::dateTimeText(t), "Date/Time:          Wed Jun  5 12:30:00 PM\n");
  t.tm_hour = 0;
  // Hour 0 must read as 12 AM, and hour 12 above as 12 PM; a plain remainder by 12 would print 00
  // for both.
  EXPECT_EQ(AdpAlIInLogCp::dateTimeText(t), "Date/Time:          Wed Jun  5 12:30:00 AM\n");
  t.tm_hour = 13;
  EXPECT_EQ(AdpAlIInLogCp::dateTimeText(t), "Date/Time:          Wed Jun  5 01:30:00 PM\n");
}

TEST(LegacyControllerCp, RedundantSpaceByLevel) {
  std::uint8_t vd[384] = {};
  const std::uint64_t size = 6291456;
  std::memcpy(vd + 256, &size, 8);
  vd[32] = 5;
  vd[36] = 4;
  vd[37] = 1;
  AdpAlIInLogCp cp;
  EXPECT_EQ(printed([&] { cp.printRedundantSpace(vd, 512); }), "\nTotal Redundant space(MB)       : 768\n");
  vd[32] = 6;
  vd[36] = 2;  // no data drives: no division by zero
  EXPECT_EQ(printed([&] { cp.printRedundantSpace(vd, 512); }), "\nTotal Redundant space(MB)       : 0\n");
}

TEST(LegacyControllerCp, EventFiltersAndPhyTexts) {
  EXPECT_TRUE(AdpEventLogCp::passesFilter(0, -1));
  EXPECT_TRUE(AdpEventLogCp::passesFilter(0x40, 3));
  EXPECT_FALSE(AdpEventLogCp::passesFilter(0x40, 2));
  EXPECT_FALSE(AdpEventLogCp::passesFilter(0x78, -1));
  // The speed code sits above the two lowest bits, hence the shift. A code without a known speed
  // gives a text of its own instead of an empty one.
  EXPECT_STREQ(AdpPhyInfoCp::linkSpeedText(3 << 2), "Not In Range ");
  EXPECT_STREQ(AdpPhyInfoCp::linkSpeedText(8 << 2), "12.0Gb/s ");
  EXPECT_STREQ(AdpPhyInfoCp::deviceTypeText(0x09, 0), "End Device");
  EXPECT_STREQ(AdpPhyInfoCp::deviceTypeText(0x48, 0), "SATA Device");
  // With nothing set in the first argument, the second one decides the type.
  EXPECT_STREQ(AdpPhyInfoCp::deviceTypeText(0x00, 0x02), "SSP Target");
  // The answer for an unknown device is an empty string and not a null pointer, which this
  // comparison would reject.
  EXPECT_STREQ(AdpPhyInfoCp::deviceTypeText(0x00, 0x00), "");
}

TEST(LegacyControllerCp, EveryControllerCommandIdReachesItsProcessor) {
  // The factory can only create processors that have been registered, so this has to come before
  // the loop.
  registerLegacyCommandProcessors();
  const std::uint16_t ids[] = {2, 5, 159, 61, 8, 9, 56, 10, 11, 58, 12, 13, 20, 17, 62, 64, 72, 73, 74, 76,
                               6, 4, 60, 109, 123, 101, 117, 7, 119, 112, 120, 168, 118, 144};
  for (std::uint16_t id : ids) {
    AdpAllInfoParsedObject record(id, 0);
    CommandProcessor* made = CpFactory::getInstance()->create(nullptr, &record);
    // A non-fatal check: the loop goes on, so one run names every id that has no processor.
    EXPECT_NE(made, nullptr) << id;
    // The caller owns the processor the factory made. Deleting a null pointer has no effect, so a
    // failed id needs no special case.
    delete made;
  }
}

}  // namespace
