#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Material;

// The loading overlay of the main scene: a full-screen image whose repeating pattern scrolls
// diagonally while a level loads. The component sits on the overlay object; the pattern is the
// texture of the image's material, moved by tweening the material's texture offset, and the
// image shows the material's offset and scale as its uv rectangle each frame.
class GlobalLoading : public Component {
public:
    static constexpr double kScrollSeconds = 3.0;       // one pass of the pattern
    static constexpr float kPatternCellsAcross = 3.0f;  // texture repeats across the width

    NodeHandle m_tLoadingBg;  // the node of the full-screen image (a RawImage)

    // The image's material: the one given at build time, or a plain one made on first use.
    Material& mat();
    void SetMaterial(std::shared_ptr<Material> material) { mMat = std::move(material); }

    // Shows the overlay and (re)starts the scroll: offset (0, 0), scale (3, 3 x height / width)
    // so that the pattern keeps square cells, then the offset runs to (-1, -1) over 3 s,
    // restarting without end.
    void PlayAnim();
    // Hides the overlay at once; the scroll stays on the material until the next PlayAnim.
    void FadeOut();

    bool IsShowing() const;  // the overlay object is active

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Material> mMat;
};

}  // namespace hex
