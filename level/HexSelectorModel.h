#pragma once

#include <array>
#include <vector>

namespace hex {

// The selector row of the live board model: 3 slots, each empty or holding one heap as its tile
// list (bottom first). The scene-side row mirrors it with heap objects.
class HexSelectorModel {
public:
    static constexpr int kCount = 3;
    using Heap = std::vector<int>;

    void SetHeap(int index, Heap heap) {
        mSlots[static_cast<std::size_t>(index)] = std::move(heap);
    }
    const Heap& GetHeap(int index) const { return mSlots[static_cast<std::size_t>(index)]; }
    bool HasHeap(int index) const { return !mSlots[static_cast<std::size_t>(index)].empty(); }
    const std::array<Heap, kCount>& GetArray() const { return mSlots; }
    // Empties one slot (the model addresses heaps by slot).
    void SetHeapNull(int index) { mSlots[static_cast<std::size_t>(index)].clear(); }
    void Clear() {
        for (Heap& h : mSlots) h.clear();
    }

    int GetValidCount() const {
        int n = 0;
        for (const Heap& h : mSlots) n += !h.empty();
        return n;
    }
    // Appends the filled slots' heaps in slot order.
    void GetValidSelectorHexHeapList(std::vector<Heap>& outList) const {
        for (const Heap& h : mSlots)
            if (!h.empty()) outList.push_back(h);
    }

private:
    std::array<Heap, kCount> mSlots;
};

}  // namespace hex
