// The program's allocation operators: every allocation of the process takes
// its memory from malloc and gives it back to free. Allocation never throws:
// when malloc fails, a line is printed and null is returned, and callers
// test for it (the build keeps those tests with -fcheck-new).
//
// All forms are replaced, the sized, aligned and nothrow ones included, so
// that every block is obtained and released by one allocator pair.

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

void* allocate(std::size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr)
        std::puts("!!! SYSTEM IS OUT OF MEMORY !!!");
    return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*))
        align = sizeof(void*);
    void* block = nullptr;
    if (::posix_memalign(&block, align, size != 0 ? size : 1) != 0) {
        std::puts("!!! SYSTEM IS OUT OF MEMORY !!!");
        return nullptr;
    }
    return block;
}

void release(void* block) {
    if (block != nullptr)
        std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    release(block);
}
