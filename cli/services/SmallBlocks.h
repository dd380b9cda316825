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
#include <new>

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
    void* take(std::size_t size) noexcept {
        if (size > kLargest)
            return nullptr;
        const std::size_t sizeClass = classOf(size);
        lock();
        if (FreeBlock* block = free_[sizeClass]) {
            free_[sizeClass] = block->next;
            unlock();
            return block;
        }
        return cutAndUnlock(sizeClass);
    }
    // Back on its class's free list; null is ignored.
    void give(void* block, std::size_t size) noexcept {
        if (block == nullptr)
            return;
        const std::size_t sizeClass = classOf(size);
        FreeBlock* freed = static_cast<FreeBlock*>(block);
        lock();
        freed->next = free_[sizeClass];
        free_[sizeClass] = freed;
        unlock();
    }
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
    // With the pool held: a new block of the class cut from the current
    // piece (or a new one); releases the pool.
    void* cutAndUnlock(std::size_t sizeClass) noexcept;
    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    FreeBlock* free_[kClasses] = {};
    char* cut_ = nullptr;
    char* cutEnd_ = nullptr;
    Piece* pieces_ = nullptr;
};

#if defined(__SANITIZE_ADDRESS__)
#define QOV_SMALL_BLOCKS_FROM_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOV_SMALL_BLOCKS_FROM_ALLOCATOR 1
#endif
#endif

// The process's pool (or, with AddressSanitizer, the program's allocator).
namespace smallblocks {

#if defined(QOV_SMALL_BLOCKS_FROM_ALLOCATOR)

inline void* take(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
inline void give(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

extern SmallBlockPool pool;
extern std::atomic<bool> forkHandlersSet;
void setForkHandlers() noexcept;

inline void* take(std::size_t size) noexcept {
    if (size > SmallBlockPool::kLargest)
        return ::operator new(size, std::nothrow);
    if (!forkHandlersSet.load(std::memory_order_relaxed))
        setForkHandlers();
    return pool.take(size);
}

inline void give(void* block, std::size_t size) noexcept {
    if (size > SmallBlockPool::kLargest)
        ::operator delete(block);
    else
        pool.give(block, size);
}

#endif

}  // namespace smallblocks

#endif
