#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/LevelEvents.h"

namespace hex {

class HexLevelModel;

// Keeps the books of one live board from its events alone and checks the board against them and
// against the rules' standing invariants. Watching a level (HexLevelModel::SetWatcher) it counts
// the tiles that came in (the starting board and selector, every dealt row) and went out (cleared
// runs, heaps broken whole by the revive, the win animation or a prop, rows replaced before they
// were played); Check() then asks that the tiles on the board and in the selector are exactly
// what the books leave, and that:
//   - no heap stands empty, off its key, off a cell, or holds a colour outside 1..8;
//   - every step joins two neighbouring heaps under the same top colour, and every clear takes a
//     run of at least the clear threshold;
//   - the progress counters, the generation number and the rows dealt never go down.
// Violations are collected as one-line texts (the first kMaxViolations kept). Engine-free, so the
// soak, hexsim and the tests share it; main thread of its level only.
class LevelAudit final : public ILevelObserver {
public:
    static constexpr std::size_t kMaxViolations = 32;

    struct Books {
        std::int64_t starting = 0;   // board and selector tiles when the audit began
        std::int64_t dealt = 0;      // tiles of rows dealt since
        std::int64_t cleared = 0;    // tiles taken by clears
        std::int64_t broken = 0;     // tiles of heaps broken whole
        std::int64_t discarded = 0;  // tiles of selector rows replaced (refresher, revive)
        std::int64_t inFlight = 0;   // tiles of a run in the air between two cells
        std::int64_t board = 0;      // tiles the books put on the board (in-flight runs apart)
        std::int64_t selector = 0;   // tiles the books put in the selector
    };

    // Starts the books from the model as it stands (built, before its first drop) and installs
    // this audit as the model's watcher; Detach() (or the destructor) takes it off again.
    void Attach(HexLevelModel& model);
    void Detach();
    ~LevelAudit() override;

    void OnLevelEvent(const LevelEvent& event) override;
    // The standing checks against the model as it stands now. Call it when the board is quiet
    // (no path playing, no step in the air); false when something is wrong now or an event
    // since the last check showed a fault.
    bool Check();

    const Books& GetBooks() const { return mBooks; }
    const std::vector<std::string>& Violations() const { return mViolations; }
    std::int64_t ViolationCount() const { return mViolationCount; }
    std::int64_t EventCount() const { return mEvents; }
    int Drops() const { return mDrops; }  // Drop events seen

private:
    void Violation(std::string text);
    void CheckStep(const LevelEvent& event);
    void CheckCounters();
    static std::int64_t SelectorTiles(const HexLevelModel& model);

    HexLevelModel* mModel = nullptr;
    Books mBooks;
    std::vector<std::string> mViolations;
    std::int64_t mViolationCount = 0;
    std::int64_t mCheckedViolations = 0;  // violations when Check last returned
    std::int64_t mEvents = 0;
    int mDrops = 0;
    // The counters as last seen.
    int mScore = 0, mFrozen = 0, mBrick = 0, mAppeared = 0, mRows = 0;
    int mStartScore = 0;  // the cleared-tile count when the audit began
    std::size_t mSteps = 0;
};

}  // namespace hex
