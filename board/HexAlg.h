#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "board/BoardData.h"
#include "board/DropList.h"
#include "board/FinalPathInfo.h"
#include "board/HexIndexCache.h"
#include "board/IHexLevel.h"
#include "board/ObjCache.h"
#include "board/StepSet.h"

namespace hex {

class IHexLevel;
class RulesState;

// The merge rules of the board: step generation, the selection policy that picks one of the
// recorded paths, and the driver that turns board changes into played merges on its level.
// Each live board has its own driver (see RulesState); its flags together with the query window
// serialise that board's cycle so at most one search and one played path exist on it at once.
//
//   ReceiveNewDrop ─┐
//   QueryAll ───────┴─> DoCheckAll ─> AsyncExec (search, FindSuitablePath) ─> level DoRun
//                          └─ no step ─> DoCheckGlobalDismiss ─> CheckGame | QueryAll in 0.5 s
class HexAlg {
public:
    static constexpr int kRestSpaceNum = 2;  // free-cell threshold of the policy

    // The call a search that waits for the next frame asks its level to make. It is a plain
    // value (no allocation when queued); it does nothing once the search it continues is gone.
    struct SearchSlice {
        HexAlg* alg;
        std::uint64_t query;
        void operator()() const { alg->ContinueExec(query); }
    };
    // The call the clear pass asks its level to make kRequerySeconds later: query the whole
    // board again. A plain value too; it does nothing once the driver has been reset since (its
    // level went away or was built again).
    struct Requery {
        HexAlg* alg;
        std::uint64_t resets;
        void operator()() const { alg->RunRequery(resets); }
    };
    // Clears can uncover new matches and thaw ice: the board is queried again after this long.
    static constexpr double kRequerySeconds = 0.5;

    explicit HexAlg(RulesState& rules);
    ~HexAlg();
    HexAlg(const HexAlg&) = delete;
    HexAlg& operator=(const HexAlg&) = delete;

    // --- Driver and search state ----------------------------------------------------------
    OnePath mOnePath;
    std::vector<FinalPathInfo> mFinalPathList;  // recorded paths, recording order
    std::vector<int> mTempSelectorList;         // top colours of the offered heaps
    DropList mDropList;
    std::vector<Vector2Int> mSearchList;  // heaps the next query starts from
    bool mHasNewDrop = false;
    bool mHeapMoving = false;

    // --- Step generation --------------------------------------------------------------------
    // Adds to `result` the steps between the heap on `checkedIndex` and its unfrozen neighbours
    // with the same top colour: for each such neighbour N, in neighbour order, first N -> cell,
    // then cell -> N. A cell without a heap offers nothing. The cell's own ice is not tested.
    static void DoCheck(const BoardData& board, Vector2Int checkedIndex, StepSet& result);
    // The same steps, in the same order, handed to `sink` one by one (no duplicates among them).
    template <class Sink>
    static void CheckCell(const BoardData& board, Vector2Int checkedIndex, Sink&& sink);
    // After a step: the source's steps unless it emptied, then the target's.
    static void CalculateNextStep(StepSet& result, const BoardData& board, Vector2Int from,
                                  Vector2Int to, bool cleared);

    // --- Selection policy -------------------------------------------------------------------
    // The step list of the chosen path; `board` is the snapshot the search started from.
    // Runs inside the search's query window (it reads the paths' final boards).
    const std::vector<StepInfo>& FindSuitablePath(std::span<const FinalPathInfo> paths,
                                                  const BoardData& board);
    // Index in `paths` of the path FindSuitablePath picks.
    int FindSuitablePathIndex(std::span<const FinalPathInfo> paths, const BoardData& board);
    // Whether the last step of the chosen path, about to be played on the live board as it now
    // stands, is to be played reversed.
    bool JudgeLastStep(const StepInfo& stepInfo);
    // True if an offered heap shows the colour that the path's first move uncovers at its source.
    static bool CanGenMoveByStepInfo(const FinalPathInfo& path, std::span<const int> offered);

    // --- Driver -----------------------------------------------------------------------------
    // A heap was placed on a cell: remember it, then query now or after the busy board settles.
    void ReceiveNewDrop(int rowIndex, int colIndex);
    // One query of the cycle, starting from the given heaps (cells, in order).
    void DoCheckAll(std::span<const Vector2Int> hexHeaps);
    // The clear pass on the live board, reached when no step is possible.
    void DoCheckGlobalDismiss();
    // Level set-up: closes an open query window, forgets the drop history, scratch and flags.
    void Reset();
    // moving, mHeapMoving or a running search.
    bool IsBusy() const;
    // The start list of the running query (empty when none runs).
    std::span<const StepInfo> StartSteps() const {
        return mExecSteps ? std::span<const StepInfo>(*mExecSteps) : std::span<const StepInfo>();
    }
    // Number of searches that were cut into frame slices so far (for tests and tools).
    int SuspendedFrameCount() const { return mSuspendedFrames; }
    // A SearchSlice is queued and has not run yet (its level must keep this driver alive until
    // then, or until its frame calls are dropped).
    bool SlicePending() const { return mSlicesQueued > 0; }
    // A Requery is queued and has not run yet (the same holds, for kRequerySeconds).
    bool RequeryPending() const { return mRequeriesQueued > 0; }

private:
    friend class PathPolicy;
    friend class RulesState;

    void AsyncExec(StepInfoList* nextSteps, BoardData* board);
    void ContinueExec(std::uint64_t query);
    void RunRequery(std::uint64_t resets);
    void FinishExec();
    void ReleaseExec();
    void ClearFinalPathList();

    RulesState& mRules;
    StepInfoList* mExecSteps = nullptr;
    BoardData* mExecBoard = nullptr;
    int mSuspendedFrames = 0;
    std::uint64_t mQuery = 0;  // number of the running search (SearchSlice checks it)
    int mSlicesQueued = 0;
    std::uint64_t mResets = 0;  // number of resets so far (Requery checks it)
    int mRequeriesQueued = 0;

    // Scratch of the selection policy: one path list per stage (a group handed to the next
    // stage stays intact while that stage groups its own input), the keys of a grouping, the
    // input list, and the live snapshot of JudgeLastStep.
    static constexpr int kPolicyStages = 6;
    std::vector<const FinalPathInfo*> mStageLists[kPolicyStages];
    std::vector<int> mGroupKeys;
    std::vector<const FinalPathInfo*> mAllPaths;
    std::vector<HeapData*> mJudgeSnapshot;
    BoardData mJudgeBoard;
};

template <class Sink>
void HexAlg::CheckCell(const BoardData& board, Vector2Int checkedIndex, Sink&& sink) {
    board.EnsureIndexed();
    const HexIndexCache& cache = board.level->IndexCache();
    const int cell = cache.CellIndex(checkedIndex);
    const BoardData::CellSummary* summary = board.Summary();
    const std::uint8_t top =
        cell >= 0 ? static_cast<std::uint8_t>(summary[cell].top & ~BoardData::kFrozenBit) : 0;
    if (cell >= 0 && top == 0) return;  // no heap here
    if (cell >= 0 && top != BoardData::kOtherTop) {
        // The summary says it all: a neighbour matches when it shows the same colour without ice.
        const HexIndexCache::AroundCells around = cache.AroundOf(cell);
        for (int i = 0; i < around.count; ++i) {
            if (summary[around.cells[i]].top != top) continue;
            sink(StepInfo(around.positions[i], checkedIndex));
            sink(StepInfo(checkedIndex, around.positions[i]));
        }
        return;
    }
    // A colour the summary does not hold, or a position outside the level: ask the records.
    const HeapData* heap = board.GetHeapData(checkedIndex);
    // A cell on the re-check list whose heap cleared away later in the same check offers nothing.
    if (!heap) return;
    const int value = heap->topValue();
    for (const Vector2Int& n :
         cache.GetValidAroundIndexsFromCache(checkedIndex.x, checkedIndex.y)) {
        const HeapData* h = board.GetHeapData(n.x, n.y);
        if (!h || h->frozenRestCount != 0 || h->topValue() != value) continue;
        sink(StepInfo(n, checkedIndex));
        sink(StepInfo(checkedIndex, n));
    }
}

}  // namespace hex
