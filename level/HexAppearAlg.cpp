/*
 * Works out which colours a row of heaps may use and how many colours a heap gets.
 * GetHexColorTypes shifts some thresholds by the difficulty verdict and passes each colour through
 * IsOK. Separately, GetColorProbability folds the generation number into the table and yields the
 * entry that GetColorCount draws against. No state is kept here, but the probability entry is
 * returned by reference into the shared config.
 */
#include "level/HexAppearAlg.h"

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "board/HexItemType.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

// Thresholds of one colour after the difficulty shift. They are copies, so the config table stays
// unchanged for the next row.
struct Effective {
    int index;
    int score;
};

Effective Adjust(const ColorAppearItem& item, int dIndex, int dScore) {
    return {item.index + dIndex, item.score + dScore};
}

}  // namespace

// With a positive score either condition is enough: index 5 and score 50 open the colour at
// generation 4 or at 50 cleared tiles. Without one only the generation counts, and index 0 then
// means the colour is not offered.
bool HexAppearAlg::IsOK(int index, int score, int n, int s) {
    if (score > 0) return s >= score || n >= index - 1;
    return index != 0 && n >= index - 1;
}

void HexAppearAlg::GetHexColorTypes(std::vector<int>& result, const LevelValueConfig& config,
                                    int appearedCount, const AppearContext& context) {
    const ColorItemConfig& c = *config.itemConfig;
    Effective white = Adjust(c.whiteItem, 0, 0);
    Effective skyblue = Adjust(c.skyblueItem, 0, 0);
    Effective black = Adjust(c.blackItem, 0, 0);
    switch (context.difficulty) {
        case DifficultValue::Keep:
            break;
        case DifficultValue::Increase: {
            white = Adjust(c.whiteItem, -2, -20);
            // Fewer videos bring black forward more. With the rates DifficuleInfo stores, 0 or 1
            // video shifts it by 4 generations and 40 tiles, 2 videos by 3 and 30, 3 by 2 and 20,
            // 4 by 1 and 10.
            const float v = context.videoRate;
            if (v < 0.2f)
                black = Adjust(c.blackItem, -4, -40);
            else if (v < 0.3f)
                black = Adjust(c.blackItem, -3, -30);
            else if (v < 0.4f)
                black = Adjust(c.blackItem, -2, -20);
            else
                black = Adjust(c.blackItem, -1, -10);
            break;
        }
        case DifficultValue::Decrease: {
            // Each further replay delays these three colours by one more generation and 10 more
            // tiles: 7 replays with a threshold of 5 give t = 3, so +3 and +30.
            const int t = context.times;
            white = Adjust(c.whiteItem, t, 10 * t);
            skyblue = Adjust(c.skyblueItem, t, 10 * t);
            black = Adjust(c.blackItem, t, 10 * t);
            break;
        }
    }

    const int n = appearedCount, s = context.finishedScore;
    result.clear();
    auto add = [&](Effective e, HexItemType colour) {
        if (IsOK(e.index, e.score, n, s)) result.push_back(static_cast<int>(colour));
    };
    add({c.redItem.index, c.redItem.score}, HexItemType::Red);
    add(white, HexItemType::White);
    add({c.greenItem.index, c.greenItem.score}, HexItemType::Green);
    add({c.yellowItem.index, c.yellowItem.score}, HexItemType::Yellow);
    add({c.blueItem.index, c.blueItem.score}, HexItemType::Blue);
    add({c.purpleItem.index, c.purpleItem.score}, HexItemType::Purple);
    add(skyblue, HexItemType::Skyblue);
    add(black, HexItemType::Black);
}

// With maxIndex 39 and repeatIndex 15 the cycle is 25 long: 40 gives r = 1 and entry 15, 64 gives
// r = 0 and entry 39, 65 is 15 again. repeatIndex must not exceed maxIndex, or the divisor could
// become 0.
int HexAppearAlg::CalculateNewIndex(int index, int maxIndex, int repeatIndex) {
    if (index <= maxIndex) return index;
    const int r = (index - maxIndex) % (maxIndex - repeatIndex + 1);
    return r == 0 ? maxIndex : repeatIndex + r - 1;
}

ColorProbability& HexAppearAlg::GetColorProbability(const LevelValueConfig& config,
                                                    int appearedCount) {
    const int i = CalculateNewIndex(appearedCount, kMaxAppearCount - 1, kRepeatIndex);
    std::vector<ColorProbability>& list = *config.colorProbList;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
        const std::string message = "no colour-count probability entry " + std::to_string(i);
        RaiseGameError(message);
    }
    return list[static_cast<std::size_t>(i)];
}

int HexAppearAlg::GetColorCount(const ColorProbability& p, IUniformRandom& random) {
    const int r = random.Range(0, 100);
    // The bands lie end to end: with oneColor 30 and twoColor 50, a draw below 30 gives 1, 30 to
    // 79 gives 2, and the remainder gives 3.
    if (r < p.oneColor) return 1;
    if (r < p.oneColor + p.twoColor) return 2;
    return 3;
}

}  // namespace hex
