#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/RenderHarness.h"

namespace hex {
namespace {

// Stands in for the board's input: a scene receiver that records what reaches it.
class BoardProbe : public Component, public PointerReceiver {
public:
    void OnPointerDown(const PointerEvent& e) override { events.push_back(e); }
    void OnDrag(const PointerEvent& e) override { events.push_back(e); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back(e); }
    std::vector<PointerEvent> events;
};

// Real SDL events, pumped by the platform, routed by the interface before the board.
class InputRouting : public ::testing::Test {
protected:
    InputRouting() : harness(540, 960) {}
    void SetUp() override {
        ASSERT_TRUE(harness.Ok());
        platform = std::make_unique<SdlPlatform>(harness.Loop());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Scene& scene = harness.GetScene();
        probe = scene.CreateNode("Board")->AddComponent<BoardProbe>();
        Canvas& canvas = Ui::CreateCanvas(scene, "UI");
        // A 200 x 100 button in the top-left quarter: canvas (-180, 320) from the centre is
        // screen (135, 240) on the 540 x 960 output (0.75 pixels per unit).
        button = &Ui::CreateButton(canvas.GetNode(), "Button", {200.0f, 100.0f});
        RectTransform::Of(button->GetNode()).SetAnchoredPosition({-180.0f, 320.0f});
        button->onClick.AddListener([this] { ++clicks; });
        harness.StepFrames(1);
    }
    void TearDown() override { platform.reset(); }

    static void Finger(Uint32 type, SDL_FingerID id, glm::vec2 pixels) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        e.tfinger.x = pixels.x / 540.0f;
        e.tfinger.y = pixels.y / 960.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Frame() {
        platform->PumpEvents();
        harness.StepFrames(1);
    }

    testing::RenderHarness harness;
    std::unique_ptr<SdlPlatform> platform;
    BoardProbe* probe = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(InputRouting, APressOnAButtonClicksItAndNeverReachesTheBoard) {
    Mouse(SDL_MOUSEBUTTONDOWN, 130, 235);
    Frame();
    Mouse(SDL_MOUSEMOTION, 134, 238);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 134, 238);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(probe->events.empty());

    // Away from the interface the same gesture is the board's.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 600);
    Mouse(SDL_MOUSEMOTION, 300, 620);
    Mouse(SDL_MOUSEBUTTONUP, 300, 620);
    Frame();
    ASSERT_EQ(probe->events.size(), 3u);
    EXPECT_EQ(probe->events[1].delta, glm::vec2(30, 20));
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputRouting, ASecondFingerDuringADragIsIgnored) {
    Finger(SDL_FINGERDOWN, 50, {270, 600});
    Frame();
    Finger(SDL_FINGERMOTION, 50, {280, 610});
    Finger(SDL_FINGERDOWN, 51, {135, 240});  // lands on the button, mid-drag
    Frame();
    Finger(SDL_FINGERUP, 51, {135, 240});
    Finger(SDL_FINGERMOTION, 50, {300, 630});
    Frame();
    Finger(SDL_FINGERUP, 50, {300, 630});
    Frame();
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(probe->events.size(), 4u);  // press, drag, drag, release of the first finger only
    const int first = probe->events[0].pointerId;
    for (const PointerEvent& e : probe->events) EXPECT_EQ(e.pointerId, first);
    EXPECT_EQ(probe->events[0].position, glm::vec2(270, 600));
    EXPECT_EQ(probe->events[2].delta, glm::vec2(20, 20));
    EXPECT_EQ(probe->events[3].phase, PointerPhase::Release);
}

}  // namespace
}  // namespace hex
