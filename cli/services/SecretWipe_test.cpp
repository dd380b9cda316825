#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "cli/services/SecretWipe.h"

namespace {

// The region given is cleared to the last byte and nothing around it is
// touched, for sizes below, at and above the widths a block clear works in.
TEST(SecretWipeTest, ClearsExactlyTheRegionGiven) {
  // Sizes of 32 bits: the size with its two guard bytes cannot wrap
  // around to an empty buffer.
  for (unsigned size : {1u, 7u, 16u, 33u, 16386u}) {
    std::vector<unsigned char> memory(std::size_t{size} + 2, 0xA5);
    wipe(memory.data() + 1, size);
    EXPECT_EQ(memory.front(), 0xA5) << size;
    EXPECT_EQ(memory.back(), 0xA5) << size;
    std::size_t left = 0;
    for (std::size_t i = 1; i <= size; ++i)
      if (memory[i] != 0) ++left;
    EXPECT_EQ(left, 0u) << size;
  }
}

TEST(SecretWipeTest, NullOrEmptyRegionIsLeftAlone) {
  wipe(nullptr, 64);
  unsigned char byte = 0x5A;
  wipe(&byte, 0);
  EXPECT_EQ(byte, 0x5A);
}

// A string is cleared over its whole storage: what a longer earlier value
// left beyond the present length goes too, and the string ends empty.
TEST(SecretWipeTest, StringStorageBeyondItsLengthIsCleared) {
  std::string text(64, 'k');
  text.resize(5);
  const char* storage = text.data();
  const std::size_t capacity = text.capacity();
  ASSERT_GE(capacity, 64u);
  wipe(text);
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(text.data(), storage);
  std::size_t left = 0;
  for (std::size_t i = 0; i < capacity; ++i)
    if (storage[i] != 0) ++left;
  EXPECT_EQ(left, 0u);
}

}  // namespace
