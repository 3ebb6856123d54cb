/*
 * Recycles the wait objects of loads and keeps late results away from reused ones. Completer
 * captures the item's use number, Put raises that number through Reset, and Complete compares the
 * two. The spares sit in one static vector without a lock.
 */
#include "services/res/AAItem.h"

#include <utility>

namespace hex {

namespace {

std::vector<AAItemPtr>& Spares() {
    static std::vector<AAItemPtr> spares;
    return spares;
}

}  // namespace

void AAItem::Reset() {
    res = LoadedAsset{};
    isOk = false;
    ++mUse;
}

void AAItem::Complete(std::uint32_t use, LoadedAsset asset) {
    // A completer made at use 0 meets use 1 once the item has been put back, and does nothing.
    if (use != mUse || mPooled) return;
    res = std::move(asset);
    isOk = true;
}

std::function<void(const LoadedAsset&)> AAItem::Completer(const std::shared_ptr<AAItem>& item) {
    return [weak = std::weak_ptr<AAItem>(item), use = item->Use()](const LoadedAsset& asset) {
        if (auto it = weak.lock()) it->Complete(use, asset);
    };
}

AAItemPtr AAItemPool::Get() {
    auto& spares = Spares();
    if (spares.empty()) return std::make_shared<AAItem>();
    AAItemPtr item = std::move(spares.back());
    spares.pop_back();
    item->mPooled = false;
    return item;
}

void AAItemPool::Put(AAItemPtr item) {
    if (!item || item->mPooled) return;
    item->Reset();
    auto& spares = Spares();
    if (spares.size() >= kMaxSize) return;
    if (spares.capacity() == 0) spares.reserve(kMaxSize);
    item->mPooled = true;
    spares.push_back(std::move(item));
}

std::size_t AAItemPool::SpareCount() {
    return Spares().size();
}

void AAItemPool::Clear() {
    // Someone may still hold a pointer to a spare; with the flag left set, Put would refuse that
    // item from then on.
    for (const AAItemPtr& item : Spares()) item->mPooled = false;
    Spares().clear();
}

}  // namespace hex
