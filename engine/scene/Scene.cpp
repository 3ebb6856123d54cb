/*
 * Runs the life of nodes and components: creation, activation, per-frame passes, pointer dispatch
 * and destruction. Nodes are owned by the root list, the detached list or their parent, while the
 * component, collider and receiver lists hold plain pointers that destruction has to clear. A
 * component passes through Awake, OnEnable and Start before it gets updates, with flags on it
 * recording each step. Destroy calls only queue work, which RunDestruction carries out and then
 * closes the gaps left in the component list.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/loop/FrameTime.h"
#include "engine/scene/Collider.h"
#include "engine/task/TaskScheduler.h"

namespace hex {
namespace {

Scene* sMain = nullptr;

}  // namespace

// The newest scene becomes the main one and remembers its predecessor, which its destructor puts
// back if it is still the main scene by then.
Scene::Scene(TaskScheduler& scheduler) : mScheduler(&scheduler), mPrevious(sMain) {
    sMain = this;
    mComponents.reserve(256);
    mDestroyQueue.reserve(64);
}

Scene::~Scene() {
    // Roots are taken one by one so that callbacks of a dying root see a consistent tree.
    while (!mRoots.empty()) DestroyNow(*mRoots.back());
    while (!mDetached.empty()) DestroyNow(*mDetached.back());
    if (sMain == this) sMain = mPrevious;
}

Scene* Scene::Main() {
    return sMain;
}

// ---- Creation ----

void Scene::Register(Node& node) {
    HandleTable::Nodes().Add(&node, node.mHandle.index, node.mHandle.generation);
    ++mNodeCount;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    std::unique_ptr<Node> owned(new Node(*this, std::move(name)));
    Node* node = owned.get();
    Register(*node);
    node->mParent = parent;
    node->mInScene = parent ? parent->mInScene : true;
    if (parent) {
        parent->mChildren.push_back(std::move(owned));
    } else {
        mRoots.push_back(std::move(owned));
    }
    // Set directly rather than through RefreshActive, since a new node has no components to call
    // back.
    node->mActiveInHierarchy = node->mInScene && (parent ? parent->mActiveInHierarchy : true);
    return node;
}

// With mInScene left false, nothing in this tree is activated until SetParent moves it into the
// scene.
Node* Scene::CreateDetached(std::string name) {
    std::unique_ptr<Node> owned(new Node(*this, std::move(name)));
    Node* node = owned.get();
    Register(*node);
    mDetached.push_back(std::move(owned));
    return node;
}

void Scene::RegisterComponent(Component& c) {
    HandleTable::Components().Add(&c, c.mHandle.index, c.mHandle.generation);
    // The stored position lets removal clear the component's entry without a search, so it must be
    // renewed whenever the list is compacted.
    c.mListIndex = mComponents.size();
    mComponents.push_back(&c);
    if (auto* collider = dynamic_cast<Collider*>(&c)) mColliders.push_back(collider);
    if (auto* receiver = dynamic_cast<PointerReceiver*>(&c)) mReceivers.push_back({&c, receiver});
}

// The list that owns a node follows from mParent and mInScene alone, so those two must agree with
// where the node really is.
std::vector<std::unique_ptr<Node>>& Scene::SiblingsOf(Node& node) {
    if (node.mParent) return node.mParent->mChildren;
    return node.mInScene ? mRoots : mDetached;
}

std::unique_ptr<Node> Scene::Take(Node& node) {
    auto& siblings = SiblingsOf(node);
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == &node) {
            std::unique_ptr<Node> owned = std::move(*it);
            siblings.erase(it);
            return owned;
        }
    }
    return nullptr;
}

Node* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : mRoots) {
        if (root->Name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // Roots may share a name, so a failed search below one goes on to the next root of that
        // name.
        if (Node* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// ---- Lifecycle ----

void Scene::Activate(Component& c) {
    if (c.mDestroyed) return;
    if (!c.mAwoken) {
        // Set before the call, so that an activation triggered from within Awake does not run it a
        // second time.
        c.mAwoken = true;
        c.Awake();
        if (!c.mNode->ActiveInHierarchy() || c.mDestroyed) return;  // Awake turned it off
    }
    if (c.mEnabled && !c.mEnableCalled) {
        // mEnableCalled pairs the callbacks: OnDisable runs only after an OnEnable, and a repeated
        // activation does nothing.
        c.mEnableCalled = true;
        c.OnEnable();
    }
}

void Scene::Deactivate(Component& c) {
    if (c.mEnableCalled) {
        c.mEnableCalled = false;
        c.OnDisable();
    }
    // Runs even if OnEnable was not called, and after OnDisable, so tasks started there under this
    // owner are cancelled too.
    mScheduler->CancelAll(c.mOwner);
}

void Scene::RunStarts() {
    // The count is fixed up front: if there are 5 components and a Start adds 2, those wait for
    // the next pass. Access is by index because such an addition may reallocate the vector.
    const std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        if (!c || c->mStarted || !c->mAwoken || !c->IsActiveAndEnabled()) continue;
        c->mStarted = true;
        c->Start();
    }
}

void Scene::RunUpdates() {
    const std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        // Requiring mStarted keeps a component added after RunStarts from being updated before its
        // Start.
        if (c && c->mStarted && c->IsActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdates() {
    const std::size_t n = mComponents.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        if (c && c->mStarted && c->IsActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::DispatchPointer(const PointerEvent& event) {
    // A router that returns true consumes the event, and no receiver sees it.
    if (mPointerRouter && mPointerRouter(event)) return;
    const std::size_t n = mReceivers.size();
    // The first bound leaves out receivers added during this event; the second guards against the
    // list having become shorter.
    for (std::size_t i = 0; i < n && i < mReceivers.size(); ++i) {
        // Copied, because a handler that adds a component may reallocate the list.
        const Receiver r = mReceivers[i];
        if (!r.component->IsActiveAndEnabled()) continue;
        switch (event.phase) {
            case PointerPhase::Press:
                r.receiver->OnPointerDown(event);
                break;
            case PointerPhase::Drag:
                r.receiver->OnDrag(event);
                break;
            case PointerPhase::Release:
                r.receiver->OnPointerUp(event);
                break;
        }
    }
}

// ---- Destruction ----

void Scene::Destroy(Node* node) {
    if (!node || node->mDestroyRequested) return;
    node->mDestroyRequested = true;
    // The queue holds handles, so a node that has gone with its parent by the time its turn comes
    // resolves to null and is skipped.
    mDestroyQueue.push_back(node->Handle());
}

void Scene::Destroy(Node* node, double delaySeconds) {
    if (!node) return;
    if (delaySeconds <= 0.0) {
        Destroy(node);
        return;
    }
    // The node is not marked yet, so an immediate Destroy can still overtake the delay.
    mDelayedDestroy.push_back({node->Handle(), Time::TimeSeconds() + delaySeconds});
}

void Scene::Destroy(Component* component) {
    if (!component || component->mDestroyRequested) return;
    component->mDestroyRequested = true;
    mDestroyComponents.push_back(component);
}

void Scene::MarkPersistent(Node* node) {
    if (node) node->mPersistent = true;
}

void Scene::DestroyAllButPersistent() {
    // Only roots are examined: the flag on a child does not save it when its root goes.
    for (const auto& root : mRoots) {
        if (!root->mPersistent) Destroy(root.get());
    }
}

void Scene::Unregister(Node& node) {
    for (auto& c : node.mComponents) {
        if (!c->mHandle.IsNull() && c->mHandle.IsAlive())
            HandleTable::Components().Remove(c->mHandle.index);
        if (c->mListIndex < mComponents.size() && mComponents[c->mListIndex] == c.get()) {
            // The entry is cleared rather than erased, which keeps every other component's
            // mListIndex valid until RunDestruction compacts the list.
            mComponents[c->mListIndex] = nullptr;
            mCompact = true;
        }
        if (auto* col = dynamic_cast<Collider*>(c.get())) {
            mColliders.erase(std::remove(mColliders.begin(), mColliders.end(), col),
                             mColliders.end());
        }
        if (dynamic_cast<PointerReceiver*>(c.get())) {
            mReceivers.erase(
                std::remove_if(mReceivers.begin(), mReceivers.end(),
                               [&](const Receiver& r) { return r.component == c.get(); }),
                mReceivers.end());
        }
    }
    for (auto& child : node.mChildren) Unregister(*child);
    HandleTable::Nodes().Remove(node.mHandle.index);
    --mNodeCount;
}

// Takes down a subtree in separate passes, so each OnDisable runs while no component in it has yet
// been through OnDestroy by this call. Nodes and components keep their memory until the last step.
void Scene::DestroyNow(Node& node) {
    // 1. Everything active in the subtree is disabled; tasks and calls end with it.
    struct Walk {
        static void Disable(Scene& s, Node& n) {
            if (n.mActiveInHierarchy) {
                // Cleared before the callbacks, so OnDisable already sees the node as inactive.
                n.mActiveInHierarchy = false;
                for (std::size_t i = 0; i < n.mComponents.size(); ++i)
                    s.Deactivate(*n.mComponents[i]);
            }
            for (std::size_t i = 0; i < n.mChildren.size(); ++i) Disable(s, *n.mChildren[i]);
        }
        static void Finish(Scene& s, Node& n) {
            n.mDestroyRequested = true;
            for (std::size_t i = 0; i < n.mComponents.size(); ++i) {
                Component& c = *n.mComponents[i];
                if (c.mDestroyed) continue;
                // Set before OnDestroy, so that neither a nested lookup nor an activation picks
                // the component up again.
                c.mDestroyed = true;
                if (c.mAwoken) c.OnDestroy();
                // A second cancel after Deactivate, for tasks that OnDestroy itself started under
                // this owner.
                s.mScheduler->CancelAll(c.mOwner);
            }
            for (std::size_t i = 0; i < n.mChildren.size(); ++i) Finish(s, *n.mChildren[i]);
        }
    };
    Walk::Disable(*this, node);
    // 2. OnDestroy, once per awoken component.
    Walk::Finish(*this, node);
    // 3. Handles die, then the memory goes.
    Unregister(node);
    // Takes ownership out of the sibling list; the node, its components and its children are freed
    // when this goes out of scope. Unregister must come first because it reads them.
    std::unique_ptr<Node> owned = Take(node);
}

void Scene::RunDestruction() {
    const double now = Time::TimeSeconds();
    for (std::size_t i = 0; i < mDelayedDestroy.size();) {
        // The tolerance keeps a rounding error in the sum of time and delay from putting the
        // destruction off by a frame.
        if (now + TaskScheduler::kTimeEpsilon >= mDelayedDestroy[i].due) {
            if (Node* n = mDelayedDestroy[i].node.Get()) Destroy(n);
            // The index stays put, since the next entry slides into this place.
            mDelayedDestroy.erase(mDelayedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Callbacks may queue more; loop until both queues are drained.
    while (!mDestroyComponents.empty() || !mDestroyQueue.empty()) {
        // The size is read again on each step, so components queued by an OnDestroy are handled in
        // this same pass.
        for (std::size_t i = 0; i < mDestroyComponents.size(); ++i) {
            Component* c = mDestroyComponents[i];
            Node& n = c->GetNode();
            if (c->mDestroyed || n.IsDestroyRequested()) continue;  // goes with its node
            Deactivate(*c);
            c->mDestroyed = true;
            if (c->mAwoken) c->OnDestroy();
            mScheduler->CancelAll(c->mOwner);
            HandleTable::Components().Remove(c->mHandle.index);
            // The index is still right here because compaction waits until both queues are empty.
            if (mComponents[c->mListIndex] == c) mComponents[c->mListIndex] = nullptr;
            mCompact = true;
            if (auto* col = dynamic_cast<Collider*>(c)) {
                mColliders.erase(std::remove(mColliders.begin(), mColliders.end(), col),
                                 mColliders.end());
            }
            mReceivers.erase(std::remove_if(mReceivers.begin(), mReceivers.end(),
                                            [&](const Receiver& r) { return r.component == c; }),
                             mReceivers.end());
            auto& list = n.mComponents;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [&](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                list.end());
        }
        mDestroyComponents.clear();
        for (std::size_t i = 0; i < mDestroyQueue.size(); ++i) {
            if (Node* n = mDestroyQueue[i].Get()) DestroyNow(*n);
        }
        mDestroyQueue.clear();
    }
    // Closes the gaps and renumbers: A, null, C becomes A, C, and C's mListIndex changes from 2 to
    // 1.
    if (mCompact) {
        mComponents.erase(std::remove(mComponents.begin(), mComponents.end(), nullptr),
                          mComponents.end());
        for (std::size_t i = 0; i < mComponents.size(); ++i) mComponents[i]->mListIndex = i;
        mCompact = false;
    }
}

}  // namespace hex
