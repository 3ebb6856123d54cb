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
    EXPECT_EQ(GfxDevice::Current(), &app->Device());
    EXPECT_EQ(AssetLoader::Current(), &app->Assets());
    EXPECT_FALSE(app->Assets().CanLoad("Assets/Audio/bgm.wav")) << "the game registers its own sounds";
    app->Pipeline().SetClearColor(Rgba8{10, 200, 30, 255});
    app->RunFrames(4);
    EXPECT_DOUBLE_EQ(app->Loop().Time().unscaledTime, 1.0);
    EXPECT_TRUE(app->LastFrame().Empty()) << "frames are kept only when asked";
    app->SetKeepFrames(true);
    app->RunFrames(1);
    ASSERT_EQ(app->LastFrame().width, 90);
    EXPECT_EQ(app->LastFrame().At(45, 80), (Rgba8{10, 200, 30, 255}));
    app.reset();
    EXPECT_EQ(GfxDevice::Current(), nullptr);
    EXPECT_EQ(AssetLoader::Current(), nullptr);
}

// The window path, on SDL's offscreen video driver so no display is needed.
TEST(SdlApp, WindowRunsUntilTheQuitEvent) {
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
        app->Loop().Quit();
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    app->Run();  // returns: the handler asked the loop to quit
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace hex
