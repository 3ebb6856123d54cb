/*
 * Turns marked-up UTF-8 text into plain text with colour runs, then cuts that plain text into
 * lines by measured width. ParseRich has to come first, because runs and lines both hold byte
 * offsets into its plain output and can so be matched without conversion. BreakLines works on code
 * point indices and goes back to byte ranges when it measures or stores a line. The punctuation
 * and CJK predicates decide where a line may end. Output containers are cleared before they are
 * filled, so callers can reuse them.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/FontBackend.h"

namespace hex::TextLayout {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits without the '#', in lengths 3, 4, 6 or 8. `out` is written only on success,
// after every digit has been checked. Alpha is 1 when the string carries none.
bool ParseHexColor(std::string_view s, glm::vec4& out) {
    if (s.size() != 6 && s.size() != 8 && s.size() != 3 && s.size() != 4) return false;
    int v[8] = {};
    for (std::size_t i = 0; i < s.size(); ++i) {
        v[i] = HexDigit(s[i]);
        if (v[i] < 0) return false;
    }
    // Multiplying by 17 repeats the digit, as in CSS: F gives 15 * 17 = 255 and 8 gives 136, which
    // is 0x88.
    if (s.size() <= 4) {  // #RGB, #RGBA
        out = {v[0] * 17 / 255.0f, v[1] * 17 / 255.0f, v[2] * 17 / 255.0f,
               s.size() == 4 ? v[3] * 17 / 255.0f : 1.0f};
    } else {
        out = {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f,
               (v[4] * 16 + v[5]) / 255.0f, s.size() == 8 ? (v[6] * 16 + v[7]) / 255.0f : 1.0f};
    }
    return true;
}

// The match is exact and case-sensitive, so "Red" is not found and its tag stays in the text.
// `out` is left alone on failure.
bool NamedColor(std::string_view name, glm::vec4& out) {
    struct Named {
        std::string_view name;
        glm::vec4 color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
    };
    for (const Named& n : kNames) {
        if (n.name == name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

// The ideographic space U+3000 is not counted here. It falls under IsCjk instead, so it keeps its
// width at a line end and may start a line.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// "size=" needs at least one character after it, but the value itself is not checked.
bool IsStyleTag(std::string_view tag) {
    return tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
           (tag.size() > 5 && tag.substr(0, 5) == "size=");
}

}  // namespace

// Needs i < s.size(). Each path advances `i` by at least one byte, which the loop in BreakLines
// relies on to finish. Example: E4 B8 AD starts with c = 4, becomes 0x138 after the second byte
// and 0x4E2D after the third.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0u) == 0x80u;
    };
    if (b0 < 0x80u) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    if ((b0 & 0xE0u) == 0xC0u) {
        len = 2;
        c = b0 & 0x1Fu;
    } else if ((b0 & 0xF0u) == 0xE0u) {
        len = 3;
        c = b0 & 0x0Fu;
    } else if ((b0 & 0xF8u) == 0xF0u) {
        len = 4;
        c = b0 & 0x07u;
    }
    // A stray continuation byte, or a lead byte that matches no pattern, ends up here.
    if (len == 0) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        if (!cont(i + static_cast<std::size_t>(k))) {
            // Only the lead byte is consumed, so a valid character after a cut sequence survives:
            // E4 41 gives U+FFFD and then 'A'. `cont` is false past the end, which covers text
            // that stops in mid-sequence.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    }
    i += static_cast<std::size_t>(len);
    return c;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||  // kana
           (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, kana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x2FA1F);  // supplementary ideographs
}

// ASCII marks are listed too, because a CJK neighbour would otherwise allow a break before them,
// as between 中 and a comma.
bool NoBreakBefore(char32_t c) {
    static constexpr char32_t kClosing[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）',
                                            U'」', U'』', U'】', U'》', U'〉', U'”',  U'’',  U'…',
                                            U'—',  U'·',  U'～', U'％', U'ー', U'々', U',',  U'.',
                                            U'!',  U'?',  U';',  U':',  U')',  U']',  U'}',  U'%'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

bool NoBreakAfter(char32_t c) {
    static constexpr char32_t kOpening[] = {U'（', U'「', U'『', U'【', U'《', U'〈',
                                            U'“',  U'‘',  U'(',  U'[',  U'{'};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

void ParseRich(std::string_view text, bool rich, std::string& plain, std::vector<Run>& runs) {
    plain.clear();
    runs.clear();
    if (!rich) {
        plain.assign(text);
        runs.push_back({0, plain.size(), false, glm::vec4(1.0f)});
        return;
    }
    plain.reserve(text.size());
    std::vector<glm::vec4> stack;
    // Closes the current run at the end of the plain text so far and starts one with the innermost
    // open colour. Adjacent tags would leave a run of no length, so that one is overwritten and
    // the runs stay contiguous.
    auto openRun = [&] {
        Run r;
        r.begin = plain.size();
        r.hasColor = !stack.empty();
        if (r.hasColor) r.color = stack.back();
        if (!runs.empty() && runs.back().begin == r.begin) {
            runs.back() = r;  // an empty run: replace it
        } else {
            if (!runs.empty()) runs.back().end = r.begin;
            runs.push_back(r);
        }
    };
    openRun();
    std::size_t i = 0;
    while (i < text.size()) {
        // '<' is ASCII and never occurs inside a multi-byte UTF-8 sequence, so scanning by bytes
        // cannot split a character.
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag.size() > 6 && tag.substr(0, 6) == "color=") {
                    std::string_view value = tag.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    glm::vec4 color;
                    const bool ok = (!value.empty() && value.front() == '#')
                                        ? ParseHexColor(value.substr(1), color)
                                        : NamedColor(value, color);
                    if (ok) {
                        stack.push_back(color);
                        openRun();
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color" && !stack.empty()) {
                    stack.pop_back();
                    openRun();
                    i = close + 1;
                    continue;
                } else if (IsStyleTag(tag)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // A tag that was not accepted loses only its '<' to the plain text here, and scanning
        // resumes at the next byte. In "a<b <color=red>c" the first '<' is therefore kept as text
        // and the colour tag still works.
        plain.push_back(text[i]);
        ++i;
    }
    runs.back().end = plain.size();
    // A closing tag at the very end opens a run with nothing in it. "a<color=#F00>b</color>" gives
    // "ab" with runs [0,1) and [1,2), and the empty [2,2) is dropped. Empty text keeps its single
    // empty run.
    if (runs.size() > 1 && runs.back().begin == runs.back().end) runs.pop_back();
}

void BreakLines(std::string_view plain, int maxWidth, FontBackend& font, int pixelSize,
                std::vector<Line>& lines) {
    lines.clear();
    struct Cp {
        char32_t c;
        std::size_t begin, end;
    };
    std::vector<Cp> cps;
    cps.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size();) {
        const std::size_t b = i;
        const char32_t c = DecodeUtf8(plain, i);
        cps.push_back({c, b, i});
    }
    const std::size_t n = cps.size();
    // `from` may equal n, which gives an empty range at the end of the text. The empty line after
    // a final newline needs this.
    auto bytesOf = [&](std::size_t from, std::size_t to) {  // code points [from, to)
        const std::size_t b = from < n ? cps[from].begin : plain.size();
        const std::size_t e = to > from ? cps[to - 1].end : b;
        return std::pair<std::size_t, std::size_t>{b, e};
    };
    auto width = [&](std::size_t from, std::size_t to) {
        const auto [b, e] = bytesOf(from, to);
        return e > b ? font.MeasureWidth(plain.substr(b, e - b), pixelSize) : 0;
    };
    auto emit = [&](std::size_t from, std::size_t to) {
        while (to > from && IsSpace(cps[to - 1].c)) --to;  // trailing spaces are not drawn
        const auto [b, e] = bytesOf(from, to);
        lines.push_back({b, e, width(from, to)});
    };
    // May a line end before code point k (k in 1..n-1)?
    auto breakBefore = [&](std::size_t k) {
        const char32_t prev = cps[k - 1].c;
        const char32_t next = cps[k].c;
        if (IsSpace(next)) return false;  // a break goes after the spaces
        // Tested before the space rule, so "a !" does not break in front of the '!' although a
        // space precedes it.
        if (NoBreakBefore(next) || NoBreakAfter(prev)) return false;
        if (IsSpace(prev)) return true;
        return IsCjk(prev) || IsCjk(next);
    };

    std::size_t start = 0;
    std::size_t lastBreak = 0;  // 0: none on this line yet
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i].c;
        // The newline belongs to neither line. Two in a row emit an empty line between them.
        if (c == U'\n') {
            emit(start, i);
            start = i + 1;
            lastBreak = 0;
            continue;
        }
        if (i > start && breakBefore(i)) lastBreak = i;
        // Spaces never cause an overflow, since they are trimmed at a line end. The first
        // character of a line is accepted whatever its width, so each wrapped line takes at least
        // one character and the loop advances.
        if (maxWidth <= 0 || IsSpace(c) || i == start) continue;
        // The line so far is measured again as one string for each character, so the cost grows
        // with the square of the line length.
        if (width(start, i + 1) <= maxWidth) continue;
        // Closing punctuation with nowhere to break before it hangs past the edge.
        if (lastBreak <= start && NoBreakBefore(c)) continue;
        // Overflow: end the line at the last opportunity, or before this character.
        const std::size_t cut = lastBreak > start ? lastBreak : i;
        // With 1 pixel per character and maxWidth 3, "ab cd" overflows at 'c' (i = 3) with
        // lastBreak = 3. The line "ab" is emitted without its space and the next one starts at 3.
        // "abcd" has no break, so it is cut before 'd'.
        emit(start, cut);
        start = cut;
        while (start < n && IsSpace(cps[start].c)) ++start;  // a wrapped line starts with ink
        lastBreak = 0;
        // Characters between the cut and i move to the new line: the loop revisits them from
        // `start` (1 <= start <= i, since i is not a space and the cut lies after the old start).
        i = start - 1;
    }
    // Emits what is left, or an empty line when the text ends in a newline. Empty text gives no
    // lines at all.
    if (start < n || (n > 0 && cps[n - 1].c == U'\n')) emit(start, n);
}

}  // namespace hex::TextLayout
