#pragma once

#include <functional>
#include <span>
#include <vector>

#include "board/BoardData.h"
#include "board/DropList.h"
#include "board/FinalPathInfo.h"
#include "board/ObjCache.h"
#include "board/StepSet.h"

namespace hex {

class IHexLevel;

// The merge rules of the board: step generation, the selection policy that picks one of the
// recorded paths, and the driver that turns board changes into played merges on the current
// level (IHexLevel::Current()). All state is static: there is one board in play at a time, and
// the driver's flags together with the query window serialise the cycle so at most one search
// and one played path exist at once.
//
//   ReceiveNewDrop ─┐
//   QueryAll ───────┴─> DoCheckAll ─> AsyncExec (search, FindSuitablePath) ─> level DoRun
//                          └─ no step ─> DoCheckGlobalDismiss ─> CheckGame | QueryAll in 0.5 s
class HexAlg {
public:
    static constexpr int kRestSpaceNum = 2;  // free-cell threshold of the policy

    // --- Search state ---------------------------------------------------------------------
    static OnePath sOnePath;
    static std::vector<FinalPathInfo> sFinalPathList;  // recorded paths, recording order
    static StepSet sTempStepInfoSet;
    static std::vector<int> sTempSelectorList;  // top colours of the offered heaps
    static DropList sDropList;
    static std::vector<Vector2Int> sSearchList;  // heaps the next query starts from
    static bool sHasNewDrop;
    static bool sHeapMoving;

    // --- Step generation --------------------------------------------------------------------
    // Adds to `result` the steps between the heap on `checkedIndex` and its unfrozen neighbours
    // with the same top colour: for each such neighbour N, in neighbour order, first N -> cell,
    // then cell -> N. A cell without a heap offers nothing. The cell's own ice is not tested.
    static void DoCheck(const BoardData& board, Vector2Int checkedIndex, StepSet& result);
    // After a step: the source's steps unless it emptied, then the target's.
    static void CalculateNextStep(StepSet& result, const BoardData& board, Vector2Int from,
                                  Vector2Int to, bool cleared);

    // --- Selection policy -------------------------------------------------------------------
    // The step list of the chosen path; `board` is the snapshot the search started from.
    // Runs inside the search's query window (it reads the paths' final boards).
    static const std::vector<StepInfo>& FindSuitablePath(std::span<const FinalPathInfo> paths,
                                                         const BoardData& board);
    // Index in `paths` of the path FindSuitablePath picks.
    static int FindSuitablePathIndex(std::span<const FinalPathInfo> paths, const BoardData& board);
    // Whether the last step of the chosen path, about to be played on the live board as it now
    // stands, is to be played reversed.
    static bool JudgeLastStep(const StepInfo& stepInfo);
    // True if an offered heap shows the colour that the path's first move uncovers at its source.
    static bool CanGenMoveByStepInfo(const FinalPathInfo& path, std::span<const int> offered);

    // --- Driver -----------------------------------------------------------------------------
    // A heap was placed on a cell: remember it, then query now or after the busy board settles.
    static void ReceiveNewDrop(int rowIndex, int colIndex);
    // One query of the cycle, starting from the given heaps (cells, in order).
    static void DoCheckAll(std::span<const Vector2Int> hexHeaps);
    // The clear pass on the live board, reached when no step is possible.
    static void DoCheckGlobalDismiss();
    // Level set-up: closes an open query window, forgets the drop history, scratch and flags.
    static void Reset();
    // moving, sHeapMoving or a running search.
    static bool IsBusy();
    // The start list of the running query (empty when none runs).
    static std::span<const StepInfo> StartSteps() {
        return sExecSteps ? std::span<const StepInfo>(*sExecSteps) : std::span<const StepInfo>();
    }
    // Number of searches that were cut into frame slices so far (for tests and tools).
    static int SuspendedFrameCount() { return sSuspendedFrames; }

private:
    static void AsyncExec(StepInfoList* nextSteps, BoardData* board);
    static void ContinueExec();
    static void FinishExec();
    static void ReleaseExec();
    static void ClearFinalPathList();

    static StepInfoList* sExecSteps;
    static BoardData* sExecBoard;
    static int sSuspendedFrames;
};

}  // namespace hex
