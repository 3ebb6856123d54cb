#pragma once

#include "engine/ui/UiBehaviour.h"

namespace hex {

// Overrides what layout groups read from a child: minimum, preferred and flexible sizes (a
// negative value leaves that size to the child's other parts), or takes the child out of the
// group's layout altogether (ignoreLayout).
class LayoutElement : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::LayoutElement; }

    float minWidth = -1.0f, minHeight = -1.0f;
    float preferredWidth = -1.0f, preferredHeight = -1.0f;
    float flexibleWidth = -1.0f, flexibleHeight = -1.0f;
    bool ignoreLayout = false;
};

}  // namespace hex
