#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SingleInstance.h"
#include "services/app/AppDialogViews.h"
#include "services/components/PQDC.h"
#include "services/events/Signal.h"
#include "services/server/RankAwardVO.h"

namespace hex {

class Image;
class Sprite;
class Text;
class Toggle;

// A tab header of the leaderboard dialog: its label and its toggle (found on creation).
class RankToggleHeader : public Component {
public:
    Ref<Text> m_lbText;
    Ref<Toggle> m_tg;

protected:
    void Awake() override;
};

// The leaderboard dialog: four tabs (friends, today, this week, the world), the help and share
// buttons and the close button. Opened from the home screen through App::LoadRankDialog, which
// calls InitTab; destroys itself when closed. The board caches and refetch flags live for the
// whole run in RankBoards; the pictures the rows show are set on the dialog by its template.
// The avatars downloaded while it is open are kept by URL until it closes.
class RankDialog : public Component, public SingleInstance<RankDialog>, public IRankDialogView {
public:
    static constexpr int kFriendTab = 0, kDailyTab = 1, kWeeklyTab = 2, kWorldTab = 3;

    NodeHandle m_ObjCloseBtnLeft, m_ObjCloseBtnRight, m_ObjHelpBtnLeft, m_ObjHelpBtnRight;
    std::array<Ref<class RankToggleHeader>, 4> m_thHeaders;
    std::array<NodeHandle, 4> m_objRanks;  // the tab contents
    NodeHandle m_objBtnHeadIcon;           // where the host's profile button goes
    NodeHandle m_rtContent;                // scaled in when the dialog opens

    // Row pictures.
    std::shared_ptr<Sprite> sp_ItemBgNum1, sp_ItemBgNum2, sp_ItemBgNum3, sp_ItemBgDefault,
        sp_ItemBgNumMy;
    std::shared_ptr<Sprite> sp_rk1st, sp_rk2st, sp_rk3st;
    std::shared_ptr<Sprite> sp_avatarDefault;
    std::array<std::shared_ptr<Sprite>, 7> sp_rkBox;  // sp_rkBox1 .. sp_rkBox7

    static inline PQDC sRankAwardInfoPQDC;

    int m_TabIndex = -1;  // the tab shown, -1 before the first

    void InitTab(int tabIndex) override;
    void OnTab_FriendSelected();
    void OnTab_DailySelected();
    void OnTab_WeeklySelected();
    void OnTab_WorldSelected();
    void Btn_Close();
    void Btn_Share();
    void Btn_ViewRankAwardInfo();

    // A leaderboard award waits for the pop-up (the day or the week record is set).
    static bool ShouldOpenRankAward();

    // The award box of a rank (1-based tier: 1 for first place ... 7 above 70).
    static int AwardTier(int rank);
    const std::shared_ptr<Sprite>& BoxSprite(int rank) const;

    // Shows the avatar at `url` on `image`: the default at once, the picture when it arrives
    // (downloaded once per URL while the dialog is open), provided `stillWanted()` then holds.
    void ShowAvatar(Image& image, const std::string& url, std::function<bool()> stillWanted);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SelectTab(int tabIndex, bool fromToggle);
    void ShowOnly(int tabIndex);
    void OnAuthEvent();

    Connection mAuthConnection;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> mAvatars;
    std::unordered_map<std::string, std::vector<std::function<void(std::shared_ptr<Sprite>)>>>
        mAvatarWaiters;
};

}  // namespace hex
