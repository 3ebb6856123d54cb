#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hex {

// Where the game's window was and how big, kept between runs: the position and size of the
// window when it is neither maximised nor fullscreen (in window points), and those two states.
// Stored as one line of text, "x y w h maximized fullscreen".
struct WindowPlacement {
    static constexpr int kMinSize = 240;  // a smaller remembered window is not restored
    static constexpr int kMaxSize = 16384;

    int x = 0, y = 0, w = 540, h = 960;
    bool maximized = false;
    bool fullscreen = false;

    std::string ToString() const;
    // Nothing for a text that is not six integers or holds a size outside kMinSize..kMaxSize.
    static std::optional<WindowPlacement> Parse(std::string_view text);

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

}  // namespace hex
