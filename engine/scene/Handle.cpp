/*
 * Stores objects in vector slots addressed by index and generation. Freed slots form a list
 * threaded through nextFree, which Add empties from its head before it grows the vector.
 */
#include "engine/scene/Handle.h"

namespace hex {

HandleTable::HandleTable() {
    mEntries.reserve(1024);
    mEntries.emplace_back();  // index 0: the null handle
}

HandleTable& HandleTable::Nodes() {
    static HandleTable table;
    return table;
}

HandleTable& HandleTable::Components() {
    static HandleTable table;
    return table;
}

void HandleTable::Add(void* object, std::uint32_t& index, std::uint32_t& generation) {
    if (mFree != 0xffffffffu) {
        index = mFree;
        mFree = mEntries[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(mEntries.size());
        mEntries.emplace_back();
    }
    Entry& e = mEntries[index];
    e.object = object;
    e.nextFree = 0xffffffffu;
    generation = e.generation;
    ++mLive;
}

void HandleTable::Remove(std::uint32_t index) {
    Entry& e = mEntries[index];
    e.object = nullptr;
    // On wraparound the generation goes from 0xffffffff to 1, because 0 belongs to the zero
    // handle.
    if (++e.generation == 0) e.generation = 1;
    e.nextFree = mFree;
    mFree = index;
    --mLive;
}

}  // namespace hex
