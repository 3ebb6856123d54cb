#pragma once

#include <array>
#include <vector>

#include "runtime/HexHeap.h"

namespace hex {

// The selector row on screen: 3 slots, each empty or holding one selector heap. It mirrors the
// live board model's row (HexSelectorModel) with heap objects; the level controller keeps the
// two in step. Slots hold handles, so a heap destroyed elsewhere reads as an empty slot.
class HexSelector {
public:
    static constexpr int kCount = 3;

    int GetValidCount() const;
    // Appends the filled slots' heaps, slot 0 first.
    void GetValidSelectorHexHeapList(std::vector<HexHeap*>& list) const;
    void SetHeap(int index, HexHeap* heap) {
        mSelectHeapList[static_cast<std::size_t>(index)] = heap;
    }
    HexHeap* GetHeap(int index) const {
        return mSelectHeapList[static_cast<std::size_t>(index)].Get();
    }
    // Empties the first slot holding `heap`; answers that slot, or -1.
    int SetHeapNull(const HexHeap* heap);
    // The slot holding `heap`, or -1.
    int IndexOf(const HexHeap* heap) const;
    const std::array<Ref<HexHeap>, kCount>& GetArray() const { return mSelectHeapList; }

private:
    std::array<Ref<HexHeap>, kCount> mSelectHeapList;
};

}  // namespace hex
