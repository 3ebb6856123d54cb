#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Text;

// The award rules of the leaderboards: a line of explanation over the table of tiers (ranks,
// box, coins for the day and for the week). Opened from the leaderboard dialog's help button and
// from a row's award box; closes itself.
class RankAwardInfoDialog : public Component {
public:
    static constexpr const char* kDesc = "　　基于您的排名情况，给予一定的奖励，奖励规则如下：";

    NodeHandle m_ObjCloseBtnLeft, m_ObjCloseBtnRight;
    Ref<Text> m_lbDesc;
    NodeHandle m_rtContent;

    void Btn_Close();

protected:
    void Start() override;
};

}  // namespace hex
