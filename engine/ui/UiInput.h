#pragma once

#include <functional>

#include <glm/glm.hpp>

namespace hex {

// Input entry points of the interface for the platform layer and game code.
class UiInput {
public:
    // The back key: closes the top dialog of the back stack, else runs the fallback (the game
    // sets it to pause); false when neither exists. The platform calls it on Escape.
    static bool Back();
    static void SetBackFallback(std::function<void()> fallback);
    // A mouse wheel over a screen point: the scroll view under it (if any) glides by `notches`
    // (positive away from the user); false when no scroll view is there.
    static bool Wheel(glm::vec2 screen, float notches);
    // Enter or Space: presses the default button in view (DefaultButton); false when none.
    static bool Submit();
    // Whether an interface graphic that takes rays lies under a screen point (main scene).
    static bool IsPointerOverUi(glm::vec2 screen);
};

}  // namespace hex
