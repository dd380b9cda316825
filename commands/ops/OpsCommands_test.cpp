// The pieces of the controller-operation commands that decide on their
// own: value parsers, the image scanner and its check word, the version
// checks of the gauge flash, the support log's texts and the hex dumps.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/services/ServicesTestSupport.h"
#include "commands/drive/DriveMaintenanceCp.h"
#include "commands/ops/CtGGFlashCp.h"
#include "commands/ops/CtLaneCp.h"
#include "commands/ops/CtModeMuxCp.h"
#include "commands/ops/CtProfileCp.h"
#include "commands/ops/DeqLgCp.h"
#include "commands/ops/ImageComponentTable.h"
#include "commands/ops/STpdDFFDiagCp.h"
#include "commands/ops/SwAliLogCp.h"
#include "commands/system/FlashImage.h"

namespace {

void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A component of `size` bytes at `at` of a family, with `code`.
constexpr std::uint32_t kFamily = flashimage::tagWord("VZ94");
constexpr std::uint32_t kOtherFamily = flashimage::tagWord("VZ91");

void putComponent(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t size, const char* code,
                  std::uint32_t family = kFamily) {
  if (image.size() < at + size) image.resize(at + size, 0);
  putU32(image, at, family);
  std::memcpy(image.data() + at + 16, code, 4);
  putU32(image, at + 24, size);
}

TEST(ProfileCommand, ProfileIdsAreOneOrTwoHexDigitsBelowFf) {
  struct Case {
    const char* text;
    int id;
  } cases[] = {{"5", 5}, {"05", 5}, {"1a", 0x1A}, {"1A", 0x1A}, {"fe", 0xFE}, {"ff", 255}, {"", 255},
               {"100", 255}, {"1g", 255}, {"-1", 255}, {" 1", 255}};
  for (const Case& c : cases) EXPECT_EQ(CtProfileCp::parseProfileId(c.text), c.id) << c.text;
}

TEST(ProfileCommand, TheEntryWalkStaysInsideWhatWasRead) {
  CtProfileCp processor;
  // Header: current 0x1a, entries of 64 bytes, three entries claimed in a
  // buffer with room for two; only in-use entries are listed.
  std::vector<std::uint8_t> buffer(16 + 64 * 2, 0);
  buffer[0] = 0x1A;
  buffer[4] = 64;
  buffer[6] = 3;
  buffer[16] = 0x1A;
  buffer[16 + 16] = 0x02;
  buffer[80] = 0x05;
  buffer[80 + 16] = 0x01;  // default, not in use
  EXPECT_EQ(processor.listProfiles(buffer.data(), buffer.size()), 1u);
  buffer[96] = 0x02;
  EXPECT_EQ(processor.listProfiles(buffer.data(), buffer.size()), 2u);
  // A step beyond the buffer reads nothing past it; a step too short for
  // an entry's fields lists nothing.
  buffer[4] = 200;
  EXPECT_EQ(processor.listProfiles(buffer.data(), buffer.size()), 1u);
  buffer[4] = 16;
  EXPECT_EQ(processor.listProfiles(buffer.data(), buffer.size()), 0u);
}

TEST(LaneCommand, SpeedsAreNormalisedAndCoded) {
  struct Case {
    const char* typed;
    const char* normalised;
    int code;
  } cases[] = {{"0", "0.0", 0},      {"2.5", "2.5", 1},   {"2.50", "2.5", 1}, {"2.501", "Not_Valid", -1}, {"2.500", "2.5", 1},
               {"5", "5.0", 2},      {"5.0", "5.0", 2},   {"8", "8.0", 4},    {"12", "12.0", 8},
               {"2.55", "Not_Valid", -1}, {"3", "3.0", -1}, {"", ".0", -1}};
  for (const Case& c : cases) {
    const std::string n = CtLaneCp::normaliseSpeed(c.typed);
    EXPECT_EQ(n, c.normalised) << c.typed;
    EXPECT_EQ(CtLaneCp::speedCode(n), c.code) << c.typed;
  }
  EXPECT_EQ(CtLaneCp::speedText(0x07), "2.5,5,8");
  EXPECT_EQ(CtLaneCp::speedText(0x05), "2.5,8");
  EXPECT_EQ(CtLaneCp::speedText(0x00), "");
}

TEST(ConnectorModeCommand, ModeWordsAndNames) {
  EXPECT_EQ(CtModeMuxCp::modeCode(324), 1);
  EXPECT_EQ(CtModeMuxCp::modeCode(325), 2);
  EXPECT_EQ(CtModeMuxCp::modeCode(326), 3);
  EXPECT_EQ(CtModeMuxCp::modeCode(697), 0);
  EXPECT_STREQ(CtModeMuxCp::getModeName(1), "Internal");
  EXPECT_STREQ(CtModeMuxCp::getModeName(3), "Auto");
  EXPECT_STREQ(CtModeMuxCp::getModeName(9), "Unknown");
}

TEST(DequeueLog, DataLengthUsesByte28AloneAndDoesNotWrap) {
  std::uint8_t header[DeqLgCp::kHeaderSize] = {};
  const std::uint32_t base = 64, unit = 4096;
  std::memcpy(header + 20, &base, 4);
  std::memcpy(header + 24, &unit, 4);
  header[28] = 3;
  EXPECT_EQ(DeqLgCp::dataLength(header), 12352u);
  header[28] = 2;
  header[29] = 1;
  EXPECT_EQ(DeqLgCp::dataLength(header), 64u + 2 * 4096);
  const std::uint32_t huge = 0xFFFFFFFF;
  std::memcpy(header + 20, &huge, 4);
  std::memcpy(header + 24, &huge, 4);
  header[28] = 255;
  EXPECT_GT(DeqLgCp::dataLength(header), DeqLgCp::kMaxDataLength);
}

TEST(ImageCheckWord, PublishedCrcAndTheSkippedWord) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(crcCompute(abc, 3), 0xCA6598D0u);
  std::vector<std::uint8_t> component(2000, 0x5A);
  const std::uint32_t first = computeImageCheckWord(component.data(), component.size());
  std::uint32_t stored = 0;
  std::memcpy(&stored, component.data() + 56, 4);
  EXPECT_EQ(stored, first);
  // The word itself does not take part; every other byte does.
  component[57] ^= 0xFF;
  EXPECT_EQ(imageCheckWordOf(component.data(), component.size()), first);
  component[1999] ^= 0x01;
  EXPECT_NE(imageCheckWordOf(component.data(), component.size()), first);
}

TEST(ImageComponentTable, FindsComponentsOfOneFamilyAndRefusesThoseReachingPastTheImage) {
  std::vector<std::uint8_t> image(16, 0);  // leading bytes before the first header
  putComponent(image, 16, 2000, "BQMI");
  putComponent(image, 2016 + 8, 1200, "APP ");  // 8 bytes after the first: a gap
  ImageComponentTable table;
  table.adoptImage(image.data(), static_cast<std::uint32_t>(image.size()));
  EXPECT_EQ(table.scan(), 2u);
  EXPECT_FALSE(table.malformed());
  EXPECT_TRUE(table.hasGap());
  EXPECT_EQ(table.entry(0).componentPosition, 16u);
  EXPECT_EQ(table.entry(1).componentPosition, 2024u);

  // An unknown component code is passed over; a code of another family is
  // no header once the family is fixed.
  std::vector<std::uint8_t> other;
  putComponent(other, 0, 1100, "XXXX");
  putComponent(other, 1100, 1100, "BQMI");
  putComponent(other, 2200, 1100, "BQMI", kOtherFamily);
  table.adoptImage(other.data(), static_cast<std::uint32_t>(other.size()));
  EXPECT_EQ(table.scan(), 1u);
  EXPECT_EQ(table.entry(0).componentPosition, 1100u);

  struct Bad {
    std::uint32_t size;
    std::size_t imageSize;
  } bad[] = {{4000, 2000}, {100, 2000}, {1084, 1000}};
  for (const Bad& b : bad) {
    std::vector<std::uint8_t> img(b.imageSize, 0);
    putU32(img, 0, kFamily);
    std::memcpy(img.data() + 16, "BQMI", 4);
    putU32(img, 24, b.size);
    table.adoptImage(img.data(), static_cast<std::uint32_t>(img.size()));
    table.scan();
    EXPECT_TRUE(table.malformed()) << b.size << " in " << b.imageSize;
  }
}

TEST(GaugeFlash, VersionsSplitAndCompareAsTheModuleNeeds) {
  std::string major, minor;
  CtGGFlashCp::splitVersion("6536.11\0", &major, &minor);
  EXPECT_EQ(major, "6536");
  EXPECT_EQ(minor, "11");
  CtGGFlashCp::splitVersion("26831_023", &major, &minor);
  EXPECT_EQ(major, "26831");
  EXPECT_EQ(minor, "02");
  CtGGFlashCp::splitVersion("ABCDEFGH", &major, &minor);
  EXPECT_EQ(major, "ABCDEFGH");
  EXPECT_EQ(minor, "");

  struct Case {
    const char* module;
    const char* image;
    std::uint16_t memory;
    const char* result;
  } cases[] = {
      {"6536.11", "26831.02", 2048, ""},
      {"6536.11", "26831.02", 512, "Module version doesn't match"},
      {"6536.11", "26830.02", 2048, "Module version mismatch"},
      {"6831.05", "6831.05", 512, "Doesn't need update"},
      {"6831.05", "6831.06", 512, ""},
      {"6831.05", "16831.06", 512, ""},
  };
  for (const Case& c : cases) {
    std::string mm, mn, im, in;
    char module[8] = {}, image[8] = {};
    std::memcpy(module, c.module, std::min<std::size_t>(8, std::strlen(c.module)));
    std::memcpy(image, c.image, std::min<std::size_t>(8, std::strlen(c.image)));
    CtGGFlashCp::splitVersion(module, &mm, &mn);
    CtGGFlashCp::splitVersion(image, &im, &in);
    EXPECT_STREQ(CtGGFlashCp::checkVersions(mm, mn, im, in, c.memory), c.result) << c.module << " " << c.image;
  }
}

TEST(SupportLog, EventTimesAndLeapYears) {
  struct Case {
    std::uint32_t stamp;
    const char* text;
  } cases[] = {
      {0, "00-01-01,00:00:00 "},          {59u * 86400, "00-02-29,00:00:00 "},
      {366u * 86400, "01-01-01,00:00:00 "}, {60u * 86400 + 3661, "00-03-01,01:01:01 "},
      {0xFF000000u + 3600, "0:1:0 "},     {0xFF000000u + 40u * 86400, "40:0:0 "},
      {365u * 86400 + 365u * 86400 + 366u * 86400, "03-01-01,00:00:00 "},
  };
  for (const Case& c : cases) {
    std::string text;
    SwAliLogCp::formatEventTime(c.stamp, &text);
    EXPECT_EQ(text, c.text) << c.stamp;
  }
  EXPECT_TRUE(SwAliLogCp::isLeapYear(2000));
  EXPECT_FALSE(SwAliLogCp::isLeapYear(2100));
  EXPECT_TRUE(SwAliLogCp::isLeapYear(2024));
}

TEST(SupportLog, EventLinesByClassAndSenseData) {
  std::uint8_t event[256] = {};
  std::strcpy(reinterpret_cast<char*>(event + 128), "Controller started");
  event[15] = 5;
  EXPECT_EQ(SwAliLogCp::eventLine(event, 7), "7: 00-01-01,00:00:00 UNDEF- 5 :Controller started\n");
  event[15] = static_cast<std::uint8_t>(-3);
  EXPECT_EQ(SwAliLogCp::eventLine(event, 7), "7: 00-01-01,00:00:00 UNDEF- FFFFFFFD:Controller started\n");
  event[15] = 1;
  event[16] = 1;
  event[37] = 3;
  event[56] = 0x70;
  event[57] = 0x00;
  event[58] = 0x0B;
  std::strcpy(reinterpret_cast<char*>(event + 128), "Unexpected sense: PD 09 Sense: 70/00/0b trailing");
  EXPECT_EQ(SwAliLogCp::eventLine(event, 8),
            "8: 00-01-01,00:00:00 WARNING:Unexpected sense: PD 09 Sense: 70 00 0B \n");
  // A sense count beyond the 64 bytes the event holds shows those 64.
  event[37] = 200;
  const std::string line = SwAliLogCp::eventLine(event, 8);
  EXPECT_EQ(line.size(), std::string("8: 00-01-01,00:00:00 WARNING:Unexpected sense: PD 09 Sense: ").size() + 64 * 3 + 1);
}

TEST(SupportLog, ClockAndHostTexts) {
  std::tm t{};
  t.tm_year = 119;
  t.tm_mon = 5;
  t.tm_mday = 1;
  t.tm_wday = 6;
  t.tm_hour = 12;
  t.tm_min = 30;
  EXPECT_EQ(SwAliLogCp::dateTimeLine(t), "Date/Time:          Sat Jun  1 12:30:00 PM\n");
  t.tm_hour = 0;
  EXPECT_EQ(SwAliLogCp::dateTimeLine(t), "Date/Time:          Sat Jun  1 12:30:00 AM\n");
  t.tm_hour = 13;
  t.tm_min = 5;
  EXPECT_EQ(SwAliLogCp::dateTimeLine(t), "Date/Time:          Sat Jun  1 01:05:00 PM\n");

  EXPECT_EQ(SwAliLogCp::osText("VMkernel version 6.7.0 (build-1) #1\n"), "VMkernel version 6.7.0 ");
  const std::string noParen(150, 'x');
  EXPECT_EQ(SwAliLogCp::osText(noParen), std::string(100, 'x'));

  const std::string report = "   cpuPkg = [\n      description = \"Xeon \\\"E5\\\" 2.1GHz\",\n   ],\n   memorySize = 4096,\n";
  std::string value;
  ASSERT_TRUE(SwAliLogCp::hostHardwareValue(report, "description", false, &value));
  EXPECT_EQ(value, "Xeon \\");
  ASSERT_TRUE(SwAliLogCp::hostHardwareValue(report, "MEMORYSIZE", true, &value));
  EXPECT_EQ(value, "4096");
  EXPECT_FALSE(SwAliLogCp::hostHardwareValue(report, "MEMORYSIZE", false, &value));
}

TEST(SupportLog, RaidLevelsDomainIdsAndSizes) {
  EXPECT_EQ(SwAliLogCp::raidLevelList(0x0203), "0 1");
  EXPECT_EQ(SwAliLogCp::raidLevelList(0x0200), "NONE");
  EXPECT_EQ(SwAliLogCp::raidLevelList(0x0000), "00");
  EXPECT_EQ(SwAliLogCp::raidLevelList(0x0FFF), "0 1 5 1E 6 10 50 60 PRL 11 PRL 11 with spanning SRL 3 supported");
  std::uint8_t id[16];
  std::memset(id, 0xFF, sizeof id);
  EXPECT_EQ(SwAliLogCp::domainIdText(id), "");
  id[0] = 0x01;
  id[1] = 0xAB;
  EXPECT_EQ(SwAliLogCp::domainIdText(id), "01ab");
  EXPECT_EQ(SwAliLogCp::blocksToMb(1000000, 4096), 3906u);
  EXPECT_EQ(SwAliLogCp::blocksToMb(2097152, 512), 1024u);
  EXPECT_EQ(SwAliLogCp::blocksToMb(2097152, 0), 1024u);
}

TEST(SupportLog, RedundantSpaceNeverDividesByZero) {
  struct Case {
    std::uint8_t level, perSpan, spans;
    std::uint64_t blocks;
    const char* shown;
  } cases[] = {
      {5, 4, 1, 3000ull * 2048, "1000"}, {5, 1, 1, 3000ull * 2048, "0"},  {5, 0, 1, 3000ull * 2048, "0"},
      {6, 2, 1, 3000ull * 2048, "0"},    {6, 5, 2, 3000ull * 2048, "4000"}, {1, 2, 2, 2048, "2"},
      {0x11, 2, 1, 2048, "1"},           {0, 4, 1, 2048, "0"},
  };
  for (const Case& c : cases) {
    SwAliLogCp processor;
    std::uint8_t info[384] = {};
    info[32] = c.level;
    info[36] = c.perSpan;
    info[37] = c.spans;
    std::memcpy(info + 256, &c.blocks, 8);
    StdoutCapture out;
    EXPECT_EQ(processor.printRedundantSpace(nullptr, info), 0);
    EXPECT_EQ(out.finish(), std::string("\nTotal Redundant space(MB)       : ") + c.shown + "\n")
        << int(c.level) << "/" << int(c.perSpan);
  }
}

TEST(SsdDiagnostics, HexDumpsAreLabelledByOffset) {
  STpdDFFDiagCp processor;
  std::uint8_t sector[512];
  for (int i = 0; i < 512; ++i) sector[i] = static_cast<std::uint8_t>(i);
  processor.appendHexDump(sector, 8, 512);
  const std::string& text = processor.text();
  EXPECT_EQ(text.substr(0, 12), "00000000 :00");
  EXPECT_NE(text.find("0f \n00000010 :10 11"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 11), "\n00000200 :");
  processor.flushText("", "");
  processor.appendHexDump(sector, 32, 16);
  EXPECT_EQ(processor.text(), "00000000 :03020100 07060504 0b0a0908 0f0e0d0c \n00000010 :");
}

TEST(RawDataCommand, PageAddressesAreHexOfAtMostSixteenDigits) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t value;
  } cases[] = {{"0x1234", true, 0x1234},
               {"1234", true, 0x1234},
               {"123456789ABCDEF0", true, 0x123456789ABCDEF0ull},
               {"0X123456789abcdef0", true, 0x123456789ABCDEF0ull},
               {"123456789ABCDEF01", false, 0},
               {"12G4", false, 0},
               {"", false, 0},  // no digits: no address, not 0
               {"0x", false, 0},
               {"0x12 ", false, 0}};
  for (const Case& c : cases) {
    std::uint64_t value = 99;
    EXPECT_EQ(RawDataCp::parsePageAddress(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
