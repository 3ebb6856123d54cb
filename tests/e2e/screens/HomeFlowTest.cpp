// The home screen, its level map, the settings panel and the pause dialog through the whole game,
// driven by taps and drags only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "GameTestBed.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "level/GameArchieveData.h"
#include "screens/ScrollLevelTemplate.h"
#include "screens/ScrollListUI.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/data/LevelItemConfig.h"

namespace hex::e2e {
namespace {

class HomeFlow : public GameTestBed {
protected:
    ScrollListUI* Map() {
        Node* map = FindNode("LevelMap");
        return map != nullptr ? map->GetComponent<ScrollListUI>() : nullptr;
    }
    bool WaitMap() {
        return StepUntil([&] { return Map() != nullptr && !Map()->Items().empty(); }, 15.0);
    }
    // The records of the map, top first.
    std::vector<const ScrollListParam::LevelItemConfig*> Records() {
        std::vector<const ScrollListParam::LevelItemConfig*> out;
        for (const auto& r : Map()->m_ListData)
            out.push_back(dynamic_cast<const ScrollListParam::LevelItemConfig*>(r.get()));
        return out;
    }
    // Every data row that lies in the view has a row object showing it.
    void ExpectViewCovered() {
        ScrollListUI* list = Map();
        ScrollRect* scroll = list->BaseScrollRect.Get();
        const float top = scroll->Content()->AnchoredPosition().y;
        const float view = scroll->Viewport()->Size().y;
        std::set<int> shown;
        for (const NodeHandle& h : list->Items()) {
            Node* item = h.Get();
            ASSERT_NE(item, nullptr);
            const float y = -RectTransform::Of(*item).AnchoredPosition().y;
            shown.insert(static_cast<int>(std::lround((y - list->m_top_effset) / list->RowStep())));
        }
        const int n = static_cast<int>(list->m_ListData.size());
        for (int row = 0; row < n; ++row) {
            const float rowTop = list->m_top_effset + list->RowStep() * static_cast<float>(row);
            if (rowTop + list->m_item_height <= top || rowTop >= top + view) continue;
            EXPECT_TRUE(shown.count(row)) << "empty row " << row << " in view";
        }
    }
    bool IsOn(const char* toggle) {
        Node* node = FindNode(toggle);
        return node != nullptr && node->GetComponent<Toggle>()->IsOn();
    }
    // Presses `button` and waits for `dialog`, its opening and the advert break it asks for.
    bool Open(const char* button, const char* dialog) {
        if (!Tap(button)) return false;
        if (!StepUntil([&] { return FindNode(dialog) != nullptr; })) return false;
        H().StepSeconds(3.5);
        return true;
    }
    std::string Archive() { return Level()->Model().BuildGameArchieveData().ToJson().dump(); }
};

TEST_F(HomeFlow, TheMapListsTheLevelsAroundTheStoredOne) {
    struct Case {
        int stored, first, last;
        std::vector<std::pair<int, int>> looks;  // level, look
    };
    const Case cases[] = {
        {1, 1, 50, {{1, LevelItemConfig::Current}, {2, LevelItemConfig::Lock}, {10, LevelItemConfig::Boss},
                    {20, LevelItemConfig::Boss}, {50, LevelItemConfig::Boss}}},
        {30, 29, 79, {{29, LevelItemConfig::Prev}, {30, LevelItemConfig::Current}, {31, LevelItemConfig::Lock},
                      {40, LevelItemConfig::Boss}, {79, LevelItemConfig::Lock}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SeedPlayer(c.stored);
        Launch();
        ASSERT_TRUE(WaitMap());
        auto records = Records();
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.last - c.first + 1));
        EXPECT_EQ(records.front()->rankIndex, c.last);  // the highest at the top
        EXPECT_EQ(records.back()->rankIndex, c.first);
        for (auto [level, look] : c.looks) {
            const auto* r = records[static_cast<std::size_t>(c.last - level)];
            EXPECT_EQ(r->rankIndex, level);
            EXPECT_EQ(r->chooseidx, look) << "level " << level;
            EXPECT_EQ(r->pointidx, level <= c.stored ? 1 : 0);
        }
        // The stored level's stone is on screen, showing its look.
        Node* stone = FindNode(std::to_string(c.stored));
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->GetComponent<ScrollLevelTemplate>()->ChooseIdx(), LevelItemConfig::Current);
        ExpectViewCovered();
    }
}

TEST_F(HomeFlow, DraggingTheMapFarMovesOneRowPerChangeAndNeverShowsAnEmptyRow) {
    SeedPlayer(12);
    Launch();
    ASSERT_TRUE(WaitMap());
    ScrollListUI* list = Map();
    const glm::vec2 centre = RectTransform::Of(list->GetNode()).ScreenCenter();
    // Down the screen (toward the higher levels) in small steps, then back up.
    for (float dir : {1.0f, -1.0f}) {
        for (int stroke = 0; stroke < 8; ++stroke) {
            H().Press(centre - glm::vec2(0.0f, dir * 200.0f));
            H().StepFrames(1);
            for (int i = 0; i < 20; ++i) {
                const int before = list->MovesSoFar();
                H().DragTo(centre - glm::vec2(0.0f, dir * 200.0f) + glm::vec2(0.0f, dir * 20.0f * static_cast<float>(i + 1)));
                H().StepFrames(1);
                EXPECT_LE(list->MovesSoFar() - before, 1);
                ExpectViewCovered();
            }
            H().Release();
            for (int i = 0; i < 30; ++i) {
                H().StepFrames(1);
                ExpectViewCovered();
            }
        }
    }
    EXPECT_GT(list->MovesSoFar(), 20);
    std::set<std::string> names;
    for (const NodeHandle& h : list->Items()) names.insert(h.Get()->Name());
    EXPECT_EQ(names.size(), list->Items().size());  // no data row shown twice
}

TEST_F(HomeFlow, PlayStartsTheStoredLevelAndHomeFromPauseKeepsItForLater) {
    SeedPlayer(4);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    EXPECT_EQ(Game()->curLevel, 4);
    EXPECT_EQ(FindNode("HomePanel"), nullptr);
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    const std::string before = Archive();

    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_BackHome"));
    ASSERT_TRUE(WaitMap());
    EXPECT_EQ(Game(), nullptr);
    ASSERT_TRUE(PlayFromHome());
    EXPECT_EQ(Archive(), before);  // the same board, selector heaps and counters
}

TEST_F(HomeFlow, PauseGoesOnOrReplaysTheLevelAfresh) {
    SeedPlayer(4);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    const std::string played = Archive();

    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("PauseDialog"), nullptr);
    EXPECT_EQ(Archive(), played);

    const HexGame* first = Game();
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_RePlay"));
    ASSERT_TRUE(StepUntil([&] { return Game() != nullptr && Game() != first && Game()->IsStarted(); }));
    EXPECT_EQ(Game()->curLevel, 4);
    EXPECT_NE(Archive(), played);  // afresh, not the board left behind
}

TEST_F(HomeFlow, EachSettingSurvivesARestart) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    const char* toggles[] = {"Toggle_Music", "Toggle_SoundEffset", "Toggle_Shake", "Toggle_HexagonNum"};
    for (const char* t : toggles) {
        EXPECT_TRUE(IsOn(t)) << t;
        ASSERT_TRUE(Tap(t));
        EXPECT_FALSE(IsOn(t)) << t;
    }
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(DataMgr::Instance->GetSettingValue(i)) << i;

    Launch();  // the same store
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    for (const char* t : toggles) EXPECT_FALSE(IsOn(t)) << t;
    ASSERT_TRUE(Tap("Toggle_Music"));
    ASSERT_TRUE(Tap("Btn_Back"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SettingPanel"), nullptr);
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(0));
}

TEST_F(HomeFlow, TheNumbersToggleRefusesATileSkinWithoutNumbers) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    DataMgr::GameData().skinHexIndex = 2;
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    EXPECT_FALSE(IsOn("Toggle_HexagonNum"));  // off whatever is stored
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(3));
    ASSERT_TRUE(Tap("Toggle_HexagonNum"));
    EXPECT_FALSE(IsOn("Toggle_HexagonNum"));
    EXPECT_EQ(ToastUtils::Instance()->Text(), "当前块皮肤不支持显示数量");
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(3));  // the stored value stays
}

TEST_F(HomeFlow, EscapeClosesTheTopDialogThenPausesTheLevel) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    UiInput::Back();
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SettingPanel"), nullptr);

    ASSERT_TRUE(PlayFromHome());
    UiInput::Back();
    ASSERT_TRUE(StepUntil([&] { return FindNode("PauseDialog") != nullptr; }));
    H().StepSeconds(3.5);
    UiInput::Back();
    H().StepFrames(2);
    EXPECT_EQ(FindNode("PauseDialog"), nullptr);
    EXPECT_NE(Game(), nullptr);
}

// Not a check: the pictures of the screens for the docs, when HEX_SHOTS_DIR names a folder.
TEST_F(HomeFlow, Screenshots) {
    const char* dir = std::getenv("HEX_SHOTS_DIR");
    if (dir == nullptr) GTEST_SKIP() << "HEX_SHOTS_DIR not set";
    const std::filesystem::path out(dir);
    mRender = true;
    SeedPlayer(1);
    Launch();
    ASSERT_TRUE(WaitMap());
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "home-new.png").string()));
    SeedPlayer(27);
    Launch();
    ASSERT_TRUE(WaitMap());
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "home-returning.png").string()));
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    EXPECT_TRUE(Shot((out / "settings.png").string()));
    ASSERT_TRUE(Tap("Btn_Back"));
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    EXPECT_TRUE(Shot((out / "pause.png").string()));
}

}  // namespace
}  // namespace hex::e2e
