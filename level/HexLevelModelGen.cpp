// Selector row generation: a normal row from the colour tables (advancing the generation
// number), or an easy row of single-colour heaps in the colours standing next to free cells.

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "level/HexAppearAlg.h"
#include "level/HexLevelModel.h"
#include "level/UniformRandom.h"

namespace hex {

void HexLevelModel::GenSelectableHeaps(bool ignoreIndex) {
    // Step 1. Only an empty row is refilled.
    if (mHexSelector.GetValidCount() > 0) return;

    // Step 2. The one easy row per level granted for lack of space.
    bool easy = ignoreIndex;
    if (!easy && !mBecomeEasyUsed && GetRestGridCount() <= 2) {
        mBecomeEasyUsed = true;
        easy = true;
    }
    // Step 3. After a revive the next row is easy whatever else holds.
    if (mNextWillEasyAfterRevive) {
        mNextWillEasyAfterRevive = false;
        easy = true;
    }
    // Steps 4-5.
    if (easy)
        MakeEasyRow();
    else
        MakeNormalRow();
    ++mRowsDealt;
    Emit(LevelEventType::RowDealt, {}, {}, mSelectorAppearedCount, easy ? 1 : 0);
}

void HexLevelModel::ReGenSelectorHeaps() {
    mHexSelector.Clear();
    GenSelectableHeaps(true);
}

void HexLevelModel::MakeNormalRow() {
    if (!mLevelValueConfig) {
        const std::string message = "heap generation without a colour table";
        RaiseGameError(message);
    }
    const AppearContext context{mProgress.curFinishedScore, mProgress.difficuleValue,
                                mProgress.videoRate, mProgress.difficultyTimes};
    HexAppearAlg::GetHexColorTypes(mAppearColorTypeList, mLevelValueConfig, mSelectorAppearedCount,
                                   context);
    if (mAppearColorTypeList.empty()) {
        // The tables are content; a row from no colour cannot be made.
        const std::string message = "the colour table allows no colour at generation " +
                                    std::to_string(mSelectorAppearedCount);
        RaiseGameError(message);
    }
    ColorProbability& p =
        HexAppearAlg::GetColorProbability(mLevelValueConfig, mSelectorAppearedCount);
    // Harder rows: the shift is written into the loaded table entry and accumulates each time
    // the entry is used again under Increase.
    if (mProgress.difficuleValue == DifficultValue::Increase && mSelectorAppearedCount >= 16) {
        const float v = mProgress.videoRate;
        if (v < 0.1f) {
            p.oneColor -= 3, p.twoColor -= 3, p.threeColor += 6;
        } else if (v < 0.2f) {
            p.oneColor -= 3, p.twoColor -= 2, p.threeColor += 5;
        } else {
            p.oneColor -= 2, p.twoColor -= 2, p.threeColor += 4;
        }
    }
    for (int slot = 0; slot < HexSelectorModel::kCount; ++slot) CreateSelectorSlot(slot, p);
    ++mSelectorAppearedCount;
}

void HexLevelModel::MakeEasyRow() {
    mAppearColorTypeList.clear();
    mGroundDict.ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        if (!g.IsNormalGround() || mHeapDict.Contains(cell)) return;
        for (const Vector2Int& n : IndexCache().GetValidAroundIndexsFromCache(cell.x, cell.y))
            if (const HexHeapModel* h = mHeapDict.Find(n);
                h && !h->isFrozen() && !h->values.empty())
                mAppearColorTypeList.push_back(h->values.back());
    });
    if (mAppearColorTypeList.empty())
        for (int i = 0; i < 3; ++i) mAppearColorTypeList.push_back(mRandom.Range(1, 9));
    const ColorProbability single{100, 0, 0};
    for (int slot = 0; slot < HexSelectorModel::kCount; ++slot) CreateSelectorSlot(slot, single);
}

// One heap of 1, 2 or 3 colour bands (bottom first), every band at least one tile, 2 to 6 tiles.
void HexLevelModel::CreateSelectorSlot(int slot, const ColorProbability& p) {
    const std::vector<int>& list = mAppearColorTypeList;
    const int n = static_cast<int>(list.size());
    int k = HexAppearAlg::GetColorCount(p, mRandom);
    if (k == 3 && n < 3) k = 2;
    if (k == 2 && n < 2) k = 1;

    std::vector<int>& heap = mTempValueList;
    heap.clear();
    auto band = [&](int index, int count) {
        heap.insert(heap.end(), static_cast<std::size_t>(count),
                    list[static_cast<std::size_t>(index)]);
    };
    if (k == 1) {
        const int i = mRandom.Range(0, n);
        const int h = mRandom.Range(2, 7);
        band(i, h);
    } else if (k == 2) {
        const int i = mRandom.Range(0, n);
        int j;
        do {
            j = mRandom.Range(0, n);
        } while (j == i);
        const int h = mRandom.Range(2, 7);
        const int a = mRandom.Range(1, h);
        band(i, a);
        band(j, h - a);
    } else {
        int picked[3];
        int found = 0;
        while (found < 3) {
            const int d = mRandom.Range(0, n);
            bool seen = false;
            for (int q = 0; q < found; ++q) seen = seen || picked[q] == d;
            if (!seen) picked[found++] = d;
        }
        const int h = mRandom.Range(3, 7);
        const int a = mRandom.Range(1, h - 1);
        const int b = mRandom.Range(1, h - a);
        band(picked[0], a);
        band(picked[1], b);
        band(picked[2], h - a - b);
    }
    mHexSelector.SetHeap(slot, heap);
}

}  // namespace hex
