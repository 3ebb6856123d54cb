#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace hex {

class RenderPass3D;

// Base of everything a camera draws in 3D: mesh renderers, 3D labels, trails and particle
// bursts. A renderer draws while it is active and enabled, on its node's layer (a camera draws
// the layers of its culling mask), with its material: the shared one, or its own instance once
// GetMaterial() has been asked for (as a tile changes its render queue without touching the
// other tiles of its colour).
//
// Enabled renderers are kept in a process-wide list that the camera passes walk; each renderer
// has a creation sequence number that breaks ties of the painter's sort, so equal depths keep a
// stable order from frame to frame.
class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    const std::shared_ptr<Material>& SharedMaterial() const { return mShared; }
    void SetSharedMaterial(std::shared_ptr<Material> material);  // drops an instance
    // This renderer's own material: a copy of the shared one made on the first call (a white
    // default when there is none), used for drawing from then on.
    Material& GetMaterial();
    bool HasMaterialInstance() const { return mInstance != nullptr; }
    // The material drawing uses: the instance, else the shared one, else a white default.
    const Material& DrawMaterial() const;

    int sortingOrder = 0;  // within one render queue, higher orders are drawn later

    std::uint64_t Sequence() const { return mSequence; }

    // Adds this renderer's drawing for the pass's current view (see RenderPass3D).
    virtual void Collect(RenderPass3D& pass) = 0;

    // Every renderer that is active and enabled, in no particular order.
    static const std::vector<Renderer*>& Enabled();

protected:
    // Subclasses that override these call them first.
    void OnEnable() override { List(); }
    void OnDisable() override { Unlist(); }

private:
    void List();
    void Unlist();

    std::shared_ptr<Material> mShared;
    std::shared_ptr<Material> mInstance;
    std::uint64_t mSequence;
    std::size_t mEnabledIndex = kNotListed;
    static constexpr std::size_t kNotListed = ~std::size_t{0};
};

}  // namespace hex
