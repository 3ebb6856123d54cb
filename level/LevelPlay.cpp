/*
 * Runs whole levels on the live model without a scene, either to list the rows the generator deals
 * or to play until the game ends. A level is loaded into one bundle of cells, tables and tuning,
 * which is handed to a model that runs on a virtual clock and a seeded random source. Building has
 * to come before dealing or dropping, and during play the clock is pumped until idle before each
 * choice, so a chooser sees a settled board. A GameError raised while building, dealing or playing
 * is caught here and returned as false with its text in `error`.
 */
#include "level/LevelPlay.h"

#include "board/GameError.h"
#include "board/HexIndexCache.h"
#include "level/DifficuleInfo.h"
#include "level/HexLevelModel.h"
#include "level/LevelScheduler.h"
#include "level/TextResource.h"
#include "level/UniformRandom.h"
#include "level/ValueConfig.h"

namespace hex {
namespace {

// Ceiling for a game that is neither won nor lost. A run that reaches it ends normally, with `win`
// false and `drops` at 100000.
constexpr int kMaxDrops = 100000;

struct LoadedLevel {
    LevelData data;
    ValueConfig tables;
    LevelValueConfig config;
};

// Fills `out` for the file that a player's level number maps to. Level 181, for instance, plays
// file 11, so both the cells and the colour tables are those of level 11. On failure `out` may be
// partly filled.
bool Load(ITextResources& resources, int level, LoadedLevel& out, std::string& error) {
    if (level < 1) {
        error = "level " + std::to_string(level) + " is not a level number (1 or more)";
        return false;
    }
    const int real = CalculateLoadedLevel(level);
    if (!LoadLevelFile(resources, real, out.data, error)) return false;
    if (!LoadValueConfigFile(resources, out.tables, error)) return false;
    // The tables are indexed from zero while levels count from 1, so file 11 needs entry 10 in
    // both. GetConfig below takes the level number itself, not this index.
    const std::size_t i = static_cast<std::size_t>(real - 1);
    if (i >= out.tables.colorConfigs.size() || i >= out.tables.colorProbabilities.size()) {
        error = "\"cfgs/value\" has no colour table for level " + std::to_string(real);
        return false;
    }
    out.config = out.tables.GetConfig(real);
    return true;
}

// Builds the starting board; a level file the builder rejects (unknown propType, a heap off the
// board) comes back as an error.
bool Build(HexLevelModel& model, const LoadedLevel& loaded, std::string& error) {
    model.SetLevelData(loaded.data);
    model.SetLevelValueConfig(loaded.config);
    try {
        // The level data and colour configuration have to be set before this call, which builds
        // the board from them.
        model.DoInit();
    } catch (const GameError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace

bool DealRows(ITextResources& resources, int level, std::uint64_t seed, int rows, DealResult& out,
              std::string& error) {
    LoadedLevel loaded;
    if (!Load(resources, level, loaded, error)) return false;
    VirtualScheduler scheduler;
    SeededRandom random(seed);
    HexLevelModel model(scheduler, random);
    // The model keeps the player's number, not the file's: for level 181 this stays 181 although
    // file 11 is loaded.
    model.Progress().curLevel = level;
    if (!Build(model, loaded, error)) return false;
    try {
        for (int r = 0; r < rows; ++r) {
            // Emptying the selector first makes each round deal a full new row rather than meet
            // the previous one. The random source is not reseeded, so a row depends on the draws
            // made before it.
            model.Selector().Clear();
            model.GenSelectableHeaps(false);
            // Rows are appended to what `out` already holds, and those dealt before a GameError
            // stay there.
            out.rows.push_back(model.Selector().GetArray());
        }
    } catch (const GameError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Scores every pair of offered heap and free cell by the cell's neighbours. With matching
// neighbours whose top runs are 3 and 1 and one that mismatches, a cell gets 103 + 101 - 1 = 203.
// A hexagon has at most six neighbours, so mismatches can never outweigh a single match. Without
// an offered heap or a free cell the slot stays -1, which ends the play loop.
DropChoice ChooseGreedyDrop(const HexLevelModel& level) {
    DropChoice best;
    int bestScore = 0;
    const HexLevelModel::HeapDict& heaps = level.Heaps();
    for (int slot = 0; slot < HexSelectorModel::kCount; ++slot) {
        if (!level.Selector().HasHeap(slot)) continue;
        const int top = level.Selector().GetHeap(slot).back();
        level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
            if (!g.IsNormalGround() || heaps.Contains(cell)) return;
            int score = 0;
            for (const Vector2Int& n :
                 level.IndexCache().GetValidAroundIndexsFromCache(cell.x, cell.y)) {
                const HexHeapModel* h = heaps.Find(n);
                if (!h || h->values.empty()) continue;
                // A frozen neighbour costs a point even when its top colour matches.
                if (h->isFrozen() || h->values.back() != top)
                    score -= 1;
                else
                    score += 100 + h->GetTopCount();
            }
            // The slot test lets the first pair in even with a negative score; the strict
            // comparison then keeps the earlier pair on a tie.
            if (best.slot < 0 || score > bestScore) {
                best = {slot, cell};
                bestScore = score;
            }
        });
    }
    return best;
}

bool PlayModelToEnd(HexLevelModel& model, VirtualScheduler& scheduler, int level,
                    const std::function<DropChoice(HexLevelModel&)>& chooseDrop, PlayResult& out,
                    std::string& error) {
    // A reused result starts from zero. After a GameError only `drops` has been counted, since the
    // other fields are copied from the model at the end.
    out = PlayResult{};
    model.Progress().curLevel = level;
    try {
        model.DoInit();
        // The start sequence: the first row, then the difficulty verdict, then a first query.
        model.InitSelectors();
        DifficuleInfo difficulty;
        const DifficultyTuning tuning;
        const DifficultValue verdict = difficulty.CalculateDiffcultValue(level, tuning);
        model.SetDifficulty(verdict, difficulty, tuning);
        model.QueryAll();
        // Everything the first query set going has to finish before the loop reads the win and
        // fail flags or asks for a drop.
        scheduler.RunUntilIdle();

        while (!model.Progress().gameWin && !model.Progress().gameFailed && out.drops < kMaxDrops) {
            const DropChoice choice = chooseDrop(model);
            if (choice.slot < 0) break;  // no free cell although the level is not judged lost
            model.DropHeap(choice.slot, choice.cell);
            ++out.drops;
            scheduler.RunUntilIdle();
        }
    } catch (const GameError& e) {
        error = e.what();
        return false;
    }
    out.win = model.Progress().gameWin;
    out.rows = model.RowsDealt();
    out.score = model.Progress().curFinishedScore;
    out.frozenFreed = model.Progress().curFinishedFrozen;
    out.boardsOpened = model.Progress().curFinishedBrick;
    return true;
}

bool PlayLevel(ITextResources& resources, int level, std::uint64_t seed, PlayResult& out,
               std::string& error) {
    LoadedLevel loaded;
    if (!Load(resources, level, loaded, error)) return false;
    VirtualScheduler scheduler;
    SeededRandom random(seed);
    HexLevelModel model(scheduler, random);
    // Only the data is set here; PlayModelToEnd calls DoInit itself, so the board is not built
    // beforehand.
    model.SetLevelData(loaded.data);
    model.SetLevelValueConfig(loaded.config);
    return PlayModelToEnd(
        model, scheduler, level, [](HexLevelModel& m) { return ChooseGreedyDrop(m); }, out, error);
}

}  // namespace hex
