#include "board/HexAlg.h"

#include <cassert>

#include "board/HexAlgAsync.h"
#include "board/IHexLevel.h"
#include "board/RubbishMgr.h"

namespace hex {

OnePath HexAlg::sOnePath;
std::vector<FinalPathInfo> HexAlg::sFinalPathList = [] {
    std::vector<FinalPathInfo> v;
    v.reserve(230);
    return v;
}();
StepSet HexAlg::sTempStepInfoSet{30};
std::vector<int> HexAlg::sTempSelectorList = [] {
    std::vector<int> v;
    v.reserve(3);
    return v;
}();
DropList HexAlg::sDropList;
std::vector<Vector2Int> HexAlg::sSearchList = [] {
    std::vector<Vector2Int> v;
    v.reserve(30);
    return v;
}();
bool HexAlg::sHasNewDrop = false;
bool HexAlg::sHeapMoving = false;
StepInfoList* HexAlg::sExecSteps = nullptr;
BoardData* HexAlg::sExecBoard = nullptr;
int HexAlg::sSuspendedFrames = 0;

void HexAlg::DoCheck(const BoardData& board, Vector2Int checkedIndex, StepSet& result) {
    static thread_local std::vector<HeapData*> around = [] {
        std::vector<HeapData*> v;
        v.reserve(HexIndexCache::kAroundCount);
        return v;
    }();
    const HeapData* heap = board.GetHeapData(checkedIndex);
    // A cell on the re-check list whose heap cleared away later in the same check offers nothing.
    if (!heap) return;
    around.clear();
    board.GetAroundNoAlloc(checkedIndex.x, checkedIndex.y, heap->topValue(), around);
    for (const HeapData* n : around) {
        result.Add(StepInfo(n->Pos(), checkedIndex));
        result.Add(StepInfo(checkedIndex, n->Pos()));
    }
}

void HexAlg::CalculateNextStep(StepSet& result, const BoardData& board, Vector2Int from,
                               Vector2Int to, bool cleared) {
    if (!cleared) DoCheck(board, from, result);
    DoCheck(board, to, result);
}

bool HexAlg::IsBusy() {
    const IHexLevel* level = IHexLevel::Current();
    return (level && level->IsMoving()) || sHeapMoving || RubbishMgr::IsQuerying();
}

// Step 1. A drop.
void HexAlg::ReceiveNewDrop(int rowIndex, int colIndex) {
    sDropList.Add(rowIndex, colIndex);
    if (IsBusy()) {
        // The running path stops after its current step and queries again.
        sHasNewDrop = true;
        return;
    }
    IHexLevel::Current()->QueryAll();
}

// Step 2. One query.
void HexAlg::DoCheckAll(std::span<const Vector2Int> hexHeaps) {
    if (IsBusy()) return;
    if (hexHeaps.empty()) {
        DoCheckGlobalDismiss();
        return;
    }
    IHexLevel* level = IHexLevel::Current();
    BoardData* board = RubbishMgr::CreateBoardData();
    level->GetHeapDataListNoAlloc(board->datas);

    // Start list: heaps in search-list order, within a heap in neighbour order, each pair as
    // (neighbour -> heap, heap -> neighbour), duplicates dropped.
    StepInfoList* steps = ObjCache::GetStepInfoList();
    sTempStepInfoSet.Clear();
    for (const Vector2Int& cell : hexHeaps) DoCheck(*board, cell, sTempStepInfoSet);
    sTempStepInfoSet.CopyTo(*steps);

    if (steps->empty()) {
        for (HeapData* record : board->datas) RubbishMgr::Put(record);
        RubbishMgr::Put(board);
        ObjCache::Put(steps);
        DoCheckGlobalDismiss();
        return;
    }
    AsyncExec(steps, board);
}

// The query task: search (possibly over several frames), pick, play, close the window.
// It runs synchronously up to its first one-frame wait, so a small search has picked its path
// and started playing it before DoCheckAll returns.
void HexAlg::AsyncExec(StepInfoList* nextSteps, BoardData* board) {
    sExecSteps = nextSteps;
    sExecBoard = board;
    RubbishMgr::Begin();
    sOnePath.Clear();
    ClearFinalPathList();
    HexAlgAsync::sWaitCount = HexAlgAsync::kFirstWaitCount;
    if (!HexAlgAsync::AsyncDoSelect(sFinalPathList, *nextSteps, *board, sOnePath)) {
        ++sSuspendedFrames;
        IHexLevel::Current()->RunNextFrame(&HexAlg::ContinueExec);
        return;
    }
    FinishExec();
}

void HexAlg::ContinueExec() {
    if (!HexAlgAsync::IsRunning()) return;  // abandoned by Reset()
    if (!HexAlgAsync::Resume()) {
        ++sSuspendedFrames;
        IHexLevel::Current()->RunNextFrame(&HexAlg::ContinueExec);
        return;
    }
    FinishExec();
}

void HexAlg::FinishExec() {
    IHexLevel* level = IHexLevel::Current();
    level->UpdatePathCount(static_cast<int>(sFinalPathList.size()));
    const std::vector<StepInfo>& steps = FindSuitablePath(sFinalPathList, *sExecBoard);
    // The level copies the steps; its path player may already judge the last step here, while
    // the search's boards are still open.
    level->DoRun(steps);
    RubbishMgr::End();
    ReleaseExec();
}

// Gives back the start list and the snapshot (both made outside the window).
void HexAlg::ReleaseExec() {
    if (sExecBoard) {
        for (HeapData* record : sExecBoard->datas) RubbishMgr::Put(record);
        RubbishMgr::Put(sExecBoard);
    }
    ObjCache::Put(sExecSteps);
    sExecBoard = nullptr;
    sExecSteps = nullptr;
}

void HexAlg::ClearFinalPathList() {
    for (FinalPathInfo& path : sFinalPathList) ObjCache::Put(path.steps);
    sFinalPathList.clear();
}

// Step 3. The clear pass.
void HexAlg::DoCheckGlobalDismiss() {
    IHexLevel* level = IHexLevel::Current();
    Vector2IntList* dismissList = ObjCache::GetVector2IntList();
    level->DoCheckDismiss(*dismissList);
    if (dismissList->empty()) {
        level->CheckGame();
    } else {
        // Clears can uncover new matches and thaw ice: look again in half a second.
        level->DelayRun(0.5, [] {
            if (IHexLevel* current = IHexLevel::Current()) current->QueryAll();
        });
    }
    ObjCache::Put(dismissList);
    level->CheckDangerBreathAnim();
}

void HexAlg::Reset() {
    if (HexAlgAsync::IsRunning()) HexAlgAsync::Abandon();
    if (RubbishMgr::IsQuerying()) RubbishMgr::End();
    ReleaseExec();
    ClearFinalPathList();
    sOnePath.Clear();
    sTempSelectorList.clear();
    sSearchList.clear();
    sDropList.Reset();
    sHasNewDrop = false;
    sHeapMoving = false;
}

}  // namespace hex
