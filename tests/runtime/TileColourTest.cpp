// The tile colours as the default skin draws them stay apart for every pair, for normal vision
// and for simulated protanopia and deuteranopia.
//
// Each tile top is read from the drawn art (the mean of the top cap in linear light, lit as the
// board lights a face looking up), simulated with the full-severity matrices of Machado,
// Oliveira and Fernandes (2009) in linear RGB, and compared in CIEDE2000 (Sharma, Wu and Dalal
// 2005). The bars: at least 25 for normal vision and at least 12 under each simulation (plain
// colours score 19.8 for blue/purple, and 2.9 for blue/purple under protanopia).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/HexItemTypeExt.h"
#include "engine/render/Lighting.h"
#include "engine/render/Texture.h"
#include "runtime/SkinArt.h"

namespace hex::tile_colour_test {
namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Lab = std::array<double, 3>;
using Rgb = std::array<double, 3>;

constexpr double kNormalBar = 25.0;
constexpr double kSimulatedBar = 12.0;

const Mat3 kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Mat3 kProtanopia{{{0.152286, 1.052583, -0.204868},
                        {0.114503, 0.786281, 0.099216},
                        {-0.003882, -0.048116, 1.051998}}};
const Mat3 kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                          {0.280085, 0.672501, 0.047413},
                          {-0.011820, 0.042940, 0.968881}}};

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linear sRGB (D65) to CIELAB.
Lab LabOfLinear(Rgb l) {
    for (double& c : l) c = std::clamp(c, 0.0, 1.0);
    const double x = 0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2];
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = 0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2];
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Ciede2000(const Lab& p, const Lab& q) {
    constexpr double kPi = 3.14159265358979323846;
    auto rad = [](double d) { return d * kPi / 180.0; };
    auto deg = [](double r) { return r * 180.0 / kPi; };
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
    const double cb7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p[1], a2 = (1.0 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [&](double b, double a) {
        if (b == 0.0 && a == 0.0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    const double dL = q[0] - p[0], dC = c2p - c1p;
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0) dh -= 360.0;
        if (dh < -180.0) dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lb = (p[0] + q[0]) / 2.0, cbp = (c1p + c2p) / 2.0;
    double hb = h1 + h2;
    if (c1p * c2p != 0.0) {
        if (std::fabs(h1 - h2) <= 180.0)
            hb = (h1 + h2) / 2.0;
        else
            hb = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hb - 30.0)) + 0.24 * std::cos(rad(2.0 * hb)) +
                     0.32 * std::cos(rad(3.0 * hb + 6.0)) - 0.20 * std::cos(rad(4.0 * hb - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hb - 275.0) / 25.0, 2.0));
    const double cbp7 = std::pow(cbp, 7.0);
    const double rc = 2.0 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lb - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lb - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cbp, sh = 1.0 + 0.015 * cbp * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dC / sc) * (dH / sh));
}

// The mean colour of the top cap of the default skin's tile `value`, linear light, lit as a face
// looking straight up.
Rgb DrawnTop(int value) {
    const Bitmap& image = SkinArt::TileTexture(0, value)->Image();
    const float half = static_cast<float>(image.width) * 0.5f;
    Rgb sum{0, 0, 0};
    int count = 0;
    for (int y = SkinArt::kSideBandRows; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Inside the cap's hexagon (corners on the left and right edges, inset by 0.94).
            const float sx = std::fabs((static_cast<float>(x) + 0.5f - half) / (half * 0.94f));
            const float sy = std::fabs((static_cast<float>(y) + 0.5f - half) / (half * 0.94f));
            if (std::max(0.8660254f * sx + 0.5f * sy, sy) > 0.8660254f) continue;
            const Rgba8 c = image.At(x, y);
            sum[0] += ToLinear(c.r / 255.0);
            sum[1] += ToLinear(c.g / 255.0);
            sum[2] += ToLinear(c.b / 255.0);
            ++count;
        }
    const double lit = SceneLight::Current().Brightness({0.0f, 1.0f, 0.0f});
    for (double& c : sum) c = c / count * lit;
    return sum;
}

Lab Seen(const Mat3& vision, const Rgb& l) {
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i] += vision[i][j] * l[j];
    return LabOfLinear(out);
}

TEST(TileColour, DistanceFormulaMatchesPublishedPairs) {
    EXPECT_NEAR(Ciede2000({50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(Ciede2000({50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}), 27.1492, 1e-4);
    EXPECT_NEAR(Ciede2000({2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}), 0.9082, 1e-4);
}

TEST(TileColour, EveryPairOfDrawnTopsStaysApartUnderThreeVisions) {
    struct Vision {
        const char* name;
        const Mat3* matrix;
        double bar;
    };
    const std::array<Vision, 3> visions{{{"normal", &kIdentity, kNormalBar},
                                         {"protanopia", &kProtanopia, kSimulatedBar},
                                         {"deuteranopia", &kDeuteranopia, kSimulatedBar}}};
    std::array<Rgb, 8> tops{};
    for (int v = 1; v <= 8; ++v) tops[static_cast<std::size_t>(v - 1)] = DrawnTop(v);
    for (const Vision& vision : visions) {
        double closest = 1e9;
        std::string pair;
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b) {
                const double d = Ciede2000(Seen(*vision.matrix, tops[static_cast<std::size_t>(a)]),
                                           Seen(*vision.matrix, tops[static_cast<std::size_t>(b)]));
                if (d < closest) {
                    closest = d;
                    pair = std::string(HexItemTypeExt::GetTextureBaseName(a + 1)) + "/" +
                           std::string(HexItemTypeExt::GetTextureBaseName(b + 1));
                }
            }
        EXPECT_GE(closest, vision.bar) << vision.name << ": " << pair;
        std::printf("[ tile colours ] %s: closest %s %.1f\n", vision.name, pair.c_str(), closest);
    }
}

// The plain colours the trail takes stay as they are; only the art is shaded apart.
TEST(TileColour, PlainColoursFailTheBarsTheArtMeets) {
    auto plain = [](int v) {
        const Color c = HexItemTypeExt::GetColor(v);
        return Rgb{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    };
    EXPECT_LT(Ciede2000(Seen(kProtanopia, plain(5)), Seen(kProtanopia, plain(6))), kSimulatedBar);
    EXPECT_GE(Ciede2000(Seen(kProtanopia, DrawnTop(5)), Seen(kProtanopia, DrawnTop(6))),
              kSimulatedBar);
}

}  // namespace
}  // namespace hex::tile_colour_test
