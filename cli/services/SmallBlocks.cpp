#include "cli/services/SmallBlocks.h"

#include <pthread.h>
#include <sched.h>

#include <new>

void SmallBlockPool::waitTurn() noexcept { sched_yield(); }

void* SmallBlockPool::cutAndUnlock(std::size_t sizeClass) noexcept {
    const std::size_t bytes = (sizeClass + 1) * kGrain;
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

#if !defined(QOV_SMALL_BLOCKS_FROM_ALLOCATOR)

namespace smallblocks {

// Never destroyed: blocks of objects of static lifetime may be given back
// at any point of the program's end.
constinit SmallBlockPool pool;
constinit std::atomic<bool> forkHandlersSet{false};

void setForkHandlers() noexcept {
    if (forkHandlersSet.exchange(true, std::memory_order_relaxed))
        return;
    pthread_atfork([] { pool.lock(); }, [] { pool.unlock(); }, [] { pool.unlock(); });
}

}  // namespace smallblocks

#endif
