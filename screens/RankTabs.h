#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/server/RankData.h"

namespace hex {

class Image;
class RankScrollView;
class Text;

enum class RankState { Loading = 0, LoadSuccess = 1, LoadFailed = 2 };

// The boards a server tab can show.
enum class RankBoardKind { Daily, Yesterday, Weekly, LastWeekly, World };

// What the three server tabs of the leaderboard dialog share: each time the tab's content
// becomes active it shows its board from the run's cache when that is fresh enough, else asks
// the server, and shows exactly one of its three state objects (loading, the board, failed with
// a retry button). The board shows in a recycling list with the player's own row scrolled to the
// top, and the player's own entry in a panel under it.
class RankServerTab : public Component {
public:
    static constexpr const char* kNoServerText = "无法连接排行榜服务器";
    static constexpr const char* kFailedText = "排行榜加载失败, 请稍后再试";
    static constexpr const char* kNotRankedText = "未上榜";
    static constexpr const char* kBadAnswerLog = "=====> 可能线上数据错误!";

    NodeHandle m_ObjLoading, m_ObjLoadSuccess, m_ObjLoadFailed;
    NodeHandle m_ObjMe;  // the player's own entry
    Ref<Text> m_lbMyRank, m_lbMyName, m_lbMyScore;
    Ref<Image> m_imgMyAvatar;
    Ref<Text> m_lbFailed;   // why the board is missing
    NodeHandle m_objEmpty;  // over the list when the board has nobody on it
    Ref<RankScrollView> m_scrollView;
    bool m_requesting = false;
    RankState m_RankState = RankState::Loading;

    void Btn_Retry();
    virtual RankBoardKind Kind() const = 0;  // the board the tab shows now

protected:
    void OnEnable() override { OnOpenTab(); }
    // The tab's content became active.
    virtual void OnOpenTab() { Refresh(); }
    // The board is about to be fetched or taken from the cache: the time objects hide.
    virtual void HideTimes() {}
    // A board of `kind` is on show.
    virtual void OnShown(RankBoardKind /*kind*/) {}

    // Shows the board of Kind(), from the cache or from the server.
    void Refresh();

private:
    void Send(RankBoardKind kind);
    void OnAnswer(RankBoardKind kind, bool success, std::optional<RankData> rankData);
    void Fail();
    void Show(RankBoardKind kind, const RankData& data);
    void SetState(RankState state);
    void HideMe();
};

// The today and week tabs: the current board or the previous one (_reqType 1), the countdown to
// the end of the day or week, or the dates of the previous board.
class RankTimedTab : public RankServerTab {
public:
    Ref<Text> m_lbBtnText;  // the switch between the current and the previous board
    NodeHandle m_objTime0, m_objTime1;
    Ref<Text> m_lbRestTime0;  // the countdown
    Ref<Text> m_lbRestTime1;  // the dates of the previous board
    int _reqType = 0;         // 0 the current board, 1 the previous one
    float _elapsedTime = 0.0f;
    int _restTimeSeconds = 0;

    RankBoardKind Kind() const override { return _reqType == 0 ? CurrentKind() : PreviousKind(); }
    // The countdown text for `seconds` left.
    virtual std::string CountdownText(int seconds) const;

protected:
    virtual RankBoardKind CurrentKind() const = 0;
    virtual RankBoardKind PreviousKind() const = 0;
    virtual std::int64_t PeriodEndMs() const = 0;       // the end of today or this week
    virtual std::string PreviousDatesText() const = 0;  // the dates of the previous board
    virtual const char* ShowPreviousLabel() const = 0;  // the switch, on the current board
    virtual const char* ShowCurrentLabel() const = 0;   // the switch, on the previous board

    void OnOpenTab() override;
    void HideTimes() override;
    void OnShown(RankBoardKind kind) override;
    void Update() override;
    // The switch between the boards: flips _reqType, its label and shows that board.
    void ToggleBoard();
    void UpdateLabel();
    void UpdateTimeText();
};

// Today's board, or yesterday's.
class DailyRankUI : public RankTimedTab {
public:
    static constexpr const char* kShowYesterday = "查看昨日排行";
    static constexpr const char* kShowToday = "查看今日排行";
    void Btn_LastDailyRank();

protected:
    RankBoardKind CurrentKind() const override { return RankBoardKind::Daily; }
    RankBoardKind PreviousKind() const override { return RankBoardKind::Yesterday; }
    std::int64_t PeriodEndMs() const override;
    std::string PreviousDatesText() const override;
    const char* ShowPreviousLabel() const override { return kShowYesterday; }
    const char* ShowCurrentLabel() const override { return kShowToday; }
};

// This week's board, or last week's. The countdown counts days and hours while a day is left.
class WeeklyRankUI : public RankTimedTab {
public:
    static constexpr const char* kShowLastWeek = "查看上周排行";
    static constexpr const char* kShowThisWeek = "查看本周排行";
    void Btn_ToggleRank();
    std::string CountdownText(int seconds) const override;

protected:
    RankBoardKind CurrentKind() const override { return RankBoardKind::Weekly; }
    RankBoardKind PreviousKind() const override { return RankBoardKind::LastWeekly; }
    std::int64_t PeriodEndMs() const override;
    std::string PreviousDatesText() const override;
    const char* ShowPreviousLabel() const override { return kShowLastWeek; }
    const char* ShowCurrentLabel() const override { return kShowThisWeek; }
};

// The world board: the highest levels.
class WorldRankUI : public RankServerTab {
public:
    RankBoardKind Kind() const override { return RankBoardKind::World; }
};

// The friends tab: a view a mini-game host draws its friends' board into. This platform has no
// host, so the tab shows its own empty state.
class FriendRankUI : public Component {
public:
    NodeHandle m_rawFriendView;  // the host's drawing surface
    NodeHandle m_objEmpty;       // what shows without a host

protected:
    void OnEnable() override;
};

}  // namespace hex
