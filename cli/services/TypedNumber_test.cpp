#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "cli/services/TypedNumber.h"

namespace {

constexpr std::uint64_t kU32 = 0xFFFFFFFFu;
constexpr std::uint64_t kU64 = std::numeric_limits<std::uint64_t>::max();

// The edges every reader of a typed number is held to, on a 32-bit field
// and on a 64-bit one, in decimal and (hex) in hexadecimal.
TEST(TypedNumberTest, EdgesOfAnUnsignedField) {
    struct Case {
        const char* text;
        std::uint64_t max;
        bool taken;
        std::uint64_t value;
        char form = 'd';  // decimal, 'x' hexadecimal, 'c' as C writes constants
    };
    constexpr char kHex = 'x';
    constexpr char kC = 'c';
    const Case cases[] = {
        {"0", kU32, true, 0},
        {"4294967295", kU32, true, kU32},
        {"4294967296", kU32, false, 0},
        {"-1", kU32, false, 0},
        {"-4294967295", kU32, false, 0},
        {"+1", kU32, false, 0},
        {" 1", kU32, false, 0},
        {"1 ", kU32, false, 0},
        {"18446744073709551616", kU32, false, 0},
        {"12x", kU32, false, 0},
        {"", kU32, false, 0},
        {"0x10", kU32, false, 0},
        {"007", kU32, true, 7},
        {"255", 255, true, 255},
        {"256", 255, false, 0},
        {"259", 3, false, 0},
        {"18446744073709551615", kU64, true, kU64},
        {"18446744073709551616", kU64, false, 0},
        {"99999999999999999999", kU64, false, 0},
        {"-0", kU64, false, 0},
        {"1000", 0xFFFF, true, 0x1000, kHex},
        {"0x1000", 0xFFFF, true, 0x1000, kHex},
        {"0X1000", 0xFFFF, true, 0x1000, kHex},
        {"3010zz", 0xFFFF, false, 0, kHex},
        {"2221G", kU64, false, 0, kHex},
        {"10000", 0xFFFF, false, 0, kHex},
        {"0x", kU64, false, 0, kHex},
        {"x10", kU64, false, 0, kHex},
        {"1x0", kU64, false, 0, kHex},
        {"", kU64, false, 0, kHex},
        {" 1", kU64, false, 0, kHex},
        {"-1", kU64, false, 0, kHex},
        {"+1", kU64, false, 0, kHex},
        {"ffffffffffffffff", kU64, true, kU64, kHex},
        {"0x10000000000000000", kU64, false, 0, kHex},
        {"FFFFFFFF", kU32, true, kU32, kHex},
        {"100000000", kU32, false, 0, kHex},
        {"0", 0xFFFF, true, 0, kC},
        {"4096", 0xFFFF, true, 4096, kC},
        {"0x1234", 0xFFFF, true, 0x1234, kC},
        {"010", 0xFFFF, true, 8, kC},
        {"0177777", 0xFFFF, true, 0xFFFF, kC},
        {"0200000", 0xFFFF, false, 0, kC},
        {"08", 0xFFFF, false, 0, kC},
        {"0x10000", 0xFFFF, false, 0, kC},
        {"65536", 0xFFFF, false, 0, kC},
        {"0xFFFFFFFF", kU32, true, kU32, kC},
        {"0x100000000", kU32, false, 0, kC},
        {"0x", kU32, false, 0, kC},
        {"-1", kU32, false, 0, kC},
        {"+1", kU32, false, 0, kC},
        {" 1", kU32, false, 0, kC},
        {"12x", kU32, false, 0, kC},
        {"abc", kU32, false, 0, kC},
        {"", kU32, false, 0, kC},
    };
    for (const Case& c : cases) {
        std::uint64_t value = 12345;
        const bool taken = c.form == kHex ? readTypedHex(c.text, c.max, &value)
                           : c.form == kC ? readTypedPrefixed(c.text, c.max, &value)
                                          : readTypedNumber(c.text, c.max, &value);
        EXPECT_EQ(taken, c.taken) << '"' << c.text << "\" max " << c.max << " form " << c.form;
        EXPECT_EQ(value, c.taken ? c.value : 12345u) << c.text;
    }
}

TEST(TypedNumberTest, NarrowFieldsKeepTheirWholeRange) {
    std::uint8_t byte = 9;
    EXPECT_TRUE(readTypedNumberAs<std::uint8_t>("255", 255, &byte));
    EXPECT_EQ(byte, 255);
    EXPECT_FALSE(readTypedNumberAs<std::uint8_t>("256", 255, &byte));
    EXPECT_FALSE(readTypedNumberAs<std::uint8_t>("259", 255, &byte));
    EXPECT_EQ(byte, 255);
    std::uint32_t word = 0;
    EXPECT_TRUE(readTypedNumberAs<std::uint32_t>("4294967295", 0xFFFFFFFFu, &word));
    EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_FALSE(readTypedNumberAs<std::uint32_t>("4294967296", 0xFFFFFFFFu, &word));
}

// The erase pattern word of both command syntaxes: its length is judged
// before its characters, the first digit is the highest bit, and a refused
// word leaves the pattern as it was.
TEST(TypedNumberTest, ErasePatternWords) {
    using R = BitPatternReading;
    struct Case {
        const char* text;
        R reading;
        std::uint8_t pattern;
    };
    const Case cases[] = {
        {"01001101", R::kTaken, 0x4D},
        {"11111111", R::kTaken, 0xFF},
        {"00000000", R::kTaken, 0x00},
        {"10000000", R::kTaken, 0x80},
        {"1", R::kTaken, 0x01},
        {"0000001", R::kTaken, 0x01},
        {"", R::kTaken, 0x00},
        {"000000001", R::kTooLong, 0},
        {"111111111", R::kTooLong, 0},
        {"1x1x1x1x1", R::kTooLong, 0},
        {"0102", R::kNotBinary, 0},
        {"2", R::kNotBinary, 0},
        {"0100110x", R::kNotBinary, 0},
        {"-1", R::kNotBinary, 0},
        {"+1", R::kNotBinary, 0},
        {" 1", R::kNotBinary, 0},
        {"0x1", R::kNotBinary, 0},
    };
    for (const Case& c : cases) {
        std::uint8_t pattern = 0xEE;
        EXPECT_EQ(readBitPattern(c.text, &pattern), c.reading) << '"' << c.text << '"';
        EXPECT_EQ(pattern, c.reading == R::kTaken ? c.pattern : 0xEE) << '"' << c.text << '"';
    }
}

TEST(TypedNumberTest, SignedFields) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* text;
        std::int64_t min, max;
        bool taken;
        std::int64_t value;
    };
    const Case cases[] = {
        {"0", -10, 10, true, 0},
        {"-10", -10, 10, true, -10},
        {"-11", -10, 10, false, 0},
        {"10", -10, 10, true, 10},
        {"11", -10, 10, false, 0},
        {"+1", -10, 10, false, 0},
        {" 1", -10, 10, false, 0},
        {"-", -10, 10, false, 0},
        {"- 1", -10, 10, false, 0},
        {"1x", -10, 10, false, 0},
        {"-1", 0, 10, false, 0},
        {"-4294967295", 0, 0xFFFFFFFF, false, 0},
        {"-4294967295", -4294967295LL, 0, true, -4294967295LL},
        {"-9223372036854775808", kMin, kMax, true, kMin},
        {"-9223372036854775809", kMin, kMax, false, 0},
        {"9223372036854775807", kMin, kMax, true, kMax},
        {"9223372036854775808", kMin, kMax, false, 0},
        {"5", 6, 9, false, 0},
        {"-5", -9, -6, false, 0},
        {"-7", -9, -6, true, -7},
    };
    for (const Case& c : cases) {
        std::int64_t value = 12345;
        EXPECT_EQ(readTypedSigned(c.text, c.min, c.max, &value), c.taken)
            << '"' << c.text << "\" in [" << c.min << ", " << c.max << "]";
        EXPECT_EQ(value, c.taken ? c.value : 12345) << c.text;
    }
}

}  // namespace
