#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/task/FramePool.h"

namespace hex {

class TaskScheduler;
class Task;

// What a suspended task waits for. The scheduler reads it when deciding whether to resume.
enum class TaskWait : std::uint8_t {
    None,        // running or finished
    NextFrame,   // any later frame's task phase
    EndOfFrame,  // the end-of-frame phase
    ScaledTime,  // scaled time reaching `until`
    RealTime,    // real time reaching `until`
    Poll,        // `poll(pollContext)` answering true, checked once per frame
    Child,       // another task finishing; that task resumes this one directly
};

// The promise of a frame task. Frames come from FramePool, so steady-state tasks do not allocate.
// Each promise holds a slot in the scheduler that was installed when the task was created; the
// slot is freed when the frame is destroyed, which makes stale waits harmless.
class TaskPromise {
public:
    TaskPromise();
    ~TaskPromise();
    TaskPromise(const TaskPromise&) = delete;
    TaskPromise& operator=(const TaskPromise&) = delete;

    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { FramePool::Release(block, size); }

    Task get_return_object() noexcept;
    std::suspend_never initial_suspend() noexcept { return {}; }  // tasks start at once

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> self) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { mException = std::current_exception(); }

    TaskScheduler& Scheduler() const { return *mScheduler; }

    // Waiting state, written by the awaiters through the scheduler.
    TaskWait mWait = TaskWait::None;
    std::uint64_t mWaitFrame = 0;  // frame in which the wait began
    double mUntil = 0.0;
    bool (*mPoll)(const void*) = nullptr;
    const void* mPollContext = nullptr;

    std::coroutine_handle<> mContinuation;  // the parent awaiting this task, if any
    std::exception_ptr mException;
    std::uint32_t mSlot = 0;
    std::uint32_t mSlotGeneration = 0;

private:
    TaskScheduler* mScheduler;
};

// A frame task: a C++20 coroutine that runs synchronously up to its first suspension and then
// continues on later frames. The Task object owns the frame until it is handed to
// TaskScheduler::Start (usually through Component::StartTask), which binds it to an owner.
// Destroying a Task that is still suspended cancels it: its locals' destructors run and any child
// task it awaits is cancelled too.
//
// Awaiting another task (`co_await child`) suspends until the child finishes; the child's end
// resumes the parent directly, so the child has completed before the parent goes on. An exception
// escaping a child is rethrown in the parent at the co_await.
//
// Coroutine parameters are copied into the frame; a coroutine lambda's captures are not, so pass
// state as parameters. On g++ 12 build awaitables that hold a lambda, a braced aggregate or a
// std::function in their own statement and then co_await the variable.
class [[nodiscard]] Task {
public:
    using promise_type = TaskPromise;
    using Handle = std::coroutine_handle<TaskPromise>;

    Task() = default;
    explicit Task(Handle handle) : mHandle(handle) {}
    Task(Task&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(mHandle); }   // holds a frame
    bool IsDone() const { return !mHandle || mHandle.done(); }  // finished (or empty)
    void Reset();                                               // cancels the task if still running
    Handle Release() { return std::exchange(mHandle, {}); }     // hands the frame over (scheduler)

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{mHandle}; }  // wait for this task
    Awaiter operator co_await() const&& noexcept { return Awaiter{mHandle}; }

private:
    Handle mHandle;
};

// ---- Awaitables. Each is trivially destructible unless it holds a caller's predicate. ----

// Resumes in the task phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the end-of-frame phase (after tweens and late updates) of the current frame; awaited
// during that phase itself, it resumes at the end of the next frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first task phase, at least one frame later, at which scaled time has advanced by
// `seconds` since the frame the wait began in. Slowed by the time scale.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// As WaitSeconds, on real time: not slowed by the time scale.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
void SuspendPoll(Task::Handle h, bool (*poll)(const void*), const void* context) noexcept;
}

// Continues at once when `pred()` already holds; otherwise checks it in every later task phase
// and resumes in the first one where it holds. The predicate lives in the awaiter, which lives in
// the task's frame while it waits.
template <class Pred>
struct WaitUntil {
    Pred pred;
    bool await_ready() { return static_cast<bool>(pred()); }
    void await_suspend(Task::Handle h) noexcept { detail::SuspendPoll(h, &Check, this); }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) {
        return static_cast<bool>(
            const_cast<WaitUntil*>(static_cast<const WaitUntil*>(self))->pred());
    }
};
template <class Pred>
WaitUntil(Pred) -> WaitUntil<Pred>;

// The opposite of WaitUntil: waits for as long as `pred()` holds.
template <class Pred>
struct WaitWhile {
    Pred pred;
    bool await_ready() { return !static_cast<bool>(pred()); }
    void await_suspend(Task::Handle h) noexcept { detail::SuspendPoll(h, &Check, this); }
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) {
        return !static_cast<bool>(
            const_cast<WaitWhile*>(static_cast<const WaitWhile*>(self))->pred());
    }
};
template <class Pred>
WaitWhile(Pred) -> WaitWhile<Pred>;

}  // namespace hex
