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

namespace {

void AssertNoDuplicates([[maybe_unused]] const StepInfoList& steps) {
#ifndef NDEBUG
    for (std::size_t i = 0; i < steps.size(); ++i)
        for (std::size_t j = i + 1; j < steps.size(); ++j)
            assert(!(steps[i] == steps[j]) && "steps after a step never repeat");
#endif
}

}  // namespace

// Records the path ending on `board`; true when the search must now wait one frame.
bool HexAlgAsync::RecordPath(BoardData* board) {
    // The final board shares records with the copies below it on the stack (each shares from
    // the one under it): pin them all so they outlive their invocations. A pinned copy's own
    // sources are pinned already, so the walk stops at the first one.
    for (std::size_t d = mDepth; d-- > 0;) {
        BoardData* copy = mFrames[d].copy;
        if (!copy || copy->mPinned) break;
        copy->mPinned = true;
    }
    StepInfoList* steps = mRules.lists.GetStepInfoList();
    // A short list makes room for the longest path so far (the path's own capacity): lists are
    // reused for any path, so each grows once instead of at every new high.
    if (steps->capacity() < mCurPath->steps.size()) steps->reserve(mCurPath->steps.capacity());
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
                // Play the step on a copy that shares every heap the step does not write.
                f.copy = mRules.records.ShareFrom(*f.board);
                bool cleared = false;
                f.copy->Shift(step.from(), step.to(), cleared);

                // Steps from the two heaps just used. They hold no duplicates: the source now
                // shows another colour than the target, so no step of the one is a step of the
                // other, and each lists every neighbour once.
                f.next.clear();
                const auto add = [&f](const StepInfo& s) { f.next.push_back(s); };
                if (!cleared) HexAlg::CheckCell(*f.copy, step.from(), add);
                HexAlg::CheckCell(*f.copy, step.to(), add);
                AssertNoDuplicates(f.next);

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
                // A copy that no recorded path's final board shares from is not needed any
                // more (the window keeps pinned ones).
                mRules.records.Recycle(f.copy);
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
