/*
 * Hands the renderer's mesh, material, transform and sort keys to the 3D pass; without a mesh it
 * adds nothing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderPass3D.h"
#include "engine/scene/Node.h"

namespace hex {

void MeshRenderer::Collect(RenderPass3D& pass) {
    if (!mMesh) return;
    pass.AddMesh(*mMesh, DrawMaterial(), GetNode().LocalToWorld(), sortingOrder, Sequence(),
                 orderExactly);
}

}  // namespace hex
