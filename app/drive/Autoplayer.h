#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "app/drive/PropHand.h"
#include "board/Vector2Int.h"
#include "engine/scene/Handle.h"
#include "level/LevelBot.h"
#include "level/PropBot.h"
#include "level/ValueConfig.h"

namespace hex {

class GameDriver;
class HexLevel;

// The automatic player of `hexgame --autoplay N`: plays the next N levels of the running game
// through its screens, by injected pointer input only. On the board it waits for the board to
// settle and drags the drop the validation bot judges best from the selector heap to the cell at
// the game camera's screen points; on the win screen it takes the plain award, on the revive
// screen it gives up, on the fail screen it replays (the replay counts as the next level played),
// it starts the stored level from the home screen and closes any other pop-up by its close
// button. Each level played is recorded: its number, win or loss, the drops and the coins it
// brought. A running tutorial is followed: the drag or press its hand shows. A drop the game
// refuses (a running tutorial allows only the move it shows) is not tried again: the next heap and
// cell are, until one lands.
//
// On a board in trouble it uses props as PropBot would, through the prop buttons: with none of
// the prop left it buys one in the prop dialog for 80 coins (it starts no video), then presses
// the button again; in the hammer's panel it taps the chosen cell, in the mover's it drags the
// chosen heap. Never while a tutorial runs. Lives for one run of the game; main thread only.
class Autoplayer {
public:
    static constexpr double kSettleSeconds = 0.6;        // a quiet board (the re-query waits 0.5 s)
    static constexpr double kStallSeconds = 120.0;       // nothing new for this long: stuck
    static constexpr double kFinishSeconds = 10.0;       // after the last level, for its end screen
    static constexpr double kActionPauseSeconds = 0.25;  // between two taps on the screens

    struct LevelRecord {
        int level = 0;
        std::string result;  // "win", "loss"; empty while playing
        int drops = 0;
        int coinsAtStart = 0;
        int coins = 0;  // coins the level brought (its award), once it is over
        int props = 0;  // props used
    };

    Autoplayer(int levels, std::string dataDir);
    ~Autoplayer();

    // Plays until N levels are over and the last end screen is dealt with: 0; 1 when the game
    // stops advancing (kStallSeconds of game time without a state it had not just shown, a
    // drop or a decided level), with a line on standard error; 0 when the window is closed
    // first.
    int Run(GameDriver& driver);
    // {"levels":[{"level","result","drops","coins","props"}], "level", "coins", "props",
    //  "errors"}.
    nlohmann::ordered_json Summary(GameDriver& driver) const;
    const std::vector<LevelRecord>& Records() const { return mRecords; }

private:
    void Observe(GameDriver& driver);
    bool ActOnScreens(GameDriver& driver);  // true when it tapped something
    bool TryDrop(GameDriver& driver, HexLevel& level);
    // On the settled board: uses the prop PropBot picks, if any, to its end; true when one was
    // tried (no drop then: the board moves).
    bool TryProp(GameDriver& driver, HexLevel& level);
    bool ActOnPropScreen(GameDriver& driver, const std::string& screen);
    // Does what the running tutorial's hand shows (a drag or a press); false without one.
    bool FollowTutorial(GameDriver& driver);
    // The bot's choice unless the game refused it already, else the first offered heap and free
    // Normal cell (slot order, registry order) not refused yet; slot -1 when none is left.
    DropChoice NextDrop(HexLevel& level);
    bool Refused(int slot, Vector2Int cell) const;
    bool Tap(GameDriver& driver, const std::vector<const char*>& names);
    ValidationBot* BotFor(int level);
    int FinishedCount() const;
    void CloseRecord();

    int mLevels;
    std::string mDataDir;
    std::unique_ptr<ValueConfig> mTables;
    std::map<int, std::unique_ptr<ValidationBot>> mBots;  // by the player's level number
    std::vector<LevelRecord> mRecords;
    Ref<HexLevel> mLevel;  // the level of the open record
    bool mRecordOpen = false;
    double mQuietSince = 0.0;  // the board has been still since then
    double mNextAction = 0.0;  // no tap on the screens before then
    // Drops the game refused since the last one that landed (a running tutorial allows only its
    // own move): each is tried once, then the next candidate.
    std::vector<std::pair<int, Vector2Int>> mRefused;
    bool mWindowed = false;               // drags slow enough to watch
    std::array<glm::vec2, 3> mOffered{};  // the selector heaps' screen points, last frame
    PropHand mHand;          // carries the props out through the buttons, the dialog and the panels
    int mPropsThisDrop = 0;  // props used since the last drop
};

}  // namespace hex
