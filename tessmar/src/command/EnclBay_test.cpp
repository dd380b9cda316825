/*
 * Checks the parser of Encl:Bay words through its return value, both output numbers and the exact
 * console text.
 */
#include "tessmar/src/command/EnclBay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EnclBayCase {
  const char *word;
  U32 ok, encl, bay;
};

TEST(GetEnclBayNum, ParsesAndRefusesWords) {
  // Prefixes select the base: "0x2:010" gives 2 and 8, while "08:1" is refused because 8 is no
  // octal digit.
  const EnclBayCase cases[] = {
      {"1:4", 1, 1, 4},    {"0x2:010", 1, 2, 8}, {"0:0", 1, 0, 0},     {"65535:65535", 1, 65535, 65535},
      {"1:", 0, 0, 0},     {":4", 0, 0, 0},      {"1:4:5", 0, 0, 0},   {"a:b", 0, 0, 0},
      {"+0:1", 0, 0, 0},   {"1: 0", 0, 0, 0},    {"14", 0, 0, 0},      {"65537:1", 0, 0, 0},
      {"1:65536", 0, 0, 0}, {"08:1", 0, 0, 0},
  };
  for (const EnclBayCase &c : cases) {
    // Starting at 99 shows that a refusal really writes 0 to both numbers rather than leaving them
    // alone.
    U32 encl = 99, bay = 99;
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetEnclBayNum(nullptr, c.word, TRUE, &encl, &bay), c.ok) << c.word;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(encl, c.encl) << c.word;
    EXPECT_EQ(bay, c.bay) << c.word;
    EXPECT_EQ(out, c.ok ? std::string()
                        : "TESSMAR3: Invalid Encl:Bay value specified for disk : \"" + std::string(c.word) + "\"!\n")
        << c.word;
  }
}

TEST(GetEnclBayNum, OnlyTheBayFormIsSupported) {
  U32 encl = 7, bay = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetEnclBayNum(nullptr, "1:4", FALSE, &encl, &bay), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "TESSMAR3: Only Enclosure:Bay option type supported\n");
}

// The 300 digits exceed the 256-byte work buffer, so the word must be refused before the copy. The
// output is captured just to keep it off the console.
TEST(GetEnclBayNum, ALongEnclosurePartIsRefused) {
  const std::string word = std::string(300, '1') + ":1";
  U32 encl = 0, bay = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetEnclBayNum(nullptr, word.c_str(), TRUE, &encl, &bay), 0u);
  testing::internal::GetCapturedStdout();
}

}  // namespace
