#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Input.h"
#include "engine/scene/Node.h"

namespace hex {

class Collider;
class TaskScheduler;

// The tree of nodes the frame loop runs. Owns its root nodes (each node owns its subtree) and the
// flat, creation-ordered list of components that the update phases walk. Destruction requests
// are queued and carried out by RunDestruction at the end of the frame.
//
// A node created detached (CreateDetached) is a template under construction: its components do
// not wake until it is attached below the scene with SetParent, so a factory can build a whole
// tree before any Awake runs.
//
// The constructor installs the scene as Scene::Main() until it is destroyed (the previous one is
// restored then).
class Scene {
public:
    explicit Scene(TaskScheduler& scheduler);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Main();  // the installed scene, or nullptr

    Node* CreateNode(std::string name, Node* parent = nullptr);  // active; nullptr parent = root
    Node* CreateDetached(std::string name);  // a template root under construction
    std::size_t RootCount() const { return mRoots.size(); }
    Node* GetRoot(std::size_t index) const { return mRoots[index].get(); }
    Node* Find(std::string_view path) const;  // "root/child/grandchild" from the scene roots
    std::size_t NodeCount() const { return mNodeCount; }  // live nodes, detached included

    void Destroy(Node* node);                       // at the end of this frame
    void Destroy(Node* node, double delaySeconds);  // at the end of the frame that many scaled s on
    void Destroy(Component* component);             // at the end of this frame
    void MarkPersistent(Node* node);                // a root that survives DestroyAllButPersistent
    void DestroyAllButPersistent();                 // queues every other root (a scene switch)

    // Routes pointer events before the receivers get them; answering true consumes the event.
    // The UI toolkit installs its hit-testing here.
    void SetPointerRouter(std::function<bool(const PointerEvent&)> router) {
        mPointerRouter = std::move(router);
    }

    // ---- Frame phases, called by the frame loop ----
    void DispatchPointer(const PointerEvent& event);
    void RunStarts();       // Start of components that became ready
    void RunUpdates();      // Update of active, enabled, started components
    void RunLateUpdates();  // LateUpdate likewise
    void RunDestruction();  // carries out due destruction requests

    TaskScheduler& Scheduler() const { return *mScheduler; }
    const std::vector<Collider*>& Colliders() const { return mColliders; }

private:
    friend class Node;
    friend class Component;

    void Register(Node& node);
    void RegisterComponent(Component& component);
    void Activate(Component& c);    // node became active: Awake and OnEnable as due
    void Deactivate(Component& c);  // node became inactive: OnDisable, tasks end
    void DestroyNow(Node& node);
    void Unregister(Node& node);
    std::unique_ptr<Node> Take(Node& node);  // removes the node from its current owner
    std::vector<std::unique_ptr<Node>>& SiblingsOf(Node& node);

    TaskScheduler* mScheduler;
    Scene* mPrevious;
    std::vector<std::unique_ptr<Node>> mRoots;
    std::vector<std::unique_ptr<Node>> mDetached;
    std::vector<Component*> mComponents;  // creation order; nullptr for destroyed, compacted later
    std::vector<Component*> mDestroyComponents;
    std::vector<NodeHandle> mDestroyQueue;
    struct Delayed {
        NodeHandle node;
        double due;
    };
    std::vector<Delayed> mDelayedDestroy;
    std::vector<Collider*> mColliders;
    struct Receiver {
        Component* component;
        PointerReceiver* receiver;
    };
    std::vector<Receiver> mReceivers;
    std::function<bool(const PointerEvent&)> mPointerRouter;
    std::size_t mNodeCount = 0;
    bool mCompact = false;
};

}  // namespace hex
