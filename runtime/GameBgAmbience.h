#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

class Material;

// The depth over the level's background, whatever its skin: a vignette that darkens the edges
// of the view and a few soft motes of light drifting slowly upwards in front of the background
// and behind the board. Both are held in the camera's view plane every frame (they follow zoom
// and turns), so nothing is re-baked; a frame only moves a few nodes and sets a few colours.
// Lives on the background object; its nodes sit beside it under the level and go with it.
class GameBgAmbience : public Component {
public:
    static constexpr int kMotes = 12;
    static constexpr int kVignetteQueue = 1001;
    static constexpr int kMoteQueue = 1002;

    // The vignette node, null before the first frame.
    Node* Vignette() const { return mVignette.Get(); }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Mote {
        NodeHandle node;
        std::shared_ptr<Material> material;
        glm::vec2 start{0.0f};  // place in the view, -0.5..0.5 each way
        float speed = 0.0f;     // view heights per second
        float size = 0.0f;      // in view heights
        float phase = 0.0f;
    };

    NodeHandle mVignette;
    std::array<Mote, kMotes> mMotes;
};

}  // namespace hex
