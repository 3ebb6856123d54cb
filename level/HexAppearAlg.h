#pragma once

#include <vector>

#include "level/DifficuleInfo.h"
#include "level/ValueConfig.h"

namespace hex {

class IUniformRandom;

// What the allowed colours depend on besides the table and the generation number: the tiles
// cleared so far in the level and the level's difficulty verdict with its grading values.
struct AppearContext {
    int finishedScore = 0;  // curFinishedScore
    DifficultValue difficulty = DifficultValue::Keep;
    float videoRate = 0;  // graded harder rows (Increase)
    int times = 0;        // CalculateTimes(): graded easier rows (Decrease)
};

// The colour rules of heap generation: which colours a row may use, which colour-count
// probabilities apply, and the draw of a heap's colour count. Pure functions.
class HexAppearAlg {
public:
    static constexpr int kMaxAppearCount = 40;
    static constexpr int kRepeatIndex = 15;

    // Empties `result` and appends the colours allowed at generation number `appearedCount`, in
    // the order Red, White, Green, Yellow, Blue, Purple, Skyblue, Black.
    static void GetHexColorTypes(std::vector<int>& result, const LevelValueConfig& config,
                                 int appearedCount, const AppearContext& context);
    // The probability entry of the generation number (entries 15..39 repeat from 40 on). The
    // entry itself, so a caller may shift it in place.
    static ColorProbability& GetColorProbability(const LevelValueConfig& config, int appearedCount);
    // Folds an index past maxIndex back into repeatIndex..maxIndex.
    static int CalculateNewIndex(int index, int maxIndex, int repeatIndex = 2);
    // Draws 1, 2 or 3: r = U(0, 100) against oneColor, oneColor + twoColor.
    static int GetColorCount(const ColorProbability& p, IUniformRandom& random);
    // Whether an item with these (index, score) is offered at generation n with s tiles cleared.
    static bool IsOK(int index, int score, int n, int s);
};

}  // namespace hex
