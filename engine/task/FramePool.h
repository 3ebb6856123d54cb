#pragma once

#include <cstddef>

namespace hex {

// Recycles the memory of coroutine frames. Frames are rounded up to 64-byte size classes; a freed
// frame goes onto its class's free list and the next frame of that class takes it back, so tasks
// that start and end every frame stop touching the heap after warm-up. Frames above kMaxPooled
// bytes go straight to the heap. Main thread only. Under AddressSanitizer the pool is bypassed so
// that use-after-free of a frame is still caught.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kMaxPooled = 4096;

    static void* Allocate(std::size_t size);             // a block of at least `size` bytes
    static void Release(void* block, std::size_t size);  // `size` as given to Allocate
    static std::size_t CachedBlocks();                   // blocks waiting on the free lists
    static void Trim();                                  // returns every cached block to the heap
};

}  // namespace hex
