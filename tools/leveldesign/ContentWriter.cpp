/*
 * Builds the JSON text of a level file and of the value file by plain string concatenation. Both
 * writers only read their arguments and return a new string; putting it on disk is left to the
 * caller. Key order, indentation and line breaks are all spelled out in the literals here, so
 * changing a single space changes the rebuilt files. Two small helpers write the nested pieces: a
 * list of tiles and the entry of one colour.
 */
#include "tools/leveldesign/ContentWriter.h"

namespace hex {
namespace {

// The separator goes before every element except the first, so {3, 3, 5} gives "[3, 3, 5]" and an
// empty list gives "[]".
std::string Tiles(const std::vector<int>& tiles) {
    std::string s = "[";
    for (std::size_t i = 0; i < tiles.size(); ++i) s += (i ? ", " : "") + std::to_string(tiles[i]);
    return s + "]";
}

// The key is inserted without escaping, so it must be a plain name; the callers pass fixed
// literals.
std::string Item(const char* key, const ColorAppearItem& item) {
    return std::string("\"") + key + "\": {\"index\": " + std::to_string(item.index) +
           ", \"score\": " + std::to_string(item.score) +
           ", \"hexItemValue\": " + std::to_string(item.hexItemValue) + "}";
}

}  // namespace

std::string LevelFileText(const LevelData& level) {
    const TargetInfo& t = level.target;
    std::string s = "{\n";
    s += "  \"target\": {\"score\": " + std::to_string(t.score) +
         ", \"frozen\": " + std::to_string(t.frozen) + ", \"board\": " + std::to_string(t.board) +
         "},\n";
    s += "  \"grounds\": [\n";
    // JSON allows no comma after the last element, so the last entry gets only the line break.
    for (std::size_t i = 0; i < level.grounds.size(); ++i) {
        const GroundData& g = level.grounds[i];
        s += "    {\"x\": " + std::to_string(g.x) + ", \"y\": " + std::to_string(g.y) +
             ", \"type\": " + std::to_string(g.type) + ", \"value\": " + std::to_string(g.value) +
             "}" + (i + 1 < level.grounds.size() ? ",\n" : "\n");
    }
    s += "  ],\n";
    // An empty list is kept on one line; the loop below would put a line break between its
    // brackets.
    if (level.inits.empty()) {
        s += "  \"inits\": [],\n";
    } else {
        s += "  \"inits\": [\n";
        for (std::size_t i = 0; i < level.inits.size(); ++i) {
            const InitItem& h = level.inits[i];
            s += "    {\"x\": " + std::to_string(h.x) + ", \"y\": " + std::to_string(h.y) +
                 ", \"propType\": " + std::to_string(h.propType) +
                 ", \"values\": " + Tiles(h.values) + "}" +
                 (i + 1 < level.inits.size() ? ",\n" : "\n");
        }
        s += "  ],\n";
    }
    s += "  \"begins\": [";
    for (std::size_t i = 0; i < level.begins.size(); ++i)
        s += (i ? ", " : "") + Tiles(level.begins[i]);
    s += "]\n}\n";
    return s;
}

std::string ValueFileText(const std::vector<ColorItemConfig>& configs,
                          const std::vector<std::vector<ColorProbability>>& probabilities) {
    std::string s = "{\n  \"colorConfigs\": [\n";
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const ColorItemConfig& c = configs[i];
        s += "    {\"level\": " + std::to_string(c.level) + ", " + Item("whiteItem", c.whiteItem) +
             ", " + Item("greenItem", c.greenItem) + ", " + Item("redItem", c.redItem) + ", " +
             Item("yellowItem", c.yellowItem) + ", " + Item("blueItem", c.blueItem) + ", " +
             Item("purpleItem", c.purpleItem) + ", " + Item("skyblueItem", c.skyblueItem) + ", " +
             Item("blackItem", c.blackItem) + "}" + (i + 1 < configs.size() ? ",\n" : "\n");
    }
    s += "  ],\n  \"colorProbabilities\": [\n";
    // One line per outer entry, with its inner entries side by side. The length of this table is
    // not compared with that of the configs.
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        s += "    [";
        for (std::size_t k = 0; k < probabilities[i].size(); ++k) {
            const ColorProbability& p = probabilities[i][k];
            // The std::string is needed because two C strings cannot be joined with +.
            s += std::string(k ? ", " : "") + "{\"oneColor\": " + std::to_string(p.oneColor) +
                 ", \"twoColor\": " + std::to_string(p.twoColor) +
                 ", \"threeColor\": " + std::to_string(p.threeColor) + "}";
        }
        s += std::string("]") + (i + 1 < probabilities.size() ? ",\n" : "\n");
    }
    s += "  ]\n}\n";
    return s;
}

}  // namespace hex
