#pragma once

#include <algorithm>
#include <vector>

#include "board/StepInfo.h"

namespace hex {

// An insertion-ordered set of steps: enumeration yields steps in the order they were first
// added; adding an equal step again changes nothing. The search fills it from a handful of
// neighbour checks at a time, so a linear probe over a reused buffer beats hashing here.
// Clear() keeps the capacity.
class StepSet {
public:
    explicit StepSet(std::size_t capacity = 30) { mSteps.reserve(capacity); }

    bool Add(const StepInfo& step) {
        if (std::find(mSteps.begin(), mSteps.end(), step) != mSteps.end()) return false;
        mSteps.push_back(step);
        return true;
    }
    void Clear() { mSteps.clear(); }
    bool Empty() const { return mSteps.empty(); }
    std::size_t Size() const { return mSteps.size(); }
    auto begin() const { return mSteps.begin(); }
    auto end() const { return mSteps.end(); }

    // Appends the steps, in set order, to `out`.
    void CopyTo(std::vector<StepInfo>& out) const {
        out.insert(out.end(), mSteps.begin(), mSteps.end());
    }

private:
    std::vector<StepInfo> mSteps;
};

}  // namespace hex
