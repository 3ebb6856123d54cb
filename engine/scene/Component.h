#pragma once

#include "engine/scene/Handle.h"
#include "engine/task/TaskScheduler.h"

namespace hex {

class Node;
class Scene;

// Base of every behaviour on a node. The node owns its components; everyone else holds a
// Ref/ComponentHandle. Lifecycle, in the order the scene calls it:
//   Awake      once, when the node is first active in the hierarchy (at once if it already is)
//   OnEnable   each time it becomes active and enabled
//   Start      once, in the update phase of the first frame in which it is active and enabled
//   Update     every frame while active and enabled, after Start
//   LateUpdate every frame after the tweens, while active and enabled
//   OnDisable  each time it stops being active and enabled (also before destruction)
//   OnDestroy  once, at the end of the frame in which it (or its node) was destroyed, if awoken
// Frame tasks and delayed calls started on a component end when its node is deactivated or
// destroyed. Disabling the component alone (SetEnabled(false)) stops its updates, not its tasks.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *mNode; }            // the node this component sits on
    Scene& GetScene() const;                            // the node's scene
    ComponentHandle Handle() const { return mHandle; }  // handle for use across frames
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);    // OnEnable/OnDisable when the node is active
    bool IsActiveAndEnabled() const;  // enabled and the node active in the hierarchy
    bool IsDestroyRequested() const { return mDestroyRequested; }

    template <class T>
    T* GetComponent() const;  // first component of kind T on the same node, or nullptr

    // Starts a frame task owned by this component. The task already ran up to its first
    // suspension before this call; on an inactive node the task is cancelled at once.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);      // ends one task of this component
    void StopAllTasks();                   // ends every task of this component
    TaskOwner& Owner() { return mOwner; }  // for delayed calls bound to this component

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;

    Node* mNode = nullptr;
    ComponentHandle mHandle;
    TaskOwner mOwner;
    std::size_t mListIndex = 0;  // place in the scene's component list
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnableCalled = false;  // OnEnable ran and OnDisable has not since
    bool mStarted = false;
    bool mDestroyRequested = false;
    bool mDestroyed = false;
};

template <class T>
Ref<T>::Ref(T* component) : mHandle(component ? component->Handle() : ComponentHandle{}) {}

}  // namespace hex
