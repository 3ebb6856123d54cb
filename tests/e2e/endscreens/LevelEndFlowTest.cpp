// The level ends through the whole game: a level won opens the win screen, whose multiplied award
// by a completed video pays and starts the next level; a full board opens the revive screen,
// whose revive breaks two heaps and deals an easy row; giving up and replaying from the fail
// screen starts the stored level again. Only injected taps drive the screens; the desktop
// companion plays the videos. Two small levels of our own keep the runs short: level 12 is won at
// once (no targets), level 13 starts with every cell taken and nothing to merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/HexGame.h"
#include "gameplay/ReviveLayer.h"
#include "gameplay/WinLayer.h"
#include "level/HexLevelModel.h"
#include "runtime/HexLevel.h"
#include "screens/ScreenTemplates.h"
#include "services/app/App.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/components/ToastUtils.h"
#include "services/app/RankBoards.h"
#include "services/data/DataMgr.h"
#include "services/platform/DesktopCompanion.h"
#include "tests/services/app/AppTestBed.h"

namespace hex::testing {
namespace {

namespace fs = std::filesystem;

Node* FindByName(Node& node, std::string_view name) {
    if (node.Name() == name && !node.IsDestroyRequested()) return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Node* found = FindByName(*node.GetChild(i), name)) return found;
    }
    return nullptr;
}

class LevelEndFlow : public AppFixture {
protected:
    static constexpr int kWonLevel = 12;
    static constexpr int kFullLevel = 13;

    LevelEndFlow() {
        // The game's own catalogues and colour tables, and two levels of our own.
        for (const char* file : {"cfgs/resQueue.json", "cfgs/resManual.json", "cfgs/value.json"})
            fs::copy_file(fs::path(HEX_SOURCE_DIR "/data") / file, mDataDir / file,
                          fs::copy_options::overwrite_existing);
        fs::create_directories(mDataDir / "levels");
        std::ofstream(mDataDir / "levels/level12.json") << R"({
  "target": {"score": 0, "frozen": 0, "board": 0},
  "grounds": [{"x": 0, "y": 0, "type": 1, "value": 1}, {"x": 0, "y": 1, "type": 1, "value": 1},
              {"x": 1, "y": 0, "type": 1, "value": 1}, {"x": 1, "y": 1, "type": 1, "value": 1}],
  "inits": [{"x": 0, "y": 0, "propType": 1, "values": [2, 2, 5]}]
})";
        std::ofstream(mDataDir / "levels/level13.json") << R"({
  "target": {"score": 40, "frozen": 0, "board": 0},
  "grounds": [{"x": 0, "y": 0, "type": 1, "value": 1}, {"x": 0, "y": 1, "type": 1, "value": 1},
              {"x": 1, "y": 0, "type": 1, "value": 1}, {"x": 1, "y": 1, "type": 1, "value": 1}],
  "inits": [{"x": 0, "y": 0, "propType": 1, "values": [1, 1, 2]},
            {"x": 0, "y": 1, "propType": 1, "values": [3, 3, 4]},
            {"x": 1, "y": 0, "propType": 1, "values": [5, 5, 6]},
            {"x": 1, "y": 1, "propType": 1, "values": [7, 7, 8]}]
})";
    }

    // A returning player at `level`, on the home screen, with the game's level launcher.
    void StartAt(int level) {
        SeedReturningPlayer(level, 0);
        Launch();
        mGame = std::make_unique<GameLevelLauncher>(H().Assets());
        ScreenTemplates::Register();
        App::SetLevelLauncher(mGame.get());
        ASSERT_TRUE(StepUntilMainScene());
        // Today's login award taken: its pop-up stays away from the home screen.
        DataMgr::Instance->SetClaimedDailyLoginAward(true);
        H().StepSeconds(1.0);
    }
    ~LevelEndFlow() override {
        // Nothing along the way is an error (no template missing, no failed load).
        if (HasSession()) {
            for (const std::string& line : H().ErrorLines()) ADD_FAILURE() << line;
        }
        Shutdown();
        mGame.reset();
    }

    Node* Find(std::string_view name) {
        Scene& scene = H().GetScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            if (Node* found = FindByName(*scene.GetRoot(i), name)) return found;
        }
        return nullptr;
    }
    Node* FindIn(std::string_view screen, std::string_view name) {
        Node* root = Find(screen);
        return root != nullptr ? FindByName(*root, name) : nullptr;
    }
    glm::vec2 CentreOf(Node& node) {
        glm::vec2 min, max;
        RectTransform::Of(node).ScreenBounds(min, max);
        return (min + max) * 0.5f;
    }
    void TapOn(std::string_view screen, std::string_view name) {
        Node* node = FindIn(screen, name);
        ASSERT_NE(node, nullptr) << name;
        H().Tap(CentreOf(*node));
    }
    bool WaitFor(std::string_view name, double seconds = 10.0) {
        return StepUntil([&] { return Find(name) != nullptr; }, seconds);
    }

    DesktopCompanion& Companion() { return *Session().Companion(); }
    // Waits for the break the screens ask for when they open (or a video) and closes it.
    void CloseBreak() {
        ASSERT_TRUE(StepUntil([&] { return Companion().BreakShowing(); }, 2.0));
        H().StepSeconds(0.35);
        Node* close = FindByName(*Session().Presenter()->BreakNode(), "Close");
        ASSERT_NE(close, nullptr);
        H().Tap(CentreOf(*close));
        H().StepFrames(2);
        ASSERT_FALSE(Companion().BreakShowing());
    }

    HexGame* Game() { return App::hexGame(); }
    HexLevelModel& Model() { return Game()->mLevel->Model(); }

    bool HasSession() { return App::Instance() != nullptr; }

    std::unique_ptr<GameLevelLauncher> mGame;
};

TEST_F(LevelEndFlow, WonLevelWithTheNeedleOverFourAndAVideoPaysEightyAndGoesOn) {
    StartAt(kWonLevel);
    ASSERT_NE(Find("Btn_Play"), nullptr);
    EXPECT_FALSE(RankBoards::sForceReqDailyRankData);
    H().Tap(CentreOf(*Find("Btn_Play")));
    ASSERT_TRUE(WaitFor("WinLayer", 15.0));
    EXPECT_TRUE(Game()->gameWin());
    H().StepFrames(1);
    // The scores changed: every leaderboard asks the server again when it next opens.
    EXPECT_TRUE(RankBoards::sForceReqDailyRankData);
    EXPECT_TRUE(RankBoards::sForceReqWeeklyRankData);
    EXPECT_TRUE(RankBoards::sForceReqWorldRankData);
    // The next level is stored before any button can be pressed.
    EXPECT_EQ(DataMgr::Instance->GetLevel(), kWonLevel + 1);
    EXPECT_EQ(FindIn("WinLayer", "Level")->GetComponent<Text>()->GetText(), "第12关");
    CloseBreak();

    // Hold the multiply button until the needle is well inside the left x4 zone, then release.
    H().Press(CentreOf(*FindIn("WinLayer", "Btn_Finish_Ad")));
    auto needleX = [&] {
        return RectTransform::Of(*FindIn("WinLayer", "Needle")).AnchoredPosition().x;
    };
    ASSERT_TRUE(StepUntil([&] { return needleX() > -100.0f && needleX() < -60.0f; }, 3.0));
    H().Release();
    H().StepFrames(1);
    EXPECT_EQ(Find("WinLayer")->GetComponent<WinLayer>()->Times(), 4);

    ASSERT_TRUE(StepUntil([&] { return DataMgr::Instance->GetCoin() != 0; }, 6.0));
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 80);
    H().StepSeconds(0.15);
    ASSERT_NE(ToastUtils::Instance(), nullptr);
    EXPECT_EQ(ToastUtils::Instance()->Text(), "恭喜获得 80 金币.");
    // The next level is under way.
    ASSERT_TRUE(
        StepUntil([&] { return Game() != nullptr && Game()->curLevel == kWonLevel + 1; }, 5.0));
    EXPECT_EQ(Find("WinLayer"), nullptr);
}

TEST_F(LevelEndFlow, FullBoardOpensTheReviveScreenWhoseVideoBreaksTwoHeapsAndDealsAnEasyRow) {
    StartAt(kFullLevel);
    ASSERT_NE(Find("Btn_Play"), nullptr);
    H().Tap(CentreOf(*Find("Btn_Play")));
    ASSERT_TRUE(WaitFor("ReviveLayer", 15.0));
    EXPECT_TRUE(Game()->gameFailed());
    EXPECT_EQ(Find("ReviveLayer")->Parent(), Game()->mObjInfoLayer.Get());
    H().StepFrames(1);
    // Only the score is a target; 40 tiles are still missing.
    EXPECT_TRUE(FindIn("ReviveLayer", "Score")->ActiveSelf());
    EXPECT_FALSE(FindIn("ReviveLayer", "Frozen")->ActiveSelf());
    EXPECT_FALSE(FindIn("ReviveLayer", "Board")->ActiveSelf());
    EXPECT_EQ(FindByName(*FindIn("ReviveLayer", "Score"), "Count")->GetComponent<Text>()->GetText(),
              "40");
    CloseBreak();
    ASSERT_EQ(Model().Heaps().Count(), 4u);

    // A video closed early revives nothing: the screen stays for another try.
    TapOn("ReviveLayer", "Btn_Video");
    CloseBreak();
    H().StepSeconds(1.0);
    ASSERT_NE(Find("ReviveLayer"), nullptr);
    EXPECT_TRUE(Game()->gameFailed());
    EXPECT_EQ(Model().Heaps().Count(), 4u);

    TapOn("ReviveLayer", "Btn_Video");
    H().StepFrames(2);
    ASSERT_TRUE(Companion().BreakShowing());
    ASSERT_TRUE(StepUntil([&] { return Find("ReviveLayer") == nullptr; }, 6.0));
    EXPECT_TRUE(Game()->reviving());
    ASSERT_TRUE(StepUntil([&] { return !Game()->reviving(); }, 5.0));
    EXPECT_EQ(Model().Heaps().Count(), 2u);
    EXPECT_FALSE(Game()->gameFailed());
    EXPECT_TRUE(Model().mNextWillEasyAfterRevive);
}

TEST_F(LevelEndFlow, GivingUpThenReplayStartsTheStoredLevelAgain) {
    StartAt(kFullLevel);
    ASSERT_NE(Find("Btn_Play"), nullptr);
    H().Tap(CentreOf(*Find("Btn_Play")));
    ASSERT_TRUE(WaitFor("ReviveLayer", 15.0));
    H().StepFrames(1);
    CloseBreak();
    // By handle: the next game may be built where the last one lay in memory.
    const Ref<HexGame> first(Game());

    TapOn("ReviveLayer", "Btn_Close");
    ASSERT_TRUE(WaitFor("FailLayer", 2.0));
    H().StepSeconds(0.4);
    TapOn("FailLayer", "Btn_Replay");
    H().StepFrames(2);
    EXPECT_EQ(Find("FailLayer"), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Game() != nullptr && Game() != first.Get(); }, 5.0));
    EXPECT_EQ(Game()->curLevel, kFullLevel);
    // The same full board again: the revive screen comes back.
    ASSERT_TRUE(WaitFor("ReviveLayer", 15.0));
    EXPECT_EQ(Model().Heaps().Count(), 4u);
}

}  // namespace
}  // namespace hex::testing
