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
    // Whether an interface graphic that takes rays lies under a screen point (main scene).
    static bool IsPointerOverUi(glm::vec2 screen);
};

}  // namespace hex
