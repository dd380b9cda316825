#include "wendrop/util/StringHelpers.h"

#include <cstring>

#include <gtest/gtest.h>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

struct HexCase {
    const char* text;
    bool ok;
    U32 low;
    U32 high;  // 0xDEAD: the high word stays as it was
};

// The edges every number of this program meets: nothing but the digits of
// a value in the field's range is taken.
TEST(ConvertHex, TakesTheWholeValueInOneOrTwoWordsAndNothingElse) {
    const HexCase cases[] = {
        {"0", true, 0, 0xDEAD},
        {"0x1A", true, 26, 0xDEAD},
        {"1A", true, 26, 0xDEAD},
        {"0X1a", true, 26, 0xDEAD},
        {"FFFFFFFF", true, 0xFFFFFFFF, 0xDEAD},
        {"100000000", true, 0x0, 0x1},  // max of one word + 1: into the high word
        {"FFFFFFFFFFFFFFFF", true, 0xFFFFFFFF, 0xFFFFFFFF},
        {"500605B012345678", true, 0x12345678, 0x500605B0},
        // Nine to fifteen digits are the value they write, never split
        // after the first eight.
        {"123456789", true, 0x23456789, 0x1},
        {"0x0605B00E1F2A40", true, 0x0E1F2A40, 0x000605B0},
        {"10000000000000000", false, 0, 0},  // 2^64
        {"500605B0123456789", false, 0, 0},
        {"", false, 0, 0},
        {"0x", false, 0, 0},
        {"-1", false, 0, 0},
        {"-FFFFFFFF", false, 0, 0},  // -(2^32-1)
        {"+1", false, 0, 0},
        {" 1", false, 0, 0},
        {"1 ", false, 0, 0},
        {"12x", false, 0, 0},
        {"3x", false, 0, 0},
        {"12G4", false, 0, 0},
    };
    for (const HexCase& c : cases) {
        wdtest::WendropFixture fixture;
        U32 low = 0xBEEF, high = 0xDEAD;
        EXPECT_EQ(ConvertHex(c.text, &low, &high) != 0, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(low, c.low) << c.text;
            EXPECT_EQ(high, c.high) << c.text;
            EXPECT_EQ(fixture.output(), "") << c.text;
        } else {
            EXPECT_EQ(low, 0xBEEFu) << c.text;
            EXPECT_EQ(high, 0xDEADu) << c.text;
            EXPECT_EQ(fixture.output(),
                      std::string("\tERROR: String ") + c.text + " is not a valid number\n");
        }
    }
}

struct DecCase {
    const char* text;
    bool ok;
    U32 value;  // stored value (0xBEEF: nothing stored)
};

TEST(ConvertDec, TakesDecimalDigitsOfA32BitValueAndNothingElse) {
    const DecCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {"4294967295", true, 0xFFFFFFFF},         // max
        {"4294967296", false, 0xBEEF},            // max + 1: refused, never wrapped
        {"18446744073709551616", false, 0xBEEF},  // 2^64
        {"99999999999", false, 0xBEEF},
        {"-1", false, 0xBEEF},
        {"-4294967295", false, 0xBEEF},  // -(2^32-1)
        {"+1", false, 0xBEEF},
        {" 1", false, 0xBEEF},
        {"1 ", false, 0xBEEF},
        {"12x", false, 0xBEEF},
        {"1A", false, 0xBEEF},  // a hexadecimal digit is no decimal one
        {"ff", false, 0xBEEF},
        {"x", false, 0xBEEF},
        {"", false, 0xBEEF},
    };
    for (const DecCase& c : cases) {
        U32 value = 0xBEEF;
        EXPECT_EQ(ConvertDec(c.text, &value) != 0, c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

struct DigitsCase {
    const char* text;
    U8 base;
    U64 max;
    bool ok;
    U64 value;
};

TEST(ConvertDigits, TheFieldsRangeIsItsLimit) {
    const DigitsCase cases[] = {
        {"FF", 16, 0xFF, true, 0xFF},       {"100", 16, 0xFF, false, 0},
        {"255", 10, 255, true, 255},        {"256", 10, 255, false, 0},
        {"FFFFFFFFFFFFFFFF", 16, UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551615", 10, UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", 10, UINT64_MAX, false, 0},
        {"0x10", 16, 0xFF, false, 0},  // no prefix: digits only
        {"", 16, 0xFF, false, 0},
    };
    for (const DigitsCase& c : cases) {
        U64 value = 0;
        EXPECT_EQ(ConvertDigits(c.text, std::strlen(c.text), c.base, c.max, &value) != 0, c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringHelpers, CharToIntAndStringLength) {
    EXPECT_EQ(CharToInt('7', 16), 7);
    EXPECT_EQ(CharToInt('c', 16), 12);
    EXPECT_EQ(CharToInt('C', 10), 12);
    EXPECT_EQ(CharToInt('g', 16), ILLEGAL_CHAR_TO_NUM);
    EXPECT_EQ(CharToInt(':', 16), ILLEGAL_CHAR_TO_NUM);
    EXPECT_EQ(stringLength("abc"), 4u);
    EXPECT_EQ(stringLength(""), 1u);
}

struct VersionCase {
    const char* text;
    U32 version;
};

TEST(GetVersionFromString, FourGroupsOfOneOrTwoDigits) {
    const VersionCase cases[] = {
        {"15.00.00.00", 0x0F000000},
        {"15.0.0.0", 0x0F000000},
        {"1.2.3.4", 0x01020304},
        {"07.15.03.10", 0x070F030A},
        {"99.99.99.99", 0x63636363},
        // Nothing after the fourth group: an empty or unconverted fifth
        // group makes no version.
        {"1.2.3.4.", 0xFFFFFFFF},
        {"17.00.00.00.x", 0xFFFFFFFF},
        {"17.00.00.00.zz", 0xFFFFFFFF},
        {"1.2.3", 0xFFFFFFFF},
        {"1.2.3.", 0xFFFFFFFF},
        {"1..3.4", 0xFFFFFFFF},
        {"1.2.3.4.5", 0xFFFFFFFF},      // a fifth group that converts
        {"1.2.300.4", 0xFFFFFFFF},      // a group of three digits is refused
        {"123.2.3.4", 0xFFFFFFFF},
        {"1.2.3.0004", 0xFFFFFFFF},
        {"1.2.x.4", 0xFFFFFFFF},
        {"1.2.1a.4", 0xFFFFFFFF},  // a group is decimal digits only
        {"1.2.+3.4", 0xFFFFFFFF},
        {"1.2. 3.4", 0xFFFFFFFF},
        {"", 0xFFFFFFFF},
    };
    for (const VersionCase& c : cases) EXPECT_EQ(GetVersionFromString(c.text), c.version) << c.text;
}

}  // namespace
