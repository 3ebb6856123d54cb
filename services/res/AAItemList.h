#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/res/AAItem.h"

namespace hex {

// A wait object for several loads by alias: one AAItem per alias, started in list order through
// the resource catalogue. Done when every item is (an empty list at once). Taken from
// AAItemListPool and put back by whoever received it; putting it back puts its items back.
class AAItemList {
public:
    std::vector<AAItemPtr> mAAItems;

    // Starts ResCache::AsyncLoadAAItem for each alias, in order (an alias missing from the
    // catalogue fails as there, after the earlier ones have started).
    void Load(const std::vector<std::string>& aliases);
    bool IsDone() const;
    void Reset();  // every item back into its pool, the list emptied
};

using AAItemListPtr = std::shared_ptr<AAItemList>;

// The spares of AAItemList, at most 4; as AAItemPool. Create takes one and starts its loads.
class AAItemListPool {
public:
    static constexpr std::size_t kMaxSize = 4;

    static AAItemListPtr Create(const std::vector<std::string>& aliases);
    static AAItemListPtr Get();
    static void Put(AAItemListPtr list);
    static std::size_t SpareCount();
    static void Clear();
};

}  // namespace hex
