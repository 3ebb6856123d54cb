#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/LoadedAsset.h"

namespace hex {

// A wait object for one load: a frame task waits until `isOk` (WaitUntil), then reads `res`,
// the loaded asset (for a tile skin, a HexPrefabDict). Taken from AAItemPool by whoever starts
// the load and put back by whoever received it once done with it.
//
// A load still running when its item is put back (a task ended early) never reaches the item
// again: Reset starts a new use, and completions of an earlier use are ignored.
class AAItem {
public:
    bool isOk = false;
    LoadedAsset res;

    void Reset();  // res empty, isOk false, a new use begins

    // The loader callback that completes `item` for its current use.
    static std::function<void(const LoadedAsset&)> Completer(const std::shared_ptr<AAItem>& item);
    // Completes the item for the use `use` (no effect for an earlier use).
    void Complete(std::uint32_t use, LoadedAsset asset);
    std::uint32_t Use() const { return mUse; }

private:
    friend class AAItemPool;
    std::uint32_t mUse = 0;
    bool mPooled = false;  // a spare in the pool
};

using AAItemPtr = std::shared_ptr<AAItem>;

// The spares of AAItem, at most 20. Get hands out a reset item (a spare, most recently put back
// first, or a new one); Put resets the item and keeps it while fewer than 20 spares are held.
// Putting back an item that already is a spare does nothing. Main thread only.
class AAItemPool {
public:
    static constexpr std::size_t kMaxSize = 20;

    static AAItemPtr Get();
    static void Put(AAItemPtr item);
    static std::size_t SpareCount();
    static void Clear();  // tests start from an empty pool
};

}  // namespace hex
