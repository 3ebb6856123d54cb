#include "engine/platform/sdl/SdlGfxDevice.h"

#include "engine/gfx/FrameRecorder.h"
#include "engine/gfx/PlayArea.h"

#include <array>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace hex {
namespace {

constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

// A quad as two triangles sharing the 0-2 diagonal.
struct Quad {
    std::array<GfxVertex, 4> v;
    std::array<int, 6> i{0, 1, 2, 0, 2, 3};
};

Quad MakeQuad(float x0, float y0, float x1, float y1, Rgba8 c) {
    Quad q;
    q.v[0] = {{x0, y0}, c, {0.0f, 0.0f}};
    q.v[1] = {{x1, y0}, c, {1.0f, 0.0f}};
    q.v[2] = {{x1, y1}, c, {1.0f, 1.0f}};
    q.v[3] = {{x0, y1}, c, {0.0f, 1.0f}};
    return q;
}

void Draw(SdlGfxDevice& d, const Quad& q, TextureId t = kNoTexture,
          BlendMode mode = BlendMode::Alpha) {
    d.DrawTriangles(t, q.v, q.i, mode);
}

bool Near(Rgba8 a, Rgba8 b, int tolerance = 2) {
    auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

class SoftwareDevice : public ::testing::Test {
protected:
    void SetUp() override {
        device = SdlGfxDevice::CreateSoftware(64, 48);
        ASSERT_NE(device, nullptr);
    }
    Bitmap Read() {
        Bitmap b;
        EXPECT_TRUE(device->ReadPixels(b));
        return b;
    }
    std::unique_ptr<SdlGfxDevice> device;
};

TEST_F(SoftwareDevice, DrawsTrianglesAndReadsThemBack) {
    EXPECT_EQ(device->Mode(), SdlGfxMode::Software);
    EXPECT_EQ(device->OutputSize(), glm::ivec2(64, 48));
    device->Clear(kBlue);
    // One triangle over the top-left half of the output.
    const std::array<GfxVertex, 3> tri = {
        {{{0, 0}, kRed, {}}, {{64, 0}, kRed, {}}, {{0, 48}, kRed, {}}}};
    const std::array<int, 3> idx = {0, 1, 2};
    device->DrawTriangles(kNoTexture, tri, idx);
    const Bitmap b = Read();
    ASSERT_EQ(b.width, 64);
    ASSERT_EQ(b.height, 48);
    EXPECT_EQ(b.At(5, 5), kRed);
    EXPECT_EQ(b.At(60, 44), kBlue);
}

TEST_F(SoftwareDevice, ReadBackForcesAlphaOpaque) {
    device->Clear(Rgba8{10, 20, 30, 0});
    Draw(*device, MakeQuad(0, 0, 32, 48, Rgba8{200, 100, 50, 40}), kNoTexture, BlendMode::Opaque);
    const Bitmap b = Read();
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) ASSERT_EQ(b.At(x, y).a, 255) << x << "," << y;
    EXPECT_EQ(b.At(10, 10), (Rgba8{200, 100, 50, 255}));
    EXPECT_EQ(b.At(50, 10), (Rgba8{10, 20, 30, 255}));
}

TEST_F(SoftwareDevice, BlendModes) {
    struct Case {
        const char* name;
        BlendMode mode;
        Rgba8 source;
        Rgba8 expected;  // over a background of (100, 100, 100)
    };
    const Case cases[] = {
        {"alpha half", BlendMode::Alpha, {200, 0, 0, 128}, {150, 50, 50, 255}},
        {"alpha clear", BlendMode::Alpha, {200, 0, 0, 0}, {100, 100, 100, 255}},
        {"additive half", BlendMode::Additive, {200, 0, 0, 128}, {200, 100, 100, 255}},
        {"opaque", BlendMode::Opaque, {200, 0, 0, 128}, {200, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(Rgba8{100, 100, 100, 255});
        Draw(*device, MakeQuad(8, 8, 40, 40, c.source), kNoTexture, c.mode);
        EXPECT_TRUE(Near(Read().At(20, 20), c.expected)) << int(Read().At(20, 20).r);
    }
}

// A 16 x 16 image in four coloured quadrants.
Bitmap Quadrants(int size) {
    Bitmap image;
    image.Resize(size, size);
    const Rgba8 colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.Set(x, y, colours[(x >= size / 2 ? 1 : 0) + (y >= size / 2 ? 2 : 0)]);
    return image;
}

TEST_F(SoftwareDevice, TexturesSampleTheBitmapInRgbaOrder) {
    Bitmap image = Quadrants(16);
    const TextureId t = device->CreateTexture(image, false);
    ASSERT_NE(t, kNoTexture);
    EXPECT_EQ(device->TextureSize(t), glm::ivec2(16, 16));
    device->Clear(Rgba8{0, 0, 0, 255});
    Draw(*device, MakeQuad(0, 0, 32, 32, Rgba8{}), t);
    Bitmap b = Read();
    EXPECT_EQ(b.At(4, 4), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(b.At(28, 4), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(b.At(4, 28), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(b.At(28, 26), (Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(b.At(40, 10), (Rgba8{0, 0, 0, 255}));
    // Nearest sampling at pixel centres: each texel covers exactly 2 x 2 output pixels.
    EXPECT_EQ(b.At(15, 15), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(b.At(16, 15), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(b.At(16, 16), (Rgba8{255, 255, 0, 255}));

    // The vertex colour tints the texture.
    device->Clear(Rgba8{0, 0, 0, 255});
    Draw(*device, MakeQuad(0, 0, 32, 32, Rgba8{255, 0, 255, 255}), t);
    EXPECT_TRUE(Near(Read().At(28, 26), Rgba8{255, 0, 0, 255}));

    // Updating replaces the pixels; a bitmap of another size is refused.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.Set(x, y, {9, 9, 9, 255});
    device->UpdateTexture(t, image);
    Bitmap wrong;
    wrong.Resize(3, 3);
    device->UpdateTexture(t, wrong);
    device->Clear(Rgba8{0, 0, 0, 255});
    Draw(*device, MakeQuad(0, 0, 32, 32, Rgba8{}), t);
    EXPECT_TRUE(Near(Read().At(4, 4), Rgba8{9, 9, 9, 255}));
}

TEST_F(SoftwareDevice, DestroyedTextureIdsStayDead) {
    Bitmap image;
    image.Resize(4, 4);
    const TextureId first = device->CreateTexture(image);
    device->DestroyTexture(first);
    device->DestroyTexture(first);  // twice is harmless
    device->DestroyTexture(kNoTexture);
    EXPECT_EQ(device->TextureSize(first), glm::ivec2(0, 0));
    const TextureId second = device->CreateTexture(image);  // reuses the slot, not the id
    EXPECT_NE(second, first);
    EXPECT_EQ(device->TextureSize(first), glm::ivec2(0, 0));
    EXPECT_EQ(device->TextureSize(second), glm::ivec2(4, 4));
    EXPECT_EQ(device->TextureCount(), 1u);
    // Drawing with the dead id draws nothing (not an untextured quad).
    device->Clear(kBlue);
    Draw(*device, MakeQuad(0, 0, 64, 48, kRed), first);
    EXPECT_EQ(Read().At(10, 10), kBlue);
    Bitmap empty;
    EXPECT_EQ(device->CreateTexture(empty), kNoTexture);
}

TEST_F(SoftwareDevice, ClipLimitsDrawingUntilCleared) {
    device->Clear(kBlue);
    const GfxRect clip{10, 10, 20, 20};
    device->SetClip(&clip);
    Draw(*device, MakeQuad(0, 0, 64, 48, kRed));
    Bitmap b = Read();
    EXPECT_TRUE(Near(b.At(15, 15), kRed));
    EXPECT_EQ(b.At(5, 5), kBlue);
    EXPECT_EQ(b.At(35, 15), kBlue);

    const GfxRect empty{10, 10, 0, 0};
    device->SetClip(&empty);
    Draw(*device, MakeQuad(0, 0, 64, 48, Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(Read().At(5, 5), kBlue);  // an empty clip draws nothing

    device->SetClip(nullptr);
    Draw(*device, MakeQuad(0, 0, 64, 48, kRed));
    EXPECT_TRUE(Near(Read().At(5, 5), kRed));
}

TEST_F(SoftwareDevice, BadInputDrawsNothing) {
    device->Clear(kBlue);
    Quad q = MakeQuad(0, 0, 64, 48, kRed);
    const std::array<int, 3> outOfRange = {0, 1, 9};
    device->DrawTriangles(kNoTexture, q.v, outOfRange);
    device->DrawTriangles(kNoTexture, q.v, std::span<const int>());
    EXPECT_EQ(Read().At(10, 10), kBlue);
    EXPECT_EQ(SdlGfxDevice::CreateSoftware(0, 10), nullptr);
}

// Stacked screen-aligned quads of one colour at fractional edges, the way tile faces and
// interface rows meet: no background pixel may show between them, whether each quad is its own
// draw call or all share one.
void ExpectNoSeams(SdlGfxDevice& device) {
    for (bool oneCall : {false, true}) {
        SCOPED_TRACE(oneCall ? "one call" : "a call per quad");
        device.Clear(kBlue);
        std::vector<GfxVertex> vertices;
        std::vector<int> indices;
        float y = 2.3f;
        for (int row = 0; row < 9; ++row) {
            const float h = 4.7f + 0.13f * static_cast<float>(row % 3);
            const float x0 = 3.5f + 0.25f * static_cast<float>(row % 2);
            Quad q = MakeQuad(x0, y, 60.4f, y + h, kRed);
            if (oneCall) {
                const int base = static_cast<int>(vertices.size());
                vertices.insert(vertices.end(), q.v.begin(), q.v.end());
                for (int i : q.i) indices.push_back(base + i);
            } else {
                Draw(device, q);
            }
            y += h;
        }
        if (oneCall) device.DrawTriangles(kNoTexture, vertices, indices);
        Bitmap b;
        ASSERT_TRUE(device.ReadPixels(b));
        for (int py = 3; py < static_cast<int>(y) - 1; ++py) {
            for (int px = 5; px < 59; ++px) {
                ASSERT_NE(b.At(px, py), kBlue) << "seam at " << px << "," << py;
            }
        }
    }
}

// Drawing sent into a render texture lands there, not on the output, and the texture then draws
// what it was given; the output's size and clip come back after the switch. The same through
// the window's play area and the frame recorder that wrap the device.
TEST_F(SoftwareDevice, RenderTexturesTakeDrawingAndShowItAfterwards) {
    for (int wrap = 0; wrap < 3; ++wrap) {
        SCOPED_TRACE(wrap);
        PlayAreaDevice area(*device);
        FrameRecorder recorder(*device);
        GfxDevice* d = device.get();
        if (wrap == 1) d = &area;
        if (wrap == 2) {
            recorder.BeginFrame();
            d = &recorder;
        }
        const TextureId target = d->CreateRenderTexture(16, 8);
        ASSERT_NE(target, kNoTexture);
        EXPECT_FALSE(d->SetRenderTarget(target + 7));  // not a texture of this device
        d->Clear(kBlue);
        ASSERT_TRUE(d->SetRenderTarget(target));
        EXPECT_EQ(d->OutputSize(), glm::ivec2(16, 8));
        d->Clear({0, 0, 0, 0});
        const Quad red = MakeQuad(0, 0, 8, 8, kRed);  // the left half of the texture
        d->DrawTriangles(kNoTexture, red.v, red.i);
        ASSERT_TRUE(d->SetRenderTarget(kNoTexture));
        const glm::ivec2 out = d->OutputSize();
        EXPECT_GE(out.x, 16);
        // The texture over the output's top-left 32 x 16: red on the left, clear on the right.
        const Quad show = MakeQuad(0, 0, 32, 16, {255, 255, 255, 255});
        d->DrawTriangles(target, show.v, show.i);
        if (wrap == 2) {
            ASSERT_TRUE(recorder.EndFrame());
        }
        const Bitmap b = Read();
        const glm::ivec2 origin =
            wrap == 1 ? glm::ivec2(area.Area().x, area.Area().y) : glm::ivec2(0);
        EXPECT_TRUE(Near(b.At(origin.x + 4, origin.y + 8), kRed));
        EXPECT_TRUE(Near(b.At(origin.x + 28, origin.y + 8), kBlue));
        EXPECT_TRUE(Near(b.At(origin.x + 4, origin.y + 30), kBlue));  // nothing below the quad
        d->DestroyTexture(target);
    }
}

TEST_F(SoftwareDevice, StackedAlignedQuadsLeaveNoSeam) {
    ExpectNoSeams(*device);
}

// SDL's own software renderer (a window's fallback when there is no accelerated one) turns
// such quads into rectangle fills with rounded edges unless the device keeps them triangles.
TEST(SdlSoftwareRenderer, StackedAlignedQuadsLeaveNoSeam) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SdlWindowOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    auto device = SdlGfxDevice::OpenWindow(options);
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");
    if (device == nullptr) GTEST_SKIP() << "no window on SDL's offscreen driver here";
    ASSERT_EQ(device->RendererName(), "software");
    ExpectNoSeams(*device);
}

}  // namespace
}  // namespace hex
