#include "engine/platform/sdl/SoftwareFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace hex {

// Contents:
//   1. Fixed-point helpers and the edge set-up.
//   2. The span walk: which pixels of each row a triangle covers.
//   3. Pixel writers: flat colour, interpolated colour, textured.

namespace {

// ---- 1. Fixed point and edges ----

constexpr int kSubBits = 8;
constexpr std::int64_t kOne = 1 << kSubBits;
constexpr std::int64_t kHalf = kOne / 2;

std::int64_t ToFixed(float v) {
    // Far outside any image, positions are clamped so the integer maths cannot overflow.
    const float limit = 1.0e6f;
    const double c = std::isnan(v) ? 0.0 : static_cast<double>(std::clamp(v, -limit, limit)) * kOne;
    return static_cast<std::int64_t>(c >= 0.0 ? c + 0.5 : c - 0.5);  // half away from zero
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return -FloorDiv(-a, b);
}  // b > 0

// floor(N(y) / D) for a numerator that grows by a constant step each row, without a division
// per row: the quotient and remainder are carried along.
class FloorStepper {
public:
    FloorStepper() = default;
    FloorStepper(std::int64_t numerator, std::int64_t step, std::int64_t denominator)
        : mD(denominator) {
        mQ = FloorDiv(numerator, mD);
        mR = numerator - mQ * mD;
        mDq = FloorDiv(step, mD);
        mDr = step - mDq * mD;
    }
    std::int64_t Floor() const { return mQ; }
    std::int64_t Ceil() const { return mQ + (mR != 0 ? 1 : 0); }
    void Next() {  // branch-free: the carry is data-dependent and mispredicts often
        mR += mDr;
        const std::int64_t carry = mR >= mD ? 1 : 0;
        mQ += mDq + carry;
        mR -= carry * mD;
    }

private:
    std::int64_t mD = 1, mQ = 0, mR = 0, mDq = 0, mDr = 0;
};

struct Point {
    std::int64_t x, y;
};

// One edge as a function of the sample point: E(p) = a * px + b * py + c; inside is E >= bias.
struct Edge {
    std::int64_t a, b, c;
    std::int64_t bias;  // 0 on a top or left edge (a sample exactly on it is inside), else 1
};

Edge MakeEdge(Point from, Point to) {
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    Edge e;
    e.a = -dy;
    e.b = dx;
    e.c = dy * from.x - dx * from.y;
    // Inside is E > 0. A top edge runs rightwards with the inside below it (y grows downwards);
    // a left edge runs upwards with the inside on its right.
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    e.bias = topLeft ? 0 : 1;
    return e;
}

// A triangle set up for filling, with its corners in positive order.
struct Setup {
    Point p[3];
    const GfxVertex* v[3];
    Edge e[3];  // edge i is opposite corner i, so E_i / area is corner i's barycentric weight
    std::int64_t area = 0;
    std::int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // pixel bounds after clipping

    // A value given at the corners as an affine function of the pixel centre (x + 0.5, y + 0.5).
    struct Plane {
        float dx = 0, dy = 0, base = 0;
        float At(float px, float py) const { return dx * px + dy * py + base; }
    };
    Plane MakePlane(float a0, float a1, float a2) const {
        const double inv = 1.0 / static_cast<double>(area);
        const double value[3] = {a0, a1, a2};
        double a = 0, b = 0, c = 0;
        for (int i = 0; i < 3; ++i) {
            a += static_cast<double>(e[i].a) * value[i];
            b += static_cast<double>(e[i].b) * value[i];
            c += static_cast<double>(e[i].c) * value[i];
        }
        return {static_cast<float>(a * kOne * inv), static_cast<float>(b * kOne * inv),
                static_cast<float>(c * inv)};
    }
};

bool MakeSetup(const FillTarget& t, const GfxVertex& v0, const GfxVertex& v1, const GfxVertex& v2,
               Setup& s) {
    s.p[0] = {ToFixed(v0.position.x), ToFixed(v0.position.y)};
    s.p[1] = {ToFixed(v1.position.x), ToFixed(v1.position.y)};
    s.p[2] = {ToFixed(v2.position.x), ToFixed(v2.position.y)};
    s.v[0] = &v0;
    s.v[1] = &v1;
    s.v[2] = &v2;
    s.area = (s.p[1].x - s.p[0].x) * (s.p[2].y - s.p[0].y) -
             (s.p[1].y - s.p[0].y) * (s.p[2].x - s.p[0].x);
    if (s.area == 0) return false;
    if (s.area < 0) {  // make the inside the positive side of every edge
        std::swap(s.p[1], s.p[2]);
        std::swap(s.v[1], s.v[2]);
        s.area = -s.area;
    }
    s.e[0] = MakeEdge(s.p[1], s.p[2]);
    s.e[1] = MakeEdge(s.p[2], s.p[0]);
    s.e[2] = MakeEdge(s.p[0], s.p[1]);
    const std::int64_t minX = std::min({s.p[0].x, s.p[1].x, s.p[2].x});
    const std::int64_t maxX = std::max({s.p[0].x, s.p[1].x, s.p[2].x});
    const std::int64_t minY = std::min({s.p[0].y, s.p[1].y, s.p[2].y});
    const std::int64_t maxY = std::max({s.p[0].y, s.p[1].y, s.p[2].y});
    // Pixel x holds the sample x * kOne + kHalf.
    s.x0 = std::max<std::int64_t>(CeilDiv(minX - kHalf, kOne), t.clip.x);
    s.x1 = std::min<std::int64_t>(FloorDiv(maxX - kHalf, kOne), t.clip.x + t.clip.w - 1);
    s.y0 = std::max<std::int64_t>(CeilDiv(minY - kHalf, kOne), t.clip.y);
    s.y1 = std::min<std::int64_t>(FloorDiv(maxY - kHalf, kOne), t.clip.y + t.clip.h - 1);
    return s.x0 <= s.x1 && s.y0 <= s.y1;
}

// ---- 2. Spans ----

// Calls span(y, left, right) for every row with covered pixels [left, right].
template <class SpanFn>
void WalkSpans(const Setup& s, SpanFn&& span) {
    // Per edge and row, with sx = x * kOne + kHalf and sy = y * kOne + kHalf, a sample is inside
    // when a * sx + rest(y) >= 0, rest(y) = b * sy + c + a * kHalf - bias. That bounds x from
    // below (a > 0: x >= ceil(-rest / (a * kOne))) or above (a < 0: x <= floor(rest / (-a *
    // kOne))); a = 0 keeps or drops whole rows.
    FloorStepper lower[3], upper[3];
    int lowerCount = 0, upperCount = 0;
    std::int64_t flatRest[3], flatStep[3];
    int flatCount = 0;
    const std::int64_t sy0 = s.y0 * kOne + kHalf;
    for (const Edge& edge : s.e) {
        const std::int64_t rest0 = edge.b * sy0 + edge.c + edge.a * kHalf - edge.bias;
        const std::int64_t restStep = edge.b * kOne;
        if (edge.a > 0) {
            lower[lowerCount++] = FloorStepper(-rest0, -restStep, edge.a * kOne);
        } else if (edge.a < 0) {
            upper[upperCount++] = FloorStepper(rest0, restStep, -edge.a * kOne);
        } else {
            flatRest[flatCount] = rest0;
            flatStep[flatCount++] = restStep;
        }
    }
    for (std::int64_t y = s.y0; y <= s.y1; ++y) {
        std::int64_t left = s.x0, right = s.x1;
        bool empty = false;
        for (int i = 0; i < lowerCount; ++i) {
            left = std::max(left, lower[i].Ceil());
            lower[i].Next();
        }
        for (int i = 0; i < upperCount; ++i) {
            right = std::min(right, upper[i].Floor());
            upper[i].Next();
        }
        for (int i = 0; i < flatCount; ++i) {
            empty = empty || flatRest[i] < 0;
            flatRest[i] += flatStep[i];
        }
        if (!empty && left <= right) span(y, left, right);
    }
}

// ---- 3. Pixels ----

// round(v / 255) for v in [0, 255 * 255], without a division.
inline int Div255(int v) {
    return ((v + 128) * 257) >> 16;
}
inline int Mul255(int a, int b) {
    return Div255(a * b);
}

template <BlendMode kMode>
inline void Put(std::uint8_t* d, int r, int g, int b, int a) {
    if constexpr (kMode == BlendMode::Opaque) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = static_cast<std::uint8_t>(a);
    } else if constexpr (kMode == BlendMode::Alpha) {
        if (a == 255) {
            d[0] = static_cast<std::uint8_t>(r);
            d[1] = static_cast<std::uint8_t>(g);
            d[2] = static_cast<std::uint8_t>(b);
            d[3] = 255;
        } else if (a != 0) {
            const int inv = 255 - a;
            d[0] = static_cast<std::uint8_t>(Div255(r * a + d[0] * inv));
            d[1] = static_cast<std::uint8_t>(Div255(g * a + d[1] * inv));
            d[2] = static_cast<std::uint8_t>(Div255(b * a + d[2] * inv));
            d[3] = static_cast<std::uint8_t>(a + Mul255(d[3], inv));
        }
    } else {
        d[0] = static_cast<std::uint8_t>(std::min(255, d[0] + Mul255(r, a)));
        d[1] = static_cast<std::uint8_t>(std::min(255, d[1] + Mul255(g, a)));
        d[2] = static_cast<std::uint8_t>(std::min(255, d[2] + Mul255(b, a)));
    }
}

inline int Channel(float v) {
    return std::clamp(static_cast<int>(v + 0.5f), 0, 255);
}

// Corner colours that differ by at most one step are drawn flat (the first corner's): a
// gradient of one step is invisible, and flat spans are many times cheaper.
bool NearlyUniform(Rgba8 a, Rgba8 b, Rgba8 c) {
    auto close = [](int x, int y, int z) { return std::max({x, y, z}) - std::min({x, y, z}) <= 1; };
    return close(a.r, b.r, c.r) && close(a.g, b.g, c.g) && close(a.b, b.b, c.b) && a.a == b.a &&
           b.a == c.a;
}

template <BlendMode kMode>
void FillColoured(const FillTarget& t, const Setup& s) {
    const Rgba8 c0 = s.v[0]->color, c1 = s.v[1]->color, c2 = s.v[2]->color;
    if (NearlyUniform(c0, c1, c2)) {
        if (kMode == BlendMode::Opaque || (kMode == BlendMode::Alpha && c0.a == 255)) {
            std::uint32_t packed;
            const std::uint8_t bytes[4] = {c0.r, c0.g, c0.b,
                                           kMode == BlendMode::Opaque ? c0.a : std::uint8_t{255}};
            std::memcpy(&packed, bytes, 4);
            WalkSpans(s, [&](std::int64_t y, std::int64_t left, std::int64_t right) {
                std::uint8_t* d = t.pixels + y * t.pitch + left * 4;
                for (std::int64_t x = left; x <= right; ++x, d += 4) std::memcpy(d, &packed, 4);
            });
        } else {
            WalkSpans(s, [&](std::int64_t y, std::int64_t left, std::int64_t right) {
                std::uint8_t* d = t.pixels + y * t.pitch + left * 4;
                for (std::int64_t x = left; x <= right; ++x, d += 4)
                    Put<kMode>(d, c0.r, c0.g, c0.b, c0.a);
            });
        }
        return;
    }
    const Setup::Plane a = s.MakePlane(c0.a, c1.a, c2.a);
    if (NearlyUniform({c0.r, c0.g, c0.b, 255}, {c1.r, c1.g, c1.b, 255}, {c2.r, c2.g, c2.b, 255})) {
        // One colour fading in or out (soft edges, fades): only the opacity varies.
        WalkSpans(s, [&](std::int64_t y, std::int64_t left, std::int64_t right) {
            std::uint8_t* d = t.pixels + y * t.pitch + left * 4;
            float va = a.At(static_cast<float>(left) + 0.5f, static_cast<float>(y) + 0.5f);
            for (std::int64_t x = left; x <= right; ++x, d += 4) {
                Put<kMode>(d, c0.r, c0.g, c0.b, Channel(va));
                va += a.dx;
            }
        });
        return;
    }
    const Setup::Plane r = s.MakePlane(c0.r, c1.r, c2.r), g = s.MakePlane(c0.g, c1.g, c2.g),
                       b = s.MakePlane(c0.b, c1.b, c2.b);
    WalkSpans(s, [&](std::int64_t y, std::int64_t left, std::int64_t right) {
        std::uint8_t* d = t.pixels + y * t.pitch + left * 4;
        const float py = static_cast<float>(y) + 0.5f;
        float px = static_cast<float>(left) + 0.5f;
        float vr = r.At(px, py), vg = g.At(px, py), vb = b.At(px, py), va = a.At(px, py);
        for (std::int64_t x = left; x <= right; ++x, d += 4) {
            Put<kMode>(d, Channel(vr), Channel(vg), Channel(vb), Channel(va));
            vr += r.dx;
            vg += g.dx;
            vb += b.dx;
            va += a.dx;
        }
    });
}

// Texels are handled packed, R G B A from the low byte up, two channels per 32-bit lane pair.
inline std::uint32_t LoadTexel(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// a + (b - a) * w / 256 per channel, w in [0, 256].
inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256u - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ga =
        (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ga;
}

// How a textured triangle's texels are tinted by its vertex colours: not at all (white), by one
// colour for the whole triangle, or by colours interpolated across it.
enum class Tint { White, Flat, Smooth };

// Texture coordinates step along a span in fixed point, 16 fraction bits: a texel index is a
// shift and a bilinear weight a mask, with no float conversion per pixel.
constexpr int kTexelBits = 16;
constexpr std::int64_t kTexelOne = std::int64_t{1} << kTexelBits;

inline std::int64_t ToTexelFixed(float v) {
    const float limit = 1.0e9f;  // far outside any texture; keeps the shifts in range
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(std::clamp(v, -limit, limit)) * kTexelOne + 0.5));
}

// The texel for a sample at (fu, fv): nearest, or bilinear between the four around it with
// 8-bit weights. `kClamp`: the sample may lie outside the texture (its edge texels repeat);
// without it the caller has checked that every texel read is inside.
template <bool kSmooth, bool kClamp>
inline std::uint32_t Sample(const FillTexture& tex, std::size_t rowBytes, std::int64_t fu,
                            std::int64_t fv) {
    const int maxX = tex.width - 1, maxY = tex.height - 1;
    if constexpr (!kSmooth) {
        std::int64_t ix = fu >> kTexelBits, iy = fv >> kTexelBits;
        if constexpr (kClamp) {
            ix = std::clamp<std::int64_t>(ix, 0, maxX);
            iy = std::clamp<std::int64_t>(iy, 0, maxY);
        }
        return LoadTexel(tex.pixels + static_cast<std::size_t>(iy) * rowBytes +
                         static_cast<std::size_t>(ix) * 4u);
    } else {
        const std::int64_t su = fu - kTexelOne / 2, sv = fv - kTexelOne / 2;
        std::int64_t xa = su >> kTexelBits, ya = sv >> kTexelBits;
        const auto wu = static_cast<std::uint32_t>((su & (kTexelOne - 1)) >> (kTexelBits - 8));
        const auto wv = static_cast<std::uint32_t>((sv & (kTexelOne - 1)) >> (kTexelBits - 8));
        std::int64_t xb = xa + 1, yb = ya + 1;
        if constexpr (kClamp) {
            xa = std::clamp<std::int64_t>(xa, 0, maxX);
            xb = std::clamp<std::int64_t>(xb, 0, maxX);
            ya = std::clamp<std::int64_t>(ya, 0, maxY);
            yb = std::clamp<std::int64_t>(yb, 0, maxY);
        }
        const std::uint8_t* ra = tex.pixels + static_cast<std::size_t>(ya) * rowBytes;
        const std::uint8_t* rb = tex.pixels + static_cast<std::size_t>(yb) * rowBytes;
        const std::uint32_t t00 = LoadTexel(ra + xa * 4), t10 = LoadTexel(ra + xb * 4);
        const std::uint32_t t01 = LoadTexel(rb + xa * 4), t11 = LoadTexel(rb + xb * 4);
        if (t00 == t10 && t00 == t01 && t00 == t11)
            return t00;  // inside a run of one colour (the middle of a nine-slice)
        return LerpTexel(LerpTexel(t00, t10, wu), LerpTexel(t01, t11, wu), wv);
    }
}

struct TexturedSpan {
    std::uint8_t* d;
    std::int64_t count;
    std::int64_t fu, fv, du, dv;           // texel coordinates and their step, fixed point
    float vr, vg, vb, va, dr, dg, db, da;  // the tint and its step (Tint::Smooth only)
};

template <BlendMode kMode, bool kSmooth, Tint kTint, bool kClamp>
void DrawTexturedSpan(const FillTexture& tex, std::size_t rowBytes, Rgba8 tint, TexturedSpan sp) {
    std::uint8_t* d = sp.d;
    for (std::int64_t x = 0; x < sp.count; ++x, d += 4) {
        const std::uint32_t texel = Sample<kSmooth, kClamp>(tex, rowBytes, sp.fu, sp.fv);
        sp.fu += sp.du;
        sp.fv += sp.dv;
        const int tr = static_cast<int>(texel & 0xFFu), tg = static_cast<int>((texel >> 8) & 0xFFu);
        const int tb = static_cast<int>((texel >> 16) & 0xFFu), ta = static_cast<int>(texel >> 24);
        if constexpr (kTint == Tint::White) {
            if constexpr (kMode == BlendMode::Opaque || kMode == BlendMode::Alpha) {
                if (ta == 255) {  // an opaque texel is copied as it is
                    const std::uint32_t opaque = texel;
                    std::memcpy(d, &opaque, 4);
                    continue;
                }
            }
            Put<kMode>(d, tr, tg, tb, ta);
        } else if constexpr (kTint == Tint::Flat) {
            Put<kMode>(d, Mul255(tr, tint.r), Mul255(tg, tint.g), Mul255(tb, tint.b),
                       Mul255(ta, tint.a));
        } else {
            Put<kMode>(d, Mul255(tr, Channel(sp.vr)), Mul255(tg, Channel(sp.vg)),
                       Mul255(tb, Channel(sp.vb)), Mul255(ta, Channel(sp.va)));
            sp.vr += sp.dr;
            sp.vg += sp.dg;
            sp.vb += sp.db;
            sp.va += sp.da;
        }
    }
}

// Whether every texel a span reads lies inside the texture. The coordinates are affine along
// the span, so its two ends bound them.
template <bool kSmooth>
bool SpanInside(const FillTexture& tex, const TexturedSpan& sp) {
    const std::int64_t lastU = sp.fu + sp.du * (sp.count - 1);
    const std::int64_t lastV = sp.fv + sp.dv * (sp.count - 1);
    const std::int64_t loU = std::min(sp.fu, lastU), hiU = std::max(sp.fu, lastU);
    const std::int64_t loV = std::min(sp.fv, lastV), hiV = std::max(sp.fv, lastV);
    if constexpr (kSmooth) {
        const std::int64_t h = kTexelOne / 2;
        return ((loU - h) >> kTexelBits) >= 0 && ((hiU - h) >> kTexelBits) + 1 <= tex.width - 1 &&
               ((loV - h) >> kTexelBits) >= 0 && ((hiV - h) >> kTexelBits) + 1 <= tex.height - 1;
    } else {
        return (loU >> kTexelBits) >= 0 && (hiU >> kTexelBits) <= tex.width - 1 &&
               (loV >> kTexelBits) >= 0 && (hiV >> kTexelBits) <= tex.height - 1;
    }
}

// A span along one texel row (v constant: a face lying flat under an untwisted camera, a quad
// facing it): the rows are fixed for the whole span, and bilinear sampling blends them once per
// texel column, then only across between the two columns about each sample. Samples outside
// the texture read its edge texels.
template <BlendMode kMode, bool kSmooth, Tint kTint>
void DrawRowSpan(const FillTexture& tex, std::size_t rowBytes, Rgba8 tint, TexturedSpan sp) {
    std::uint8_t* d = sp.d;
    auto put = [&](std::uint32_t texel) {
        if constexpr (kTint == Tint::White) {
            if constexpr (kMode == BlendMode::Opaque || kMode == BlendMode::Alpha) {
                if ((texel >> 24) == 255u) {
                    std::memcpy(d, &texel, 4);
                    return;
                }
            }
            Put<kMode>(d, static_cast<int>(texel & 0xFFu), static_cast<int>((texel >> 8) & 0xFFu),
                       static_cast<int>((texel >> 16) & 0xFFu), static_cast<int>(texel >> 24));
        } else {
            Put<kMode>(d, Mul255(static_cast<int>(texel & 0xFFu), tint.r),
                       Mul255(static_cast<int>((texel >> 8) & 0xFFu), tint.g),
                       Mul255(static_cast<int>((texel >> 16) & 0xFFu), tint.b),
                       Mul255(static_cast<int>(texel >> 24), tint.a));
        }
    };
    const std::int64_t maxX = tex.width - 1, maxY = tex.height - 1;
    if constexpr (!kSmooth) {
        const std::uint8_t* row = tex.pixels + static_cast<std::size_t>(std::clamp<std::int64_t>(
                                                   sp.fv >> kTexelBits, 0, maxY)) *
                                                   rowBytes;
        if (SpanInside<false>(tex, sp)) {
            for (std::int64_t x = 0; x < sp.count; ++x, d += 4) {
                put(LoadTexel(row + static_cast<std::size_t>(sp.fu >> kTexelBits) * 4u));
                sp.fu += sp.du;
            }
        } else {
            for (std::int64_t x = 0; x < sp.count; ++x, d += 4) {
                const std::int64_t ix = std::clamp<std::int64_t>(sp.fu >> kTexelBits, 0, maxX);
                put(LoadTexel(row + static_cast<std::size_t>(ix) * 4u));
                sp.fu += sp.du;
            }
        }
    } else {
        const std::int64_t sv = sp.fv - kTexelOne / 2;
        const std::int64_t y = sv >> kTexelBits;
        const auto wv = static_cast<std::uint32_t>((sv & (kTexelOne - 1)) >> (kTexelBits - 8));
        const std::uint8_t* ra =
            tex.pixels + static_cast<std::size_t>(std::clamp<std::int64_t>(y, 0, maxY)) * rowBytes;
        const std::uint8_t* rb =
            tex.pixels +
            static_cast<std::size_t>(std::clamp<std::int64_t>(y + 1, 0, maxY)) * rowBytes;
        std::int64_t su = sp.fu - kTexelOne / 2;
        std::int64_t column = std::numeric_limits<std::int64_t>::min();
        std::uint32_t left = 0, right = 0;
        bool same = false;
        for (std::int64_t x = 0; x < sp.count; ++x, d += 4) {
            const std::int64_t xa = su >> kTexelBits;
            if (xa != column) {
                column = xa;
                const std::int64_t a = std::clamp<std::int64_t>(xa, 0, maxX) * 4;
                const std::int64_t b = std::clamp<std::int64_t>(xa + 1, 0, maxX) * 4;
                const std::uint32_t t00 = LoadTexel(ra + a), t10 = LoadTexel(ra + b);
                const std::uint32_t t01 = LoadTexel(rb + a), t11 = LoadTexel(rb + b);
                same = t00 == t10 && t00 == t01 && t00 == t11;
                left = same ? t00 : LerpTexel(t00, t01, wv);
                right = LerpTexel(t10, t11, wv);
            }
            const auto wu = static_cast<std::uint32_t>((su & (kTexelOne - 1)) >> (kTexelBits - 8));
            put(same ? left : LerpTexel(left, right, wu));
            su += sp.du;
        }
    }
}

template <BlendMode kMode, bool kSmooth, Tint kTint>
void FillTexturedSpans(const FillTarget& t, const Setup& s, const FillTexture& tex,
                       const Setup::Plane& u, const Setup::Plane& v, const Setup::Plane (&c)[4]) {
    const Rgba8 tint = s.v[0]->color;
    const std::size_t rowBytes = static_cast<std::size_t>(tex.width) * 4u;
    const std::int64_t du = ToTexelFixed(u.dx), dv = ToTexelFixed(v.dx);
    WalkSpans(s, [&](std::int64_t y, std::int64_t left, std::int64_t right) {
        const float py = static_cast<float>(y) + 0.5f;
        const float px = static_cast<float>(left) + 0.5f;
        TexturedSpan sp{t.pixels + y * t.pitch + left * 4,
                        right - left + 1,
                        ToTexelFixed(u.At(px, py)),
                        ToTexelFixed(v.At(px, py)),
                        du,
                        dv,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f};
        if constexpr (kTint == Tint::Smooth) {
            sp.vr = c[0].At(px, py);
            sp.vg = c[1].At(px, py);
            sp.vb = c[2].At(px, py);
            sp.va = c[3].At(px, py);
            sp.dr = c[0].dx;
            sp.dg = c[1].dx;
            sp.db = c[2].dx;
            sp.da = c[3].dx;
        }
        if (dv == 0 && kTint != Tint::Smooth)
            DrawRowSpan<kMode, kSmooth, kTint>(tex, rowBytes, tint, sp);
        else if (SpanInside<kSmooth>(tex, sp))
            DrawTexturedSpan<kMode, kSmooth, kTint, false>(tex, rowBytes, tint, sp);
        else
            DrawTexturedSpan<kMode, kSmooth, kTint, true>(tex, rowBytes, tint, sp);
    });
}

template <BlendMode kMode>
void FillTextured(const FillTarget& t, const Setup& s, const FillTexture& tex) {
    const Rgba8 c0 = s.v[0]->color, c1 = s.v[1]->color, c2 = s.v[2]->color;
    const bool flat = NearlyUniform(c0, c1, c2);
    const bool white = flat && c0 == Rgba8{255, 255, 255, 255};
    const auto tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    // Texture coordinates in texels.
    const Setup::Plane u = s.MakePlane(s.v[0]->uv.x * tw, s.v[1]->uv.x * tw, s.v[2]->uv.x * tw);
    const Setup::Plane v = s.MakePlane(s.v[0]->uv.y * th, s.v[1]->uv.y * th, s.v[2]->uv.y * th);
    Setup::Plane c[4];
    if (!flat) {
        c[0] = s.MakePlane(c0.r, c1.r, c2.r);
        c[1] = s.MakePlane(c0.g, c1.g, c2.g);
        c[2] = s.MakePlane(c0.b, c1.b, c2.b);
        c[3] = s.MakePlane(c0.a, c1.a, c2.a);
    }
    // Drawn one texel per pixel (text and vector sprites are rasterised at the size they are
    // shown), a texture is copied texel for texel: bilinear sampling would only blur it by the
    // sub-pixel offset of its placement.
    const bool smooth = tex.smooth && !(std::fabs(u.dx - 1.0f) < 1e-3f && std::fabs(u.dy) < 1e-3f &&
                                        std::fabs(v.dx) < 1e-3f && std::fabs(v.dy - 1.0f) < 1e-3f);
    if (smooth) {
        if (white)
            FillTexturedSpans<kMode, true, Tint::White>(t, s, tex, u, v, c);
        else if (flat)
            FillTexturedSpans<kMode, true, Tint::Flat>(t, s, tex, u, v, c);
        else
            FillTexturedSpans<kMode, true, Tint::Smooth>(t, s, tex, u, v, c);
    } else {
        if (white)
            FillTexturedSpans<kMode, false, Tint::White>(t, s, tex, u, v, c);
        else if (flat)
            FillTexturedSpans<kMode, false, Tint::Flat>(t, s, tex, u, v, c);
        else
            FillTexturedSpans<kMode, false, Tint::Smooth>(t, s, tex, u, v, c);
    }
}

template <BlendMode kMode>
void FillAll(const FillTarget& t, std::span<const GfxVertex> vertices, std::span<const int> indices,
             const FillTexture* texture) {
    Setup s;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (!MakeSetup(t, vertices[static_cast<std::size_t>(indices[i])],
                       vertices[static_cast<std::size_t>(indices[i + 1])],
                       vertices[static_cast<std::size_t>(indices[i + 2])], s))
            continue;
        if (texture)
            FillTextured<kMode>(t, s, *texture);
        else
            FillColoured<kMode>(t, s);
    }
}

}  // namespace

void FillTriangles(const FillTarget& target, std::span<const GfxVertex> vertices,
                   std::span<const int> indices, BlendMode mode, const FillTexture* texture) {
    if (target.clip.w <= 0 || target.clip.h <= 0) return;
    if (texture && (texture->pixels == nullptr || texture->width <= 0 || texture->height <= 0))
        return;
    switch (mode) {
        case BlendMode::Alpha:
            FillAll<BlendMode::Alpha>(target, vertices, indices, texture);
            break;
        case BlendMode::Additive:
            FillAll<BlendMode::Additive>(target, vertices, indices, texture);
            break;
        case BlendMode::Opaque:
            FillAll<BlendMode::Opaque>(target, vertices, indices, texture);
            break;
    }
}

}  // namespace hex
