#pragma once

// The in-game display drawn over the board while a level runs ("infoLayer", made by the game
// controller at every level start and destroyed with the level): the level label, the targets
// and the progress toward them, the places of the three prop buttons, the pause and skin
// buttons, the low-space pulse, the debug strip, and the effects that tie the board to it (the
// tile flying to the score icon, two bursts, the win celebration). Its anchors tell the level
// where the selector row and the revive's bomb start on the board.

#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/components/PQDC.h"
#include "services/events/Signal.h"

namespace hex {

class ConfettiShower;
class DangerBreathe;
class HexGame;
struct BoardFreeArea;
struct TargetInfo;
class Image;
class LayoutGroup;
class RectTransform;
class Text;

// The targets: the score target with its fill bar and animated number, and the board and ice
// counters below it.
class LevelTargetComp : public Component {
public:
    static constexpr double kNumberSeconds = 0.5;
    static constexpr std::array<float, 2> m_horlayout_topnum = {8.0f, 80.0f};

    NodeHandle m_target_obj;
    Ref<Image> m_target_progress_img;
    Ref<Text> m_target_lbnumtxt;
    Ref<LayoutGroup> m_group_horlayout;
    NodeHandle m_group_checkbox;  // child 0 the board item, child 1 the ice item
    Ref<Text> m_board_lbnumtxt;
    Ref<Text> m_ice_lbnumtxt;
    NodeHandle m_rtScoreIcon;

    int m_targetnum = 0;  // the score shown (animates toward the credited score)
    int m_targetnum_total = 0;
    int m_boardnum_total = 0;
    int m_icenum_total = 0;

    void SetLevelInfo(int targetnum_total, int boardnum_total, int icenum_total);
    void RefreshTargetNum(int newNum);
    void RefreshBoardNum(int newNum);
    void RefreshFrozenNum(int newNum);
    glm::vec3 GetScoreIconWorldPosition() const;
    void Close();

private:
    void ShowScore(int number);
};

// The debug strip (debug mode only): next, previous, back, fail, next tile skin, and the counts
// of dealt rows and found paths.
class DebugInfoLayer : public Component {
public:
    Ref<Text> m_lbAppear;
    NodeHandle m_objBackBtn;
    NodeHandle m_objSkinBtn;
    NodeHandle m_objFailBtn;
    Ref<Text> m_lbPathCount;
    static PQDC sReviveLayerPQDC;

    void Btn_Next();
    void Btn_Pre();
    void Btn_Back();
    void Btn_Fail();
    void Btn_NextHexSkin();
    void UpdateAppearCount(int appearedCount);
    void UpdatePathCount(int pathCount);

protected:
    void Start() override;
};

class HexInfoLayer : public Component {
public:
    std::array<NodeHandle, 3> rtPosArr;  // where the 3 selector heaps sit
    NodeHandle rtSelectorFrom;           // where new selector heaps come in from
    Ref<Text> m_lbLevel;
    std::array<NodeHandle, 3> m_PropArr;  // the prop buttons' places (hammer, mover, refresher)
    Ref<DebugInfoLayer> mDebugInfoLayer;
    Ref<LevelTargetComp> mLevelTargetComp;
    NodeHandle m_rtPackTop;     // level, targets and buttons
    NodeHandle m_rtPropParent;  // the bar of prop buttons
    // The selector row's places and the prop bar, lifted together clear of a banner along the
    // bottom edge (the platform's advert strip) while one shows.
    NodeHandle m_rtBottomBlock;
    NodeHandle m_psLeft, m_psRight, m_psTop;  // the celebration's three bursts
    Ref<ConfettiShower> m_confetti;           // the pieces they throw, over the whole display
    NodeHandle m_rtBoomPos;
    Ref<DangerBreathe> m_DangerBreath;
    NodeHandle m_rtPropHammer, m_rtPropMover, m_rtPropRefresher;
    NodeHandle m_objIcBoss;
    NodeHandle m_btnPause, m_btnSkin;
    glm::vec2 _initPackTopPos{0.0f}, _initPropParentPos{0.0f};
    glm::vec2 _dstPackTopPos{0.0f}, _dstPropParentPos{0.0f};
    bool _firstInitPos = false;
    static PQDC sPausePQDC;
    PQDC mPropPQDC;  // the one guard of the three prop buttons
    static PQDC sSkinPQDC;

    RectTransform& RT() const;

    void InitInfoLayer(bool isBossLevel);
    void UpdateTargetInfo();
    void SetLevelText(int level);
    void OnUpdateProps();

    glm::vec3 GetSelectorAnchorWorldPos(int index) const;
    glm::vec3 GetWorldPos(int index) const;
    glm::vec3 GetSelectorFromWorldPos() const;
    glm::vec3 GetBoomWorldPos() const;
    // The part of the screen (pixels) the board may take for a level with these targets:
    // below the top block as it shows them and above the prop bar, across the play area, less
    // a margin. False before the display is laid out on a screen.
    bool GetBoardFreeArea(const TargetInfo& target, BoardFreeArea& out);
    // Moves the selector row's places (and the point new heaps come in from) to a screen height.
    void PlaceSelectorRow(float screenY);
    glm::vec3 GetHammerUIWorldPos() const;
    glm::vec3 GetMoverUIWorldPos() const;
    glm::vec3 GetRefresherUIWorldPos() const;

    void Btn_Pause();
    void Btn_Skin();
    void UpdateAppearCount(int appearedCount);
    void UpdatePathCount(int pathCount);

    void PlayParticle_1();
    void PlayRainbowMoveAnim(int topValue, const glm::vec3& worldPos);
    void PlayEffect1(const glm::vec3& gameWorldPosition);
    void PlayEffect2(const glm::vec3& gameWorldPosition);
    void ShowBreathDangerAnim();
    void HideBreathDangerAnim();
    void MoveOutScreen();
    void MoveInScreen();
    // How far (canvas units) a banner along the bottom edge reaches into the display now.
    float BannerHeight() const;
    float BottomLift() const { return mBottomLift; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FollowBanner();
    void PlacePackTop();
    bool mPackTopPlaced = false;
    float mBottomLift = 0.0f;
    int mShownAppear = -1;
    int mShownPaths = -1;
    // The board point seen behind a node of the display, at height `h`.
    glm::vec3 WorldBehind(NodeHandle anchor, float h) const;
    void Burst(NodeHandle at, int pieces);
    ConfettiShower* Confetti();

    Ref<HexGame> mPropGame;  // whose prop counts the buttons follow
    ScopedConnection mPropConnection;
};

}  // namespace hex
