#include "cli/services/SmallBlocks.h"

#include <pthread.h>
#include <sched.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QOV_SMALL_BLOCKS_FROM_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOV_SMALL_BLOCKS_FROM_ALLOCATOR 1
#endif
#endif

void SmallBlockPool::waitTurn() noexcept { sched_yield(); }

void* SmallBlockPool::take(std::size_t size) noexcept {
    if (size > kLargest)
        return nullptr;
    const std::size_t sizeClass = classOf(size);
    const std::size_t bytes = (sizeClass + 1) * kGrain;
    lock();
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        unlock();
        return block;
    }
    if (static_cast<std::size_t>(cutEnd_ - cut_) < bytes) {
        // The rest of the old piece is left unused: it is smaller than the
        // block asked for, and at most one largest block.
        void* raw = ::operator new(kPieceBytes, std::nothrow);
        if (raw == nullptr) {
            unlock();
            return nullptr;
        }
        Piece* piece = static_cast<Piece*>(raw);
        piece->next = pieces_;
        pieces_ = piece;
        cut_ = static_cast<char*>(raw) + kGrain;
        cutEnd_ = static_cast<char*>(raw) + kPieceBytes;
    }
    void* block = cut_;
    cut_ += bytes;
    unlock();
    return block;
}

void SmallBlockPool::give(void* block, std::size_t size) noexcept {
    if (block == nullptr)
        return;
    const std::size_t sizeClass = classOf(size);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    lock();
    freed->next = free_[sizeClass];
    free_[sizeClass] = freed;
    unlock();
}

void SmallBlockPool::releasePieces() noexcept {
    lock();
    while (Piece* piece = pieces_) {
        pieces_ = piece->next;
        ::operator delete(piece);
    }
    for (FreeBlock*& list : free_)
        list = nullptr;
    cut_ = nullptr;
    cutEnd_ = nullptr;
    unlock();
}

namespace smallblocks {

#if defined(QOV_SMALL_BLOCKS_FROM_ALLOCATOR)

void* take(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
void give(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

// Never destroyed: blocks of objects of static lifetime may be given back
// at any point of the program's end.
constinit SmallBlockPool pool;
constinit std::atomic<bool> forkHandlersSet{false};

void setForkHandlers() {
    if (forkHandlersSet.exchange(true, std::memory_order_relaxed))
        return;
    pthread_atfork([] { pool.lock(); }, [] { pool.unlock(); }, [] { pool.unlock(); });
}

}  // namespace

void* take(std::size_t size) noexcept {
    if (size > SmallBlockPool::kLargest)
        return ::operator new(size, std::nothrow);
    if (!forkHandlersSet.load(std::memory_order_relaxed))
        setForkHandlers();
    return pool.take(size);
}

void give(void* block, std::size_t size) noexcept {
    if (size > SmallBlockPool::kLargest) {
        ::operator delete(block);
        return;
    }
    pool.give(block, size);
}

#endif

}  // namespace smallblocks
