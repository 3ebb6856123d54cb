// The skins' pictures. Every picture is a function of the pixel's place, evaluated once per
// pixel when the texture is first asked for; the shapes are signed distances, anti-aliased over
// about a pixel.
//
// Tile coordinates: s is the place on the top cap with the cap's corners at s.x = +-1 (y down,
// as the texture's rows go); h(s) is the hexagon norm, 1 on the cap's rim.

#include "runtime/SkinArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "board/HexItemTypeExt.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace hex::SkinArt {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCos30 = 0.8660254f;
// The top cap is inset by the bevel: its corners sit this far out of the texture's half size.
constexpr float kCapScale = 0.94f;
constexpr float kTilePixel = 2.0f / (kTileTextureSize * kCapScale);  // one pixel in s units

using Vec3 = glm::vec3;
using Vec2 = glm::vec2;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Coverage of a shape at signed distance d, anti-aliased over `aa`.
float Fill(float d, float aa = kTilePixel) {
    return std::clamp(0.5f - d / aa, 0.0f, 1.0f);
}

float HexNorm(Vec2 s) {
    const Vec2 a = glm::abs(s);
    return std::max(kCos30 * a.x + 0.5f * a.y, a.y) / kCos30;
}

// Rim of the hexagon in distance units (negative inside), corners on +-x at radius r.
float HexShape(Vec2 s, float r) {
    return (HexNorm(s) - r) * kCos30;
}

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Ellipse(Vec2 p, Vec2 c, Vec2 r) {
    const Vec2 q = (p - c) / r;
    return (glm::length(q) - 1.0f) * std::min(r.x, r.y);
}

float Box(Vec2 p, Vec2 half, float round) {
    const Vec2 q = glm::abs(p) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

float Segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t);
}

// An equilateral triangle about the origin, a corner up (y down), half its side `r`.
float TriangleUp(Vec2 p, float r) {
    const float k = std::sqrt(3.0f);
    p.y = -p.y;
    p.x = std::fabs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0f) p = Vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0f;
    p.x -= std::clamp(p.x, -2.0f * r, 0.0f);
    return -glm::length(p) * (p.y < 0.0f ? -1.0f : 1.0f);
}

float Star5(Vec2 p, float r, float inner) {
    p.y = -p.y;  // the star's point up
    const Vec2 k1{0.809016994f, -0.587785252f};
    const Vec2 k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    const Vec2 ba = inner * Vec2(-k1.y, k1.x) - Vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side < 0.0f ? -1.0f : 1.0f);
}

// A heart about the origin, its point down (y down), about 0.75 wide.
float Heart(Vec2 p) {
    constexpr float k = 0.66f;
    Vec2 q = Vec2(std::fabs(p.x), -p.y) / k + Vec2(0.0f, 0.52f);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    float d;
    if (q.y + q.x > 1.0f) {
        d = std::sqrt(dot2(q - Vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    } else {
        d = std::sqrt(std::min(dot2(q - Vec2(0.0f, 1.0f)),
                               dot2(q - 0.5f * std::max(q.x + q.y, 0.0f) * Vec2(1.0f)))) *
            (q.x - q.y < 0.0f ? -1.0f : 1.0f);
    }
    return d * k;
}

Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// The eight colours as the tile art paints them (white, green, red, yellow, blue, purple, sky
// blue, black). The trail keeps the plain colours of HexItemTypeExt; these are shaded apart in
// lightness as well as hue, so that every pair still differs clearly to a red- or green-blind
// player: blue is deep and purple bright, green leans to emerald and red to vermilion, yellow is
// the lightest colour after white and sky blue sits between them.
constexpr std::array<int, 8> kTilePalette{0xf6f1f5, 0x15bd81, 0xf8361d, 0xffdb00,
                                          0x0040a1, 0xdd00ff, 0x3cd3fc, 0x3a3936};

Vec3 Base(int value) {
    const int hex = kTilePalette[static_cast<std::size_t>(std::clamp(value, 1, 8) - 1)];
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f};
}

// The plain colours, for the skin that marks colours by symbols and keeps them as they are.
Vec3 PlainColor(int value) {
    const Color c = HexItemTypeExt::GetColor(value);
    return {c.r, c.g, c.b};
}

Vec3 Lighten(Vec3 c, float t) {
    return Mix(c, Vec3(1.0f), t);
}

// Light from the upper left, as on the board.
const Vec2 kLight = glm::normalize(Vec2(-0.55f, -0.83f));
// Where a tile's rim faces the light: mostly from the left, as the board's sides are lit.
const Vec2 kRimLight = glm::normalize(Vec2(-0.8f, -0.6f));

// The outward direction of the cap's edge nearest to s (corners on +-x, so edges face +-y and
// the four diagonals at 30 degrees).
Vec2 RimNormal(Vec2 s) {
    const std::array<Vec2, 6> normals{Vec2(0.0f, 1.0f),    Vec2(0.0f, -1.0f),
                                      Vec2(kCos30, 0.5f),  Vec2(kCos30, -0.5f),
                                      Vec2(-kCos30, 0.5f), Vec2(-kCos30, -0.5f)};
    Vec2 best = normals[0];
    float most = -1e9f;
    for (const Vec2& n : normals) {
        const float d = glm::dot(s, n);
        if (d > most) {
            most = d;
            best = n;
        }
    }
    return best;
}

// The light on a tile's top, over whatever a skin paints: the cap is slightly domed and its rim
// rolls over into the bevel, so the rim brightens where it faces the light and darkens where it
// turns away, with a bright crest just inside it on the lit side; a soft broad gloss lies
// towards the light and a small sharp highlight in it. `amount` 0 leaves the art as it is.
Vec3 LightCap(Vec3 col, Vec2 s, float amount) {
    if (amount <= 0.0f) return col;
    const float h = HexNorm(s);
    const float lit = glm::dot(RimNormal(s), kRimLight);
    // The dome: brighter towards the light, a little darker away from it.
    col *= 1.0f + amount * 0.07f * glm::dot(s, kLight);
    // The roll-over of the rim.
    const float roll = Smooth(0.72f, 1.0f, h);
    col = Mix(col, col * 0.82f, amount * 0.3f * roll);
    if (lit > 0.0f)
        col = Mix(col, Lighten(col, 0.5f), amount * 0.55f * roll * lit);
    else
        col = Mix(col, col * 0.62f, amount * 0.5f * roll * -lit);
    const float crest = (h - 0.75f) / 0.05f;
    col = Mix(col, Vec3(1.0f), amount * 0.22f * std::exp(-crest * crest) * std::max(lit, 0.0f));
    // The gloss: a soft sheen, then a small bright spot.
    const float sheen =
        1.0f - Smooth(0.0f, 1.0f, glm::length((s - Vec2(-0.3f, -0.4f)) / Vec2(0.78f, 0.46f)));
    col = Mix(col, Vec3(1.0f), amount * 0.26f * sheen * std::sqrt(sheen));
    const float spot =
        1.0f - Smooth(0.3f, 1.0f, glm::length((s - Vec2(-0.42f, -0.47f)) / Vec2(0.2f, 0.09f)));
    col = Mix(col, Vec3(1.0f), amount * 0.6f * spot);
    return col;
}

// `smooth`: sampled bilinearly (else the nearest texel).
std::shared_ptr<Texture> Paint(int w, int h, const std::function<glm::vec4(Vec2)>& pixel,
                               bool smooth = true) {
    Bitmap image;
    image.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y,
                      ToRgba8(glm::clamp(
                          pixel({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}),
                          glm::vec4(0.0f), glm::vec4(1.0f))));
    return std::make_shared<Texture>(std::move(image), smooth);
}

// ---- Tile skins ---------------------------------------------------------------------------------

struct TileLook {
    std::function<Vec3(Vec2 s)> cap;
    Vec3 sideTop, sideBottom;
    float light = 1.0f;  // how much of LightCap the top gets (0: painted as it is)
};

// 1 Icing: a pale body with a white piped rim and a glossy upper half; counts read on it.
TileLook Icing(int value) {
    const Vec3 c = Base(value);
    const Vec3 body = Lighten(c, value == 8 ? 0.25f : 0.36f);
    TileLook look;
    look.cap = [c, body](Vec2 s) {
        const float h = HexNorm(s);
        Vec3 col = body * (1.04f - 0.08f * s.y);
        col = Mix(col, Vec3(1.0f), 0.9f * Fill(std::fabs(h - 0.84f) * kCos30 - 0.045f));
        col = Mix(col, c * 0.85f, Smooth(0.91f, 0.95f, h));
        const float gloss = Fill(Ellipse(s, {-0.2f, -0.42f}, {0.42f, 0.16f}), 0.08f);
        return Mix(col, Vec3(1.0f), 0.3f * gloss);
    };
    look.sideTop = Lighten(c, 0.2f);
    look.sideBottom = c * 0.8f;
    look.light = 0.6f;
    return look;
}

// 2 Gem: a cut stone, a bright table and six facets lit by their slope.
TileLook Gem(int value) {
    const Vec3 c = value == 8 ? Vec3(0.32f, 0.32f, 0.36f) : Base(value);
    TileLook look;
    look.cap = [c](Vec2 s) {
        const float h = HexNorm(s);
        const float tableEdge = 0.52f;
        Vec3 col;
        if (h < tableEdge) {
            col = Lighten(c, 0.18f) * (1.02f - 0.12f * (s.y + s.x) * 0.5f);
        } else {
            // The facet of the edge nearest the point: edges face 30, 90, ... degrees.
            float a = std::atan2(s.y, s.x);
            if (a < 0.0f) a += 2.0f * kPi;
            const int k = static_cast<int>(std::floor(a / (kPi / 3.0f))) % 6;
            const float mid = (static_cast<float>(k) + 0.5f) * (kPi / 3.0f);
            const Vec2 n{std::cos(mid), std::sin(mid)};
            const float lit = -glm::dot(n, kLight);
            col = c * (0.72f + 0.42f * lit);
            // A fine bright line where two facets meet and at the table.
            const float seam = std::fabs(std::fmod(a + kPi / 6.0f, kPi / 3.0f) - kPi / 6.0f);
            const float seamLine = Fill((kPi / 6.0f - seam) * glm::length(s) - 0.012f, 0.02f);
            col = Mix(col, Lighten(c, 0.5f), 0.5f * seamLine);
            col = Mix(col, Lighten(c, 0.6f), 0.6f * Fill(std::fabs(h - tableEdge) - 0.012f, 0.02f));
        }
        col = Mix(col, c * 0.55f, Smooth(0.9f, 0.96f, h));
        // A sparkle on the table.
        const Vec2 q = glm::abs(s - Vec2(-0.2f, -0.22f));
        const float sparkle = std::max(0.0f, 1.0f - (q.x * q.y * 900.0f + (q.x + q.y) * 9.0f));
        return Mix(col, Vec3(1.0f), std::clamp(sparkle, 0.0f, 1.0f));
    };
    look.sideTop = c * 0.8f;
    look.sideBottom = c * 0.45f;
    look.light = 0.45f;
    return look;
}

Vec3 FaceInk(int value) {
    return value == 8 ? Vec3(0.96f, 0.96f, 0.96f) : Vec3(0.16f, 0.1f, 0.12f);
}

// 3 Expressions: a rounded, softly lit body with a face.
Vec3 FaceBody(int value, Vec2 s) {
    const Vec3 c = Base(value);
    const float h = HexNorm(s);
    Vec3 col = Mix(Lighten(c, 0.16f), c, Smooth(0.0f, 0.9f, glm::length(s - Vec2(-0.15f, -0.2f))));
    return Mix(col, c * 0.78f, Smooth(0.88f, 0.96f, h));
}

Vec3 DrawFace(int value, Face face, Vec2 s) {
    Vec3 col = FaceBody(value, s);
    const Vec3 ink = FaceInk(value);
    const Vec3 white(1.0f);
    // Cheeks.
    const float cheeks = std::max(Fill(Circle(s, {-0.5f, 0.14f}, 0.11f), 0.06f),
                                  Fill(Circle(s, {0.5f, 0.14f}, 0.11f), 0.06f));
    col = Mix(col, Vec3(1.0f, 0.5f, 0.6f), 0.45f * cheeks);
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye{0.27f * side, -0.12f};
        switch (face) {
            case Face::Rest: {
                col = Mix(col, ink, Fill(Ellipse(s, eye, {0.085f, 0.115f})));
                col = Mix(col, white, Fill(Circle(s, eye + Vec2(-0.03f, -0.045f), 0.032f)));
                break;
            }
            case Face::Move: {
                col = Mix(col, white, Fill(Circle(s, eye, 0.15f)));
                col = Mix(col, ink, Fill(std::fabs(Circle(s, eye, 0.15f)) - 0.018f));
                col = Mix(col, ink, Fill(Circle(s, eye + Vec2(0.0f, 0.02f), 0.07f)));
                // Brows raised in surprise.
                col = Mix(
                    col, ink,
                    Fill(Segment(s, eye + Vec2(-0.1f, -0.25f), eye + Vec2(0.1f, -0.27f)) - 0.025f));
                break;
            }
            case Face::Clear: {
                // Eyes shut with joy: arcs bowed upward.
                const Vec2 centre = eye + Vec2(0.0f, 0.04f);
                const float ring = std::fabs(Circle(s, centre, 0.1f)) - 0.03f;
                if (s.y < centre.y + 0.01f) col = Mix(col, ink, Fill(ring));
                break;
            }
        }
    }
    switch (face) {
        case Face::Rest: {
            const float arc = std::fabs(Circle(s, {0.0f, 0.08f}, 0.2f)) - 0.032f;
            if (s.y > 0.16f) col = Mix(col, ink, Fill(arc));
            break;
        }
        case Face::Move: {
            col = Mix(col, ink, Fill(Ellipse(s, {0.0f, 0.3f}, {0.085f, 0.11f})));
            break;
        }
        case Face::Clear: {
            const float mouth = std::max(Circle(s, {0.0f, 0.13f}, 0.25f), 0.13f - s.y);
            col = Mix(col, ink, Fill(mouth));
            const float tongue = std::max(mouth + 0.03f, Circle(s, {0.0f, 0.38f}, 0.12f));
            col = Mix(col, Vec3(0.95f, 0.35f, 0.4f), Fill(tongue));
            break;
        }
    }
    return col;
}

// 4 Symbols: a bold white mark, one shape per colour, that still reads when a tile is small.
float SymbolShape(int value, Vec2 p) {
    p *= 0.8f;  // marks a quarter larger than drawn below
    switch (value) {
        case 1:
            return std::fabs(glm::length(p) - 0.27f) - 0.09f;  // ring
        case 2:
            return TriangleUp(p - Vec2(0.0f, 0.06f), 0.36f) - 0.03f;  // triangle
        case 3:
            return Box(p, {0.27f, 0.27f}, 0.05f);  // square
        case 4:
            return Star5(p - Vec2(0.0f, 0.03f), 0.43f, 0.45f);  // star
        case 5:
            return (std::fabs(p.x) + std::fabs(p.y) - 0.42f) * 0.7071f;  // diamond
        case 6:
            return std::min(Box(p, {0.38f, 0.13f}, 0.03f), Box(p, {0.13f, 0.38f}, 0.03f));
        case 7:
            return std::max(Circle(p, {0.0f, 0.0f}, 0.36f), -Circle(p, {0.17f, -0.12f}, 0.3f));
        default:
            return Heart(p);  // black
    }
}

TileLook Symbols(int value) {
    const Vec3 c = PlainColor(value);
    TileLook look;
    look.cap = [c, value](Vec2 s) {
        const float h = HexNorm(s);
        Vec3 col = c * (1.05f - 0.1f * s.y);
        col = Mix(col, c * 0.7f, Smooth(0.88f, 0.96f, h));
        const bool light = value == 1 || value == 4 || value == 7;
        const Vec3 mark = value == 1 ? Vec3(0.18f, 0.2f, 0.28f) : Vec3(1.0f);
        const Vec3 edge = light ? Vec3(0.2f, 0.2f, 0.26f) : Vec3(0.08f, 0.06f, 0.1f);
        const float d = SymbolShape(value, s) / 0.8f;
        if (value != 1) col = Mix(col, edge, 0.85f * Fill(d - 0.05f));
        return Mix(col, mark, Fill(d));
    };
    look.sideTop = c * 0.85f;
    look.sideBottom = c * 0.55f;
    look.light = 0.0f;
    return look;
}

// 5 Candy: diagonal stripes of the colour and its cream, under a gloss.
TileLook Candy(int value) {
    const Vec3 c = Base(value);
    TileLook look;
    look.cap = [c](Vec2 s) {
        const float h = HexNorm(s);
        const float t = (s.x - s.y) * 2.6f;
        const float f = t - std::floor(t);
        const float stripe = Smooth(0.46f, 0.5f, f) * (1.0f - Smooth(0.96f, 1.0f, f));
        Vec3 col = Mix(c, Lighten(c, 0.62f), stripe);
        col *= 1.04f - 0.1f * s.y;
        col = Mix(col, c * 0.72f, Smooth(0.87f, 0.94f, h));
        const float gloss = Fill(Ellipse(s, {-0.1f, -0.4f}, {0.55f, 0.2f}), 0.1f);
        return Mix(col, Vec3(1.0f), 0.28f * gloss);
    };
    look.sideTop = Lighten(c, 0.3f);
    look.sideBottom = c * 0.7f;
    look.light = 0.6f;
    return look;
}

// 6 Neon: a dark glass tile whose rim and inner ring glow in the colour.
TileLook Neon(int value) {
    const Vec3 c = value == 8 ? Vec3(0.8f, 0.82f, 0.9f) : Lighten(Base(value), 0.15f);
    const Vec3 glass(0.07f, 0.07f, 0.12f);
    TileLook look;
    look.cap = [c, glass](Vec2 s) {
        const float h = HexNorm(s);
        auto band = [h](float at, float width) {
            const float x = (h - at) / width;
            return std::exp(-x * x);
        };
        const float glow = band(0.8f, 0.045f) + 0.35f * band(0.8f, 0.16f) +
                           0.9f * band(0.36f, 0.04f) + 0.3f * band(0.36f, 0.12f);
        Vec3 col = glass + c * std::min(glow, 1.2f);
        col = Mix(col, Vec3(1.0f), 0.5f * band(0.8f, 0.02f));
        return col;
    };
    look.sideTop = c * 0.85f;
    look.sideBottom = glass;
    look.light = 0.55f;
    return look;
}

// 7 Polka: round cream dots on the colour.
TileLook Polka(int value) {
    const Vec3 c = Base(value);
    const Vec3 dot = value == 1 ? Vec3(0.62f, 0.66f, 0.74f) : Lighten(c, 0.66f);
    TileLook look;
    look.cap = [c, dot](Vec2 s) {
        const float h = HexNorm(s);
        Vec3 col = c * (1.05f - 0.1f * s.y);
        const float cell = 0.36f;
        const float row = std::floor(s.y / cell + 0.5f);
        const float shift = std::fmod(std::fabs(row), 2.0f) * 0.5f * cell;
        const Vec2 g{s.x + shift - cell * std::floor((s.x + shift) / cell + 0.5f),
                     s.y - cell * row};
        col = Mix(col, dot, Fill(glm::length(g) - 0.085f));
        return Mix(col, c * 0.75f, Smooth(0.86f, 0.93f, h));
    };
    look.sideTop = c * 0.9f;
    look.sideBottom = c * 0.62f;
    look.light = 0.85f;
    return look;
}

// 8 Frost: a cold gradient with a six-armed crystal and a rime rim.
TileLook Frost(int value) {
    const Vec3 c = Base(value);
    TileLook look;
    look.cap = [c](Vec2 s) {
        const float h = HexNorm(s);
        Vec3 col = Mix(Lighten(c, 0.3f), c * 0.85f, Smooth(-0.9f, 0.9f, s.y));
        float arm = 1.0f;
        for (int k = 0; k < 3; ++k) {
            const float a = static_cast<float>(k) * kPi / 3.0f;
            arm = std::min(arm, std::fabs(glm::dot(s, Vec2(-std::sin(a), std::cos(a)))));
        }
        const float r = glm::length(s);
        const float crystal = Fill(arm - 0.022f) * (1.0f - Smooth(0.55f, 0.62f, r));
        col = Mix(col, Vec3(1.0f), 0.75f * crystal);
        col = Mix(col, Vec3(1.0f), Fill(HexShape(s, 0.12f)));
        col = Mix(col, Vec3(0.92f, 0.97f, 1.0f), 0.65f * Smooth(0.8f, 0.92f, h));
        return col;
    };
    look.sideTop = Lighten(c, 0.45f);
    look.sideBottom = c * 0.7f;
    look.light = 0.5f;
    return look;
}

TileLook LookOf(int skin, int value) {
    switch (skin) {
        case 1:
            return Icing(value);
        case 2:
            return Gem(value);
        case 4:
            return Symbols(value);
        case 5:
            return Candy(value);
        case 6:
            return Neon(value);
        case 7:
            return Polka(value);
        case 8:
            return Frost(value);
        default: {
            // 0 Classic: the plain colour, lit as a glossy, softly rounded piece.
            const Vec3 c = Base(value);
            TileLook look;
            look.cap = [c](Vec2) { return c; };
            look.sideTop = c * 0.96f;
            look.sideBottom = c * 0.64f;
            return look;
        }
    }
}

// `smooth`: sampled bilinearly. The plain skin's art is all soft gradients at about the size it
// is drawn, so it is sampled at the nearest texel: filtering would add nothing to see, and the
// software image draws it several times faster. The other skins' fine marks keep the filter.
std::shared_ptr<Texture> PaintTile(const TileLook& look, bool smooth = true) {
    const float size = static_cast<float>(kTileTextureSize);
    return Paint(
        kTileTextureSize, kTileTextureSize,
        [&look, size](Vec2 p) {
            if (p.y < static_cast<float>(kSideBandRows)) {
                // Down the side: the bevel's crest catches the light, the side darkens towards the
                // foot, where the tile below meets it.
                const float t = std::clamp((p.y - 0.5f) / 4.0f, 0.0f, 1.0f);
                Vec3 side = Mix(look.sideTop, look.sideBottom, Smooth(0.15f, 1.0f, t));
                side = Mix(side, Lighten(look.sideTop, 0.3f),
                           look.light * (1.0f - Smooth(0.0f, 0.3f, t)));
                return glm::vec4(side, 1.0f);
            }
            const Vec2 s = (p - Vec2(size * 0.5f)) / (size * 0.5f * kCapScale);
            return glm::vec4(LightCap(look.cap(s), s, look.light), 1.0f);
        },
        smooth);
}

using TextureCache = std::map<std::pair<int, int>, std::shared_ptr<Texture>>;
TextureCache& Cache() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

// ---- Backgrounds --------------------------------------------------------------------------------

float Hash(Vec2 p) {
    const float h = std::sin(glm::dot(p, Vec2(127.1f, 311.7f))) * 43758.5453f;
    return h - std::floor(h);
}

Vec3 Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f};
}

Vec3 Gradient(float v, Vec3 top, Vec3 bottom) {
    return Mix(top, bottom, Smooth(0.0f, 1.0f, v));
}

// Backgrounds are 128 x 256; u, v in 0..1 over them.
Vec3 BackgroundPixel(int index, Vec2 p) {
    const float u = p.x / 128.0f, v = p.y / 256.0f;
    switch (index) {
        case 1: {  // Meadow: fresh greens, rolling bands of grass and a few flowers.
            Vec3 c = Gradient(v, Rgb(0x9fdc6a), Rgb(0x3f9a45));
            const float wave = std::sin(u * 9.0f + v * 3.0f) * 0.012f;
            const float band = std::fmod(v + wave + 1.0f, 0.125f) / 0.125f;
            c *= 0.96f + 0.06f * Smooth(0.0f, 0.5f, band) * (1.0f - Smooth(0.5f, 1.0f, band));
            const Vec2 cell = glm::floor(p / 16.0f);
            const Vec2 at =
                cell * 16.0f + Vec2(4.0f + 8.0f * Hash(cell), 4.0f + 8.0f * Hash(cell + 7.0f));
            if (Hash(cell + 3.0f) > 0.72f) {
                const float d = glm::length(p - at);
                const Vec3 petal = Hash(cell + 11.0f) > 0.5f ? Rgb(0xfff4a8) : Rgb(0xffffff);
                c = Mix(c, petal, Fill(d - 1.6f, 1.0f));
                c = Mix(c, Rgb(0xf5a623), Fill(d - 0.6f, 1.0f));
            }
            return c;
        }
        case 2: {  // Sunset: gold to rose to dusk, a low sun behind soft cloud bands.
            Vec3 c = v < 0.5f ? Mix(Rgb(0xffc36b), Rgb(0xf27a8a), Smooth(0.0f, 0.5f, v))
                              : Mix(Rgb(0xf27a8a), Rgb(0x6b4a9e), Smooth(0.5f, 1.0f, v));
            const float sun = glm::length((p - Vec2(92.0f, 84.0f)) / Vec2(1.0f, 1.0f));
            c = Mix(c, Rgb(0xfff1b8), Fill(sun - 22.0f, 1.2f));
            c += Vec3(0.12f, 0.08f, 0.02f) * std::exp(-sun * sun / 2400.0f);
            const float cloud = std::sin(v * 40.0f + std::sin(u * 6.0f) * 0.8f);
            c = Mix(c, Rgb(0xffd7c2), 0.12f * Smooth(0.75f, 1.0f, cloud));
            return c;
        }
        case 3: {  // Starry night: deep blue, a crescent moon and stars.
            Vec3 c = Gradient(v, Rgb(0x101a3c), Rgb(0x2b1e58));
            const Vec2 cell = glm::floor(p / 6.0f);
            const float h = Hash(cell);
            if (h > 0.9f) {
                const Vec2 at = cell * 6.0f + Vec2(3.0f) +
                                (Vec2(Hash(cell + 1.3f), Hash(cell + 2.7f)) - 0.5f) * 3.0f;
                const float d = glm::length(p - at);
                c = Mix(c, Vec3(1.0f, 0.97f, 0.85f), Fill(d - (h > 0.98f ? 1.2f : 0.6f), 1.0f));
            }
            const float moon = std::max(glm::length(p - Vec2(30.0f, 84.0f)) - 14.0f,
                                        -(glm::length(p - Vec2(37.0f, 79.0f)) - 12.0f));
            c = Mix(c, Rgb(0xfff3c4), Fill(moon, 1.0f));
            return c;
        }
        case 4: {  // Ocean: turquoise with rolling wave lines.
            Vec3 c = Gradient(v, Rgb(0x5fd3e0), Rgb(0x1c6f9c));
            const float y = p.y / 14.0f + std::sin(p.x / 9.0f + std::floor(p.y / 14.0f)) * 0.22f;
            const float f = y - std::floor(y);
            c = Mix(c, Lighten(c, 0.35f), 0.7f * Fill(std::fabs(f - 0.5f) * 14.0f - 0.9f, 1.0f));
            return c;
        }
        case 5: {  // Candy: pink and lilac stripes.
            const float t = (p.x + p.y) / 22.0f;
            const float f = t - std::floor(t);
            Vec3 c = Mix(Rgb(0xffb3cf), Rgb(0xd7b8ff),
                         Smooth(0.45f, 0.55f, f) * (1.0f - Smooth(0.95f, 1.0f, f)));
            const Vec2 cell = glm::floor(p / 20.0f);
            const Vec2 at = cell * 20.0f + Vec2(10.0f);
            if (Hash(cell) > 0.6f)
                c = Mix(c, Vec3(1.0f), 0.8f * Fill(glm::length(p - at) - 2.0f, 1.0f));
            return c * (1.02f - 0.12f * v);
        }
        case 6: {  // Wood: warm planks with grain.
            const float plank = std::floor(p.x / 32.0f);
            const float x = p.x - plank * 32.0f;
            const float shade = 0.9f + 0.12f * Hash(Vec2(plank, 1.0f));
            const float grain = std::sin((p.y + Hash(Vec2(plank, 5.0f)) * 80.0f) / 5.0f +
                                         std::sin(p.y / 23.0f + plank) * 2.0f);
            Vec3 c = Rgb(0xb27a47) * shade * (0.93f + 0.06f * grain);
            c = Mix(c, Rgb(0x5c3818), Fill(std::min(x, 32.0f - x) - 0.8f, 1.0f));
            const Vec2 knot{plank * 32.0f + 16.0f, 60.0f + 130.0f * Hash(Vec2(plank, 9.0f))};
            const float k = glm::length((p - knot) / Vec2(1.0f, 1.8f));
            c = Mix(c, Rgb(0x7a4a22), 0.6f * Fill(std::fabs(k - 4.0f) - 1.0f, 1.0f));
            return c * (1.04f - 0.14f * v);
        }
        default: {  // Warm amber: a glow behind the board and a pillowed honeycomb.
            // The board lies over the middle; the view sees about u 0.16..0.84, v 0.2..0.8.
            const float glow =
                1.0f -
                Smooth(0.0f, 0.75f, glm::length((p - Vec2(64.0f, 120.0f)) / Vec2(80.0f, 130.0f)));
            Vec3 c = Mix(Rgb(0x7a3426), Rgb(0xb8643a), glow);
            c = Mix(c, Rgb(0xe0a060), 0.35f * glow * glow);
            // Large honeycomb cells (about two board cells across), each a little lighter in
            // its middle, so the pattern reads as gently raised tiles far below the board.
            const Vec2 q = p / 22.0f;
            const Vec2 r{1.0f, 1.7320508f};
            const Vec2 hh = r * 0.5f;
            auto mod = [](Vec2 x, Vec2 m) { return x - m * glm::floor(x / m); };
            const Vec2 a = mod(q, r) - hh;
            const Vec2 b = mod(q - hh, r) - hh;
            const Vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
            const Vec2 ag = glm::abs(g);
            const float edge =
                0.5f - std::max(glm::dot(ag, glm::normalize(Vec2(1.0f, 1.7320508f))), ag.x);
            c *= 0.95f + 0.07f * Smooth(0.0f, 0.35f, edge);
            c = Mix(c, c * 1.18f, 0.4f * (1.0f - Smooth(0.0f, 0.03f, std::fabs(edge - 0.02f))));
            // Darker towards the far and near ends of the quad, beyond the vignette's reach.
            c *= 1.0f - 0.35f * Smooth(0.3f, 0.5f, std::fabs(v - 0.5f));
            return glm::min(c, Vec3(1.0f));
        }
    }
}

glm::vec4 Sample(const Texture& texture, Vec2 uv) {
    const Bitmap& image = texture.Image();
    const int x =
        std::clamp(static_cast<int>(uv.x * static_cast<float>(image.width)), 0, image.width - 1);
    const int y =
        std::clamp(static_cast<int>(uv.y * static_cast<float>(image.height)), 0, image.height - 1);
    const Rgba8 c = image.At(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

glm::vec4 Over(glm::vec4 dst, Vec3 rgb, float a) {
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) return glm::vec4(0.0f);
    const Vec3 outRgb = (rgb * a + Vec3(dst) * dst.a * (1.0f - a)) / outA;
    return {outRgb, outA};
}

constexpr std::array<std::string_view, 3> kFaceSuffix{".jpg", "_1.jpg", "_2.jpg"};

}  // namespace

std::shared_ptr<Texture> TileTexture(int skin, int value) {
    if (skin < 0 || skin >= kTileSkinCount || value < 1 || value > 8) return nullptr;
    if (skin == kExpressionSkin) return FaceTexture(value, Face::Rest);
    auto& slot = Cache()[{skin, value}];
    if (!slot) slot = PaintTile(LookOf(skin, value), skin != 0);
    return slot;
}

std::shared_ptr<Texture> FaceTexture(int value, Face face) {
    if (value < 1 || value > 8) return nullptr;
    auto& slot = Cache()[{100 + static_cast<int>(face), value}];
    if (!slot) {
        TileLook look;
        look.cap = [value, face](Vec2 s) { return DrawFace(value, face, s); };
        look.sideTop = Base(value) * 0.9f;
        look.sideBottom = Base(value) * 0.6f;
        look.light = 0.6f;
        slot = PaintTile(look);
    }
    return slot;
}

std::shared_ptr<Texture> Background(int index) {
    index = ((index % kBackgroundCount) + kBackgroundCount) % kBackgroundCount;
    auto& slot = Cache()[{200, index}];
    if (!slot)
        slot =
            Paint(128, 256, [index](Vec2 p) { return glm::vec4(BackgroundPixel(index, p), 1.0f); });
    return slot;
}

std::shared_ptr<Texture> TilePreview(int skin) {
    if (skin < 0 || skin >= kTileSkinCount) return nullptr;
    auto& slot = Cache()[{300, skin}];
    if (slot) return slot;
    struct Piece {
        Vec2 centre;
        int value;
        std::shared_ptr<Texture> texture;
        TileLook look;
    };
    std::vector<Piece> pieces;
    const std::array<std::pair<Vec2, int>, 3> layout{
        {{{52.0f, 58.0f}, 3}, {{110.0f, 58.0f}, 5}, {{81.0f, 106.0f}, 4}}};
    for (const auto& [centre, value] : layout)
        pieces.push_back({centre, value, TileTexture(skin, value), LookOf(skin, value)});
    const float radius = 33.0f, depth = 9.0f;
    slot = Paint(160, 160, [&pieces, radius, depth](Vec2 p) {
        glm::vec4 out(0.0f);
        for (const Piece& piece : pieces) {
            // The side: the hexagon swept down by `depth`.
            const Vec2 d = p - piece.centre;
            const float top = HexShape(d / radius, 1.0f) * radius;
            float side = top;
            for (float k = 0.0f; k <= depth; k += 1.0f)
                side = std::min(side, HexShape((d - Vec2(0.0f, k)) / radius, 1.0f) * radius);
            const float sideCover = Fill(side, 1.0f);
            if (sideCover > 0.0f) {
                const float t = std::clamp((d.y + radius * kCos30) / (radius * 2.0f), 0.0f, 1.0f);
                out =
                    Over(out, Mix(piece.look.sideTop, piece.look.sideBottom, t) * 0.85f, sideCover);
            }
            const float topCover = Fill(top, 1.0f);
            if (topCover > 0.0f) {
                const Vec2 s = d / radius;
                Vec3 rgb;
                if (piece.texture) {
                    const Vec2 uv = Vec2(0.5f) + s * (0.5f * kCapScale);
                    rgb = Vec3(Sample(*piece.texture, uv));
                } else {
                    rgb = piece.look.cap(s);
                }
                out = Over(out, rgb, topCover);
            }
        }
        return out;
    });
    return slot;
}

std::shared_ptr<Texture> BackgroundPreview(int index) {
    index = ((index % kBackgroundCount) + kBackgroundCount) % kBackgroundCount;
    auto& slot = Cache()[{400, index}];
    if (slot) return slot;
    std::shared_ptr<Texture> bg = Background(index);
    constexpr float kW = 120.0f, kH = 180.0f;
    slot = Paint(120, 180, [bg](Vec2 p) {
        const float corner = Box(p - Vec2(kW, kH) * 0.5f, Vec2(kW, kH) * 0.5f - Vec2(1.0f), 14.0f);
        const float a = Fill(corner, 1.0f);
        if (a <= 0.0f) return glm::vec4(0.0f);
        // The middle of the background, where the board lies.
        Vec3 c = Vec3(Sample(*bg, Vec2(0.1f, 0.15f) + p / Vec2(kW, kH) * Vec2(0.8f, 0.7f)));
        // A few grey cells in a cluster.
        const std::array<Vec2, 7> cells{Vec2(60.0f, 90.0f), Vec2(60.0f, 64.0f), Vec2(60.0f, 116.0f),
                                        Vec2(37.5f, 77.0f), Vec2(82.5f, 77.0f), Vec2(37.5f, 103.0f),
                                        Vec2(82.5f, 103.0f)};
        for (const Vec2& cell : cells) {
            const float d = HexShape((p - cell) / 14.0f, 1.0f) * 14.0f;
            c = Mix(c, Vec3(0.86f, 0.88f, 0.92f), 0.82f * Fill(d, 1.0f));
        }
        return glm::vec4(c, a);
    });
    return slot;
}

std::string FaceTextureKey(int value, Face face) {
    return std::string(kFaceFolder) + std::string(HexItemTypeExt::GetTextureBaseName(value)) +
           std::string(kFaceSuffix[static_cast<std::size_t>(face)]);
}

bool ParseFaceTextureKey(const std::string& key, int& value, Face& face) {
    const std::string_view folder = kFaceFolder;
    if (key.rfind(folder, 0) != 0) return false;
    const std::string_view rest = std::string_view(key).substr(folder.size());
    for (int v = 1; v <= 8; ++v) {
        const std::string_view name = HexItemTypeExt::GetTextureBaseName(v);
        if (rest.substr(0, name.size()) != name) continue;
        const std::string_view suffix = rest.substr(name.size());
        for (std::size_t f = 0; f < kFaceSuffix.size(); ++f) {
            if (suffix == kFaceSuffix[f]) {
                value = v;
                face = static_cast<Face>(f);
                return true;
            }
        }
    }
    return false;
}

bool ParsePreviewKey(const std::string& key, bool& background, int& index) {
    const std::string_view folder = kPreviewFolder;
    if (key.rfind(folder, 0) != 0) return false;
    std::string_view rest = std::string_view(key).substr(folder.size());
    if (rest.substr(0, 3) == "bg_") {
        background = true;
        rest.remove_prefix(3);
    } else if (rest.substr(0, 4) == "hex_") {
        background = false;
        rest.remove_prefix(4);
    } else {
        return false;
    }
    if (rest.size() != 5 || rest.substr(1) != ".png" || rest[0] < '0' || rest[0] > '9')
        return false;
    index = rest[0] - '0';
    return background ? index < kBackgroundCount : index < kTileSkinCount;
}

std::shared_ptr<Mesh> WithSideBandUvs(const Mesh& prism) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec2> uvs = prism.Uvs();
    const std::optional<Mesh::TopFace>& top = prism.GetTopFace();
    // The top cap's corners are the first vertices: 3 per cap triangle... the cap is one fan of
    // its own corners, so it owns exactly the vertices its triangles index.
    std::vector<bool> onCap(uvs.size(), false);
    if (top) {
        const std::vector<int>& indices = prism.Indices();
        for (int t = top->firstTriangle; t < top->firstTriangle + top->triangleCount; ++t)
            for (int k = 0; k < 3; ++k)
                onCap[static_cast<std::size_t>(indices[static_cast<std::size_t>(t * 3 + k)])] =
                    true;
    }
    const float size = static_cast<float>(kTileTextureSize);
    for (std::size_t i = 0; i < uvs.size(); ++i) {
        if (onCap[i]) continue;
        // u runs round the sides, v down them; both into the band of the top rows.
        const float v = std::clamp(uvs[i].y, 0.0f, 1.0f);
        uvs[i] = {std::clamp(uvs[i].x, 0.02f, 0.98f), (0.5f + 4.0f * v) / size};
    }
    mesh->SetVertices(prism.Positions(), prism.Normals(), std::move(uvs));
    mesh->SetTriangles(prism.Indices());
    if (top) mesh->SetTopFace(*top);
    return mesh;
}

}  // namespace hex::SkinArt
