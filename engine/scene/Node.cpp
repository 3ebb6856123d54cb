/*
 * Implements the node tree: activation, reparenting, lookup by name and transforms. Local
 * position, rotation and scale are the stored truth, and the world matrix is a cache that setters
 * mark dirty down the subtree and LocalToWorld rebuilds on demand through the parents. Changes of
 * activity flow down through RefreshActive, which lets the scene run the component callbacks.
 * Those callbacks may change the tree, so links and flags are brought up to date before they run.
 */
#include "engine/scene/Node.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"

namespace hex {
namespace {

// fmod keeps the sign, so -90 becomes 270 by adding a turn. Values within 1e-4 of a full turn snap
// to 0, which also catches a tiny negative angle that rounds to exactly 360 after the addition.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Near a pitch of 90 degrees cos x approaches zero and the atan2 arguments for y and z vanish
    // with it, so their results would be noise. The limit is reached at about 89.74 degrees.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put the whole turn into y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Only the combination of y and z is defined here, so z is set to 0. For example x = 90, y
        // = 50, z = 20 comes back as x = 90, y = 30, z = 0, which is the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 z = glm::normalize(forward);
    glm::vec3 x = glm::cross(up, z);
    // The cross product vanishes when `up` is parallel to `forward`, so another axis that cannot
    // be parallel takes its place. Forward (0, 1, 0) with the default up uses (1, 0, 0) and gets x
    // = (0, 0, 1).
    if (glm::dot(x, x) < 1e-12f)
        x = glm::cross(std::abs(z.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), z);
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Node::Node(Scene& scene, std::string name) : mScene(&scene), mName(std::move(name)) {}

Node::~Node() = default;

void Node::Destroy() {
    mScene->Destroy(this);
}
void Node::Destroy(double delaySeconds) {
    mScene->Destroy(this, delaySeconds);
}

void Node::SetLayerRecursively(int layer) {
    mLayer = layer;
    for (auto& child : mChildren) child->SetLayerRecursively(layer);
}

// ---- Activation ----

void Node::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    RefreshActive(mParent ? mParent->mActiveInHierarchy : true);
}

void Node::RefreshActive(bool parentActive) {
    // A detached subtree stays inactive whatever its own flags say, so its components are not
    // awoken while it is being built.
    const bool now = mInScene && mActiveSelf && parentActive;
    if (now == mActiveInHierarchy) return;
    mActiveInHierarchy = now;
    // Indexes, not iterators: callbacks may add components and children.
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
        Component& c = *mComponents[i];
        if (c.mDestroyed) continue;
        if (now) {
            mScene->Activate(c);
        } else {
            mScene->Deactivate(c);
        }
        // The nested call has already walked the components and children with the newer state;
        // going on would apply the stale one over it.
        if (mActiveInHierarchy != now) return;  // a callback flipped this node again
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->RefreshActive(mActiveInHierarchy);
}

// ---- Hierarchy ----

void Node::SetParent(Node* parent, bool worldPositionStays) {
    // IsChildOf walks up from the new parent, so this costs the depth of the tree, not the size of
    // the subtree.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        throw std::invalid_argument("SetParent would make '" + mName + "' its own ancestor");
    }
    if (parent && parent->mScene != mScene) {
        throw std::invalid_argument("SetParent across scenes for '" + mName + "'");
    }
    // A detached top node has no parent either, yet it must go on when `parent` is null, because
    // it still has to move to the scene's roots.
    if (parent == mParent && (parent || mInScene)) return;  // already there: keep its sibling place
    // World values depend on the old ancestors, so they are read before the links change.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    // Take finds the owning list through mParent and mInScene, so it must run before either is
    // changed.
    std::unique_ptr<Node> self = mScene->Take(*this);
    mParent = parent;
    if (parent) {
        parent->mChildren.push_back(std::move(self));
    } else {
        mScene->mRoots.push_back(std::move(self));
    }
    // Moving between a detached tree and the scene changes the flag for the whole subtree;
    // RefreshActive reads it on every node it visits.
    const bool inScene = parent ? parent->mInScene : true;
    if (inScene != mInScene) {
        struct Mark {
            static void Run(Node& n, bool v) {
                n.mInScene = v;
                for (auto& c : n.mChildren) Run(*c, v);
            }
        };
        Mark::Run(*this, inScene);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent scale of 4 gives local 0.5. A parent axis of 0 cannot be
        // divided out, so the local value becomes 0.
        glm::vec3 local = worldScale;
        for (int i = 0; i < 3; ++i)
            local[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
        SetLocalScale(local);
    }
    // When local values are kept no setter has run, and the cached matrices would still hold the
    // old parent's transform.
    MarkWorldDirty();
    // Comes last because it may run callbacks, which then see the node in its final place.
    RefreshActive(parent ? parent->mActiveInHierarchy : true);
}

std::size_t Node::SiblingIndex() const {
    const auto& siblings = mScene->SiblingsOf(const_cast<Node&>(*this));
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void Node::SetSiblingIndex(std::size_t index) {
    auto& siblings = mScene->SiblingsOf(*this);
    const std::size_t from = SiblingIndex();
    // The index counts places after the node has been taken out: moving A to 2 in A, B, C, D gives
    // B, C, A, D. SetAsLastSibling passes the largest value and relies on this clamp.
    if (index >= siblings.size()) index = siblings.size() - 1;
    if (from == index) return;
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(static_cast<std::size_t>(-1));
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->mParent) {
        if (n == ancestor) return true;
    }
    return false;
}

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty steps are skipped, so "a//b/" means "a/b", and an empty path yields this node
        // itself.
        if (step.empty()) continue;
        const Node* next = nullptr;
        // There is no backtracking: if the first child of that name lacks the rest of the path, a
        // later namesake is not tried.
        for (const auto& child : node->mChildren) {
            if (child->mName == step) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    return const_cast<Node*>(node);
}

Node* Node::FindInChildren(std::string_view name) const {
    for (const auto& child : mChildren) {
        if (child->mName == name) return child.get();
        if (Node* found = child->FindInChildren(name)) return found;
    }
    return nullptr;
}

std::string Node::Path() const {
    return mParent ? mParent->Path() + "/" + mName : mName;
}

// ---- Transform ----

void Node::MarkWorldDirty() {
    if (mWorldDirty) return;  // a dirty node's whole subtree is dirty already
    mWorldDirty = true;
    for (auto& child : mChildren) child->MarkWorldDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    mLocalPosition = p;
    MarkWorldDirty();
}

void Node::SetLocalRotation(const glm::quat& q) {
    mLocalRotation = q;
    MarkWorldDirty();
}

void Node::SetLocalScale(const glm::vec3& s) {
    mLocalScale = s;
    MarkWorldDirty();
}

glm::vec3 Node::LocalEulerAngles() const {
    return QuatToEuler(mLocalRotation);
}
void Node::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Node::LocalToWorld() const {
    // The recursion cleans every ancestor first, so a clean node has no dirty ancestor.
    // MarkWorldDirty relies on that when it stops at a node that is already dirty.
    if (mWorldDirty) {
        glm::mat4 local =
            glm::translate(glm::mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation);
        local = glm::scale(local, mLocalScale);
        mWorld = mParent ? mParent->LocalToWorld() * local : local;
        mWorldDirty = false;
    }
    return mWorld;
}

glm::mat4 Node::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Node::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

void Node::SetPosition(const glm::vec3& world) {
    if (mParent) {
        SetLocalPosition(glm::vec3(glm::inverse(mParent->LocalToWorld()) * glm::vec4(world, 1.0f)));
    } else {
        SetLocalPosition(world);
    }
}

glm::quat Node::ParentRotation() const {
    return mParent ? mParent->Rotation() : glm::quat(1, 0, 0, 0);
}
// Multiplies quaternions up the parent chain instead of extracting them from the world matrix, so
// scale cannot distort the result.
glm::quat Node::Rotation() const {
    return ParentRotation() * mLocalRotation;
}
void Node::SetRotation(const glm::quat& world) {
    // Normalizing keeps rounding errors from building up over repeated turns.
    SetLocalRotation(glm::normalize(glm::inverse(ParentRotation()) * world));
}
glm::vec3 Node::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Node::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Node::LossyScale() const {
    return mParent ? mParent->LossyScale() * mLocalScale : mLocalScale;
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Node::TransformDirection(const glm::vec3& local) const {
    return Rotation() * local;
}
glm::vec3 Node::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Node::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Node::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}

void Node::SetForward(const glm::vec3& worldDirection) {
    // A zero vector has no direction, and normalizing it would put NaN into the rotation.
    if (glm::dot(worldDirection, worldDirection) < 1e-12f) return;
    SetRotation(LookRotation(worldDirection));
}

void Node::RotateAround(const glm::vec3& worldPoint, const glm::vec3& axis, float degrees) {
    if (glm::dot(axis, axis) < 1e-12f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    const glm::vec3 p = Position();
    const glm::quat r = Rotation();
    // The offset from the point is turned along with the node: 90 degrees about +y through the
    // origin takes (0, 0, 1) to (1, 0, 0).
    SetPosition(worldPoint + q * (p - worldPoint));
    SetRotation(q * r);
}

// ---- Components ----

void Node::AddComponentImpl(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The back pointer and the registration come first because Activate reads the node and may run
    // Awake at once, before AddComponent returns.
    c.mNode = this;
    mComponents.push_back(std::move(component));
    mScene->RegisterComponent(c);
    if (mActiveInHierarchy) mScene->Activate(c);
}

}  // namespace hex
