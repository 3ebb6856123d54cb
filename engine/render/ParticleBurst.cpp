/*
 * Simulates thrown pieces on the CPU and draws them as flat polygons in screen space. Emitting
 * fixes each piece's random traits and appends it to one list; the frame update ages, moves and
 * compacts that list; collecting projects it, sorts it by depth and writes all the polygons as a
 * single item of the pass. Gravity, drag, fading, end size and outline are read from the settings
 * every frame, so changing them affects pieces already in flight, while speed, lifetime, start
 * size and palette colour are settled at the throw.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameTime.h"
#include "engine/render/RenderPass3D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace hex {
namespace {

constexpr float kDegToRad = 0.017453292f;

// A unit vector within `halfAngle` radians of `axis`, uniform over the cap's area.
glm::vec3 RandomInCone(Random& random, const glm::vec3& axis, float halfAngle) {
    // A zero axis cannot be normalised, so it falls back to straight up.
    const glm::vec3 a = glm::length(axis) > 0.0f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    const float cosMax = std::cos(std::clamp(halfAngle, 0.0f, 3.14159265f));
    // Equal steps in the cosine cover equal areas of a sphere, so the cosine is drawn evenly
    // rather than the angle, which would crowd pieces around the axis. For a half-angle of 45
    // degrees cosMax is 0.7071, and a draw of 0.5 gives 0.8536, about 31 degrees off the axis.
    const float cosT = 1.0f - random.Value() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random.Value() * 6.2831853f;
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero and could not be normalised. u, v and the axis then form a perpendicular frame.
    const glm::vec3 helper = std::fabs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, a));
    const glm::vec3 v = glm::cross(a, u);
    return a * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

bool IsSprite(ParticleBurst::Shape shape) {
    return shape == ParticleBurst::Shape::Glow || shape == ParticleBurst::Shape::Spark ||
           shape == ParticleBurst::Shape::Chip;
}

// The edges may be given in falling order to get a falling ramp: Smooth(1.0, 0.8, x) is 0 at x =
// 1, 0.5 at 0.9 and 1 at 0.8. They must differ, since their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A sprite of `size` x `size` texels from a function of the point in [-1, 1]^2 (y down) to
// (grey level, opacity); white is tinted by the piece's colour when drawn.
std::shared_ptr<Texture> PaintSprite(int size, float (*grey)(glm::vec2),
                                     float (*alpha)(glm::vec2)) {
    Bitmap image;
    image.Resize(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres, so the picture is symmetric: with 48 texels the first lies
            // at -0.979 and the last at 0.979.
            const glm::vec2 p(
                (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f,
                (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            const auto g =
                static_cast<std::uint8_t>(std::clamp(grey(p), 0.0f, 1.0f) * 255.0f + 0.5f);
            const auto a =
                static_cast<std::uint8_t>(std::clamp(alpha(p), 0.0f, 1.0f) * 255.0f + 0.5f);
            image.Set(x, y, Rgba8{g, g, g, a});
        }
    return std::make_shared<Texture>(std::move(image), true);
}

// Distance of p from the centre in the hexagon's own measure: 1 on the rim (corners on +-x).
float HexRadius(glm::vec2 p) {
    // Folding by symmetry into one quadrant leaves two edges to test, the flat one and the slanted
    // one. Both (1, 0), a corner, and (0, 0.866), the middle of the flat edge, give 1.
    const float ax = std::fabs(p.x), ay = std::fabs(p.y);
    return std::max(ay / 0.8660254f, (ax * 0.8660254f + ay * 0.5f) / 0.8660254f);
}

}  // namespace

// Each sprite is painted once and shared by all bursts of that shape; the pointers are never
// deleted, so no destructor runs for them at exit.
std::shared_ptr<Texture> ParticleBurst::SpriteTexture(Shape shape) {
    // Made on first use and kept for the run: they may still sit on a device at exit.
    static std::shared_ptr<Texture>* glow = nullptr;
    static std::shared_ptr<Texture>* spark = nullptr;
    static std::shared_ptr<Texture>* chip = nullptr;
    switch (shape) {
        case Shape::Glow:
            if (!glow)
                glow = new std::shared_ptr<Texture>(PaintSprite(
                    48, [](glm::vec2) { return 1.0f; },
                    [](glm::vec2 p) {
                        // Capping at 1 keeps the corners beyond the circle clear; otherwise the
                        // squared falloff would rise again there. Opacity is 1 at the centre and
                        // about 0.28 halfway out.
                        const float r2 = std::min(1.0f, glm::dot(p, p));
                        return (1.0f - r2) * (1.0f - r2) * (0.35f + 0.65f * std::exp(-6.0f * r2));
                    }));
            return *glow;
        case Shape::Spark:
            if (!spark)
                spark = new std::shared_ptr<Texture>(PaintSprite(
                    48, [](glm::vec2) { return 1.0f; },
                    [](glm::vec2 p) {
                        // Two thin rays across a bright core, fading to the rim.
                        const float ax = std::fabs(p.x), ay = std::fabs(p.y);
                        // Each ray is thin across its axis and fades linearly along it. On the x
                        // axis at 0.5 the rays give about 0.45 and the core 0.11, so the opacity
                        // is 0.56.
                        const float rays = std::exp(-ay * 14.0f) * (1.0f - ax) +
                                           std::exp(-ax * 14.0f) * (1.0f - ay);
                        const float r2 = glm::dot(p, p);
                        const float core = std::exp(-r2 * 9.0f);
                        return std::min(1.0f, rays * 0.9f + core) *
                               Smooth(1.0f, 0.8f, std::sqrt(r2));
                    }));
            return *spark;
        case Shape::Chip:
            if (!chip)
                chip = new std::shared_ptr<Texture>(PaintSprite(
                    40,
                    [](glm::vec2 p) {
                        // Lit from the top left: a bright bevel there, a darker one opposite.
                        const float r = HexRadius(p);
                        const float rim = Smooth(0.62f, 0.82f, r);
                        // The light runs along the diagonal: at (-0.5, -0.5) side is 0.85 and a
                        // full rim brightens the face by 0.04, while at (0.5, 0.5) side is 0.15
                        // and it darkens by 0.18.
                        const float side =
                            std::clamp(0.5f - 0.5f * (p.x + p.y) * 0.7071f, 0.0f, 1.0f);
                        const float face = 0.86f + 0.14f * (1.0f - r);
                        return face + rim * (side * 0.3f - 0.22f);
                    },
                    [](glm::vec2 p) { return Smooth(0.98f, 0.86f, HexRadius(p)); }));
            return *chip;
        case Shape::Quad:
        case Shape::Hexagon:
            break;
    }
    return nullptr;
}

ParticleBurst::Settings ParticleBurst::Confetti() {
    Settings s;
    s.count = 80;
    s.lifetimeMin = 1.6f;
    s.lifetimeMax = 2.4f;
    s.speedMin = 4.0f;
    s.speedMax = 7.0f;
    s.direction = {0.0f, 1.0f, 0.0f};
    s.spreadDegrees = 35.0f;
    s.gravity = {0.0f, -5.0f, 0.0f};
    // Gravity of 5 against drag of 1.2 levels the fall off at about 5 / 1.2 = 4.2 units per
    // second.
    s.drag = 1.2f;
    s.startSizeMin = 0.1f;
    s.startSizeMax = 0.16f;
    s.endSizeFactor = 1.0f;
    s.spinMin = -540.0f;
    s.spinMax = 540.0f;
    s.flutter = true;
    s.palette = {{0.98f, 0.30f, 0.35f, 1.0f}, {1.0f, 0.78f, 0.15f, 1.0f},
                 {0.25f, 0.80f, 0.40f, 1.0f}, {0.20f, 0.60f, 1.0f, 1.0f},
                 {0.75f, 0.35f, 1.0f, 1.0f},  {1.0f, 0.55f, 0.80f, 1.0f}};
    s.startColor = glm::vec4(1.0f);
    // White with zero alpha leaves the palette colour alone and fades only the opacity.
    // `fadeStart` keeps its default of 0, so fading begins at the throw.
    s.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    s.shape = Shape::Quad;
    return s;
}

// Reseeds before emitting, so with unchanged settings a nonzero seed repeats the same throw.
// Pieces still in flight from an earlier burst are kept.
void ParticleBurst::Play() {
    mRandom.Seed(settings.seed != 0 ? settings.seed : Random::Shared().Next());
    mSeeded = true;
    Emit(GetNode().Position(), settings.count);
}

// The two drawing arrays grow along with the pieces, because Collect resizes them to the piece
// count. This reserves room only and does not limit later throws.
void ParticleBurst::Reserve(int pieces) {
    const auto n = static_cast<std::size_t>(std::max(0, pieces));
    mPieces.reserve(n);
    mScreen.reserve(n);
    mOrder.reserve(n);
}

void ParticleBurst::Emit(const glm::vec3& origin, int count, const glm::vec4& tint) {
    const Settings& s = settings;
    // Covers an Emit that comes before any Play; later emissions carry on the same random
    // sequence.
    if (!mSeeded) {
        mRandom.Seed(s.seed != 0 ? s.seed : Random::Shared().Next());
        mSeeded = true;
    }
    // A main texture already on the material wins, so the built-in sprite is only a default.
    if (IsSprite(s.shape) && !DrawMaterial().mainTexture)
        GetMaterial().mainTexture = SpriteTexture(s.shape);
    count = std::max(0, count);
    std::size_t total = mPieces.size() + static_cast<std::size_t>(count);
    if (s.capacity > 0) {
        // Storage once, at full size; what does not fit is not thrown.
        const auto cap = static_cast<std::size_t>(s.capacity);
        total = std::min(total, cap);
        // With 90 alive, a capacity of 100 and 24 asked for, total becomes 100 and 10 are thrown.
        // The inner min stops the unsigned subtraction from wrapping when more pieces are alive
        // than the capacity now allows; the count is then 0.
        count = static_cast<int>(total - std::min(total, mPieces.size()));
        if (mPieces.capacity() < cap) {
            mPieces.reserve(cap);
            mScreen.reserve(cap);
            mOrder.reserve(cap);
        }
    }
    mPieces.reserve(total);
    mScreen.reserve(total);
    mOrder.reserve(total);
    // Adding, removing or reordering the random draws in this loop changes what a given seed
    // throws.
    for (int i = 0; i < count; ++i) {
        Piece p;
        p.position = origin;
        p.velocity = RandomInCone(mRandom, s.direction, s.spreadDegrees * kDegToRad) *
                     mRandom.Range(s.speedMin, s.speedMax);
        // The index needs the integer Range to leave out its upper bound. An empty palette means
        // white and takes no draw.
        p.color = tint * (s.palette.empty() ? glm::vec4(1.0f)
                                            : s.palette[static_cast<std::size_t>(mRandom.Range(
                                                  0, static_cast<int>(s.palette.size())))]);
        p.age = 0.0f;
        // Collect divides by the lifetime, so it is kept above zero.
        p.lifetime = std::max(1e-3f, mRandom.Range(s.lifetimeMin, s.lifetimeMax));
        p.size = mRandom.Range(s.startSizeMin, s.startSizeMax);
        p.angle = mRandom.Range(0.0f, 360.0f);
        p.spin = mRandom.Range(s.spinMin, s.spinMax);
        p.flutterPhase = mRandom.Range(0.0f, 6.2831853f);
        mPieces.push_back(p);
    }
}

void ParticleBurst::Stop() {
    // Clearing keeps the vector's storage, so the next throw can reuse it.
    mPieces.clear();
}

void ParticleBurst::Start() {
    if (settings.playOnStart) Play();
}

void ParticleBurst::Update() {
    if (mPieces.empty()) return;
    const float dt = static_cast<float>(settings.useUnscaledTime ? Time::UnscaledDeltaTime()
                                                                 : Time::DeltaTime());
    // The floor at 0 matters on long frames: once drag * dt passes 1, the factor would turn
    // negative and throw pieces backwards. Drag 1.2 over 0.016 s keeps about 0.981 of the speed.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    std::size_t alive = 0;
    for (Piece& p : mPieces) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + settings.gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        // `alive` never runs ahead of the piece being read, so compacting in place overwrites only
        // entries already handled. The indices of later pieces shift down when one dies.
        mPieces[alive++] = p;  // keeps the order of the survivors
    }
    mPieces.resize(alive);
}

void ParticleBurst::Collect(RenderPass3D& pass) {
    if (mPieces.empty()) return;
    const CameraView& view = pass.View();
    const std::size_t n = mPieces.size();
    mScreen.resize(n);
    mOrder.resize(n);
    float depth = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Drops w without dividing and later uses one pixelsPerUnit for every depth, which fits a
        // projection without perspective.
        mScreen[i] = glm::vec3(view.worldToScreen * glm::vec4(mPieces[i].position, 1.0f));
        mOrder[i] = static_cast<int>(i);
        depth += mScreen[i].z;
    }
    // The item's sort depth is the mean over every piece, including those the clip test below
    // skips.
    depth /= static_cast<float>(n);
    // Sorts indices, not pieces, so the public piece indices stay as they were. Larger z is
    // farther and goes first, letting nearer translucent pieces blend over it.
    std::sort(mOrder.begin(), mOrder.end(), [this](int a, int b) {
        return mScreen[static_cast<std::size_t>(a)].z > mScreen[static_cast<std::size_t>(b)].z;
    });

    const Material& material = DrawMaterial();
    const bool hexagon = settings.shape == Shape::Hexagon;
    const int corners = hexagon ? 6 : 4;
    // Stopping short of 1 keeps the divisor 1 - fadeStart above zero. With fadeStart 0.5, a piece
    // at 0.75 of its life is half faded.
    const float fadeStart = std::clamp(settings.fadeStart, 0.0f, 0.999f);
    pass.BeginScreenItem(material, sortingOrder, Sequence(), depth);
    int base = 0;
    for (int index : mOrder) {
        const Piece& p = mPieces[static_cast<std::size_t>(index)];
        const glm::vec3& s = mScreen[static_cast<std::size_t>(index)];
        // Skipping comes before any vertex is added, so `base` still matches the number of
        // vertices written to this item.
        if (s.z < view.nearClip || s.z > view.farClip) continue;
        const float life = p.age / p.lifetime;
        const float size = p.size * (1.0f + (settings.endSizeFactor - 1.0f) * life);
        const float half = 0.5f * size * view.pixelsPerUnit;
        const float fade = std::max(0.0f, life - fadeStart) / (1.0f - fadeStart);
        const glm::vec4 c =
            p.color * (settings.startColor + (settings.endColor - settings.startColor) * fade) *
            material.color;
        const Rgba8 color = ToRgba8(c);
        const float a = p.angle * kDegToRad;
        // Flutter squeezes the piece along one axis as if it turned about it.
        const float squeeze =
            settings.flutter ? std::fabs(std::cos(p.flutterPhase + p.age * 9.0f)) * 0.85f + 0.15f
                             : 1.0f;
        // The piece's two half axes in pixels, turned by its angle. Only the second is squeezed,
        // to between 0.15 and 1 of its length, so a fluttering piece never thins to a line.
        const glm::vec2 ax = glm::vec2(std::cos(a), std::sin(a)) * half;
        const glm::vec2 ay = glm::vec2(-std::sin(a), std::cos(a)) * half * squeeze;
        const glm::vec2 centre(s);
        for (int k = 0; k < corners; ++k) {
            glm::vec2 local;
            if (hexagon) {
                const float t = static_cast<float>(k) * 1.0471976f;
                local = {std::cos(t), std::sin(t)};
            } else {
                // Runs round the square as (-1, -1), (1, -1), (1, 1), (-1, 1), so uv goes (0, 0),
                // (1, 0), (1, 1), (0, 1) and the sprite turns with the piece.
                local = {(k == 0 || k == 3) ? -1.0f : 1.0f, k < 2 ? -1.0f : 1.0f};
            }
            const glm::vec2 uv = local * 0.5f + 0.5f;
            pass.AddScreenVertex({centre + ax * local.x + ay * local.y, color, uv});
        }
        // A fan from the first corner: two triangles for a quad, four for a hexagon.
        for (int k = 1; k + 1 < corners; ++k) pass.AddScreenTriangle(base, base + k, base + k + 1);
        base += corners;
    }
    pass.EndScreenItem();
}

}  // namespace hex
