/*
 * Loads leaderboard boards and shows them in the dialog's tabs. Opening a server tab runs
 * OnOpenTab and Refresh, which uses the cache in RankBoards or calls Send; the reply passes
 * through OnAnswer into that cache and then to Show. Slot maps each board kind to its cache, time
 * stamp, force flag and query, so the same path serves all kinds. Timed tabs add a switch between
 * two boards, plus a countdown or dates, by overriding the hooks Refresh and Show call. The
 * friends tab stands apart: it hands a screen area to the host and uses no cache.
 */
#include "screens/RankTabs.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/log/MyLog.h"
#include "engine/loop/FrameTime.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/RankDialog.h"
#include "screens/RankScrollView.h"
#include "screens/RewardUtil.h"
#include "services/app/RankBoards.h"
#include "services/components/MyComponentExt.h"
#include "services/data/DataMgr.h"
#include "services/platform/MyPlatformUtils.h"
#include "services/server/MyHttp.h"
#include "services/utils/MyTimeUtils.h"
#include "services/utils/MyUtils.h"

namespace hex {

namespace {

// Where each board lives in the run's cache, and how it is asked for.
struct BoardSlot {
    // Points into RankBoards, so a board stays cached after the dialog closes; empty until a first
    // good answer.
    std::optional<RankData>* cache;
    std::int64_t* receivedMs;  // null: no arrival time kept
    bool* force;               // null: no force flag
    void (MyHttp::*query)(MyHttp::RankCallback);
};

// The pointers lead to static data, so a later call for the same kind sees the current contents.
// World is handled after the switch, which gives every path a return value.
BoardSlot Slot(RankBoardKind kind) {
    switch (kind) {
        case RankBoardKind::Daily:
            return {&RankBoards::sDailyRankData, &RankBoards::sLastReceiveDailyRankTimeMs,
                    &RankBoards::sForceReqDailyRankData, &MyHttp::GetDailyRankData};
        case RankBoardKind::Yesterday:
            return {&RankBoards::sYesterdayRankData, &RankBoards::sLastReceiveYesterdayRankTimeMs,
                    nullptr, &MyHttp::GetYesterdayDailyRankData};
        case RankBoardKind::Weekly:
            return {&RankBoards::sWeeklyRankData, &RankBoards::sLastReceiveWeeklyRankTimeMs,
                    &RankBoards::sForceReqWeeklyRankData, &MyHttp::GetWeeklyRankData};
        case RankBoardKind::LastWeekly:
            return {&RankBoards::sLastWeeklyRankData, nullptr, nullptr,
                    &MyHttp::GetLastWeeklyRankData};
        case RankBoardKind::World:
            break;
    }
    return {&RankBoards::sWorldRankData, &RankBoards::sLastReceiveWorldRankDataTimeMs,
            &RankBoards::sForceReqWorldRankData, &MyHttp::GetWorldRankData};
}

bool IsPrevious(RankBoardKind kind) {
    return kind == RankBoardKind::Yesterday || kind == RankBoardKind::LastWeekly;
}

// A handle that yields no node is skipped, so a tab works without some of its objects.
void SetActive(const NodeHandle& handle, bool active) {
    if (Node* node = handle.Get()) node->SetActive(active);
}

std::string Date(const LocalDateTime& dt) {
    // A four-digit year makes ten characters and the terminator, which fits in 16.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", dt.year, dt.month, dt.day);
    return buf;
}

}  // namespace

// ---- RankServerTab ----------------------------------------------------------------------------

void RankServerTab::Btn_Retry() {
    RewardUtil::ButtonSound();
    // OnOpenTab is virtual: in a timed tab a retry also recomputes the countdown and starts from
    // the current board.
    OnOpenTab();
}

void RankServerTab::Refresh() {
    // The player's panel and the times belong to the board shown before; Show and OnShown bring
    // them back once the new one is there.
    HideMe();
    HideTimes();
    const RankBoardKind kind = Kind();
    const BoardSlot slot = Slot(kind);
    // The previous boards need their own branch: the other one dereferences force, null for both
    // of them, and receivedMs, null for last week's.
    if (IsPrevious(kind)) {
        // Yesterday's board is good for the day it was fetched on; last week's for ever.
        const bool fresh = kind == RankBoardKind::LastWeekly ||
                           MyTimeUtils::IsToday(RankBoards::sLastReceiveYesterdayRankTimeMs);
        // Last week's board counts as fresh even before its first fetch, so the cache must be
        // checked as well.
        if (fresh && slot.cache->has_value()) {
            Show(kind, **slot.cache);
            return;
        }
    } else if (!*slot.force && slot.cache->has_value() &&
               MyTimeUtils::Now() - *slot.receivedMs < RankBoards::kCacheMs) {
        const Ref<RankServerTab> self(this);
        // The player can switch boards during the frame's wait, so the kind is compared again and
        // the cache read anew; on a mismatch nothing is drawn.
        MyComponentExt::DelayOneFrameRun(*this, [self, kind] {
            RankServerTab* tab = self.Get();
            const BoardSlot later = Slot(kind);
            if (tab != nullptr && tab->Kind() == kind && later.cache->has_value())
                tab->Show(kind, **later.cache);
        });
        return;
    }
    Send(kind);
}

void RankServerTab::Send(RankBoardKind kind) {
    // One request at a time per tab, whatever the board. If the player switches from today to
    // yesterday while today's is loading, this returns; when today's arrives, OnAnswer caches it
    // and calls Refresh, which then sends for yesterday's.
    if (m_requesting) return;
    m_requesting = true;
    SetState(RankState::Loading);
    MyHttp* http = MyHttp::Instance();
    if (http == nullptr) {
        // Goes through the normal failure path, which also clears m_requesting; otherwise a retry
        // would stop at the check above.
        OnAnswer(kind, false, std::nullopt);
        return;
    }
    // The kind travels with the request, since Kind() may give another board by the time the
    // answer comes.
    const Ref<RankServerTab> self(this);
    (http->*Slot(kind).query)([self, kind](bool success, std::optional<RankData> rankData) {
        if (RankServerTab* tab = self.Get()) tab->OnAnswer(kind, success, std::move(rankData));
    });
}

void RankServerTab::OnAnswer(RankBoardKind kind, bool success, std::optional<RankData> rankData) {
    // Cleared first, because the Refresh below may call Send, which returns while this is set.
    m_requesting = false;
    if (!success) {
        Fail();
        return;
    }
    // A board with rows always carries the player's place; an empty one is a board nobody is
    // on yet (the start of a day), shown as such.
    if (!rankData || (!rankData->myRankItemData && !rankData->rankList.empty())) {
        MyLog::Info(kBadAnswerLog);
        Fail();
        return;
    }
    // Cached even when the tab now shows another board or is inactive, so the next opening can use
    // it.
    const BoardSlot slot = Slot(kind);
    *slot.cache = std::move(rankData);
    if (slot.receivedMs != nullptr) *slot.receivedMs = MyTimeUtils::Now();
    // Only an accepted answer clears the flag; after a failure the next Refresh still asks the
    // server.
    if (slot.force != nullptr) *slot.force = false;
    if (Kind() == kind) {
        Show(kind, **slot.cache);
    } else if (GetNode().ActiveInHierarchy()) {
        Refresh();  // the player switched boards while this one was on its way
    }
}

void RankServerTab::Fail() {
    m_requesting = false;
    HideMe();
    if (Text* label = m_lbFailed.Get()) {
        const MyHttp* http = MyHttp::Instance();
        label->SetText(http != nullptr && http->HasServer() ? kFailedText : kNoServerText);
    }
    SetState(RankState::LoadFailed);
}

void RankServerTab::Show(RankBoardKind kind, const RankData& data) {
    // Nothing is lost on an inactive tab: the board is already cached, and OnEnable refreshes when
    // the tab returns.
    if (!GetNode().ActiveInHierarchy()) return;
    SetState(RankState::LoadSuccess);
    const int myRank = data.myRankItemData ? data.myRankItemData->rank : -1;
    // The list starts at index rank - 1 when that row exists: rank 5 of 100 rows starts at 4,
    // while rank 150 or -1 starts at 0.
    const int count = static_cast<int>(data.rankList.size());
    if (RankScrollView* list = m_scrollView.Get()) {
        // Must precede RefreshBy, as CreateCell passes this value to each row to mark the player's
        // own.
        list->myRank = myRank;
        // The player's row at the top when it is on the board; else the top of the board.
        list->RefreshBy(data.rankList, myRank >= 1 && myRank <= count ? myRank - 1 : 0);
    }
    SetActive(m_objEmpty, data.rankList.empty());

    SetActive(m_ObjMe, true);
    const PlayerInfo* player =
        DataMgr::Instance != nullptr ? &DataMgr::Instance->Player() : nullptr;
    if (Text* name = m_lbMyName.Get())
        name->SetText(player != nullptr ? player->GetNickName() : "");
    if (Image* avatar = m_imgMyAvatar.Get()) {
        if (RankDialog* dialog = GetNode().GetComponentInParent<RankDialog>()) {
            const Ref<Image> target(avatar);
            dialog->ShowAvatar(*avatar, player != nullptr ? player->GetAvastarUrl() : "", [target] {
                const Image* image = target.Get();
                return image != nullptr && image->GetNode().ActiveInHierarchy();
            });
        }
    }
    if (Text* rank = m_lbMyRank.Get())
        rank->SetText(myRank < 0 ? kNotRankedText : std::to_string(myRank));
    if (Text* score = m_lbMyScore.Get())
        score->SetText(std::to_string(data.myRankItemData ? data.myRankItemData->score : 0));
    // Comes last so that a timed tab can show the time object for this board, which Refresh had
    // hidden.
    OnShown(kind);
}

void RankServerTab::SetState(RankState state) {
    m_RankState = state;
    SetActive(m_ObjLoading, state == RankState::Loading);
    SetActive(m_ObjLoadSuccess, state == RankState::LoadSuccess);
    SetActive(m_ObjLoadFailed, state == RankState::LoadFailed);
}

void RankServerTab::HideMe() {
    SetActive(m_ObjMe, false);
}

// ---- RankTimedTab -----------------------------------------------------------------------------

std::string RankTimedTab::CountdownText(int seconds) const {
    // Also covers a period end that has already passed, which would give negative parts.
    if (seconds <= 0) return "00:00:00";
    char buf[32];
    // Hours are not wrapped at 24: 3725 gives 01:02:05 and 90000 gives 25:00:00.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

void RankTimedTab::OnOpenTab() {
    // Each opening starts on the current board. Set before UpdateLabel and Refresh, as both depend
    // on it.
    _reqType = 0;
    UpdateLabel();
    Refresh();
    // Whole seconds, rounded down: 90,500 ms left gives 90. A cached board is drawn a frame after
    // Refresh, so its OnShown already reads this new value.
    _restTimeSeconds = static_cast<int>((PeriodEndMs() - MyTimeUtils::Now()) / 1000);
    _elapsedTime = 0.0f;
}

void RankTimedTab::ToggleBoard() {
    RewardUtil::ButtonSound();
    // Flips between 0 and 1. The countdown is left alone and keeps running while the previous
    // board shows, so it is right on the way back.
    _reqType = 1 - _reqType;
    UpdateLabel();
    Refresh();
}

void RankTimedTab::UpdateLabel() {
    if (Text* label = m_lbBtnText.Get())
        label->SetText(_reqType == 0 ? ShowPreviousLabel() : ShowCurrentLabel());
}

void RankTimedTab::HideTimes() {
    SetActive(m_objTime0, false);
    SetActive(m_objTime1, false);
}

void RankTimedTab::OnShown(RankBoardKind kind) {
    const bool previous = IsPrevious(kind);
    SetActive(m_objTime0, !previous);
    SetActive(m_objTime1, previous);
    UpdateTimeText();
}

void RankTimedTab::UpdateTimeText() {
    // Update calls this every second on either board, so the choice is made here and the dates are
    // never overwritten by the countdown.
    if (_reqType == 1) {
        if (Text* label = m_lbRestTime1.Get()) label->SetText(PreviousDatesText());
    } else if (Text* label = m_lbRestTime0.Get()) {
        label->SetText(CountdownText(_restTimeSeconds));
    }
}

void RankTimedTab::Update() {
    // The last step from 1 to 0 still writes 00:00:00; after that the ticking stops until the tab
    // is opened again.
    if (_restTimeSeconds <= 0) return;
    _elapsedTime += static_cast<float>(Time::UnscaledDeltaTime());
    if (_elapsedTime < 1.0f) return;
    _restTimeSeconds -= 1;
    // Subtracting keeps the remainder: 1.02 leaves 0.02 for the next second. At most one second is
    // taken per frame, so a 3.5-second pause is caught up over three frames.
    _elapsedTime -= 1.0f;
    UpdateTimeText();
}

// ---- DailyRankUI and WeeklyRankUI -------------------------------------------------------------

void DailyRankUI::Btn_LastDailyRank() {
    ToggleBoard();
}

std::int64_t DailyRankUI::PeriodEndMs() const {
    return MyTimeUtils::GetTodayEnd();
}

std::string DailyRankUI::PreviousDatesText() const {
    return Date(MyTimeUtils::FromMs(MyTimeUtils::GetTodayBegin() - MyTimeUtils::kDayMs));
}

void WeeklyRankUI::Btn_ToggleRank() {
    ToggleBoard();
}

std::int64_t WeeklyRankUI::PeriodEndMs() const {
    return MyTimeUtils::GetWeekEnd();
}

std::string WeeklyRankUI::PreviousDatesText() const {
    // The same moment a week ago lies in last week, and its week begin is that Monday. From
    // Wednesday the 15th this goes to the 8th, giving Monday the 6th and, six days on, Sunday the
    // 12th.
    const std::int64_t monday =
        MyTimeUtils::GetMs(MyTimeUtils::GetWeekBegin(MyTimeUtils::Now() - MyTimeUtils::kWeekMs));
    return Date(MyTimeUtils::FromMs(monday)) + "—" +
           Date(MyTimeUtils::FromMs(monday + 6 * MyTimeUtils::kDayMs));
}

std::string WeeklyRankUI::CountdownText(int seconds) const {
    constexpr int kDaySeconds = 86'400;
    // 90,000 seconds is 1 day and 1 hour, the minutes being dropped; 86,399 falls through to
    // 23:59:59.
    if (seconds >= kDaySeconds)
        return RewardUtil::Format("{0}天{1}小时", seconds / kDaySeconds,
                                  seconds % kDaySeconds / 3600);
    // The qualified name calls the base version; a plain call would come back here without end.
    return RankTimedTab::CountdownText(seconds);
}

// ---- FriendRankUI -----------------------------------------------------------------------------

void FriendRankUI::OnEnable() {
    // Only a mini-game host draws a friends' board into the view; here the tab's own empty state
    // shows instead.
    SetActive(m_objEmpty, MyPlatformUtils::IsAndroid());
    const Ref<FriendRankUI> self(this);
    // The view is looked up a frame later and may be gone. Its rotation is set, not added, so
    // opening the tab again leaves the same half turn.
    MyComponentExt::DelayOneFrameRun(*this, [self] {
        FriendRankUI* tab = self.Get();
        Node* view = tab != nullptr ? tab->m_rawFriendView.Get() : nullptr;
        if (view == nullptr) return;
        // A host draws upside down into the picture's box.
        view->SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f)));
        if (!MyPlatformUtils::IsAndroid()) {
            glm::vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right
            RectTransform::Of(*view).GetWorldCorners(corners);
            // Top-left, top-right and bottom-left, in that order, are enough to fix the rectangle.
            MyPlatformUtils::ShowOpenData(
                MyUtils::GetScreenBox({corners[1].x, corners[1].y}, {corners[2].x, corners[2].y},
                                      {corners[0].x, corners[0].y}),
                view);
        }
    });
}

}  // namespace hex
