#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/components/PQDC.h"
#include "services/events/Signal.h"

namespace hex {

class EventMgr;
class Text;

// The level's opening banner: the level's targets slide in, hold, and slide out; the banner
// destroys itself when it has gone. Made by the game controller at every level start.
class OpeningPanel : public Component {
public:
    static constexpr double kInSeconds = 0.35;   // the slide in
    static constexpr double kHoldSeconds = 1.1;  // on screen
    static constexpr double kOutSeconds = 0.3;   // the slide out

    Ref<Text> m_title;
    NodeHandle m_checkboxTab;  // children 0, 1, 2: the score, board and ice items
    Ref<Text> m_target_lbum;
    Ref<Text> m_board_lbnum;
    Ref<Text> m_ice_lbnum;
    NodeHandle m_pack;  // what slides

    void SetLayoutInfo(int targetNum = 0, int boardNum = 0, int iceNum = 0);
    void PlayAniOnce();
    void Close();
};

// The coin bar: the player's coins, following every coin change, and the add-coins button.
class TopbarComp : public Component {
public:
    Ref<Text> m_rectCoin_lbnum;
    NodeHandle m_rectCoin_add;

    void OnClickAddCoin();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    PQDC sAddCoinPQDC;
    EventMgr* mEvents = nullptr;
    ScopedConnection mCoinConnection;
};

}  // namespace hex
