/*
 * Plays pointer gestures into a frame loop by posting events to its input queue. Each pointer's
 * last position is remembered, so that moves and releases carry the distance from it.
 */
#include "engine/loop/PointerInjector.h"

#include "engine/loop/FrameLoop.h"

namespace hex {

// An unknown id starts at (0, 0). The reference holds only until another pointer is added, which
// may move the vector.
PointerInjector::Pointer& PointerInjector::PointerOf(int id) {
    for (Pointer& p : mPointers) {
        if (p.id == id) return p;
    }
    mPointers.push_back({id, glm::vec2(0.0f)});
    return mPointers.back();
}

void PointerInjector::Post(PointerPhase phase, Pointer& p, glm::vec2 screen) {
    // Must be computed before `position` is overwritten.
    const glm::vec2 delta = phase == PointerPhase::Press ? glm::vec2(0.0f) : screen - p.position;
    p.position = screen;
    mLoop.PostPointer({phase, p.id, screen, delta});
}

void PointerInjector::Press(glm::vec2 screen, int pointerId) {
    Post(PointerPhase::Press, PointerOf(pointerId), screen);
}

void PointerInjector::DragTo(glm::vec2 screen, int pointerId) {
    Post(PointerPhase::Drag, PointerOf(pointerId), screen);
}

void PointerInjector::Release(int pointerId) {
    Pointer& p = PointerOf(pointerId);
    Post(PointerPhase::Release, p, p.position);
}

void PointerInjector::Release(glm::vec2 screen, int pointerId) {
    Post(PointerPhase::Release, PointerOf(pointerId), screen);
}

glm::vec2 PointerInjector::Position(int pointerId) {
    return PointerOf(pointerId).position;
}

void PointerInjector::Drag(glm::vec2 from, glm::vec2 to, int steps, int pointerId) {
    Press(from, pointerId);
    mStepFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 4 steps this posts 25, 50, 75 and 100. With `steps` 0 the loop is
        // skipped and the release carries the whole distance.
        DragTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
        mStepFrames(1);
    }
    Release(to, pointerId);
    mStepFrames(1);
}

void PointerInjector::Tap(glm::vec2 screen, int pointerId) {
    Press(screen, pointerId);
    mStepFrames(1);
    Release(screen, pointerId);
    mStepFrames(1);
}

}  // namespace hex
