// The leaderboards' pieces that need no running app: the recycling list on a scroll view of
// its own, the award sums and texts, the countdown texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "screens/BaseVerticalScrollView.h"
#include "screens/RankAward.h"
#include "screens/RankTabs.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Records from Records() keep this height of 100, and the expected scroll positions are built on
// it.
struct Rec {
    int index = 0;
    float h = 100.0f;
    float height() const { return h; }
};

class TestList : public BaseVerticalScrollView<Rec> {
public:
    int made = 0;  // rows made by the template, ever

protected:
    // OnGetOrCreateItem may hand back a spare row, so place, size and name are all written anew;
    // one left out would keep the previous record's value.
    Node* CreateCell(const Rec& cellData, float offsetHeight) override {
        Node* row = OnGetOrCreateItem();
        RectTransform& rect = RectTransform::Of(*row);
        rect.SetAnchoredPosition({0.0f, offsetHeight});
        rect.SetSizeDelta({600.0f, cellData.height()});
        row->SetName("Row" + std::to_string(cellData.index));
        return row;
    }
};

class RankList : public ::testing::Test {
protected:
    // The view is 1000 units high, so ten 100-unit rows fill it exactly. With clamped movement and
    // no inertia the content does not drift on after MoveTo, so one frame is enough before reading
    // positions.
    RankList() : harness(0.01) {
        Canvas& canvas = Ui::CreateCanvas(harness.GetScene(), "Canvas");
        scroll = &Ui::CreateScrollView(canvas.GetNode(), "List", {600.0f, 1000.0f});
        scroll->SetMovementType(ScrollRect::MovementType::Clamped);
        scroll->SetInertia(false);
        list = scroll->GetNode().AddComponent<TestList>();
        list->m_scrollRect = scroll;
        list->m_rtContent = scroll->Content();
        TestList* owner = list;
        // Runs for a new row and not for a reused one, so `made` counts objects rather than uses.
        // Top anchors and a top pivot put record 0 at y 0 and record 5 at -500.
        list->pf_cell = Template{"Row", "Row", [owner](Node& root) {
                                     ++owner->made;
                                     RectTransform::Of(root).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
                                     RectTransform::Of(root).SetPivot({0.5f, 1.0f});
                                 }};
    }
    static std::vector<Rec> Records(int n) {
        std::vector<Rec> out;
        for (int i = 0; i < n; ++i) out.push_back({i});
        return out;
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const auto& cell : list->cells()) out.push_back(cell.cellData.index);
        return out;
    }
    float ScrollY() const { return scroll->Content()->AnchoredPosition().y; }
    // Sets the content's place directly instead of sending a drag; the frame lets the list recycle
    // before anything is checked. A larger y is further down the board.
    void MoveTo(float y) {
        scroll->Content()->SetAnchoredPosition({0.0f, y});
        harness.StepFrames(1);
    }
    // Every record that reaches into the view has a row, rows are consecutive and sit at their
    // record's place.
    void ExpectViewCovered() {
        // A failed ASSERT here leaves only this helper, and the calling test goes on. The check
        // for an empty list has to come before front() and back().
        const std::vector<int> shown = Shown();
        ASSERT_FALSE(shown.empty());
        for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_EQ(shown[i], shown[i - 1] + 1);
        const float y = ScrollY();
        const int firstVisible = static_cast<int>(y / 100.0f);
        // At y = 137, rows 1 to 11 reach into the view: 137 / 100 gives 1 and 1136.99 / 100 gives
        // 11. The 0.01 keeps out a row that merely touches the lower edge, so y = 0 gives 9 and
        // not 10. The cap of 99 ties this helper to boards of 100 records.
        const int lastVisible = std::min(99, static_cast<int>((y + 1000.0f - 0.01f) / 100.0f));
        EXPECT_LE(shown.front(), firstVisible) << "at " << y;
        EXPECT_GE(shown.back(), lastVisible) << "at " << y;
        for (const auto& cell : list->cells())
            EXPECT_FLOAT_EQ(RectTransform::Of(*cell.GetNode()).AnchoredPosition().y,
                            -100.0f * static_cast<float>(cell.cellData.index));
    }

    testing::Harness harness;
    ScrollRect* scroll = nullptr;
    TestList* list = nullptr;
};

TEST_F(RankList, AShortBoardMakesItsRowsFillsTheViewAndDoesNotScroll) {
    list->RefreshBy(Records(3), 0);
    harness.StepFrames(1);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    // Three rows need only 300 units, but the content is stretched to the view's height, which
    // leaves nothing to scroll.
    EXPECT_FLOAT_EQ(scroll->Content()->Size().y, 1000.0f);
    MoveTo(300.0f);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->made, 3);
}

TEST_F(RankList, ALongBoardKeepsOnlyTheVisibleRowsAndAtMostTenSpares) {
    list->RefreshBy(Records(100), 0);
    harness.StepFrames(1);
    EXPECT_EQ(Shown().size(), 12u);  // eleven reach into the view, and one more
    EXPECT_FLOAT_EQ(scroll->Content()->Size().y, 10000.0f);
    // Down to the end in uneven steps, then back up with one long jump and small steps.
    for (float y = 0.0f; y <= 9000.0f; y += 137.0f) {
        MoveTo(y);
        ExpectViewCovered();
        EXPECT_LE(list->PoolCount(), 10u);
    }
    // The loop's last stop is 65 x 137 = 8905, so the true end, 10000 - 1000 = 9000, needs a move
    // of its own.
    MoveTo(9000.0f);
    ExpectViewCovered();
    EXPECT_EQ(Shown().back(), 99);
    MoveTo(2500.0f);  // past every live row at once
    ExpectViewCovered();
    for (float y = 2500.0f; y >= 0.0f; y -= 61.0f) {
        MoveTo(y);
        ExpectViewCovered();
        EXPECT_LE(list->PoolCount(), 10u);
    }
    MoveTo(0.0f);
    EXPECT_EQ(Shown().front(), 0);
    // Rows come from the pool: no more objects than the live rows and ten spares ever existed
    // at once, and far fewer than the records.
    EXPECT_LE(list->made, 60);
}

TEST_F(RankList, TheWantedRowStartsAtTheTopAsFarAsTheBoardAllows) {
    struct Case {
        const char* name;
        int itemIndex;
        int first;
        float scrollY;
    };
    // itemIndex counts from 0, so rank 40 is index 39 and starts at 39 x 100 = 3900. Index 95
    // would need 9500, but the board stops at 9000, which puts row 90 on top. An index past the
    // last record starts at the top.
    const Case cases[] = {
        {"own rank 1", 0, 0, 0.0f},
        {"own rank 40", 39, 39, 3900.0f},
        {"near the end", 95, 90, 9000.0f},  // rows from 88 made, the two above the view let go
        {"past the board", 150, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same list is refreshed for each case, so the last one also shows that the 9000
        // reached before it is not kept.
        list->RefreshBy(Records(100), c.itemIndex);
        harness.StepFrames(1);
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().front(), c.first);
        EXPECT_NEAR(ScrollY(), c.scrollY, 0.5f);
        ExpectViewCovered();
    }
}

TEST_F(RankList, RecycledRowsAreAnnouncedFirst) {
    int announced = 0;
    list->OnBeforeRecyleEvent.AddListener([&](Node&) { ++announced; });
    list->RefreshBy(Records(100), 0);
    harness.StepFrames(1);
    list->RefreshBy(Records(2), 0);
    // No row is live at the first refresh, so the count comes from the second: one call for each
    // of the 12 rows it lets go, made inside RefreshBy without waiting for a frame.
    EXPECT_EQ(announced, 12);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    // An empty board gets height 0; it is not stretched to the view as a short one is.
    list->RefreshBy({}, 0);
    EXPECT_TRUE(list->cells().empty());
    EXPECT_FLOAT_EQ(scroll->Content()->Size().y, 0.0f);
}

// ---- Awards and countdowns --------------------------------------------------------------------

TEST_F(RankList, AwardCoinsByPlaceOnTheDayAndTheWeekBoard) {
    Scene& scene = harness.GetScene();
    Node* node = scene.CreateNode("rk_Award");
    RankAward* award = node->AddComponent<RankAward>();
    Node* day = scene.CreateNode("DayRank", node);
    Node* week = scene.CreateNode("WeekRank", node);
    Node* coin = scene.CreateNode("Coins", node);
    award->m_lbDayRank = day->AddComponent<Text>();
    award->m_lbWeekRank = week->AddComponent<Text>();
    award->m_lbCoin = coin->AddComponent<Text>();
    struct Case {
        std::optional<int> dayRank, weekRank;
        int coins;
    };
    // The sum is day plus week: places 5 and 5 give 95 + 260 = 355, and a missing board adds
    // nothing. Place 0 is a case of its own, paying 50 on the day board where place 1 pays 100.
    const Case cases[] = {
        {7, 40, 310},     {std::nullopt, 1, 300}, {0, std::nullopt, 50}, {1, std::nullopt, 100},
        {5, 5, 95 + 260}, {70, 71, 60 + 200},     {11, 30, 80 + 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dayRank.value_or(-9)) + "/" +
                     std::to_string(c.weekRank.value_or(-9)));
        std::optional<RankAwardVO> dayVO, weekVO;
        if (c.dayRank) dayVO = RankAwardVO{0, 1, *c.dayRank};
        if (c.weekRank) weekVO = RankAwardVO{0, 1, *c.weekRank};
        award->InitRandAward(dayVO, weekVO);
        EXPECT_EQ(award->AwardCoins(), c.coins);
        EXPECT_EQ(award->m_lbCoin->GetText(), "+" + std::to_string(c.coins));
        // One award component serves all the cases, so a text hidden by one case must come back in
        // a later one.
        EXPECT_EQ(day->ActiveSelf(), c.dayRank.has_value());
        EXPECT_EQ(week->ActiveSelf(), c.weekRank.has_value());
    }
    // 1970-01-01 was a Thursday: its week runs from Monday 1969-12-29.
    award->InitRandAward(RankAwardVO{0, 1, 3}, RankAwardVO{0, 1, 12});
    EXPECT_EQ(award->m_lbDayRank->GetText(),
              "　　恭喜!您于1970年01月01日,在【今日榜】排名中取得第3名.");
    EXPECT_EQ(award->m_lbWeekRank->GetText(),
              "　　恭喜!您于1969年12月29日--1970年01月04日这一周,在【周榜】排名中取得第12名.");
}

TEST_F(RankList, CountdownTexts) {
    Scene& scene = harness.GetScene();
    Node* node = scene.CreateNode("WeeklyRank");
    node->SetActive(false);
    const WeeklyRankUI* week = node->AddComponent<WeeklyRankUI>();
    const DailyRankUI* today = node->AddComponent<DailyRankUI>();
    struct Case {
        int seconds;
        const char* week;
        const char* today;
    };
    // From a full day upwards the week text gives days and hours and drops the rest, and exactly
    // 86,400 s already counts as a day. The daily text does not fold hours into days: 2 x 24 + 5 =
    // 53.
    const Case cases[] = {
        {2 * 86'400 + 5 * 3600 + 59, "2天5小时", "53:00:59"},
        {86'400, "1天0小时", "24:00:00"},
        {3 * 3600 + 4 * 60 + 5, "03:04:05", "03:04:05"},
        {0, "00:00:00", "00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(week->CountdownText(c.seconds), c.week) << c.seconds;
        EXPECT_EQ(today->CountdownText(c.seconds), c.today) << c.seconds;
    }
}

}  // namespace
}  // namespace hex
