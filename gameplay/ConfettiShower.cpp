#include "gameplay/ConfettiShower.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/FrameTime.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMeshBuilder.h"

namespace hex {
namespace {

// Air and gravity in canvas units: a throw from a lower corner rises to about the middle of a
// portrait screen and the pieces then drift down at paper speed, swaying.
constexpr float kGravity = 1300.0f;
constexpr float kDrag = 1.6f;       // per second, on the whole velocity
constexpr float kFallMin = 200.0f;  // the slowest and fastest settled fall
constexpr float kFallMax = 320.0f;
constexpr float kSwayAmplitude = 90.0f;  // side speed of the sway at full fall
constexpr float kPopSeconds = 0.12f;     // a new piece grows to its size
constexpr float kFadeShare = 0.3f;       // the last part of its life a piece fades out in
constexpr float kMaxStep = 0.05f;        // a long frame is simulated as at most this long

// The palette: bright, distinct hues that read against the warm background and the board.
constexpr glm::vec3 kPalette[] = {
    {1.0f, 0.34f, 0.40f}, {1.0f, 0.78f, 0.20f}, {0.32f, 0.82f, 0.44f}, {0.30f, 0.64f, 1.0f},
    {0.76f, 0.48f, 1.0f}, {1.0f, 0.55f, 0.22f}, {0.28f, 0.86f, 0.86f}, {1.0f, 0.96f, 0.88f},
};

// The atlas: a strip in the left 40 x 64 pixels, a disc of radius 22 round (72, 32).
constexpr int kAtlasW = 96, kAtlasH = 64;
constexpr glm::vec4 kStripUv{0.0f, 0.0f, 40.0f / kAtlasW, 1.0f};
constexpr glm::vec4 kDiscUv{48.0f / kAtlasW, 6.0f / kAtlasH, 1.0f, 58.0f / kAtlasH};

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Paper lit from the upper left: lighter there, a soft gloss band across, a slightly darker
// rim, and edges that fade over about a pixel and a half (no stair steps when it turns).
Bitmap PaintAtlas() {
    Bitmap image;
    image.Resize(kAtlasW, kAtlasH);
    for (int y = 0; y < kAtlasH; ++y)
        for (int x = 0; x < kAtlasW; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float inside, light, gloss;
            if (x < 40) {
                // Rounded rectangle 40 x 64, corner radius 6, a pixel of margin.
                const glm::vec2 half(19.0f, 31.0f);
                const glm::vec2 q = glm::abs(p - glm::vec2(20.0f, 32.0f)) - half + 6.0f;
                const float d = glm::length(glm::max(q, 0.0f)) +
                                std::min(std::max(q.x, q.y), 0.0f) - 6.0f;  // < 0 inside
                inside = 1.0f - Smooth(-1.2f, 0.6f, d);
                const glm::vec2 uv(p.x / 40.0f, p.y / 64.0f);
                light =
                    0.86f - 0.2f * (0.45f * uv.x + 0.55f * uv.y) - 0.1f * Smooth(-4.0f, 0.0f, d);
                const float band = (0.7f * uv.x + 0.5f * uv.y - 0.38f) / 0.09f;
                gloss = 0.55f * std::exp(-band * band);
            } else {
                const glm::vec2 o = (p - glm::vec2(72.0f, 32.0f)) / 22.0f;
                const float d = (glm::length(o) - 1.0f) * 22.0f;
                inside = 1.0f - Smooth(-1.2f, 0.6f, d);
                light = 0.8f - 0.16f * glm::dot(o, glm::vec2(0.6f, 0.8f)) -
                        0.1f * Smooth(-4.0f, 0.0f, d);
                const glm::vec2 spot = o - glm::vec2(-0.35f, -0.35f);
                gloss = 0.6f * std::exp(-glm::dot(spot, spot) / 0.05f);
            }
            const float v = std::clamp(light + gloss, 0.0f, 1.0f);
            image.Set(x, y, ToRgba8({v, v, v, std::clamp(inside, 0.0f, 1.0f)}));
        }
    return image;
}

}  // namespace

ConfettiShower::ConfettiShower() : mRandom(0x5eedc0f1u) {}
ConfettiShower::~ConfettiShower() = default;

void ConfettiShower::Awake() {
    Graphic::Awake();
    mRaycastTarget = false;
    // One atlas shared by every shower.
    static std::shared_ptr<Sprite> atlas = Sprite::FromBitmap(PaintAtlas());
    mSprite = atlas;
}

void ConfettiShower::Burst(glm::vec2 origin, int count, glm::vec2 aim) {
    const float strength = glm::length(aim);
    if (count <= 0 || strength <= 0.0f) return;
    const float heading = std::atan2(aim.y, aim.x);
    std::size_t slot = 0;
    for (int i = 0; i < count; ++i) {
        while (slot < mPieces.size() && mPieces[slot].age < mPieces[slot].life) ++slot;
        if (slot == mPieces.size()) return;
        Piece& p = mPieces[slot];
        const float angle = heading + mRandom.Range(-0.42f, 0.42f);
        const float speed = strength * mRandom.Range(1500.0f, 2500.0f);
        p.position = origin + glm::vec2(mRandom.Range(-12.0f, 12.0f), mRandom.Range(-12.0f, 12.0f));
        p.velocity = speed * glm::vec2(std::cos(angle), std::sin(angle));
        p.disc = mRandom.Range(0, 5) == 0;
        p.size = p.disc ? glm::vec2(mRandom.Range(18.0f, 24.0f))
                        : glm::vec2(mRandom.Range(15.0f, 21.0f), mRandom.Range(28.0f, 40.0f));
        p.colour = kPalette[static_cast<std::size_t>(mRandom.Range(0, 8))];
        p.angle = mRandom.Range(0.0f, 360.0f);
        p.spin = mRandom.Range(150.0f, 520.0f) * (mRandom.Range(0, 2) == 0 ? -1.0f : 1.0f);
        p.flip = mRandom.Range(0.0f, 6.2832f);
        p.flipRate = mRandom.Range(3.0f, 7.0f);
        p.sway = mRandom.Range(0.0f, 6.2832f);
        p.swayRate = mRandom.Range(2.5f, 4.5f);
        p.age = 0.0f;
        p.life = mRandom.Range(2.6f, 3.6f);
        ++mLive;
    }
}

int ConfettiShower::LiveCount() const {
    return mLive;
}

void ConfettiShower::Clear() {
    for (Piece& p : mPieces) p.age = p.life = 0.0f;
    mLive = 0;
}

void ConfettiShower::Update() {
    if (mLive == 0) return;
    const float dt = std::min(static_cast<float>(Time::UnscaledDeltaTime()), kMaxStep);
    if (dt <= 0.0f) return;
    const float keep = std::exp(-kDrag * dt);
    const float settle = 1.0f - std::exp(-5.0f * dt);
    int live = 0;
    for (Piece& p : mPieces) {
        if (p.age >= p.life) continue;
        p.age += dt;
        if (p.age >= p.life) continue;
        ++live;
        // Paper meets more air the faster it falls: gravity fades out towards each piece's
        // own settled fall, and one thrown down faster slows to it.
        const float fall = kFallMin + (kFallMax - kFallMin) * (p.swayRate - 2.5f) * 0.5f;
        if (p.velocity.y >= 0.0f) {
            p.velocity.y -= kGravity * dt;
        } else {
            const float r = p.velocity.y / fall;
            p.velocity.y -= kGravity * dt * std::max(0.0f, 1.0f - r * r);
        }
        p.velocity *= keep;
        if (p.velocity.y < -fall) p.velocity.y += (-fall - p.velocity.y) * settle;
        const float falling = Smooth(0.0f, fall, -p.velocity.y);
        p.sway += p.swayRate * dt;
        p.position += p.velocity * dt;
        p.position.x += std::sin(p.sway) * kSwayAmplitude * falling * dt;
        p.angle += p.spin * dt;
        p.flip += p.flipRate * dt;
    }
    mLive = live;
}

glm::vec4 ConfettiShower::Shade(const Piece& p) {
    const float facing = std::cos(p.flip);
    // Front lit, back a little darker and cooler; edge-on pieces darker still; a glint when a
    // face turns square to the viewer.
    const float turn = std::fabs(facing);
    const float light = 0.66f + 0.34f * turn;
    glm::vec3 c = p.colour * light;
    if (facing < 0.0f) c *= glm::vec3(0.8f, 0.82f, 0.9f);
    const float glint = Smooth(0.93f, 1.0f, turn);
    c = glm::mix(c, glm::vec3(1.0f), 0.35f * glint);
    const float fadeStart = p.life * (1.0f - kFadeShare);
    const float alpha = Smooth(0.0f, 0.06f, p.age) * (1.0f - Smooth(fadeStart, p.life, p.age));
    return {c, alpha};
}

glm::vec2 ConfettiShower::HalfExtents(const Piece& p) {
    const float t = std::clamp(p.age / kPopSeconds, 0.0f, 1.0f);
    const float pop = 1.0f + 0.25f * std::sin(3.1416f * t) * (1.0f - t);  // a small overshoot
    const float scale = t * pop;
    const float turn = std::max(0.3f, std::fabs(std::cos(p.flip)));
    return {0.5f * p.size.x * scale, 0.5f * p.size.y * scale * turn};
}

void ConfettiShower::Populate(UiMeshBuilder& b, const UiRect& rect) {
    (void)rect;
    if (mLive == 0 || !mSprite || b.GetState().alpha <= 0.0f) return;
    const Sprite::Frame f = mSprite->Acquire(b.Device(), {kAtlasW, kAtlasH}, false);
    if (!f.ok) return;
    auto mapUv = [&f](const glm::vec4& r) {
        return glm::vec4(f.uv.x + (f.uv.z - f.uv.x) * r.x, f.uv.y + (f.uv.w - f.uv.y) * r.y,
                         f.uv.x + (f.uv.z - f.uv.x) * r.z, f.uv.y + (f.uv.w - f.uv.y) * r.w);
    };
    const glm::vec4 strip = mapUv(kStripUv), disc = mapUv(kDiscUv);
    b.BeginMesh(f.texture);
    int n = 0;
    for (const Piece& p : mPieces) {
        if (p.age >= p.life) continue;
        glm::vec4 colour = Shade(p);
        colour *= mColor;
        if (colour.a <= 0.0f) continue;
        const glm::vec2 h = HalfExtents(p);
        const float a = glm::radians(p.angle);
        const glm::vec2 ax(std::cos(a), std::sin(a)), ay(-ax.y, ax.x);
        const glm::vec2 dx = ax * h.x, dy = ay * h.y;
        const glm::vec4& uv = p.disc ? disc : strip;
        b.Vertex(p.position - dx + dy, {uv.x, uv.y}, colour);
        b.Vertex(p.position + dx + dy, {uv.z, uv.y}, colour);
        b.Vertex(p.position + dx - dy, {uv.z, uv.w}, colour);
        b.Vertex(p.position - dx - dy, {uv.x, uv.w}, colour);
        b.Triangle(n, n + 1, n + 2);
        b.Triangle(n, n + 2, n + 3);
        n += 4;
    }
}

}  // namespace hex
