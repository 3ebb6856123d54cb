#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hex {

// A control that calls its onClick listeners when a press on it is released over it, unless a
// scroll view (or another drag handler above it) took the gesture as a drag first. A button that
// is not interactable keeps taking the pointer from what lies behind it but does not click.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    // A click from code, with the same conditions as one from the pointer (active, enabled,
    // interactable); answers whether it clicked.
    bool Click();

    void OnPointerClick(const UiPointerEvent& e) override;
};

}  // namespace hex
