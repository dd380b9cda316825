// The shared words and number texts of the drive reports.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/drive/DriveTexts.h"

namespace {

TEST(DriveTextsTest, WordsOfCodes) {
  EXPECT_STREQ(drivetext::interfaceName(2), "SAS");
  EXPECT_STREQ(drivetext::interfaceName(5), "PCIe");
  // Code 6 has a word in the drive table alone, so both functions are checked with it.
  EXPECT_STREQ(drivetext::interfaceName(6), "Unknown");
  EXPECT_STREQ(drivetext::tableInterfaceWord(6), "AHCI");
  EXPECT_STREQ(drivetext::tableInterfaceWord(7), "Unknown");
  EXPECT_STREQ(drivetext::speedText(4), "12.0Gb/s");
  EXPECT_STREQ(drivetext::speedText(131), "16.0GT/s");
  // Code 5 lies just past the legacy table and below the codes from 128 on, so it reaches the
  // legacy bound.
  EXPECT_STREQ(drivetext::speedText(5), "Unknown");
  EXPECT_STREQ(drivetext::legacySpeedText(128), "Unknown");
}

// Block size 0 must give the same text as 512. One 512-byte block is half a kilobyte and shows as
// 0 KB, while its sector count stays exact.
TEST(DriveTextsTest, SizesOfBlockCounts) {
  struct Case {
    std::uint64_t blocks;
    std::uint16_t blockSize;
    const char* size;
  } cases[] = {
      {2344225968ull, 512, "1.090 TB [0x8bba0cb0 Sectors]"},
      {2344225968ull, 0, "1.090 TB [0x8bba0cb0 Sectors]"},
      {2097152, 512, "1.0 GB [0x200000 Sectors]"},
      {1024, 4096, "4.0 MB [0x400 Sectors]"},
      {1, 512, "0 KB [0x1 Sectors]"},
  };
  for (const Case& c : cases) EXPECT_EQ(drivetext::sizeWithSectors(c.blocks, c.blockSize), c.size) << c.blocks;
  EXPECT_EQ(drivetext::sectorSizeText(0), "512B");
  EXPECT_EQ(drivetext::sectorSizeText(512), "512B");
  EXPECT_EQ(drivetext::sectorSizeText(4096), "4 KB");
  EXPECT_EQ(drivetext::temperatureText(40), " 40C (104.00 F)");
  EXPECT_EQ(drivetext::temperatureText(0), " 0C (32.00 F)");
}

TEST(DriveTextsTest, FiltersAndPaths) {
  const std::uint8_t bytes[] = {'A', 0, 0x7F, 'b', ' '};
  EXPECT_EQ(drivetext::printableOrBlank(bytes, sizeof bytes), "A  b ");
  EXPECT_EQ(drivetext::printableOrBlank(bytes, sizeof bytes, true), "A b ");
  // The literal is split because "\x7Fb" would be read as one longer hex escape.
  EXPECT_EQ(drivetext::unfiltered(bytes, sizeof bytes), "A\x7F" "b ");
  EXPECT_EQ(drivetext::trimRight("ab \t\n"), "ab");
  EXPECT_EQ(drivetext::drivePath(0, 252, 4), "/c0/e252/s4");
  EXPECT_EQ(drivetext::drivePath(1, 0xFFFF, 3), "/c1/s3");
  // Id 300 does not fit in a byte, so this shows that the enclosure id is printed in its full
  // width.
  EXPECT_EQ(drivetext::drivePath(2, 300, 7), "/c2/e300/s7");
}

}  // namespace
