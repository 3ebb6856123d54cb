#pragma once

#include <cstdint>

#include "board/StepInfo.h"

namespace hex {

// Lets the scene animate each played step of a path before the live board model goes on. The
// model has already taken the run off the source when it calls PresentStep (and announced it
// with MoveBegin); it waits for HexLevelModel::OnStepLanded(ticket), and only then lands the run
// on the target, emits MoveEnd and plays the next step or queries again.
//
// Without a presenter the model lands every step on the next frame (the tools and the rules
// tests run that way). A presenter must answer on a later frame, never from inside PresentStep;
// a ticket of a path that was replaced or of a level that was reset is ignored.
class ILevelStepPresenter {
public:
    virtual ~ILevelStepPresenter() = default;
    // `count` tiles of colour `colour` leave step.from() for step.to() (the step as played, after
    // any reversal). PresentStep comes before the source, if emptied, is removed (HeapRemoved).
    virtual void PresentStep(const StepInfo& step, int count, int colour, std::uint64_t ticket) = 0;
};

}  // namespace hex
