#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "board/Vector2Int.h"

namespace hex {

class HexLevel;
class Scene;

// What the running game shows, read through its public query surfaces (the scene tree, the app
// shell, the player data, the level model) without changing anything: the screen on top, the
// open dialogs, the level and its board, where a finger must go to pick up a selector heap or
// drop it on a cell. Used by the script runner and the automatic player; cheap enough to ask
// every frame except State(), which walks every label.
class GameProbe {
public:
    explicit GameProbe(Scene& scene) : mScene(scene) {}

    // The level controller of the level on screen: active, not being destroyed, built; nullptr
    // when no level is loaded.
    HexLevel* Level() const;
    // The catalogue alias of the top open dialog, else of the top panel; "Game" when a level shows
    // with nothing over it (its in-game display counts as the level); "Loading" while the loading
    // overlay covers the screen; before the main scene, the start-up screen's alias.
    std::string Screen() const;
    // The open dialogs, bottom to top: those opened on the in-game display and the dialog
    // layer's, by catalogue alias, then the platform's views over everything ("CompanionBreak"
    // for a video or advert, "CompanionShare", "CompanionDocument").
    std::vector<std::string> Dialogs() const;
    bool LoadingShows() const;

    // Screen points (output pixels, y down) for a finger: the middle of a selector heap's pick
    // box, and the point whose drag-plane point picks a cell. False when there is no level, no
    // game camera or no heap in that slot.
    bool SelectorHeapPoint(int slot, glm::vec2& out) const;
    bool CellPoint(Vector2Int cell, glm::vec2& out) const;

    // The state document of `hexgame --script`'s `state` command: screen, dialogs, level,
    // curLevel, coins, props, targets, settings, skins, board (while a level exists), rank (while
    // the leaderboard dialog is open) and texts.
    nlohmann::ordered_json State() const;

    // The open leaderboard dialog's tab, board and state (part of State()).
    static nlohmann::ordered_json RankDialogState();

private:
    std::string AliasOf(const std::string& nodeName) const;
    void CollectDialogs(std::vector<std::string>& out) const;

    Scene& mScene;
};

}  // namespace hex
