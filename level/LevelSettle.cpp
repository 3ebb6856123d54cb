#include "level/LevelSettle.h"

#include <limits>

#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

class SettleRecorder : public ILevelObserver {
public:
    explicit SettleRecorder(SettleResult& result) : mResult(result) {}
    void OnLevelEvent(const LevelEvent& e) override {
        if (e.type == LevelEventType::Clear) mResult.clears.push_back({e.cell.x, e.cell.y, e.count});
    }

private:
    SettleResult& mResult;
};

}  // namespace

SettleResult SettleBoard(const SettleInput& input) {
    SettleResult result;
    VirtualScheduler scheduler;
    SeededRandom random(1);  // nothing is generated without drops
    SettleRecorder recorder(result);
    HexLevelModel level(scheduler, random);
    level.SetObserver(&recorder);

    LevelData data;
    constexpr int kUnreachable = std::numeric_limits<int>::max();
    data.target = {kUnreachable, kUnreachable, kUnreachable};
    level.SetLevelData(data);
    for (const GroundData& g : input.grounds) level.CreateGround(g);
    for (const SettleHeap& h : input.heaps) level.PlaceHeap(h.x, h.y, h.values, h.frozen);
    for (int i = 0; i < HexSelectorModel::kCount; ++i)
        if (!input.selector[static_cast<std::size_t>(i)].empty())
            level.Selector().SetHeap(i, input.selector[static_cast<std::size_t>(i)]);
    level.FinishBuild();
    level.Progress().curFinishedScore = input.score;
    for (const Vector2Int& d : input.drops) HexAlg::sDropList.Add(d.x, d.y);
    const int previousLimit = HexAlgAsync::sCurrentLimit;
    HexAlgAsync::sCurrentLimit = input.limit;

    level.QueryAll();
    result.frames = scheduler.RunUntilIdle();
    HexAlgAsync::sCurrentLimit = previousLimit;

    result.moves = level.PlayedSteps();
    result.score = level.Progress().curFinishedScore;
    result.frozenFreed = level.Progress().curFinishedFrozen;
    result.boardsOpened = level.Progress().curFinishedBrick;
    level.Heaps().ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        result.heaps.push_back({cell.x, cell.y, h.values, h.isFrozen() ? h.mFrozenRestCount : 0});
    });
    level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        result.grounds.push_back({cell.x, cell.y, static_cast<int>(g.mGroundType), g.mValue});
    });
    return result;
}

}  // namespace hex
