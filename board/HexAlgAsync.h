#pragma once

#include <vector>

#include "board/BoardData.h"
#include "board/FinalPathInfo.h"
#include "board/ObjCache.h"

namespace hex {

// The enumeration of every chain of merges from a list of steps on a board, run in frame
// slices. It is written as a resumable iteration over an explicit stack of invocations (one
// frame per nesting level, reused across searches) instead of one coroutine frame per level,
// so a search allocates nothing after warm-up and a nested invocation always completes before
// its parent goes on.
//
// A search records paths depth first into the caller's list. After recording a path it waits
// one frame whenever the count exceeds sWaitCount (then raised by 50; 45 at the start of a
// search: waits after the 46th, 96th, ... path). An invocation that starts while more than
// sCurrentLimit paths are recorded explores nothing.
class HexAlgAsync {
public:
    static int sWaitCount;
    static int sCurrentLimit;  // path limit; the debug panel moves it in steps of 50 (min 50)
    static constexpr int kDefaultLimit = 150;
    static constexpr int kFirstWaitCount = 45;
    static constexpr int kWaitStride = 50;

    // Starts the enumeration of `list` on `board`, extending `curPath` and recording into
    // `paths`. Runs synchronously to the first one-frame wait. Returns true when the search has
    // finished, false when it waits for the next frame (call Resume() then). The arguments must
    // outlive the search.
    static bool AsyncDoSelect(std::vector<FinalPathInfo>& paths, const StepInfoList& list,
                              const BoardData& board, OnePath& curPath);
    // Continues a waiting search; same result as AsyncDoSelect.
    static bool Resume();
    static bool IsRunning();
    // Drops a waiting search (its lists go back to their pools; boards stay in the window).
    static void Abandon();
    // Steps explored by the running or last search (for benchmarks and tools).
    static long ExploredSteps();
};

}  // namespace hex
