#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/drive/GameProbe.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/log/MyLog.h"
#include "engine/loop/PointerInjector.h"

namespace hex {

class GameSession;
class SdlApp;

// Runs a started game frame by frame for a program that plays it (the script runner, the
// automatic player): frames through the platform's event pump (in a window on the real clock,
// so the play is watchable; headless on the virtual clock), injected pointer gestures and keys,
// screenshots, the game's error lines. Headless it draws no frame except the one a screenshot
// asks for. Lives for one run of the game (RunGame's drive callback); main thread only.
class GameDriver {
public:
    // Reference canvas of scripted points: 720 x 1280, origin top-left, y down.
    static constexpr float kCanvasWidth = 720.0f;
    static constexpr float kCanvasHeight = 1280.0f;

    GameDriver(SdlApp& app, GameSession& game);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // ---- Time ----
    // Runs `frames` frames; false (stopping early) once the app is asked to quit (the window
    // was closed).
    bool Step(int frames = 1);
    // Runs frames until `seconds` more of game time have passed.
    bool StepSeconds(double seconds);
    double Now() const;  // unscaled game seconds since boot
    bool Quitting() const;
    bool Headless() const { return mHeadless; }

    // ---- Input ----
    PointerInjector& Pointers() { return mPointers; }
    // Press, `steps` drags, release, one frame per event; then a frame for the release to land.
    void Drag(glm::vec2 from, glm::vec2 to, int steps);
    void Tap(glm::vec2 screen) { mPointers.Tap(screen); }
    bool Key(std::string_view keyName);  // false for a key name SDL does not know
    void QuitAsWindowClose();            // the window's close, through the platform
    void Minimise(bool minimised);       // the window minimised or restored, likewise
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    // ---- What shows ----
    GameProbe& Probe() { return mProbe; }
    Scene& GetScene();
    // Draws the current frame and saves it as a PNG (false with a reason in `error`).
    bool Screenshot(const std::string& pngPath, std::string& error);
    const std::vector<std::string>& ErrorLines() const { return mErrors; }

private:
    void RenderHook();

    SdlApp& mApp;
    GameSession& mGame;
    PointerInjector mPointers;
    GameProbe mProbe;
    bool mHeadless;
    bool mDrawNext = false;  // headless: the next frame is drawn and kept
    Bitmap mFrame;
    std::vector<std::string> mErrors;
    std::unique_ptr<ScopedLogSink> mSink;
};

}  // namespace hex
