#include "tessmar/src/pal/common/Pal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct NumberCase {
  const char *text;
  bool ok;
  U32 value;
};

// The one conversion of every number the utility reads: a number is
// taken whole, in its full range, or refused with the value 0.
TEST(PalStrtoU32, TakesWholeNumbersAndRefusesTheRest) {
  const NumberCase cases[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"0x1F", true, 31},
      {"0XfF", true, 255},
      {"017", true, 15},
      {"4294967295", true, 0xFFFFFFFFu},
      {"0xFFFFFFFF", true, 0xFFFFFFFFu},
      {"4294967296", false, 0},
      {"0x100000000", false, 0},
      {"18446744073709551616", false, 0},
      {"99999999999999999999999", false, 0},
      {"-1", false, 0},
      {"-4294967295", false, 0},
      {"-4294966785", false, 0},
      {"-0", false, 0},
      {"+1", false, 0},
      {"+511", false, 0},
      {" 1", false, 0},
      {"\t1", false, 0},
      {"1 ", false, 0},
      {"12x", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"08", false, 0},
      {"0x", false, 0},
      {"0x-1", false, 0},
      {"x1", false, 0},
  };
  for (const NumberCase &c : cases) {
    U32 value = 12345;
    EXPECT_EQ(PalStrtoU32(c.text, &value), c.ok ? TRUE : FALSE) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(PalStrings, ComparisonsAreTrueWhenEqual) {
  EXPECT_TRUE(PalStricmp("yes", "YES"));
  EXPECT_TRUE(PalStricmp("NoPrompt", "noprompt"));
  EXPECT_FALSE(PalStricmp("YES ", "YES"));
  EXPECT_FALSE(PalStricmp("Y", "YES"));
  EXPECT_TRUE(PalStrcmp("a", "a"));
  EXPECT_FALSE(PalStrcmp("a", "A"));
  EXPECT_TRUE(PalMemCmp("x", "y", 0));
  EXPECT_EQ(PalTolower('Q'), 'q');
  EXPECT_EQ(PalTolower('1'), '1');
  EXPECT_FALSE(PalIsAlpha('1'));
  EXPECT_TRUE(PalIsAlphaNum('z'));
}

TEST(PalPrintToBuffer, StaysInsideTheLineBuffer) {
  char buffer[PAL_LINE_SIZE + 16];
  std::memset(buffer, 'x', sizeof buffer);
  std::string longText(400, 'a');
  PalPrintToBuffer(buffer, "%s", longText.c_str());
  EXPECT_EQ(std::strlen(buffer), PAL_LINE_SIZE - 1);
  EXPECT_EQ(buffer[PAL_LINE_SIZE], 'x');
}

TEST(PalDebugPrint, PrintsOnlyUpToTheLevel) {
  gDebugLevel = 1;
  testing::internal::CaptureStdout();
  PalDebugPrint(2, "two\n");
  PalDebugPrint(1, "one\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\n");
  gDebugLevel = 0;
}

}  // namespace
