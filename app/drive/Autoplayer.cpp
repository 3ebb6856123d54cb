#include "app/drive/Autoplayer.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/drive/GameDriver.h"
#include "app/drive/PropHand.h"
#include "engine/log/MyLog.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "gameplay/HexGame.h"
#include "gameplay/Tutorials.h"
#include "services/app/App.h"
#include "level/HexLevelModel.h"
#include "level/LevelPlay.h"
#include "level/TextResource.h"
#include "gameplay/HexGame.h"
#include "runtime/HexLevel.h"
#include "services/data/DataMgr.h"
#include "services/data/PropType.h"

namespace hex {

namespace {

constexpr double kStateSampleSeconds = 0.5;
constexpr int kHeadlessDragSteps = 4;  // a quick flick: one event a frame
constexpr int kWindowDragSteps = 18;   // about 0.3 s, so a watcher can follow the heap

int Coins() {
    return PropHand::Coins();
}

const char* PropName(PropChoice::Kind kind) {
    switch (kind) {
        case PropChoice::Kind::Hammer:
            return "hammer";
        case PropChoice::Kind::Move:
            return "move";
        case PropChoice::Kind::Swap:
            return "swap";
        case PropChoice::Kind::Refresher:
            return "refresher";
        case PropChoice::Kind::None:
            break;
    }
    return "none";
}

bool Busy(const HexLevel& level) {
    const HexLevelModel& model = level.Model();
    return model.IsBusy() || model.IsMoving() || level.IsPresentingStep();
}

}  // namespace

Autoplayer::Autoplayer(int levels, std::string dataDir)
    : mLevels(levels), mDataDir(std::move(dataDir)) {}

Autoplayer::~Autoplayer() = default;

int Autoplayer::FinishedCount() const {
    int n = 0;
    for (const LevelRecord& r : mRecords) n += !r.result.empty();
    return n;
}

ValidationBot* Autoplayer::BotFor(int level) {
    auto it = mBots.find(level);
    if (it != mBots.end()) return it->second.get();
    FolderTextResources resources(mDataDir);
    std::string error;
    if (mTables == nullptr) {
        auto tables = std::make_unique<ValueConfig>();
        if (!LoadValueConfigFile(resources, *tables, error)) {
            MyLog::Error("autoplay: the colour tables do not read (" + error +
                         "); choosing drops greedily");
            mBots[level] = nullptr;
            return nullptr;
        }
        mTables = std::move(tables);
    }
    BotLevelContent content;
    std::unique_ptr<ValidationBot> bot;
    if (LoadBotLevelContent(resources, level, *mTables, content, error))
        bot = std::make_unique<ValidationBot>(content.colours, content.probabilities);
    else
        MyLog::Error("autoplay: level " + std::to_string(level) + " (" + error +
                     "); choosing drops greedily");
    ValidationBot* raw = bot.get();
    mBots[level] = std::move(bot);
    return raw;
}

void Autoplayer::CloseRecord() {
    if (!mRecordOpen) return;
    LevelRecord& r = mRecords.back();
    if (r.result.empty()) r.result = "loss";  // left without a decision (counts as not won)
    r.coins = Coins() - r.coinsAtStart;
    mRecordOpen = false;
}

void Autoplayer::Observe(GameDriver& driver) {
    HexLevel* level = driver.Probe().Level();
    if (level != nullptr && level != mLevel.Get()) {
        // A level came on screen: the one before it is over.
        if (mRecordOpen) CloseRecord();
        mLevel = level;
        mQuietSince = driver.Now();
        mRefused.clear();
        mPropsThisDrop = 0;
        if (FinishedCount() < mLevels) {
            LevelRecord r;
            r.level = level->Model().Progress().curLevel;
            r.coinsAtStart = Coins();
            mRecords.push_back(r);
            mRecordOpen = true;
        }
    }
    if (!mRecordOpen || level == nullptr || level != mLevel.Get()) return;
    LevelRecord& r = mRecords.back();
    if (!r.result.empty()) return;
    const LevelProgress& progress = level->Model().Progress();
    if (progress.gameWin)
        r.result = "win";
    else if (progress.gameFailed && !progress.reviving)
        r.result = "loss";  // the revive offer is declined
}

bool Autoplayer::Tap(GameDriver& driver, const std::vector<const char*>& names) {
    for (const char* name : names) {
        if (Selectable* control = UiQuery::FindTappable(driver.GetScene(), name)) {
            driver.Tap(UiQuery::TapPoint(*control));
            return true;
        }
    }
    return false;
}

bool Autoplayer::ActOnScreens(GameDriver& driver) {
    if (driver.Now() < mNextAction) return false;
    const std::string screen = driver.Probe().Screen();
    bool tapped = false;
    HexGame* game = App::hexGame();
    // A running tutorial leads, over the prop panels it opens too.
    const bool companion = screen.rfind("Companion", 0) == 0;
    if (game != nullptr && game->ActiveTutorial() != nullptr && screen != "Loading" && !companion) {
        tapped = FollowTutorial(driver);
    } else if (screen == "Loading" || screen == "Game" || screen.empty()) {
        return false;
    } else if (screen == "WinLayer") {
        tapped = Tap(driver, {"Btn_Finish"});  // the plain award
    } else if (screen == "SkinAwardDialog") {
        tapped = Tap(driver, {"Btn_Claim"});  // the skin is kept, the applied one stays
    } else if (screen == "ReviveLayer") {
        tapped = Tap(driver, {"Btn_Close"});  // give up
    } else if (screen == "FailLayer") {
        tapped = Tap(driver, {"Btn_Replay"});
    } else if (screen == "CompanionBreak") {
        return false;  // an advert closes by itself; the player starts no video
    } else if (screen == "CompanionShare") {
        tapped = Tap(driver, {"Cancel"});
    } else if (screen == "CompanionDocument") {
        tapped = Tap(driver, {"Close"});
    } else if (screen == "PropDialog" || screen == "HammerUse" || screen == "MoverUse") {
        return ActOnPropScreen(driver, screen);
    } else if (screen == "HomePanel") {
        tapped = Tap(driver, {"Btn_Play", "PlayButton", "开始游戏"});
    } else {
        tapped = Tap(driver, {"Btn_Close"});  // any other pop-up
    }
    if (tapped) mNextAction = driver.Now() + kActionPauseSeconds;
    return tapped;
}

bool Autoplayer::FollowTutorial(GameDriver& driver) {
    HexGame* game = App::hexGame();
    HexLevel* level = driver.Probe().Level();
    TutorialOverlay* overlay = game != nullptr ? game->ActiveTutorial() : nullptr;
    if (overlay == nullptr || level == nullptr) return false;
    const TutorialHint hint = overlay->Hint();
    const int step = overlay->tutorialIndex;
    const bool placing = dynamic_cast<TutorialPanel_1*>(overlay) != nullptr;
    switch (hint.kind) {
        case TutorialHint::Kind::None:
            return false;
        case TutorialHint::Kind::Tap:
            driver.Tap(hint.from);
            return true;
        case TutorialHint::Kind::Drag:
            driver.Drag(hint.from, hint.to, mWindowed ? kWindowDragSteps : kHeadlessDragSteps);
            break;
    }
    // A heap the first tutorial placed is a drop of the level like any other.
    const bool advanced = game->ActiveTutorial() != overlay || overlay->tutorialIndex != step;
    if (placing && advanced && mRecordOpen && mLevel.Get() == level) {
        ++mRecords.back().drops;
        mRefused.clear();
        const Vector2Int cell =
            TutorialPanel_1::kTutorialVector2IntArr[static_cast<std::size_t>(step)];
        MyLog::Info("autoplay: drop " + std::to_string(step) + " " + std::to_string(cell.x) + " " +
                    std::to_string(cell.y));
    }
    mQuietSince = driver.Now();
    return true;
}

bool Autoplayer::TryDrop(GameDriver& driver, HexLevel& level) {
    HexLevelModel& model = level.Model();
    const LevelProgress& progress = model.Progress();
    if (progress.gameWin || progress.gameFailed || progress.reviving) return false;
    if (driver.Probe().Screen() != "Game") return false;
    if (HexGame* game = App::hexGame(); game != nullptr && game->ActiveTutorial() != nullptr)
        return false;  // the tutorial's hand decides the drop
    // A board still moving, or a selector row still sliding in, is not settled.
    std::array<glm::vec2, HexLevel::kSelectorCount> offered;
    for (int slot = 0; slot < HexLevel::kSelectorCount; ++slot) {
        if (!driver.Probe().SelectorHeapPoint(slot, offered[static_cast<std::size_t>(slot)]))
            offered[static_cast<std::size_t>(slot)] = glm::vec2(-1.0f);
    }
    const bool rowMoved = offered != mOffered;
    mOffered = offered;
    if (Busy(level) || rowMoved) {
        mQuietSince = driver.Now();
        return false;
    }
    if (driver.Now() - mQuietSince < kSettleSeconds) return false;
    if (TryProp(driver, level)) return false;

    const DropChoice choice = NextDrop(level);
    if (choice.slot < 0) return false;  // nothing offered or no free cell: the level judges
    glm::vec2 from, to;
    if (!driver.Probe().SelectorHeapPoint(choice.slot, from) ||
        !driver.Probe().CellPoint(choice.cell, to))
        return false;
    driver.Drag(from, to, mWindowed ? kWindowDragSteps : kHeadlessDragSteps);
    mQuietSince = driver.Now();
    // A heap standing on the cell right after the release is the drop (a run takes longer than
    // a frame to leave it).
    HexLevel* now = driver.Probe().Level();
    if (now == &level && level.Model().HasHexHeap(choice.cell.x, choice.cell.y) && mRecordOpen &&
        mLevel.Get() == &level) {
        ++mRecords.back().drops;
        mRefused.clear();
        mPropsThisDrop = 0;
        // The same line as a script command, so a played level can be replayed by a script.
        MyLog::Info("autoplay: drop " + std::to_string(choice.slot) + " " +
                    std::to_string(choice.cell.x) + " " + std::to_string(choice.cell.y));
        return true;
    }
    mRefused.emplace_back(choice.slot, choice.cell);
    return false;
}

bool Autoplayer::TryProp(GameDriver& driver, HexLevel& level) {
    if (driver.Now() < mNextAction) return false;
    HexGame* game = HexGame::Instance();
    if (game == nullptr || game->IsTutorialLevel1() || game->IsHammerTutorial() ||
        game->IsMoverTutorial())
        return false;
    if (mPropsThisDrop >= PropBot::kMaxPropsPerDrop) return false;
    const std::array<bool, 3> available{PropHand::Available(0), PropHand::Available(1),
                                        PropHand::Available(2)};
    const PropChoice choice = PropBot::Choose(level.Model(), available);
    if (choice.kind == PropChoice::Kind::None) return false;
    ++mPropsThisDrop;  // counted once tried, so a prop the game refuses is not tried forever
    const bool cells = choice.kind != PropChoice::Kind::Refresher;
    const bool target =
        choice.kind == PropChoice::Kind::Move || choice.kind == PropChoice::Kind::Swap;
    MyLog::Info(std::string("autoplay: prop ") + PropName(choice.kind) +
                (cells ? " " + std::to_string(choice.from.x) + " " + std::to_string(choice.from.y)
                       : std::string()) +
                (target ? " " + std::to_string(choice.to.x) + " " + std::to_string(choice.to.y)
                        : std::string()));
    // The hand presses the button, buys one with coins when none is left and works the panel,
    // stepping the game until the prop is over.
    if (mHand.Use(driver, choice) && mRecordOpen && mLevel.Get() == &level) ++mRecords.back().props;
    mQuietSince = driver.Now();
    mNextAction = driver.Now() + kActionPauseSeconds;
    return true;
}

bool Autoplayer::ActOnPropScreen(GameDriver& driver, const std::string& screen) {
    // The hand works the dialog and the panels of the props it uses; one showing now is not
    // the automatic player's (a prop button pressed by a tutorial's end, a stray press): closed.
    (void)screen;
    const bool tapped = Tap(driver, {"Btn_Close"});
    if (tapped) mNextAction = driver.Now() + kActionPauseSeconds;
    return tapped;
}

bool Autoplayer::Refused(int slot, Vector2Int cell) const {
    for (const auto& [s, c] : mRefused) {
        if (s == slot && c == cell) return true;
    }
    return false;
}

DropChoice Autoplayer::NextDrop(HexLevel& level) {
    HexLevelModel& model = level.Model();
    DropChoice choice;
    if (ValidationBot* bot = BotFor(model.Progress().curLevel))
        choice = bot->ChooseDrop(model);
    else
        choice = ChooseGreedyDrop(model);
    if (choice.slot < 0 || !Refused(choice.slot, choice.cell)) return choice;
    for (int slot = 0; slot < HexLevel::kSelectorCount; ++slot) {
        if (!model.Selector().HasHeap(slot)) continue;
        DropChoice found;
        model.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& ground) {
            if (found.slot >= 0 || !ground.IsNormalGround() || model.HasHexHeap(cell.x, cell.y) ||
                Refused(slot, cell))
                return;
            found.slot = slot;
            found.cell = cell;
        });
        if (found.slot >= 0) return found;
    }
    return DropChoice{};
}

int Autoplayer::Run(GameDriver& driver) {
    mWindowed = !driver.Headless();
    mHand.SetDragSteps(mWindowed ? kWindowDragSteps : kHeadlessDragSteps);
    // The game advances when it shows a state it has not shown for kStallSeconds, or a drop
    // lands, or a level is decided; going round in circles (a level that fails to open and
    // returns home, again and again) is not advancing.
    std::unordered_map<std::size_t, double> seen;  // hash of a state -> when it last showed
    double lastAdvance = driver.Now();
    int lastMark = 0;
    double nextSample = driver.Now();
    double finishStart = -1.0;
    while (driver.Step(1)) {
        const HexLevel* before = mLevel.Get();
        Observe(driver);
        if (FinishedCount() >= mLevels) {
            if (finishStart < 0.0) finishStart = driver.Now();
            // The last level is over: deal with its end screen, then stop once the game has
            // moved on (the next level or the home screen) or nothing more comes.
            const HexLevel* level = driver.Probe().Level();
            if ((level != nullptr && level != before && before != nullptr) ||
                driver.Probe().Screen() == "HomePanel" ||
                driver.Now() - finishStart >= kFinishSeconds)
                break;
            ActOnScreens(driver);
            continue;
        }
        if (!ActOnScreens(driver)) {
            if (HexLevel* level = driver.Probe().Level()) TryDrop(driver, *level);
        }
        if (driver.Now() >= nextSample) {
            nextSample = driver.Now() + kStateSampleSeconds;
            nlohmann::ordered_json state = driver.Probe().State();
            state.erase("texts");
            const std::size_t hash = std::hash<std::string>{}(state.dump());
            const double now = driver.Now();
            const auto it = seen.find(hash);
            const bool fresh = it == seen.end() || now - it->second >= kStallSeconds;
            seen[hash] = now;
            if (seen.size() > 4096) {
                std::erase_if(
                    seen, [now](const auto& entry) { return now - entry.second >= kStallSeconds; });
            }
            int mark = FinishedCount();
            for (const LevelRecord& r : mRecords) mark += r.drops;
            if (fresh || mark != lastMark) {
                lastMark = mark;
                lastAdvance = now;
            } else if (now - lastAdvance >= kStallSeconds) {
                std::fprintf(
                    stderr,
                    "hexgame: autoplay: the game stopped advancing (nothing new for %.0f s "
                    "on screen '%s')\n",
                    kStallSeconds, driver.Probe().Screen().c_str());
                CloseRecord();
                return 1;
            }
        }
    }
    CloseRecord();
    return 0;
}

nlohmann::ordered_json Autoplayer::Summary(GameDriver& driver) const {
    using json = nlohmann::ordered_json;
    json levels = json::array();
    for (const LevelRecord& r : mRecords) {
        levels.push_back({{"level", r.level},
                          {"result", r.result.empty() ? "loss" : r.result},
                          {"drops", r.drops},
                          {"coins", r.coins},
                          {"props", r.props}});
    }
    const DataMgr* data = DataMgr::Instance;
    json summary = {{"levels", std::move(levels)},
                    {"level", data != nullptr ? json(data->GetLevel()) : json(nullptr)},
                    {"coins", data != nullptr ? json(data->GetCoin()) : json(nullptr)}};
    if (data != nullptr) {
        summary["props"] = {{"hammer", data->GetPropCount(PropType::Hammer)},
                            {"mover", data->GetPropCount(PropType::Mover)},
                            {"refresher", data->GetPropCount(PropType::Refresher)}};
    } else {
        summary["props"] = nullptr;
    }
    summary["errors"] = driver.ErrorLines();
    return summary;
}

}  // namespace hex
