// Not a test: plays levels through the whole app by injected input and saves the pictures of the
// docs into $HEX_SHOTS_DIR (default docs/screenshots of the source tree): a level mid-game with
// its display, the opening banner, the boss banner, a clear, the celebration of a won level, and
// the props at work (the mover's swap preview, the bomb over the ice).

#include <cstdlib>
#include <string>

#include "GameTestBed.h"
#include "PropBoard.h"
#include "gameplay/HammerUse.h"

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

// The props at work on a small board with ice and a wooden board: the mover's swap preview in
// the hand, and the bomb about to land on the ice.
TEST_F(GameScreenshots, PropsAtWork) {
    SeedPlayer(12);
    WritePropBoard(mPrefsFile, {1, 1, 0}, 1000,
                   SavedBoard(2, R"({"score":300,"frozen":1,"board":1})"));
    Launch(3);
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(Tap("Prop_Mover"));
    H().StepSeconds(0.6);
    const glm::vec2 a = CellScreen({0, 1});
    const glm::vec2 b = CellScreen({1, 2});
    H().Press(a);
    H().StepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        H().DragTo(a + (b - a) * (static_cast<float>(i) / 10.0f) + glm::vec2(0.0f, -12.0f));
        H().StepFrames(1);
    }
    ASSERT_TRUE(Shot(Out("prop-mover-swap.png")));
    H().Release(b);
    ASSERT_TRUE(WaitSettled());

    H().StepSeconds(1.0);
    ASSERT_TRUE(Tap("Prop_Hammer"));
    H().StepSeconds(0.6);
    const glm::vec2 ice = CellScreen({0, 2});
    H().Press(ice);
    H().StepFrames(1);
    H().Release(ice);
    H().StepSeconds(0.9);
    ASSERT_TRUE(Shot(Out("prop-hammer-ice.png")));
}

}  // namespace
}  // namespace hex::e2e
