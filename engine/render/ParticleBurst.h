#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/random/Random.h"
#include "engine/render/Renderer.h"

namespace hex {

class Texture;

// A burst of small pieces thrown out from the node when Play() is called (or from any point
// with Emit): each with its own speed in a cone, gravity and drag, spin, lifetime, a colour
// from the palette (times a tint given to Emit) fading from `startColor` to `endColor` over its
// life (after holding until `fadeStart`) and a size running from `startSize` to
// `startSize * endSizeFactor`. Pieces are flat quads or hexagons, or soft sprites (a round
// glow, a four-pointed spark, a shaded hexagonal chip with a soft rim) that the burst draws
// with textures of its own. Pieces move in world space (a burst does not follow its node after
// it is thrown) and face the camera; with `flutter` they also turn about their own axis, as
// confetti does. The settings' `Confetti()` preset is the win celebration's. Pieces are drawn
// as one object at the burst's centre, farthest first. Storage is sized on Play (or once, to
// `capacity`, after which pieces beyond it are not thrown), so a running burst allocates
// nothing.
class ParticleBurst : public Renderer {
public:
    enum class Shape { Quad, Hexagon, Glow, Spark, Chip };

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
        float fadeStart = 0.0f;  // share of its life a piece keeps `startColor` before fading
        int capacity = 0;        // > 0: at most this many pieces alive, storage made once
        Shape shape = Shape::Quad;
        bool useUnscaledTime = false;
        bool playOnStart = false;  // Play() on the component's first frame
        std::uint64_t seed = 0;    // 0: seeds from the shared random source at each Play
    };

    // Bright paper pieces thrown upwards in a wide cone, falling slowly while they flutter.
    static Settings Confetti();

    Settings settings;

    void Play();  // throws a new burst from the node's current world position
    // Throws `count` pieces from `origin` (world space), their palette colours times `tint`,
    // without reseeding: many emissions share one burst (and one draw).
    void Emit(const glm::vec3& origin, int count, const glm::vec4& tint = glm::vec4(1.0f));
    // Makes room for `pieces` at once (a burst that must not allocate once play starts).
    void Reserve(int pieces);
    // The texture a sprite shape is drawn with (nullptr for Quad and Hexagon); made once.
    static std::shared_ptr<Texture> SpriteTexture(Shape shape);
    void Stop();  // removes every piece at once
    bool IsAlive() const { return !mPieces.empty(); }
    int AliveCount() const { return static_cast<int>(mPieces.size()); }
    glm::vec3 PiecePosition(int index) const {
        return mPieces[static_cast<std::size_t>(index)].position;
    }
    glm::vec4 PieceColor(int index) const { return mPieces[static_cast<std::size_t>(index)].color; }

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
    bool mSeeded = false;
};

}  // namespace hex
