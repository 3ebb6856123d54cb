#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "services/components/PQDC.h"

namespace hex {

class ScrollListUI;
struct LevelItemConfig;

// The home screen: the map of levels around the player's level, the play button and the ways
// to the skins, leaderboards, settings and the reward dialogs. Lives under the panel parent
// until play starts a level.
class HomePanel : public Component {
public:
    Ref<ScrollListUI> m_scrollListUI;
    NodeHandle m_ObjBtnSubscribe;

    // One accepted press per 0.8 s of each button.
    static PQDC sSettingPQDC, sSkinPQDC, sRankPQDC, sYXQPQDC, sSubcribePQDC, sInvitePQDC;

    void Btn_Play();
    void Btn_Skin();
    void Btn_Setting();
    void Btn_KeFu();
    void Btn_Rank();
    void Btn_YXQDialog();
    void Btn_SubscribeDialog();
    void Btn_InviteDialog();
    void Btn_TestInEditor();

    // Fills the map: the levels from the one before the player's up to 49 past it, the highest
    // at the top, the player's level in view.
    void InitLevelList(const LevelItemConfig& levelCfg);

protected:
    void Start() override;
    void OnDisable() override;

private:
    Task FirstFrame();
    bool mPlayed = false;
};

}  // namespace hex
