// A level in windows of every shape: the board and the selector row are drawn whole and right
// side up inside the portrait play area, the interface canvas covers exactly that area, and the
// bands beside it are painted; a drop made by a drag still lands. A window resized in the middle
// of a level keeps the board in view and the offered heaps in their slots.

#include <algorithm>
#include <string>

#include "GameTestBed.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/PlayArea.h"
#include "engine/ui/Canvas.h"
#include "runtime/BoardComposition.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexGround.h"

namespace hex::e2e {
namespace {

struct Shape {
    int w, h;
};

class WindowShape : public GameTestBed, public ::testing::WithParamInterface<Shape> {
protected:
    // A returning player at level 2 presses play on home.
    void StartLevel(glm::ivec2 size) {
        mRender = true;
        mPlayArea = true;
        mRenderSize = size;
        SeedPlayer(2);
        Launch();
        ASSERT_TRUE(StepUntil(
            [&] {
                Node* play = FindNode("Btn_Play");
                return play != nullptr && play->ActiveInHierarchy();
            },
            15.0));
        // Every button of the home screen is whole inside the area.
        for (const char* name : {"Btn_Play", "Btn_Setting", "Btn_KeFu", "Btn_Rank", "Btn_Skin",
                                 "Btn_InviteDialog", "Btn_SubscribeDialog", "Btn_YXQDialog"}) {
            Node* button = FindNode(name);
            if (button == nullptr || !button->ActiveInHierarchy()) continue;
            glm::vec2 min, max;
            RectTransform::Of(*button).ScreenBounds(min, max);
            EXPECT_TRUE(InsideArea(min) && InsideArea(max)) << name << " sticks out of the area";
        }
        ASSERT_TRUE(PlayFromHome());
        ASSERT_TRUE(WaitSettled());
    }
    bool InsideArea(glm::vec2 p) {
        const GfxRect area = Render()->Area()->Area();
        return p.x > 0.0f && p.y > 0.0f && p.x < static_cast<float>(area.w) &&
               p.y < static_cast<float>(area.h);
    }
};

TEST_P(WindowShape, LevelFitsThePlayAreaRightSideUp) {
    const Shape shape = GetParam();
    StartLevel({shape.w, shape.h});
    const GfxRect area = Render()->Area()->Area();
    const float aspect = static_cast<float>(area.w) / static_cast<float>(area.h);
    EXPECT_GE(aspect, 9.0f / 19.5f - 0.01f);
    EXPECT_LE(aspect, 0.75f + 0.01f);
    EXPECT_TRUE(area.w == shape.w || area.h == shape.h) << "the area fills one direction";
    EXPECT_EQ(area.x, (shape.w - area.w) / 2);
    EXPECT_EQ(area.y, (shape.h - area.h) / 2);

    // Every cell, with its hexagon's reach, is inside the area (and so inside the window).
    int cells = 0;
    Level()->ForEachGround([&](HexGround& ground) {
        const glm::vec3 c = ground.GetNode().Position();
        for (const glm::vec3 d : {glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0),
                                  glm::vec3(0, 0, 0.4330127f), glm::vec3(0, 0, -0.4330127f)})
            EXPECT_TRUE(InsideArea(Screen(c + d))) << "cell at " << c.x << "," << c.z;
        ++cells;
    });
    EXPECT_GT(cells, 10);
    // The board takes the free area as its layout says: every cell below the display's target
    // rows, inside the sides and above the selector row's heaps, which stand on the layout's row.
    const BoardLayout* layout = Level()->GetBoardLayout();
    ASSERT_NE(layout, nullptr);
    BoardFreeArea free;
    ASSERT_TRUE(Game()->GetBoardFreeArea(Level()->GetTargetInfo(), free));
    float top = 1e9f, bottom = -1e9f;
    Level()->ForEachGround([&](HexGround& ground) {
        const glm::vec3 c = ground.GetNode().Position();
        for (const glm::vec3 d : {glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0),
                                  glm::vec3(0, 0, 0.4330127f), glm::vec3(0, 0, -0.4330127f)}) {
            const glm::vec2 p = Screen(c + d);
            EXPECT_GE(p.x, free.left - 0.5f);
            EXPECT_LE(p.x, free.right + 0.5f);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    });
    EXPECT_GE(top, free.top);
    EXPECT_LT(bottom, layout->trayTop);
    // (The cells sit 0.05 below the board's plane, which the layout measures.)
    EXPECT_NEAR(bottom, layout->boardBottom, 0.06f * layout->pixelsPerUnit);
    for (const glm::vec3& slot : Game()->GetSelectorWorldPositions())
        EXPECT_NEAR(Screen(slot).y, layout->trayY, 1.0f);
    // A turn widens the view as far as the turned board needs to stay in the free area above
    // the row; turned back, the board gets the start view again.
    GameCameraController* camera = Level()->gameCameraController();
    const float start = camera->OrthographicSize();
    const Node* pivot = Level()->RotateAdapterNode();
    auto turn = [&](float degrees) {
        Level()->GroundParent()->RotateAround(pivot->Position(), {0, 1, 0}, degrees);
        Level()->UpdateCamera(Level()->GetMapWorldWidth());
    };
    turn(30.0f);
    EXPECT_GE(camera->OrthographicSize(), start);
    Level()->ForEachGround([&](HexGround& ground) {
        const glm::vec2 p = Screen(ground.GetNode().Position());
        EXPECT_TRUE(p.x >= free.left && p.x <= free.right && p.y >= free.top &&
                    p.y <= layout->boardBottom + 1.0f)
            << "turned cell at " << p.x << "," << p.y;
    });
    turn(-30.0f);
    EXPECT_NEAR(camera->OrthographicSize(), start, 1e-4f);
    // Right side up and not mirrored: a later column is further right, a later row further
    // down the screen.
    const glm::vec2 origin = CellScreen({0, 0});
    EXPECT_GT(CellScreen({0, 2}).x, origin.x);
    EXPECT_GT(CellScreen({2, 0}).y, origin.y);
    // The offered heaps stand inside the area, clear of the prop bar below them.
    Node* bar = FindNode("PropParent");
    ASSERT_NE(bar, nullptr);
    glm::vec2 barMin, barMax;
    RectTransform::Of(*bar).ScreenBounds(barMin, barMax);
    for (int slot = 0; slot < 3; ++slot) {
        const HexHeap* heap = Level()->GetSelectorHexHeap(slot);
        if (heap == nullptr) continue;
        const glm::vec2 base = Screen(heap->GetNode().Position());
        EXPECT_TRUE(InsideArea(HeapScreen(slot))) << "selector slot " << slot;
        EXPECT_LT(base.y, barMin.y) << "selector slot " << slot << " is behind the prop bar";
    }
    // Every button of the display is inside the area.
    for (const char* name : {"Btn_Pause", "Btn_Skin"}) {
        Node* button = FindNode(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(InsideArea(RectTransform::Of(*button).ScreenCenter())) << name;
    }

    // An interface canvas lays itself out on the play area: 720 units across its width, its
    // corners on the area's.
    Node* ui = H().GetScene().CreateNode("ShapeCanvas");
    Canvas* canvas = ui->AddComponent<Canvas>();
    H().StepFrames(1);
    EXPECT_NEAR(canvas->Scale() * Canvas::kReferenceWidth, static_cast<float>(area.w), 0.5f);
    EXPECT_NEAR(canvas->Scale() * canvas->CanvasSize().y, static_cast<float>(area.h), 0.5f);
    const glm::vec2 half = canvas->CanvasSize() / 2.0f;
    const glm::vec2 topLeft = canvas->CanvasToScreen({-half.x, half.y});
    const glm::vec2 bottomRight = canvas->CanvasToScreen({half.x, -half.y});
    EXPECT_NEAR(topLeft.x, 0.0f, 0.5f);
    EXPECT_NEAR(topLeft.y, 0.0f, 0.5f);
    EXPECT_NEAR(bottomRight.x, static_cast<float>(area.w), 0.5f);
    EXPECT_NEAR(bottomRight.y, static_cast<float>(area.h), 0.5f);
    ui->Destroy();

    // The bands beside the area are painted, not the board's background.
    const Bitmap& frame = DrawFrame();
    ASSERT_EQ(frame.width, shape.w);
    if (area.x > 0) {
        EXPECT_FALSE(frame.At(area.x - 1, shape.h / 2) == frame.At(area.x + 1, shape.h / 2));
    }
    // A drop by a finger lands on the board whatever the shape.
    EXPECT_TRUE(PlayOneDrop());
}

// An output whose size the test changes, as a window resized by the player.
class ResizableOutput final : public GfxDevice {
public:
    glm::ivec2 size{540, 960};
    glm::ivec2 OutputSize() const override { return size; }
    TextureId CreateTexture(const Bitmap&, bool) override { return ++mNext; }
    void UpdateTexture(TextureId, const Bitmap&) override {}
    void DestroyTexture(TextureId) override {}
    glm::ivec2 TextureSize(TextureId) const override { return {1, 1}; }
    void Clear(Rgba8) override {}
    void SetClip(const GfxRect*) override {}
    void DrawTriangles(TextureId, std::span<const GfxVertex>, std::span<const int>,
                       BlendMode) override {}
    bool ReadPixels(Bitmap&) override { return false; }
    void Present() override {}

private:
    TextureId mNext = 0;
};

class WindowResize : public GameTestBed {
protected:
    ~WindowResize() override {
        Shutdown();
        GfxDevice::SetCurrent(mPrevious);
    }
    ResizableOutput mOutput;
    PlayAreaDevice mArea{mOutput};
    GfxDevice* mPrevious = GfxDevice::SetCurrent(&mArea);
};

// The window is resized in the middle of a level, through every shape and back: after each
// resize the board is inside the view and the selector heaps sit in their slots of the new shape.
TEST_F(WindowResize, RunningLevelFollowsEveryResize) {
    SeedPlayer(2);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(WaitSettled());
    for (const glm::ivec2 size :
         {glm::ivec2(1280, 720), glm::ivec2(800, 800), glm::ivec2(400, 1000),
          glm::ivec2(1920, 1080), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        mOutput.size = size;
        H().StepFrames(2);
        const glm::vec2 a(mArea.OutputSize());
        Level()->ForEachGround([&](HexGround& ground) {
            const glm::vec2 p = Screen(ground.GetNode().Position());
            EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < a.x && p.y < a.y) << p.x << "," << p.y;
        });
        const auto slots = Game()->GetSelectorWorldPositions();
        for (int slot = 0; slot < 3; ++slot) {
            const HexHeap* heap = Level()->GetSelectorHexHeap(slot);
            if (!heap) continue;
            EXPECT_LT(
                glm::length(heap->GetNode().Position() - slots[static_cast<std::size_t>(slot)]),
                1e-3f)
                << "slot " << slot;
        }
    }
    EXPECT_TRUE(PlayOneDrop());
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShape,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 1920}, Shape{1280, 720},
                                           Shape{1024, 576}, Shape{1920, 1080}, Shape{800, 800},
                                           Shape{400, 1000}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace hex::e2e
