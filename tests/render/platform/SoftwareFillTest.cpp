#include "engine/platform/sdl/SoftwareFill.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace hex {
namespace {

class Image {
public:
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h * 4), 0) {}
    FillTarget Target() {
        return {pixels.data(), width, height, width * 4, GfxRect{0, 0, width, height}};
    }
    Rgba8 At(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    int width, height;
    std::vector<std::uint8_t> pixels;
};

// A jittered grid of triangles covering one rectangle, drawn additively with 1 in red: every
// pixel centre inside must be covered exactly once (no gaps, no double hits on shared edges),
// every one outside not at all.
TEST(SoftwareFill, SharedEdgesNeitherGapNorOverlap) {
    for (unsigned seed : {7u, 8u, 9u, 10u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
        const int n = 9;
        const float x0 = 3.37f, y0 = 2.61f, step = 6.3f;
        std::vector<GfxVertex> v;
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const bool inner = i > 0 && j > 0 && i < n && j < n;
                const glm::vec2 p{
                    x0 + step * static_cast<float>(i) + (inner ? jitter(rng) * step : 0.0f),
                    y0 + step * static_cast<float>(j) + (inner ? jitter(rng) * step : 0.0f)};
                v.push_back({p, Rgba8{1, 0, 0, 255}, {}});
            }
        }
        std::vector<int> idx;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                // Alternate the diagonal and the winding so both orientations are exercised.
                if ((i + j) % 2 == 0)
                    idx.insert(idx.end(), {a, b, d, a, d, c});
                else
                    idx.insert(idx.end(), {b, a, c, b, c, d});
            }
        }
        Image image(72, 72);
        FillTriangles(image.Target(), v, idx, BlendMode::Additive);
        const float x1 = x0 + step * n, y1 = y0 + step * n;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const bool inside = cx > x0 && cx < x1 && cy > y0 && cy < y1;
                ASSERT_EQ(image.At(x, y).r, inside ? 1 : 0) << x << "," << y;
            }
        }
    }
}

TEST(SoftwareFill, TopLeftRuleOnPixelAlignedSquares) {
    // Two unit-aligned 2 x 2 squares side by side cover exactly their 8 pixels.
    Image image(8, 8);
    const Rgba8 c{10, 0, 0, 255};
    const std::vector<GfxVertex> v = {{{1, 1}, c, {}}, {{3, 1}, c, {}}, {{3, 3}, c, {}},
                                      {{1, 3}, c, {}}, {{5, 1}, c, {}}, {{5, 3}, c, {}}};
    const std::vector<int> idx = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2};
    FillTriangles(image.Target(), v, idx, BlendMode::Additive);
    int covered = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int r = image.At(x, y).r;
            ASSERT_TRUE(r == 0 || r == 10) << x << "," << y;
            covered += r == 10;
        }
    EXPECT_EQ(covered, 8);
    EXPECT_EQ(image.At(1, 1).r, 10);
    EXPECT_EQ(image.At(4, 2).r, 10);
    EXPECT_EQ(image.At(5, 1).r, 0);
    EXPECT_EQ(image.At(1, 3).r, 0);
}

TEST(SoftwareFill, BlendsInterpolatesAndClips) {
    Image image(20, 20);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 100;
        image.pixels[i + 1] = 100;
        image.pixels[i + 2] = 100;
        image.pixels[i + 3] = 255;
    }
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    auto rect = [](float a, float b, float c, float d, Rgba8 left, Rgba8 right) {
        return std::vector<GfxVertex>{
            {{a, b}, left, {}}, {{c, b}, right, {}}, {{c, d}, right, {}}, {{a, d}, left, {}}};
    };
    FillTarget t = image.Target();
    FillTriangles(t, rect(0, 0, 10, 10, {200, 0, 0, 128}, {200, 0, 0, 128}), quad,
                  BlendMode::Alpha);
    EXPECT_EQ(image.At(5, 5), (Rgba8{150, 50, 50, 255}));
    // A horizontal gradient from black to white.
    FillTriangles(t, rect(0, 10, 20, 20, {0, 0, 0, 255}, {255, 255, 255, 255}), quad,
                  BlendMode::Opaque);
    EXPECT_LT(image.At(1, 15).r, 20);
    EXPECT_NEAR(image.At(10, 15).r, 134, 2);  // the centre of pixel 10 is at x = 10.5
    EXPECT_GT(image.At(19, 15).g, 235);
    // The clip keeps everything outside it untouched.
    t.clip = GfxRect{12, 0, 4, 4};
    FillTriangles(t, rect(0, 0, 20, 10, {0, 255, 0, 255}, {0, 255, 0, 255}), quad,
                  BlendMode::Opaque);
    EXPECT_EQ(image.At(13, 2), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(image.At(17, 2), (Rgba8{100, 100, 100, 255}));
    EXPECT_EQ(image.At(13, 5), (Rgba8{100, 100, 100, 255}));
    // Geometry far off the image, degenerate or not a number draws nothing and does not crash.
    t.clip = GfxRect{0, 0, 20, 20};
    const std::vector<GfxVertex> wild = {
        {{-1e9f, -1e9f}, {}, {}}, {{1e9f, 5}, {}, {}}, {{NAN, 3}, {}, {}}, {{4, 4}, {}, {}}};
    const std::vector<int> wildIdx = {0, 1, 3, 2, 1, 3, 3, 3, 3};
    FillTriangles(t, wild, wildIdx, BlendMode::Opaque);
}

}  // namespace
}  // namespace hex
