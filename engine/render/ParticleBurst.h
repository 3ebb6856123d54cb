#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/random/Random.h"
#include "engine/render/Renderer.h"

namespace hex {

// A burst of small flat pieces (quads or hexagons) thrown out from the node when Play() is
// called: each with its own speed in a cone, gravity and drag, spin, lifetime, a colour from
// the palette fading from `startColor` to `endColor` over its life and a size running from
// `startSize` to `startSize * endSizeFactor`. Pieces move in world space (a burst does not
// follow its node after it is thrown) and face the camera; with `flutter` they also turn about
// their own axis, as confetti does. The settings' `Confetti()` preset is the win celebration's.
// Pieces are drawn as one object at the burst's centre, farthest first. Storage is sized on
// Play, so a running burst allocates nothing.
class ParticleBurst : public Renderer {
public:
    enum class Shape { Quad, Hexagon };

    struct Settings {
        int count = 24;
        float lifetimeMin = 0.6f, lifetimeMax = 1.0f;      // seconds
        float speedMin = 1.5f, speedMax = 3.0f;            // world units per second
        glm::vec3 direction{0.0f, 1.0f, 0.0f};             // cone axis (world space)
        float spreadDegrees = 45.0f;                       // cone half-angle; 180 throws all round
        glm::vec3 gravity{0.0f, -6.0f, 0.0f};              // world units per second squared
        float drag = 0.0f;                                 // fraction of speed lost per second
        float startSizeMin = 0.08f, startSizeMax = 0.14f;  // world units
        float endSizeFactor = 0.3f;
        float spinMin = -360.0f, spinMax = 360.0f;  // degrees per second
        bool flutter = false;
        std::vector<glm::vec4> palette{glm::vec4(1.0f)};  // one picked per piece
        glm::vec4 startColor{1.0f};                       // multiplies the palette colour
        glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
        Shape shape = Shape::Quad;
        bool useUnscaledTime = false;
        bool playOnStart = false;  // Play() on the component's first frame
        std::uint64_t seed = 0;    // 0: seeds from the shared random source at each Play
    };

    // Bright paper pieces thrown upwards in a wide cone, falling slowly while they flutter.
    static Settings Confetti();

    Settings settings;

    void Play();  // throws a new burst from the node's current world position
    void Stop();  // removes every piece at once
    bool IsAlive() const { return !mPieces.empty(); }
    int AliveCount() const { return static_cast<int>(mPieces.size()); }
    glm::vec3 PiecePosition(int index) const {
        return mPieces[static_cast<std::size_t>(index)].position;
    }

    void Collect(RenderPass3D& pass) override;

protected:
    void Start() override;
    void Update() override;

private:
    struct Piece {
        glm::vec3 position, velocity;
        glm::vec4 color;
        float age, lifetime, size, angle, spin, flutterPhase;
    };
    std::vector<Piece> mPieces;
    std::vector<glm::vec3> mScreen;  // per piece, scratch of one draw
    std::vector<int> mOrder;
    Random mRandom;
};

}  // namespace hex
