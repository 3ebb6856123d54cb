// The game around the board, end to end through injected input: a level's opening (loading
// overlay, boss banner, opening banner, first row), the display following the targets, the win
// the moment the last target is met, the revive screen of a full board, and the level in
// progress kept across a restart.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameTestBed.h"
#include "services/components/ToastUtils.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "gameplay/ConfettiShower.h"
#include "gameplay/HexInfoLayer.h"
#include "runtime/RuntimeArt.h"
#include "services/app/GlobalLoading.h"
#include "services/data/DataMgr.h"
#include "services/events/EventMgr.h"
#include "services/platform/DesktopCompanion.h"

namespace hex::e2e {
namespace {

class GameFlow : public GameTestBed {
protected:
    std::string TextOf(const std::string& node) {
        Node* n = FindNode(node);
        Text* t = n != nullptr ? n->GetComponent<Text>() : nullptr;
        return t != nullptr ? std::string(t->GetText()) : std::string("<none>");
    }
    bool Showing(const std::string& node) {
        Node* n = FindNode(node);
        return n != nullptr && n->ActiveInHierarchy();
    }
};

// What a level's opening showed, frame by frame.
struct OpeningTimes {
    double loadingOn = -1, loadingOff = -1, bossOn = -1, bossOff = -1, openingOn = -1, started = -1;
};

TEST_F(GameFlow, ALevelOpensWithTheLoadingOverlayForASecondThenTheBossOnTenthLevelsThenTheBanner) {
    for (int level : {10, 11}) {
        SCOPED_TRACE(level);
        SeedPlayer(level);
        Launch();
        ASSERT_TRUE(Tap("Btn_Play", 15.0));
        OpeningTimes t;
        ASSERT_TRUE(StepUntil([&] {
            const double now = H().Now();
            GlobalLoading* loading = App::Instance()->m_GlobalLoading.Get();
            const bool on = loading != nullptr && loading->IsShowing();
            if (on && t.loadingOn < 0) t.loadingOn = now;
            if (!on && t.loadingOn >= 0 && t.loadingOff < 0) t.loadingOff = now;
            const bool boss = FindNode("BossComing") != nullptr;
            if (boss && t.bossOn < 0) t.bossOn = now;
            if (!boss && t.bossOn >= 0 && t.bossOff < 0) t.bossOff = now;
            if (FindNode("OpeningPanel") != nullptr && t.openingOn < 0) t.openingOn = now;
            if (Game() != nullptr && Game()->IsStarted() && t.started < 0) t.started = now;
            return t.started >= 0;
        }));
        ASSERT_GE(t.loadingOn, 0.0);
        ASSERT_GE(t.loadingOff, 0.0);
        // The board is built well within the second; the overlay still shows for all of it.
        EXPECT_GE(t.loadingOff - t.loadingOn, 1.0 - 1e-6);
        EXPECT_LT(t.loadingOff - t.loadingOn, 1.0 + 0.1);
        ASSERT_GE(t.openingOn, t.loadingOff);
        if (level == 10) {
            ASSERT_GE(t.bossOn, t.loadingOff);
            EXPECT_LT(t.bossOn, t.openingOn);
            EXPECT_LE(t.bossOff, t.openingOn);  // the banner comes once the boss has gone
        } else {
            EXPECT_LT(t.bossOn, 0.0);
        }
        // The first row comes a second after the banner.
        EXPECT_NEAR(t.started - t.openingOn, 1.0, 0.05);
        EXPECT_EQ(Showing("IcBoss"), level == 10);
        EXPECT_EQ(TextOf("Level"), "第" + std::to_string(level) + "关");
        for (int slot = 0; slot < 3; ++slot) EXPECT_NE(Level()->GetSelectorHexHeap(slot), nullptr);
        // The level art was painted on the loading screen, none of it left for the level.
        EXPECT_EQ(RuntimeArt::BakedCount(), RuntimeArt::BakeTotal());
        EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
        Shutdown();
    }
}

TEST_F(GameFlow, TargetsFillAsTilesClearAndTheLevelIsWonTheMomentTheLastIsMet) {
    SeedPlayer(2);
    Launch(11);
    ASSERT_TRUE(PlayFromHome());
    HexLevel* level = Level();
    const TargetInfo target = level->GetTargetInfo();
    ASSERT_GT(target.score, 0);
    EXPECT_EQ(FindNode("ScoreTarget")->FindInChildren("Num")->GetComponent<Text>()->GetText(),
              "0/" + std::to_string(target.score));

    // Record the frame in which the score met the target and the frame of the win.
    std::int64_t metAt = -1, wonAt = -1;
    auto watch = [&] {
        const LevelProgress& p = Level()->Model().Progress();
        if (metAt < 0 && p.curFinishedScore >= target.score && p.curFinishedBrick >= target.board &&
            p.curFinishedFrozen >= target.frozen)
            metAt = static_cast<std::int64_t>(H().Frame());
        if (wonAt < 0 && p.gameWin) wonAt = static_cast<std::int64_t>(H().Frame());
    };
    int drops = 0;
    int shownChecks = 0;
    while (drops < 80 && !Level()->Model().Progress().gameWin) {
        ASSERT_FALSE(Level()->Model().Progress().gameFailed) << "lost after " << drops << " drops";
        ASSERT_TRUE(PlayOneDrop()) << "drop " << drops;
        ++drops;
        double quiet = H().Now();
        ASSERT_TRUE(StepUntil(
            [&] {
                watch();
                const LevelProgress& p = Level()->Model().Progress();
                if (p.gameWin || p.gameFailed) return true;
                if (Busy()) quiet = H().Now();
                return H().Now() - quiet >= 0.6;
            },
            30.0));
        // Settled: the display shows the credited score (its count tween lasts 0.5 s).
        if (!Level()->Model().Progress().gameWin) {
            const int score = Level()->Model().Progress().curFinishedScore;
            Node* num = FindNode("ScoreTarget");
            ASSERT_NE(num, nullptr);
            Text* text = num->FindInChildren("Num")->GetComponent<Text>();
            EXPECT_EQ(std::string(text->GetText()),
                      std::to_string(score) + "/" + std::to_string(target.score));
            if (score > 0) ++shownChecks;
        }
    }
    ASSERT_TRUE(Level()->Model().Progress().gameWin) << "after " << drops << " drops";
    RecordProperty("drops", drops);
    RecordProperty("seconds", std::to_string(H().Now()));
    EXPECT_GT(drops, 3);
    EXPECT_GT(shownChecks, 0);
    ASSERT_GE(metAt, 0);
    EXPECT_EQ(wonAt, metAt);  // in the same frame
    // The celebration and the win animation run; no new path starts after the win.
    const std::size_t steps = Level()->Model().PlayedSteps().size();
    H().StepSeconds(0.5);
    EXPECT_EQ(Level()->Model().PlayedSteps().size(), steps);
    // Confetti in the air over the display.
    Node* confetti = FindNode("Confetti");
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(confetti->GetComponent<ConfettiShower>(), nullptr);
    EXPECT_GT(confetti->GetComponent<ConfettiShower>()->LiveCount(), 40);
    // No heap can be picked up any more.
    int slot = 0;
    while (slot < 3 && Level()->GetSelectorHexHeap(slot) == nullptr) ++slot;
    if (slot < 3) {
        const glm::vec3 rest = Level()->GetSelectorHexHeap(slot)->GetNode().Position();
        H().Press(HeapScreen(slot));
        H().StepFrames(1);
        EXPECT_EQ(Level()->GetSelectorHexHeap(slot)->GetNode().Position(), rest);
        H().Release();
        H().StepFrames(1);
    }
    // Then the win screen.
    EXPECT_TRUE(StepUntil([&] { return FindNode("WinLayer") != nullptr; }, 5.0));
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

TEST_F(GameFlow, AFullBoardOpensTheReviveScreenHalfASecondAfterTheBoardSettles) {
    SeedPlayer(9);
    Launch(3);
    ASSERT_TRUE(PlayFromHome());
    // Fill the board: each drop goes on the free cell with the fewest same-colour neighbours.
    double failedAt = -1;
    int drops = 0;
    while (!Level()->Model().Progress().gameFailed && drops < 120) {
        ASSERT_TRUE(WaitSettled());
        if (Level()->Model().Progress().gameFailed) break;
        ASSERT_FALSE(Level()->Model().Progress().gameWin) << "won while filling";
        const HexLevelModel& m = Level()->Model();
        int bestSlot = -1, bestScore = 1 << 30;
        Vector2Int bestCell;
        for (int slot = 0; slot < 3; ++slot) {
            if (!m.Selector().HasHeap(slot)) continue;
            const int top = m.Selector().GetHeap(slot).back();
            m.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
                if (!g.IsNormalGround() || m.HasHexHeap(cell.x, cell.y)) return;
                int same = 0;
                for (const Vector2Int& d :
                     {Vector2Int{-1, 0}, Vector2Int{1, 0}, Vector2Int{0, -1}, Vector2Int{0, 1},
                      Vector2Int{1, -1}, Vector2Int{-1, 1}}) {
                    const HexHeapModel* h = m.GetHexHeap(cell.x + d.x, cell.y + d.y);
                    if (h != nullptr && !h->values.empty() && h->values.back() == top) ++same;
                }
                if (same < bestScore) {
                    bestScore = same;
                    bestSlot = slot;
                    bestCell = cell;
                }
            });
        }
        ASSERT_GE(bestSlot, 0);
        DragHeapTo(bestSlot, bestCell);
        ++drops;
        if (Level()->Model().Progress().gameFailed && failedAt < 0) failedAt = H().Now();
    }
    ASSERT_TRUE(Level()->Model().Progress().gameFailed) << "the board never filled";
    if (failedAt < 0) failedAt = H().Now();
    EXPECT_FALSE(Level()->HasSpace());
    Node* display = FindNode("infoLayer");
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(StepUntil([&] { return display->FindInChildren("ReviveLayer") != nullptr; }, 3.0));
    const double opened = H().Now() - failedAt;
    EXPECT_GE(opened, 0.5 - 1e-6);
    EXPECT_LT(opened, 0.5 + 0.1);
    // The board takes no drag while the level is failed.
    const HexHeap* heap = Level()->GetSelectorHexHeap(0);
    if (heap != nullptr) {
        const glm::vec3 before = heap->GetNode().Position();
        std::vector<Vector2Int> cells;
        Level()->Model().Grounds().Keys(cells);
        DragHeapTo(0, cells.front());
        EXPECT_EQ(heap->GetNode().Position(), before);
    }
}

TEST_F(GameFlow, ClosingMidLevelAndStartingAgainResumesTheSameBoard) {
    SeedPlayer(4);
    Launch(21);
    ASSERT_TRUE(PlayFromHome());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WaitSettled());
        ASSERT_TRUE(PlayOneDrop());
    }
    ASSERT_TRUE(WaitSettled());
    ASSERT_FALSE(Level()->Model().Progress().gameWin);
    const GameArchieveData before = Level()->Model().BuildGameArchieveData();
    const LevelProgress progress = Level()->Model().Progress();
    Shutdown();  // as closing the window does

    Launch(99);  // another deal would show if the board were not restored
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(WaitSettled());
    const GameArchieveData after = Level()->Model().BuildGameArchieveData();
    EXPECT_EQ(after.ToJson().dump(), before.ToJson().dump());
    EXPECT_EQ(Level()->Model().Progress().curFinishedScore, progress.curFinishedScore);
    EXPECT_EQ(Game()->curLevel, 4);
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

// The launcher keeps the board rules' state from level to level: the next level runs on the
// state the last one left, and plays exactly as it does on a fresh one (the same player, deal
// and drops, with the kept state taken away before the next level is built).
TEST_F(GameFlow, TheNextLevelRunsOnTheRulesStateTheLastOneLeftAndPlaysTheSame) {
    struct Played {
        bool reused = false;
        std::vector<StepInfo> steps;
        int score = 0;
    };
    auto drops = [&](int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(WaitSettled());
            EXPECT_TRUE(PlayOneDrop());
        }
        EXPECT_TRUE(WaitSettled());
    };
    auto play = [&](bool keep) {
        Played p;
        SeedPlayer(6);
        Launch(33);
        EXPECT_TRUE(PlayFromHome());
        if (Level() == nullptr) return p;
        const RulesState* first = &Level()->Model().Rules();
        drops(3);
        Random::Shared().Seed(77);  // the same deal both times
        App::Instance()->LoadLevel(6, true);
        H().StepFrames(1);  // the level has gone and left its state in the launcher's slot
        const ILevelHost::RulesSlot& slot = Launcher().RulesStateSlot();
        EXPECT_EQ(slot->get(), first);
        if (!keep) slot->reset();
        EXPECT_TRUE(WaitStarted());
        if (Level() == nullptr) return p;
        p.reused = &Level()->Model().Rules() == first;
        drops(4);
        p.steps = Level()->Model().PlayedSteps();
        p.score = Level()->Model().Progress().curFinishedScore;
        EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
        return p;
    };
    const Played fresh = play(false);
    const Played warm = play(true);
    EXPECT_TRUE(warm.reused);
    EXPECT_FALSE(fresh.steps.empty());
    EXPECT_EQ(warm.steps, fresh.steps);
    EXPECT_EQ(warm.score, fresh.score);
}

TEST_F(GameFlow, AVideoCellOpensAfterTheCompanionsRewardedVideo) {
    SeedPlayer(32);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    Vector2Int video{-99, -99};
    Level()->Model().Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
        if (g.mGroundType == GroundType::Video && video.x == -99) video = cell;
    });
    ASSERT_NE(video.x, -99) << "level 32 has a video cell";
    const glm::vec2 at = CellScreen(video);
    H().Press(at);
    H().StepFrames(1);
    H().Release(at);
    H().StepFrames(2);
    ASSERT_TRUE(Session().Companion()->BreakShowing());  // the rewarded video plays
    EXPECT_EQ(Level()->Model().GetHexGround(video)->mGroundType, GroundType::Video);
    ASSERT_TRUE(StepUntil(
        [&] { return Level()->Model().GetHexGround(video)->mGroundType == GroundType::Normal; },
        8.0));
    EXPECT_FALSE(Session().Companion()->BreakShowing());
}

// The board turned by a drag comes to rest a sixth of a turn on and the picture shows it turned.
class RenderedGame : public GameFlow {
protected:
    RenderedGame() {
        mRender = true;
        mRenderSize = {180, 320};
    }
};

TEST_F(RenderedGame, ATurnedBoardComesToRestASixthOfATurnOnAndIsDrawnTurned) {
    SeedPlayer(4);
    Launch(5);
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(WaitSettled());
    const Bitmap before = DrawFrame();
    std::vector<Vector2Int> cells;
    Level()->Model().Grounds().Keys(cells);
    Vector2Int start = cells.front();
    for (const Vector2Int& c : cells)  // an empty cell near the middle of the list
        if (!Level()->Model().HasHexHeap(c.x, c.y)) start = c;
    TurnBoard(60.0f, start);
    H().StepSeconds(0.5);
    // A sixth of a turn, its sense by the side of the centre the drag ran on.
    const float angle = Level()->GroundParent()->LocalEulerAngles().y;
    EXPECT_LT(std::min(std::fabs(angle - 60.0f), std::fabs(angle - 300.0f)), 1e-2f) << angle;
    const Bitmap& after = DrawFrame();
    ASSERT_EQ(after.width, before.width);
    int changed = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (!(after.At(x, y) == before.At(x, y))) ++changed;
    EXPECT_GT(changed, after.width * after.height / 20);
}

TEST_F(GameFlow, ALevelFileThatCannotBeReadLeavesThePlayerAtHome) {
    mDataDir = mDir / "data";
    std::filesystem::copy(HEX_DATA_DIR, mDataDir, std::filesystem::copy_options::recursive);
    std::ofstream(mDataDir / "levels" / "level3.json") << "{ not a level";
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(Tap("Btn_Play", 15.0));
    ASSERT_TRUE(
        StepUntil([&] { return FindNode("HomePanel") != nullptr && Game() == nullptr; }, 5.0));
    EXPECT_TRUE(H().LogContains("====> level 3 cannot start"));
    ASSERT_NE(ToastUtils::Instance(), nullptr);  // the player is told why
    EXPECT_EQ(ToastUtils::Instance()->Text(), App::kLevelCannotStartTips);
    EXPECT_EQ(FindNode("infoLayer"), nullptr);
    EXPECT_FALSE(App::Instance()->m_GlobalLoading->IsShowing());
}

TEST_F(GameFlow, ACoinChangeSavesThePlayerRecordAtOnce) {
    SeedPlayer(3, 1000);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    DataMgr::Instance->AddCoin(20);
    EventMgr::Instance->ExecuteCoinChangeEvent();
    GameData stored;
    std::string error;
    ASSERT_TRUE(GameData::Parse(Session().Prefs().GetString("gamedata"), stored, error)) << error;
    EXPECT_EQ(stored.coin, 1020);
}

}  // namespace
}  // namespace hex::e2e
