/*
 * Runs the whole application object on two outputs: a software one that steps a virtual clock, and
 * a window on SDL's offscreen driver. Each test fills in the options, creates the app, drives it
 * with frames or events, and reads the result from its loop, device, play area or platform. The
 * window tests choose the video driver through the environment before creating the app, and skip
 * when no window opens.
 */
#include "engine/platform/sdl/SdlApp.h"

#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

namespace hex {
namespace {

TEST(SdlApp, HeadlessRunsTheVirtualClockAndKeepsTheLastFrame) {
    SdlApp::Options options;
    options.output = SdlApp::Output::Software;
    options.width = 90;
    options.height = 160;
    options.stepSeconds = 0.25;
    auto app = SdlApp::Create(options);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->Headless());
    // Drawing code sees the play area as the current device; the real device sits behind it.
    EXPECT_EQ(GfxDevice::Current(), &app->Area());
    EXPECT_EQ(&app->Area().Inner(), &app->Device());
    EXPECT_EQ(AssetLoader::Current(), &app->Assets());
    EXPECT_FALSE(app->Assets().CanLoad("Assets/Audio/bgm.wav"))
        << "the game registers its own sounds";
    app->Pipeline().SetClearColor(Rgba8{10, 200, 30, 255});
    app->RunFrames(4);
    // Four frames of 0.25 seconds make exactly 1.0, however long they really took.
    EXPECT_DOUBLE_EQ(app->Loop().Time().unscaledTime, 1.0);
    EXPECT_TRUE(app->LastFrame().Empty()) << "frames are kept only when asked";
    app->SetKeepFrames(true);
    app->RunFrames(1);
    ASSERT_EQ(app->LastFrame().width, 90);
    // 90 x 160 is 9:16, inside the portrait range, so the play area fills the output and its
    // centre shows the clear colour.
    EXPECT_EQ(app->LastFrame().At(45, 80), (Rgba8{10, 200, 30, 255}));
    // The app has to be gone before the checks that it no longer leaves a current device or
    // loader.
    app.reset();
    EXPECT_EQ(GfxDevice::Current(), nullptr);
    EXPECT_EQ(AssetLoader::Current(), nullptr);
}

// The window path, on SDL's offscreen video driver so no display is needed.
TEST(SdlApp, WindowRunsUntilTheQuitEvent) {
    // SDL reads the driver name when its video starts, so it must be set before Create; it is
    // unset afterwards so that later tests are not bound to it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlApp::Options options;
    options.output = SdlApp::Output::Window;
    auto app = SdlApp::Create(options);
    unsetenv("SDL_VIDEODRIVER");
    if (app == nullptr) GTEST_SKIP() << "no window can be opened on SDL's offscreen driver here";
    EXPECT_FALSE(app->Headless());
    EXPECT_EQ(app->Device().Mode(), SdlGfxMode::Window);
    EXPECT_EQ(app->Device().OutputSize(), glm::ivec2(540, 960));
    int quits = 0;
    app->SetQuitHandler([&] {
        ++quits;
        // With a handler set, the quit event does not stop the loop by itself; without this call
        // Run would not return.
        app->Loop().Quit();
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    app->Run();  // returns: the handler asked the loop to quit
    EXPECT_EQ(quits, 1);
}

// A remembered placement sizes the window; the platform reports it back for the next run, and
// F11 switches fullscreen on and off.
TEST(SdlApp, WindowRestoresItsPlacementAndTogglesFullscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlApp::Options options;
    options.output = SdlApp::Output::Window;
    options.placement = WindowPlacement{0, 0, 1024, 576, false, false};
    auto app = SdlApp::Create(options);
    unsetenv("SDL_VIDEODRIVER");
    if (app == nullptr) GTEST_SKIP() << "no window can be opened on SDL's offscreen driver here";
    EXPECT_EQ(app->Device().OutputSize(), glm::ivec2(1024, 576));
    // The window is wider than 3:4, so the play area keeps the full height and takes 576 * 3 / 4 =
    // 432 across.
    EXPECT_EQ(app->Area().OutputSize(), glm::ivec2(432, 576));
    const auto placement = app->Platform().Placement();
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->w, 1024);
    EXPECT_EQ(placement->h, 576);
    EXPECT_FALSE(placement->fullscreen);
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    // Handed straight to the platform instead of SDL's queue, so the switch can be checked without
    // running a frame.
    app->Platform().HandleEvent(f11);
    EXPECT_TRUE(app->Platform().Placement()->fullscreen);
    app->Platform().HandleEvent(f11);
    EXPECT_FALSE(app->Platform().Placement()->fullscreen);
    EXPECT_EQ(app->Platform().Placement()->w, 1024);  // the windowed size is kept for next time
}

// A window whose picture does not change is drawn once; a changing one every frame.
TEST(SdlApp, StillWindowIsDrawnOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlApp::Options options;
    options.output = SdlApp::Output::Window;
    auto app = SdlApp::Create(options);
    unsetenv("SDL_VIDEODRIVER");
    if (app == nullptr) GTEST_SKIP() << "no window can be opened on SDL's offscreen driver here";
    std::uint8_t shade = 10;
    // The pass reads the shade by reference, so raising it by one between frames is enough to
    // change the picture.
    app->Pipeline().AddPass(1000, [&shade](GfxDevice& d) {
        const Rgba8 c{shade, 20, 30, 255};
        const GfxVertex v[3] = {{{0, 0}, c, {}}, {{100, 0}, c, {}}, {{0, 100}, c, {}}};
        const int idx[3] = {0, 1, 2};
        d.DrawTriangles(kNoTexture, v, idx);
    });
    app->RunFrames(5);
    // Only the first of the five equal frames is drawn and the other four count as still; the
    // three changed ones below bring the drawn count to 1 + 3 = 4.
    EXPECT_EQ(app->FramesDrawn(), 1u);
    EXPECT_EQ(app->FramesStill(), 4u);
    for (int i = 0; i < 3; ++i) {
        ++shade;
        app->RunFrames(1);
    }
    EXPECT_EQ(app->FramesDrawn(), 4u);
}

}  // namespace
}  // namespace hex
