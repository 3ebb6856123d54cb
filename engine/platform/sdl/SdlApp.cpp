/*
 * Builds an SDL application in dependency order, runs its frames and tears it down in reverse.
 * Create opens the output and the font, picks a clock and audio device to suit, and installs the
 * loader, device and font as the current ones while remembering the previous ones. A frame goes
 * through the event pump and then the loop, whose render hook draws, reads back on request and
 * presents. The loop must end while the installed services are still current, which the destructor
 * takes care of.
 */
#include "engine/platform/sdl/SdlApp.h"

#include "engine/audio/SilentAudio.h"
#include "engine/gfx/ImageCodec.h"
#include "engine/log/MyLog.h"
#include "engine/platform/sdl/SdlMixerAudio.h"

namespace hex {

std::unique_ptr<SdlApp> SdlApp::Create(const Options& options) {
    std::unique_ptr<SdlApp> app(new SdlApp(options));
    switch (options.output) {
        case Output::Window: {
            SdlWindowOptions window;
            window.title = options.title;
            window.width = options.width;
            window.height = options.height;
            window.vsync = options.vsync;
            app->mDevice = SdlGfxDevice::OpenWindow(window);
            break;
        }
        case Output::Offscreen:
            app->mDevice = SdlGfxDevice::OpenOffscreen(options.width, options.height);
            if (app->mDevice == nullptr && options.fallBackToSoftware) {
                MyLog::Info("offscreen accelerated path unavailable; drawing in software");
                app->mDevice = SdlGfxDevice::CreateSoftware(options.width, options.height);
            }
            break;
        case Output::Software:
            app->mDevice = SdlGfxDevice::CreateSoftware(options.width, options.height);
            break;
    }
    // No global has been replaced until mInstalled is set, so an early return destroys the app
    // without touching the current device, font or loader.
    if (app->mDevice == nullptr) return nullptr;
    app->mFont = SdlFont::Open();
    if (app->mFont == nullptr) return nullptr;

    if (options.output == Output::Window) {
        app->mAudio = OpenAudioDevice();
        auto clock = std::make_unique<RealClock>();
        // With vsync the present call paces the frames; sleeping as well would only add jitter.
        clock->SetTargetFrameRate(app->mDevice->HasVsync() ? 0 : 60);
        app->mClock = std::move(clock);
    } else {
        app->mAudio = std::make_unique<SilentAudioDevice>();
        app->mClock = std::make_unique<VirtualClock>(options.stepSeconds);
    }

    app->mPreviousAssets = AssetLoader::Install(&app->mAssets);
    app->mPreviousDevice = GfxDevice::SetCurrent(app->mDevice.get());
    app->mPreviousFont = FontBackend::SetCurrent(app->mFont.get());
    app->mInstalled = true;
    app->mPipeline = std::make_unique<RenderPipeline>();
    app->mLoop = std::make_unique<FrameLoop>(*app->mClock);
    // The raw pointer is enough, because the app owns the loop that holds this hook.
    app->mLoop->AddFrameHook(0, [a = app.get()] { a->mAssets.Pump(); });
    SdlApp* self = app.get();
    app->mLoop->SetRenderHook([self] { self->RenderHook(); });
    app->mPlatform = std::make_unique<SdlPlatform>(*app->mLoop);
    app->mPlatform->SetWindow(app->mDevice->Window());
    return app;
}

SdlApp::~SdlApp() {
    // The platform was built on a reference to the loop, so it goes first.
    mPlatform.reset();
    mLoop.reset();  // the scene first: its components may still use everything below
    mPipeline.reset();
    if (mInstalled) {
        FontBackend::SetCurrent(mPreviousFont);
        GfxDevice::SetCurrent(mPreviousDevice);
        AssetLoader::Install(mPreviousAssets);
    }
}

void SdlApp::RenderHook() {
    mPipeline->RenderFrame(*mDevice);
    // Pixels are read before Present, since SDL leaves the back buffer undefined afterwards.
    if (mKeepFrames) mDevice->ReadPixels(mLastFrame);
    mDevice->Present();
}

void SdlApp::Run() {
    while (!mLoop->QuitRequested()) {
        mPlatform->PumpEvents();
        // A quit requested while pumping ends the run without one more frame.
        if (mLoop->QuitRequested()) break;
        mLoop->RunFrame();
    }
}

void SdlApp::RunFrames(int frames) {
    // QuitRequested is not consulted, so the number of passes stays exact.
    for (int i = 0; i < frames; ++i) {
        mPlatform->PumpEvents();
        mLoop->RunFrame();
    }
}

bool SdlApp::SaveLastFrame(const std::string& pngPath) const {
    if (mLastFrame.Empty()) {
        MyLog::Error("no frame kept to save as " + pngPath);
        return false;
    }
    return SavePng(pngPath, mLastFrame);
}

}  // namespace hex
