/*
 * Finds the nearest collider along a ray. Raycast normalises the direction, filters colliders by
 * state and layer, and hands each shape the best distance so far as its limit. The shapes solve
 * their own intersection and rely on that unit direction for distances in world units.
 */
#include "engine/scene/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace hex {

bool BoxCollider::Intersect(const Ray& ray, float maxDistance, float& distance,
                            glm::vec3& point) const {
    // Slab test in the node's local space, where the box is axis-aligned.
    const glm::mat4 toLocal = GetNode().WorldToLocal();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f)) - center;
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 half = glm::abs(size) * 0.5f;
    // Starting at zero makes a ray that begins inside the box hit at distance 0, and rejects a box
    // wholly behind the origin, whose tMax turns negative.
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so only the origin's place
        // between them decides.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        // For half 0.5, origin -2 and direction 1, the slab spans t = 1.5 to 2.5; a negative
        // direction gives them reversed, hence the swap.
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // The local parameter equals the world one: the direction was mapped by the same affine map.
    point = ray.origin + ray.direction * tMin;
    distance = tMin;
    return distance <= maxDistance;
}

bool SphereCollider::Intersect(const Ray& ray, float maxDistance, float& distance,
                               glm::vec3& point) const {
    const glm::vec3 c = GetNode().TransformPoint(center);
    const glm::vec3 s = glm::abs(GetNode().LossyScale());
    const float r = radius * std::max({s.x, s.y, s.z});
    const glm::vec3 oc = ray.origin - c;
    const float b = glm::dot(oc, ray.direction);
    const float cc = glm::dot(oc, oc) - r * r;
    // Quadratic with a unit direction, so its leading factor is 1. Five units before a sphere of
    // radius 1: b = -5, cc = 24, disc = 1, and the roots are 4 and 6.
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    float t = -b - root;
    if (t < 0.0f) t = -b + root;  // origin inside the sphere
    if (t < 0.0f || t > maxDistance) return false;
    distance = t;
    point = ray.origin + ray.direction * t;
    return true;
}

bool Raycast(const Scene& scene, const Ray& ray, float maxDistance, std::uint32_t layerMask,
             RaycastHit& hit) {
    // A zero-length direction cannot be normalised.
    if (glm::dot(ray.direction, ray.direction) < 1e-12f) return false;
    const Ray unit{ray.origin, glm::normalize(ray.direction)};
    bool found = false;
    float best = maxDistance;
    for (Collider* c : scene.Colliders()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if ((Layers::MaskOf(c->GetNode().Layer()) & layerMask) == 0) continue;
        float distance;
        glm::vec3 point;
        // Shapes accept a hit exactly at the limit, so `!found` admits one at maxDistance, while
        // the strict comparison keeps the earlier collider on a tie.
        if (c->Intersect(unit, best, distance, point) && (!found || distance < best)) {
            found = true;
            best = distance;
            hit.node = c->GetNode().Handle();
            hit.collider = c;
            hit.point = point;
            hit.distance = distance;
        }
    }
    return found;
}

}  // namespace hex
