/*
 * Gathers several loads into one object that can be polled, and recycles those objects. Create
 * takes a list from the pool and starts its loads, the caller polls IsDone, and Put returns the
 * items to AAItemPool before the list itself becomes a spare.
 */
#include "services/res/AAItemList.h"

#include <algorithm>
#include <utility>

#include "services/res/ResCache.h"

namespace hex {

namespace {

std::vector<AAItemListPtr>& Spares() {
    static std::vector<AAItemListPtr> spares;
    return spares;
}

}  // namespace

void AAItemList::Load(const std::vector<std::string>& aliases) {
    ResCache* cache = ResCache::Instance();
    if (!cache) throw GameError("AAItemList without a resource catalogue");
    mAAItems.reserve(mAAItems.size() + aliases.size());
    for (const std::string& alias : aliases) mAAItems.push_back(cache->AsyncLoadAAItem(alias));
}

bool AAItemList::IsDone() const {
    // A null entry counts as not done, so such a list never finishes.
    return std::all_of(mAAItems.begin(), mAAItems.end(),
                       [](const AAItemPtr& item) { return item && item->isOk; });
}

void AAItemList::Reset() {
    for (AAItemPtr& item : mAAItems) AAItemPool::Put(std::move(item));
    mAAItems.clear();
}

AAItemListPtr AAItemListPool::Create(const std::vector<std::string>& aliases) {
    AAItemListPtr list = Get();
    try {
        list->Load(aliases);
    } catch (...) {
        // With aliases a, b, c and b unknown, the load of a has already started; Put returns its
        // item, whose late result is then ignored.
        Put(list);
        throw;
    }
    return list;
}

AAItemListPtr AAItemListPool::Get() {
    auto& spares = Spares();
    if (spares.empty()) return std::make_shared<AAItemList>();
    AAItemListPtr list = std::move(spares.back());
    spares.pop_back();
    return list;
}

void AAItemListPool::Put(AAItemListPtr list) {
    if (!list) return;
    list->Reset();
    auto& spares = Spares();
    if (spares.size() >= kMaxSize) return;
    // Lists carry no pooled flag, so this search keeps one list from being stored twice and later
    // handed to two callers.
    if (std::find(spares.begin(), spares.end(), list) != spares.end()) return;
    spares.push_back(std::move(list));
}

std::size_t AAItemListPool::SpareCount() {
    return Spares().size();
}

void AAItemListPool::Clear() {
    Spares().clear();
}

}  // namespace hex
