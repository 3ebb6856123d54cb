#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SingleInstance.h"
#include "engine/task/Task.h"
#include "services/data/LevelItemConfig.h"
#include "services/data/SkinItemConfig.h"

namespace hex {

class Camera;
class GlobalLoading;
class HexGame;
class ILevelLauncher;
class Image;
class Node;
struct UiMaterial;

// The switchboard of the main scene: owns the parents under which full-screen panels and dialogs
// are instantiated, the game and interface cameras and the loading overlay; opens the home
// screen, every dialog and the game; and decides the one pop-up shown when the home screen first
// opens after start-up. Lives as long as the main scene (static Instance); navigation never
// reloads the scene, screens are instances under the two parents that destroy themselves.
//
// Screens and dialogs are templates asked for by alias from the resource catalogue; an alias the
// catalogue lacks opens nothing (the catalogue logs it). The game world is the one child of this
// component's node made per level.
class App : public Component, public SingleInstance<App> {
public:
    static constexpr int kMaxLevel = 180;
    static constexpr double kPopLogicDelaySeconds = 0.5;  // after the home screen, real time

    NodeHandle mRTPanelParent;   // full-screen panels: home, in-game display, level ends
    NodeHandle mRTDialogParent;  // dialogs, drawn above the panels
    Ref<Camera> mGameCamera;     // the board
    Ref<Camera> mUICamera;       // the interface
    Ref<GlobalLoading> m_GlobalLoading;
    std::vector<SkinItemConfig> m_SOBgSkinArr;   // background skins, in display order
    std::vector<SkinItemConfig> m_SOHexSkinArr;  // tile skins, in display order
    const UiMaterial* m_matUIGray = nullptr;     // the grey look of disabled buttons
    LevelItemConfig m_levelcfg;                  // the home screen's level map

    App();

    // ---- The running game controller ----
    // The controller of the level being played, or null when none is loaded (or it is gone).
    template <class G = HexGame>
    static G* hexGame() {
        App* app = Instance();
        return app != nullptr ? static_cast<G*>(app->mHexGame.Get()) : nullptr;
    }
    void SetHexGame(Component* game);  // the game controller sets itself, null when it goes
    // The node of the running game's in-game display, where in-game dialogs open.
    void SetInGameDisplay(Node* display);
    Node* InGameDisplay() const { return mInGameDisplay.Get(); }

    // ---- Levels ----
    // Keeps `virtualLevel` as the player's level when it differs, then hands the start to the
    // installed level launcher (logged when there is none).
    void LoadLevel(int virtualLevel, bool resetGame = false);
    static void SetLevelLauncher(ILevelLauncher* launcher);
    static ILevelLauncher* LevelLauncher();
    // The level file that plays for a player level: 1..180 as they are, beyond that the levels
    // from `repeatStartLevel` to 180 again and again.
    static int CalculateLoadedLevel(int virtualLevel, int repeatStartLevel = 11);
    // A level that cannot be built (a broken level file or save, no colour table): logs why,
    // tells the player with a toast and goes back to the home screen, hiding the loading overlay.
    void OnLevelCannotStart(int virtualLevel, const std::string& error);
    static constexpr const char* kLevelCannotStartTips = "关卡数据异常，已返回首页";

    // ---- Screens and dialogs ----
    void LoadHome();                        // "HomePanel" on the panels; then hides the overlay
    void LoadSkinLayer(Node* tParent);      // "SkinPanel" under the given node
    void LoadSettingLayer();                // "SettingPanel"
    void LoadRankDialog(int tabIndex = 0);  // "RankDialog", showing that tab first
    void LoadYXQDialog();                   // "YXQDialog"
    // "SubscribeRejectDialog" when the player has refused the subscription before, else
    // "SubscribeDialog".
    void LoadSubscribeDialog();
    void LoadInviteDialog();  // "InviteFriendDialog"
    void LoadPauseDialog();   // "PauseDialog" on the running game's in-game display

    // ---- Level ends ----
    static constexpr double kReviveDelaySeconds = 0.5;  // between the load and the revive screen

    void LoadGameWinLayer();   // "WinLayer" on the panels
    void LoadGameFailLayer();  // "FailLayer" on the panels
    // Loads "ReviveLayer", waits kReviveDelaySeconds more (scaled time), then opens it on the
    // running game's in-game display (nothing when that level went meanwhile, even if another
    // has started since). Run by the game
    // controller when the board is full; LoadReviveLayer starts it on this component.
    Task AsyncLoadReviveLayer();
    void LoadReviveLayer();
    // "SkinAwardDialog" on the dialogs, handed the skin; closing it opens the win screen.
    void LoadSkinAwardDialog(const SkinItemConfig& skinItemConfig);

    // ---- Skins ----
    // The skins unlocked by reaching a level: background skins first, then tile skins, each in
    // array order, sorted by their unlock level (ties keep that order). Collected once.
    const std::vector<SkinItemConfig>& GetSkinTypeByLevel();
    // Asks the sprite cache for the reference and sets the sprite on `image` when it arrives, if
    // the image still exists and is active in the hierarchy.
    static void SetSprite(Image* image, const std::string& assetReference);

    // ---- The loading overlay ----
    void ShowLoadingLayer();  // GlobalLoading::PlayAnim
    void HideLoadingLayer();  // GlobalLoading::FadeOut

    bool PopLogicRan() const { return mPopLogicRan; }

protected:
    void Start() override;

private:
    // Asks the catalogue for `alias` and instantiates it under `parent` when it arrives (if this
    // component and the parent still live), then runs `after` on the new node.
    void LoadUnder(const std::string& alias, NodeHandle parent,
                   std::function<void(Node&)> after = {});
    void ExecutePopLogic();

    ComponentHandle mHexGame;
    NodeHandle mInGameDisplay;
    std::optional<std::vector<SkinItemConfig>> _skinTypeIsLevelList;
    bool mPopLogicRan = false;
};

}  // namespace hex
