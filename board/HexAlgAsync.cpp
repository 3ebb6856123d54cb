#include "board/HexAlgAsync.h"

#include <cassert>

#include "board/HexAlg.h"
#include "board/RubbishMgr.h"
#include "board/RulesState.h"

namespace hex {

void HexAlgAsync::Push(const StepInfoList* list, const BoardData* board) {
    if (mDepth == mFrames.size()) mFrames.emplace_back();
    Frame& f = mFrames[mDepth++];
    f.list = list;
    f.board = board;
    f.index = 0;
    f.phase = Phase::Enter;
    f.copy = nullptr;
}

// Records the path ending on `board`; true when the search must now wait one frame.
bool HexAlgAsync::RecordPath(BoardData* board) {
    StepInfoList* steps = mRules.lists.GetStepInfoList();
    steps->assign(mCurPath->steps.begin(), mCurPath->steps.end());
    mPaths->emplace_back(steps, board);
    const int recorded = static_cast<int>(mPaths->size());
    if (recorded > mWaitCount) {
        mWaitCount += kWaitStride;
        return true;
    }
    return false;
}

// Runs the enumeration until it waits (false) or ends (true).
bool HexAlgAsync::Run() {
    StepSet& set = mRules.stepSet;
    while (mDepth > 0) {
        Frame& f = mFrames[mDepth - 1];
        switch (f.phase) {
            case Phase::Enter:
                if (static_cast<int>(mPaths->size()) > mCurrentLimit) {
                    Pop();
                    break;
                }
                f.index = 0;
                f.phase = Phase::NextStep;
                break;

            case Phase::NextStep: {
                if (f.index >= f.list->size()) {
                    Pop();
                    break;
                }
                ++mExplored;
                const StepInfo step = (*f.list)[f.index];
                // Play the step on a copy.
                f.copy = mRules.records.CopyFrom(*f.board);
                f.copyRecorded = false;
                const HeapData* source = f.board->GetHeapData(step.from());
                const HeapData* target = f.board->GetHeapData(step.to());
                bool cleared = false;
                BoardData::DoShift(*f.copy, *source, *target, cleared);

                // Steps from the two heaps just used.
                set.Clear();
                HexAlg::CalculateNextStep(set, *f.copy, step.from(), step.to(), cleared);
                f.next.clear();
                set.CopyTo(f.next);

                // Merges come before clears: go deeper while the two heaps offer steps.
                if (!f.next.empty()) {
                    mCurPath->Add(step);
                    f.phase = Phase::AfterDeeper;
                    Push(&f.next, f.copy);
                    break;
                }

                // No step left here: clear check over the whole copy.
                f.checked.clear();
                StepInfo last = step;
                last.totalDismissCount = f.copy->DoDismiss(f.checked);
                mCurPath->Add(last);

                // Record, or search on from the cells the clear reported.
                set.Clear();
                for (const Vector2Int& cell : f.checked) HexAlg::DoCheck(*f.copy, cell, set);
                if (set.Empty()) {
                    f.phase = Phase::FinishStep;
                    f.copyRecorded = true;
                    if (RecordPath(f.copy)) return false;
                    break;
                }
                f.recheck.clear();
                set.CopyTo(f.recheck);
                f.phase = Phase::AfterRecheck;
                Push(&f.recheck, f.copy);
                break;
            }

            case Phase::AfterRecheck:
                f.phase = Phase::FinishStep;
                break;

            case Phase::AfterDeeper:
                f.phase = Phase::FinishStep;
                break;

            case Phase::FinishStep:
                // A copy that is no path's final board is not needed any more.
                if (!f.copyRecorded) mRules.records.Recycle(f.copy);
                f.copy = nullptr;
                mCurPath->RemoveLast();
                ++f.index;
                f.phase = Phase::NextStep;
                break;
        }
    }
    mRunning = false;
    return true;
}

bool HexAlgAsync::AsyncDoSelect(std::vector<FinalPathInfo>& paths, const StepInfoList& list,
                                const BoardData& board, OnePath& curPath) {
    assert(!mRunning && "one search at a time");
    mDepth = 0;
    mPaths = &paths;
    mCurPath = &curPath;
    mRunning = true;
    mExplored = 0;
    Push(&list, &board);
    return Run();
}

bool HexAlgAsync::Resume() {
    assert(mRunning);
    return Run();
}

void HexAlgAsync::Abandon() {
    mDepth = 0;
    if (mCurPath) mCurPath->Clear();
    mRunning = false;
}

}  // namespace hex
