// Small blocks for the report document: its values and the nodes of the
// tool's lists. A report is thousands of blocks of a few dozen bytes, built
// and freed together; they are kept on free lists, one per 16-byte size
// class up to 128 bytes, and cut from larger pieces taken from the program's
// allocator. Larger requests go to the program's allocator directly.
//
// Any thread may take and give blocks. A block is given back with the size
// it was taken with. When the program's allocator has no memory, take
// answers null (as the program's allocation operators do).
//
// In builds with AddressSanitizer every block comes from the program's
// allocator, so that the sanitizer still sees each one (overruns, use after
// free, leaks). The free lists themselves are a SmallBlockPool, which tests
// exercise directly in every build.
#ifndef QOV_CLI_SERVICES_SMALLBLOCKS_H
#define QOV_CLI_SERVICES_SMALLBLOCKS_H

#include <atomic>
#include <cstddef>

class SmallBlockPool {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 8;
    static constexpr std::size_t kLargest = kGrain * kClasses;
    // The size of each piece the blocks are cut from.
    static constexpr std::size_t kPieceBytes = 16384;

    constexpr SmallBlockPool() = default;
    SmallBlockPool(const SmallBlockPool&) = delete;
    SmallBlockPool& operator=(const SmallBlockPool&) = delete;

    // A block of at least `size` bytes (size up to kLargest), aligned to
    // kGrain; null when no piece could be had.
    void* take(std::size_t size) noexcept;
    // Back on its class's free list; null is ignored.
    void give(void* block, std::size_t size) noexcept;
    // The pieces stay taken for the pool's life (a pool of static lifetime
    // keeps them until exit); tests free theirs.
    void releasePieces() noexcept;

    // For fork(): the pool is held across it, so that the child does not
    // inherit it in the middle of a change.
    void lock() noexcept {
        while (busy_.test_and_set(std::memory_order_acquire))
            waitTurn();
    }
    void unlock() noexcept { busy_.clear(std::memory_order_release); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Piece {
        Piece* next;
    };
    static void waitTurn() noexcept;
    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    FreeBlock* free_[kClasses] = {};
    char* cut_ = nullptr;
    char* cutEnd_ = nullptr;
    Piece* pieces_ = nullptr;
};

namespace smallblocks {

// The process's pool (or, with AddressSanitizer, the program's allocator).
void* take(std::size_t size) noexcept;
void give(void* block, std::size_t size) noexcept;

}  // namespace smallblocks

#endif
