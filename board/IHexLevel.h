#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "board/HexIndexCache.h"
#include "board/StepInfo.h"
#include "board/Vector2Int.h"

namespace hex {

class HeapData;
class RulesState;

// The running level as the board rules see it: its cells and neighbour cache, snapshots of the
// live board, the queries of the selection policy, and the hooks of the merge cycle. The live
// board model implements it for the game and the tools; tests implement it with fakes.
//
// Each level holds the whole mutable state of the rules that run on it (Rules(): pools, search,
// driver), so levels, scratch levels and demonstration boards live side by side. Board
// snapshots and the search read neighbour lists and the Normal-cell count from the level their
// board belongs to. The neighbour cache is held here, not behind a virtual call, because the
// search reads it for every explored step.
class IHexLevel {
public:
    IHexLevel();
    // A level that takes over a rules state another level gave up (ReleaseRules); null makes a
    // fresh one.
    explicit IHexLevel(std::unique_ptr<RulesState>&& rules);
    virtual ~IHexLevel();
    IHexLevel(const IHexLevel&) = delete;
    IHexLevel& operator=(const IHexLevel&) = delete;

    // The rules state of this level (see board/RulesState.h).
    RulesState& Rules() { return *mRules; }
    const RulesState& Rules() const { return *mRules; }
    bool HasRules() const { return mRules != nullptr; }

    // Neighbour cache of the level's cells (built by CreateIndexCache).
    const HexIndexCache& IndexCache() const { return mIndexCache; }
    void CreateIndexCache(std::span<const Vector2Int> cells) {
        mIndexCache.CreateIndexCache(cells);
    }

    // --- Board queries ---------------------------------------------------------------------
    // Number of cells of kind Normal (free or not).
    virtual int GetNormalGroundCount() const = 0;
    // Tiles the board holds in steady play (its starting tiles and a few rows), 0 when
    // unknown. The search's board copies reserve their records' tiles from it.
    virtual std::size_t TileCount() const { return 0; }
    // Normal cells minus `recordCount` heaps: the free cells of a snapshot with that many heaps.
    int CalculateRestGridCount(int recordCount) const {
        return GetNormalGroundCount() - recordCount;
    }
    // Appends one record per heap on the board, in heap-registry order, each from this level's
    // Rules().records.CreateHeapData() (frozen heaps with their remaining hits).
    virtual void GetHeapDataListNoAlloc(std::vector<HeapData*>& result) = 0;
    // Valid neighbours of the cell that hold a frozen heap / that are wooden-board cells.
    virtual void GetAroundFrozenAndBoardCounts(int rowIndex, int colIndex, int& frozenCount,
                                               int& boardCount) = 0;
    int GetAroundFrozenAndBoardCount(int rowIndex, int colIndex) {
        int frozen = 0, boards = 0;
        GetAroundFrozenAndBoardCounts(rowIndex, colIndex, frozen, boards);
        return frozen + boards;
    }
    // True when no valid neighbour of the cell is a Normal cell without a heap.
    virtual bool IsAroundFull(Vector2Int from) = 0;
    // Appends the top colours of the heaps offered in the selector row, in slot order.
    virtual void GetSelectorTopValues(std::vector<int>& result) = 0;

    // --- The merge cycle -------------------------------------------------------------------
    // `moving` of the game controller: a chosen path is being played.
    virtual bool IsMoving() const = 0;
    // Starts a query over every unfrozen heap (Rules().alg.DoCheckAll over them, registry order).
    virtual void QueryAll() = 0;
    // Plays a chosen path (copies the steps; sets `moving`; ends by calling QueryAll).
    virtual void DoRun(std::span<const StepInfo> steps) = 0;
    // Performs every clear due on the live board; appends the cells where a clear happened.
    virtual void DoCheckDismiss(std::vector<Vector2Int>& dismissList) = 0;
    virtual void CheckDangerBreathAnim() = 0;
    virtual void CheckGame() = 0;
    virtual void UpdatePathCount(int pathCount) = 0;

    // --- Frame hooks (the host's frame loop) -------------------------------------------------
    // Calls `fn` once on the next frame; dropped if the level goes away first, except a
    // HexAlg::SearchSlice, which guards itself but needs the rules state alive when it runs (a
    // level that queues calls beyond its own life hands the state over, see ReleaseRules).
    virtual void RunNextFrame(std::function<void()> fn) = 0;
    // Calls `fn` once after `delaySeconds` of real (unscaled) time.
    virtual void DelayRun(double delaySeconds, std::function<void()> fn) = 0;

    // Gives up the rules state: to lend it to the next level built after this one, or to keep
    // it alive past this level while its scheduler may still run a queued search slice. Rules()
    // is invalid afterwards.
    std::unique_ptr<RulesState> ReleaseRules();

private:
    HexIndexCache mIndexCache;
    std::unique_ptr<RulesState> mRules;
};

}  // namespace hex
