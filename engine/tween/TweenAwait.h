#pragma once

#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

namespace hex {

// Awaitable: continues once `tween` has completed or been killed (at once if it already has).
// A tween completes in the tween phase; the waiting task resumes in the next frame's task phase.
struct WaitForCompletion {
    Tween tween;
    bool await_ready() const { return Done(&tween); }
    void await_suspend(Task::Handle h) const noexcept { detail::SuspendPoll(h, &Done, &tween); }
    void await_resume() const noexcept {}

private:
    static bool Done(const void* t) {
        const Tween& tw = *static_cast<const Tween*>(t);
        return !tw.IsActive() || tw.IsComplete();
    }
};

}  // namespace hex
