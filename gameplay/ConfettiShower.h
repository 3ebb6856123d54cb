#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/random/Random.h"
#include "engine/ui/Graphic.h"

namespace hex {

class Sprite;

// The win's paper confetti over the interface: shaded strips and discs thrown from a point, that
// tumble (their face turns towards and away from the viewer, so they flash light and dark and
// thin out edge-on), spin, sway as they fall against the air and fade at the end of their life.
// A fixed pool of pieces simulated and drawn in one mesh: a burst and every frame after it run
// without allocating. Positions are in the graphic's own local plane (canvas units, y up).
class ConfettiShower : public Graphic {
public:
    static constexpr int kCapacity = 256;

    ConfettiShower();
    ~ConfettiShower() override;

    // Throws `count` pieces from `origin` (local units); `aim` is the mean direction of the
    // throw (it need not be normalised: its length scales the speed, 1 = a full-screen burst).
    // Pieces beyond the pool's room are not thrown.
    void Burst(glm::vec2 origin, int count, glm::vec2 aim);
    int LiveCount() const;
    void Clear();

    struct Piece {
        glm::vec2 position{0.0f};
        glm::vec2 velocity{0.0f};
        glm::vec2 size{0.0f};  // width and length at full scale
        glm::vec3 colour{1.0f};
        float angle = 0.0f, spin = 0.0f;     // degrees, degrees per second
        float flip = 0.0f, flipRate = 0.0f;  // tumble phase, radians per second
        float sway = 0.0f, swayRate = 0.0f;  // side-to-side phase while falling
        float age = 0.0f, life = 0.0f;       // seconds; live while age < life
        bool disc = false;
    };
    const std::array<Piece, kCapacity>& Pieces() const { return mPieces; }
    // The colour a piece is drawn in now (shading by its tumble, fade by its age).
    static glm::vec4 Shade(const Piece& piece);
    // Its half extents on screen now (the tumble narrows its length, the start pops it in).
    static glm::vec2 HalfExtents(const Piece& piece);

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;
    bool HitTest(glm::vec2, const UiRect&) const override { return false; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::array<Piece, kCapacity> mPieces{};
    int mLive = 0;
    Random mRandom;
    std::shared_ptr<Sprite> mSprite;  // a shaded strip and a shaded disc side by side
};

}  // namespace hex
