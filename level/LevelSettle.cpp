/*
 * Rebuilds a described board position in a live model and reports what the rules do with it. One
 * entry point runs a single query and records the paths found without playing them; the other lets
 * the cycle run until idle and records the clears and the final board. Both build the position
 * first, then start the query and pump a virtual clock, and their results are filled partly
 * through references held by helper objects.
 */
#include "level/LevelSettle.h"

#include <limits>

#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/RulesState.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

// Keeps only the clear events, in the order they arrive. It writes straight into the caller's
// result, which has to outlive it.
class SettleRecorder : public ILevelObserver {
public:
    explicit SettleRecorder(SettleResult& result) : mResult(result) {}
    void OnLevelEvent(const LevelEvent& e) override {
        if (e.type == LevelEventType::Clear)
            mResult.clears.push_back({e.cell.x, e.cell.y, e.count});
    }

private:
    SettleResult& mResult;
};

// The live board of a position for one query: the path the policy picks is recorded with
// the search's results, not played.
class SearchLevel : public HexLevelModel {
public:
    SearchLevel(ILevelScheduler& scheduler, IUniformRandom& random, SearchResult& result)
        : HexLevelModel(scheduler, random), mResult(result) {}

    // Takes the place of playing the chosen steps, so the board stays as the query left it. Paths
    // are copied because the search owns the originals.
    void DoRun(std::span<const StepInfo> steps) override {
        const HexAlg& alg = Rules().alg;
        const auto start = alg.StartSteps();
        mResult.start.assign(start.begin(), start.end());
        for (std::size_t i = 0; i < alg.mFinalPathList.size(); ++i) {
            const FinalPathInfo& p = alg.mFinalPathList[i];
            mResult.paths.push_back(*p.steps);
            // The chosen path is recognised by the address of its steps, not their content, so two
            // paths with equal steps are still told apart.
            if (p.steps->data() == steps.data()) mResult.chosen = static_cast<int>(i);
        }
    }

private:
    SearchResult& mResult;
};

}  // namespace

// Cells are created before the heaps that stand on them, and the recent drops and path limit are
// in place before the caller starts a query.
void BuildPositionLevel(HexLevelModel& level, const SettleInput& input) {
    LevelData data;
    constexpr int kUnreachable = std::numeric_limits<int>::max();
    // A target of 0 would count as met from the start, so the largest int is used to keep the
    // position from being won.
    data.target = {kUnreachable, kUnreachable, kUnreachable};
    level.SetLevelData(data);
    for (const GroundData& g : input.grounds) level.CreateGround(g);
    for (const SettleHeap& h : input.heaps) level.PlaceHeap(h.x, h.y, h.values, h.frozen);
    for (int i = 0; i < HexSelectorModel::kCount; ++i)
        if (!input.selector[static_cast<std::size_t>(i)].empty())
            level.Selector().SetHeap(i, input.selector[static_cast<std::size_t>(i)]);
    level.FinishBuild();
    level.Progress().curFinishedScore = input.score;
    RulesState& rules = level.Rules();
    for (const Vector2Int& d : input.drops) rules.alg.mDropList.Add(d.x, d.y);
    rules.search.mCurrentLimit = input.limit;
}

SearchResult SearchBoard(const SettleInput& input, const std::vector<Vector2Int>* searchFrom) {
    SearchResult result;
    VirtualScheduler scheduler;
    SeededRandom random(1);  // nothing is generated without drops
    SearchLevel level(scheduler, random, result);
    BuildPositionLevel(level, input);
    // Null and empty differ: null queries the whole board, while an empty list is passed on as an
    // empty start.
    if (searchFrom) {
        level.Rules().alg.DoCheckAll(*searchFrom);
    } else {
        level.QueryAll();
    }
    // Only the query's own frame slices: an empty start list goes on to the clear pass, whose
    // later queries are not this one.
    while (level.Rules().search.IsRunning()) scheduler.Frame();
    return result;
}

SettleResult SettleBoard(const SettleInput& input) {
    SettleResult result;
    VirtualScheduler scheduler;
    SeededRandom random(1);  // nothing is generated without drops
    SettleRecorder recorder(result);
    HexLevelModel level(scheduler, random);
    // The recorder is declared before the model, so it is destroyed after it and the observer
    // pointer stays valid throughout.
    level.SetObserver(&recorder);
    BuildPositionLevel(level, input);

    level.QueryAll();
    // Counts the frames actually run; empty frames the clock jumped over are not included.
    result.frames = scheduler.RunUntilIdle();
    result.moves = level.PlayedSteps();
    result.score = level.Progress().curFinishedScore;
    result.frozenFreed = level.Progress().curFinishedFrozen;
    result.boardsOpened = level.Progress().curFinishedBrick;
    level.Heaps().ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        // Heaps that are no longer frozen are reported with 0 ice hits, the same form the input
        // uses for a plain heap.
        result.heaps.push_back({cell.x, cell.y, h.values, h.isFrozen() ? h.mFrozenRestCount : 0});
    });
    level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        result.grounds.push_back({cell.x, cell.y, static_cast<int>(g.mGroundType), g.mValue});
    });
    return result;
}

}  // namespace hex
