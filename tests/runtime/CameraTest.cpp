// The game camera's placement and fit, and the board's apparent width.

#include <cmath>

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/gfx/GfxDevice.h"
#include "level/LevelData.h"
#include "engine/render/Camera.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"
#include "runtime/HexLocker.h"

namespace hex::test {
namespace {

// A device that only has a size: the screen aspect the camera fit reads.
class SizedDevice final : public GfxDevice {
public:
    explicit SizedDevice(glm::ivec2 size) : mSize(size), mPrevious(GfxDevice::SetCurrent(this)) {}
    ~SizedDevice() override { GfxDevice::SetCurrent(mPrevious); }
    glm::ivec2 OutputSize() const override { return mSize; }
    void Resize(glm::ivec2 size) { mSize = size; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++mNext; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {0, 0}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex>, std::span<const int>,
                       BlendMode) override {}
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}

private:
    glm::ivec2 mSize;
    GfxDevice* mPrevious;
    TextureId mNext = 0;
};

class CameraTest : public LevelFixture {};

// The view size from the board's width, between the wide (9:16) and tall (0.45) fits, clamped in
// the width and unclamped in the aspect.
TEST_F(CameraTest, FitFollowsBoardWidthAndScreenAspect) {
    struct Case {
        float width;
        glm::ivec2 screen;
        float size;
    } cases[] = {
        {3.0f, {540, 960}, 4.5f},
        {3.0f, {450, 1000}, 5.0f},
        {2.0f, {540, 960}, 4.5f},
        {6.75f, {540, 960}, 7.5f},
        {6.75f, {450, 1000}, 9.0f},
        {9.0f, {450, 1000}, 9.0f},
        {4.875f, {540, 960}, 6.0f},
        // Wider than 9:16 the line goes below the wide fit ...
        {3.0f, {750, 1000}, 4.5f + (0.75f - 0.5625f) * 0.5f / (0.45f - 0.5625f)},
        // ... but never below the size that frames the board as wide as 9:16 does.
        {6.75f, {750, 1000}, 7.5f * 0.5625f / 0.75f},
        {4.875f, {600, 800}, 6.0f * 0.5625f / 0.75f},
    };
    GameCameraController* camera = level->gameCameraController();
    ASSERT_NE(camera, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SizedDevice device(c.screen);
        level->UpdateCamera(c.width, true);
        EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-4f);
        EXPECT_NEAR(camera->mInitOrthSize, c.size, 1e-4f);
        EXPECT_NEAR(camera->GetCamera()->orthographicSize, c.size, 1e-4f);
    }
    // Without init a fit may widen the view, never narrow it below the start.
    level->UpdateCamera(4.875f, true);
    level->UpdateCamera(3.0f, false);
    EXPECT_NEAR(camera->OrthographicSize(), 6.0f, 1e-4f);
    level->UpdateCamera(6.0f, false);
    EXPECT_NEAR(camera->OrthographicSize(), 4.5f + 3.0f * 0.8f, 1e-4f);
}

// The camera looks 57.6 degrees down at a focus in front of the board centre, from 17 back; the
// focus shift depends on the aspect and on whether the display shows two target rows.
TEST_F(CameraTest, PlacementLooksDownAtTheShiftedCentre) {
    struct Case {
        TargetInfo target;
        glm::ivec2 screen;
        float zOffset;
    } cases[] = {
        {{30, 0, 0}, {540, 960}, -0.825f},  {{30, 2, 0}, {540, 960}, -0.7f},
        {{30, 0, 1}, {540, 960}, -0.7f},    {{0, 2, 0}, {540, 960}, -0.825f},
        {{30, 0, 0}, {450, 1000}, -0.625f}, {{30, 1, 0}, {450, 1000}, -0.5f},
    };
    GameCameraController* camera = level->gameCameraController();
    const glm::vec3 centre{2.0f, 0.0f, -3.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.ToString());
        SizedDevice device(c.screen);
        camera->InitGameCamera(centre, c.target);
        const glm::vec3 focus = camera->m_ObjFocus.Get()->Position();
        EXPECT_NEAR(focus.x, centre.x, 1e-5f);
        EXPECT_NEAR(focus.z, centre.z + c.zOffset, 1e-5f);
        Node& node = camera->GetNode();
        EXPECT_LT(glm::length(node.Position() + node.Forward() * 17.0f - focus), 1e-4f);
        EXPECT_NEAR(glm::degrees(std::asin(-node.Forward().y)), 57.6f, 1e-3f);
    }
}

// Loading a level sizes the rotate adapter to the board and fits the camera to its width; a turn
// changes the board's apparent width, the view widens when needed and comes back to the start
// when the board turns back.
TEST_F(CameraTest, TurningTheBoardWidensTheViewNeverBelowTheStart) {
    // A board 9 rows long and 2 columns wide: narrow as it starts, wide when turned.
    std::vector<std::string> cells;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 2; ++c) cells.push_back(Cell(r, c));
    Boot(Level(cells, {}), false);
    GameCameraController* camera = level->gameCameraController();
    Node* adapter = level->RotateAdapterNode();
    const LevelBounds b = CalculateLevelBounds(level->Model().GetLevelData());
    EXPECT_NEAR(adapter->LocalPosition().x, b.width / 2, 1e-5f);
    EXPECT_NEAR(adapter->LocalPosition().z, b.minZ + b.depth / 2, 1e-5f);
    EXPECT_NEAR(adapter->LocalScale().x, b.width + 1.0f, 1e-5f);
    EXPECT_NEAR(adapter->LocalScale().y, 0.01f, 1e-6f);
    EXPECT_NEAR(adapter->LocalScale().z, b.depth + 2 * 0.4330127f, 1e-5f);
    const float width = level->GetMapWorldWidth();
    EXPECT_NEAR(width, 0.75f, 1e-4f);
    const float start = camera->OrthographicSize();
    EXPECT_NEAR(start, 4.5f, 1e-4f);

    auto turn = [&](float degrees) {
        level->GroundParent()->RotateAround(adapter->Position(), {0, 1, 0}, degrees);
        level->UpdateCamera(level->GetMapWorldWidth());
    };
    turn(30.0f);
    const float turned = level->GetMapWorldWidth();
    EXPECT_GT(turned, 3.0f);
    const float wider = camera->OrthographicSize();
    EXPECT_GT(wider, start);
    turn(60.0f);
    EXPECT_GT(camera->OrthographicSize(), wider);
    turn(-90.0f);
    EXPECT_NEAR(level->GetMapWorldWidth(), width, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), start, 1e-5f);
}

// A window resized during a level: the camera is placed and fitted again for the new shape in
// the next frame, a turned board keeps its widened view, and the old shape brings the old view
// back.
TEST_F(CameraTest, ResizedScreenRefitsTheRunningLevel) {
    SizedDevice device({540, 960});
    std::vector<std::string> cells;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) cells.push_back(Cell(r, c));
    Boot(Level(cells, {}), false);
    GameCameraController* camera = level->gameCameraController();
    Node* focus = camera->m_ObjFocus.Get();
    ASSERT_NE(focus, nullptr);
    const float width = level->GetMapWorldWidth();
    ASSERT_NEAR(width, 6.75f, 1e-4f);
    const float start = camera->OrthographicSize();
    const float startZ = focus->Position().z;
    EXPECT_NEAR(start, 7.5f, 1e-4f);

    device.Resize({1500, 2000});  // 3:4, the widest play area
    harness.StepFrames(1);
    EXPECT_NEAR(camera->OrthographicSize(), 7.5f * 0.5625f / 0.75f, 1e-4f);
    EXPECT_NEAR(camera->mInitOrthSize, 7.5f * 0.5625f / 0.75f, 1e-4f);
    EXPECT_NE(focus->Position().z, startZ);
    // Every cell is inside the view, horizontally and vertically.
    const Camera* view = camera->GetCamera();
    level->ForEachGround([&](HexGround& ground) {
        const glm::vec3 p = view->WorldToViewportPoint(ground.GetNode().Position());
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 1.0f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 1.0f);
    });

    device.Resize({540, 960});
    harness.StepFrames(1);
    EXPECT_NEAR(camera->OrthographicSize(), start, 1e-4f);
    EXPECT_NEAR(focus->Position().z, startZ, 1e-5f);
}

// Labels on heaps, flags and locks lie flat after a turn; a lock's label stays below its icon
// on screen.
TEST_F(CameraTest, LabelsStayFlatAndReadableAfterATurn) {
    Boot(Level({Cell(0, 0), Cell(0, 1, 3, 20), Cell(1, 0)}, {Heap(0, 0, "[1,1]")}), false);
    Node* adapter = level->RotateAdapterNode();
    level->GroundParent()->RotateAround(adapter->Position(), {0, 1, 0}, 60.0f);
    level->UpdateCamera(level->GetMapWorldWidth());
    const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto sameRotation = [](const glm::quat& a, const glm::quat& b) {
        return std::fabs(glm::dot(a, b)) > 0.9999f;
    };
    EXPECT_TRUE(sameRotation(HeapAt(0, 0)->TextNode()->Rotation(), flat));
    HexLocker* lock = level->GetHexGround({0, 1})->Locker();
    ASSERT_NE(lock, nullptr);
    Node* label = lock->m_lbText.Get();
    EXPECT_TRUE(sameRotation(label->Rotation(), flat));
    EXPECT_TRUE(sameRotation(lock->m_tLocker.Get()->Rotation(), flat));
    // The label's offset from the lock, in the world, points to -z (down the screen).
    const glm::vec3 offset = label->Position() - lock->GetNode().Position();
    EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
    EXPECT_NEAR(offset.z, -0.2f, 1e-4f);
}

}  // namespace
}  // namespace hex::test
