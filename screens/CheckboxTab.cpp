/*
 * Switches a node's direct children on or off to match an index list or a bit mask.
 */
#include "screens/CheckboxTab.h"

#include "engine/scene/Node.h"

namespace hex {

void CheckboxTab::SetVisibly(std::span<const int> idxarr) {
    Node& node = GetNode();
    const std::size_t count = node.ChildCount();
    for (std::size_t i = 0; i < count; ++i) node.GetChild(i)->SetActive(false);
    for (int idx : idxarr)
        if (idx >= 0 && static_cast<std::size_t>(idx) < count)
            node.GetChild(static_cast<std::size_t>(idx))->SetActive(true);
}

void CheckboxTab::SetVisibly(std::uint32_t mask) {
    Node& node = GetNode();
    const std::size_t count = node.ChildCount();
    if (count == 0) return;
    // Shifting a 32-bit mask by 32 or more is undefined, so i < 32 is tested first; mask 5 shows
    // children 0 and 2.
    for (std::size_t i = 0; i < count; ++i)
        node.GetChild(i)->SetActive(i < 32 && (mask >> i & 1u) != 0);
}

}  // namespace hex
