#include "ambrisol/src/common/source/AbOsServices.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool allZero(const void *p, size_t n) {
  const auto *b = static_cast<const uint8_t *>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

// The host's numbers (a /proc or /sys file, a directory name, a tool's
// answer) are read whole; the one line end such a file ends with is no part
// of the number.
TEST(HostNumber, TheWholeTextWithAtMostOneLineEnd) {
  const struct {
    const char *text;
    bool taken;
    uint64_t value;
  } rows[] = {
      {"11\n", true, 11},   {"11", true, 11},      {"255\n", true, 255}, {"0\n", true, 0},
      {"256\n", false, 0},  {"", false, 0},        {"\n", false, 0},     {"11\n\n", false, 0},
      {"11\r\n", false, 0}, {" 11\n", false, 0},   {"11 \n", false, 0},  {"+11\n", false, 0},
      {"-1\n", false, 0},   {"11x\n", false, 0},   {"0x11\n", false, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.text);
    uint64_t value = 77;
    EXPECT_EQ(ABHostNumber(r.text, 255, &value), r.taken);
    EXPECT_EQ(value, r.taken ? r.value : 77u);
  }
}

TEST(LowBlocks, FreedBlocksAreHandedOutAgainZeroedAndReleasedAtTheEnd) {
  ABReleaseLowBlocks();
  void *p = ABAllocLow(100);
  ASSERT_NE(p, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(p), uintptr_t{1} << 32);
  std::memset(p, 0xAB, 100);
  ABFreeLow(p);
  EXPECT_EQ(ABKeptLowBlocks(), 1u);

  // The kept block serves a packet that fits it, cleared of the last one.
  void *q = ABAllocLow(2000);
  EXPECT_EQ(q, p);
  EXPECT_TRUE(allZero(q, 2000));
  EXPECT_EQ(ABKeptLowBlocks(), 0u);
  // A packet larger than any kept block gets a block of its own.
  ABFreeLow(q);
  void *big = ABAllocLow(20000);
  ASSERT_NE(big, nullptr);
  EXPECT_NE(big, q);
  EXPECT_TRUE(allZero(big, 20000));
  std::memset(big, 0xCD, 20000);
  ABFreeLow(big);
  EXPECT_EQ(ABKeptLowBlocks(), 2u);
  // The smallest kept block that fits is taken.
  void *small = ABAllocLow(8);
  EXPECT_EQ(small, p);
  ABFreeLow(small);
  void *again = ABAllocLow(5000);
  EXPECT_EQ(again, big);
  EXPECT_TRUE(allZero(again, 5000));
  ABFreeLow(again);

  // Blocks past the bound are unmapped at once, and only a few are kept.
  void *huge = ABAllocLow(size_t{4} << 20);
  ASSERT_NE(huge, nullptr);
  ABFreeLow(huge);
  EXPECT_EQ(ABKeptLowBlocks(), 2u);
  std::vector<void *> many;
  for (int i = 0; i < 20; ++i) many.push_back(ABAllocLow(64));
  for (void *b : many) ABFreeLow(b);
  EXPECT_EQ(ABKeptLowBlocks(), 8u);

  ABReleaseLowBlocks();
  EXPECT_EQ(ABKeptLowBlocks(), 0u);
  EXPECT_EQ(ABAllocLow(SIZE_MAX - 8), nullptr);
}

}  // namespace
