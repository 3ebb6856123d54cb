#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace hex {

// Base of the interface toolkit's components. The layout, drawing and hit-testing walks visit
// every node of a canvas each frame; one cast to this base and a switch on Kind() lets them find
// the parts they need without a cast per component type.
class UiBehaviour : public Component {
public:
    enum class Kind : std::uint8_t {
        Other,
        RectTransform,
        Canvas,
        Graphic,
        CanvasGroup,
        RectMask,
        Selectable,
        LayoutGroup,
        SizeFitter,
        LayoutElement,
    };
    virtual Kind UiKind() const { return Kind::Other; }
};

}  // namespace hex
