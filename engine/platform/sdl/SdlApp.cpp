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
            window.placement = options.placement;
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
    if (options.output == Output::Window) {
        app->mRecorder = std::make_unique<FrameRecorder>(*app->mDevice);
        app->mArea = std::make_unique<PlayAreaDevice>(*app->mRecorder);
    } else {
        app->mArea = std::make_unique<PlayAreaDevice>(*app->mDevice);
    }
    // A deep blue surround for windows that are not portrait, in the tones of the backgrounds.
    app->mArea->SetMarginPainter(
        PlayAreaDevice::GradientMargins(Rgba8{30, 40, 62, 255}, Rgba8{12, 16, 27, 255}));
    app->mPreviousDevice = GfxDevice::SetCurrent(app->mArea.get());
    app->mPreviousFont = FontBackend::SetCurrent(app->mFont.get());
    app->mInstalled = true;
    app->mPipeline = std::make_unique<RenderPipeline>();
    app->mLoop = std::make_unique<FrameLoop>(*app->mClock);
    app->mLoop->AddFrameHook(0, [a = app.get()] { a->mAssets.Pump(); });
    SdlApp* self = app.get();
    app->mLoop->SetRenderHook([self] { self->RenderHook(); });
    app->mPlatform = std::make_unique<SdlPlatform>(*app->mLoop);
    app->mPlatform->SetWindow(app->mDevice->Window());
    app->mPlatform->SetPlayArea(app->mArea.get());
    return app;
}

SdlApp::~SdlApp() {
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
    if (mRecorder) mRecorder->BeginFrame();
    mArea->BeginFrame();
    mPipeline->RenderFrame(*mArea);
    mLastFrameDrawn = mRecorder == nullptr || mRecorder->EndFrame(mPlatform->TakeRedrawRequest());
    if (!mLastFrameDrawn) {
        ++mFramesStill;
        return;
    }
    ++mFramesDrawn;
    if (mKeepFrames) mDevice->ReadPixels(mLastFrame);
    mDevice->Present();
}

void SdlApp::Run() {
    while (!mLoop->QuitRequested()) {
        if (mLastFrameDrawn) {
            mStillRun = 0;
            mPlatform->PumpEvents();
        } else {
            // Nothing to present paces the loop: wait for input instead, or for the next frame.
            ++mStillRun;
            const int rate = mStillRun > kStillFramesBeforeNap ? kNapFrameRate : 60;
            mPlatform->WaitEvents(1000 / rate);
        }
        if (mLoop->QuitRequested()) break;
        mLoop->RunFrame();
    }
}

void SdlApp::RunFrames(int frames) {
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
