/*
 * Drives a running game from code: it steps frames, injects pointer, key and window input,
 * collects logged errors and saves screenshots. Time passes for the caller only through stepped
 * frames, and the pointer helper is handed the same step function, so a drag also advances the
 * game. Headless, a render hook replaces normal drawing and works only when a screenshot has
 * raised a flag.
 */
#include "app/drive/GameDriver.h"

#include <cmath>

#include "engine/gfx/ImageCodec.h"
#include "engine/platform/sdl/SdlApp.h"
#include "engine/platform/sdl/SdlInjection.h"
#include "services/app/GameSession.h"

namespace hex {

GameDriver::GameDriver(SdlApp& app, GameSession& game)
    : mApp(app),
      mGame(game),
      mPointers(app.Loop(), [this](int frames) { Step(frames); }),
      mProbe(app.Loop().GetScene()),
      mHeadless(app.Headless()) {
    mSink = std::make_unique<ScopedLogSink>([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) mErrors.emplace_back(text);
    });
    // Headless, drawing is nearly all of a frame's cost and nobody looks: only the frames a
    // screenshot asks for are drawn.
    if (mHeadless) mApp.Loop().SetRenderHook([this] { RenderHook(); });
}

GameDriver::~GameDriver() {
    // The headless hook captures this object, so it is replaced by one holding just the app, which
    // draws every frame.
    if (mHeadless) {
        SdlApp* app = &mApp;
        app->Loop().SetRenderHook([app] {
            app->Pipeline().RenderFrame(app->Device());
            app->Device().Present();
        });
    }
}

void GameDriver::RenderHook() {
    if (!mDrawNext) return;
    mDrawNext = false;
    mApp.Pipeline().RenderFrame(mApp.Device());
    mApp.Device().ReadPixels(mFrame);
    mApp.Device().Present();
}

bool GameDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so no further frame runs once a quit is seen; the final check
        // covers a quit during the last one.
        if (Quitting()) return false;
        mApp.RunFrames(1);
    }
    return !Quitting();
}

bool GameDriver::StepSeconds(double seconds) {
    // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
    // Zero seconds steps nothing and returns true.
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) {
        if (!Step(1)) return false;
    }
    return true;
}

double GameDriver::Now() const {
    return mApp.Loop().Time().unscaledTime;
}

bool GameDriver::Quitting() const {
    return mApp.Loop().QuitRequested() || mGame.QuitDone();
}

void GameDriver::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    mPointers.Drag(from, to, steps);
}

bool GameDriver::Key(std::string_view keyName) {
    if (!InjectKey(mApp.Platform(), keyName)) return false;
    // The injected key needs a frame to be processed before the caller looks at the result.
    Step(1);
    return true;
}

void GameDriver::QuitAsWindowClose() {
    InjectQuit(mApp.Platform());
}

void GameDriver::Minimise(bool minimised) {
    InjectMinimise(mApp.Platform(), minimised);
}

glm::vec2 GameDriver::CanvasToScreen(glm::vec2 canvasPoint) const {
    const glm::ivec2 size = ScreenSize();
    return {canvasPoint.x * static_cast<float>(size.x) / kCanvasWidth,
            canvasPoint.y * static_cast<float>(size.y) / kCanvasHeight};
}

Scene& GameDriver::GetScene() {
    return mApp.Loop().GetScene();
}

bool GameDriver::Screenshot(const std::string& pngPath, std::string& error) {
    if (mHeadless) {
        // Must be set before the frame runs: the hook clears it and reads the pixels into the
        // buffer saved below.
        mDrawNext = true;
        mApp.RunFrames(1);
        if (mFrame.Empty()) {
            error = "no frame was drawn";
            return false;
        }
        if (!SavePng(pngPath, mFrame)) {
            error = "cannot write " + pngPath;
            return false;
        }
        return true;
    }
    // With a window, frames are kept just for this one step, then saved from the app.
    mApp.SetKeepFrames(true);
    mApp.RunFrames(1);
    mApp.SetKeepFrames(false);
    if (!mApp.SaveLastFrame(pngPath)) {
        error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

}  // namespace hex
