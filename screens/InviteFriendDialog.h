#pragma once

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Image;
class Text;

// One row of the invitation dialog: coins for having invited 1, 3 or 5 friends, once each.
class InviteItem : public Component {
public:
    enum class AwardState : int { Unknow = 0, CannotClaim = 1, CanClaim = 2, AlreadyClaim = 3 };
    static constexpr std::array<int, 3> kTargetArr{1, 3, 5};
    static constexpr std::array<int, 3> kAwardCountArr{100, 300, 500};

    NodeHandle m_objClaimed;
    Ref<Text> m_lbInBtn;
    Ref<Image> m_imgBtn;
    Ref<Image> m_imgCoin;
    Ref<Text> m_lbAward;

    // Until the server's count arrives the row shows the target, as pending (never an error).
    void ShowPending(int index);
    void Init(int index, int count, bool claimed);
    void Btn_Claim();

    AwardState State() const { return _state; }

private:
    AwardState _state = AwardState::Unknow;
    int _awardCount = 0;
    int _index = 0;
    int _count = 0;
};

// The invitation dialog: share to invite friends; the three rows pay as the count grows. On
// this platform the count query sends nothing and never answers, so the rows stay pending.
class InviteFriendDialog : public Component {
public:
    NodeHandle m_rtContent;
    std::array<Ref<InviteItem>, 3> m_items;

    void Btn_Invite();
    void Btn_Close();
    // The server's count of friends this player invited: sets up the three rows.
    void OnInviteInfo(int count);

protected:
    void Start() override;
};

}  // namespace hex
