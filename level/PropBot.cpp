/*
 * Picks one prop action for a cramped board and carries it out on the model. Choose drops props
 * locked at this level, gives up on a level that is over, busy or roomy, and then tries refresher,
 * swap or move, and hammer in that order. Its scores compare top colours of neighbouring heaps as
 * the board stands, without trying the action on the model. Apply changes the model, so a choice
 * should be applied before the board it was computed from changes.
 */
#include "level/PropBot.h"

#include "board/HeapData.h"
#include "level/HexLevelModel.h"

namespace hex {
namespace {

// Starts at one and adds one wherever a tile differs from the tile before it: {2, 2, 5, 2} gives
// 3. An empty list would also give 1, so callers pass heaps that hold tiles.
int RunCount(const std::vector<int>& heap) {
    int runs = 1;
    for (std::size_t i = 1; i < heap.size(); ++i) runs += heap[i] != heap[i - 1];
    return runs;
}

bool IsFreeCell(const HexLevelModel& level, Vector2Int cell) {
    const HexGroundModel* g = level.GetHexGround(cell);
    return g != nullptr && g->IsNormalGround() && !level.HasHexHeap(cell.x, cell.y);
}

// Null covers no heap, a frozen heap and a heap without tiles, so callers may read values.back()
// on a non-null result without another check.
const HexHeapModel* OpenHeap(const HexLevelModel& level, Vector2Int cell) {
    const HexHeapModel* h = level.GetHexHeap(cell.x, cell.y);
    return h != nullptr && !h->isFrozen() && !h->values.empty() ? h : nullptr;
}

// Tiles of `colour` in the top runs of the unfrozen heaps around `cell`, leaving out the heaps
// on `skipA` and `skipB`.
int MatchingAround(const HexLevelModel& level, Vector2Int cell, int colour, Vector2Int skipA,
                   Vector2Int skipB) {
    int tiles = 0;
    for (const Vector2Int& n : level.IndexCache().GetValidAroundIndexsFromCache(cell.x, cell.y)) {
        // The board is read as it stands before the action, so heaps that are about to leave their
        // cells must be left out, or two adjacent swap partners would count each other's old
        // place.
        if (n == skipA || n == skipB) continue;
        if (const HexHeapModel* h = OpenHeap(level, n); h && h->values.back() == colour)
            tiles += h->GetTopCount();
    }
    return tiles;
}

// An offered heap fits: it clears on its own, or its top meets an unfrozen heap of the same top
// next to a free cell.
bool AnyOfferFits(const HexLevelModel& level) {
    // Returning from the ForEach callback ends only that visit, so this flag turns the remaining
    // visits into no-ops once a fit is found.
    bool fits = false;
    for (const auto& offer : level.Selector().GetArray()) {
        if (offer.empty() || fits) continue;
        if (TopRunCount(offer) >= kDismissThreshold) {
            fits = true;
            continue;
        }
        level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& g) {
            if (fits || !g.IsNormalGround() || level.HasHexHeap(cell.x, cell.y)) return;
            // The far-off coordinate matches no neighbour, so no heap is skipped.
            fits = MatchingAround(level, cell, offer.back(), {-1 << 20, 0}, {-1 << 20, 0}) > 0;
        });
    }
    return fits;
}

}  // namespace

// Move and Swap share index 1 because both spend the mover. None gives -1, which must not reach
// PropWallet::Take, where the index goes straight into an array.
int PropChoice::PropIndex() const {
    switch (kind) {
        case Kind::Hammer:
            return 0;
        case Kind::Move:
        case Kind::Swap:
            return 1;
        case Kind::Refresher:
            return 2;
        case Kind::None:
            break;
    }
    return -1;
}

// A purchase adds one to the count and then joins the common spending path: with none owned and
// 100 coins, 20 coins and a count of 0 remain, and both `bought` and `used` rise by one. With 79
// coins it returns before changing anything.
bool PropWallet::Take(int prop) {
    int& count = counts[static_cast<std::size_t>(prop)];
    if (count <= 0) {
        if (coins < kPropPrice) return false;
        coins -= kPropPrice;
        ++count;
        ++bought;
    }
    --count;
    ++used;
    return true;
}

PropChoice PropBot::Choose(const HexLevelModel& level, const std::array<bool, 3>& offered) {
    PropChoice choice;
    const LevelProgress& p = level.Progress();
    std::array<bool, 3> available = offered;
    for (std::size_t i = 0; i < available.size(); ++i)
        available[i] = available[i] && p.curLevel >= kUnlockLevels[i];
    if (p.gameWin || p.gameFailed || level.IsBusy() || level.IsMoving()) return choice;
    // kCrampedCells is 2, so only a board with 0 or 1 free cells gets past the check below.
    const int freeCells = level.GetRestGridCount();
    const bool hasOffer = level.Selector().GetValidCount() > 0;

    // Props are scarce (a level's award buys a quarter of one): kept for a board in trouble.
    if (freeCells >= kCrampedCells) return choice;
    // AnyOfferFits is also false for an empty selector, so hasOffer keeps a row with nothing in it
    // from counting as one that fits nowhere.
    if (available[2] && hasOffer && !AnyOfferFits(level)) {
        choice.kind = PropChoice::Kind::Refresher;
        return choice;
    }

    // The loops below dereference GetHexHeap and read values.back() unchecked, relying on this
    // filter for unfrozen heaps with tiles.
    std::vector<Vector2Int> heaps;
    level.Heaps().ForEach([&](const Vector2Int& cell, const HexHeapModel& h) {
        if (!h.isFrozen() && !h.values.empty()) heaps.push_back(cell);
    });

    if (available[1]) {
        // The swap or move that brings the most tiles of one top colour together (a merge the
        // board could not make before).
        int best = 0;
        for (std::size_t i = 0; i < heaps.size(); ++i) {
            const Vector2Int a = heaps[i];
            const int topA = level.GetHexHeap(a.x, a.y)->values.back();
            // Matches the heap already has are subtracted later, so only an improvement counts as
            // gain.
            const int hereA = MatchingAround(level, a, topA, a, a);
            // Swapping a with b equals swapping b with a, so each pair is tried once.
            for (std::size_t j = i + 1; j < heaps.size(); ++j) {
                const Vector2Int b = heaps[j];
                const int topB = level.GetHexHeap(b.x, b.y)->values.back();
                if (topA == topB) continue;
                const int hereB = MatchingAround(level, b, topB, b, b);
                // Each top is counted around the other's cell, less what both had before: 5 and 3
                // tiles after the swap against 2 and 0 now give a gain of 6.
                const int gain = MatchingAround(level, b, topA, a, b) +
                                 MatchingAround(level, a, topB, a, b) - hereA - hereB;
                // Starting from 0 with a strict comparison rejects actions that gain nothing, and
                // on a tie the candidate found first stays.
                if (gain > best) {
                    best = gain;
                    choice = {PropChoice::Kind::Swap, a, b};
                }
            }
            level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel&) {
                if (!IsFreeCell(level, cell) || level.IsCellReserved(cell)) return;
                const int gain = MatchingAround(level, cell, topA, a, a) - hereA;
                if (gain > best) {
                    best = gain;
                    choice = {PropChoice::Kind::Move, a, cell};
                }
            });
        }
        if (choice.kind != PropChoice::Kind::None) return choice;
    }

    if (available[0] && !heaps.empty()) {
        // The heap that blocks the most.
        int bestScore = -1, bestTiles = -1;
        for (const Vector2Int& cell : heaps) {
            const HexHeapModel& h = *level.GetHexHeap(cell.x, cell.y);
            // Each colour change inside the heap weighs 2 and each bad neighbour 1: three runs and
            // two bad neighbours score 2 * 2 + 2 = 6.
            int score = 2 * (RunCount(h.values) - 1);
            for (const Vector2Int& n :
                 level.IndexCache().GetValidAroundIndexsFromCache(cell.x, cell.y)) {
                const HexHeapModel* other = level.GetHexHeap(n.x, n.y);
                // A frozen neighbour counts as blocked even when its top colour matches, in line
                // with MatchingAround, which ignores frozen heaps.
                if (other != nullptr && !other->values.empty() &&
                    (other->isFrozen() || other->values.back() != h.values.back()))
                    ++score;
            }
            const int tiles = static_cast<int>(h.values.size());
            // Starting both bests at -1 lets a heap with score 0 win, so a non-empty list always
            // yields a hammer choice.
            if (score > bestScore || (score == bestScore && tiles > bestTiles)) {
                bestScore = score;
                bestTiles = tiles;
                choice = {PropChoice::Kind::Hammer, cell, cell};
            }
        }
    }
    return choice;
}

// Payment is not handled here: the caller has to spend the prop itself. None and Refresher return
// early, while the other kinds break out of the switch to reach the query at the end.
void PropBot::Apply(HexLevelModel& level, const PropChoice& choice) {
    switch (choice.kind) {
        case PropChoice::Kind::None:
            return;
        case PropChoice::Kind::Refresher:
            level.ReGenSelectorHeaps();
            return;
        case PropChoice::Kind::Hammer:
            level.HammerHit(choice.from);
            break;
        case PropChoice::Kind::Move:
            level.UpdateHexHeap(choice.from, choice.to);
            break;
        case PropChoice::Kind::Swap:
            level.ExchangeHexHeap(choice.from, choice.to);
            break;
    }
    level.QueryAll();
}

}  // namespace hex
