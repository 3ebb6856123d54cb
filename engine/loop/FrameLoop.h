#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/loop/FrameClock.h"
#include "engine/loop/FrameTime.h"
#include "engine/scene/Input.h"
#include "engine/scene/Scene.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenMgr.h"

namespace hex {

// The engine's main loop: owns the frame time, the task scheduler, the tween service and the
// scene, installs them as the current ones for its lifetime, and runs each frame in a fixed order:
//   1. input      queued pointer events go to the scene's receivers
//   2. update     frame hooks, then Start, Update, due frame tasks, due delayed calls
//   3. tweens
//   4. late update
//   5. end of frame  end-of-frame waits resume
//   6. destruction   queued and due destructions are carried out
//   7. render        the render hook, if any
// The clock decides how long each frame is: RealClock in the game, VirtualClock in tests and
// tools. One loop exists at a time.
class FrameLoop {
public:
    using HookId = std::uint32_t;

    explicit FrameLoop(FrameClock& clock);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    static FrameLoop* Main();  // the running loop, or nullptr

    Scene& GetScene() { return mScene; }
    TaskScheduler& Scheduler() { return mScheduler; }
    TweenMgr& Tweens() { return mTweens; }
    const FrameTime& Time() const { return mTime.time; }
    FrameClock& Clock() { return *mClock; }

    void SetTimeScale(double scale) {
        mTime.time.timeScale = scale < 0.0 ? 0.0 : scale;
    }  // next frame on
    void SetTargetFrameRate(int framesPerSecond) { mClock->SetTargetFrameRate(framesPerSecond); }

    // Runs `fn` once per frame at the start of the update phase, lowest `order` first, equal
    // orders in the order added (the asset loader's pump, audio, the renderer's preparation).
    HookId AddFrameHook(int order,
                        std::function<void()> fn);  // safe from inside a hook (runs next frame)
    void RemoveFrameHook(HookId id);                // safe from inside a hook
    void SetRenderHook(std::function<void()> render) { mRender = std::move(render); }

    void PostPointer(const PointerEvent& event);  // delivered in the next frame's input phase

    void RunFrame();                      // one frame, as long as the clock says
    void RunFrame(double unscaledDelta);  // one frame of the given real length
    void Run();                           // frames until Quit()
    void Quit() { mQuit = true; }
    bool QuitRequested() const { return mQuit; }

private:
    // Installs the frame time first and removes it last, so that destructors of the other parts
    // still read the loop's time.
    struct InstalledTime {
        FrameTime time;
        FrameTime* previous;
        InstalledTime() : previous(hex::Time::Install(&time)) {}
        ~InstalledTime() { hex::Time::Install(previous); }
    };
    struct Hook {
        int order;
        HookId id;
        std::function<void()> fn;
    };

    InstalledTime mTime;
    TaskScheduler mScheduler;
    TweenMgr mTweens;
    Scene mScene;  // destroyed first: OnDestroy may still use tweens and tasks
    FrameClock* mClock;
    std::vector<Hook> mHooks;
    std::vector<Hook> mAddedHooks;  // added while hooks run; merged after them
    HookId mNextHook = 1;
    bool mHooksDirty = false;
    bool mRunningHooks = false;
    std::vector<PointerEvent> mInput, mInputProcessing;
    std::function<void()> mRender;
    FrameLoop* mPrevious;
    bool mQuit = false;
};

}  // namespace hex
