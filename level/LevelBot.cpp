#include "level/LevelBot.h"

#include <bit>
#include <unordered_map>

#include "board/GameError.h"
#include "board/HeapData.h"
#include "board/HexAlg.h"
#include "board/RulesState.h"
#include "level/DifficuleInfo.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/PropBot.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"

namespace hex {
namespace {

constexpr double kWinValue = 1e12;
constexpr double kLossValue = -1e12;
constexpr std::uint64_t kScratchSeed = 0x5eed;

// The level's cells in registry order with their valid neighbours by index. Cells never appear
// or disappear during a level, so this holds for the live level and every scratch copy of it.
struct Geometry {
    std::vector<Vector2Int> cells;
    std::vector<std::vector<int>> around;
};

Geometry BuildGeometry(const HexLevelModel& level) {
    Geometry g;
    level.Grounds().ForEach(
        [&](const Vector2Int& cell, const HexGroundModel&) { g.cells.push_back(cell); });
    std::unordered_map<Vector2Int, int, Vector2IntHash> index;
    for (std::size_t i = 0; i < g.cells.size(); ++i) index.emplace(g.cells[i], static_cast<int>(i));
    g.around.resize(g.cells.size());
    for (std::size_t i = 0; i < g.cells.size(); ++i)
        for (const Vector2Int& n :
             level.IndexCache().GetValidAroundIndexsFromCache(g.cells[i].x, g.cells[i].y))
            g.around[i].push_back(index.at(n));
    return g;
}

// A board as the score reads it, by cell index. Heap lists point into the level they were read
// from (or at a candidate heap), so a view lives no longer than that level stays unchanged.
struct BoardView {
    std::vector<GroundType> type;
    std::vector<int> value;
    std::vector<const std::vector<int>*> heap;
    std::vector<int> ice;  // ice layers left, 0 for a free heap
    int score = 0;
    int frozenFreed = 0;
    int boardsOpened = 0;
    bool win = false;
    bool failed = false;
};

void ReadView(const HexLevelModel& level, const Geometry& g, BoardView& v) {
    const std::size_t n = g.cells.size();
    v.type.resize(n);
    v.value.resize(n);
    v.heap.assign(n, nullptr);
    v.ice.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const HexGroundModel* ground = level.GetHexGround(g.cells[i]);
        v.type[i] = ground->mGroundType;
        v.value[i] = ground->mValue;
        if (const HexHeapModel* h = level.GetHexHeap(g.cells[i].x, g.cells[i].y);
            h && !h->values.empty()) {
            v.heap[i] = &h->values;
            v.ice[i] = h->isFrozen() ? h->mFrozenRestCount : 0;
        }
    }
    const LevelProgress& p = level.Progress();
    v.score = p.curFinishedScore;
    v.frozenFreed = p.curFinishedFrozen;
    v.boardsOpened = p.curFinishedBrick;
    v.win = p.gameWin;
    v.failed = p.gameFailed;
}

int RunCount(const std::vector<int>& heap) {
    int runs = 1;
    for (std::size_t i = 1; i < heap.size(); ++i) runs += heap[i] != heap[i - 1];
    return runs;
}

struct Totals {
    int boardHits = 0;  // boards left on all Board cells
    int iceLayers = 0;  // ice layers left on all heaps
};

Totals CountObstacles(const BoardView& v) {
    Totals t;
    for (std::size_t i = 0; i < v.type.size(); ++i) {
        if (v.type[i] == GroundType::Board) t.boardHits += v.value[i];
        t.iceLayers += v.ice[i];
    }
    return t;
}

// The score of a settled board against the board before the drop (`before`, `beforeTotals`).
double Evaluate(const Geometry& g, const BoardView& v, const BoardView& before,
                const Totals& beforeTotals, const TargetInfo& target,
                const std::vector<const std::vector<int>*>& remaining, const BotWeights& w) {
    if (v.win) return kWinValue;
    const std::size_t n = g.cells.size();
    int freeCells = 0;
    unsigned reach = 0;  // top colours of free heaps standing next to a free cell
    for (std::size_t i = 0; i < n; ++i) {
        if (v.type[i] != GroundType::Normal || v.heap[i]) continue;
        ++freeCells;
        for (int a : g.around[i]) {
            const auto ai = static_cast<std::size_t>(a);
            if (v.heap[ai] && v.ice[ai] == 0) reach |= 1u << v.heap[ai]->back();
        }
    }
    if (v.failed || freeCells == 0) return kLossValue;

    double s = 0;
    const int cleared = v.score - before.score;
    s += w.clearedTile * cleared;
    if (target.score > before.score)
        s += w.targetTile * std::min(cleared, target.score - before.score);

    const Totals now = CountObstacles(v);
    const double boardScale = target.board > v.boardsOpened ? 1.0 : 0.3;
    s += boardScale * (w.boardOpened * (v.boardsOpened - before.boardsOpened) +
                       w.boardHit * (beforeTotals.boardHits - now.boardHits));
    const double iceScale = target.frozen > v.frozenFreed ? 1.0 : 0.3;
    s += iceScale * (w.iceFreed * (v.frozenFreed - before.frozenFreed) +
                     w.iceHit * (beforeTotals.iceLayers - now.iceLayers));

    s += w.freeCell * freeCells;
    if (freeCells < BotWeights::kRoomyCells) {
        const int missing = BotWeights::kRoomyCells - freeCells;
        s -= w.crampedCell * missing * missing;
    }

    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<int>* h = v.heap[i];
        if (!h) continue;
        const int top = TopRunCount(*h);
        s -= w.mixedRun * (RunCount(*h) - 1);
        s -= w.buriedTile * (static_cast<int>(h->size()) - top);
        if (v.ice[i] == 0) s += w.topRun * std::min(top, kDismissThreshold - 1);
    }

    s += w.colourReach * std::popcount(reach);
    for (const std::vector<int>* h : remaining)
        if (reach & (1u << h->back())) s += w.fittingHeap;
    return s;
}

// Drops the heap of `slot` on `cell` in a scratch copy of the idle live level (cells with their
// kinds and values, heaps in registry order with their ice, the selector row, the progress and
// the drop history) and lets the board rules settle it; `score` reads the settled board while
// the scratch level still exists. Scratch rows come from the bot's own copy of the tables with
// difficulty Keep, so nothing is written into a table. The scratch level runs on the bot's own
// rules state (`rules`, passed from one scratch level to the next): the live level is not
// touched.
template <class Score>
void SettleInScratch(HexLevelModel& live, int slot, Vector2Int cell, const DropList& liveDrops,
                     ColorItemConfig& colours, std::vector<ColorProbability>& probabilities,
                     const Geometry& g, std::unique_ptr<RulesState>& rules, BoardView& settled,
                     Score&& score) {
    VirtualScheduler scheduler;
    SeededRandom random(kScratchSeed);
    HexLevelModel scratch(scheduler, random, std::move(rules));
    LevelData data;
    data.target = live.GetTargetInfo();
    scratch.SetLevelData(std::move(data));
    live.Grounds().ForEach([&](const Vector2Int& c, const HexGroundModel& ground) {
        scratch.CreateGround({c.x, c.y, static_cast<int>(ground.mGroundType), ground.mValue});
    });
    live.Heaps().ForEach([&](const Vector2Int& c, const HexHeapModel& h) {
        scratch.PlaceHeap(c.x, c.y, h.values, h.isFrozen() ? h.mFrozenRestCount : 0);
    });
    const auto& slots = live.Selector().GetArray();
    for (int s = 0; s < HexSelectorModel::kCount; ++s)
        scratch.Selector().SetHeap(s, slots[static_cast<std::size_t>(s)]);
    scratch.SetLevelValueConfig({&colours, &probabilities});
    scratch.mSelectorAppearedCount = live.mSelectorAppearedCount;
    scratch.mBecomeEasyUsed = live.mBecomeEasyUsed;
    scratch.FinishBuild();
    scratch.Progress() = live.Progress();
    scratch.Progress().difficuleValue = DifficultValue::Keep;
    scratch.Rules().alg.mDropList = liveDrops;

    scratch.DropHeap(slot, cell);
    scheduler.RunUntilIdle();
    ReadView(scratch, g, settled);
    score(static_cast<const BoardView&>(settled));
    rules = scratch.ReleaseRules();  // warm pools for the next scratch level
}

}  // namespace

bool LoadBotLevelContent(ITextResources& resources, int level, const ValueConfig& tables,
                         BotLevelContent& out, std::string& error) {
    if (level < 1) {
        error = "level " + std::to_string(level) + " is not a level number (1 or more)";
        return false;
    }
    const int real = CalculateLoadedLevel(level);
    if (!LoadLevelFile(resources, real, out.data, error)) return false;
    const std::size_t i = static_cast<std::size_t>(real - 1);
    if (i >= tables.colorConfigs.size() || i >= tables.colorProbabilities.size()) {
        error = "\"cfgs/value\" has no colour table for level " + std::to_string(real);
        return false;
    }
    out.level = level;
    out.colours = tables.colorConfigs[i];
    out.probabilities = tables.colorProbabilities[i];
    return true;
}

ValidationBot::ValidationBot(const ColorItemConfig& colours,
                             const std::vector<ColorProbability>& probabilities,
                             const BotWeights& weights)
    : mColours(colours), mProbabilities(probabilities), mWeights(weights) {}

ValidationBot::~ValidationBot() = default;

DropChoice ValidationBot::ChooseDrop(HexLevelModel& live) {
    DropChoice best;
    const auto& slots = live.Selector().GetArray();
    if (live.Selector().GetValidCount() == 0) return best;

    const Geometry g = BuildGeometry(live);
    BoardView before;
    ReadView(live, g, before);
    const Totals beforeTotals = CountObstacles(before);
    const TargetInfo target = live.GetTargetInfo();
    const DropList& liveDrops = live.Rules().alg.mDropList;

    BoardView placed = before;  // the live board with one candidate heap put down, nothing else
    BoardView settled;
    std::vector<const std::vector<int>*> remaining;
    double bestValue = 0;

    for (int slot = 0; slot < HexSelectorModel::kCount; ++slot) {
        const std::vector<int>& heap = slots[static_cast<std::size_t>(slot)];
        if (heap.empty()) continue;
        bool seen = false;
        for (int earlier = 0; earlier < slot; ++earlier)
            seen = seen || slots[static_cast<std::size_t>(earlier)] == heap;
        if (seen) continue;  // an equal heap in an earlier slot settles the same way
        remaining.clear();
        for (int other = 0; other < HexSelectorModel::kCount; ++other)
            if (other != slot && !slots[static_cast<std::size_t>(other)].empty())
                remaining.push_back(&slots[static_cast<std::size_t>(other)]);
        const bool clearsAlone = TopRunCount(heap) >= kDismissThreshold;

        for (std::size_t i = 0; i < g.cells.size(); ++i) {
            if (before.type[i] != GroundType::Normal || before.heap[i]) continue;
            bool merges = clearsAlone;
            for (int a : g.around[i]) {
                const auto ai = static_cast<std::size_t>(a);
                merges = merges || (before.heap[ai] && before.ice[ai] == 0 &&
                                    before.heap[ai]->back() == heap.back());
            }

            double value = 0;
            if (!merges) {
                // Nothing can move or clear: the settled board is the live one plus this heap.
                placed.heap[i] = &heap;
                value = Evaluate(g, placed, before, beforeTotals, target, remaining, mWeights);
                placed.heap[i] = nullptr;
            } else {
                SettleInScratch(live, slot, g.cells[i], liveDrops, mColours, mProbabilities, g,
                                mScratchRules, settled, [&](const BoardView& v) {
                                    value = Evaluate(g, v, before, beforeTotals, target, remaining,
                                                     mWeights);
                                });
            }
            if (best.slot < 0 || value > bestValue) {
                best = {slot, g.cells[i]};
                bestValue = value;
            }
        }
    }
    return best;
}

bool PlayLevelWithBot(const BotLevelContent& content, std::uint64_t seed, PlayResult& out,
                      std::string& error, const BotWeights& weights) {
    // Harder rows write into the table entries; every play starts from the tables as loaded.
    ColorItemConfig colours = content.colours;
    std::vector<ColorProbability> probabilities = content.probabilities;
    VirtualScheduler scheduler;
    SeededRandom random(seed);
    HexLevelModel model(scheduler, random);
    model.SetLevelData(content.data);
    model.SetLevelValueConfig({&colours, &probabilities});
    ValidationBot bot(content.colours, content.probabilities, weights);
    return PlayModelToEnd(
        model, scheduler, content.level, [&bot](HexLevelModel& m) { return bot.ChooseDrop(m); },
        out, error);
}

bool PlayLevelWithBotAndProps(const BotLevelContent& content, std::uint64_t seed,
                              PropWallet& wallet, PlayResult& out, std::string& error,
                              const BotWeights& weights) {
    ColorItemConfig colours = content.colours;
    std::vector<ColorProbability> probabilities = content.probabilities;
    VirtualScheduler scheduler;
    SeededRandom random(seed);
    HexLevelModel model(scheduler, random);
    model.SetLevelData(content.data);
    model.SetLevelValueConfig({&colours, &probabilities});
    ValidationBot bot(content.colours, content.probabilities, weights);
    auto choose = [&](HexLevelModel& m) {
        for (int n = 0; n < PropBot::kMaxPropsPerDrop; ++n) {
            const std::array<bool, 3> available{wallet.CanHave(0), wallet.CanHave(1),
                                                wallet.CanHave(2)};
            const PropChoice prop = PropBot::Choose(m, available);
            if (prop.kind == PropChoice::Kind::None || !wallet.Take(prop.PropIndex())) break;
            PropBot::Apply(m, prop);
            scheduler.RunUntilIdle();
            if (m.Progress().gameWin || m.Progress().gameFailed) return DropChoice{};
        }
        return bot.ChooseDrop(m);
    };
    return PlayModelToEnd(model, scheduler, content.level, choose, out, error);
}

}  // namespace hex
