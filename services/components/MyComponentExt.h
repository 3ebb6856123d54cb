#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/GameError.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/task/TaskScheduler.h"

namespace hex {

// Delayed and next-frame calls tied to a component: each runs on the component's scheduler and
// is dropped, never run, if the component's node is deactivated or destroyed before it is due.
// Called on a component whose node is inactive, nothing is scheduled. Waits are in real time,
// not slowed by the time scale. The returned handle may be used to cancel early.
class MyComponentExt {
public:
    // Calls `cb` (if given) after `seconds` of real time; at the earliest on the next frame.
    static CallHandle DelayRun(Component& component, double seconds, std::function<void()> cb);
    // Calls `cb` (if given) on the next frame.
    static CallHandle DelayOneFrameRun(Component& component, std::function<void()> cb);
    // Calls `action` at once, then every `interval` seconds of real time while the node is active.
    static CallHandle RepeatRun(Component& component, double interval,
                                std::function<void()> action);

    // The built-in text resource at `textPath` ("cfgs/value"); nothing when there is none or it is
    // not text. Reads through the installed text resources.
    static std::optional<std::string> SyncLoadText(Component& component, std::string_view textPath);

    // The component of kind T on the same node, adding one when there is none.
    template <class T>
    static T* GetOrAddComponent(Component& component);
};

template <class T>
T* MyComponentExt::GetOrAddComponent(Component& component) {
    Node& node = component.GetNode();
    T* found = node.GetComponent<T>();
    if (!found) found = node.AddComponent<T>();
    if (!found) throw GameError("GetOrAddComponent error!");
    return found;
}

}  // namespace hex
