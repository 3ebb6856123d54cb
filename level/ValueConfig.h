#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hex {

// When one colour starts to appear in generated heaps: from generation number `index` on, or
// once `score` tiles are cleared (score <= 0: no score condition; index 0 with no score: never).
struct ColorAppearItem {
    int index = 0;
    int score = 0;
    int hexItemValue = 0;  // the colour described; the rule goes by the field, not by this
};

// The colour-appearance table of one real level.
struct ColorItemConfig {
    int level = 0;  // informational; lookup goes by position
    ColorAppearItem whiteItem, greenItem, redItem, yellowItem, blueItem, purpleItem, skyblueItem,
        blackItem;
};

// Chances in percent of a generated heap having one, two or three colours.
struct ColorProbability {
    int oneColor = 0;
    int twoColor = 0;
    int threeColor = 0;
    friend bool operator==(const ColorProbability&, const ColorProbability&) = default;
};

// The tables of one real level. They point at the loaded table entries themselves, not copies:
// the harder-row shift of heap generation is written into the loaded entry and stays there for
// the rest of the run. The ValueConfig must outlive it.
struct LevelValueConfig {
    ColorItemConfig* itemConfig = nullptr;
    std::vector<ColorProbability>* colorProbList = nullptr;
    explicit operator bool() const { return itemConfig && colorProbList; }
};

// The colour tables "cfgs/value": entry i of each list belongs to real level i + 1. Loaded once
// and kept for the run.
class ValueConfig {
public:
    static constexpr std::size_t kMinProbabilityEntries = 40;

    std::vector<ColorItemConfig> colorConfigs;
    std::vector<std::vector<ColorProbability>> colorProbabilities;

    // The tables of a real level; a level without tables is a content error (logged, GameError).
    LevelValueConfig GetConfig(int realLevel);
};

// Reads the colour tables strictly: both lists present, every item with integer `index` and
// `score`, every probability entry with integer chances, each probability list of at least 40
// entries. Returns false with one line naming the problem in `error`.
bool ParseValueConfig(std::string_view text, ValueConfig& out, std::string& error);

}  // namespace hex
