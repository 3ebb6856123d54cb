#include "board/HexAlg.h"

#include <cassert>

#include "board/HexAlgAsync.h"
#include "board/IHexLevel.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"

namespace hex {

HexAlg::HexAlg(RulesState& rules) : mRules(rules), mJudgeBoard(&rules.Level()) {
    mFinalPathList.reserve(230);
    mTempSelectorList.reserve(3);
    mSearchList.reserve(30);
    for (auto& list : mStageLists) list.reserve(256);
    mGroupKeys.reserve(256);
    mAllPaths.reserve(256);
    mJudgeSnapshot.reserve(64);
}

HexAlg::~HexAlg() {
    Reset();
}

void HexAlg::DoCheck(const BoardData& board, Vector2Int checkedIndex, StepSet& result) {
    CheckCell(board, checkedIndex, [&result](const StepInfo& step) { result.Add(step); });
}

void HexAlg::CalculateNextStep(StepSet& result, const BoardData& board, Vector2Int from,
                               Vector2Int to, bool cleared) {
    if (!cleared) DoCheck(board, from, result);
    DoCheck(board, to, result);
}

bool HexAlg::IsBusy() const {
    return mRules.Level().IsMoving() || mHeapMoving || mRules.records.IsQuerying();
}

// A drop.
void HexAlg::ReceiveNewDrop(int rowIndex, int colIndex) {
    mDropList.Add(rowIndex, colIndex);
    if (IsBusy()) {
        // The running path stops after its current step and queries again.
        mHasNewDrop = true;
        return;
    }
    mRules.Level().QueryAll();
}

// One query.
void HexAlg::DoCheckAll(std::span<const Vector2Int> hexHeaps) {
    if (IsBusy()) return;
    if (hexHeaps.empty()) {
        DoCheckGlobalDismiss();
        return;
    }
    RubbishMgr& records = mRules.records;
    BoardData* board = records.CreateBoardData();
    mRules.Level().GetHeapDataListNoAlloc(board->datas);

    // Start list: heaps in search-list order, within a heap in neighbour order, each pair as
    // (neighbour -> heap, heap -> neighbour), duplicates dropped.
    StepInfoList* steps = mRules.lists.GetStepInfoList();
    StepSet& set = mRules.stepSet;
    set.Clear();
    for (const Vector2Int& cell : hexHeaps) DoCheck(*board, cell, set);
    set.CopyTo(*steps);

    if (steps->empty()) {
        for (HeapData* record : board->datas) records.Put(record);
        records.Put(board);
        mRules.lists.Put(steps);
        DoCheckGlobalDismiss();
        return;
    }
    AsyncExec(steps, board);
}

// The query task: search (possibly over several frames), pick, play, close the window.
// It runs synchronously up to its first one-frame wait, so a small search has picked its path
// and started playing it before DoCheckAll returns.
void HexAlg::AsyncExec(StepInfoList* nextSteps, BoardData* board) {
    mExecSteps = nextSteps;
    mExecBoard = board;
    ++mQuery;
    mRules.records.Begin();
    mOnePath.Clear();
    ClearFinalPathList();
    HexAlgAsync& search = mRules.search;
    search.mWaitCount = HexAlgAsync::kFirstWaitCount;
    if (!search.AsyncDoSelect(mFinalPathList, *nextSteps, *board, mOnePath)) {
        ++mSuspendedFrames;
        ++mSlicesQueued;
        mRules.Level().RunNextFrame(SearchSlice{this, mQuery});
        return;
    }
    FinishExec();
}

void HexAlg::ContinueExec(std::uint64_t query) {
    // A reset, or a newer search, made this slice's search go away.
    --mSlicesQueued;
    if (query != mQuery || !mRules.search.IsRunning()) return;
    if (!mRules.search.Resume()) {
        ++mSuspendedFrames;
        ++mSlicesQueued;
        mRules.Level().RunNextFrame(SearchSlice{this, mQuery});
        return;
    }
    FinishExec();
}

void HexAlg::FinishExec() {
    IHexLevel& level = mRules.Level();
    level.UpdatePathCount(static_cast<int>(mFinalPathList.size()));
    const std::vector<StepInfo>& steps = FindSuitablePath(mFinalPathList, *mExecBoard);
    // The level copies the steps; its path player may already judge the last step here, while
    // the search's boards are still open.
    level.DoRun(steps);
    mRules.records.End();
    ReleaseExec();
}

// Gives back the start list and the snapshot (both made outside the window).
void HexAlg::ReleaseExec() {
    if (mExecBoard) {
        for (HeapData* record : mExecBoard->datas) mRules.records.Put(record);
        mRules.records.Put(mExecBoard);
    }
    mRules.lists.Put(mExecSteps);
    mExecBoard = nullptr;
    mExecSteps = nullptr;
}

void HexAlg::ClearFinalPathList() {
    for (FinalPathInfo& path : mFinalPathList) mRules.lists.Put(path.steps);
    mFinalPathList.clear();
}

// The clear pass.
void HexAlg::DoCheckGlobalDismiss() {
    IHexLevel& level = mRules.Level();
    Vector2IntList* dismissList = mRules.lists.GetVector2IntList();
    level.DoCheckDismiss(*dismissList);
    if (dismissList->empty()) {
        level.CheckGame();
    } else {
        // Clears can uncover new matches and thaw ice: look again a little later (nothing
        // happens if the level goes away or is built again first).
        ++mRequeriesQueued;
        level.DelayRun(kRequerySeconds, Requery{this, mResets});
    }
    mRules.lists.Put(dismissList);
    level.CheckDangerBreathAnim();
}

void HexAlg::Reset() {
    if (mRules.search.IsRunning()) mRules.search.Abandon();
    if (mRules.records.IsQuerying()) mRules.records.End();
    ReleaseExec();
    ClearFinalPathList();
    mOnePath.Clear();
    mTempSelectorList.clear();
    mSearchList.clear();
    mDropList.Reset();
    mHasNewDrop = false;
    mHeapMoving = false;
    ++mQuery;   // a queued slice of the abandoned search does nothing
    ++mResets;  // nor does a queued look at the board after a clear
}

void HexAlg::RunRequery(std::uint64_t resets) {
    --mRequeriesQueued;
    if (resets == mResets) mRules.Level().QueryAll();
}

}  // namespace hex
