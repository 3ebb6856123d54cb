#pragma once

#include <chrono>

namespace hex {

// Where the frame loop gets the real length of each frame. The game runs on RealClock; tests and
// tools run on VirtualClock, whose fixed steps make every timing exact and repeatable.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits as the clock requires (frame pacing) and returns the real seconds of the next frame.
    virtual double NextFrameDelta() = 0;
    // Frame pacing for clocks that wait (<= 0: none); ignored by clocks that do not.
    virtual void SetTargetFrameRate(int /*framesPerSecond*/) {}
};

// Fixed steps of `stepSeconds`, no waiting. The step can be changed between frames.
class VirtualClock final : public FrameClock {
public:
    explicit VirtualClock(double stepSeconds = 1.0 / 60.0) : mStep(stepSeconds) {}
    double NextFrameDelta() override { return mStep; }
    double Step() const { return mStep; }                      // seconds per frame
    void SetStep(double stepSeconds) { mStep = stepSeconds; }  // takes effect on the next frame

private:
    double mStep;
};

// The monotonic wall clock. With a target frame rate it sleeps out the rest of each frame's
// period; a frame longer than kMaxDelta (a stall, a debugger stop) counts as kMaxDelta so that
// timed game logic does not jump.
class RealClock final : public FrameClock {
public:
    static constexpr double kMaxDelta = 1.0 / 3.0;

    RealClock();
    double NextFrameDelta() override;
    void SetTargetFrameRate(int framesPerSecond) override;  // <= 0: no pacing
    int TargetFrameRate() const { return mTargetFrameRate; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point mLast;
    int mTargetFrameRate = 60;
};

}  // namespace hex
