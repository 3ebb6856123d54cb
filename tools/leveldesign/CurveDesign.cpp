/*
 * Turns the text of a curve design into named shape drawings and blocks of consecutive levels, and
 * reads values back out of the result. ParseCurveDesign walks the text line by line, being inside
 * a drawing, inside a block or between them; lines of a block go to ParseBlockLine, which picks a
 * parser by keyword. The parsers report a bad line by throwing through Fail, and ParseCurveDesign
 * turns that into its false result and message. Afterwards Find gives the block of a level, and
 * LevelNumber::At the number for one level within a block.
 */
#include "tools/leveldesign/CurveDesign.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "level/LevelData.h"

namespace hex {
namespace {

// Colour letters: White, Green, Red, Yellow, Blue, Purple, sKyblue is C (cyan), blacK is K.
constexpr std::string_view kColourLetters = "WGRYBPCK";

// Thrown by Fail and caught in ParseCurveDesign, so it does not leave this file. The message
// already holds the line number.
struct DesignError {
    std::string message;
};

// Being noreturn, it lets the parsers go on after a failed check as if the check had held, with no
// error value to pass back.
[[noreturn]] void Fail(int line, const std::string& message) {
    throw DesignError{"line " + std::to_string(line) + ": " + message};
}

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and the
// end check refuses trailing characters, so "12x" fails. A value too large for int sets ec and
// fails as well.
int ToInt(std::string_view text, int line, const std::string& what) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
        Fail(line, what + " must be an integer, got \"" + std::string(text) + "\"");
    return v;
}

// strtod needs a terminated string, which a string_view does not promise, hence the copy. Writing
// the range as a negated test also refuses NaN, for which every comparison is false.
double ToFraction(std::string_view text, int line) {
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !(v > 0 && v <= 1))
        Fail(line, "a lock must be a fraction of the score target in (0, 1], got \"" + s + "\"");
    return v;
}

// Splits at any run of white space, so no word is ever empty; the parsers rely on this when they
// look at a word's first character.
std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// "120", "100..180", "100 110 125" (one per level); "all" for the obstacle counts, also in a
// list; negative values only where `allowNegative`.
LevelNumber ParseNumber(const std::vector<std::string>& words, int line, bool allowAll,
                        bool allowNegative, int levels) {
    LevelNumber n;
    // words[0] is the keyword itself and serves only for messages; the values start at words[1].
    if (words.size() < 2) Fail(line, "\"" + words[0] + "\" needs a value");
    auto value = [&](const std::string& w) {
        if (w == "all") {
            if (!allowAll) Fail(line, "\"all\" is only for frozen and board");
            return LevelNumber::kAll;
        }
        const int v = ToInt(w, line, words[0]);
        if (v < 0 && !allowNegative) Fail(line, "\"" + words[0] + "\" must not be negative");
        return v;
    };
    if (words.size() == 2) {
        const std::string& w = words[1];
        // The ".." is looked for before the word is read as a number. For "100..180" it is found
        // at 3, giving "100" and "180"; a missing end leaves an empty text, which ToInt refuses.
        if (const std::size_t dots = w.find(".."); dots != std::string::npos) {
            n.kind = LevelNumber::Kind::Ramp;
            n.values = {value(w.substr(0, dots)), value(w.substr(dots + 2))};
            // "all" passes the lambda where the keyword allows it, but it is a marker and not a
            // quantity, so nothing can be interpolated from it.
            if (n.values[0] == LevelNumber::kAll || n.values[1] == LevelNumber::kAll)
                Fail(line, "a ramp runs between two numbers");
        } else {
            n.values = {value(w)};
        }
        return n;
    }
    n.kind = LevelNumber::Kind::List;
    n.values.clear();
    for (std::size_t i = 1; i < words.size(); ++i) n.values.push_back(value(words[i]));
    // At indexes the list by the level's place in the block without a range check, so the list
    // must have exactly one value per level.
    if (static_cast<int>(n.values.size()) != levels)
        Fail(line, "\"" + words[0] + "\" lists " + std::to_string(n.values.size()) +
                       " values for " + std::to_string(levels) + " levels");
    return n;
}

// Reads the words from `from` up to but not including `to`, keeping their order; an empty range
// gives an empty list.
std::vector<int> ParseTiles(const std::vector<std::string>& words, std::size_t from, std::size_t to,
                            int line) {
    std::vector<int> tiles;
    for (std::size_t i = from; i < to; ++i) {
        const int t = ToInt(words[i], line, "a tile");
        if (t < 1 || t > 8)
            Fail(line, "a tile must be a colour from 1 to 8, got " + std::to_string(t));
        tiles.push_back(t);
    }
    return tiles;
}

// R, R@6, R@s80, R@6/s80.
void ParseColours(const std::vector<std::string>& words, int line, LevelBlock& block) {
    // Starting afresh makes a second "colours" line replace the first instead of adding to it.
    block.colours = {};
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const std::size_t letter = kColourLetters.find(w[0]);
        if (letter == std::string_view::npos)
            Fail(line, "unknown colour \"" + w + "\" (letters W G R Y B P C K)");
        // Tiles count colours from 1, so the letter's position is shifted by one: R is at position
        // 2 and becomes colour 3.
        ColourRule& rule = block.colours[letter + 1];
        if (rule.used) Fail(line, "colour \"" + w.substr(0, 1) + "\" given twice");
        rule.used = true;
        rule.index = 1;
        if (w.size() == 1) continue;
        if (w[1] != '@')
            Fail(line,
                 "a colour is a letter, optionally with @INDEX, @sSCORE or @INDEX/sSCORE: \"" + w +
                     "\"");
        std::string_view rest = std::string_view(w).substr(2);
        std::string_view indexPart = rest, scorePart;
        // Traced: "R@6/s80" leaves the index part "6" and the score part "80"; "R@s80" leaves no
        // index part and "80"; "R@6" leaves "6" and no score part, which gives score 0.
        if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
            indexPart = rest.substr(0, slash);
            scorePart = rest.substr(slash + 1);
            if (scorePart.empty() || scorePart[0] != 's')
                Fail(line, "expected /sSCORE in \"" + w + "\"");
            scorePart.remove_prefix(1);
        } else if (!rest.empty() && rest[0] == 's') {
            indexPart = {};
            scorePart = rest.substr(1);
        }
        // A colour that waits for a score alone gets an index no level reaches.
        rule.index = indexPart.empty() ? 999 : ToInt(indexPart, line, "a colour index");
        rule.score = scorePart.empty() ? 0 : ToInt(scorePart, line, "a colour score");
        if (rule.index < 1) Fail(line, "a colour index starts at 1 (the first row): \"" + w + "\"");
    }
}

// 0:100/0 15:70/25 39:55/30
std::vector<ProbKnot> ParseProbs(const std::vector<std::string>& words, int line) {
    std::vector<ProbKnot> knots;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        const std::size_t colon = w.find(':'), slash = w.find('/');
        // In "15:70/25" the colon is at 2 and the slash at 5, giving generation 15 and the chances
        // 70 and 25. A slash before the colon would make the length of the middle part wrap
        // around, so it is refused first.
        if (colon == std::string::npos || slash == std::string::npos || slash < colon)
            Fail(line, "a probability knot is GEN:ONE/TWO, got \"" + w + "\"");
        ProbKnot k;
        k.generation = ToInt(std::string_view(w).substr(0, colon), line, "a generation");
        k.one = ToInt(std::string_view(w).substr(colon + 1, slash - colon - 1), line, "a chance");
        k.two = ToInt(std::string_view(w).substr(slash + 1), line, "a chance");
        if (k.one < 0 || k.two < 0 || k.one + k.two > 100)
            Fail(line, "chances must be 0..100 and sum to at most 100: \"" + w + "\"");
        // Strictly rising generations rule out duplicates and, together with the first knot at 0,
        // negative ones.
        if (!knots.empty() && k.generation <= knots.back().generation)
            Fail(line, "probability knots must rise in generation");
        knots.push_back(k);
    }
    if (knots.empty() || knots.front().generation != 0)
        Fail(line, "the first probability knot is at generation 0");
    return knots;
}

// Stores one line in the block, whose first and last level must already be set, since lists are
// checked against their count. Keywords may come in any order, and a repeated one replaces the
// earlier value; "heap" does so only for the same letter.
void ParseBlockLine(const std::vector<std::string>& words, int line, LevelBlock& block) {
    const std::string& key = words[0];
    const int levels = block.last - block.first + 1;
    if (key == "shape") {
        if (words.size() < 2) Fail(line, "\"shape\" needs a name");
        block.shapes.assign(words.begin() + 1, words.end());
    } else if (key == "score") {
        block.score = ParseNumber(words, line, false, false, levels);
    } else if (key == "frozen") {
        block.frozen = ParseNumber(words, line, true, false, levels);
    } else if (key == "board") {
        block.board = ParseNumber(words, line, true, false, levels);
    } else if (key == "ease") {
        block.ease = ParseNumber(words, line, false, true, levels);
    } else if (key == "colours") {
        ParseColours(words, line, block);
    } else if (key == "probs") {
        block.probs = ParseProbs(words, line);
    } else if (key == "locks") {
        block.locks.clear();
        for (std::size_t i = 1; i < words.size(); ++i)
            block.locks.push_back(ToFraction(words[i], line));
    } else if (key == "heap") {
        // The cast is needed because isalpha is undefined for negative char values other than EOF.
        // At least three words means that a heap has at least one tile.
        if (words.size() < 3 || words[1].size() != 1 ||
            !std::isalpha(static_cast<unsigned char>(words[1][0])))
            Fail(line, "\"heap\" is a letter and its tiles, bottom first");
        if (words[1] == "o" || words[1] == "S" || words[1] == "V")
            Fail(line, "heap letter '" + words[1] + "' is a mark of its own");
        block.heaps[words[1][0]] = ParseTiles(words, 2, words.size(), line);
    } else if (key == "begins") {
        block.hasBegins = true;
        // Slots are opened by separators, so there is one more slot than there are "|" words:
        // "begins 1 1 | 2" gives {1, 1} and {2}. A line with no tiles gives one empty slot, and
        // hasBegins records that the line was there.
        block.begins.assign(1, {});
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i] == "|") {
                block.begins.emplace_back();
                continue;
            }
            const std::vector<int> t = ParseTiles(words, i, i + 1, line);
            block.begins.back().push_back(t[0]);
        }
        if (block.begins.size() > static_cast<std::size_t>(LevelData::kMaxBeginSlots))
            Fail(line,
                 "\"begins\" has " + std::to_string(block.begins.size()) + " slots, at most 3");
    } else if (key == "seed") {
        if (words.size() != 2) Fail(line, "\"seed\" needs one number");
        block.seed = ToInt(words[1], line, "seed");
    } else {
        Fail(line, "unknown keyword \"" + key + "\"");
    }
}

}  // namespace

// The value for the level at place `i`, counted from 0, among the `n` levels of the block. Only a
// ramp uses `step`, which must not be 0; fixed and listed values come back as written.
int LevelNumber::At(int i, int n, int step) const {
    switch (kind) {
        case Kind::Fixed:
            return values[0];
        case Kind::Ramp:
            if (n <= 1) return values[0];
            // Interpolates linearly, then rounds to the nearest multiple of step. For 100..180
            // over 4 levels with step 10, i = 1 gives 126.67, then 12.67, which rounds to 13 and
            // returns 130. The cast to double keeps the division from truncating. A ramp end that
            // is no multiple of step is rounded too.
            return step *
                   static_cast<int>(std::lround(
                       (values[0] + (values[1] - values[0]) * static_cast<double>(i) / (n - 1)) /
                       step));
        case Kind::List:
            return values[static_cast<std::size_t>(i)];
    }
    return 0;
}

// Both ends of a block belong to it. Parsed blocks do not overlap, so the first match is the only
// one. The pointer leads into `blocks` and holds only while that vector is unchanged; a level
// outside the curve gives null.
const LevelBlock* CurveDesign::Find(int level) const {
    for (const LevelBlock& b : blocks)
        if (level >= b.first && level <= b.last) return &b;
    return nullptr;
}

// Works on a local design and moves it to `out` only at the end, so a failed parse leaves `out`
// untouched; `error` is set only on failure.
bool ParseCurveDesign(std::string_view text, CurveDesign& out, std::string& error) {
    CurveDesign design;
    try {
        std::istringstream in{std::string(text)};
        std::string raw;
        int line = 0;
        // At most one of these two is set. Each points into `design` and is cleared at "end"
        // before another shape or block can be added, so growth of the containers cannot leave it
        // dangling.
        ShapeDef* shape = nullptr;
        LevelBlock* block = nullptr;
        while (std::getline(in, raw)) {
            ++line;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            // Rows of a drawing are kept exactly as written, with blanks, empty lines and '#'.
            // This test must therefore come before comments are stripped and words split. Only a
            // line that is exactly "end" closes the drawing; an indented one counts as a row.
            if (shape) {
                if (raw == "end") {
                    if (shape->rows.empty())
                        Fail(shape->line, "shape \"" + shape->name + "\" has no rows");
                    shape = nullptr;
                } else {
                    shape->rows.push_back(raw);
                }
                continue;
            }
            // Outside drawings '#' starts a comment.
            if (const std::size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
            const std::vector<std::string> words = Split(raw);
            if (words.empty()) continue;
            if (block) {
                if (words[0] == "end") {
                    // Shape and probs are the only settings a block must give; they can be checked
                    // only here, as its lines come in any order. The message names the line that
                    // opened the block.
                    if (block->shapes.empty()) Fail(block->line, "the block has no shape");
                    if (block->probs.empty()) Fail(block->line, "the block has no probs");
                    block = nullptr;
                } else {
                    ParseBlockLine(words, line, *block);
                }
                continue;
            }
            if (words[0] == "shape") {
                if (words.size() != 2) Fail(line, "\"shape\" needs one name");
                if (design.shapes.count(words[1]))
                    Fail(line, "shape \"" + words[1] + "\" defined twice");
                shape = &design.shapes[words[1]];
                shape->name = words[1];
                shape->line = line;
            } else if (words[0] == "levels" || words[0] == "level") {
                if (words.size() != 2)
                    Fail(line, "\"" + words[0] + "\" needs a level or a range A-B");
                LevelBlock b;
                b.line = line;
                const std::string& r = words[1];
                const std::size_t dash = r.find('-');
                b.first = ToInt(std::string_view(r).substr(0, dash), line, "a level");
                // Without a dash, substr(0, npos) above took the whole word, and the single level
                // is both first and last.
                b.last = dash == std::string::npos
                             ? b.first
                             : ToInt(std::string_view(r).substr(dash + 1), line, "a level");
                // Each block must start right after the one before it, and the first at level 1,
                // so the curve has neither gaps nor overlaps. After a block ending at 12, only one
                // starting at 13 is accepted.
                const int expected = design.blocks.empty() ? 1 : design.blocks.back().last + 1;
                if (b.first != expected || b.last < b.first || b.last > kMaxLevel)
                    Fail(line, "levels " + r + " do not continue the curve at level " +
                                   std::to_string(expected));
                design.blocks.push_back(std::move(b));
                block = &design.blocks.back();
            } else {
                Fail(line, "expected \"shape NAME\" or \"levels A-B\", got \"" + words[0] + "\"");
            }
        }
        // Text that ends inside a drawing or a block leaves its pointer set. This is checked
        // before coverage, so the message names the unclosed part first.
        if (shape) Fail(shape->line, "shape \"" + shape->name + "\" is not closed with \"end\"");
        if (block) Fail(block->line, "the block is not closed with \"end\"");
        if (design.blocks.empty() || design.blocks.back().last != kMaxLevel)
            Fail(line, "the curve must cover levels 1 to " + std::to_string(kMaxLevel));
        // Shape names are looked up only once everything is read, so a block may use a shape that
        // is drawn further down.
        for (const LevelBlock& b : design.blocks)
            for (const std::string& s : b.shapes)
                if (!design.shapes.count(s)) Fail(b.line, "unknown shape \"" + s + "\"");
    } catch (const DesignError& e) {
        error = e.message;
        return false;
    }
    out = std::move(design);
    return true;
}

}  // namespace hex
