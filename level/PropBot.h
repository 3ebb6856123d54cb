#pragma once

// The bots' use of the props: when a player in trouble would reach for one, and where. It reads
// the live board only; the caller carries the choice out (the game's automatic player through
// the prop buttons and panels, the validation plays on the model directly).
//
// A prop is used only on a board in trouble, and at most kMaxPropsPerDrop times between two
// drops:
//   - refresher: no offered heap fits (its top colour meets no unfrozen heap next to a free
//     Normal cell, and it does not clear on its own);
//   - mover (board cramped): the swap of two unfrozen heaps, or the move of one to a free cell,
//     that puts the most tiles of a heap's top colour next to each other;
//   - hammer (board cramped, no mover move found): the heap that blocks the most: mismatching
//     neighbours and mixed colour runs, its tiles breaking a tie.
// A board is cramped with fewer than kCrampedCells free Normal cells. Props are scarce (a level's
// award buys a quarter of one), so the refresher too waits for a cramped board.

#include <array>

#include "board/Vector2Int.h"

namespace hex {

class HexLevelModel;

struct PropChoice {
    enum class Kind { None, Hammer, Move, Swap, Refresher };
    Kind kind = Kind::None;
    Vector2Int from;  // the hammer's cell, the moved or swapped heap
    Vector2Int to;    // the move's free cell, the other swapped heap
    // The prop it spends, as the player record counts props: 0 hammer, 1 mover, 2 refresher.
    int PropIndex() const;
};

// What a player owns and the shop, for the validation plays.
struct PropWallet {
    static constexpr int kPropPrice = 80;        // coins, every prop
    static constexpr int kLevelAwardCoins = 20;  // the win screen's plain award
    int coins = 0;
    std::array<int, 3> counts{};  // by prop index (PropChoice::PropIndex)
    int bought = 0;
    int used = 0;
    bool CanHave(int prop) const {
        return counts[static_cast<std::size_t>(prop)] > 0 || coins >= kPropPrice;
    }
    // Spends one of `prop`, bought for kPropPrice first when none is owned; false when neither
    // can be had.
    bool Take(int prop);
};

class PropBot {
public:
    static constexpr int kCrampedCells = 2;
    // The level from which each prop can be used (hammer, mover, refresher).
    static constexpr std::array<int, 3> kUnlockLevels{3, 6, 8};
    static constexpr int kMaxPropsPerDrop = 2;

    // The prop the bot would use on the idle board, given what it can have (`available`: a
    // prop of that type can be used, by count or by purchase; a prop still locked at the
    // level's number is never chosen).
    static PropChoice Choose(const HexLevelModel& level, const std::array<bool, 3>& available);
    // Carries a choice out on the model as the props do (a blow, a move or a swap, then a
    // query; a new row without one).
    static void Apply(HexLevelModel& level, const PropChoice& choice);
};

}  // namespace hex
