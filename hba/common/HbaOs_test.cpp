// Low buffers of the OS seam: below 4 GiB, zeroed, also when a freed block
// is handed out again.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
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

// A freed block comes back only for a request of its own mapped size: a
// kept one-page block never serves a three-page request (it would run into
// the blocks cut after it), and each request gets a block all its own.
TEST(LowBuffers, KeptBlocksServeOnlyTheirOwnSize) {
  struct Case {
    size_t kept, asked;
  };
  for (const Case &k : {Case{100, 10000}, Case{10000, 100}, Case{5000, 9000}, Case{60000, 30000}}) {
    SCOPED_TRACE(::testing::Message() << k.kept << " then " << k.asked);
    auto *small = static_cast<uint8_t *>(hba::AllocLow(k.kept));
    auto *next = static_cast<uint8_t *>(hba::AllocLow(k.kept));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(next, nullptr);
    std::memset(next, 0x5C, k.kept);
    hba::FreeLow(small);
    auto *big = static_cast<uint8_t *>(hba::AllocLow(k.asked));
    ASSERT_NE(big, nullptr);
    for (size_t i = 0; i < k.asked; ++i) ASSERT_EQ(big[i], 0) << i;
    std::memset(big, 0xA3, k.asked);
    for (size_t i = 0; i < k.kept; ++i) ASSERT_EQ(next[i], 0x5C) << i;
    // The kept block still serves its own size.
    auto *again = static_cast<uint8_t *>(hba::AllocLow(k.kept));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, big);
    for (size_t i = 0; i < k.kept; ++i) ASSERT_EQ(again[i], 0) << i;
    hba::FreeLow(again);
    hba::FreeLow(big);
    hba::FreeLow(next);
  }
}

// Threads sending requests at once share the kept blocks: no block is ever
// handed to two of them, and each comes zeroed.
TEST(LowBuffers, ThreadsNeverShareABlock) {
  constexpr int kThreads = 4;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &bad] {
      const uint8_t mark = static_cast<uint8_t>(0x10 + t);
      for (int i = 0; i < 4000; ++i) {
        const size_t size = (i % 3 == 0) ? 48 : (i % 3 == 1) ? 200 : 5000;
        auto *a = static_cast<uint8_t *>(hba::AllocLow(size));
        if (!a) {
          ++bad;
          continue;
        }
        for (size_t k = 0; k < size; k += 16)
          if (a[k] != 0) ++bad;
        std::memset(a, mark, size);
        std::this_thread::yield();
        for (size_t k = 0; k < size; k += 16)
          if (a[k] != mark) ++bad;
        hba::FreeLow(a);
      }
    });
  }
  for (auto &th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}
