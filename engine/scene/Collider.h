#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

// A ray in world space; `direction` need not be normalised.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A shape on a node that ray casts can hit. Only colliders that are active and enabled count.
class Collider : public Component {
public:
    // Nearest hit of `ray` (normalised direction) within `maxDistance`: distance and world point.
    virtual bool Intersect(const Ray& ray, float maxDistance, float& distance,
                           glm::vec3& point) const = 0;
};

// An oriented box: `center` and `size` in the node's local space, turned and scaled with it.
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool Intersect(const Ray& ray, float maxDistance, float& distance,
                   glm::vec3& point) const override;
};

// A sphere: `center` in local space; `radius` scaled by the node's largest world scale axis.
class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    bool Intersect(const Ray& ray, float maxDistance, float& distance,
                   glm::vec3& point) const override;
};

// The result of a ray cast.
struct RaycastHit {
    NodeHandle node;               // the node whose collider was hit
    Collider* collider = nullptr;  // valid for the current frame
    glm::vec3 point{0.0f};         // world point of the hit
    float distance = 0.0f;         // from the ray origin, in world units
};

class Scene;

// Casts `ray` against the colliders of `scene` on the layers in `layerMask`; fills `hit` with the
// nearest one within `maxDistance` and answers whether anything was hit.
bool Raycast(const Scene& scene, const Ray& ray, float maxDistance, std::uint32_t layerMask,
             RaycastHit& hit);

}  // namespace hex
