#pragma once

#include <deque>
#include <vector>

#include "board/BoardData.h"
#include "board/FinalPathInfo.h"
#include "board/ObjCache.h"

namespace hex {

class RulesState;

// The enumeration of every chain of merges from a list of steps on a board, run in frame
// slices. It is written as a resumable iteration over an explicit stack of invocations (one
// frame per nesting level, reused across searches) instead of one coroutine frame per level,
// so a search allocates nothing after warm-up and a nested invocation always completes before
// its parent goes on. Each board has its own (see RulesState); one search runs at a time on it.
//
// A search records paths depth first into the caller's list. After recording a path it waits
// one frame whenever the count exceeds mWaitCount (then raised by 50; 45 at the start of a
// search: waits after the 46th, 96th, ... path). An invocation that starts while more than
// mCurrentLimit paths are recorded explores nothing.
class HexAlgAsync {
public:
    static constexpr int kDefaultLimit = 150;
    static constexpr int kFirstWaitCount = 45;
    static constexpr int kWaitStride = 50;

    int mWaitCount = kFirstWaitCount;
    int mCurrentLimit = kDefaultLimit;  // path limit; the debug panel moves it in steps of 50

    explicit HexAlgAsync(RulesState& rules) : mRules(rules) {}
    HexAlgAsync(const HexAlgAsync&) = delete;
    HexAlgAsync& operator=(const HexAlgAsync&) = delete;

    // Starts the enumeration of `list` on `board`, extending `curPath` and recording into
    // `paths`. Runs synchronously to the first one-frame wait. Returns true when the search has
    // finished, false when it waits for the next frame (call Resume() then). The arguments must
    // outlive the search.
    bool AsyncDoSelect(std::vector<FinalPathInfo>& paths, const StepInfoList& list,
                       const BoardData& board, OnePath& curPath);
    // Continues a waiting search; same result as AsyncDoSelect.
    bool Resume();
    bool IsRunning() const { return mRunning; }
    // Drops a waiting search (its lists go back to their pools; boards stay in the window).
    void Abandon();
    // Steps explored by the running or last search (for benchmarks and tools).
    long ExploredSteps() const { return mExplored; }

private:
    // Where an invocation stands in its list:
    //   Enter        explore nothing when more than the limit are recorded
    //   NextStep     play the next step on a copy and collect the steps after it; go deeper
    //                with them, or clear-check the copy and record it or re-check its cells
    //   AfterDeeper  back from the steps after the step
    //   AfterRecheck back from the steps the clear uncovered
    //   FinishStep   give the copy back unless a path ends on it, drop the step from the path
    enum class Phase : unsigned char { Enter, NextStep, AfterDeeper, AfterRecheck, FinishStep };

    // One invocation. Frames are kept between searches with their lists, so the scratch lists
    // of a nesting level are reused instead of taken from and returned to the pools.
    struct Frame {
        const StepInfoList* list = nullptr;
        const BoardData* board = nullptr;
        std::size_t index = 0;
        Phase phase = Phase::Enter;
        BoardData* copy = nullptr;  // the board after the current step (shares from `board`)
        StepInfoList next;          // steps from the two heaps just used
        StepInfoList recheck;       // steps from the cells a clear reported
        Vector2IntList checked;     // cells a clear reported
    };

    void Push(const StepInfoList* list, const BoardData* board);
    void Pop() { --mDepth; }
    bool RecordPath(BoardData* board);
    bool Run();

    RulesState& mRules;
    // mFrames[0 .. mDepth) are the running invocations. A deque, because a child's step list
    // lives in its parent's frame and must not move when the stack grows.
    std::deque<Frame> mFrames;
    std::size_t mDepth = 0;
    std::vector<FinalPathInfo>* mPaths = nullptr;
    OnePath* mCurPath = nullptr;
    bool mRunning = false;
    long mExplored = 0;
};

}  // namespace hex
