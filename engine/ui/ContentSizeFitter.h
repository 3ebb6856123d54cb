#pragma once

#include <cstdint>

#include "engine/ui/UiBehaviour.h"

namespace hex {

// Sizes its own rectangle to its layout size during the layout pass: the preferred (or minimum)
// width and/or height of its layout group or graphic (a list content that grows with its rows, a
// label that grows with its text). Horizontal first, so wrapped text knows its width.
class ContentSizeFitter : public UiBehaviour {
public:
    enum class Fit : std::uint8_t { Unconstrained, MinSize, PreferredSize };

    Kind UiKind() const override { return Kind::SizeFitter; }

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
};

}  // namespace hex
