#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Scene;

// A scene object: name, layer, active flag, transform (local position, quaternion rotation,
// scale), ordered children and components, all owned by the node. Nodes are created and destroyed
// through their Scene; destruction is requested and carried out at the end of the frame, so a node
// destroyed during a frame stays usable until the frame ends. Refer to nodes across frames by
// NodeHandle.
//
// Conventions: +y is up, forward is +z, right is +x. Euler angles are in degrees and compose as
// rotation = Y * X * Z (roll about z first, then pitch about x, then yaw about y).
class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- Identity ----
    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    NodeHandle Handle() const { return mHandle; }  // handle for use across frames
    Scene& GetScene() const { return *mScene; }
    int Layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }
    void SetLayerRecursively(int layer);  // this node and every descendant
    bool IsDestroyRequested() const { return mDestroyRequested; }
    void Destroy();                     // destroyed at the end of this frame
    void Destroy(double delaySeconds);  // destroyed at the end of the frame that many scaled s on

    // ---- Activation ----
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);  // runs OnEnable/OnDisable down the subtree; ends tasks on disable

    // ---- Hierarchy ----
    Node* Parent() const { return mParent; }
    std::size_t ChildCount() const { return mChildren.size(); }
    void ReserveChildren(std::size_t count) { mChildren.reserve(count); }  // room, no children
    Node* GetChild(std::size_t index) const { return mChildren[index].get(); }
    // Moves this node under `parent` (nullptr: a scene root), last among its new siblings. With
    // `worldPositionStays` the world position, rotation and (approximately) scale are kept;
    // otherwise the local values are kept.
    void SetParent(Node* parent, bool worldPositionStays = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);  // clamped to the last place
    void SetAsLastSibling();                  // drawn in front of its siblings
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const;  // true for itself too
    // Finds a descendant by relative path of names, "a/b/c" (each step a direct child; the first
    // child with that name wins). nullptr when a step is missing.
    Node* Find(std::string_view path) const;
    Node* FindInChildren(std::string_view name) const;  // depth-first over all descendants
    std::string Path() const;                           // "root/child/this"

    // ---- Transform ----
    const glm::vec3& LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return mLocalScale; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;  // degrees, each in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;  // world position
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;  // world rotation
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;  // world rotation in degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;           // world scale, ignoring shear
    const glm::mat4& LocalToWorld() const;  // cached; recomputed after a transform change
    glm::mat4 WorldToLocal() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;         // local point -> world
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;  // world point -> local
    glm::vec3 TransformDirection(const glm::vec3& local) const;     // rotation only
    glm::vec3 Forward() const;                                      // world +z of this node
    glm::vec3 Up() const;                                           // world +y
    glm::vec3 Right() const;                                        // world +x
    void SetForward(const glm::vec3& worldDirection);  // turns so that Forward() points there
    // Turns about the world axis through `worldPoint` by `degrees`, moving the node with it.
    void RotateAround(const glm::vec3& worldPoint, const glm::vec3& axis, float degrees);

    // ---- Components ----
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    // First T on this node or a descendant (depth-first); inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;  // this node or the nearest ancestor with a T
    std::size_t ComponentCount() const { return mComponents.size(); }
    Component* GetComponentAt(std::size_t index) const { return mComponents[index].get(); }

private:
    friend class Scene;
    Node(Scene& scene, std::string name);

    void AddComponentImpl(std::unique_ptr<Component> component);
    void MarkWorldDirty();
    glm::quat ParentRotation() const;
    void RefreshActive(bool parentActive);

    Scene* mScene;
    std::string mName;
    NodeHandle mHandle;
    Node* mParent = nullptr;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    glm::vec3 mLocalPosition{0.0f};
    glm::quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mLocalScale{1.0f};
    mutable glm::mat4 mWorld{1.0f};
    mutable bool mWorldDirty = true;
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mInScene = false;  // attached below the scene (not a template under construction)
    bool mDestroyRequested = false;
    bool mPersistent = false;
};

// Euler helpers in the node convention (degrees, rotation = Y * X * Z).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
// The rotation whose +z points along `forward` and whose +y leans towards `up`.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponentImpl(std::move(component));
    return raw;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : mComponents) {
        if (c->mDestroyed) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents) {
        if (c->mDestroyed) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : mChildren) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->mParent) {
        if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return mNode->GetComponent<T>();
}

}  // namespace hex
