#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace hex {

// Time as the live board model sees it: calls on the next frame and calls after a delay of real
// (unscaled) time. The scene-side controller backs it with the engine's frame tasks and delayed
// calls; tools and tests use the virtual scheduler below and pump it themselves.
class ILevelScheduler {
public:
    virtual ~ILevelScheduler() = default;
    virtual void RunNextFrame(std::function<void()> fn) = 0;
    virtual void DelayRun(double delaySeconds, std::function<void()> fn) = 0;
};

// A virtual clock with fixed frames. Frame() runs the calls queued for this frame (calls queued
// while they run wait for the next one), advances the clock and then runs the delayed calls that
// are due, earliest first (ties in the order they were asked for).
class VirtualScheduler : public ILevelScheduler {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    void RunNextFrame(std::function<void()> fn) override { mNextFrame.push_back(std::move(fn)); }
    void DelayRun(double delaySeconds, std::function<void()> fn) override;

    void Frame(double frameSeconds = kFrameSeconds);
    bool HasPending() const { return !mNextFrame.empty() || !mDelayed.empty(); }
    // Runs frames until nothing is queued. While only delayed calls wait, the clock jumps to
    // the next one instead of stepping frame by frame. Returns the frames run; more than
    // `maxFrames` is a programming error (a cycle that never settles).
    int RunUntilIdle(int maxFrames = 1000000);

    double Now() const { return mNow; }
    std::int64_t FrameCount() const { return mFrameCount; }

private:
    struct Delayed {
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };
    void RunDue();

    std::vector<std::function<void()>> mNextFrame;
    std::vector<Delayed> mDelayed;
    double mNow = 0;
    std::int64_t mFrameCount = 0;
    std::uint64_t mOrder = 0;
};

}  // namespace hex
