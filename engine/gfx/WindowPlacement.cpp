/*
 * Writes a window placement as six integers separated by spaces and reads it back, refusing text
 * that is malformed or holds a size out of range.
 */
#include "engine/gfx/WindowPlacement.h"

#include <sstream>

namespace hex {

std::string WindowPlacement::ToString() const {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h) + " " + (maximized ? "1" : "0") + " " + (fullscreen ? "1" : "0");
}

std::optional<WindowPlacement> WindowPlacement::Parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    WindowPlacement p;
    int maximized = 0, fullscreen = 0;
    if (!(in >> p.x >> p.y >> p.w >> p.h >> maximized >> fullscreen)) return std::nullopt;
    std::string rest;
    // Trailing blanks pass, a seventh word does not.
    if (in >> rest) return std::nullopt;
    // For example, "0 0 200 960 0 0" is refused because 200 is below 240.
    if (p.w < kMinSize || p.h < kMinSize || p.w > kMaxSize || p.h > kMaxSize) return std::nullopt;
    if ((maximized != 0 && maximized != 1) || (fullscreen != 0 && fullscreen != 1))
        return std::nullopt;
    p.maximized = maximized == 1;
    p.fullscreen = fullscreen == 1;
    return p;
}

}  // namespace hex
