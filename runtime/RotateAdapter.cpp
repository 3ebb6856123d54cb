/*
 * Sets the box's transform relative to its parent, so the board root's own movement carries it
 * along.
 */
#include "runtime/RotateAdapter.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace hex {

void RotateAdapter::InitSize(const glm::vec3& localPosition, const glm::vec3& localScale) {
    GetNode().SetLocalPosition(localPosition);
    GetNode().SetLocalScale(localScale);
}

MeshRenderer* RotateAdapter::MeshRendererOf() const {
    // Looked up per call, not cached.
    return GetNode().GetComponent<MeshRenderer>();
}

}  // namespace hex
