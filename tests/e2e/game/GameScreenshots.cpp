// Not a test: plays levels through the whole app by injected input and saves the pictures of the
// docs into $HEX_SHOTS_DIR (default docs/screenshots of the source tree): a level mid-game with
// its display, the opening banner, the boss banner, a clear, and the celebration of a won level.

#include <cstdlib>
#include <string>

#include "GameTestBed.h"

namespace hex::e2e {
namespace {

std::string Out(const char* name) {
    const char* dir = std::getenv("HEX_SHOTS_DIR");
    return std::string(dir != nullptr ? dir : HEX_SOURCE_DIR "/docs/screenshots") + "/" + name;
}

class GameScreenshots : public GameTestBed {
protected:
    GameScreenshots() { mRender = true; }
};

TEST_F(GameScreenshots, OpeningBossMidGameAndWin) {
    // The boss banner at its full size, then the opening banner in the middle of its hold.
    SeedPlayer(10);
    Launch(4);
    ASSERT_TRUE(Tap("Btn_Play", 15.0));
    ASSERT_TRUE(StepUntil([&] { return FindNode("BossComing") != nullptr; }));
    H().StepSeconds(0.9);
    ASSERT_TRUE(Shot(Out("level-boss.png")));
    ASSERT_TRUE(StepUntil([&] { return FindNode("OpeningPanel") != nullptr; }));
    H().StepSeconds(0.7);
    ASSERT_TRUE(Shot(Out("level-opening.png")));

    // A level with boards and ice, a few drops in.
    SeedPlayer(70);
    Launch(7);
    ASSERT_TRUE(PlayFromHome());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(WaitSettled());
        if (Level()->Model().Progress().gameWin || Level()->Model().Progress().gameFailed) break;
        ASSERT_TRUE(PlayOneDrop());
    }
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(Shot(Out("level-mid-game.png")));

    // A won level: the celebration over the board's win animation.
    SeedPlayer(2);
    Launch(11);
    ASSERT_TRUE(PlayFromHome());
    bool clearShot = false;
    for (int i = 0; i < 60 && !Level()->Model().Progress().gameWin; ++i) {
        ASSERT_TRUE(WaitSettled());
        if (Level()->Model().Progress().gameWin) break;
        const int before = Level()->Model().Progress().curFinishedScore;
        ASSERT_TRUE(PlayOneDrop());
        if (!clearShot) {
            // The first clear: its burst and the tile flying to the score icon.
            const bool cleared = StepUntil(
                [&] { return Level()->Model().Progress().curFinishedScore > before; }, 3.0);
            if (cleared) {
                H().StepSeconds(0.9);
                ASSERT_TRUE(Shot(Out("level-clear.png")));
                clearShot = true;
            }
        }
    }
    ASSERT_TRUE(StepUntil([&] { return Level()->Model().Progress().gameWin; }));
    H().StepSeconds(0.8);
    ASSERT_TRUE(Shot(Out("level-won.png")));
}

}  // namespace
}  // namespace hex::e2e
