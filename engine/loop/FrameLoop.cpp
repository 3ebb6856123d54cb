/*
 * Drives one frame at a time through input, updates, tweens, late updates, destruction and
 * rendering. Work that arrives while a phase runs is set aside: pointer events and new hooks wait
 * in second lists, and removed hooks are only marked until the hook pass ends.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

namespace hex {
namespace {

FrameLoop* sMain = nullptr;

}  // namespace

FrameLoop::FrameLoop(FrameClock& clock) : mScene(mScheduler), mClock(&clock), mPrevious(sMain) {
    sMain = this;
    mHooks.reserve(8);
    mInput.reserve(16);
    mInputProcessing.reserve(16);
}

FrameLoop::~FrameLoop() {
    // Hands Main back to the loop that was current before, unless another loop has taken over
    // since.
    if (sMain == this) sMain = mPrevious;
}

FrameLoop* FrameLoop::Main() {
    return sMain;
}

FrameLoop::HookId FrameLoop::AddFrameHook(int order, std::function<void()> fn) {
    const HookId id = mNextHook++;
    if (mRunningHooks) {  // the running hook's function must not move
        mAddedHooks.push_back(Hook{order, id, std::move(fn)});
        return id;
    }
    // upper_bound finds the place after equal orders: adding order 5 to 0, 5, 10 puts it behind
    // the existing 5.
    auto at = std::upper_bound(mHooks.begin(), mHooks.end(), order,
                               [](int o, const Hook& h) { return o < h.order; });
    mHooks.insert(at, Hook{order, id, std::move(fn)});
    return id;
}

void FrameLoop::RemoveFrameHook(HookId id) {
    for (Hook& h : mAddedHooks) {
        // Id 0 marks a removed hook, which is why ids start at 1. A hook added and removed within
        // the same pass is never merged.
        if (h.id == id) h.id = 0;
    }
    for (Hook& h : mHooks) {
        if (h.id == id) {
            h.id = 0;  // removed after the running hooks, so no function dies while it runs
            mHooksDirty = true;
        }
    }
}

void FrameLoop::PostPointer(const PointerEvent& event) {
    mInput.push_back(event);
}

void FrameLoop::RunFrame() {
    RunFrame(mClock->NextFrameDelta());
}

void FrameLoop::RunFrame(double unscaledDelta) {
    mTime.time.Advance(unscaledDelta);

    // 1. Input.
    mInputProcessing.swap(mInput);
    // The swap left `mInput` empty, so an event posted by a receiver waits for the next frame and
    // cannot disturb this loop.
    for (const PointerEvent& e : mInputProcessing) mScene.DispatchPointer(e);
    mInputProcessing.clear();

    // 2. Updates: hooks, components, then due frame tasks, then due delayed calls.
    mRunningHooks = true;
    for (Hook& hook : mHooks) {
        // A hook removed by an earlier one in this pass is skipped at once.
        if (hook.id != 0 && hook.fn) hook.fn();
    }
    mRunningHooks = false;
    for (Hook& added : mAddedHooks) {
        if (added.id == 0) continue;
        auto at = std::upper_bound(mHooks.begin(), mHooks.end(), added.order,
                                   [](int o, const Hook& h) { return o < h.order; });
        mHooks.insert(at, std::move(added));
    }
    mAddedHooks.clear();
    if (mHooksDirty) {
        mHooks.erase(
            std::remove_if(mHooks.begin(), mHooks.end(), [](const Hook& h) { return h.id == 0; }),
            mHooks.end());
        mHooksDirty = false;
    }
    mScene.RunStarts();
    mScene.RunUpdates();
    mScheduler.RunDueTasks();
    mScheduler.RunDueCalls();

    // 3. Tweens.
    mTweens.Update(mTime.time.deltaTime, mTime.time.unscaledDeltaTime);

    // 4. Late updates.
    mScene.RunLateUpdates();

    // 5. End of frame.
    mScheduler.RunEndOfFrame();

    // 6. Destruction.
    mScene.RunDestruction();

    // 7. Render.
    if (mRender) mRender();
}

// Clears an earlier quit request, so Quit counts only once Run has started. The frame in which it
// is called still finishes.
void FrameLoop::Run() {
    mQuit = false;
    while (!mQuit) RunFrame();
}

}  // namespace hex
