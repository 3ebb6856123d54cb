#include "tests/support/Harness.h"

#include <cmath>
#include <stdexcept>

namespace hex::testing {

Harness::Harness(double stepSeconds) : mClock(stepSeconds) {
    mLoop = std::make_unique<FrameLoop>(mClock);
    mPreviousAssets = AssetLoader::Install(&mAssets);
    mLoop->AddFrameHook(0, [this] { mAssets.Pump(); });
    mSink = std::make_unique<ScopedLogSink>([this](LogLevel level, std::string_view text) {
        mLog.emplace_back(text);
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
    const int frames = static_cast<int>(std::ceil(seconds / step - 1e-6));
    StepFrames(frames);
}

Harness::Pointer& Harness::PointerOf(int id) {
    for (Pointer& p : mPointers) {
        if (p.id == id) return p;
    }
    mPointers.push_back({id, glm::vec2(0.0f)});
    return mPointers.back();
}

void Harness::Press(glm::vec2 screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    p.position = screen;
    mLoop->PostPointer({PointerPhase::Press, pointerId, screen, glm::vec2(0.0f)});
}

void Harness::DragTo(glm::vec2 screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    const glm::vec2 delta = screen - p.position;
    p.position = screen;
    mLoop->PostPointer({PointerPhase::Drag, pointerId, screen, delta});
}

void Harness::Release(int pointerId) {
    Release(PointerOf(pointerId).position, pointerId);
}

void Harness::Release(glm::vec2 screen, int pointerId) {
    Pointer& p = PointerOf(pointerId);
    const glm::vec2 delta = screen - p.position;
    p.position = screen;
    mLoop->PostPointer({PointerPhase::Release, pointerId, screen, delta});
}

void Harness::Drag(glm::vec2 from, glm::vec2 to, int steps, int pointerId) {
    Press(from, pointerId);
    StepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        DragTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
        StepFrames(1);
    }
    Release(to, pointerId);
    StepFrames(1);
}

void Harness::Tap(glm::vec2 screen, int pointerId) {
    Press(screen, pointerId);
    StepFrames(1);
    Release(screen, pointerId);
    StepFrames(1);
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
