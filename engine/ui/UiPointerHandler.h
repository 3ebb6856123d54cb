#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace hex {

// One pointer event as the interface hands it to a handler, in screen pixels (origin top-left,
// y down). Convert with RectTransform::ScreenToLocal for positions in a rectangle.
struct UiPointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // where the pointer is now
    glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};  // where the press began
    NodeHandle pressTarget;         // the graphic's node that the press hit
};

// Mixed into a component (next to Component) that wants pointer events from the interface. The
// interface system finds, for a press on a graphic, the nearest component on that node or its
// parents that handles presses (down, up, click) and the nearest one that handles drags (begin,
// drag, end); the two may differ, which is how a scroll view takes a drag from a button inside it.
// The pointer's later events go to the same components, wherever the pointer moves.
//
//   down      the press began on this element
//   up        the press ended (also when a drag handler elsewhere took the gesture over)
//   click     released over the same press handler, with no other handler having taken a drag
//   enter/exit  the pressed pointer moved back onto / off the element (for pressed looks)
//   begin drag / drag / end drag  the pointer moved beyond the drag threshold, moves, is released
class UiPointerHandler {
public:
    enum : std::uint8_t {
        kPress = 1,  // down, up, click, enter, exit
        kDrag = 2,   // begin drag, drag, end drag
    };
    virtual ~UiPointerHandler() = default;
    virtual std::uint8_t HandledPointerEvents() const { return kPress | kDrag; }

    virtual void OnPointerDown(const UiPointerEvent&) {}
    virtual void OnPointerUp(const UiPointerEvent&) {}
    virtual void OnPointerClick(const UiPointerEvent&) {}
    virtual void OnPointerEnter(const UiPointerEvent&) {}
    virtual void OnPointerExit(const UiPointerEvent&) {}
    virtual void OnBeginDrag(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnEndDrag(const UiPointerEvent&) {}
};

}  // namespace hex
