/*
 * Global operator new in its plain, array and aligned forms adds one to a single process-wide
 * counter, then takes memory from malloc or aligned_alloc; the delete forms give it back with
 * free, which accepts blocks from both. The counter is never reset, so a caller reads it before
 * and after the work and subtracts. Deletes leave it alone: it tells allocations made, not memory
 * in use.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> sAllocCount{0};

void* CountedAlloc(std::size_t size) {
    sAllocCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken below for running out of memory.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    sAllocCount.fetch_add(1, std::memory_order_relaxed);
    auto alignment = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 40 bytes at 32 give 71 / 32 * 32
    // = 64.
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (rounded == 0) rounded = alignment;
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace hexbench {
std::uint64_t AllocCount() {
    return sAllocCount.load(std::memory_order_relaxed);
}
}  // namespace hexbench

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
