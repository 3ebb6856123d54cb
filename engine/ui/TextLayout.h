#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace hex {

class FontBackend;

// The engine-free half of text labels: rich colour markup and line breaking. Text (the
// component) uses it and renders the lines through the font backend; tests drive it with a font
// of fixed advances.
namespace TextLayout {

// A piece of the plain text (byte range) with the colour its markup gave, if any.
struct Run {
    std::size_t begin = 0, end = 0;
    bool hasColor = false;
    glm::vec4 color{1.0f};
};

// One line of laid-out text: a byte range of the plain text and its width in pixels.
struct Line {
    std::size_t begin = 0, end = 0;
    int width = 0;
};

// Strips the markup <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> ... </color> (nested) and
// the style tags <b> <i> <size=n> with their closing tags, which are accepted and not drawn.
// Anything else, a malformed tag included, stays as text. `runs` covers `plain` from start to end.
// Without `rich` the text is taken as it is.
void ParseRich(std::string_view text, bool rich, std::string& plain, std::vector<Run>& runs);

// Breaks `plain` into lines no wider than `maxWidth` pixels (0 or less: only at line breaks).
// Latin text breaks at spaces (trailing spaces of a wrapped line are dropped, and so are the
// spaces a wrapped line would start with); CJK text breaks between any two characters, except
// before closing punctuation (，。！？、；： ...) and after opening punctuation (（「《 ...). A
// word wider than the line is broken between characters. Widths come from `font` at `pixelSize`.
void BreakLines(std::string_view plain, int maxWidth, FontBackend& font, int pixelSize,
                std::vector<Line>& lines);

bool IsCjk(char32_t c);          // ideographs, kana, hangul, CJK and full-width punctuation
bool NoBreakBefore(char32_t c);  // closing punctuation: never starts a line
bool NoBreakAfter(char32_t c);   // opening punctuation: never ends a line
// Decodes the code point at `i` (advancing it); invalid bytes decode as U+FFFD one at a time.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace TextLayout
}  // namespace hex
