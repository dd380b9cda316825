// Low buffers of the OS seam: below 4 GiB, zeroed, also when a freed block
// is handed out again.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "hba/common/HbaOs.h"

namespace {

TEST(LowBuffers, ReusedBlocksComeBackZeroedAndBelowFourGiB) {
  for (size_t size : {size_t{1}, size_t{56}, size_t{4080}, size_t{4081}, size_t{65536}, size_t{200000}}) {
    auto *a = static_cast<uint8_t *>(hba::AllocLow(size));
    ASSERT_NE(a, nullptr) << size;
    EXPECT_LT(reinterpret_cast<uintptr_t>(a) + size, uintptr_t{1} << 32);
    std::memset(a, 0xAB, size);
    hba::FreeLow(a);
    auto *b = static_cast<uint8_t *>(hba::AllocLow(size));
    ASSERT_NE(b, nullptr);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << size << " at " << i;
    EXPECT_EQ(hba::LowAddress(b), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)));
    hba::FreeLow(b);
  }
  hba::FreeLow(nullptr);
}


// Small blocks are cut from shared low mappings: each comes zeroed and below
// 4 GiB, none overlaps another, and one unmapped when freed (the freed
// blocks kept for reuse are full) leaves its neighbours mapped and intact.
TEST(LowBuffers, BlocksCutFromOneMappingAreSeparate) {
  struct Block {
    uint8_t *at;
    size_t size;
  };
  std::vector<Block> blocks;
  for (size_t i = 0; i < 48; ++i) {
    const size_t size = 1 + (i * 2749) % 12000;  // one to three pages each
    auto *a = static_cast<uint8_t *>(hba::AllocLow(size));
    ASSERT_NE(a, nullptr) << i;
    EXPECT_LT(reinterpret_cast<uintptr_t>(a) + size, uintptr_t{1} << 32);
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(a[k], 0) << i << " at " << k;
    std::memset(a, static_cast<int>(i + 1), size);
    blocks.push_back({a, size});
  }
  auto intact = [](const Block &b, size_t i) {
    for (size_t k = 0; k < b.size; ++k)
      if (b.at[k] != static_cast<uint8_t>(i + 1)) return false;
    return true;
  };
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(intact(blocks[i], i)) << i;
  // Every other block freed: the first are kept, the rest unmapped.
  for (size_t i = 0; i < blocks.size(); i += 2) hba::FreeLow(blocks[i].at);
  for (size_t i = 1; i < blocks.size(); i += 2) {
    EXPECT_TRUE(intact(blocks[i], i)) << i;
    hba::FreeLow(blocks[i].at);
  }
}

}  // namespace
