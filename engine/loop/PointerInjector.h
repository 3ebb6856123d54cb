#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Input.h"

namespace hex {

class FrameLoop;

// A finger made of code: presses, drags and releases at screen points (output pixels, origin
// top-left, y down), posted to a frame loop's next input phase exactly as the platform posts
// the player's, with each pointer's delta kept from its previous event. The whole-gesture helpers
// advance the loop one frame per event through `stepFrames`, which the owner supplies (a test
// harness runs frames directly, the game's drivers run them through the platform's pump).
// Owned next to its loop; main thread only.
class PointerInjector {
public:
    using StepFn = std::function<void(int frames)>;

    PointerInjector(FrameLoop& loop, StepFn stepFrames)
        : mLoop(loop), mStepFrames(std::move(stepFrames)) {}

    // ---- Single events: queued, delivered in the next frame's input phase ----
    void Press(glm::vec2 screen, int pointerId = 0);
    void DragTo(glm::vec2 screen, int pointerId = 0);  // delta from the pointer's last point
    void Release(int pointerId = 0);                   // at the pointer's last point
    void Release(glm::vec2 screen, int pointerId = 0);
    glm::vec2 Position(int pointerId = 0);  // the pointer's last point ((0, 0) before any)

    // ---- Whole gestures, one event per frame ----
    // Press at `from`, `steps` drags towards `to` (evenly spaced), release at `to`.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5, int pointerId = 0);
    void Tap(glm::vec2 screen, int pointerId = 0);  // press, a frame, release, a frame

private:
    struct Pointer {
        int id;
        glm::vec2 position;
    };
    Pointer& PointerOf(int id);
    void Post(PointerPhase phase, Pointer& p, glm::vec2 screen);

    FrameLoop& mLoop;
    StepFn mStepFrames;
    std::vector<Pointer> mPointers;
};

}  // namespace hex
