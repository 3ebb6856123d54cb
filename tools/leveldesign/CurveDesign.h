#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hex {

// The level curve as the designer writes it (tools/leveldesign/curve.txt): board outlines drawn
// as honeycombs, and blocks of levels with their targets, colours and colour-count chances.
// The file's own header explains the notation; this is its parsed form.

// A board outline. Row t of the drawing, character c: column c of the board; a cell sits where
// t and c have the same parity, so odd columns are drawn half a cell lower, as on screen.
struct ShapeDef {
    std::string name;
    std::vector<std::string> rows;
    int line = 0;  // where it starts in the description, for messages
};

// When one colour starts to appear: from generation `index`, or once `score` tiles are cleared.
struct ColourRule {
    bool used = false;
    int index = 0;
    int score = 0;
};

// One knot of the colour-count chances: at generation `generation`, `one` % single-colour and
// `two` % two-colour heaps (three colours take the rest); linear between knots.
struct ProbKnot {
    int generation = 0;
    int one = 0;
    int two = 0;
};

// A per-level number of a block: one value for all, a linear ramp from the first to the last
// level, or one value per level. kAll stands for "every such obstacle on the board".
struct LevelNumber {
    static constexpr int kAll = -1000000;
    enum class Kind { Fixed, Ramp, List } kind = Kind::Fixed;
    std::vector<int> values = {0};
    // The value for the i-th of n levels of the block; a ramp is rounded to a multiple of `step`.
    int At(int i, int n, int step = 1) const;
};

// A block of consecutive levels sharing one design.
struct LevelBlock {
    int first = 0;
    int last = 0;
    int line = 0;
    std::vector<std::string> shapes;  // cycled over the block's levels
    LevelNumber score;
    LevelNumber frozen;
    LevelNumber board;
    LevelNumber ease;  // points moved from three-colour (then two-colour) to one-colour heaps
    std::array<ColourRule, 9> colours;  // by colour value 1..8
    std::vector<ProbKnot> probs;
    std::vector<double> locks;  // Score-cell values as fractions of the score target, in cell order
    std::map<char, std::vector<int>> heaps;  // explicit heaps by letter, tiles bottom first
    bool hasBegins = false;
    std::vector<std::vector<int>> begins;
    int seed = 0;  // salt of the generated starting heaps
};

struct CurveDesign {
    std::map<std::string, ShapeDef> shapes;
    std::vector<LevelBlock> blocks;  // ascending, covering 1..kMaxLevel without gaps
    // The block of a level (levels outside 1..kMaxLevel have none).
    const LevelBlock* Find(int level) const;
};

// Reads a description. False with one line naming the problem (and its line) in `error`.
bool ParseCurveDesign(std::string_view text, CurveDesign& out, std::string& error);

}  // namespace hex
