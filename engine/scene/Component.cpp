/*
 * Ties a component's callbacks and tasks to the state of its node, passing activation to the scene
 * and tasks to its scheduler.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace hex {

Scene& Component::GetScene() const {
    return mNode->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return mEnabled && !mDestroyed && mNode->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // The flag is already stored, but no callback runs while the node is inactive.
    if (!mNode->ActiveInHierarchy() || mDestroyed) return;
    if (enabled) {
        GetScene().Activate(*this);
    } else if (mEnableCalled) {
        // Cleared before the callback, so OnDisable runs once per OnEnable even if it re-enters
        // SetEnabled.
        mEnableCalled = false;
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task) {
    TaskScheduler& scheduler = GetScene().Scheduler();
    if (!mNode->ActiveInHierarchy() || mDestroyed) {
        task.Reset();  // a task cannot belong to an inactive node: it ends here
        return {};
    }
    // StopAllTasks cancels through this same owner.
    return scheduler.Start(std::move(task), &mOwner);
}

void Component::StopTask(TaskHandle handle) {
    GetScene().Scheduler().Stop(handle);
}

void Component::StopAllTasks() {
    GetScene().Scheduler().CancelTasks(mOwner);
}

}  // namespace hex
