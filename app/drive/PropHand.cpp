/*
 * Uses one prop by tapping and dragging like a player, stepping the game between gestures and
 * reading the outcome back from it. RandomChoice picks a prop and cells that the board allows, and
 * Use carries a choice out with three helpers: a tap on a named control, a bounded wait and a way
 * to close what was opened. Success is judged by the player's count of the prop going down, not by
 * the gestures having been sent. The prop indexes have to match the numeric values of PropType,
 * because Count casts one to the other.
 */
#include "app/drive/PropHand.h"

#include <vector>

#include "app/drive/GameDriver.h"
#include "engine/log/MyLog.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "level/HexLevelModel.h"
#include "services/data/DataMgr.h"
#include "services/data/PropType.h"

namespace hex {

namespace {

// The list must not be empty: the upper bound, size minus one, would wrap to the largest index.
// The result refers into the list and lasts only as long as it does.
template <typename T>
const T& Pick(const std::vector<T>& items, std::mt19937_64& rng) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(rng)];
}

std::string CellText(Vector2Int c) {
    return std::to_string(c.x) + " " + std::to_string(c.y);
}

}  // namespace

// An index other than 0 or 1 is treated as the refresher, here and in PanelName.
const char* PropHand::ButtonName(int prop) {
    switch (prop) {
        case 0:
            return "Prop_Hammer";
        case 1:
            return "Prop_Mover";
        default:
            return "Prop_Refresher";
    }
}

const char* PropHand::PanelName(int prop) {
    switch (prop) {
        case 0:
            return "HammerUse";
        case 1:
            return "MoverUse";
        default:
            return "";
    }
}

int PropHand::Count(int prop) {
    return DataMgr::Instance != nullptr
               ? DataMgr::Instance->GetPropCount(static_cast<PropType>(prop))
               : 0;
}

int PropHand::Coins() {
    return DataMgr::Instance != nullptr ? DataMgr::Instance->GetCoin() : 0;
}

bool PropHand::Available(int prop) {
    return Count(prop) > 0 || Coins() >= PropWallet::kPropPrice;
}

PropChoice PropHand::RandomChoice(const HexLevelModel& level, std::mt19937_64& rng) {
    return RandomChoice(level, {Available(0), Available(1), Available(2)}, rng);
}

PropChoice PropHand::RandomChoice(const HexLevelModel& level, const std::array<bool, 3>& available,
                                  std::mt19937_64& rng) {
    const int number = level.Progress().curLevel;
    std::vector<PropChoice> options;
    std::vector<Vector2Int> hammerCells, unfrozen, freeCells;
    // One pass fills all three lists. A cell can be in more than one, since an unfrozen heap may
    // be both a hammer target and a mover's start.
    level.Grounds().ForEach([&](const Vector2Int& cell, const HexGroundModel& ground) {
        if (level.CanHammer(cell)) hammerCells.push_back(cell);
        const HexHeapModel* heap = level.GetHexHeap(cell.x, cell.y);
        if (heap != nullptr && !heap->isFrozen()) unfrozen.push_back(cell);
        if (heap == nullptr && ground.IsNormalGround() && !level.IsCellReserved(cell))
            freeCells.push_back(cell);
    });
    // Two conditions must hold: the running level's number has reached the prop's unlock level,
    // and the caller says the prop can be had.
    const auto unlocked = [number, &available](int prop) {
        const auto at = static_cast<std::size_t>(prop);
        return number >= PropBot::kUnlockLevels[at] && available[at];
    };
    if (unlocked(0) && !hammerCells.empty()) {
        PropChoice c;
        c.kind = PropChoice::Kind::Hammer;
        c.from = Pick(hammerCells, rng);
        options.push_back(c);
    }
    if (unlocked(1) && !unfrozen.empty()) {
        PropChoice c;
        c.from = Pick(unfrozen, rng);
        // A move or a swap, as even as the board allows.
        std::vector<Vector2Int> others;
        // Leaves out the chosen start, so a swap has two different heaps.
        for (Vector2Int cell : unfrozen)
            if (cell != c.from) others.push_back(cell);
        // With another heap but no free cell this is a swap, with both it is an even toss, and
        // without another heap it is a move. When there is neither, the mover adds no option.
        const bool swap =
            !others.empty() && (freeCells.empty() || std::bernoulli_distribution(0.5)(rng));
        if (swap) {
            c.kind = PropChoice::Kind::Swap;
            c.to = Pick(others, rng);
            options.push_back(c);
        } else if (!freeCells.empty()) {
            c.kind = PropChoice::Kind::Move;
            c.to = Pick(freeCells, rng);
            options.push_back(c);
        }
    }
    if (unlocked(2)) {
        PropChoice c;
        c.kind = PropChoice::Kind::Refresher;
        options.push_back(c);
    }
    // Each kind of prop adds at most one option, so the draw is even between kinds and not between
    // cells: if all three fit, each has one chance in three however many cells the hammer could
    // hit.
    return options.empty() ? PropChoice{} : Pick(options, rng);
}

bool PropHand::Tap(GameDriver& driver, const char* name) {
    if (Selectable* control = UiQuery::FindTappable(driver.GetScene(), name)) {
        driver.Tap(UiQuery::TapPoint(*control));
        return true;
    }
    return false;
}

template <typename Done>
bool PropHand::StepUntil(GameDriver& driver, Done done) {
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // met by the very last frame still counts.
    const double until = driver.Now() + kWaitSeconds;
    while (!done()) {
        if (driver.Now() >= until || !driver.Step(1)) return false;
    }
    return true;
}

bool PropHand::CloseScreen(GameDriver& driver, const std::string& screen) {
    // A screen that is no longer on top needs no closing and counts as success.
    if (driver.Probe().Screen() != screen) return true;
    if (!Tap(driver, "Btn_Close")) return false;
    return StepUntil(driver, [&] { return driver.Probe().Screen() != screen; });
}

bool PropHand::Use(GameDriver& driver, const PropChoice& choice) {
    if (choice.kind == PropChoice::Kind::None) return false;
    const int prop = choice.PropIndex();
    const std::string panel = PanelName(prop);
    int before = Count(prop);
    // Holds the starting count by reference on purpose. If none is owned it is 0; after a purchase
    // it is set to 1, and using the prop brings the count to 0, which is below 1. Against the old
    // 0 the use would not be noticed.
    const auto spent = [&] { return Count(prop) < before; };
    if (!Tap(driver, ButtonName(prop))) return false;
    double pressedAt = driver.Now();
    // The button answers with the dialog (none left), the panel, or (the refresher) a new row.
    bool triedDialog = false;
    // Runs at most twice: a second visit to the prop dialog ends in failure, so no more than one
    // prop is bought.
    for (;;) {
        // The refresher opens no panel, so the fall of its count is the sign that it worked.
        const bool came = StepUntil(driver, [&] {
            const std::string screen = driver.Probe().Screen();
            return screen == "PropDialog" || (!panel.empty() && screen == panel) ||
                   (panel.empty() && spent());
        });
        if (!came) return false;  // the game refused the prop (a board on the move, a lock)
        if (panel.empty() && spent()) {
            MyLog::Info("prop hand: refresher");
            return true;
        }
        if (driver.Probe().Screen() != "PropDialog") break;
        // None left: one is bought with coins, once, and the button pressed again.
        if (triedDialog || Coins() < PropWallet::kPropPrice || !Tap(driver, "Btn_Coin")) {
            CloseScreen(driver, "PropDialog");
            return false;
        }
        triedDialog = true;
        if (!StepUntil(driver, [&] { return driver.Probe().Screen() != "PropDialog"; }))
            return false;
        if (Count(prop) <= 0) return false;  // the purchase did not go through
        before = Count(prop);
        // Waits out what is left of the guard since the first press: when 0.3 s have passed,
        // another 0.6 s. A press sent earlier would be ignored.
        if (driver.Now() < pressedAt + kGuardSeconds)
            driver.StepSeconds(pressedAt + kGuardSeconds - driver.Now());
        if (!Tap(driver, ButtonName(prop))) return false;
        pressedAt = driver.Now();
    }
    // The panel is open; it takes input once the button's guard is over.
    if (driver.Now() < pressedAt + kGuardSeconds)
        driver.StepSeconds(pressedAt + kGuardSeconds - driver.Now());
    glm::vec2 from, to;
    const bool hammer = choice.kind == PropChoice::Kind::Hammer;
    // A hammer choice has no second cell, so its point is neither computed nor used.
    if (!driver.Probe().CellPoint(choice.from, from) ||
        (!hammer && !driver.Probe().CellPoint(choice.to, to))) {
        CloseScreen(driver, panel);
        return false;
    }
    if (hammer)
        driver.Tap(from);
    else
        driver.Drag(from, to, mDragSteps);
    MyLog::Info(std::string("prop hand: ") + (hammer ? "hammer " : "mover ") +
                CellText(choice.from) + (hammer ? "" : " " + CellText(choice.to)));
    // The panel closes once the blow has landed or the heap has moved; one the game refused
    // stays open and is closed.
    if (!StepUntil(driver, [&] { return driver.Probe().Screen() != panel; }))
        CloseScreen(driver, panel);
    // The panel closing is not proof of use, so the count decides.
    return spent();
}

}  // namespace hex
