/*
 * Each scheduling call checks the component's node first, then hands the callback to the scene's
 * scheduler with the component as its owner, which ties the call to the component's life. An empty
 * handle means that nothing was scheduled. SyncLoadText stands apart and only reads through the
 * installed TextResources.
 */
#include "services/components/MyComponentExt.h"

#include "engine/assets/TextResources.h"
#include "engine/scene/Scene.h"

namespace hex {

CallHandle MyComponentExt::DelayRun(Component& component, double seconds,
                                    std::function<void()> cb) {
    // An empty callback is turned away here, before it could be scheduled and fail when it is due.
    if (!component.GetNode().ActiveInHierarchy() || !cb) return {};
    return component.GetScene().Scheduler().Delay(seconds, true, std::move(cb), &component.Owner());
}

CallHandle MyComponentExt::DelayOneFrameRun(Component& component, std::function<void()> cb) {
    if (!component.GetNode().ActiveInHierarchy() || !cb) return {};
    return component.GetScene().Scheduler().NextFrameCall(std::move(cb), &component.Owner());
}

CallHandle MyComponentExt::RepeatRun(Component& component, double interval,
                                     std::function<void()> action) {
    if (!component.GetNode().ActiveInHierarchy() || !action) return {};
    // Runs before the repeat exists, so the action has no handle to cancel with yet; deactivating
    // the node stops it instead.
    action();
    // The first call may have deactivated the node, which must not leave a repeat behind.
    if (!component.GetNode().ActiveInHierarchy() || component.IsDestroyRequested()) return {};
    return component.GetScene().Scheduler().Repeat(interval, true, std::move(action),
                                                   &component.Owner());
}

std::optional<std::string> MyComponentExt::SyncLoadText(Component& /*component*/,
                                                        std::string_view textPath) {
    const TextResources* resources = TextResources::Current();
    if (!resources) return std::nullopt;
    return resources->Load(textPath);
}

}  // namespace hex
