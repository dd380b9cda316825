#include <gtest/gtest.h>

#include <string>

#include "cli/services/SizeText.h"

namespace {

TEST(SizeTextTest, UintToDecimal) {
    struct Case {
        std::uint32_t value;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {4294967295U, "4294967295"}, {1000000, "1000000"}};
    for (const Case& c : cases) {
        char buffer[11];
        EXPECT_EQ(uintToDecimal(c.value, buffer), 0);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(SizeTextTest, ParseSizeNumber) {
    struct Case {
        const char* text;
        std::int64_t whole;
        std::uint32_t fraction;
    };
    const Case cases[] = {
        {"12", 12, 0},     {"1.5", 1, 500},      {"1.10", 1, 100},    {"1.05", 1, 50},
        {"1.125", 1, 125}, {"1.0", 1, 0},        {"1.25", 1, 250},    {"1.005", 1, 5},
        {"1.050", 1, 50},  {"1.1234", 1, 123},   {"1.99999", 1, 999}, {"0.1", 0, 100},
        {"3.", 3, 0},      {"7.5GB", 7, 500},    {"2.0005", 2, 0},    {"5000000000", 5000000000LL, 0},
    };
    for (const Case& c : cases) {
        std::int64_t whole = -1;
        std::uint32_t fraction = 12345;
        EXPECT_EQ(parseSizeNumber(c.text, &whole, &fraction), 0);
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(fraction, c.fraction) << c.text;
    }
}

TEST(SizeTextTest, SizeToBlocks) {
    struct Case {
        std::uint16_t unit;
        std::int64_t whole;
        std::uint32_t fraction;
        std::uint64_t blocks;
    };
    const Case cases[] = {
        {kSizeUnitGb, 1, 500, 3145728},       {kSizeUnitMb, 0, 100, 204},
        {kSizeUnitTb, 2, 0, 4294967296ULL},   {kSizeUnitMb, 10, 0, 20480},
        {kSizeUnitTb, 1, 999, 4292819812ULL}, {kSizeUnitGb, 1, 999, 4192206ULL},
    };
    for (const Case& c : cases) {
        std::uint64_t blocks = 0;
        EXPECT_EQ(sizeToBlocks(c.unit, c.whole, c.fraction, c.fraction != 0, &blocks), 0);
        EXPECT_EQ(blocks, c.blocks) << c.unit << " " << c.whole << "." << c.fraction;
    }
    std::uint64_t untouched = 77;
    sizeToBlocks(3, 1, 0, false, &untouched);
    EXPECT_EQ(untouched, 77U);
    std::uint64_t noFraction = 0;
    sizeToBlocks(kSizeUnitMb, 1, 500, false, &noFraction);
    EXPECT_EQ(noFraction, 2048U);
}

// "1.1234" GB is 1.123 GB, not 2.234 GB.
TEST(SizeTextTest, LongFractionsStayBelowOneUnit) {
    std::int64_t whole;
    std::uint32_t fraction;
    parseSizeNumber("1.1234", &whole, &fraction);
    std::uint64_t blocks = 0;
    sizeToBlocks(kSizeUnitGb, whole, fraction, fraction != 0, &blocks);
    EXPECT_EQ(blocks, 2097152ULL + 123ULL * 2097152ULL / 1000);
    EXPECT_LT(blocks, 2ULL * 2097152ULL);
}

TEST(SizeTextTest, FormatKbSize) {
    struct Case {
        std::uint64_t kb;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 KB"},
        {64, "64 KB"},
        {1000, "1000 KB"},
        {1023, "1023 KB"},
        {1024, "1.0 MB"},
        {1025, "1.000 MB"},
        {1536, "1.5 MB"},
        {2048, "2.0 MB"},
        {1048575, "1023.999 MB"},
        {1048576, "1.0 GB"},
        {1572864, "1.5 GB"},
        {1073741824ULL, "1.0 TB"},
        {0xFFFFFFFFFFFFFFFFULL, "15.999 ZB"},
    };
    for (const Case& c : cases) {
        char buffer[kKbSizeTextSize];
        EXPECT_EQ(formatKbSize(c.kb, buffer), 0);
        EXPECT_STREQ(buffer, c.text) << c.kb;
        EXPECT_LE(std::string(buffer).size(), 11U);
    }
}

TEST(SizeText, BlocksToKbIsExactForEveryBlockSize) {
    struct Case {
        std::uint64_t blocks;
        std::uint32_t blockSize;
        std::uint64_t kb;
    };
    const Case cases[] = {
        {0, 512, 0},
        {3, 512, 1},
        {3, 0, 1},                  // an unreported size counts as 512 bytes
        {1023, 4096, 4092},         // under 1024 blocks of 4 KB: not 0
        {1025, 4096, 4100},
        {2047, 4096, 8188},
        {1000, 520, 507},           // sizes that are no multiple of 1 KB
        {1024, 520, 520},
        {0xFFFFFFFFFFFFFFFFULL, 4096, 0xFFFFFFFFFFFFFFFFULL},  // held, not wrapped
    };
    for (const Case& c : cases) EXPECT_EQ(blocksToKb(c.blocks, c.blockSize), c.kb) << c.blocks << " " << c.blockSize;
}

}  // namespace
