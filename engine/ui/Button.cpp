/*
 * Pointer clicks and clicks from code share one path and its conditions.
 */
#include "engine/ui/Button.h"

namespace hex {

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const UiPointerEvent&) {
    Click();
}

}  // namespace hex
