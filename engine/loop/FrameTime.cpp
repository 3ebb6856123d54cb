/*
 * Keeps the time of the running frame loop behind static accessors. The loop installs its
 * FrameTime, Advance moves it on, and the accessors read it through Cur, which falls back to a
 * static default.
 */
#include "engine/loop/FrameTime.h"

namespace hex {
namespace {

FrameTime sZeroTime;
FrameTime* sCurrent = nullptr;

FrameTime& Cur() {
    return sCurrent ? *sCurrent : sZeroTime;
}

}  // namespace

void FrameTime::Advance(double unscaledDelta) {
    if (unscaledDelta < 0.0) unscaledDelta = 0.0;
    ++frameCount;
    unscaledDeltaTime = unscaledDelta;
    // A 0.02 second frame at scale 0.5 adds 0.01 to `time` and 0.02 to `unscaledTime`.
    deltaTime = unscaledDelta * timeScale;
    unscaledTime += unscaledDelta;
    time += deltaTime;
}

double Time::DeltaTime() {
    return Cur().deltaTime;
}
double Time::UnscaledDeltaTime() {
    return Cur().unscaledDeltaTime;
}
double Time::TimeSeconds() {
    return Cur().time;
}
double Time::UnscaledTime() {
    return Cur().unscaledTime;
}
double Time::TimeScale() {
    return Cur().timeScale;
}
void Time::SetTimeScale(double scale) {
    Cur().timeScale = scale < 0.0 ? 0.0 : scale;
}
std::uint64_t Time::FrameCount() {
    return Cur().frameCount;
}
const FrameTime& Time::Current() {
    return Cur();
}

// The caller keeps the returned pointer to reinstall it later.
FrameTime* Time::Install(FrameTime* frameTime) {
    FrameTime* previous = sCurrent;
    sCurrent = frameTime;
    return previous;
}

}  // namespace hex
