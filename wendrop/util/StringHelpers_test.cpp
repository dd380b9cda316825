#include "wendrop/util/StringHelpers.h"

#include <gtest/gtest.h>

#include "wendrop/tests/WendropTestSupport.h"

namespace {

struct HexCase {
    const char* text;
    bool ok;
    U32 low;
    U32 high;  // 0xDEAD: the high word stays as it was
};

TEST(ConvertHex, TakesOneOrTwoWordsAsTheTextGivesThem) {
    const HexCase cases[] = {
        {"0x1A", true, 26, 0xDEAD},
        {"1A", true, 26, 0xDEAD},
        {"0X1a", true, 26, 0xDEAD},
        {"FFFFFFFF", true, 0xFFFFFFFF, 0xDEAD},
        {"", true, 0, 0xDEAD},
        {"0x", true, 0, 0xDEAD},
        {"500605B012345678", true, 0x12345678, 0x500605B0},
        // Nine to fifteen digits: the first eight are the high word.
        {"123456789", true, 0x9, 0x12345678},
        {"0x100000000", true, 0x0, 0x10000000},
        {"500605B0123456789", false, 0, 0},
        {"3x", false, 0, 0},
        {"12G4", false, 0, 0},
        {"-1", false, 0, 0},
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

TEST(ConvertDec, CountsTheLettersAToFAsDigits) {
    const DecCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"1A", true, 20},   // 1 * 10 + 10
        {"ff", true, 165},  // 15 * 10 + 15
        {"12x", false, 12},
        {"x", false, 0},
        {"", false, 0},
        {"4294967295", true, 0xFFFFFFFF},
        {"4294967296", false, 0xBEEF},  // past 32 bits: refused, never wrapped
        {"99999999999", false, 0xBEEF},
    };
    for (const DecCase& c : cases) {
        U32 value = 0xBEEF;
        EXPECT_EQ(ConvertDec(c.text, &value) != 0, c.ok) << c.text;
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
        {"1.2.3.4.", 0x01020304},       // an empty fifth group ends the text
        {"1.2.3", 0xFFFFFFFF},
        {"1.2.3.4.5", 0xFFFFFFFF},      // a fifth group that converts
        {"1.2.300.4", 0xFFFFFFFF},      // a group of three digits is refused
        {"123.2.3.4", 0xFFFFFFFF},
        {"1.2.3.0004", 0xFFFFFFFF},
        {"1.2.x.4", 0xFFFFFFFF},
        {"", 0xFFFFFFFF},
    };
    for (const VersionCase& c : cases) EXPECT_EQ(GetVersionFromString(c.text), c.version) << c.text;
}

}  // namespace
