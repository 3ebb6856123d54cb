#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace hex {

// The breaking-board effect: plank pieces (children with box colliders) that are thrown up and
// apart as by a small explosion at each piece, fall under gravity, and are gone after 1 s.
class BoardCrack : public Component {
public:
    static constexpr float kExplosionForce = 200.0f;
    static constexpr float kUpwardsModifier = 0.5f;
    static constexpr float kLifeSeconds = 1.0f;
    static constexpr float kGravity = -9.81f;

    void Play();
    bool IsPlaying() const { return mPlaying; }

protected:
    void Update() override;

private:
    struct Piece {
        NodeHandle node;
        glm::vec3 velocity{0.0f};
        glm::vec3 spinAxis{1.0f, 0.0f, 0.0f};
        float spinDegreesPerSecond = 0.0f;
    };
    std::vector<Piece> mPieces;
    bool mPlaying = false;
};

}  // namespace hex
