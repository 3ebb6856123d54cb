#pragma once

#include <glm/glm.hpp>

namespace hex {

enum class PointerPhase { Press, Drag, Release };

// One pointer event in screen pixels (origin top-left, y down, as the platform reports them).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Press;
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // movement since the previous event of this pointer
};

// Mixed into a component that wants pointer events. The scene hands each event of the input
// phase to every receiver whose component is active and enabled, in the order the components
// were added, unless a pointer router installed on the scene takes it first.
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    virtual void OnPointerDown(const PointerEvent&) {}  // a press began
    virtual void OnDrag(const PointerEvent&) {}         // a pressed pointer moved
    virtual void OnPointerUp(const PointerEvent&) {}    // the press ended
};

}  // namespace hex
