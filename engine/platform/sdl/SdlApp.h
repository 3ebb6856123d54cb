#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/gfx/FrameRecorder.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/PlayArea.h"
#include "engine/gfx/RenderPipeline.h"
#include "engine/loop/FrameClock.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlFont.h"
#include "engine/platform/sdl/SdlGfxDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace hex {

// One running program on the SDL platform: the drawing device, the font, the render pipeline,
// the audio device, the asset loader, the clock and the frame loop, and the event pump, created
// in dependency order and installed as the current ones (device, font, pipeline, loader) for the
// app's lifetime. The current device is the output's portrait play area (PlayAreaDevice): the
// cameras, the interface and the pointer positions all work in that area, whatever the shape of
// the window. The loader knows every sound key of the synthesizer from the start. The loop's render
// hook draws the pipeline, keeps the frame when asked, and presents.
//
// Window: a real clock paced by vsync (or 60 Hz without it), SDL audio through our mixer (with
// its own fallbacks). Headless (software image or offscreen accelerated): a virtual clock with
// fixed steps and silent audio, so a run is repeatable and needs no display or sound device.
// Destruction runs the other way: the loop (and with it the scene) goes first, so components
// can still reach the pipeline, the loader and the audio device while they are destroyed.
class SdlApp {
public:
    enum class Output { Window, Software, Offscreen };
    struct Options {
        Output output = Output::Window;
        int width = 540;  // window points, or image pixels headless
        int height = 960;
        std::string title = "hexgame";
        bool vsync = true;
        std::optional<WindowPlacement> placement;  // window only: restores an earlier run's
        double stepSeconds = 1.0 / 60.0;           // the virtual clock's step headless
        // Offscreen only: without an accelerated offscreen path, draw in software instead of
        // failing.
        bool fallBackToSoftware = true;
    };

    // nullptr (with log lines) when the output or the font cannot be opened.
    static std::unique_ptr<SdlApp> Create(const Options& options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    FrameLoop& Loop() { return *mLoop; }
    SdlGfxDevice& Device() { return *mDevice; }
    // The portrait play area of the output: the current device, what the game draws on.
    PlayAreaDevice& Area() { return *mArea; }
    SdlFont& Font() { return *mFont; }
    RenderPipeline& Pipeline() { return *mPipeline; }
    AssetLoader& Assets() { return mAssets; }
    AudioDevice& Audio() { return *mAudio; }
    SdlPlatform& Platform() { return *mPlatform; }
    bool Headless() const { return mOptions.output != Output::Window; }

    void SetBackHandler(std::function<void()> onBack) {
        mPlatform->SetBackHandler(std::move(onBack));
    }
    void SetWheelHandler(std::function<void(glm::vec2, float)> onWheel) {
        mPlatform->SetWheelHandler(std::move(onWheel));
    }
    void SetSubmitHandler(std::function<void()> onSubmit) {
        mPlatform->SetSubmitHandler(std::move(onSubmit));
    }
    // Window close or app quit; the default quits the loop. A handler that wants the app to end
    // calls Loop().Quit() itself (after saving, say).
    void SetQuitHandler(std::function<void()> onQuit) {
        mPlatform->SetQuitHandler(std::move(onQuit));
    }

    // The app leaving (true) or regaining (false) the foreground; see SdlPlatform.
    void SetPauseHandler(std::function<void(bool paused)> onPause) {
        mPlatform->SetPauseHandler(std::move(onPause));
    }

    // Frames until the loop is asked to quit: events, then one frame. The window's main loop.
    // A frame that looks exactly like the one on screen is not drawn again (FrameRecorder); while
    // frames stay still the loop waits for events between them, at the frame rate at first and
    // after kStillFramesBeforeNap still frames at kNapFrameRate, so an idle game costs almost
    // nothing. Any input or window event wakes it at once.
    void Run();
    static constexpr int kStillFramesBeforeNap = 30;
    static constexpr int kNapFrameRate = 10;
    // Window only: frames drawn and frames found still since the start.
    std::uint64_t FramesDrawn() const { return mFramesDrawn; }
    std::uint64_t FramesStill() const { return mFramesStill; }
    // Exactly `frames` frames (events are still pumped before each). Headless runs use this.
    void RunFrames(int frames);

    // Reading each frame back costs a copy of the output; it is off unless asked for.
    void SetKeepFrames(bool keep) { mKeepFrames = keep; }
    const Bitmap& LastFrame() const { return mLastFrame; }  // empty until a kept frame
    bool SaveLastFrame(const std::string& pngPath) const;   // false when no frame was kept

private:
    explicit SdlApp(const Options& options) : mOptions(options) {}
    void RenderHook();

    Options mOptions;
    std::unique_ptr<AudioDevice> mAudio;
    AssetLoader mAssets;
    AssetLoader* mPreviousAssets = nullptr;
    std::unique_ptr<SdlGfxDevice> mDevice;
    std::unique_ptr<FrameRecorder> mRecorder;  // window only
    std::unique_ptr<PlayAreaDevice> mArea;
    std::unique_ptr<SdlFont> mFont;
    GfxDevice* mPreviousDevice = nullptr;
    FontBackend* mPreviousFont = nullptr;
    std::unique_ptr<RenderPipeline> mPipeline;
    std::unique_ptr<FrameClock> mClock;
    std::unique_ptr<FrameLoop> mLoop;
    std::unique_ptr<SdlPlatform> mPlatform;
    bool mInstalled = false;
    bool mKeepFrames = false;
    bool mLastFrameDrawn = true;
    int mStillRun = 0;  // still frames in a row
    std::uint64_t mFramesDrawn = 0, mFramesStill = 0;
    Bitmap mLastFrame;
};

}  // namespace hex
