/*
 * Runs the reward rows for invited friends and the dialog that holds them. On start the dialog
 * puts its rows into a pending look and asks for the count. OnInviteInfo passes a count and the
 * saved claimed flags to InviteItem::Init, which picks one of three states and dresses the row to
 * match. Btn_Claim pays only in the state Init sets for a reached target, then runs Init again as
 * claimed, so look and state change together.
 */
#include "screens/InviteFriendDialog.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"
#include "services/server/MyHttp.h"

namespace hex {

namespace {

const UiMaterial* Gray() {
    App* app = App::Instance();
    return app != nullptr ? app->m_matUIGray : nullptr;
}

// Returns a reference into the shared game data, so the assignment in Btn_Claim changes the stored
// flag itself. Any index other than 0 or 1 selects the flag for five friends.
bool& ClaimedFlag(int index) {
    GameData& data = DataMgr::GameData();
    return index == 0   ? data.claimedInviteFriend1
           : index == 1 ? data.claimedInviteFriend3
                        : data.claimedInviteFriend5;
}

}  // namespace

// Leaves _state alone: a fresh row stays Unknow, and Btn_Claim ignores taps until Init has run.
// The index must be 0 to 2, since it goes into the tables unchecked.
void InviteItem::ShowPending(int index) {
    _index = index;
    _awardCount = kAwardCountArr[static_cast<std::size_t>(index)];
    if (Text* award = m_lbAward.Get()) award->SetText(RewardUtil::Format("X{0}", _awardCount));
    if (Node* claimed = m_objClaimed.Get()) claimed->SetActive(false);
    if (Text* text = m_lbInBtn.Get())
        text->SetText(RewardUtil::Format("邀请{0}人", kTargetArr[static_cast<std::size_t>(index)]));
    if (Image* button = m_imgBtn.Get()) button->SetMaterial(Gray());
}

// The claimed flag is tested before the count, so a paid row stays paid whatever count arrives.
// For index 1 the target is 3: a count of 2 shows 2/3 in gray, a count of 3 opens the claim.
void InviteItem::Init(int index, int count, bool claimed) {
    _index = index;
    _count = count;
    _awardCount = kAwardCountArr[static_cast<std::size_t>(index)];
    if (Text* award = m_lbAward.Get()) award->SetText(RewardUtil::Format("X{0}", _awardCount));
    Text* text = m_lbInBtn.Get();
    Image* button = m_imgBtn.Get();
    Image* coin = m_imgCoin.Get();
    Node* mark = m_objClaimed.Get();
    const int target = kTargetArr[static_cast<std::size_t>(index)];
    if (claimed) {
        if (mark != nullptr) mark->SetActive(true);
        if (text != nullptr) text->SetText("已领取");
        _state = AwardState::AlreadyClaim;
        if (button != nullptr) button->SetMaterial(Gray());
        if (coin != nullptr) coin->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    } else if (count >= target) {
        if (mark != nullptr) mark->SetActive(false);
        if (coin != nullptr) coin->SetColor(glm::vec4(1.0f));
        if (text != nullptr) text->SetText("领取");
        _state = AwardState::CanClaim;
        // Takes off the gray that ShowPending or an earlier Init put on the button.
        if (button != nullptr) button->SetMaterial(nullptr);
    } else {
        if (mark != nullptr) mark->SetActive(false);
        if (coin != nullptr) coin->SetColor(glm::vec4(1.0f));
        if (text != nullptr) text->SetText(RewardUtil::Format("邀请{0}/{1}", count, target));
        _state = AwardState::CannotClaim;
        if (button != nullptr) button->SetMaterial(Gray());
    }
}

void InviteItem::Btn_Claim() {
    // The state check makes a second tap do nothing, and ClaimedFlag below needs the data manager.
    if (_state != AwardState::CanClaim || DataMgr::Instance == nullptr) return;
    RewardUtil::ButtonSound();
    RewardUtil::PayCoins(_awardCount);
    RewardUtil::Toast(RewardUtil::Format("恭喜获得{0}金币", _awardCount));
    ClaimedFlag(_index) = true;
    static constexpr const char* kEvents[] = {"ask_f_reward1", "ask_f_reward2", "ask_f_reward3"};
    MyPlatformUtils::EvReport1(kEvents[_index]);
    Init(_index, _count, true);
}

void InviteFriendDialog::Start() {
    MyPlatformUtils::EvReport1("ask_f_share");
    if (Node* content = m_rtContent.Get()) UITool::PlayOpeningAni(*content);
    for (int i = 0; i < 3; ++i)
        if (InviteItem* item = m_items[static_cast<std::size_t>(i)].Get()) item->ShowPending(i);
    // The query's answer carries no count on this platform (it never answers at all); a server
    // that answers hands its count to OnInviteInfo.
    if (MyHttp* http = MyHttp::Instance()) http->GetInviteInfo([](bool) {});
}

void InviteFriendDialog::OnInviteInfo(int count) {
    // A count that arrives while the dialog is inactive is dropped.
    if (!GetNode().ActiveInHierarchy() || DataMgr::Instance == nullptr) return;
    for (int i = 0; i < 3; ++i)
        if (InviteItem* item = m_items[static_cast<std::size_t>(i)].Get())
            item->Init(i, count, ClaimedFlag(i));
}

void InviteFriendDialog::Btn_Invite() {
    RewardUtil::ButtonSound();
    MyPlatformUtils::Share(ShareTags::kInviteFriends, [] {});
}

void InviteFriendDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

}  // namespace hex
