/*
 * Answers questions about the selector slots by resolving their handles at the moment of each
 * call, so a count or list may be outdated once a heap is destroyed.
 */
#include "runtime/HexSelector.h"

#include "runtime/HexHeap.h"

namespace hex {

int HexSelector::GetValidCount() const {
    int n = 0;
    // The comparison adds 1 or 0.
    for (const Ref<HexHeap>& h : mSelectHeapList) n += h.Get() != nullptr;
    return n;
}

void HexSelector::GetValidSelectorHexHeapList(std::vector<HexHeap*>& list) const {
    for (const Ref<HexHeap>& h : mSelectHeapList)
        if (HexHeap* heap = h.Get()) list.push_back(heap);
}

int HexSelector::IndexOf(const HexHeap* heap) const {
    // An empty slot also resolves to null, so without this check a null argument would match it.
    if (!heap) return -1;
    for (int i = 0; i < kCount; ++i)
        if (mSelectHeapList[static_cast<std::size_t>(i)].Get() == heap) return i;
    return -1;
}

int HexSelector::SetHeapNull(const HexHeap* heap) {
    const int slot = IndexOf(heap);
    if (slot >= 0) mSelectHeapList[static_cast<std::size_t>(slot)] = Ref<HexHeap>();
    return slot;
}

}  // namespace hex
