#pragma once

#include <cstdint>

namespace hex {

// The clocks of one frame, advanced by the frame loop at the start of each frame and read by
// everything else during the frame. Scaled time follows the time scale (0.5 runs the game at half
// speed); unscaled (real) time does not. Both start at 0 before the first frame.
struct FrameTime {
    std::uint64_t frameCount = 0;    // frames started so far; 0 before the first frame
    double deltaTime = 0.0;          // scaled seconds of the current frame
    double unscaledDeltaTime = 0.0;  // real seconds of the current frame
    double time = 0.0;               // scaled seconds since start, at the current frame
    double unscaledTime = 0.0;       // real seconds since start, at the current frame
    double timeScale = 1.0;          // factor from real to scaled time, >= 0

    // Starts the next frame with `unscaledDelta` real seconds.
    void Advance(double unscaledDelta);
};

// Static access to the frame time of the running loop, the way game code reads it on every line.
// The frame loop installs its FrameTime for its lifetime; without one every value reads 0.
class Time {
public:
    static double DeltaTime();               // scaled seconds of this frame
    static double UnscaledDeltaTime();       // real seconds of this frame
    static double TimeSeconds();             // scaled seconds since start
    static double UnscaledTime();            // real seconds since start
    static double TimeScale();               // current time scale
    static void SetTimeScale(double scale);  // negative values count as 0
    static std::uint64_t FrameCount();       // frames started so far

    static const FrameTime& Current();  // the installed frame time (a zero one if none)
    static FrameTime* Install(FrameTime* frameTime);  // returns the previous one; for the loop
};

}  // namespace hex
