#pragma once

#include "engine/ui/UiBehaviour.h"

namespace hex {

// A rectangular mask: the node's subtree is drawn and hit-tested only inside the node's
// rectangle (its screen bounding box when the node is rotated). Masks nest by intersection.
// Scroll views put one on their viewport.
class RectMask2D : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::RectMask; }
};

}  // namespace hex
