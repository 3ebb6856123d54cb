/*
 * Switches between the tab contents of a dialog, answers its buttons and supplies avatar pictures
 * to rows and tabs. Awake turns the contents off; InitTab or a header callback then turns one on
 * through ShowOnly, with m_TabIndex recording which. Turning a content on is what makes it load,
 * through that tab's own OnEnable. ShowAvatar keeps finished sprites in mAvatars and the callbacks
 * that wait for a download in mAvatarWaiters. Work that ends later holds a Ref or NodeHandle and
 * looks its target up again, as the target may be gone by then.
 */
#include "screens/RankDialog.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "screens/RankArt.h"
#include "screens/RewardUtil.h"
#include "screens/UITool.h"
#include "services/app/App.h"
#include "services/app/PendingRankAward.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/platform/ShareTags.h"
#include "services/res/ResCache.h"
#include "services/server/MyHttp.h"
#include "screens/RankAward.h"

namespace hex {

namespace {

constexpr std::size_t kMaxAvatarWaiters = 32;  // per URL; those no longer wanted go first

}  // namespace

// ---- RankToggleHeader -------------------------------------------------------------------------

void RankToggleHeader::Awake() {
    // A toggle assigned beforehand stays; the lookup on the same node is the fallback. InitTab and
    // SelectTab both depend on m_tg.
    if (m_tg.Get() == nullptr) m_tg = GetNode().GetComponent<Toggle>();
}

// ---- RankDialog -------------------------------------------------------------------------------

void RankDialog::Awake() {
    // The contents start inactive so that only the one ShowOnly picks does its loading.
    for (std::size_t i = 0; i < m_objRanks.size(); ++i) {
        if (Node* tab = m_objRanks[i].Get()) tab->SetActive(false);
    }
}

void RankDialog::Start() {
    // InitTab may already have run; then m_TabIndex is 0 or more and that choice stands.
    if (m_TabIndex < 0) InitTab(kFriendTab);
    const PlayerInfo* player =
        DataMgr::Instance != nullptr ? &DataMgr::Instance->Player() : nullptr;
    const bool notch = player != nullptr && player->isLiuHaiPing;
    // One pair of close and help buttons shows and the other hides: the right pair when
    // isLiuHaiPing is set, else the left, which is also the choice without a DataMgr.
    if (Node* n = m_ObjCloseBtnLeft.Get()) n->SetActive(!notch);
    if (Node* n = m_ObjHelpBtnLeft.Get()) n->SetActive(!notch);
    if (Node* n = m_ObjCloseBtnRight.Get()) n->SetActive(notch);
    if (Node* n = m_ObjHelpBtnRight.Get()) n->SetActive(notch);
    const bool auth = player != nullptr && player->isAuth;
    if (Node* head = m_objBtnHeadIcon.Get()) {
        head->SetActive(!auth);
        if (!auth) {
            const NodeHandle place = m_objBtnHeadIcon;
            MyComponentExt::DelayOneFrameRun(*this, [place] {
                Node* n = place.Get();
                if (n == nullptr) return;
                glm::vec3 c[4];
                RectTransform::Of(*n).GetWorldCorners(c);
                // Top-left corner, width and height. Bottom-left (100, 200), top-left (100, 260)
                // and top-right (180, 260) give (100, 260, 80, 60).
                MyPlatformUtils::ShowUserInfoButton(
                    glm::vec4(c[1].x, c[1].y, c[2].x - c[1].x, c[1].y - c[0].y));
            });
        }
    }
    if (Node* content = m_rtContent.Get()) UITool::PlayOpeningAni(*content);
}

void RankDialog::OnEnable() {
    if (EventMgr* events = EventMgr::Instance) {
        // The handler captures a Ref instead of `this`, so a call after the dialog is gone does
        // nothing.
        const Ref<RankDialog> self(this);
        mAuthConnection = events->OnAuthEvent.Add([self] {
            if (RankDialog* dialog = self.Get()) dialog->OnAuthEvent();
        });
    }
}

void RankDialog::OnDisable() {
    if (EventMgr* events = EventMgr::Instance; events != nullptr && mAuthConnection)
        events->OnAuthEvent.Remove(mAuthConnection);
    mAuthConnection = {};
}

void RankDialog::OnAuthEvent() {
    const PlayerInfo* player =
        DataMgr::Instance != nullptr ? &DataMgr::Instance->Player() : nullptr;
    if (player == nullptr || !player->isAuth) return;
    // The shown tab loads again with the player's profile.
    if (m_TabIndex >= 0) {
        if (Node* tab = m_objRanks[static_cast<std::size_t>(m_TabIndex)].Get()) {
            // Going inactive and then active makes the content's OnEnable run again, and that is
            // where a tab starts loading.
            tab->SetActive(false);
            const NodeHandle handle = tab->Handle();
            MyComponentExt::DelayOneFrameRun(*this, [handle] {
                if (Node* n = handle.Get()) n->SetActive(true);
            });
        }
    }
    if (Node* head = m_objBtnHeadIcon.Get()) head->SetActive(false);
}

void RankDialog::InitTab(int tabIndex) {
    // Out-of-range requests open the nearest tab: -1 becomes 0 and 7 becomes 3.
    tabIndex = std::clamp(tabIndex, 0, static_cast<int>(m_objRanks.size()) - 1);
    // Set before the toggle is switched on: if that triggers the header's callback, SelectTab
    // finds the index unchanged and returns without a click sound.
    m_TabIndex = tabIndex;
    if (RankToggleHeader* header = m_thHeaders[static_cast<std::size_t>(tabIndex)].Get()) {
        if (Toggle* toggle = header->m_tg.Get()) toggle->SetIsOn(true);
    }
    ShowOnly(tabIndex);
}

void RankDialog::SelectTab(int tabIndex, bool fromToggle) {
    // The index is not clamped here, unlike in InitTab; callers pass the k...Tab constants.
    RankToggleHeader* header = m_thHeaders[static_cast<std::size_t>(tabIndex)].Get();
    const Toggle* toggle = header != nullptr ? header->m_tg.Get() : nullptr;
    // The header being left can call back too, with its toggle now off; only the one that is on
    // may change the tab.
    if (fromToggle && (toggle == nullptr || !toggle->IsOn())) return;
    if (tabIndex == m_TabIndex) return;
    RewardUtil::ButtonSound();
    m_TabIndex = tabIndex;
    ShowOnly(tabIndex);
}

void RankDialog::ShowOnly(int tabIndex) {
    // Deactivate first, so that the newly shown tab is the last to start its work.
    for (std::size_t i = 0; i < m_objRanks.size(); ++i) {
        if (static_cast<int>(i) == tabIndex) continue;
        if (Node* tab = m_objRanks[i].Get()) tab->SetActive(false);
    }
    if (Node* tab = m_objRanks[static_cast<std::size_t>(tabIndex)].Get()) tab->SetActive(true);
}

void RankDialog::OnTab_FriendSelected() {
    SelectTab(kFriendTab, true);
}
void RankDialog::OnTab_DailySelected() {
    SelectTab(kDailyTab, true);
}
void RankDialog::OnTab_WeeklySelected() {
    SelectTab(kWeeklyTab, true);
}
void RankDialog::OnTab_WorldSelected() {
    SelectTab(kWorldTab, true);
}

void RankDialog::Btn_Close() {
    RewardUtil::ButtonSound();
    GetNode().Destroy();
}

void RankDialog::Btn_Share() {
    RewardUtil::ButtonSound();
    MyPlatformUtils::Share(ShareTags::kShowOff,
                           [] { RewardUtil::ToastLater("炫耀成功. 你太棒了!"); });
}

void RankDialog::Btn_ViewRankAwardInfo() {
    if (sRankAwardInfoPQDC.PreventQuickTwiceClick()) return;
    RewardUtil::ButtonSound();
    App* app = App::Instance();
    if (app == nullptr) return;
    if (Node* dialogs = app->mRTDialogParent.Get();
        dialogs != nullptr && dialogs->Find("RankAwardInfoDialog") != nullptr)
        return;  // already open
    ResCache* res = ResCache::Instance();
    if (res == nullptr) return;
    const NodeHandle parent = app->mRTDialogParent;
    // Loading is asynchronous, so the parent is looked up again and the search by name repeated on
    // arrival. Without the second search, two loads started before either finished would put up
    // two dialogs.
    res->AsyncLoadPrefab("RankAwardInfoDialog", [parent](std::shared_ptr<const Template> tmpl) {
        Node* under = parent.Get();
        if (tmpl == nullptr || under == nullptr || under->IsDestroyRequested()) return;
        if (under->Find("RankAwardInfoDialog") == nullptr) Instantiate(*tmpl, under);
    });
}

bool RankDialog::ShouldOpenRankAward() {
    return PendingRankAward::ShouldOpenRankAward();
}

int RankDialog::AwardTier(int rank) {
    // RankAwardTierIndex counts from 0 and tiers count from 1, so first place has index 0 and tier
    // 1.
    return RankAwardTierIndex(rank) + 1;
}

const std::shared_ptr<Sprite>& RankDialog::BoxSprite(int rank) const {
    // Back from the tier to an array index: tier 1 uses sp_rkBox[0] and tier 7 uses sp_rkBox[6].
    // The access is unchecked, so a new tier needs a larger array.
    return sp_rkBox[static_cast<std::size_t>(AwardTier(rank) - 1)];
}

void RankDialog::ShowAvatar(Image& image, const std::string& url,
                            std::function<bool()> stillWanted) {
    // Set first in every case, so a reused row never keeps the previous record's face while it
    // waits.
    image.SetSprite(sp_avatarDefault);
    if (url.empty()) return;
    if (auto it = mAvatars.find(url); it != mAvatars.end()) {
        image.SetSprite(it->second);
        return;
    }
    const Ref<Image> target(&image);
    // The first request for a URL creates an empty list here, so a non-empty list means the
    // download was already asked for. This has to be read before the new waiter is added.
    auto& waiters = mAvatarWaiters[url];
    const bool asked = !waiters.empty();
    // A 33rd waiter pushes out the oldest one, which keeps the list at 32.
    if (waiters.size() >= kMaxAvatarWaiters) waiters.erase(waiters.begin());
    // An empty `stillWanted` counts as yes. Otherwise it is asked on arrival, not now, because the
    // image may show another record by then.
    waiters.push_back([target, wanted = std::move(stillWanted)](std::shared_ptr<Sprite> sprite) {
        Image* img = target.Get();
        if (img != nullptr && (!wanted || wanted())) img->SetSprite(std::move(sprite));
    });
    // One download per URL; a failed one is not asked again while the dialog is open, and the
    // rows waiting for it keep the default picture.
    if (asked) return;
    MyHttp* http = MyHttp::Instance();
    if (http == nullptr) return;
    const Ref<RankDialog> self(this);
    http->GetAvatar(url, [self, url](std::shared_ptr<Texture> texture) {
        RankDialog* dialog = self.Get();
        if (dialog == nullptr || texture == nullptr) return;
        std::shared_ptr<Sprite> sprite = RankArt::RoundAvatar(texture->Image());
        if (sprite == nullptr) return;
        // Stored before the waiters run, so any later request for this URL is answered from
        // mAvatars.
        dialog->mAvatars[url] = sprite;
        // Taking the list out of the map ends the wait for this URL, and the loop walks a list
        // that no other call can reach.
        auto node = dialog->mAvatarWaiters.extract(url);
        if (node.empty()) return;
        for (auto& apply : node.mapped()) apply(sprite);
    });
}

}  // namespace hex
