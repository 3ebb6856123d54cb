/*
 * Reads level JSON into LevelData, writes it back, and derives sizes, bounds and the file number
 * from it. LevelDataFromJson checks shape and ranges and throws on bad data, while ParseLevelData
 * turns that into false with a message. CheckLevelCanBeBuilt then tests what the reader leaves
 * open, such as whether each heap stands on a cell. In all of this x is the row and y the column.
 */
#include "level/LevelData.h"

#include <algorithm>

#include "level/JsonStrict.h"

namespace hex {
namespace {

using namespace jsonstrict;

// Both ends are allowed: 127 passes and 128 fails with the path of the value in the message.
int Coordinate(const Json& v, const std::string& what) {
    const int c = Int(v, what);
    if (c < -128 || c > 127) Fail(what + " " + std::to_string(c) + " is outside -128..127");
    return c;
}

// A member left out counts as 0, but a target that is present must be an object.
TargetInfo TargetFromJson(const Json& v, const std::string& where) {
    Object(v, where);
    TargetInfo t;
    t.score = IntOr(v, "score", where, 0);
    t.frozen = IntOr(v, "frozen", where, 0);
    t.board = IntOr(v, "board", where, 0);
    return t;
}

}  // namespace

// Gives for example score:50,frozen:0,board:2.
std::string TargetInfo::ToString() const {
    return "score:" + std::to_string(score) + ",frozen:" + std::to_string(frozen) +
           ",board:" + std::to_string(board);
}

// Measures from index 0 to the highest index, not from the lowest cell: cells (0,0) and (2,3) give
// height 3 and width 4. It is const and fills both cached fields at once.
void LevelData::CalculateSize() const {
    int maxRow = -1, maxCol = -1;
    for (const GroundData& g : grounds) {
        maxRow = std::max(maxRow, g.x);
        maxCol = std::max(maxCol, g.y);
    }
    _width = grounds.empty() ? 0 : maxCol + 1;
    _height = grounds.empty() ? 0 : maxRow + 1;
}

int LevelData::GetWidth() const {
    // A negative width means not measured yet. Later changes to grounds do not show here until
    // CalculateSize runs again.
    if (_width < 0) CalculateSize();
    return _width;
}

int LevelData::GetHeight() const {
    if (_height < 0) CalculateSize();
    return _height;
}

// Requires grounds, while target, inits and begins may be absent. The path in where grows with
// each level, so a message names the exact spot, such as the level.grounds[3].x.
LevelData LevelDataFromJson(const Json& root, const std::string& where) {
    Object(root, where);
    LevelData level;
    if (const Json* t = Optional(root, "target"))
        level.target = TargetFromJson(*t, where + ".target");

    const Json& grounds = Array(Member(root, "grounds", where), where + ".grounds");
    // A board without cells cannot be played (nor lost): it would count as won at once.
    if (grounds.empty()) Fail(where + " has no cells");
    level.grounds.reserve(grounds.size());
    for (std::size_t i = 0; i < grounds.size(); ++i) {
        const std::string at = where + ".grounds[" + std::to_string(i) + "]";
        const Json& g = Object(grounds[i], at);
        GroundData cell;
        cell.x = Coordinate(Member(g, "x", at), at + ".x");
        cell.y = Coordinate(Member(g, "y", at), at + ".y");
        cell.type = Int(Member(g, "type", at), at + ".type");
        // `value` is only read for Score and Board cells; an unknown type is skipped when the
        // board is built, not here.
        cell.value = IntOr(g, "value", at, 0);
        level.grounds.push_back(cell);
    }

    // An explicit null counts the same as a missing list, and both leave inits empty.
    if (const Json* inits = Optional(root, "inits"); inits && !inits->is_null()) {
        Array(*inits, where + ".inits");
        for (std::size_t i = 0; i < inits->size(); ++i) {
            const std::string at = where + ".inits[" + std::to_string(i) + "]";
            const Json& h = Object((*inits)[i], at);
            InitItem item;
            item.x = Coordinate(Member(h, "x", at), at + ".x");
            item.y = Coordinate(Member(h, "y", at), at + ".y");
            // Any integer passes here; CheckLevelCanBeBuilt later accepts only 1 and 2.
            item.propType = Int(Member(h, "propType", at), at + ".propType");
            item.values = Tiles(Member(h, "values", at), at + ".values");
            if (item.values.empty()) Fail(at + ".values is empty");
            level.inits.push_back(std::move(item));
        }
    }

    if (const Json* begins = Optional(root, "begins"); begins && !begins->is_null()) {
        Array(*begins, where + ".begins");
        // Fewer slots than the maximum are fine. Slots keep their order in the file and, unlike
        // heaps in inits, get no test for emptiness here.
        if (begins->size() > LevelData::kMaxBeginSlots)
            Fail(where + ".begins has " + std::to_string(begins->size()) + " slots, at most 3");
        for (std::size_t i = 0; i < begins->size(); ++i)
            level.begins.push_back(
                Tiles((*begins)[i], where + ".begins[" + std::to_string(i) + "]"));
    }
    return level;
}

bool ParseLevelData(std::string_view text, LevelData& out, std::string& error) {
    try {
        // The assignment happens only after the whole text was read, so a failure leaves out as it
        // was.
        out = LevelDataFromJson(Parse(text, "the level text"), "the level");
    } catch (const DataError& e) {
        error = e.message;
        return false;
    } catch (const Json::exception& e) {
        // Whatever the JSON library raises on a broken text is bad data too.
        error = "the level text cannot be read: " + std::string(e.what()).substr(0, 160);
        return false;
    }
    return true;
}

// Stops at the first problem and reports only that one. It repeats the tests for missing cells and
// empty heaps because a LevelData can also be filled without the JSON reader.
bool CheckLevelCanBeBuilt(const LevelData& level, std::string& error) {
    auto at = [](int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
    if (level.grounds.empty()) {
        error = "the level has no cells";
        return false;
    }
    for (const InitItem& h : level.inits) {
        // Compares the heap with each cell in turn, which costs heaps times cells.
        const bool onCell =
            std::any_of(level.grounds.begin(), level.grounds.end(),
                        [&](const GroundData& g) { return g.x == h.x && g.y == h.y; });
        if (!onCell) {
            error = "heap on " + at(h.x, h.y) + " which is not a cell of the level";
            return false;
        }
        if (h.propType != 1 && h.propType != 2) {
            error = "heap on " + at(h.x, h.y) + " has the unknown propType " +
                    std::to_string(h.propType);
            return false;
        }
        if (h.values.empty()) {
            error = "empty heap on " + at(h.x, h.y);
            return false;
        }
    }
    return true;
}

nlohmann::ordered_json ToJson(const TargetInfo& target) {
    // The ordered type keeps keys in the order they are added, so the same data gives the same
    // text.
    nlohmann::ordered_json j;
    j["score"] = target.score;
    j["frozen"] = target.frozen;
    j["board"] = target.board;
    return j;
}

// Uses the keys LevelDataFromJson reads, so a new field has to be added in both places. Lists are
// written even when empty, and the cached size is left out because it follows from grounds.
nlohmann::ordered_json ToJson(const LevelData& level) {
    nlohmann::ordered_json j;
    j["target"] = ToJson(level.target);
    j["grounds"] = nlohmann::ordered_json::array();
    for (const GroundData& g : level.grounds) {
        nlohmann::ordered_json cell;
        cell["x"] = g.x;
        cell["y"] = g.y;
        cell["type"] = g.type;
        cell["value"] = g.value;
        j["grounds"].push_back(std::move(cell));
    }
    j["inits"] = nlohmann::ordered_json::array();
    for (const InitItem& h : level.inits) {
        nlohmann::ordered_json heap;
        heap["x"] = h.x;
        heap["y"] = h.y;
        heap["propType"] = h.propType;
        heap["values"] = h.values;
        j["inits"].push_back(std::move(heap));
    }
    j["begins"] = nlohmann::ordered_json::array();
    // An empty slot is written as an empty array, so the slots after it keep their positions.
    for (const auto& slot : level.begins) j["begins"].push_back(slot);
    return j;
}

int CalculateLoadedLevel(int virtualLevel, int repeatStartLevel) {
    if (virtualLevel <= kMaxLevel) return virtualLevel;
    // Levels past the last file cycle through repeatStartLevel to kMaxLevel. If the last were 10
    // and the repeat start 8, the cycle is 3 long: 11 gives 8, 12 gives 9, 13 has remainder 0 and
    // gives 10, 14 gives 8 again. repeatStartLevel must not exceed kMaxLevel, or the divisor is
    // zero or negative.
    const int r = (virtualLevel - kMaxLevel) % (kMaxLevel + 1 - repeatStartLevel);
    return r == 0 ? kMaxLevel : repeatStartLevel + r - 1;
}

// Measures between cell centres, so a single cell has width and depth 0; the frame scales add the
// margin around them. Without cells the default bounds come back.
LevelBounds CalculateLevelBounds(const LevelData& level) {
    LevelBounds b;
    if (level.grounds.empty()) return b;
    // Starting at the far ends of the float range lets the first cell replace all four limits,
    // also when its coordinates are negative.
    constexpr float kBig = 3.4028235e38f;
    float minX = kBig, maxX = -kBig, minZ = kBig, maxZ = -kBig;
    for (const GroundData& g : level.grounds) {
        const float x = CellLocalX(g.y), z = CellLocalZ(g.x, g.y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    b.minX = minX, b.maxX = maxX, b.minZ = minZ, b.maxZ = maxZ;
    b.width = maxX - minX;
    b.depth = maxZ - minZ;
    // The frame's x is half the width from the origin column (levels start at column 0).
    b.frameX = b.width / 2;
    b.frameY = 0;
    b.frameZ = minZ + b.depth / 2;
    b.frameScaleX = b.width + 1;
    b.frameScaleY = 0.01f;
    b.frameScaleZ = b.depth + 2 * kCellPitchZCol;
    // The true middle of the cells; it equals frameX only when minX is 0, while centerZ and frameZ
    // mean the same point.
    b.centerX = (minX + maxX) / 2;
    b.centerZ = (minZ + maxZ) / 2;
    return b;
}

float OutlineAspect(const LevelBounds& b) {
    // The same margins as frameScaleX and frameScaleZ, so a change to one must be made in the
    // other. The added 1 keeps the result above zero for a single column.
    return (b.width + 1) / (b.depth + 2 * kCellPitchZCol);
}

}  // namespace hex
