#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "board/StepInfo.h"

namespace hex {

class BoardData;

// The path under construction: steps from the first to the current one. One shared instance.
class OnePath {
public:
    std::vector<StepInfo> steps;
    OnePath() { steps.reserve(50); }
    void Clear() { steps.clear(); }
    void Add(const StepInfo& step) { steps.push_back(step); }
    void RemoveLast() { steps.pop_back(); }
};

// One finished path of a search: its own copy of the steps (a pooled list) and the board after
// the last step and its clear check. The board lives in the search's query window and must not
// be read after the window closes; the step list stays valid until the next search starts.
// Equality is identity of the step list and of the board.
class FinalPathInfo {
public:
    std::vector<StepInfo>* steps = nullptr;
    BoardData* finalBoard = nullptr;

    FinalPathInfo() = default;
    FinalPathInfo(std::vector<StepInfo>* ownSteps, BoardData* board)
        : steps(ownSteps), finalBoard(board) {}

    // Number of steps that cleared tiles.
    int GetDismissTime() const {
        int n = 0;
        for (const StepInfo& s : *steps) n += s.totalDismissCount > 0 ? 1 : 0;
        return n;
    }
    // Tiles cleared along the path.
    int GetDismissTotalCount() const {
        int n = 0;
        for (const StepInfo& s : *steps) n += s.totalDismissCount;
        return n;
    }
    bool HasDismiss() const {
        for (const StepInfo& s : *steps)
            if (s.totalDismissCount > 0) return true;
        return false;
    }
    void Reset() { steps = nullptr, finalBoard = nullptr; }

    friend bool operator==(const FinalPathInfo& a, const FinalPathInfo& b) {
        return a.steps == b.steps && a.finalBoard == b.finalBoard;
    }
};

struct FinalPathInfoHash {
    std::size_t operator()(const FinalPathInfo& p) const noexcept {
        return std::hash<const void*>{}(p.steps) * 31 ^ std::hash<const void*>{}(p.finalBoard);
    }
};

}  // namespace hex
