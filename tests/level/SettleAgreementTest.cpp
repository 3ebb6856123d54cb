// The settle cycle of the live board model against a plain re-implementation: the reference
// below calls the search and the policy directly in a loop (no scheduler, no events, no path
// player), keeps its own slot-ordered registries, and does the clear pass and its crediting in a
// few lines. Both must agree on thousands of random boards, move for move.

#include <gtest/gtest.h>

#include <optional>

#include "board/HeapData.h"
#include "board/IHexLevel.h"
#include "board/HexAlg.h"
#include "board/HexAlgAsync.h"
#include "board/RulesState.h"
#include "board/ObjCache.h"
#include "board/RubbishMgr.h"
#include "board/StepSet.h"
#include "level/LevelSettle.h"
#include "LevelTestSupport.h"

namespace hex {
namespace {

// Entries in slots; a new key takes the most recently freed slot.
template <class V>
struct Registry {
    // Removed entries leave empty slots behind, so the indices in freed stay valid and iteration
    // follows slot order, not insertion order.
    std::vector<std::optional<std::pair<Vector2Int, V>>> slots;
    // Used as a stack: after slots 2 and then 5 are freed, the next new key takes 5 and the one
    // after it 2.
    std::vector<std::size_t> freed;

    // Null when the key is absent. The pointer leads into slots, so a Set that appends can
    // invalidate it.
    V* Find(Vector2Int k) {
        for (auto& s : slots)
            if (s && s->first == k) return &s->second;
        return nullptr;
    }
    // Overwriting a key keeps its slot, and with it its place in the iteration order that the
    // final comparison checks.
    void Set(Vector2Int k, V v) {
        if (V* e = Find(k)) {
            *e = std::move(v);
            return;
        }
        if (!freed.empty()) {
            slots[freed.back()].emplace(k, std::move(v));
            freed.pop_back();
        } else {
            slots.emplace_back(std::in_place, k, std::move(v));
        }
    }
    void Remove(Vector2Int k) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] && slots[i]->first == k) {
                slots[i].reset();
                freed.push_back(i);
                return;
            }
    }
    template <class F>
    void Each(F f) {
        // The callback may change values in place but must not add keys, since growing slots would
        // break this loop.
        for (auto& s : slots)
            if (s) f(s->first, s->second);
    }
};

struct RefCell {
    // For type 4, value counts the neighbouring clears left before the cell becomes {1, 1}; for
    // type 3 it is the score at which that happens.
    int type, value;
};
struct RefHeap {
    // Bottom to top: back() is the top tile, and moves and clears work on the run of equal values
    // that ends there.
    std::vector<int> values;
    // Neighbouring clears still needed to free the heap; above zero it is not used as a search
    // start.
    int frozen;
};

class ReferenceLevel : public IHexLevel {
public:
    Registry<RefCell> cells;
    Registry<RefHeap> heaps;
    std::array<std::vector<int>, 3> selector;
    int score = 0, frozenFreed = 0, boardsOpened = 0;
    std::vector<StepInfo> moves;
    std::vector<SettleClear> clears;

    explicit ReferenceLevel(const SettleInput& in) {
        std::vector<Vector2Int> keys;
        for (const GroundData& g : in.grounds) {
            // Types 1 and 2 start with value 1 whatever the input says, which shows in the final
            // ground comparison: a type 2 cell given as 0 ends as 1.
            const bool plain = g.type == 1 || g.type == 2;
            cells.Set({g.x, g.y}, {g.type, plain ? 1 : g.value});
            keys.push_back({g.x, g.y});
        }
        for (const SettleHeap& h : in.heaps) heaps.Set({h.x, h.y}, {h.values, h.frozen});
        selector = in.selector;
        score = in.score;
        // Around reads this cache, so it has to be built before the first search or clear pass.
        CreateIndexCache(keys);
    }

    // Callers dereference cells.Find for each neighbour without a check, so every key returned
    // here must have a cell.
    std::span<const Vector2Int> Around(Vector2Int c) const {
        return IndexCache().GetValidAroundIndexsFromCache(c.x, c.y);
    }

    int GetNormalGroundCount() const override {
        int n = 0;
        // Each has no const form; the cast is harmless because the callback only counts.
        const_cast<ReferenceLevel*>(this)->cells.Each(
            [&](Vector2Int, RefCell& c) { n += c.type == 1; });
        return n;
    }
    // Frozen heaps are listed too. The records are taken from the rules' pool, and whoever asks
    // for the list has to put them back, as Query does.
    void GetHeapDataListNoAlloc(std::vector<HeapData*>& out) override {
        heaps.Each([&](Vector2Int k, RefHeap& h) {
            HeapData* d = Rules().records.CreateHeapData();
            d->rowIndex = k.x, d->columnIndex = k.y, d->frozenRestCount = h.frozen;
            d->values.assign(h.values.begin(), h.values.end());
            out.push_back(d);
        });
    }
    void GetAroundFrozenAndBoardCounts(int r, int c, int& frozen, int& boards) override {
        frozen = boards = 0;
        for (Vector2Int n : Around({r, c})) {
            boards += cells.Find(n)->type == 4;
            if (RefHeap* h = heaps.Find(n); h && h->frozen > 0) ++frozen;
        }
    }
    // Only a type 1 cell without a heap counts as room; neighbours of other types count as full.
    bool IsAroundFull(Vector2Int from) override {
        for (Vector2Int n : Around(from))
            if (cells.Find(n)->type == 1 && !heaps.Find(n)) return false;
        return true;
    }
    void GetSelectorTopValues(std::vector<int>& out) override {
        for (auto& s : selector)
            if (!s.empty()) out.push_back(s.back());
    }
    // The reference runs straight through in one call, so the scheduling, animation and checking
    // hooks from here down have nothing to do.
    bool IsMoving() const override { return false; }
    void QueryAll() override {}
    void DoRun(std::span<const StepInfo>) override {}
    void DoCheckDismiss(std::vector<Vector2Int>&) override {}
    void CheckDangerBreathAnim() override {}
    void CheckGame() override {}
    void UpdatePathCount(int) override {}
    void RunNextFrame(std::function<void()>) override {}
    void DelayRun(double, std::function<void()>) override {}

    // One search over the unfrozen heaps; the chosen steps, or none.
    std::vector<StepInfo> Query() {
        RulesState& rules = Rules();
        BoardData board(this);
        GetHeapDataListNoAlloc(board.datas);
        StepSet set;
        heaps.Each([&](Vector2Int k, RefHeap& h) {
            // A frozen heap starts no search, though it is still in board.datas for the search to
            // see.
            if (h.frozen == 0) HexAlg::DoCheck(board, k, set);
        });
        std::vector<StepInfo> start, chosen;
        set.CopyTo(start);
        if (!start.empty()) {
            rules.records.Begin();
            std::vector<FinalPathInfo> paths;
            OnePath path;
            rules.search.mWaitCount = HexAlgAsync::kFirstWaitCount;
            // The search can stop before it is done. It is resumed at once here, where a live
            // board lets frames pass in between.
            bool done = rules.search.AsyncDoSelect(paths, start, board, path);
            while (!done) done = rules.search.Resume();
            // The chosen steps are held in their own vector before the records are closed and the
            // step lists go back to the pool.
            chosen = rules.alg.FindSuitablePath(paths, board);
            rules.records.End();
            for (FinalPathInfo& p : paths) rules.lists.Put(p.steps);
        }
        for (HeapData* d : board.datas) rules.records.Put(d);
        return chosen;
    }

    // Moves the whole top run: {2, 3, 3} onto {1, 3} gives b = 1, leaving {2} and {1, 3, 3, 3}.
    // Both heaps must exist and the source must hold a tile, or size() - 1 would wrap around.
    void Move(StepInfo s) {
        RefHeap& from = *heaps.Find(s.from());
        RefHeap& to = *heaps.Find(s.to());
        std::size_t b = from.values.size() - 1;
        while (b > 0 && from.values[b - 1] == from.values.back()) --b;
        to.values.insert(to.values.end(), from.values.begin() + static_cast<long>(b),
                         from.values.end());
        from.values.resize(b);
        moves.push_back(s);
        // Comes last because removal destroys the heap that from refers to. No empty heap is left
        // for the next search.
        if (from.values.empty()) heaps.Remove(s.from());
    }

    // Returns whether anything cleared.
    bool ClearPass() {
        std::vector<Vector2Int> order, cleared;
        // The visiting order is fixed before anything clears. Heaps emptied on the way stay
        // registered until the loop ends, so each lookup by key succeeds.
        heaps.Each([&](Vector2Int k, RefHeap&) { order.push_back(k); });
        for (Vector2Int k : order) {
            RefHeap& h = *heaps.Find(k);
            std::size_t b = h.values.size() - 1;
            while (b > 0 && h.values[b - 1] == h.values.back()) --b;
            const int n = static_cast<int>(h.values.size() - b);
            // Ten equal tiles on top are needed: one 1 under ten 4s gives b = 1 and n = 10, so the
            // heap is cut back to the single 1.
            if (n < 10) continue;
            h.values.resize(b);
            cleared.push_back(k);
            clears.push_back({k.x, k.y, n});
            score += n;
            // Score cells open right after each clear, not at the end of the pass, so the score
            // must be raised first.
            cells.Each([&](Vector2Int, RefCell& c) {
                if (c.type == 3 && c.value <= score) c = {1, 1};
            });
            for (Vector2Int nb : Around(k)) {
                RefHeap* f = heaps.Find(nb);
                // One clear takes one off each frozen neighbour. The test for frozen > 0 keeps a
                // heap that is already free from being counted again.
                if (f && f->frozen > 0 && --f->frozen <= 0) f->frozen = 0, ++frozenFreed;
            }
            for (Vector2Int nb : Around(k)) {
                RefCell& c = *cells.Find(nb);
                if (c.type == 4 && --c.value <= 0) c = {1, 1}, ++boardsOpened;
            }
        }
        for (Vector2Int k : cleared)
            if (heaps.Find(k)->values.empty()) heaps.Remove(k);
        return !cleared.empty();
    }

    // Clearing waits until the search finds no path. A clear can free heaps and cells, so another
    // search follows it, and the cycle ends only when both come up empty.
    void Settle() {
        for (;;) {
            std::vector<StepInfo> path = Query();
            if (path.empty()) {
                if (!ClearPass()) return;
                continue;
            }
            for (std::size_t i = 0; i < path.size(); ++i) {
                StepInfo s = path[i];
                // Only the final step of a path may be reversed, and this happens before Move so
                // that the recorded step is the one played.
                if (i + 1 == path.size() && Rules().alg.JudgeLastStep(s)) s.Swap();
                Move(s);
                // A step with a dismiss count ends the path early; the remaining steps are dropped
                // and a new search starts from the changed board.
                if (s.totalDismissCount > 0) break;
            }
        }
    }
};

// Random boards: a hexagon with some locked cells, heaps of few colours with long runs so that
// chains and clears are common, some frozen heaps, a selector row and recent drops.
SettleInput RandomBoard(SeededRandom& rnd) {
    SettleInput in;
    // Range excludes its upper bound, so the radius is 1 to 3.
    const int radius = rnd.Range(1, 4);
    for (int r = -radius; r <= radius; ++r)
        for (int c = -radius; c <= radius; ++c) {
            // The sum test trims the square to a hexagon, and one cell in twelve of the rest is
            // left out as a hole.
            if (std::abs(r + c) > radius || rnd.Range(0, 12) == 0) continue;
            const int roll = rnd.Range(0, 20);
            // Of twenty rolls, fifteen give type 1, two type 4, two type 3 and one type 2; a roll
            // of 16 gives 4, and 19 gives 2.
            const int type = roll < 15 ? 1 : roll < 17 ? 4 : roll < 19 ? 3 : 2;
            const int value = type == 4   ? rnd.Range(1, 4)
                              : type == 3 ? rnd.Range(0, 60)
                                          : rnd.Range(0, 3);
            in.grounds.push_back({r, c, type, value});
        }
    // Shuffle the registry order a little.
    for (std::size_t i = in.grounds.size(); i > 1; --i)
        if (rnd.Range(0, 3) == 0)
            std::swap(in.grounds[i - 1],
                      in.grounds[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(i)))]);
    const int colours = rnd.Range(2, 5);
    for (const GroundData& g : in.grounds) {
        if (g.type != 1 || rnd.Range(0, 10) < 3) continue;
        SettleHeap h{g.x, g.y, {}, 0};
        const int bands = rnd.Range(1, 4);
        for (int b = 0; b < bands; ++b) {
            const int colour = rnd.Range(1, colours + 1);
            // The top band has up to 8 tiles and lower ones up to 3, so no band reaches ten alone:
            // a clear needs moves or adjacent bands of one colour.
            const int len = rnd.Range(1, b + 1 == bands ? 9 : 4);
            h.values.insert(h.values.end(), static_cast<std::size_t>(len), colour);
        }
        if (rnd.Range(0, 7) == 0) h.frozen = rnd.Range(1, 4);
        in.heaps.push_back(std::move(h));
    }
    for (auto& slot : in.selector)
        if (rnd.Range(0, 3) > 0) slot = {rnd.Range(1, colours + 1)};
    // Up to three drops, picked with repetition, so the same cell can appear twice.
    for (int d = rnd.Range(0, 4); d > 0 && !in.heaps.empty(); --d) {
        const SettleHeap& h =
            in.heaps[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(in.heaps.size())))];
        in.drops.push_back({h.x, h.y});
    }
    in.limit = rnd.Range(0, 4) == 0 ? 50 : 150;
    in.score = rnd.Range(0, 30);
    return in;
}

// Four shards of 500 boards each, so ctest can run them side by side.
class SettleAgreement : public ::testing::TestWithParam<int> {};

TEST_P(SettleAgreement, ModelMatchesReferenceOnRandomBoards) {
    // Each shard adds its parameter to a fixed seed, so shards play different boards and a failure
    // repeats on the next run.
    SeededRandom rnd(20240611u + static_cast<std::uint64_t>(GetParam()));
    int withMoves = 0, withClears = 0, withIce = 0, withBoards = 0, withScoreCells = 0;
    constexpr int kBoards = 500;
    for (int i = 0; i < kBoards; ++i) {
        const SettleInput in = RandomBoard(rnd);
        // All boards of a shard draw from one generator, so reaching board i again means
        // generating those before it.
        SCOPED_TRACE("board " + std::to_string(i));
        const SettleResult got = SettleBoard(in);

        ReferenceLevel ref(in);
        // Drops and the search limit belong to the rules state, not to the constructor, and must
        // be set before Settle.
        for (Vector2Int d : in.drops) ref.Rules().alg.mDropList.Add(d.x, d.y);
        ref.Rules().search.mCurrentLimit = in.limit;
        ref.Settle();

        // Moves are compared first because a differing move usually explains the differences after
        // it.
        ASSERT_EQ(got.moves, ref.moves);
        ASSERT_EQ(got.clears, ref.clears);
        ASSERT_EQ(got.score, ref.score);
        ASSERT_EQ(got.frozenFreed, ref.frozenFreed);
        ASSERT_EQ(got.boardsOpened, ref.boardsOpened);
        std::vector<SettleHeap> heaps;
        ref.heaps.Each([&](Vector2Int k, RefHeap& h) {
            heaps.push_back({k.x, k.y, h.values, h.frozen});
        });
        // Both lists are in registry order, so equal contents in a different order also fail.
        ASSERT_EQ(got.heaps, heaps);
        std::vector<GroundData> grounds;
        ref.cells.Each([&](Vector2Int k, RefCell& c) {
            grounds.push_back({k.x, k.y, c.type, c.value});
        });
        ASSERT_EQ(got.grounds, grounds);

        withMoves += !got.moves.empty();
        withClears += !got.clears.empty();
        withIce += got.frozenFreed > 0;
        withBoards += got.boardsOpened > 0;
        // Counts cells, not boards, matching them by index since grounds keep their input order;
        // the size test guards that index.
        for (std::size_t g = 0; g < in.grounds.size(); ++g)
            withScoreCells += in.grounds[g].type == 3 && got.grounds.size() == in.grounds.size() &&
                              got.grounds[g].type == 1;
    }
    // The boards exercise what they are meant to.
    EXPECT_GT(withMoves, kBoards / 2);
    EXPECT_GT(withClears, kBoards / 5);
    // Ten of the 500 boards is the bar here, so more than ten must free a frozen heap.
    EXPECT_GT(withIce, kBoards / 50);
    EXPECT_GT(withBoards, kBoards / 50);
    EXPECT_GT(withScoreCells, kBoards / 50);
}

INSTANTIATE_TEST_SUITE_P(Shards, SettleAgreement, ::testing::Range(0, 4));

}  // namespace
}  // namespace hex
