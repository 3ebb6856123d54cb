#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/AssetLoader.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameClock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/PointerInjector.h"

namespace hex::testing {

// The headless harness every engine and end-to-end test boots: a frame loop on a virtual clock
// (fixed steps, 1/60 s unless given), an asset loader pumped at the start of each update phase,
// pointer injection at screen points, node lookup by path, and a capture of every log line.
// Nothing here reads the real clock. One harness at a time; it installs everything it owns and
// restores the previous state when destroyed.
class Harness {
public:
    explicit Harness(double stepSeconds = 1.0 / 60.0);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    FrameLoop& Loop() { return *mLoop; }
    Scene& GetScene() { return mLoop->GetScene(); }
    TaskScheduler& Scheduler() { return mLoop->Scheduler(); }
    TweenMgr& Tweens() { return mLoop->Tweens(); }
    AssetLoader& Assets() { return mAssets; }
    VirtualClock& Clock() { return mClock; }

    // ---- Time ----
    void StepFrames(int frames);  // runs that many frames
    // Runs frames until `seconds` more of real time have passed (rounded to whole steps, so 0.3 s
    // at 0.1 s steps is exactly 3 frames).
    void StepSeconds(double seconds);
    double Now() const { return mLoop->Time().unscaledTime; }  // real seconds since boot
    double ScaledNow() const { return mLoop->Time().time; }    // scaled seconds since boot
    std::uint64_t Frame() const { return mLoop->Time().frameCount; }
    void SetTimeScale(double scale) { mLoop->SetTimeScale(scale); }

    // ---- Input: queued, delivered in the next frame's input phase (see PointerInjector) ----
    PointerInjector& Pointers() { return *mPointers; }
    void Press(glm::vec2 screen, int pointerId = 0) { mPointers->Press(screen, pointerId); }
    void DragTo(glm::vec2 screen, int pointerId = 0) { mPointers->DragTo(screen, pointerId); }
    void Release(int pointerId = 0) { mPointers->Release(pointerId); }
    void Release(glm::vec2 screen, int pointerId = 0) { mPointers->Release(screen, pointerId); }
    // A whole gesture, one event per frame: press at `from`, `steps` drags towards `to`, release.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5, int pointerId = 0) {
        mPointers->Drag(from, to, steps, pointerId);
    }
    // Press, a frame, release, a frame.
    void Tap(glm::vec2 screen, int pointerId = 0) { mPointers->Tap(screen, pointerId); }

    // ---- Scene ----
    Node* Find(std::string_view path) { return GetScene().Find(path); }
    Node& Require(std::string_view path);  // throws std::runtime_error naming a missing path

    // ---- Log ----
    const std::vector<std::string>& LogLines() const { return mLog; }  // every line, in order
    const std::vector<std::string>& ErrorLines() const { return mErrors; }
    bool LogContains(std::string_view text) const;  // some line contains `text`
    void ClearLog();

    // ---- Screenshots: a seam for the renderer ----
    using ScreenshotFn = std::function<bool(const std::string& pngPath)>;
    void SetScreenshotHook(ScreenshotFn fn) { mScreenshot = std::move(fn); }
    bool Screenshot(const std::string& pngPath);  // false while no renderer is hooked in

private:
    VirtualClock mClock;
    std::unique_ptr<FrameLoop> mLoop;
    AssetLoader mAssets;
    AssetLoader* mPreviousAssets = nullptr;
    std::vector<std::string> mLog, mErrors;
    std::unique_ptr<ScopedLogSink> mSink;
    std::unique_ptr<PointerInjector> mPointers;
    ScreenshotFn mScreenshot;
};

}  // namespace hex::testing
