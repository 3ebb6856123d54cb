/*
 * Turns one block entry of the parsed curve into a playable level: grounds, targets, starting
 * heaps and colour tables. The drawing becomes a list of marked cells, which may be turned closer
 * to square and is then read twice, first to count what the targets can ask for and then to emit
 * cells and heaps. The order of the steps matters, because generated heaps draw from the first-row
 * colours and score cells are sized from the finished score target. Everything gathers in a local
 * result that reaches the caller only after the last check has passed.
 */
#include "tools/leveldesign/LevelBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "board/HexIndexCache.h"
#include "level/GroundType.h"
#include "level/HexAppearAlg.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

// A colour nobody asked for. The rules let white, skyblue and black move with the difficulty
// (an index of 0 would become "from the first row" on harder rows), so those three get an
// index no level reaches instead.
ColorAppearItem NeverItem(int colour) {
    const bool moves = colour == 1 || colour == 7 || colour == 8;
    return {moves ? 999 : 0, 0, colour};
}

// An unused rule holds index 0 and score 0 by default, so `used` must be tested before those
// numbers are passed on. Slot 0 of the array has no colour; callers pass 1..8.
ColorAppearItem Item(const LevelBlock& block, int colour) {
    const ColourRule& r = block.colours[static_cast<std::size_t>(colour)];
    if (!r.used) return NeverItem(colour);
    return {r.index, r.score, colour};
}

// In `cell`, x is the row and y the column. The mark travels with the cell, so a turn moves the
// position without losing what was drawn there.
struct DrawnCell {
    Vector2Int cell;
    char mark;
};

// Only positions matter here, so every cell gets the same placeholder type and value whatever its
// mark.
float DrawnAspect(const std::vector<DrawnCell>& drawn) {
    LevelData d;
    for (const DrawnCell& c : drawn) d.grounds.push_back({c.cell.x, c.cell.y, 1, 1});
    return OutlineAspect(CalculateLevelBounds(d));
}

// The outline turned by `turns` sixths of a circle about cell (0, 0), then moved so that its
// first column and row are 0. Neighbours stay neighbours: the board plays as drawn.
std::vector<DrawnCell> Turned(const std::vector<DrawnCell>& drawn, int turns) {
    std::vector<DrawnCell> out = drawn;
    // One step sends (x, y) to (x + y, -x): (1, 0) goes to (1, -1), then (0, -1), and after six
    // steps is back at (1, 0). Both new coordinates are computed from the old pair before the
    // assignment.
    for (DrawnCell& d : out)
        for (int t = 0; t < turns; ++t) d.cell = {d.cell.x + d.cell.y, -d.cell.x};
    // front() needs at least one cell; BuildLevel rejects an empty drawing before it gets here.
    int minRow = out.front().cell.x, minColumn = out.front().cell.y;
    for (const DrawnCell& d : out) {
        minRow = std::min(minRow, d.cell.x);
        minColumn = std::min(minColumn, d.cell.y);
    }
    for (DrawnCell& d : out) d.cell = {d.cell.x - minRow, d.cell.y - minColumn};
    return out;
}

// A strip cannot fill a portrait screen: an outline wider than kMaxOutlineAspect is turned to
// the sixth of a circle that brings it nearest to square.
void PreferPortraitOutline(std::vector<DrawnCell>& drawn) {
    // An outline within the limit returns untouched, so its coordinates are not shifted to start
    // at 0 as turned ones are.
    if (DrawnAspect(drawn) <= kMaxOutlineAspect) return;
    std::vector<DrawnCell> best = drawn;
    // The logarithm makes too wide and too deep count alike: aspects 2 and 0.5 are both about 0.69
    // from square.
    float bestDistance = std::fabs(std::log(DrawnAspect(drawn)));
    // Three turns make a half circle, which has the same width and depth as no turn, so one and
    // two are the only other candidates.
    for (int turns = 1; turns < 3; ++turns) {
        std::vector<DrawnCell> turned = Turned(drawn, turns);
        const float distance = std::fabs(std::log(DrawnAspect(turned)));
        // The small margin keeps the earlier candidate when two aspects differ only by rounding
        // noise.
        if (distance < bestDistance - 1e-4f) {
            bestDistance = distance;
            best = std::move(turned);
        }
    }
    drawn = std::move(best);
}

}  // namespace

bool BuildLevel(const CurveDesign& design, int level, BuiltLevel& out, std::string& error) {
    const std::string where = "level " + std::to_string(level) + ": ";
    const LevelBlock* block = design.Find(level);
    if (!block) {
        error = where + "no block of the curve covers it";
        return false;
    }
    // `i` is the zero-based place of the level in its block and `n` the block's length; ramps and
    // lists are evaluated from this pair.
    const int i = level - block->first;
    const int n = block->last - block->first + 1;
    // The block must name at least one shape, each present in the design: the modulo needs a
    // non-zero size and at() throws on a missing name. With three shapes, the fifth level (i = 4)
    // uses the second one.
    const ShapeDef& shape =
        design.shapes.at(block->shapes[static_cast<std::size_t>(i) % block->shapes.size()]);
    BuiltLevel built;

    // Step 1. Cells in reading order of the drawing.
    std::vector<DrawnCell> drawn;
    for (std::size_t t = 0; t < shape.rows.size(); ++t) {
        const std::string& row = shape.rows[t];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const char ch = row[c];
            // Blanks are skipped before the parity test, so they may stand in any column.
            if (ch == ' ' || ch == '-') continue;
            if ((t + c) % 2 != 0) {
                error = where + "shape \"" + shape.name + "\" row " + std::to_string(t + 1) +
                        " column " + std::to_string(c + 1) + ": '" + ch + "' is off the honeycomb";
                return false;
            }
            // Going one column right and one drawing row down keeps the row number or lowers it by
            // the column's share: t = 3, c = 5 gives 1 - 2 = -1, so the cell is (-1, 5). Rows can
            // therefore be negative.
            const int row0 = static_cast<int>(t / 2) - static_cast<int>(c / 2);
            drawn.push_back({{row0, static_cast<int>(c)}, ch});
        }
    }
    if (drawn.empty()) {
        error = where + "shape \"" + shape.name + "\" has no cells";
        return false;
    }
    PreferPortraitOutline(drawn);

    // Step 2. Colour tables; the generated starting heaps use the colours of the first row.
    ColorItemConfig& colours = built.colours;
    colours.level = level;
    colours.whiteItem = Item(*block, 1);
    colours.greenItem = Item(*block, 2);
    colours.redItem = Item(*block, 3);
    colours.yellowItem = Item(*block, 4);
    colours.blueItem = Item(*block, 5);
    colours.purpleItem = Item(*block, 6);
    colours.skyblueItem = Item(*block, 7);
    colours.blackItem = Item(*block, 8);
    // Expands the knots into one entry per generation. `k` ends on the last knot at or before `g`;
    // beyond the final knot its chances simply hold. At least one knot is required.
    for (int g = 0; g < static_cast<int>(ValueConfig::kMinProbabilityEntries); ++g) {
        const auto& knots = block->probs;
        std::size_t k = 0;
        while (k + 1 < knots.size() && knots[k + 1].generation <= g) ++k;
        ColorProbability p{knots[k].one, knots[k].two, 0};
        // With knots 0: 80/20 and 10: 40/40, generation 5 has f = 0.5 and becomes 60/30, leaving
        // 10 for three colours.
        if (k + 1 < knots.size()) {
            const double f = static_cast<double>(g - knots[k].generation) /
                             (knots[k + 1].generation - knots[k].generation);
            p.oneColor =
                static_cast<int>(std::lround(knots[k].one + f * (knots[k + 1].one - knots[k].one)));
            p.twoColor =
                static_cast<int>(std::lround(knots[k].two + f * (knots[k + 1].two - knots[k].two)));
        }
        // Ease moves chances to single-colour heaps, from three-colour heaps first.
        const int ease = block->ease.At(i, n);
        // Ease 15 on 60/30/10 takes all 10 from three-colour heaps and 5 from two-colour ones,
        // giving 75/25/0. Each part is capped by what is there, so no chance drops below zero.
        if (ease > 0) {
            const int fromThree = std::min(ease, 100 - p.oneColor - p.twoColor);
            const int fromTwo = std::min(ease - fromThree, p.twoColor);
            p.oneColor += fromThree + fromTwo;
            p.twoColor -= fromTwo;
        } else if (ease < 0) {
            // Negative ease goes straight from one colour to three and leaves two-colour heaps
            // alone: -15 on 60/30/10 gives 45/30/25.
            const int toThree = std::min(-ease, p.oneColor);
            p.oneColor -= toThree;
        }
        // Taking the remainder last keeps the three chances at a sum of 100 despite the rounding
        // above.
        p.threeColor = 100 - p.oneColor - p.twoColor;
        built.probabilities.push_back(p);
    }
    std::vector<int> firstRow;
    {
        // The query gets pointers, so it works on copies and the tables to be written stay as
        // built.
        ColorItemConfig copy = colours;
        std::vector<ColorProbability> probs = built.probabilities;
        HexAppearAlg::GetHexColorTypes(firstRow, LevelValueConfig{&copy, &probs}, 0,
                                       AppearContext{});
    }
    // Heap generation below indexes into this list at random and needs at least one entry.
    if (firstRow.empty()) {
        error = where + "the colours allow nothing in the first row";
        return false;
    }

    // Step 3. Targets.
    int boardCells = 0, frozenHeaps = 0, lockCells = 0;
    for (const DrawnCell& d : drawn) {
        boardCells += d.mark >= '1' && d.mark <= '9';
        // Upper-case letters are frozen explicit heaps, except S and V, which mark score and video
        // cells.
        frozenHeaps += d.mark == '*' || (std::isupper(static_cast<unsigned char>(d.mark)) &&
                                         d.mark != 'S' && d.mark != 'V');
        lockCells += d.mark == 'S';
    }
    TargetInfo& target = built.data.target;
    target.score = block->score.At(i, n, 5);  // ramps of round numbers
    target.frozen = block->frozen.At(i, n);
    target.board = block->board.At(i, n);
    // kAll is replaced before the checks below. "All" on a board with no such obstacle becomes 0
    // and so can still fail as a level without a target.
    if (target.frozen == LevelNumber::kAll) target.frozen = frozenHeaps;
    if (target.board == LevelNumber::kAll) target.board = boardCells;
    if (target.score == 0 && target.frozen == 0 && target.board == 0) {
        error = where + "no target (a level without ice or board targets needs a score target)";
        return false;
    }
    if (target.board > boardCells || target.frozen > frozenHeaps) {
        error = where + "asks for " + std::to_string(target.board) + " boards and " +
                std::to_string(target.frozen) + " frozen heaps, the board has " +
                std::to_string(boardCells) + " and " + std::to_string(frozenHeaps);
        return false;
    }
    if (lockCells > 0 && (target.score == 0 || block->locks.empty())) {
        error = where + "score cells need a score target and \"locks\"";
        return false;
    }

    // Step 4. Cells and starting heaps.
    SeededRandom random(static_cast<std::uint64_t>(level) * 1009u +
                        static_cast<std::uint64_t>(block->seed));
    // Filled while the cells are walked, so a generated heap is compared only with heaps earlier
    // in the order. Explicit heaps are recorded too, but are not themselves checked.
    std::map<std::pair<int, int>, int> topAt;  // top colour of each starting heap
    int lockIndex = 0;
    int minColumn = drawn.front().cell.y, maxColumn = minColumn;
    for (const DrawnCell& d : drawn) {
        const Vector2Int c = d.cell;
        // Tested here rather than while reading the drawing, because a turn changes the
        // coordinates.
        if (c.x < -128 || c.x > 127 || c.y < -128 || c.y > 127) {
            error = where + "cell (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                    ") is outside -128..127";
            return false;
        }
        minColumn = std::min(minColumn, c.y);
        maxColumn = std::max(maxColumn, c.y);
        GroundData g{c.x, c.y, static_cast<int>(GroundType::Normal), 1};
        std::vector<int> tiles;
        bool frozen = false;
        const char m = d.mark;
        if (m >= '1' && m <= '9') {
            g.type = static_cast<int>(GroundType::Board);
            g.value = m - '0';
        } else if (m == 'S') {
            g.type = static_cast<int>(GroundType::Score);
            // Fractions are reused in a cycle when there are more score cells than locks. The
            // value is rounded to a multiple of 5 and kept between 5 and the target: 0.33 of 200
            // is 66, which becomes 65.
            const double f =
                block->locks[static_cast<std::size_t>(lockIndex++) % block->locks.size()];
            g.value = std::clamp(static_cast<int>(std::lround(f * target.score / 5.0)) * 5, 5,
                                 target.score);
        } else if (m == 'V') {
            g.type = static_cast<int>(GroundType::Video);
        } else if (m == 'o' || m == '*') {
            frozen = m == '*';
            // 2 to 5 tiles in one or two bands; a top colour that a neighbouring starting heap
            // already shows is drawn again, so the board starts as drawn instead of merging.
            for (int attempt = 0; attempt < 8; ++attempt) {
                tiles.clear();
                const int height = random.Range(2, 6);
                // Two bands need two colours to choose from; with a single one the redraw loop for
                // `upper` would never end.
                const int bands = firstRow.size() >= 2 ? random.Range(1, 3) : 1;
                const int lower = firstRow[static_cast<std::size_t>(
                    random.Range(0, static_cast<int>(firstRow.size())))];
                int upper = lower;
                while (bands == 2 && upper == lower)
                    upper = firstRow[static_cast<std::size_t>(
                        random.Range(0, static_cast<int>(firstRow.size())))];
                // Range excludes its upper end, so the split is 1..height - 1 and both bands get
                // at least one tile.
                const int split = bands == 2 ? random.Range(1, height) : height;
                tiles.assign(static_cast<std::size_t>(split), lower);
                tiles.insert(tiles.end(), static_cast<std::size_t>(height - split), upper);
                bool clash = false;
                for (const Vector2Int& o : HexIndexCache::kAroundOffsets)
                    if (auto it = topAt.find({c.x + o.x, c.y + o.y});
                        it != topAt.end() && it->second == tiles.back())
                        clash = true;
                // If all eight attempts clash, the last heap stays; a level with one first-row
                // colour can end up here.
                if (!clash) break;
            }
        } else if (std::isalpha(static_cast<unsigned char>(m)) && m != 'o') {
            // The lookup uses the exact letter, so 'a' and 'A' are separate keys.
            const auto it = block->heaps.find(m);
            if (it == block->heaps.end()) {
                error = where + "shape \"" + shape.name + "\" uses heap '" + m +
                        "', which the block does not define";
                return false;
            }
            tiles = it->second;
            frozen = std::isupper(static_cast<unsigned char>(m)) != 0;
        } else if (m != '.') {
            error = where + "shape \"" + shape.name + "\" has an unknown mark '" + m + "'";
            return false;
        }
        built.data.grounds.push_back(g);
        // A cell without tiles gets a ground but no starting heap. State 2 marks a frozen heap and
        // 1 a free one.
        if (!tiles.empty()) {
            topAt[{c.x, c.y}] = tiles.back();
            built.data.inits.push_back({c.x, c.y, frozen ? 2 : 1, tiles});
        }
    }
    // Measured in column steps after any turn; a board of one column has width 0.
    const float width = kCellPitchX * static_cast<float>(maxColumn - minColumn);
    if (width > kMaxBoardWidth) {
        error = where + "shape \"" + shape.name + "\" is " + std::to_string(width) +
                " wide, the camera fits " + std::to_string(kMaxBoardWidth);
        return false;
    }
    if (block->hasBegins) built.data.begins = block->begins;
    out = std::move(built);
    return true;
}

}  // namespace hex
