#include "engine/platform/sdl/SdlPlatform.h"

#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/PlayArea.h"
#include "engine/platform/sdl/SdlGfxDevice.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Events pushed into SDL's queue the way a window system would deliver them, pumped by the
// platform, and read where the scene receives pointer events.
class PlatformInput : public ::testing::Test {
protected:
    void SetUp() override {
        device = SdlGfxDevice::CreateSoftware(200, 400);
        ASSERT_NE(device, nullptr);
        previous = GfxDevice::SetCurrent(device.get());
        platform = std::make_unique<SdlPlatform>(harness.Loop());
        ASSERT_TRUE(platform->Ok());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        harness.GetScene().SetPointerRouter([this](const PointerEvent& e) {
            seen.push_back(e);
            return true;
        });
    }
    void TearDown() override {
        harness.GetScene().SetPointerRouter({});
        platform.reset();
        GfxDevice::SetCurrent(previous);
    }
    // Pumps SDL's queue and runs the frame whose input phase delivers what was posted.
    void Deliver() {
        platform->PumpEvents();
        harness.StepFrames(1);
    }

    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y,
                           SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    testing::Harness harness;
    std::unique_ptr<SdlGfxDevice> device;
    GfxDevice* previous = nullptr;
    std::unique_ptr<SdlPlatform> platform;
    std::vector<PointerEvent> seen;
};

TEST_F(PlatformInput, MousePressDragReleaseCarryPositionsAndDeltas) {
    // SDL's own mouse state stays where it was: only the events know the positions.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    PushMouse(SDL_MOUSEMOTION, 15, 27);
    PushMouse(SDL_MOUSEMOTION, 30, 27);
    PushMouse(SDL_MOUSEBUTTONUP, 31, 29);
    PushMouse(SDL_MOUSEMOTION, 90, 90);  // hovering after the release is no drag
    Deliver();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, PointerPhase::Press);
    EXPECT_EQ(seen[0].position, glm::vec2(10, 20));
    EXPECT_EQ(seen[1].phase, PointerPhase::Drag);
    EXPECT_EQ(seen[1].position, glm::vec2(15, 27));
    EXPECT_EQ(seen[1].delta, glm::vec2(5, 7));
    EXPECT_EQ(seen[2].delta, glm::vec2(15, 0));
    EXPECT_EQ(seen[3].phase, PointerPhase::Release);
    EXPECT_EQ(seen[3].position, glm::vec2(31, 29));
    EXPECT_EQ(seen[3].delta, glm::vec2(1, 2));
    for (const PointerEvent& e : seen) EXPECT_EQ(e.pointerId, 0);
    EXPECT_EQ(platform->PointersDown(), 0);
}

TEST_F(PlatformInput, FingersGetTheirOwnIdsAndOutputPixelPositions) {
    PushFinger(SDL_FINGERDOWN, 900, 0.5f, 0.25f);  // (100, 100) on the 200 x 400 output
    PushFinger(SDL_FINGERMOTION, 900, 0.55f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 0, 0.1f, 0.9f);  // a second finger whose SDL id is 0
    PushFinger(SDL_FINGERMOTION, 0, 0.1f, 0.95f);
    PushFinger(SDL_FINGERUP, 900, 0.6f, 0.3f);
    Deliver();
    ASSERT_EQ(seen.size(), 5u);
    const int first = seen[0].pointerId;
    const int second = seen[2].pointerId;
    EXPECT_NE(first, 0) << "0 is the mouse";
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(seen[0].position, glm::vec2(100, 100));
    EXPECT_EQ(seen[1].pointerId, first);
    EXPECT_NEAR(seen[1].delta.x, 10.0f, 1e-3f);
    EXPECT_EQ(seen[2].position, glm::vec2(20, 360));
    EXPECT_EQ(seen[3].pointerId, second);
    EXPECT_NEAR(seen[3].delta.y, 20.0f, 1e-3f);
    EXPECT_EQ(seen[4].phase, PointerPhase::Release);
    EXPECT_EQ(seen[4].pointerId, first);
    EXPECT_NEAR(seen[4].position.x, 120.0f, 1e-3f);
    EXPECT_EQ(platform->FingersDown(), 1);

    // The freed id is handed out again; the finger still down keeps its own.
    seen.clear();
    PushFinger(SDL_FINGERDOWN, 901, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 0, 0.1f, 0.95f);
    PushFinger(SDL_FINGERUP, 12345, 0.1f, 0.95f);  // never pressed: ignored
    Deliver();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].pointerId, first);
    EXPECT_EQ(seen[1].pointerId, second);
    EXPECT_EQ(seen[1].phase, PointerPhase::Release);
}

TEST_F(PlatformInput, SynthesisedDuplicatesAreDropped) {
    // SDL mirrors touches as mouse events and (optionally) the mouse as touches.
    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    Deliver();
    EXPECT_TRUE(seen.empty());
}

TEST_F(PlatformInput, EscapeGoesBackAndQuitIsAskedOnce) {
    int backs = 0, quits = 0;
    platform->SetBackHandler([&] { ++backs; });
    platform->SetQuitHandler([&] { ++quits; });
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_a);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    platform->PumpEvents();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(harness.Loop().QuitRequested()) << "the handler decides";

    platform->SetQuitHandler({});
    SdlPlatform fresh(harness.Loop());
    SDL_PushEvent(&quit);
    fresh.PumpEvents();
    EXPECT_TRUE(harness.Loop().QuitRequested()) << "without a handler the loop quits";
}

TEST_F(PlatformInput, TheWheelAndEnterOrSpaceReachTheirHandlers) {
    std::vector<std::pair<glm::vec2, float>> wheels;
    int submits = 0;
    platform->SetWheelHandler(
        [&](glm::vec2 at, float notches) { wheels.emplace_back(at, notches); });
    platform->SetSubmitHandler([&] { ++submits; });
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_SPACE, SDLK_KP_ENTER, SDLK_a}) PushKey(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.y = 1;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    SDL_PushEvent(&wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling turns the sign
    SDL_PushEvent(&wheel);
    platform->PumpEvents();
    EXPECT_EQ(submits, 3);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_FLOAT_EQ(wheels[0].second, 1.0f);
    EXPECT_FLOAT_EQ(wheels[1].second, -1.0f);
    EXPECT_GT(wheels[0].first.x, 0.0f);
}

// Minimising and the system's suspend are the app going to the background; restoring brings it
// back. Each change is reported once.
TEST_F(PlatformInput, MinimiseAndSuspendPauseTheAppOnce) {
    std::vector<bool> pauses;
    platform->SetPauseHandler([&](bool paused) { pauses.push_back(paused); });
    auto window = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    for (const SDL_Event& e : {window(SDL_WINDOWEVENT_MINIMIZED), app(SDL_APP_WILLENTERBACKGROUND),
                               window(SDL_WINDOWEVENT_RESTORED), app(SDL_APP_DIDENTERFOREGROUND),
                               app(SDL_APP_WILLENTERBACKGROUND), window(SDL_WINDOWEVENT_RESTORED)})
        platform->HandleEvent(e);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

// In a landscape output the pointer lands in the play area's pixels: the press at the output's
// centre is the area's centre, a touch's normalised position is of the whole output, and deltas
// are unchanged.
TEST_F(PlatformInput, PositionsArePlayAreaPixels) {
    auto wide = SdlGfxDevice::CreateSoftware(800, 400);
    ASSERT_NE(wide, nullptr);
    PlayAreaDevice area(*wide);
    ASSERT_EQ(area.Area(), (GfxRect{250, 0, 300, 400}));
    platform->SetPlayArea(&area);
    PushMouse(SDL_MOUSEBUTTONDOWN, 400, 200);
    PushMouse(SDL_MOUSEMOTION, 410, 180);
    PushMouse(SDL_MOUSEBUTTONUP, 410, 180);
    PushFinger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
    Deliver();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].position, glm::vec2(150.0f, 200.0f));
    EXPECT_EQ(seen[1].position, glm::vec2(160.0f, 180.0f));
    EXPECT_EQ(seen[1].delta, glm::vec2(10.0f, -20.0f));
    EXPECT_EQ(seen[3].position, glm::vec2(-50.0f, 200.0f));  // left of the area: still reported
    platform->SetPlayArea(nullptr);
}

}  // namespace
}  // namespace hex
