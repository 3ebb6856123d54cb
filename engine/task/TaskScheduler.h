#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

#include "engine/task/Task.h"
#include "engine/task/TaskOwner.h"

namespace hex {

// Refers to a root task across frames: slot index + generation, zero = none.
struct TaskHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

// Refers to a delayed call across frames: slot index + generation, zero = none.
struct CallHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(CallHandle, CallHandle) = default;
};

// Runs the frame tasks and the delayed calls of one frame loop. The loop calls the three phases
// in frame order: RunDueTasks and RunDueCalls in the update phase, RunEndOfFrame after late
// updates. Times come from the installed frame time (Time::Current()).
//
// Root tasks are owned by the scheduler once started, each bound to an optional TaskOwner; a
// task's children are owned by their parent's frame. Cancelling a root destroys its frame (and
// with it every child). A cancellation requested while a task is executing (a task that
// deactivates its own node) is carried out as soon as the executing task suspends, so no frame is
// destroyed under its own feet.
//
// Delayed calls are plain callbacks with a due time, run after the due tasks. A call due "after 0
// seconds" still waits for the next frame.
//
// Steady state does not allocate: slots and lists keep their capacity, frames are pooled.
// Exactly one scheduler is installed at a time (the constructor installs, the destructor restores
// the previous one); new tasks register with the installed one.
class TaskScheduler {
public:
    static constexpr double kTimeEpsilon = 1e-7;  // seconds of slack in due-time comparisons

    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    static TaskScheduler* Main();  // the installed scheduler, or nullptr

    // Takes over a task that was just created. A task that already finished during its eager
    // start is destroyed at once (its exception, if any, is rethrown here). With an owner, the
    // task ends when CancelAll(owner) runs.
    TaskHandle Start(Task task, TaskOwner* owner = nullptr);
    void Stop(TaskHandle handle);             // cancels a root task; stale handles are ignored
    bool IsRunning(TaskHandle handle) const;  // started, not finished, not cancelled

    // Delayed calls. `realTime` picks unscaled (true) or scaled (false) seconds.
    CallHandle Delay(double seconds, bool realTime, std::function<void()> fn, TaskOwner* owner);
    CallHandle NextFrameCall(std::function<void()> fn, TaskOwner* owner);  // runs next frame
    // Runs `fn` every `interval` seconds from now on (the first time `interval` from now), at
    // most once per frame, until cancelled. Due times do not drift: each is `interval` after the
    // previous one's due time.
    CallHandle Repeat(double interval, bool realTime, std::function<void()> fn, TaskOwner* owner);
    void CancelCall(CallHandle handle);       // stale handles are ignored
    bool IsPending(CallHandle handle) const;  // scheduled and not yet run or cancelled

    void CancelAll(TaskOwner& owner);    // ends the owner's tasks and drops its calls
    void CancelTasks(TaskOwner& owner);  // ends the owner's tasks only
    void CancelCalls(TaskOwner& owner);  // drops the owner's calls only

    // Frame phases, called by the frame loop.
    void RunDueTasks();    // resumes waits on next frame, seconds and predicates that are due
    void RunDueCalls();    // runs delayed calls that are due
    void RunEndOfFrame();  // resumes end-of-frame waits

    std::size_t LiveTasks() const { return mLiveTasks; }  // task frames alive (roots + children)
    std::size_t PendingCalls() const { return mLiveCalls; }

    // ---- Used by the promise and the awaiters. ----
    void AttachPromise(TaskPromise& promise);
    void DetachPromise(TaskPromise& promise);
    void Suspend(TaskPromise& promise, TaskWait wait, double seconds = 0.0);
    void SuspendPoll(TaskPromise& promise, bool (*poll)(const void*), const void* context);
    void FinishRoot(Task::Handle handle);  // a scheduler-owned root reached its end

private:
    struct TaskSlot {
        TaskPromise* promise = nullptr;
        Task::Handle root;           // set while the scheduler owns this task as a root
        TaskOwner* owner = nullptr;  // set for roots bound to an owner
        std::uint32_t prev = TaskOwner::kNil;
        std::uint32_t next = TaskOwner::kNil;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = TaskOwner::kNil;
        bool cancelPending = false;
    };
    struct CallSlot {
        std::function<void()> fn;
        double due = 0.0;
        double interval = -1.0;   // >= 0 for repeating calls
        std::uint64_t frame = 0;  // frame in which it was scheduled
        TaskOwner* owner = nullptr;
        std::uint32_t prev = TaskOwner::kNil;
        std::uint32_t next = TaskOwner::kNil;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = TaskOwner::kNil;
        bool live = false;
        bool realTime = false;
        bool running = false;
    };
    struct Ref {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    bool Valid(Ref ref) const;
    bool IsDue(const TaskPromise& promise) const;
    void Resume(TaskPromise& promise);
    void CancelSlot(std::uint32_t slot);
    void DestroyRoot(std::uint32_t slot);
    void FlushDeferred();
    void RethrowPending();
    void LinkTask(std::uint32_t slot, TaskOwner* owner);
    void UnlinkTask(std::uint32_t slot);
    CallHandle AddCall(std::function<void()> fn, double due, double interval, bool realTime,
                       TaskOwner* owner);
    void UnlinkCall(std::uint32_t slot);
    void FreeCall(std::uint32_t slot);

    std::vector<TaskSlot> mTasks;
    std::uint32_t mFreeTask = TaskOwner::kNil;
    std::vector<Ref> mWaiting, mProcessing;  // next frame, seconds and predicate waits
    std::vector<Ref> mEndOfFrame, mEndProcessing;
    std::vector<std::uint32_t> mDeferred;  // roots to cancel when the running task suspends
    int mResumeDepth = 0;
    std::size_t mLiveTasks = 0;
    std::exception_ptr mPendingException;

    std::deque<CallSlot> mCalls;  // a deque: a running callback must not move when calls are added
    std::uint32_t mFreeCall = TaskOwner::kNil;
    std::vector<Ref> mCallOrder, mCallProcessing;
    std::size_t mLiveCalls = 0;

    TaskScheduler* mPrevious = nullptr;
};

}  // namespace hex
