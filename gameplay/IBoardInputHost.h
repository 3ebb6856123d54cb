#pragma once

#include <string>

#include "board/Vector2Int.h"

namespace hex {

// What the board input asks of the game controller that runs the level: the first-level
// tutorial's state, the player's level number, and the app services behind a pick and a video
// cell (vibration, the difficulty record, the toast). The game controller implements it; tests
// implement it with a recording host. It outlives the input.
//
// The tutorial queries answer "no tutorial" by default, so a host without tutorials leaves the
// board unrestricted.
class IBoardInputHost {
public:
    virtual ~IBoardInputHost() = default;

    // ---- The first-level tutorial ----
    virtual bool IsTutorialLevel1() { return false; }  // its panel exists
    virtual bool IsTutorialLevel1ByStepIndex(int stepIndex) {
        (void)stepIndex;
        return false;
    }
    // The cell the selector heap of `stepIndex` must be dropped on (only asked while the panel
    // is at that step).
    virtual Vector2Int TutorialTargetCell(int stepIndex) {
        (void)stepIndex;
        return {};
    }
    virtual void InitTutorial(int stepIndex) { (void)stepIndex; }  // enters a step

    // ---- The player and the app ----
    virtual int GetLevel() = 0;                     // the player's current level number
    virtual void Vibrate() = 0;                     // a short vibration (the platform's)
    virtual void TrackUserWatchVideo() = 0;         // a watched video, for the difficulty record
    virtual void Tips(const std::string& msg) = 0;  // the toast
};

}  // namespace hex
