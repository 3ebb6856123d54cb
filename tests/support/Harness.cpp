/*
 * Wires the loop, loader, pointer injector and log capture together, then steps frames on the
 * virtual clock.
 */
#include "tests/support/Harness.h"

#include <cmath>
#include <stdexcept>

namespace hex::testing {

Harness::Harness(double stepSeconds) : mClock(stepSeconds) {
    // The loop comes first because the injector and the frame hook below both need it. The
    // injector gets StepFrames() so that its gestures can run frames themselves.
    mLoop = std::make_unique<FrameLoop>(mClock);
    mPointers =
        std::make_unique<PointerInjector>(*mLoop, [this](int frames) { StepFrames(frames); });
    mPreviousAssets = AssetLoader::Install(&mAssets);
    mLoop->AddFrameHook(0, [this] { mAssets.Pump(); });
    mSink = std::make_unique<ScopedLogSink>([this](LogLevel level, std::string_view text) {
        mLog.emplace_back(text);
        // Errors go into both lists, so LogLines() stays complete.
        if (level == LogLevel::Error) mErrors.emplace_back(text);
    });
}

Harness::~Harness() {
    mSink.reset();
    mLoop.reset();  // the scene goes before the loader it may still use
    AssetLoader::Install(mPreviousAssets);
}

void Harness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) mLoop->RunFrame();
}

void Harness::StepSeconds(double seconds) {
    const double step = mClock.Step();
    if (step <= 0.0) return;
    // Rounds up, so 0.25 s at 0.1 s steps runs 3 frames. The small subtraction keeps a quotient
    // just over 3, as from (0.1 + 0.2) / 0.1, from becoming 4.
    const int frames = static_cast<int>(std::ceil(seconds / step - 1e-6));
    StepFrames(frames);
}

Node& Harness::Require(std::string_view path) {
    Node* node = Find(path);
    if (!node) throw std::runtime_error("no node at path '" + std::string(path) + "'");
    return *node;
}

bool Harness::LogContains(std::string_view text) const {
    for (const std::string& line : mLog) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void Harness::ClearLog() {
    mLog.clear();
    mErrors.clear();
}

bool Harness::Screenshot(const std::string& pngPath) {
    return mScreenshot ? mScreenshot(pngPath) : false;
}

}  // namespace hex::testing
