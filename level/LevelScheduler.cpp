/*
 * Keeps a virtual clock with two queues, one for the next frame and one for delayed calls, and
 * moves time only when a frame is pumped. Each frame runs its queued calls, advances the clock and
 * then runs what has fallen due.
 */
#include "level/LevelScheduler.h"

#include <algorithm>
#include <cmath>

#include "board/BoardLog.h"
#include "board/GameError.h"

namespace hex {

void VirtualScheduler::DelayRun(double delaySeconds, std::function<void()> fn) {
    mDelayed.push_back({mNow + delaySeconds, mOrder++, std::move(fn)});
}

void VirtualScheduler::RunDue() {
    for (;;) {
        auto best = mDelayed.end();
        for (auto it = mDelayed.begin(); it != mDelayed.end(); ++it) {
            // The small tolerance keeps rounding in the summed frame times from pushing a call one
            // frame late.
            if (it->due > mNow + 1e-9) continue;
            if (best == mDelayed.end() || it->due < best->due ||
                (it->due == best->due && it->order < best->order))
                best = it;
        }
        if (best == mDelayed.end()) return;
        // The call is moved out and erased before it runs, because it may queue another delay and
        // so invalidate the iterator.
        std::function<void()> fn = std::move(best->fn);
        mDelayed.erase(best);
        fn();
    }
}

void VirtualScheduler::Frame(double frameSeconds) {
    std::vector<std::function<void()>> due = std::move(mNextFrame);
    mNextFrame.clear();
    for (auto& fn : due) fn();
    mNow += frameSeconds;
    ++mFrameCount;
    RunDue();
}

int VirtualScheduler::RunUntilIdle(int maxFrames) {
    int frames = 0;
    while (HasPending()) {
        if (++frames > maxFrames) {
            const std::string message =
                "the scheduler did not settle within " + std::to_string(maxFrames) + " frames";
            RaiseGameError(message);
        }
        if (mNextFrame.empty()) {
            double next = mDelayed.front().due;
            for (const Delayed& d : mDelayed) next = std::min(next, d.due);
            // Skip the empty frames before the one on which the call falls due.
            const double framesToDue = std::ceil((next - mNow) / kFrameSeconds - 1e-6);
            // A call due in 0.5 s is 30 frames away: the clock jumps 29 and Frame() below runs the
            // 30th.
            if (framesToDue > 1) {
                mNow += (framesToDue - 1) * kFrameSeconds;
                mFrameCount += static_cast<std::int64_t>(framesToDue - 1);
            }
        }
        Frame();
    }
    return frames;
}

}  // namespace hex
