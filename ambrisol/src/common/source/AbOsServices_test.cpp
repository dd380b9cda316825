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
