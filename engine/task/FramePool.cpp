/*
 * Hands out and takes back memory blocks through one singly linked free list per size class.
 * Release pushes a block and Allocate pops the latest one, going to the heap when the list is
 * empty. The links live inside the free blocks themselves, so caching needs no extra memory.
 */
#include "engine/task/FramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HEX_FRAME_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEX_FRAME_POOL_BYPASS 1
#endif
#endif

namespace hex {
namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClassCount = FramePool::kMaxPooled / FramePool::kGranule;

// Index 0 holds blocks of 64 bytes, index k blocks of (k + 1) * 64 bytes.
FreeBlock* sFree[kClassCount] = {};
std::size_t sCached = 0;

// Rounds up to a zero-based class: 64 gives 0, 65 gives (65 + 63) / 64 - 1 = 1, 4096 gives 63. A
// size of 0 would wrap around, so callers raise it to 1 first.
[[maybe_unused]] std::size_t ClassOf(std::size_t size) {
    return (size + FramePool::kGranule - 1) / FramePool::kGranule - 1;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
#ifdef HEX_FRAME_POOL_BYPASS
    return ::operator new(size);
#else
    if (size == 0) size = 1;
    if (size > kMaxPooled) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    if (FreeBlock* block = sFree[cls]) {
        sFree[cls] = block->next;
        --sCached;
        return block;
    }
    // Takes the full class size from the heap, because the block may later serve any size in its
    // class.
    return ::operator new((cls + 1) * kGranule);
#endif
}

void FramePool::Release(void* block, std::size_t size) {
    if (!block) return;
#ifdef HEX_FRAME_POOL_BYPASS
    (void)size;
    ::operator delete(block);
#else
    if (size == 0) size = 1;
    if (size > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = ClassOf(size);
    auto* freeBlock = static_cast<FreeBlock*>(block);
    freeBlock->next = sFree[cls];
    sFree[cls] = freeBlock;
    ++sCached;
#endif
}

std::size_t FramePool::CachedBlocks() {
    return sCached;
}

void FramePool::Trim() {
    for (FreeBlock*& head : sFree) {
        while (head) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    sCached = 0;
}

}  // namespace hex
