#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/WindowPlacement.h"
#include "engine/scene/Input.h"

struct SDL_Window;
union SDL_Event;

namespace hex {

class FrameLoop;
class PlayAreaDevice;

// The SDL event pump of one frame loop: mouse and touch become the engine's pointer events,
// posted to the loop for its next input phase; Escape (and Android's back key) calls the back
// handler; F11 toggles fullscreen; closing the window or the app calls the quit handler.
// Positions are pixels of the play area (see SetPlayArea), from output pixels: window points are
// scaled to drawable pixels on HiDPI screens, and touch positions (which SDL
// normalises to 0..1) are scaled by the drawable size. Positions come from the events themselves,
// never from SDL's mouse state, which events pushed by a program or a test do not update.
//
// Pointer ids: the mouse is 0; each finger gets the lowest free id from 1 on for as long as it
// touches, so ids stay small and never collide with the mouse whatever ids the touch device uses.
// Mouse events that SDL synthesises from touches (and touches synthesised from the mouse) are
// dropped, so one physical press is one pointer.
//
// Owned by the app (or a test) next to its loop; holds a reference on SDL's events subsystem.
// Main thread only.
class SdlPlatform {
public:
    explicit SdlPlatform(FrameLoop& loop);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool Ok() const { return mOk; }  // false when SDL's event subsystem could not start

    // The window whose events are read: its points are scaled to its drawable pixels. nullptr
    // (the headless image): positions are taken as pixels, touches scale by ScreenSize().
    void SetWindow(SDL_Window* window);
    // Pointer positions are posted relative to this play area (nullptr: the whole output). A
    // press outside the area still arrives, at coordinates outside 0..area size.
    void SetPlayArea(const PlayAreaDevice* area) { mArea = area; }

    void SetBackHandler(std::function<void()> onBack) { mOnBack = std::move(onBack); }
    // The mouse wheel (at the pointer, in output pixels; notches positive away from the user)
    // and Enter or Space.
    void SetWheelHandler(std::function<void(glm::vec2, float)> onWheel) {
        mOnWheel = std::move(onWheel);
    }
    void SetSubmitHandler(std::function<void()> onSubmit) { mOnSubmit = std::move(onSubmit); }
    // Called once for a window close or an app quit; without a handler the loop is asked to
    // quit.
    void SetQuitHandler(std::function<void()> onQuit) { mOnQuit = std::move(onQuit); }
    // Called after the window's drawable size changed, with the new size in pixels.
    void SetResizeHandler(std::function<void(glm::ivec2)> onResize) {
        mOnResize = std::move(onResize);
    }

    // Called with true when the app leaves the foreground (the window is minimised, or the system
    // suspends the app) and with false when it returns. Repeats of one state are not reported.
    void SetPauseHandler(std::function<void(bool paused)> onPause) {
        mOnPause = std::move(onPause);
    }

    void PumpEvents();  // handles every queued SDL event
    // Waits up to `timeoutMs` for an event, then handles every queued one.
    void WaitEvents(int timeoutMs);
    // Whether the window must be drawn again although nothing in it changed (it was exposed,
    // resized or restored) since the last call.
    bool TakeRedrawRequest() {
        const bool r = mRedraw;
        mRedraw = false;
        return r;
    }
    void HandleEvent(const SDL_Event& e);  // one event (PumpEvents calls it)

    // F11: between a window and fullscreen on its display (no effect headless).
    void ToggleFullscreen();
    // The window as it should be restored next run: its last position and size as a normal
    // window (not maximised, not fullscreen), and whether it is maximised or fullscreen now.
    // Nothing headless.
    std::optional<WindowPlacement> Placement() const;

    int PointersDown() const;  // the mouse button and the fingers that are down now
    int FingersDown() const { return static_cast<int>(mFingers.size()); }

private:
    struct Finger {
        std::int64_t sdlId;
        int pointerId;
        glm::vec2 position;
    };
    glm::vec2 WindowToPixels(float x, float y) const;
    glm::ivec2 OutputPixels() const;  // the whole output (window drawable or headless image)
    void NoteWindowPlacement();       // keeps the window's rect while it is a normal window
    glm::vec2 NormalizedToPixels(float x, float y) const;
    void Post(PointerPhase phase, int pointerId, glm::vec2 position, glm::vec2 delta);
    void Quit();
    void Pause(bool paused);

    FrameLoop& mLoop;
    SDL_Window* mWindow = nullptr;
    const PlayAreaDevice* mArea = nullptr;
    WindowPlacement mNormal;  // the last normal-window rect seen
    bool mOk = false;
    bool mQuitSeen = false;
    bool mPaused = false;
    bool mRedraw = false;
    std::function<void(bool)> mOnPause;
    bool mMouseDown = false;
    glm::vec2 mMousePosition{0.0f};
    std::vector<Finger> mFingers;
    std::function<void()> mOnBack;
    std::function<void(glm::vec2, float)> mOnWheel;
    std::function<void()> mOnSubmit;
    std::function<void()> mOnQuit;
    std::function<void(glm::ivec2)> mOnResize;
};

// The desktop clipboard (needs the video subsystem, i.e. a window). Setting answers whether it
// worked; reading gives "" when the clipboard is empty or unavailable.
bool SetClipboardText(std::string_view text);
std::string GetClipboardText();

}  // namespace hex
