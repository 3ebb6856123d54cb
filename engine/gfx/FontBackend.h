#pragma once

#include <string_view>

#include "engine/gfx/GfxTypes.h"

namespace hex {

// Turns one line of UTF-8 text into pixels. Layout (wrapping, alignment, rich colour runs) is the
// caller's: it measures runs and places the lines it renders. Glyphs come out white with their
// coverage in alpha, so a vertex colour tints them. Main thread only.
class FontBackend {
public:
    virtual ~FontBackend() = default;

    static FontBackend* Current() { return sCurrent; }
    static FontBackend* SetCurrent(FontBackend* font) {
        FontBackend* previous = sCurrent;
        sCurrent = font;
        return previous;
    }

    virtual int Ascent(int pixelSize) = 0;      // baseline from the top of a line
    virtual int LineHeight(int pixelSize) = 0;  // distance between baselines of two lines
    virtual int MeasureWidth(std::string_view utf8, int pixelSize) = 0;  // advance in pixels
    // Renders `utf8` (no line breaks) at `pixelSize`. With `outlinePixels` > 0 the result is the
    // outline ring of that width only, laid out so that the glyphs drawn with outline 0 sit
    // centred on it when both bitmaps are centred on the same point. False on failure (nothing
    // to draw is an empty bitmap and true).
    virtual bool RenderLine(std::string_view utf8, int pixelSize, int outlinePixels,
                            Bitmap& out) = 0;

private:
    static inline FontBackend* sCurrent = nullptr;
};

}  // namespace hex
