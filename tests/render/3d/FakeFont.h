#pragma once

#include <string_view>

#include "engine/gfx/FontBackend.h"

namespace hex::testing {

// A font of solid blocks: every character is a box 0.6 em wide and 0.7 em tall on a line of
// 1.2 em; the outline ring is the box's frame of the given width. Counts its renders.
class FakeFont final : public FontBackend {
public:
    int renders = 0;
    int outlineRenders = 0;

    int Ascent(int px) override { return px; }
    int LineHeight(int px) override { return px + px / 5; }
    int MeasureWidth(std::string_view s, int px) override {
        return static_cast<int>(s.size()) * (px * 3 / 5);
    }
    bool RenderLine(std::string_view s, int px, int outline, Bitmap& out) override {
        ++renders;
        if (outline > 0) ++outlineRenders;
        const int w = MeasureWidth(s, px), h = LineHeight(px);
        const int ink = px * 7 / 10, top = (h - ink) / 2;
        out.Resize(w + 2 * outline, h + 2 * outline);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const bool inBox = x >= outline && x < outline + w && y >= outline + top &&
                                   y < outline + top + ink;
                const bool inRing = x >= 0 && y >= top && y < top + ink + 2 * outline;
                const bool on = outline > 0 ? (inRing && !inBox) : inBox;
                if (on) out.Set(x, y, {255, 255, 255, 255});
            }
        }
        return true;
    }
};

}  // namespace hex::testing
