#include "app/drive/Soak.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/drive/GameDriver.h"
#include "engine/log/MyLog.h"
#include "engine/random/Random.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "level/HexLevelModel.h"
#include "level/LevelPlay.h"
#include "level/TextResource.h"
#include "gameplay/HexGame.h"
#include "runtime/HexGround.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "services/data/TempLocalData.h"

namespace hex {

namespace {

constexpr int kDragSteps = 4;           // a quick flick: one event a frame
constexpr double kQuietDropWait = 0.7;  // a quiet board's next drop comes within this
constexpr double kBusyDropWait = 0.8;   // a drop made while the board moves comes within this

bool Quiet(const HexLevel& level) {
    const HexLevelModel& model = level.Model();
    return !model.IsBusy() && !model.IsMoving() && !level.IsPresentingStep();
}

std::string Cell(Vector2Int c) {
    return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
}

std::string Tiles(const std::vector<int>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + std::to_string(values[i]);
    return s + "]";
}

}  // namespace

Soak::Soak(int runs, std::uint64_t seed, std::string dataDir)
    : mRuns(runs), mSeed(seed), mDataDir(std::move(dataDir)), mRng(seed ^ 0x5eedf00dULL) {}

Soak::~Soak() = default;

std::uint64_t Soak::SeedOfRun(std::uint64_t seed, int run) {
    // splitmix64 of the pair: neighbouring runs and seeds get unrelated streams.
    std::uint64_t z = seed * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(run) + 1;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

ValidationBot* Soak::BotFor(int level) {
    auto it = mBots.find(level);
    if (it != mBots.end()) return it->second.get();
    FolderTextResources resources(mDataDir);
    std::string error;
    if (mTables == nullptr && !mTablesFailed) {
        auto tables = std::make_unique<ValueConfig>();
        if (LoadValueConfigFile(resources, *tables, error))
            mTables = std::move(tables);
        else
            mTablesFailed = true;
    }
    std::unique_ptr<ValidationBot> bot;
    BotLevelContent content;
    if (mTables != nullptr && LoadBotLevelContent(resources, level, *mTables, content, error))
        bot = std::make_unique<ValidationBot>(content.colours, content.probabilities);
    ValidationBot* raw = bot.get();
    mBots[level] = std::move(bot);
    return raw;
}

void Soak::Violation(const std::string& what) {
    ++mViolationCount;
    if (mFindings.size() < 64) mFindings.push_back({mRun, mCurrent.level, mCurrent.seed, what});
    std::fprintf(stderr, "hexgame: soak: run %d (level %d, seed %llu): %s\n", mRun, mCurrent.level,
                 static_cast<unsigned long long>(mCurrent.seed), what.c_str());
}

bool Soak::Tap(GameDriver& driver, const char* name) {
    if (Selectable* control = UiQuery::FindTappable(driver.GetScene(), name)) {
        driver.Tap(UiQuery::TapPoint(*control));
        mNextAction = driver.Now() + kActionPauseSeconds;
        mLastAdvance = driver.Now();
        return true;
    }
    return false;
}

void Soak::EndRun(const std::string& result) {
    if (mPhase != Phase::Play) return;
    // What the books saw of the level goes into the totals; the last state is checked once more.
    if (HexLevel* level = mLevel.Get()) CheckQuiet(*level);
    mEvents += mAudit.EventCount();
    for (const std::string& v : mAudit.Violations()) Violation(v);
    if (mAudit.ViolationCount() > static_cast<std::int64_t>(mAudit.Violations().size()))
        Violation(std::to_string(mAudit.ViolationCount() - mAudit.Violations().size()) +
                  " further violations");
    mAudit.Detach();
    mCurrent.result = result;
    mRecords.push_back(mCurrent);
    mPhase = Phase::Ended;
    ++mRun;
}

void Soak::CheckQuiet(HexLevel& level) {
    ++mChecks;
    mAudit.Check();
    CheckScene(level);
}

// The scene shows the model: the same heaps on the same cells in the same registry order, the
// same tiles bottom first, the same ice, and the same selector slots.
void Soak::CheckScene(HexLevel& level) {
    const HexLevelModel& model = level.Model();
    std::vector<Vector2Int> modelKeys, sceneKeys;
    model.Heaps().ForEach(
        [&](const Vector2Int& key, const HexHeapModel&) { modelKeys.push_back(key); });
    level.ForEachHeap([&](HexHeap& heap) { sceneKeys.push_back(heap.Cell()); });
    if (modelKeys != sceneKeys) {
        Violation("the scene shows " + std::to_string(sceneKeys.size()) + " heaps, the model " +
                  std::to_string(modelKeys.size()) + " (or in another order)");
        return;
    }
    // The cells: the same ones in the same order, each of the model's kind and value.
    std::vector<const HexGroundModel*> cells;
    model.Grounds().ForEach(
        [&](const Vector2Int&, const HexGroundModel& ground) { cells.push_back(&ground); });
    std::size_t at = 0;
    bool cellsAgree = level.GroundCount() == cells.size();
    level.ForEachGround([&](HexGround& ground) {
        if (!cellsAgree || at >= cells.size()) return;
        const HexGroundModel& m = *cells[at++];
        if (ground.rowIndex != m.rowIndex || ground.colIndex != m.colIndex) {
            cellsAgree = false;
        } else if (ground.GetGroundType() != m.mGroundType || ground.GetValue() != m.mValue) {
            Violation("the cell " + Cell({m.rowIndex, m.colIndex}) + " shows kind " +
                      std::to_string(ground.GetGroundTypeValue()) + " value " +
                      std::to_string(ground.GetValue()) + ", the model kind " +
                      std::to_string(static_cast<int>(m.mGroundType)) + " value " +
                      std::to_string(m.mValue));
        }
    });
    if (!cellsAgree)
        Violation("the scene shows " + std::to_string(level.GroundCount()) + " cells, the model " +
                  std::to_string(cells.size()) + " (or in another order)");
    level.ForEachHeap([&](HexHeap& heap) {
        const HexHeapModel* m = model.GetHexHeap(heap.rowIndex, heap.colIndex);
        if (m == nullptr) return;
        const std::vector<int> shown = heap.GetValues();
        if (shown != m->values)
            Violation("the heap on " + Cell(heap.Cell()) + " shows " + Tiles(shown) +
                      ", the model holds " + Tiles(m->values));
        if (heap.isFrozen() != m->isFrozen())
            Violation("the heap on " + Cell(heap.Cell()) + " shows its ice " +
                      (heap.isFrozen() ? "on" : "off") + " against the model");
    });
    for (int slot = 0; slot < HexLevel::kSelectorCount; ++slot) {
        const std::vector<int>& want = model.Selector().GetHeap(slot);
        HexHeap* shown = level.GetSelectorHexHeap(slot);
        const std::vector<int> got = shown != nullptr ? shown->GetValues() : std::vector<int>{};
        if (got != want)
            Violation("selector slot " + std::to_string(slot) + " shows " + Tiles(got) +
                      ", the model holds " + Tiles(want));
    }
}

void Soak::Launch(GameDriver& driver) {
    App* app = App::Instance();
    if (app == nullptr) return;  // the main scene is not up yet
    HexLevel* shown = driver.Probe().Level();
    if (!mLaunched) {
        // Each run starts from the home screen, as a player's start of a level does: a level
        // still running (the end screen's own next one, a stalled one) is left for home first.
        const std::string screen = driver.Probe().Screen();
        if (screen != "HomePanel") {
            mHomeSince = -1.0;
            if (screen == "Loading" || driver.Now() < mNextAction) return;
            // Asked once; asked again only if no home screen came within a few seconds.
            if (mHomeAskedAt >= 0.0 && driver.Now() - mHomeAskedAt < 5.0) return;
            if (HexGame* game = App::hexGame()) game->DestroyAll();
            app->LoadHome();
            mHomeAskedAt = driver.Now();
            return;
        }
        // The home screen has stayed for a moment: no other navigation is on its way.
        if (mHomeSince < 0.0) mHomeSince = driver.Now();
        if (driver.Now() - mHomeSince < 2 * kActionPauseSeconds) return;
        mHomeAskedAt = -1.0;
        mHomeSince = -1.0;
        mCurrent = RunRecord{};
        mCurrent.run = mRun;
        mCurrent.level = LevelOfRun(mRun);
        mCurrent.seed = SeedOfRun(mSeed, mRun);
        // The home screen's Play starts the stored level.
        if (DataMgr* data = DataMgr::Instance) {
            data->SetLevel(mCurrent.level);
            // The soak's player can always buy the props it reaches for: a setup of the
            // player record, not a gain of the game's.
            if (mPropPlayer && data->GetCoin() < kRunCoins)
                data->AddCoin(kRunCoins - data->GetCoin());
        }
        Random::Shared().Seed(mCurrent.seed);
        if (!Tap(driver, "Btn_Play")) return;
        mLaunchedOver = shown;
        mLaunched = true;
        mLastAdvance = driver.Now();
        return;
    }
    const bool mine = shown != nullptr && shown != mLaunchedOver.Get() &&
                      shown->Model().Progress().curLevel == mCurrent.level;
    if (!mine) {
        if (driver.Now() - mLastAdvance >= kStallSeconds) {
            mPhase = Phase::Play;  // so that the record is kept
            Violation("level " + std::to_string(mCurrent.level) + " never came on screen");
            EndRun("stalled");
            mLaunched = false;
        }
        return;
    }
    mLevel = shown;
    mLaunched = false;
    mPhase = Phase::Play;
    mAudit.Attach(shown->Model());
    mRefused.clear();
    mQuietSince = -1.0;
    mLastAdvance = driver.Now();
    mReviveTaken = false;
}

bool Soak::ActOnScreens(GameDriver& driver) {
    if (driver.Now() < mNextAction) return false;
    const std::string screen = driver.Probe().Screen();
    if (screen == "Loading" || screen == "Game" || screen.empty() || screen == "CompanionBreak")
        return false;  // a video or advert ends by itself
    if (screen == "WinLayer") {
        EndRun("win");
        return Tap(driver, "Btn_Finish");
    }
    if (screen == "FailLayer") {
        EndRun("loss");
        return Tap(driver, "Btn_Replay");
    }
    if (screen == "ReviveLayer") {
        if (mPhase == Phase::Play && !mReviveTaken &&
            std::uniform_real_distribution<double>(0.0, 1.0)(mRng) < kReviveShare &&
            Tap(driver, "Btn_Video")) {
            mReviveTaken = true;
            ++mCurrent.revives;
            return true;
        }
        mReviveTaken = false;
        return Tap(driver, "Btn_Close");
    }
    if (screen == "CompanionShare") return Tap(driver, mReviveTaken ? "Copy" : "Cancel");
    if (screen == "CompanionDocument") return Tap(driver, "Close");
    if (screen == "HomePanel") return false;  // the next run is launched from here
    return Tap(driver, "Btn_Close");          // any other pop-up
}

bool Soak::DropOnce(GameDriver& driver, HexLevel& level) {
    HexLevelModel& model = level.Model();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    DropChoice choice;
    if (Quiet(level) && unit(mRng) < kBotShare) {
        if (ValidationBot* bot = BotFor(mCurrent.level)) choice = bot->ChooseDrop(model);
    }
    const auto refused = [this](int slot, Vector2Int cell) {
        for (const auto& [s, c] : mRefused)
            if (s == slot && c == cell) return true;
        return false;
    };
    if (choice.slot < 0 || refused(choice.slot, choice.cell)) {
        // A random offered heap on a random free Normal cell, of the pairs not refused yet.
        std::vector<std::pair<int, Vector2Int>> pairs;
        for (int s = 0; s < HexLevel::kSelectorCount; ++s) {
            if (!model.Selector().HasHeap(s)) continue;
            model.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& ground) {
                if (ground.IsNormalGround() && !model.HasHexHeap(cell.x, cell.y) &&
                    !model.IsCellReserved(cell) && !refused(s, cell))
                    pairs.emplace_back(s, cell);
            });
        }
        if (pairs.empty()) {
            mRefused.clear();  // the board changes under a moving path: try them all again
            return false;
        }
        const auto& pick =
            pairs[std::uniform_int_distribution<std::size_t>(0, pairs.size() - 1)(mRng)];
        choice.slot = pick.first;
        choice.cell = pick.second;
    }
    glm::vec2 from, to;
    if (!driver.Probe().SelectorHeapPoint(choice.slot, from) ||
        !driver.Probe().CellPoint(choice.cell, to))
        return false;
    const int before = mAudit.Drops();
    driver.Drag(from, to, kDragSteps);
    if (mAudit.Drops() == before) {
        // Refused (a running tutorial allows only the move it shows): not tried again until a
        // drop lands.
        mRefused.emplace_back(choice.slot, choice.cell);
        return false;
    }
    mRefused.clear();
    ++mCurrent.drops;
    mLastAdvance = driver.Now();
    if (mCurrent.drops > kMaxDrops) {
        Violation("level " + std::to_string(mCurrent.level) + " is not decided after " +
                  std::to_string(kMaxDrops) + " drops");
        EndRun("undecided");
    }
    return true;
}

void Soak::Play(GameDriver& driver, HexLevel& level) {
    if (driver.Probe().Screen() == "HomePanel" && mPhase == Phase::Play && mCurrent.drops == 0) {
        // A home screen asked for before the launch came over the level: launch again.
        mAudit.Detach();
        mPhase = Phase::Launch;
        return;
    }
    if (ActOnScreens(driver)) return;
    if (mPhase != Phase::Play) return;
    const LevelProgress& progress = level.Model().Progress();
    if (progress.gameWin || progress.gameFailed || progress.reviving) return;
    mReviveTaken = false;  // a revive, if one was taken, is over
    if (driver.Probe().Screen() != "Game") return;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (!Quiet(level)) {
        if (mQuietSince >= 0.0) {
            // The board started moving: now and then the next drop comes while it moves.
            mQuietSince = -1.0;
            mDropAt =
                unit(mRng) < kBusyDropShare ? driver.Now() + unit(mRng) * kBusyDropWait : -1.0;
        }
        if (mDropAt > 0.0 && driver.Now() >= mDropAt) {
            mDropAt = -1.0;
            DropOnce(driver, level);
        }
        return;
    }
    if (mQuietSince < 0.0) {
        // Quiet again: check, then drop at a random moment of the next kQuietDropWait.
        mQuietSince = driver.Now();
        CheckQuiet(level);
        mDropAt = driver.Now() + unit(mRng) * kQuietDropWait;
        return;
    }
    if (driver.Now() < mDropAt) return;
    if (mPropPlayer && unit(mRng) < kPropShare && mPropPlayer(driver, level, mRng)) {
        ++mCurrent.props;
        mLastAdvance = driver.Now();
        mQuietSince = -1.0;
        return;
    }
    if (DropOnce(driver, level)) {
        mQuietSince = -1.0;
        mDropAt = -1.0;
    } else {
        mDropAt = driver.Now() + kActionPauseSeconds;
    }
}

int Soak::Run(GameDriver& driver) {
    mLastAdvance = driver.Now();
    // The prop tutorials allow only the one blow, move or row they show and hold the board
    // until it is made; the soak's props are random and its drops too, so they are taken as
    // done and their levels are played as levels, props at random included (the tutorials and
    // the automatic player that follows them have tests of their own).
    TempLocalData::HasFinishTutorialHammer(true);
    TempLocalData::HasFinishTutorialMover(true);
    TempLocalData::HasFinishTutorialRefresher(true);
    while (mRun < mRuns) {
        if (!driver.Step(1)) return 1;  // the window was closed first
        if (mPhase != Phase::Play) {
            if (mPhase == Phase::Ended) {
                // Deal with the end screen (until it has gone), then launch the next run.
                const std::string screen = driver.Probe().Screen();
                ActOnScreens(driver);
                if ((screen == "Game" || screen == "HomePanel") && driver.Now() >= mNextAction)
                    mPhase = Phase::Launch;
                continue;
            }
            ActOnScreens(driver);
            Launch(driver);
            continue;
        }
        HexLevel* level = mLevel.Get();
        if (level == nullptr) {
            Violation("the level went while it was played");
            EndRun("stalled");
            continue;
        }
        Play(driver, *level);
        if (mPhase == Phase::Play && driver.Now() - mLastAdvance >= kStallSeconds) {
            Violation("nothing advanced for " + std::to_string(static_cast<int>(kStallSeconds)) +
                      " s on screen '" + driver.Probe().Screen() + "'");
            EndRun("stalled");
        }
    }
    return mViolationCount == 0 && driver.ErrorLines().empty() ? 0 : 1;
}

nlohmann::ordered_json Soak::Summary(GameDriver& driver) const {
    using json = nlohmann::ordered_json;
    int wins = 0, losses = 0, revives = 0, props = 0, maxDrops = 0;
    std::int64_t drops = 0;
    for (const RunRecord& r : mRecords) {
        wins += r.result == "win";
        losses += r.result == "loss";
        revives += r.revives;
        props += r.props;
        drops += r.drops;
        maxDrops = std::max(maxDrops, r.drops);
    }
    json findings = json::array();
    for (const Finding& f : mFindings)
        findings.push_back(
            {{"run", f.run}, {"level", f.level}, {"seed", f.seed}, {"what", f.what}});
    return json{{"runs", mRecords.size()},
                {"wins", wins},
                {"losses", losses},
                {"revives", revives},
                {"props", props},
                {"drops", drops},
                {"maxDrops", maxDrops},
                {"checks", mChecks},
                {"events", mEvents},
                {"violations", std::move(findings)},
                {"violationCount", mViolationCount},
                {"errors", driver.ErrorLines()}};
}

}  // namespace hex
