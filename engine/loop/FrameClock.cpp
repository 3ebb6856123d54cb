/*
 * Paces frames against the steady clock and measures each from the end of the previous wait, so
 * the returned delta includes the sleep.
 */
#include "engine/loop/FrameClock.h"

#include <algorithm>
#include <thread>

namespace hex {

RealClock::RealClock() : mLast(Clock::now()) {}

void RealClock::SetTargetFrameRate(int framesPerSecond) {
    mTargetFrameRate = framesPerSecond;
}

double RealClock::NextFrameDelta() {
    if (mTargetFrameRate > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / mTargetFrameRate));
        const auto due = mLast + period;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    const auto now = Clock::now();
    const double delta = std::chrono::duration<double>(now - mLast).count();
    // Set to the actual time, not `due`, so a late frame is not made up by shorter ones.
    mLast = now;
    return std::clamp(delta, 0.0, kMaxDelta);
}

}  // namespace hex
