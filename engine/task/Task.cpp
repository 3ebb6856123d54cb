/*
 * Connects coroutines to the frame scheduler. Creating a task claims a scheduler slot through its
 * promise, and awaiting a wait type hands that promise to the scheduler to be queued. When the
 * body ends, control goes to the awaiting parent, or the scheduler disposes of the root.
 * Destroying the frame gives the slot back.
 */
#include "engine/task/Task.h"

#include <stdexcept>

#include "engine/task/TaskScheduler.h"

namespace hex {
namespace {

TaskScheduler& InstalledScheduler() {
    TaskScheduler* scheduler = TaskScheduler::Main();
    if (!scheduler) throw std::logic_error("frame task created with no TaskScheduler installed");
    return *scheduler;
}

TaskPromise& PromiseOf(Task::Handle h) {
    return h.promise();
}

}  // namespace

TaskPromise::TaskPromise() : mScheduler(&InstalledScheduler()) {
    mScheduler->AttachPromise(*this);
}

TaskPromise::~TaskPromise() {
    mScheduler->DetachPromise(*this);
}

Task TaskPromise::get_return_object() noexcept {
    return Task(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

std::coroutine_handle<> TaskPromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<TaskPromise> self) noexcept {
    TaskPromise& promise = self.promise();
    promise.mWait = TaskWait::None;
    // Control passes straight to the parent, which may destroy this frame, so the continuation is
    // taken out beforehand.
    if (promise.mContinuation) return std::exchange(promise.mContinuation, {});
    // A scheduler-owned root destroys itself here; a task still held by a Task object stays
    // finished until that object goes.
    promise.mScheduler->FinishRoot(self);
    // FinishRoot may have destroyed the frame and this awaiter with it, so neither is touched from
    // here on.
    return std::noop_coroutine();
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        Reset();
        mHandle = std::exchange(other.mHandle, {});
    }
    return *this;
}

void Task::Reset() {
    // The handle is cleared first, so a destructor in the frame that reaches this Task finds it
    // empty.
    if (mHandle) std::exchange(mHandle, {}).destroy();
}

// The parent joins no wait list; the child's end resumes it. There is one continuation field, so a
// task can have one awaiting parent at a time.
void Task::Awaiter::await_suspend(Handle parent) noexcept {
    PromiseOf(child).mContinuation = parent;
    parent.promise().mWait = TaskWait::Child;
}

void Task::Awaiter::await_resume() const {
    if (child && PromiseOf(child).mException) {
        // Taking the exception out means a second co_await on the same finished task does not
        // throw it again.
        std::rethrow_exception(std::exchange(PromiseOf(child).mException, {}));
    }
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().Scheduler().Suspend(h.promise(), TaskWait::NextFrame);
}

void EndOfFrame::await_suspend(Task::Handle h) const noexcept {
    h.promise().Scheduler().Suspend(h.promise(), TaskWait::EndOfFrame);
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().Scheduler().Suspend(h.promise(), TaskWait::ScaledTime, seconds);
}

void WaitRealSeconds::await_suspend(Task::Handle h) const noexcept {
    h.promise().Scheduler().Suspend(h.promise(), TaskWait::RealTime, seconds);
}

namespace detail {
void SuspendPoll(Task::Handle h, bool (*poll)(const void*), const void* context) noexcept {
    h.promise().Scheduler().SuspendPoll(h.promise(), poll, context);
}
}  // namespace detail

}  // namespace hex
