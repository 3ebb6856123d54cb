/*
 * Builds small scenes in a harness, draws them through an orthographic Camera into a 200 x 200
 * in-memory device, and checks the pixels, triangle counts and raster counts that come out. A case
 * sets up nodes and renderers, calls Draw, then reads PixelAt, the device or the pass's LastStats;
 * those describe the latest picture, so a change to the scene shows only after another Draw.
 * Trails and bursts also need the harness stepped, as their state moves with time. The device and
 * the font are process-wide current objects, swapped in by the fixture for each case and put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "FakeFont.h"
#include "RasterDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextLabel3D.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Colours within 1 per channel: the rectangle guard may have nudged a corner by 1.
::testing::AssertionResult Near(Rgba8 a, Rgba8 b) {
    // Subtracts the smaller from the larger, so the distance is the same whichever colour comes
    // first.
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    if (d(a.r, b.r) <= 1 && d(a.g, b.g) <= 1 && d(a.b, b.b) <= 1 && d(a.a, b.a) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(a.r) << ", " << int(a.g) << ", " << int(a.b)
                                         << ", " << int(a.a) << ") vs (" << int(b.r) << ", "
                                         << int(b.g) << ", " << int(b.b) << ", " << int(b.a) << ")";
}

// A camera looking straight down the +z axis from z = -10, 10 units tall on a 200 x 200 output.
class RenderersTest : public ::testing::Test {
protected:
    // SetCurrent hands back what was current before, which TearDown needs to restore. The camera
    // shows y from -5 to 5 on 200 pixels, so one world unit is 20 pixels in all the cases that
    // leave its size alone.
    void SetUp() override {
        previousDevice = GfxDevice::SetCurrent(&device);
        previousFont = FontBackend::SetCurrent(&font);
        Node* node = h.GetScene().CreateNode("camera");
        node->SetPosition({0, 0, -10});
        camera = node->AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
        // These cases count and read the faces themselves; soft edges have tests of their own.
        camera->Pass().SetEdgeSmoothing(false);
    }
    void TearDown() override {
        GfxDevice::SetCurrent(previousDevice);
        FontBackend::SetCurrent(previousFont);
    }

    // The position is the box's centre: with the default size the face towards the camera lies at
    // z - 0.5, which is why the probes below use -0.5.
    MeshRenderer* Box(glm::vec3 position, glm::vec4 color, glm::vec3 size = glm::vec3(1.0f)) {
        Node* n = h.GetScene().CreateNode("box");
        n->SetPosition(position);
        return n->AddComponent<MeshRenderer>(CreateBoxMesh(size),
                                             std::make_shared<Material>(color));
    }
    // The casts drop the fraction, so a point names the pixel it falls in. With the fixture's
    // camera the origin lands at (100, 100), and y grows downwards on screen.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    Rgba8 PixelAt(glm::vec3 world) const {
        const glm::ivec2 p = ScreenOf(world);
        return device.Pixel(p.x, p.y);
    }
    // Clearing to opaque black first keeps the last picture from showing through, and gives the
    // cases a known colour for "nothing drawn here".
    void Draw() {
        device.Clear({0, 0, 0, 255});
        camera->Render(device);
    }

    testing::Harness h{0.1};
    testing::RasterDevice device{200, 200};
    testing::FakeFont font;
    GfxDevice* previousDevice = nullptr;
    FontBackend* previousFont = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RenderersTest, OnlyTheFrontOfABoxFacingTheCameraIsDrawn) {
    Box({0, 0, 0}, {0.8f, 0.4f, 0.2f, 1});
    Draw();
    // A box has 6 faces of 2 triangles, 36 indices in all; seen square on, one face remains, which
    // is 2 triangles or 6 indices.
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].indices.size(), 6u);  // the others are culled
}

// ---- Materials, queues, layers ----

TEST_F(RenderersTest, MaterialInstancesAreTheRenderersOwn) {
    auto shared = std::make_shared<Material>(glm::vec4(0, 0, 1, 1));
    MeshRenderer* a = Box({-2, 0, 0}, {1, 1, 1, 1});
    MeshRenderer* b = Box({2, 0, 0}, {1, 1, 1, 1});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Set before the first GetMaterial call, because that call takes the renderer's private copy;
    // a value set on the shared material later would not be in it.
    shared->SetFloat("_OutlineWidth", 0.2f);
    a->GetMaterial().color = {1, 0, 0, 1};
    EXPECT_TRUE(a->HasMaterialInstance());
    // Asking b for GetMaterial anywhere above would give it an instance too, so this case only
    // ever queries the flag on b.
    EXPECT_FALSE(b->HasMaterialInstance());
    // Both calls must give the same address: the copy is made once and then kept, otherwise the
    // red set above would be lost.
    EXPECT_EQ(&a->GetMaterial(), &a->GetMaterial());
    EXPECT_EQ(a->GetMaterial().GetFloat("_OutlineWidth"), 0.2f);  // copied with the rest
    EXPECT_EQ(shared->color, glm::vec4(0, 0, 1, 1));
    Draw();
    const SceneLight& light = SceneLight::Current();
    EXPECT_TRUE(Near(PixelAt({-2, 0, -0.5f}), light.Shade({1, 0, 0, 1}, {0, 0, -1})));
    EXPECT_TRUE(Near(PixelAt({2, 0, -0.5f}), light.Shade({0, 0, 1, 1}, {0, 0, -1})));
    EXPECT_FALSE(shared->HasFloat("_Missing"));
    // A float that was never set yields the caller's fallback.
    EXPECT_EQ(shared->GetFloat("_Missing", 7.0f), 7.0f);
}

TEST_F(RenderersTest, RenderQueueComesBeforeDepthAndSortingOrderWithinAQueue) {
    MeshRenderer* near = Box({0, 0, 0}, {1, 0, 0, 1});
    // Shifted by only 0.3, the far box spans x -0.2 to 0.8 and the near one -0.5 to 0.5, so the
    // probe at x = 0.2 is covered by both. Without perspective the extra depth does not move it on
    // screen.
    MeshRenderer* far = Box({0.3f, 0, 3}, {0, 1, 0, 1});
    Draw();
    EXPECT_TRUE(
        Near(PixelAt({0.2f, 0, -0.5f}), SceneLight::Current().Shade({1, 0, 0, 1}, {0, 0, -1})));
    far->GetMaterial().renderQueue = 2010;  // a selector heap over the board
    Draw();
    EXPECT_TRUE(
        Near(PixelAt({0.2f, 0, -0.5f}), SceneLight::Current().Shade({0, 1, 0, 1}, {0, 0, -1})));
    // Back in the same queue as the near box, so sortingOrder alone now decides, and it too
    // outranks depth.
    far->GetMaterial().renderQueue = 2000;
    far->sortingOrder = 1;
    Draw();
    EXPECT_TRUE(
        Near(PixelAt({0.2f, 0, -0.5f}), SceneLight::Current().Shade({0, 1, 0, 1}, {0, 0, -1})));
    near->sortingOrder = 2;
    Draw();
    EXPECT_TRUE(
        Near(PixelAt({0.2f, 0, -0.5f}), SceneLight::Current().Shade({1, 0, 0, 1}, {0, 0, -1})));
}

TEST_F(RenderersTest, CamerasDrawOnlyTheLayersOfTheirMaskAndActiveEnabledRenderers) {
    MeshRenderer* box = Box({0, 0, 0}, {1, 1, 1, 1});
    box->GetNode().SetLayer(8);
    // Every layer except 8, then only layer 8: the same box must vanish and appear by the mask
    // alone.
    camera->cullingMask = ~Layers::MaskOf(8);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
    camera->cullingMask = Layers::MaskOf(8);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 2);
    box->SetEnabled(false);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
    box->SetEnabled(true);
    box->GetNode().SetActive(false);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
    box->GetNode().SetActive(true);
    // The view reaches only 5 units to each side, so the box is dropped whole and counted in
    // culled.
    box->GetNode().SetPosition({50, 0, 0});  // off screen
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
    EXPECT_EQ(camera->Pass().LastStats().culled, 1);
    box->GetNode().SetPosition({0, 0, -20});  // behind the camera
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
}

TEST_F(RenderersTest, BackFacesAreCulledAndMirroredObjectsStayOutsideIn) {
    MeshRenderer* box = Box({0, 0, 0}, {1, 1, 1, 1});
    // Two 30 degree turns bring three faces into view, 2 triangles each, so culling has a mix of
    // front and back faces to tell apart.
    box->GetNode().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 6);  // three faces seen
    // A negative scale on one axis reverses the winding of every triangle on screen. The count
    // must stay at 6, so the facing test has to allow for the mirroring.
    box->GetNode().SetLocalScale({-1, 1, 1});
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 6);
    // Without culling all 6 faces are drawn, 12 triangles.
    box->GetMaterial().doubleSided = true;
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 12);
}

TEST_F(RenderersTest, TexturedMaterialsSampleTheirTextureAndUploadOnce) {
    Bitmap checker;
    checker.Resize(2, 2);
    checker.Set(0, 0, {255, 0, 0, 255});
    checker.Set(1, 0, {0, 255, 0, 255});
    checker.Set(0, 1, {0, 0, 255, 255});
    checker.Set(1, 1, {255, 255, 0, 255});
    Node* n = h.GetScene().CreateNode("quad");
    auto* quad = n->AddComponent<MeshRenderer>(CreateQuadMesh({4, 4}));
    quad->GetMaterial().mainTexture = std::make_shared<Texture>(checker);
    // Unlit, so the texel colours reach the screen unshaded and can be compared directly.
    quad->GetMaterial().unlit = true;
    // Two draws, to show that the second reuses the texture made by the first.
    Draw();
    Draw();
    EXPECT_EQ(device.texturesCreated, 1);
    EXPECT_TRUE(Near(PixelAt({-1, 1, 0}), (Rgba8{255, 0, 0, 255})));    // top-left texel
    EXPECT_TRUE(Near(PixelAt({1, -1, 0}), (Rgba8{255, 255, 0, 255})));  // bottom-right texel
    quad->GetMaterial().mainTexture->EditImage().Set(0, 0, {9, 9, 9, 255});
    // Editing the image is announced by MarkChanged; the next draw then refreshes the existing
    // texture, so texturesCreated stays at 1 while textureUpdates rises.
    quad->GetMaterial().mainTexture->MarkChanged();
    Draw();
    EXPECT_EQ(device.texturesCreated, 1);
    EXPECT_EQ(device.textureUpdates, 1);
    EXPECT_TRUE(Near(PixelAt({-1, 1, 0}), (Rgba8{9, 9, 9, 255})));
}

// ---- 3D labels ----

TEST_F(RenderersTest, LabelsRedrawOnlyWhenTheirLookChanges) {
    Node* n = h.GetScene().CreateNode("label");
    auto* label = n->AddComponent<TextLabel3D>();
    label->SetText("12");
    label->SetFontSize(1.0f);
    label->SetColor({1, 1, 0, 1});
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_EQ(label->RasterCount(), 1);
    EXPECT_EQ(label->RasterPixelSize(), 20);  // 1 unit at 20 pixels per unit
    EXPECT_TRUE(Near(PixelAt({0, 0, 0}), (Rgba8{255, 255, 0, 255})));
    EXPECT_TRUE(Near(PixelAt({0, 2, 0}), (Rgba8{0, 0, 0, 255})));
    label->SetText("12");
    Draw();
    EXPECT_EQ(label->RasterCount(), 1);
    label->SetText("7");
    Draw();
    EXPECT_EQ(label->RasterCount(), 2);
    // The quad is the text block: one character of 0.6 em at this font.
    EXPECT_NEAR(label->QuadSize().x, 12.0f / 20.0f, 1e-5f);
    // 200 pixels over 9 units is about 22 per unit, close enough to the 20 already rastered.
    camera->orthographicSize = 4.5f;  // a small zoom keeps the raster
    Draw();
    EXPECT_EQ(label->RasterCount(), 2);
    // 200 pixels over 4 units is 50 per unit, 2.5 times the old size; the new raster is expected
    // slightly above that, at 52.
    camera->orthographicSize = 2.0f;  // a large one asks for a sharper one
    Draw();
    EXPECT_EQ(label->RasterCount(), 3);
    EXPECT_EQ(label->RasterPixelSize(), 52);
}

TEST_F(RenderersTest, LabelOutlineFollowsTheMaterialsOutlineWidth) {
    Node* n = h.GetScene().CreateNode("label");
    auto* label = n->AddComponent<TextLabel3D>();
    label->SetText("8");
    label->SetFontSize(2.0f);
    label->SetColor({1, 1, 1, 1});
    label->SetOutlineWidth(0.2f);
    label->SetOutlineColor({1, 0, 0, 1});
    Draw();
    EXPECT_EQ(label->RasterCount(), 1);
    // 40 px font, 8 px outline: the ring sits just outside the glyph box (24 x 28 px).
    const glm::ivec2 c = ScreenOf({0, 0, 0});
    EXPECT_TRUE(Near(device.Pixel(c.x, c.y), (Rgba8{255, 255, 255, 255})));
    // The glyph box ends 12 px from the centre and the outline 8 px further out, so 15 px to the
    // side is inside the ring.
    EXPECT_TRUE(Near(device.Pixel(c.x + 15, c.y), (Rgba8{255, 0, 0, 255})));
    // The material's property wins over the width given to SetOutlineWidth. The outline is part of
    // the raster, so changing it costs a second one.
    label->GetMaterial().SetFloat(TextLabel3D::kOutlineWidthProperty, 0.0f);
    Draw();
    EXPECT_EQ(label->EffectiveOutlineWidth(), 0.0f);
    EXPECT_EQ(label->RasterCount(), 2);
    EXPECT_TRUE(Near(device.Pixel(c.x + 15, c.y), (Rgba8{0, 0, 0, 255})));
    // The material colour fades the whole label.
    label->GetMaterial().color.a = 0.5f;
    Draw();
    // Half of white over the black background: 255 * 0.5 rounds to 128.
    EXPECT_TRUE(Near(device.Pixel(c.x, c.y), (Rgba8{128, 128, 128, 255})));
}

// Ink high in its line, as digits sit above the descender's room: one box 0.4 em wide from
// 0.1 to 0.6 em down a line of 1.2 em.
class HighInkFont final : public FontBackend {
public:
    int Ascent(int px) override { return px; }
    int LineHeight(int px) override { return px + px / 5; }
    int MeasureWidth(std::string_view s, int px) override {
        return static_cast<int>(s.size()) * (px * 3 / 5);
    }
    // At 40 px one character gives a 24 x 48 bitmap with ink in columns 4 to 19 and rows 4 to 23,
    // so 16 x 20 px. The ink's middle is at row 14 and the line's at 24: centring the line instead
    // of the ink would be 10 px off.
    bool RenderLine(std::string_view s, int px, int, Bitmap& out) override {
        out.Resize(MeasureWidth(s, px), LineHeight(px));
        for (int y = px / 10; y < px * 6 / 10; ++y)
            for (int x = px / 10; x < out.width - px / 10; ++x) out.Set(x, y, {255, 255, 255, 255});
        return true;
    }
};

TEST_F(RenderersTest, CentredLabelsCentreTheirInkWithAnEvenOutline) {
    HighInkFont highInk;
    FontBackend::SetCurrent(&highInk);
    Node* n = h.GetScene().CreateNode("label");
    n->SetPosition({1.0f, -0.5f, 0.0f});
    auto* label = n->AddComponent<TextLabel3D>();
    label->SetText("8");
    label->SetFontSize(2.0f);  // 40 px: ink 16 x 20 px
    label->SetColor({1, 1, 1, 1});
    label->SetOutlineWidth(0.15f);  // 6 px
    label->SetOutlineColor({1, 0, 0, 1});
    Draw();
    EXPECT_NEAR(label->InkCenter().x, 0.0f, 1e-4f);
    EXPECT_NEAR(label->InkCenter().y, 0.0f, 1e-4f);
    // The drawn boxes of white (glyph) and of anything lit (glyph and outline) on screen.
    glm::ivec2 w0{999}, w1{-1}, a0{999}, a1{-1};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const Rgba8 p = device.Pixel(x, y);
            // White and red both have high red, but only white has high green, so the two tests
            // separate glyph from glyph plus outline. The bounds start inverted (999 and -1), so
            // the first hit sets both ends.
            if (p.r > 128) a0 = glm::min(a0, {x, y}), a1 = glm::max(a1, {x, y});
            if (p.g > 128) w0 = glm::min(w0, {x, y}), w1 = glm::max(w1, {x, y});
        }
    }
    const glm::ivec2 anchor = ScreenOf({1.0f, -0.5f, 0.0f});
    // The + 1 accounts for the last pixel's own width: ink in columns 112 to 127 has its middle at
    // (112 + 127 + 1) / 2 = 120.
    EXPECT_NEAR(0.5f * static_cast<float>(w0.x + w1.x + 1), static_cast<float>(anchor.x), 1.0f);
    EXPECT_NEAR(0.5f * static_cast<float>(w0.y + w1.y + 1), static_cast<float>(anchor.y), 1.0f);
    EXPECT_EQ(w1.x - w0.x + 1, 16);
    EXPECT_EQ(w1.y - w0.y + 1, 20);
    // The outline is as wide on every side: 6 px, its last one soft (here under half lit).
    const int left = w0.x - a0.x;
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 6);
    for (int side : {a1.x - w1.x, w0.y - a0.y, a1.y - w1.y}) EXPECT_EQ(side, left);
    // highInk dies with this scope, so it must not stay current. The checks above are all EXPECTs,
    // which carry on after a failure and still reach this line.
    FontBackend::SetCurrent(&font);
}

TEST_F(RenderersTest, LabelsTurnedFlatReadFromAboveAndAnchorTheirBlock) {
    // A camera looking straight down with +z up the screen, as the board is seen.
    camera->GetNode().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    camera->GetNode().SetPosition({0, 10, 0});
    Node* n = h.GetScene().CreateNode("label");
    // The same turn as the camera's, so the label's readable side faces it instead of being seen
    // edge on.
    n->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    auto* label = n->AddComponent<TextLabel3D>();
    label->SetText("1\n22");
    label->SetFontSize(1.0f);
    label->SetAnchor(TextAnchor::UpperLeft);
    Draw();
    ASSERT_EQ(camera->Pass().LastStats().triangles, 2);
    // The block hangs right and down from the node: line 1 ("1") at the top left.
    const glm::ivec2 origin = ScreenOf({0, 0, 0});
    // Characters are 12 px wide here, so x + 5 is in the first column and x + 18 in the second; y
    // + 36 is one line below y + 12.
    EXPECT_TRUE(Near(device.Pixel(origin.x + 5, origin.y + 12), (Rgba8{255, 255, 255, 255})));
    EXPECT_TRUE(
        Near(device.Pixel(origin.x + 18, origin.y + 12), (Rgba8{0, 0, 0, 255})));  // past "1"
    EXPECT_TRUE(
        Near(device.Pixel(origin.x + 18, origin.y + 36), (Rgba8{255, 255, 255, 255})));  // "22"
    EXPECT_TRUE(Near(device.Pixel(origin.x - 3, origin.y + 12), (Rgba8{0, 0, 0, 255})));
}

// ---- Trails and bursts ----

TEST_F(RenderersTest, TrailsFollowTheirNodeAndFadeAfterTheirTime) {
    Node* n = h.GetScene().CreateNode("rainbow");
    auto* trail = n->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->startWidth = 0.5f;
    trail->endWidth = 0.5f;
    trail->startColor = trail->endColor = {1, 1, 1, 1};
    trail->GetMaterial().color = {0, 1, 0, 1};
    // Each frame samples the node after its move, giving five samples from x = -3 to 1. The probes
    // at -2.5 and 0.5 lie between samples, so they also show that the strip joins them.
    for (int i = 0; i <= 4; ++i) {
        n->SetPosition({-3.0f + static_cast<float>(i), 0, 0});
        h.StepFrames(1);
    }
    EXPECT_EQ(trail->PositionCount(), 5);
    Draw();
    EXPECT_TRUE(Near(PixelAt({-2.5f, 0, 0}), (Rgba8{0, 255, 0, 255})));
    EXPECT_TRUE(Near(PixelAt({0.5f, 0, 0}), (Rgba8{0, 255, 0, 255})));
    EXPECT_TRUE(Near(PixelAt({-2.5f, 0.5f, 0}), (Rgba8{0, 0, 0, 255})));  // beyond half the width
    h.StepSeconds(0.3);  // the node rests: the first samples have expired
    EXPECT_LT(trail->PositionCount(), 5);
    Draw();
    EXPECT_TRUE(Near(PixelAt({-2.5f, 0, 0}), (Rgba8{0, 0, 0, 255})));
    // Longer than the trail's 0.5 s, so at most one sample is left, and one sample has no segment
    // to draw.
    h.StepSeconds(0.6);
    EXPECT_LE(trail->PositionCount(), 1);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, 0);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(RenderersTest, BurstsThrowPiecesThatFallFadeAndEnd) {
    Node* n = h.GetScene().CreateNode("burst");
    auto* burst = n->AddComponent<ParticleBurst>();
    burst->settings.count = 30;
    burst->settings.seed = 42;
    burst->settings.lifetimeMin = 0.5f;
    burst->settings.lifetimeMax = 0.8f;
    burst->settings.shape = ParticleBurst::Shape::Hexagon;
    // Stepping alone must not start a burst; Play does.
    h.StepFrames(1);
    EXPECT_FALSE(burst->IsAlive());
    burst->Play();
    EXPECT_EQ(burst->AliveCount(), 30);
    const glm::vec3 start = burst->PiecePosition(0);
    Draw();
    // A hexagon is drawn as 4 triangles.
    EXPECT_EQ(camera->Pass().LastStats().triangles, 30 * 4);
    // Short enough that the shortest lifetime of 0.5 s has not run out, so the average below has
    // pieces to divide by.
    h.StepFrames(3);
    float rising = 0.0f;
    for (int i = 0; i < burst->AliveCount(); ++i) rising += burst->PiecePosition(i).y;
    EXPECT_GT(rising / static_cast<float>(burst->AliveCount()), start.y);  // thrown upwards
    // Past the longest lifetime of 0.8 s, so no piece may be left.
    h.StepSeconds(0.9);
    EXPECT_FALSE(burst->IsAlive());

    // The same seed throws the same burst; confetti flutters and draws quads.
    burst->settings = ParticleBurst::Confetti();
    // Set after the preset, since assigning the preset replaces every setting, the seed included.
    burst->settings.seed = 7;
    burst->Play();
    h.StepFrames(2);
    const glm::vec3 first = burst->PiecePosition(5);
    burst->Stop();
    burst->Play();
    h.StepFrames(2);
    // Compared exactly, not within a tolerance: the same seed and the same number of frames must
    // repeat the same arithmetic.
    EXPECT_EQ(burst->PiecePosition(5), first);
    Draw();
    EXPECT_EQ(camera->Pass().LastStats().triangles, ParticleBurst::Confetti().count * 2);
}

}  // namespace
}  // namespace hex
