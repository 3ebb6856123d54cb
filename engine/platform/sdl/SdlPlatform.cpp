/*
 * Drains SDL's event queue and turns each event into a pointer event posted to the frame loop, a
 * handler call or a change of window state. PumpEvents and WaitEvents both go through HandleEvent,
 * whose switch works against the held mouse button and the list of touching fingers. Positions
 * pass through two steps, first from event units to output pixels and then, in Post, to the play
 * area, while the stored last positions stay in output pixels. The window placement, pause and
 * quit helpers each keep a little state so that repeated events do no harm. The clipboard
 * functions at the end use none of this state.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <algorithm>

#include <SDL.h>

#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/PlayArea.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlError.h"

namespace hex {

SdlPlatform::SdlPlatform(FrameLoop& loop) : mLoop(loop) {
    // SDL counts subsystem references, so the destructor gives back exactly one, and only if this
    // call succeeded. When it fails, pumping and waiting return at once.
    mOk = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!mOk) LogSdlError("platform: SDL events");
    // Room for ten fingers avoids reallocation in ordinary use; it is not a limit, since further
    // touches simply grow the vector.
    mFingers.reserve(10);
}

SdlPlatform::~SdlPlatform() {
    if (mOk) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlPlatform::PumpEvents() {
    if (!mOk) return;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) HandleEvent(e);
}

void SdlPlatform::WaitEvents(int timeoutMs) {
    if (!mOk) return;
    SDL_Event e;
    // The wait takes the event it returns off the queue, so it has to be handled here before the
    // rest are pumped. On a timeout nothing was written to `e`, which is why the result is tested
    // first.
    if (SDL_WaitEventTimeout(&e, timeoutMs) != 0) HandleEvent(e);
    PumpEvents();
}

// Scales by the ratio of drawable size to window size, read afresh each time, so a move to a
// display of another density is picked up. With a window 800 points wide and 1600 pixels across, x
// = 100 becomes 200. A window reporting a zero size leaves the position unscaled rather than
// dividing by zero.
glm::vec2 SdlPlatform::WindowToPixels(float x, float y) const {
    if (mWindow == nullptr) return {x, y};
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(mWindow, &pw, &ph);
    SDL_GetWindowSize(mWindow, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {x * static_cast<float>(pw) / static_cast<float>(ww),
            y * static_cast<float>(ph) / static_cast<float>(wh)};
}

// The window wins over the play area, and the play area's full size over the screen size, so
// touches scale by the whole output and not by the play area alone.
glm::ivec2 SdlPlatform::OutputPixels() const {
    glm::ivec2 size;
    if (mWindow != nullptr) {
        SDL_GetWindowSizeInPixels(mWindow, &size.x, &size.y);
    } else if (mArea != nullptr) {
        size = mArea->FullSize();
    } else {
        size = ScreenSize();
    }
    return size;
}

glm::vec2 SdlPlatform::NormalizedToPixels(float x, float y) const {
    const glm::ivec2 size = OutputPixels();
    return {x * static_cast<float>(size.x), y * static_cast<float>(size.y)};
}

void SdlPlatform::SetWindow(SDL_Window* window) {
    mWindow = window;
    // Taken at once so that Placement has a rect even if the window is never moved or resized. A
    // window that is already maximised, fullscreen or minimised leaves the earlier rect as it was.
    NoteWindowPlacement();
}

void SdlPlatform::NoteWindowPlacement() {
    if (mWindow == nullptr) return;
    const Uint32 flags = SDL_GetWindowFlags(mWindow);
    // In these states the reported rect is not the one to go back to, and storing it would lose
    // the normal window's position and size.
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0)
        return;
    SDL_GetWindowPosition(mWindow, &mNormal.x, &mNormal.y);
    SDL_GetWindowSize(mWindow, &mNormal.w, &mNormal.h);
}

std::optional<WindowPlacement> SdlPlatform::Placement() const {
    if (mWindow == nullptr) return std::nullopt;
    // The remembered rect is combined with flags read now; they are set on the copy, so mNormal
    // itself keeps only what NoteWindowPlacement stored.
    WindowPlacement p = mNormal;
    const Uint32 flags = SDL_GetWindowFlags(mWindow);
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    return p;
}

void SdlPlatform::ToggleFullscreen() {
    if (mWindow == nullptr) return;
    const bool full = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so the test above
    // recognises this mode on the next toggle and returns to a window.
    if (SDL_SetWindowFullscreen(mWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        LogSdlError("window: fullscreen");
}

void SdlPlatform::Post(PointerPhase phase, int pointerId, glm::vec2 position, glm::vec2 delta) {
    PointerEvent event;
    event.phase = phase;
    event.pointerId = pointerId;
    // Everything the game lays out lives in the play area; a translation keeps the deltas.
    event.position = mArea != nullptr ? mArea->ToArea(position) : position;
    event.delta = delta;
    mLoop.PostPointer(event);
}

void SdlPlatform::Quit() {
    // Closing the last window sends both a close and a quit event: one request.
    if (mQuitSeen) return;
    // Set before the handler runs, so a quit event handled from inside it is ignored too. It is
    // not cleared again, even if the handler decides to keep running.
    mQuitSeen = true;
    if (mOnQuit)
        mOnQuit();
    else
        mLoop.Quit();
}

int SdlPlatform::PointersDown() const {
    return static_cast<int>(mFingers.size()) + (mMouseDown ? 1 : 0);
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const glm::vec2 p =
                WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (mMouseDown) {
                // A press without its release (focus changes can eat one): end the old gesture.
                Post(PointerPhase::Release, 0, mMousePosition, glm::vec2(0.0f));
            }
            mMouseDown = true;
            mMousePosition = p;
            Post(PointerPhase::Press, 0, p, glm::vec2(0.0f));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown) break;
            const glm::vec2 p =
                WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Measured from the last position stored here, in output pixels, so the deltas of a
            // gesture add up to its whole travel. A press at x = 10, a drag to 14 and a release at
            // 15 give 4 and then 1.
            const glm::vec2 delta = p - mMousePosition;
            mMousePosition = p;
            Post(PointerPhase::Drag, 0, p, delta);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mMouseDown)
                break;
            const glm::vec2 p =
                WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const glm::vec2 delta = p - mMousePosition;
            mMouseDown = false;
            mMousePosition = p;
            Post(PointerPhase::Release, 0, p, delta);
            break;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const glm::vec2 p = NormalizedToPixels(e.tfinger.x, e.tfinger.y);
            auto same = std::find_if(mFingers.begin(), mFingers.end(), [&](const Finger& f) {
                return f.sdlId == e.tfinger.fingerId;
            });
            if (same != mFingers.end()) {  // a repeated down: close the first one
                Post(PointerPhase::Release, same->pointerId, same->position, glm::vec2(0.0f));
                // Erased before the id search below, so the new press may take the same pointer id
                // again; its release has already been posted.
                mFingers.erase(same);
            }
            // Tries ids upwards until no held finger has the candidate. With ids 1 and 3 held, 1
            // is taken and 2 is free, so the new finger gets 2. The list is finite, so the search
            // ends.
            int id = 1;
            for (bool taken = true; taken;) {
                taken = std::any_of(mFingers.begin(), mFingers.end(),
                                    [&](const Finger& f) { return f.pointerId == id; });
                if (taken) ++id;
            }
            mFingers.push_back({e.tfinger.fingerId, id, p});
            Post(PointerPhase::Press, id, p, glm::vec2(0.0f));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            auto finger = std::find_if(mFingers.begin(), mFingers.end(), [&](const Finger& f) {
                return f.sdlId == e.tfinger.fingerId;
            });
            if (finger == mFingers.end()) break;  // its press was never seen
            const glm::vec2 p = NormalizedToPixels(e.tfinger.x, e.tfinger.y);
            const glm::vec2 delta = p - finger->position;
            finger->position = p;
            if (e.type == SDL_FINGERMOTION) {
                Post(PointerPhase::Drag, finger->pointerId, p, delta);
            } else {
                // Posted before the erase, because erasing invalidates the iterator that supplies
                // the pointer id.
                Post(PointerPhase::Release, finger->pointerId, p, delta);
                mFingers.erase(finger);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is dropped for every key, so holding Escape goes back one step and
            // holding F11 does not flicker between modes.
            if (e.key.repeat != 0) break;
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && mOnBack)
                mOnBack();
            else if (e.key.keysym.sym == SDLK_F11)
                ToggleFullscreen();
            else if (e.key.repeat == 0 && mOnSubmit &&
                     (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                      e.key.keysym.sym == SDLK_SPACE))
                mOnSubmit();
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !mOnWheel) break;
            float notches = e.wheel.preciseY;
            // With flipped ("natural") scrolling SDL reports the opposite sign; negating it keeps
            // one meaning for the handler.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely horizontal scroll has no vertical part and is not reported.
            if (notches == 0.0f) break;
            // In the play area's pixels, as pointer events are.
            const glm::vec2 at = WindowToPixels(static_cast<float>(e.wheel.mouseX),
                                                static_cast<float>(e.wheel.mouseY));
            mOnWheel(mArea != nullptr ? mArea->ToArea(at) : at, notches);
            break;
        }
        case SDL_WINDOWEVENT:
            // Tested apart from the chain below, since a resize or a restore must both request a
            // redraw and have its own effect.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                mRedraw = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                Quit();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                Pause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                Pause(false);
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                NoteWindowPlacement();
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && mWindow != nullptr) {
                NoteWindowPlacement();
                glm::ivec2 size;
                // The size carried by the event is in window points, so the drawable size is
                // queried to give the handler pixels.
                SDL_GetWindowSizeInPixels(mWindow, &size.x, &size.y);
                if (mOnResize) mOnResize(size);
            }
            break;
        // Shares one flag with minimising: a minimise followed by this event is reported once, and
        // the first return of either kind reports the resume.
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false);
            break;
        case SDL_QUIT:
            Quit();
            break;
        default:
            break;
    }
}

void SdlPlatform::Pause(bool paused) {
    // The state starts as not paused, so a restore that follows no minimise, such as leaving the
    // maximised state, does not reach the handler.
    if (paused == mPaused) return;
    mPaused = paused;
    if (mOnPause) mOnPause(paused);
}

bool SetClipboardText(std::string_view text) {
    const std::string copy(text);  // SDL wants a terminated string
    if (SDL_SetClipboardText(copy.c_str()) == 0) return true;
    LogSdlError("SDL_SetClipboardText");
    return false;
}

std::string GetClipboardText() {
    char* text = SDL_GetClipboardText();  // "" (never null) when empty or unavailable
    std::string result = text != nullptr ? text : "";
    // The text is SDL's allocation and must go back through SDL_free, after it has been copied
    // into the result.
    SDL_free(text);
    return result;
}

}  // namespace hex
