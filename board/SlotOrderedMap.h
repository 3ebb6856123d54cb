#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hex {

// A map whose enumeration order is its slot order: entries sit in slots in insertion order,
// a removal frees its slot, and the next insertion takes the most recently freed slot (the
// free slots form a stack). Replacing the value of an existing key keeps its slot; Clear()
// forgets all slots. The level's cell and heap registries use it, and every loop over them,
// and so every tie-break of the merge policy, follows this order.
template <class K, class V, class Hash = std::hash<K>>
class SlotOrderedMap {
    struct Slot {
        std::optional<std::pair<K, V>> entry;  // empty while the slot is free
        int nextFree = -1;
    };

public:
    // Inserts or replaces. Returns true when the key was new.
    bool Set(const K& key, V value) {
        if (auto it = mIndex.find(key); it != mIndex.end()) {
            mSlots[static_cast<std::size_t>(it->second)].entry->second = std::move(value);
            return false;
        }
        int slot;
        if (mFreeHead >= 0) {
            slot = mFreeHead;
            mFreeHead = mSlots[static_cast<std::size_t>(slot)].nextFree;
        } else {
            slot = static_cast<int>(mSlots.size());
            mSlots.emplace_back();
        }
        Slot& s = mSlots[static_cast<std::size_t>(slot)];
        s.entry.emplace(key, std::move(value));
        s.nextFree = -1;
        mIndex.emplace(key, slot);
        return true;
    }

    bool Remove(const K& key) {
        auto it = mIndex.find(key);
        if (it == mIndex.end()) return false;
        int slot = it->second;
        mIndex.erase(it);
        Slot& s = mSlots[static_cast<std::size_t>(slot)];
        s.entry.reset();
        s.nextFree = mFreeHead;
        mFreeHead = slot;
        return true;
    }

    V* Find(const K& key) {
        auto it = mIndex.find(key);
        return it == mIndex.end() ? nullptr
                                  : &mSlots[static_cast<std::size_t>(it->second)].entry->second;
    }
    const V* Find(const K& key) const { return const_cast<SlotOrderedMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return mIndex.count(key) != 0; }
    std::size_t Count() const { return mIndex.size(); }
    bool Empty() const { return mIndex.empty(); }

    void Clear() {
        mSlots.clear();
        mIndex.clear();
        mFreeHead = -1;
    }

    // Calls fn(key, value) for every entry in slot order. fn must not insert or remove.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (Slot& s : mSlots)
            if (s.entry) fn(static_cast<const K&>(s.entry->first), s.entry->second);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Slot& s : mSlots)
            if (s.entry) fn(s.entry->first, s.entry->second);
    }

    // Keys in slot order, appended to `out`.
    void Keys(std::vector<K>& out) const {
        for (const Slot& s : mSlots)
            if (s.entry) out.push_back(s.entry->first);
    }

private:
    std::vector<Slot> mSlots;
    std::unordered_map<K, int, Hash> mIndex;
    int mFreeHead = -1;
};

}  // namespace hex
