#pragma once

#include <array>
#include <random>
#include <string>

#include "level/PropBot.h"

namespace hex {

class GameDriver;
class HexLevelModel;

// The hand that uses a prop the way a player does, by injected input only: it presses the prop's
// button, buys one in the prop dialog for coins when none is left (never a video), then in the
// hammer's panel taps the chosen cell or in the mover's panel drags the chosen heap, and waits
// for the panel to close. Every wait is bounded: a dialog or panel that does not come, or does
// not close after its action, is closed by its close button. Shared by the drivers of the game
// (the automatic player's prop buttons, the soak's props at random); main thread only.
class PropHand {
public:
    static constexpr double kGuardSeconds = 0.9;  // a prop button ignores presses this long
    static constexpr double kWaitSeconds = 4.0;   // the longest wait for a dialog or a panel

    // The prop buttons and the panels by the prop index (0 hammer, 1 mover, 2 refresher).
    static const char* ButtonName(int prop);
    static const char* PanelName(int prop);  // empty for the refresher: it acts at once
    static int Count(int prop);              // the player's props of that kind
    static int Coins();
    // The prop can be had: one is owned or the coins buy one.
    static bool Available(int prop);

    // A prop at random among those the level has unlocked: the hammer on a random cell it can
    // hit (any heap, frozen ones too, or a wooden-board cell), the mover from a random unfrozen
    // heap to a random free Normal cell or onto another unfrozen heap (a swap), or the
    // refresher; of the props `available` (by prop index) only. Kind None when no prop fits the
    // board.
    static PropChoice RandomChoice(const HexLevelModel& level, const std::array<bool, 3>& available,
                                   std::mt19937_64& rng);
    // The same with what the player owns and can buy.
    static PropChoice RandomChoice(const HexLevelModel& level, std::mt19937_64& rng);

    // Uses `choice` on the running level, stepping the game until it is over: true when the prop
    // was spent. The refresher's row, a hammer blow and its chain have started by then; the
    // caller lets the board settle.
    bool Use(GameDriver& driver, const PropChoice& choice);

    // The mover's drag in events (one a frame): a quick flick headless, slower to watch.
    void SetDragSteps(int steps) { mDragSteps = steps; }

private:
    bool Tap(GameDriver& driver, const char* name);
    // Steps until `done` or kWaitSeconds passed; false when the time ran out or the window
    // was closed.
    template <typename Done>
    bool StepUntil(GameDriver& driver, Done done);
    bool CloseScreen(GameDriver& driver, const std::string& screen);

    int mDragSteps = 4;
};

}  // namespace hex
