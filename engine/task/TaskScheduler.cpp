/*
 * Runs frame tasks and delayed calls in phases driven from outside. Both live in reusable slots
 * whose generation changes when the slot is freed, so wait lists and handles can keep a slot
 * number and detect that its occupant is gone. A suspending task queues itself; RunDueTasks,
 * RunEndOfFrame and RunDueCalls each swap their list out, act on what is due and requeue the rest.
 * Tasks cancelled while a coroutine is being resumed are destroyed only after the outermost resume
 * returns. An exception that ends a root task is held and thrown at the end of the phase.
 */
#include "engine/task/TaskScheduler.h"

#include <cassert>
#include <utility>

#include "engine/loop/FrameTime.h"

namespace hex {
namespace {

// Schedulers nest: each remembers the one it replaced, so they must be destroyed in reverse order
// of creation.
TaskScheduler* sMain = nullptr;
constexpr std::uint32_t kNil = TaskOwner::kNil;

}  // namespace

TaskScheduler::TaskScheduler() : mPrevious(sMain) {
    sMain = this;
    mTasks.reserve(64);
    mWaiting.reserve(64);
    mProcessing.reserve(64);
    mEndOfFrame.reserve(16);
    mEndProcessing.reserve(16);
    mCallOrder.reserve(32);
    mCallProcessing.reserve(32);
}

TaskScheduler::~TaskScheduler() {
    // Roots first: destroying a root destroys its children with it.
    for (std::uint32_t i = 0; i < mTasks.size(); ++i) {
        if (mTasks[i].root) {
            UnlinkTask(i);
            DestroyRoot(i);
        }
    }
    // A frame still held by a Task object would later call DetachPromise on a scheduler that no
    // longer exists.
    assert(mLiveTasks == 0 && "a Task object outlived its scheduler");
    // Unlinking resets the owners' list heads, which would otherwise keep naming slots of a dead
    // scheduler.
    for (std::uint32_t i = 0; i < mCalls.size(); ++i) {
        if (mCalls[i].live) UnlinkCall(i);
    }
    if (sMain == this) sMain = mPrevious;
}

TaskScheduler* TaskScheduler::Main() {
    return sMain;
}

// ---- Promise bookkeeping ----

void TaskScheduler::AttachPromise(TaskPromise& promise) {
    // Reuses the most recently freed slot before growing the array. The generation is left as it
    // is, since DetachPromise already advanced it.
    std::uint32_t slot;
    if (mFreeTask != kNil) {
        slot = mFreeTask;
        mFreeTask = mTasks[slot].nextFree;
    } else {
        slot = static_cast<std::uint32_t>(mTasks.size());
        mTasks.emplace_back();
    }
    TaskSlot& s = mTasks[slot];
    s.promise = &promise;
    s.nextFree = kNil;
    s.cancelPending = false;
    promise.mSlot = slot;
    promise.mSlotGeneration = s.generation;
    ++mLiveTasks;
}

// Runs from the promise's destructor, however the frame ends. Advancing the generation turns every
// wait entry and handle for this task stale at once; 0 is skipped when the counter wraps.
void TaskScheduler::DetachPromise(TaskPromise& promise) {
    TaskSlot& s = mTasks[promise.mSlot];
    assert(s.promise == &promise);
    // A root that ran to its end is still on its owner's list; one that was stopped has already
    // been unlinked.
    if (s.owner) UnlinkTask(promise.mSlot);
    s.promise = nullptr;
    s.root = {};
    s.cancelPending = false;
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = mFreeTask;
    mFreeTask = promise.mSlot;
    --mLiveTasks;
}

// Records the wait and queues the task by slot and generation, not by pointer, because the frame
// may be destroyed while it waits. Waiting 0.5 scaled seconds at time 10.0 sets mUntil to 10.5.
void TaskScheduler::Suspend(TaskPromise& promise, TaskWait wait, double seconds) {
    const FrameTime& now = Time::Current();
    promise.mWait = wait;
    promise.mWaitFrame = now.frameCount;
    promise.mUntil = seconds + (wait == TaskWait::RealTime ? now.unscaledTime : now.time);
    const Ref ref{promise.mSlot, promise.mSlotGeneration};
    if (wait == TaskWait::EndOfFrame) {
        mEndOfFrame.push_back(ref);
    } else {
        mWaiting.push_back(ref);
    }
}

void TaskScheduler::SuspendPoll(TaskPromise& promise, bool (*poll)(const void*),
                                const void* context) {
    promise.mPoll = poll;
    promise.mPollContext = context;
    Suspend(promise, TaskWait::Poll);
}

// Called at a task's final suspension. Only the first exception is kept until the phase rethrows
// it; it is copied out because destroying the frame destroys the promise holding it.
void TaskScheduler::FinishRoot(Task::Handle handle) {
    TaskPromise& promise = handle.promise();
    TaskSlot& s = mTasks[promise.mSlot];
    if (!s.root) return;  // still owned by a Task object
    if (promise.mException && !mPendingException) mPendingException = promise.mException;
    s.root = {};
    handle.destroy();  // legal: the coroutine is suspended at its final point
}

// ---- Root tasks ----

TaskHandle TaskScheduler::Start(Task task, TaskOwner* owner) {
    if (!task.Valid()) return {};
    // The task finished during its first run, before it had a root entry, so its frame is freed
    // here. The exception is moved out first and reaches the caller of Start directly, not the end
    // of a phase.
    if (task.IsDone()) {
        Task::Handle h = task.Release();
        std::exception_ptr error = std::exchange(h.promise().mException, {});
        h.destroy();
        if (error) std::rethrow_exception(error);
        return {};
    }
    // Nothing is queued here: the first suspension already did that, for this task or for the
    // child it awaits.
    Task::Handle h = task.Release();
    const std::uint32_t slot = h.promise().mSlot;
    mTasks[slot].root = h;
    if (owner) LinkTask(slot, owner);
    return TaskHandle{slot, mTasks[slot].generation};
}

bool TaskScheduler::Valid(Ref ref) const {
    return ref.slot < mTasks.size() && mTasks[ref.slot].generation == ref.generation &&
           mTasks[ref.slot].promise != nullptr;
}

// True only for tasks handed to Start; a child or a task still held by a Task object has no root
// entry. A task whose cancellation is pending already counts as stopped.
bool TaskScheduler::IsRunning(TaskHandle handle) const {
    if (!handle || !Valid(Ref{handle.slot, handle.generation})) return false;
    const TaskSlot& s = mTasks[handle.slot];
    return s.root && !s.cancelPending;
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (!IsRunning(handle)) return;
    // Unlinked before cancelling, because destruction may be deferred and the owner may be gone by
    // then.
    UnlinkTask(handle.slot);
    CancelSlot(handle.slot);
}

void TaskScheduler::CancelSlot(std::uint32_t slot) {
    TaskSlot& s = mTasks[slot];
    if (!s.root || s.cancelPending) return;
    // The slot may belong to a coroutine that is on the call stack right now, and destroying a
    // running coroutine is undefined behaviour. A task that stops itself therefore runs on to its
    // next suspension and is destroyed when Resume unwinds.
    if (mResumeDepth > 0) {
        s.cancelPending = true;
        mDeferred.push_back(slot);
        return;
    }
    DestroyRoot(slot);
}

void TaskScheduler::DestroyRoot(std::uint32_t slot) {
    // The root entry is emptied before the frame goes, so a destructor that cancels this same task
    // again finds nothing to do.
    Task::Handle h = std::exchange(mTasks[slot].root, {});
    if (h) h.destroy();  // locals' destructors run now; they may cancel more tasks
}

void TaskScheduler::FlushDeferred() {
    while (!mDeferred.empty()) {
        const std::uint32_t slot = mDeferred.back();
        mDeferred.pop_back();
        // A task that finished by itself after being cancelled had this flag cleared by
        // DetachPromise, so its entry is skipped even if the slot has a new occupant.
        if (mTasks[slot].cancelPending) {
            mTasks[slot].cancelPending = false;
            DestroyRoot(slot);
        }
    }
}

void TaskScheduler::RethrowPending() {
    if (mPendingException) std::rethrow_exception(std::exchange(mPendingException, {}));
}

// Adds at the head, so an owner's list runs from the newest task to the oldest, and CancelTasks
// ends them in that order.
void TaskScheduler::LinkTask(std::uint32_t slot, TaskOwner* owner) {
    TaskSlot& s = mTasks[slot];
    s.owner = owner;
    s.prev = kNil;
    s.next = owner->taskHead;
    if (s.next != kNil) mTasks[s.next].prev = slot;
    owner->taskHead = slot;
}

void TaskScheduler::UnlinkTask(std::uint32_t slot) {
    TaskSlot& s = mTasks[slot];
    if (!s.owner) return;
    if (s.prev != kNil) {
        mTasks[s.prev].next = s.next;
    } else {
        s.owner->taskHead = s.next;
    }
    if (s.next != kNil) mTasks[s.next].prev = s.prev;
    s.owner = nullptr;
    s.prev = s.next = kNil;
}

void TaskScheduler::CancelTasks(TaskOwner& owner) {
    // The head is read afresh each turn because destructors run by CancelSlot may change the list.
    // Unlinking first lets the loop advance even when destruction is deferred.
    while (owner.taskHead != kNil) {
        const std::uint32_t slot = owner.taskHead;
        UnlinkTask(slot);
        CancelSlot(slot);
    }
}

void TaskScheduler::CancelAll(TaskOwner& owner) {
    CancelCalls(owner);
    CancelTasks(owner);
}

// ---- Phases ----

bool TaskScheduler::IsDue(const TaskPromise& p) const {
    const FrameTime& now = Time::Current();
    // A wait never ends in the frame it began, so a zero-second wait or a predicate that turns
    // true at once still takes one frame.
    if (now.frameCount <= p.mWaitFrame) return false;
    switch (p.mWait) {
        case TaskWait::NextFrame:
        case TaskWait::EndOfFrame:
            return true;
        case TaskWait::ScaledTime:
            // The tolerance keeps rounding in the accumulated clock from costing an extra frame
            // when time lands just short of the target.
            return now.time + kTimeEpsilon >= p.mUntil;
        case TaskWait::RealTime:
            return now.unscaledTime + kTimeEpsilon >= p.mUntil;
        case TaskWait::Poll:
            return p.mPoll(p.mPollContext);
        default:
            return false;
    }
}

void TaskScheduler::Resume(TaskPromise& promise) {
    promise.mWait = TaskWait::None;
    ++mResumeDepth;
    std::coroutine_handle<TaskPromise>::from_promise(promise).resume();
    // The promise may have been destroyed during the resume, so it is not used after this point.
    --mResumeDepth;
    if (mResumeDepth == 0) FlushDeferred();
}

void TaskScheduler::RunDueTasks() {
    // After the swap, waits begun by resumed tasks go onto the other list and are looked at in the
    // next task phase.
    mProcessing.swap(mWaiting);
    for (std::size_t i = 0; i < mProcessing.size(); ++i) {
        const Ref ref = mProcessing[i];
        // Entries of ended tasks are simply dropped; cancelling a task never has to search the
        // wait lists.
        if (!Valid(ref) || mTasks[ref.slot].cancelPending) continue;
        TaskPromise& promise = *mTasks[ref.slot].promise;
        if (promise.mWait == TaskWait::EndOfFrame || promise.mWait == TaskWait::None ||
            promise.mWait == TaskWait::Child) {
            continue;
        }
        if (!IsDue(promise)) {
            mWaiting.push_back(ref);
            continue;
        }
        Resume(promise);
    }
    mProcessing.clear();
    // Thrown only after the list is cleared, so the remaining tasks have had their turn and the
    // scheduler is ready for the next phase.
    RethrowPending();
}

void TaskScheduler::RunEndOfFrame() {
    mEndProcessing.swap(mEndOfFrame);
    for (std::size_t i = 0; i < mEndProcessing.size(); ++i) {
        const Ref ref = mEndProcessing[i];
        if (!Valid(ref) || mTasks[ref.slot].cancelPending) continue;
        TaskPromise& promise = *mTasks[ref.slot].promise;
        if (promise.mWait != TaskWait::EndOfFrame) continue;
        // Unlike IsDue, this accepts the same frame: a wait begun in frame 7 before this phase
        // resumes in frame 7. One begun during the phase lands on the swapped list and resumes in
        // frame 8.
        if (Time::Current().frameCount < promise.mWaitFrame) continue;
        Resume(promise);
    }
    mEndProcessing.clear();
    RethrowPending();
}

// ---- Delayed calls ----

CallHandle TaskScheduler::AddCall(std::function<void()> fn, double due, double interval,
                                  bool realTime, TaskOwner* owner) {
    std::uint32_t slot;
    if (mFreeCall != kNil) {
        slot = mFreeCall;
        mFreeCall = mCalls[slot].nextFree;
    } else {
        slot = static_cast<std::uint32_t>(mCalls.size());
        mCalls.emplace_back();
    }
    CallSlot& c = mCalls[slot];
    c.fn = std::move(fn);
    c.due = due;
    c.interval = interval;
    c.realTime = realTime;
    // RunDueCalls requires a later frame than this one, so a call never runs in the frame it was
    // scheduled in, even with no delay.
    c.frame = Time::Current().frameCount;
    c.live = true;
    c.running = false;
    c.nextFree = kNil;
    c.owner = owner;
    c.prev = kNil;
    c.next = kNil;
    if (owner) {
        c.next = owner->callHead;
        if (c.next != kNil) mCalls[c.next].prev = slot;
        owner->callHead = slot;
    }
    // This list keeps scheduling order for running; the links through the owner serve cancellation
    // only.
    mCallOrder.push_back(Ref{slot, c.generation});
    ++mLiveCalls;
    return CallHandle{slot, c.generation};
}

CallHandle TaskScheduler::Delay(double seconds, bool realTime, std::function<void()> fn,
                                TaskOwner* owner) {
    const FrameTime& now = Time::Current();
    // A negative interval marks a one-shot call.
    return AddCall(std::move(fn), (realTime ? now.unscaledTime : now.time) + seconds, -1.0,
                   realTime, owner);
}

CallHandle TaskScheduler::NextFrameCall(std::function<void()> fn, TaskOwner* owner) {
    // Zero seconds are due at once, so only the later-frame rule holds the call back.
    return Delay(0.0, true, std::move(fn), owner);
}

CallHandle TaskScheduler::Repeat(double interval, bool realTime, std::function<void()> fn,
                                 TaskOwner* owner) {
    // A negative value would be taken for a one-shot call; 0 repeats once per frame.
    if (interval < 0.0) interval = 0.0;
    const FrameTime& now = Time::Current();
    return AddCall(std::move(fn), (realTime ? now.unscaledTime : now.time) + interval, interval,
                   realTime, owner);
}

void TaskScheduler::UnlinkCall(std::uint32_t slot) {
    CallSlot& c = mCalls[slot];
    if (!c.owner) return;
    if (c.prev != kNil) {
        mCalls[c.prev].next = c.next;
    } else {
        c.owner->callHead = c.next;
    }
    if (c.next != kNil) mCalls[c.next].prev = c.prev;
    c.owner = nullptr;
    c.prev = c.next = kNil;
}

// Ends a call for its handle and queued entry at once. A callback that is executing must not be
// destroyed under itself, so in that case the slot stays off the free list until RunDueCalls takes
// it back.
void TaskScheduler::FreeCall(std::uint32_t slot) {
    CallSlot& c = mCalls[slot];
    UnlinkCall(slot);
    c.live = false;
    if (++c.generation == 0) c.generation = 1;
    --mLiveCalls;
    if (c.running) return;  // the running call frees its callback when it returns
    c.fn = nullptr;
    c.nextFree = mFreeCall;
    mFreeCall = slot;
}

// A repeating call is still pending inside its own callback, while a one-shot call no longer is.
bool TaskScheduler::IsPending(CallHandle handle) const {
    return handle && handle.slot < mCalls.size() && mCalls[handle.slot].live &&
           mCalls[handle.slot].generation == handle.generation;
}

void TaskScheduler::CancelCall(CallHandle handle) {
    if (IsPending(handle)) FreeCall(handle.slot);
}

void TaskScheduler::CancelCalls(TaskOwner& owner) {
    while (owner.callHead != kNil) FreeCall(owner.callHead);
}

void TaskScheduler::RunDueCalls() {
    const FrameTime& now = Time::Current();
    mCallProcessing.swap(mCallOrder);
    for (std::size_t i = 0; i < mCallProcessing.size(); ++i) {
        const Ref ref = mCallProcessing[i];
        if (ref.slot >= mCalls.size()) continue;
        CallSlot& c = mCalls[ref.slot];
        if (!c.live || c.generation != ref.generation) continue;
        const double clock = c.realTime ? now.unscaledTime : now.time;
        if (now.frameCount <= c.frame || clock + kTimeEpsilon < c.due) {
            mCallOrder.push_back(ref);
            continue;
        }
        if (c.interval < 0.0) {
            // The callback is moved out and the slot freed before it runs, so it may schedule new
            // calls that reuse the slot.
            std::function<void()> fn = std::move(c.fn);
            FreeCall(ref.slot);
            if (fn) fn();
            continue;
        }
        // Repeating: re-arm before running so that the callback may cancel itself.
        c.due += c.interval;
        // The due time advanced from its old value, not from now, so lateness does not add up.
        // With an interval of 0.5 and due 10.5, a frame at 11.7 runs it and leaves 11.0; the next
        // two frames run it once each, until due reaches 12.0.
        c.frame = now.frameCount;
        mCallOrder.push_back(ref);
        c.running = true;
        if (c.fn) c.fn();
        CallSlot& after = mCalls[ref.slot];
        after.running = false;
        // The callback cancelled its own call, so the release that FreeCall left open is completed
        // here. The entry queued above is dropped in the next pass.
        if (!after.live) {
            after.fn = nullptr;
            after.nextFree = mFreeCall;
            mFreeCall = ref.slot;
        }
    }
    mCallProcessing.clear();
}

}  // namespace hex
