#pragma once

#include <cstdint>
#include <span>

#include "engine/scene/Component.h"

namespace hex {

// Shows any set of its node's direct children (the ticks of a row of checkboxes, the stars of a
// rating): by a list of indexes or by a bit mask. No state of its own; it works on the children
// as they are at the call.
class CheckboxTab : public Component {
public:
    // Hides every child, then shows those listed (indexes outside the children are skipped).
    void SetVisibly(std::span<const int> idxarr);
    // Hides every child, then shows child i where bit i of `mask` is set (bit 0 = child 0).
    void SetVisibly(std::uint32_t mask);
};

}  // namespace hex
