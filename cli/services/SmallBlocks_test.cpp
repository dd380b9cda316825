#include "cli/services/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Taken {
    unsigned char* block;
    std::size_t size;
    unsigned char mark;
};

void fill(const Taken& t) { std::memset(t.block, t.mark, t.size); }

bool intact(const Taken& t) {
    return std::all_of(t.block, t.block + t.size, [&t](unsigned char c) { return c == t.mark; });
}

class SmallBlockPoolTest : public ::testing::Test {
protected:
    ~SmallBlockPoolTest() override { pool.releasePieces(); }
    SmallBlockPool pool;
};

// Blocks of every size up to the largest, taken across several pieces, are
// aligned and hold their whole size without reaching into one another.
TEST_F(SmallBlockPoolTest, BlocksOfEverySizeHoldTheirBytesApart) {
    std::vector<Taken> taken;
    for (int round = 0; round < 40; ++round) {
        for (std::size_t size = 1; size <= SmallBlockPool::kLargest; ++size) {
            auto* block = static_cast<unsigned char*>(pool.take(size));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % SmallBlockPool::kGrain, 0u);
            taken.push_back({block, size, static_cast<unsigned char>(taken.size() * 7 + 1)});
            fill(taken.back());
        }
    }
    for (const Taken& t : taken)
        EXPECT_TRUE(intact(t)) << "size " << t.size;
    for (const Taken& t : taken)
        pool.give(t.block, t.size);
}

// A block given back serves the next request of its size class, and only
// that one; other classes do not take it.
TEST_F(SmallBlockPoolTest, GivenBlocksServeTheirClassOnce) {
    void* first = pool.take(40);
    void* other = pool.take(40);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(first, other);
    pool.give(first, 40);
    void* smaller = pool.take(24);
    void* larger = pool.take(56);
    EXPECT_NE(smaller, first);
    EXPECT_NE(larger, first);
    EXPECT_EQ(pool.take(33), first);  // 33 to 48 bytes share the class
    void* next = pool.take(48);
    EXPECT_NE(next, first);
    EXPECT_NE(next, other);
    EXPECT_EQ(pool.take(SmallBlockPool::kLargest + 1), nullptr);
    pool.give(nullptr, 16);
}

// Threads taking, writing, checking and giving back blocks of one pool at
// the same time never share a block.
TEST_F(SmallBlockPoolTest, ThreadsNeverShareABlock) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 4000;
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int id = 0; id < kThreads; ++id) {
        threads.emplace_back([this, id, &damaged] {
            std::vector<Taken> held;
            for (int round = 0; round < kRounds; ++round) {
                const std::size_t size = 1 + static_cast<std::size_t>(round * 13 + id) % SmallBlockPool::kLargest;
                auto* block = static_cast<unsigned char*>(pool.take(size));
                if (block == nullptr) {
                    ++damaged[id];
                    continue;
                }
                held.push_back({block, size, static_cast<unsigned char>(id * 50 + round % 50)});
                fill(held.back());
                if (held.size() == 8) {
                    for (const Taken& t : held) {
                        if (!intact(t))
                            ++damaged[id];
                        pool.give(t.block, t.size);
                    }
                    held.clear();
                }
            }
            for (const Taken& t : held) {
                if (!intact(t))
                    ++damaged[id];
                pool.give(t.block, t.size);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(damaged, std::vector<int>(kThreads, 0));
}

// The process's blocks: small and large requests both give usable memory
// that is given back with its size.
TEST(SmallBlocksTest, ProcessBlocksOfAnySize) {
    for (std::size_t size : {std::size_t{1}, std::size_t{48}, SmallBlockPool::kLargest,
                             SmallBlockPool::kLargest + 1, std::size_t{4096}}) {
        auto* block = static_cast<unsigned char*>(smallblocks::take(size));
        ASSERT_NE(block, nullptr) << size;
        Taken t{block, size, 0x5a};
        fill(t);
        EXPECT_TRUE(intact(t));
        smallblocks::give(block, size);
    }
}

}  // namespace
