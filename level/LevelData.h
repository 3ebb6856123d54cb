#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hex {

// The targets of a level: tiles to clear, frozen heaps to free, wooden-board cells to open.
// A target of 0 is met from the start.
struct TargetInfo {
    int score = 0;
    int frozen = 0;
    int board = 0;

    // "score:{0},frozen:{1},board:{2}" (for logs).
    std::string ToString() const;
    friend bool operator==(const TargetInfo&, const TargetInfo&) = default;
};

// One cell of a level file: row x, column y, kind (GroundType value) and its parameter.
struct GroundData {
    int x = 0;
    int y = 0;
    int type = 1;
    int value = 0;
    friend bool operator==(const GroundData&, const GroundData&) = default;
};

// One starting heap: row x, column y, propType 1 (plain) or 2 (frozen, 3 ice hits), tiles bottom
// first.
struct InitItem {
    int x = 0;
    int y = 0;
    int propType = 1;
    std::vector<int> values;
    friend bool operator==(const InitItem&, const InitItem&) = default;
};

// A level as read from "levels/level{0}" (or restored from the in-level save). `inits` and
// `begins` may be empty; `begins` holds at most 3 slots (tiles bottom first, empty = no heap).
// The width and height are derived from the cells once, on first use.
class LevelData {
public:
    static constexpr int kMaxBeginSlots = 3;

    TargetInfo target;
    std::vector<GroundData> grounds;
    std::vector<InitItem> inits;
    std::vector<std::vector<int>> begins;

    // Greatest column + 1 / greatest row + 1 over the cells; 0 without cells.
    int GetWidth() const;
    int GetHeight() const;

    friend bool operator==(const LevelData& a, const LevelData& b) {
        return a.target == b.target && a.grounds == b.grounds && a.inits == b.inits &&
               a.begins == b.begins;
    }

private:
    void CalculateSize() const;
    mutable int _width = -1;
    mutable int _height = -1;
};

// Reads a level text strictly: it must be a JSON object with an array `grounds`; every member
// present must have its type (integers are integers, tiles are colours 1..8, cells fit in
// -128..127, at most 3 `begins`, at least one cell). Returns false with one line naming the
// problem in `error`.
bool ParseLevelData(std::string_view text, LevelData& out, std::string& error);
// The same over an already parsed value (used by the in-level save); throws
// jsonstrict::DataError.
LevelData LevelDataFromJson(const nlohmann::json& value, const std::string& where);

// Whether the board of a parsed level (from its file or an in-level save) can be built: every
// starting heap stands on a cell of the level and has a known propType. The board builder raises
// a programming error for these; a loader checks first and treats them as bad data, with one line
// in `error`.
bool CheckLevelCanBeBuilt(const LevelData& level, std::string& error);

// The level in its file form, keys in file order (target, grounds, inits, begins).
nlohmann::ordered_json ToJson(const TargetInfo& target);
nlohmann::ordered_json ToJson(const LevelData& level);

// The level file a player's level number plays: itself up to kMaxLevel, then the files from
// `repeatStartLevel` to kMaxLevel in a cycle (181 -> 11, 350 -> 180, 351 -> 11 with the default).
constexpr int kMaxLevel = 180;
// The highest player's level number anything accepts (a command line, a stored record, the level
// launcher): far past any real progress, and far enough from the int limit that arithmetic on
// level numbers never overflows.
constexpr int kMaxVirtualLevel = 1000000;
int CalculateLoadedLevel(int virtualLevel, int repeatStartLevel = 11);

// The map bounds of a level's cells in the board's plane and the size of the board's rotation
// frame derived from them.
struct LevelBounds {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float width = 0;  // maxX - minX
    float depth = 0;  // maxZ - minZ
    // Rotation frame: local position and local scale.
    float frameX = 0, frameY = 0, frameZ = 0;
    float frameScaleX = 0, frameScaleY = 0, frameScaleZ = 0;
    // Map centre ((minX + maxX) / 2, 0, (minZ + maxZ) / 2): camera target and background anchor.
    float centerX = 0, centerZ = 0;
};
// All zero for a level without cells.
LevelBounds CalculateLevelBounds(const LevelData& level);

// Width : depth of a board's outline in the board's plane: the cell centres' extent plus each
// hexagon's reach (half a cell across, half the row pitch up and down).
float OutlineAspect(const LevelBounds& b);

// Centre of cell (row, column) in the board's plane.
constexpr float kCellPitchX = 0.75f;
constexpr float kCellPitchZRow = 0.8660254f;
constexpr float kCellPitchZCol = 0.4330127f;
inline float CellLocalX(int column) {
    return kCellPitchX * static_cast<float>(column);
}
inline float CellLocalZ(int row, int column) {
    return -kCellPitchZRow * static_cast<float>(row) - kCellPitchZCol * static_cast<float>(column);
}

}  // namespace hex
