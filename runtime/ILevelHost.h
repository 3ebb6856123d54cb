#pragma once

#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include <memory>

#include "board/RulesState.h"
#include "level/GameArchieveData.h"
#include "runtime/BoardComposition.h"

namespace hex {

class DangerBreathe;
class IKeyValueStore;
class ITextResources;
class IUniformRandom;
class Material;
class Node;
class ValueConfig;
struct LevelPrefabs;
struct Template;

// What the level controller needs from the game controller that runs it and from the app around
// it: templates and skins, the player's settings, content and storage, the in-game display's
// effects and positions, and the outcome of the level. The game controller implements it; the
// tests implement it with a recording host. The host outlives the level.
class ILevelHost {
public:
    virtual ~ILevelHost() = default;

    // ---- Templates and skins ----
    virtual const LevelPrefabs& Prefabs() = 0;
    // The base tile template of a colour (carries the tile component) and the visual of that
    // colour in the applied tile skin. A colour the maps do not hold fails with
    // "value:{0} is error!".
    virtual const Template& GetBaseHexPrefab(int value) = 0;
    virtual const Template& GetHexPrefab(int value) = 0;

    // ---- The player's settings ----
    virtual bool IsExpressionSkin() = 0;  // the applied tile skin is the expression skin (3)
    virtual bool IsHexagonNum() = 0;      // the show-numbers setting
    virtual bool CanShowHexNum() = 0;     // the applied tile skin allows numbers (skin 0 or 1)
    virtual int GetSkinBgIndex() = 0;     // the applied background skin
    virtual TutorialFlags GetTutorialFlags() = 0;
    virtual bool IsMgA_PC() { return false; }  // the desktop variant of the mini-game host

    // ---- Content, storage, randomness, loading ----
    virtual ITextResources& TextResources() = 0;  // "levels/level{0}"
    virtual ValueConfig& GetValueConfig() = 0;    // the loaded colour tables "cfgs/value"
    virtual IKeyValueStore& Prefs() = 0;          // the in-level save
    virtual IUniformRandom& Random() = 0;         // the shared random source
    // Loads a template / a material by alias through the resource catalogue ("game_bg",
    // "bg_0"); `done` runs on a later frame with it, or with null when the load failed.
    virtual void AsyncLoadPrefab(const std::string& alias,
                                 std::function<void(std::shared_ptr<const Template>)> done) = 0;
    virtual void AsyncLoadMat(const std::string& alias,
                              std::function<void(std::shared_ptr<Material>)> done) = 0;

    // ---- Platform ----
    virtual void Vibrate() = 0;

    // ---- The game camera and the in-game display ----
    virtual Node* GetGameCamera() = 0;  // the node carrying the game camera
    // World positions from the display: the three selector resting places, the point new
    // selector heaps slide in from, and the start of the revive's bomb.
    virtual std::array<glm::vec3, 3> GetSelectorWorldPositions() = 0;
    virtual glm::vec3 GetSelectorFromWorldPosition() = 0;
    virtual glm::vec3 GetPackBoomWorldPosition() = 0;
    // The free area of the screen the board may take for a level with these targets (the
    // display shows one or two target rows), in screen pixels; false without a display (the
    // camera then keeps its plain fit). The selector row's resting places move to a screen
    // height (pixels, y down) with PlaceSelectorRow; the world positions above follow them.
    virtual bool GetBoardFreeArea(const TargetInfo&, BoardFreeArea&) { return false; }
    virtual void PlaceSelectorRow(float) {}
    virtual void UpdateTargetInfo() = 0;                           // refresh the target counts
    virtual void PlayEffect1(const glm::vec3& worldPosition) = 0;  // the burst of a clear
    virtual void PlayEffect2(const glm::vec3& worldPosition) = 0;  // the unlock of a cell
    // The colour trail from a cleared run to the score target.
    virtual void PlayRainbowMoveAnim(int value, const glm::vec3& worldPosition) = 0;
    virtual DangerBreathe* GetDangerBreath() = 0;  // the low-space warning, or nullptr

    // ---- Outcome ----
    virtual void GameWin() = 0;       // the targets are met (the model has set gameWin)
    virtual void OnGameFailed() = 0;  // no space is left (the model has set gameFailed)

    // ---- The board rules' state between levels ----
    // Where a level going away leaves its rules state for the next level, so that level's
    // searches run on warm pools. A level takes the state it finds there (an empty slot makes
    // it build a fresh one) and puts its own back when it goes, if the slot still exists. Null
    // (the default): every level has a state of its own.
    using RulesSlot = std::shared_ptr<std::unique_ptr<RulesState>>;
    virtual RulesSlot RulesStateSlot() { return nullptr; }
};

}  // namespace hex
