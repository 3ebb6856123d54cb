#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace hex {

// Draws one mesh with the renderer's material at its node's transform: a tile, a cell plate,
// the board's background quad. The mesh is shared (many tiles draw one prism mesh).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<const Mesh> mesh,
                          std::shared_ptr<Material> material = nullptr)
        : mMesh(std::move(mesh)) {
        SetSharedMaterial(std::move(material));
    }

    const std::shared_ptr<const Mesh>& GetMesh() const { return mMesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mMesh = std::move(mesh); }

    void Collect(RenderPass3D& pass) override;

    // Ordered exactly against the solids it overlaps rather than by its centre: for a
    // translucent shell around a stack (ice on a heap), drawn after what is inside it and
    // before what stands in front of it.
    bool orderExactly = false;

private:
    std::shared_ptr<const Mesh> mMesh;
};

}  // namespace hex
