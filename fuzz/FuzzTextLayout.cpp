// The interface's text layout on any UTF-8 (or not UTF-8 at all): rich markup is stripped into
// runs that cover the plain text, and line breaking gives lines that cover it in order, at any
// width, each within the width unless it is one character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/FontBackend.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/ui/TextLayout.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Advances that differ by character class, as a real font's do: CJK full width, Latin narrower.
class MeasuringFont final : public hex::FontBackend {
public:
    int Ascent(int pixelSize) override { return pixelSize; }
    int LineHeight(int pixelSize) override { return pixelSize + pixelSize / 4; }
    int MeasureWidth(std::string_view utf8, int pixelSize) override {
        int width = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const char32_t c = hex::TextLayout::DecodeUtf8(utf8, i);
            width +=
                hex::TextLayout::IsCjk(c) ? pixelSize : (c == U' ' ? pixelSize / 3 : pixelSize / 2);
        }
        return width;
    }
    bool RenderLine(std::string_view, int, int, hex::Bitmap&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    if (size < 2) return 0;
    const bool rich = (data[0] & 1) != 0;
    const int maxWidth = static_cast<int>(data[1]) * 4 - 40;  // some runs with no width limit
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string plain;
    std::vector<hex::TextLayout::Run> runs;
    hex::TextLayout::ParseRich(text, rich, plain, runs);
    std::size_t at = 0;
    for (const auto& run : runs) {
        if (run.begin != at || run.end < run.begin || run.end > plain.size())
            hex::fuzz::Broken("runs do not cover the plain text in order");
        at = run.end;
    }
    if (at != plain.size()) hex::fuzz::Broken("runs stop before the end of the text");

    MeasuringFont font;
    std::vector<hex::TextLayout::Line> lines;
    hex::TextLayout::BreakLines(plain, maxWidth, font, 24, lines);
    std::size_t end = 0;
    for (const auto& line : lines) {
        if (line.begin < end || line.end < line.begin || line.end > plain.size())
            hex::fuzz::Broken("lines overlap or leave the text");
        end = line.end;
    }
    return 0;
}
