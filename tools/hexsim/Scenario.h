#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/IHexLevel.h"
#include "board/SlotOrderedMap.h"

namespace hex {

// A board position as hexsim reads it from standard input (the "Scenario" format): the level's
// cells in registry order, the heaps on the board in registry order, the selector row, the recent
// drops, the path limit, the tiles cleared so far and, optionally, the heaps a query starts from.
struct Scenario {
    struct Ground {
        int x = 0, y = 0, type = 1, value = 1;
    };
    struct Heap {
        int x = 0, y = 0;
        std::vector<int> values;
        int frozen = 0;
    };
    std::vector<Ground> grounds;
    std::vector<Heap> heaps;
    std::vector<std::vector<int>> selector;  // always 3 slots after parsing
    std::vector<Vector2Int> drops;
    int limit = 150;
    int score = 0;
    std::optional<std::vector<Vector2Int>> search;
};

// Parses and checks a scenario. On bad input returns false and sets `error` to one line naming
// the problem and the value.
bool ParseScenario(std::string_view text, Scenario& out, std::string& error);

// The scenario as a static level for one query: cells, heaps and the selector row answer the
// policy's questions; DoRun records the chosen path without playing it.
class ScenarioLevel : public IHexLevel {
public:
    explicit ScenarioLevel(const Scenario& scenario);

    int GetNormalGroundCount() const override;
    void GetHeapDataListNoAlloc(std::vector<HeapData*>& result) override;
    void GetAroundFrozenAndBoardCounts(int rowIndex, int colIndex, int& frozenCount,
                                       int& boardCount) override;
    bool IsAroundFull(Vector2Int from) override;
    void GetSelectorTopValues(std::vector<int>& result) override;
    bool IsMoving() const override { return mMoving; }
    void QueryAll() override;
    void DoRun(std::span<const StepInfo> steps) override;
    void DoCheckDismiss(std::vector<Vector2Int>&) override {}
    void CheckDangerBreathAnim() override {}
    void CheckGame() override {}
    void UpdatePathCount(int) override {}
    void RunNextFrame(std::function<void()> fn) override { mNextFrame.push_back(std::move(fn)); }
    void DelayRun(double, std::function<void()>) override {}

    // Runs queued frame callbacks until none is left; returns the number of frames.
    int PumpFrames();

    // Filled by DoRun while the search's window is open.
    std::vector<StepInfo> startSteps;
    std::vector<std::vector<StepInfo>> recordedPaths;
    int chosenIndex = -1;
    bool ran = false;

private:
    const Scenario& mScenario;
    SlotOrderedMap<Vector2Int, Scenario::Ground, Vector2IntHash> mGrounds;
    SlotOrderedMap<Vector2Int, const Scenario::Heap*, Vector2IntHash> mHeaps;
    std::vector<std::function<void()>> mNextFrame;
    bool mMoving = false;
};

// Reads all of standard input.
std::string ReadStdin();

}  // namespace hex
