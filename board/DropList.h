#pragma once

#include <algorithm>
#include <vector>

#include "board/Vector2Int.h"

namespace hex {

// The most recent drop cells, oldest first, used to break ties by recency.
class DropList {
public:
    static constexpr int kMaxCheckedDropCount = 5;
    enum class Priority { Unknow = 0, Low = 1, High = 2 };

    std::vector<Vector2Int> dropList;

    DropList() { dropList.reserve(6); }

    // Moves the cell to the end (most recent); forgets the oldest beyond five.
    void Add(int rowIndex, int colIndex) {
        const Vector2Int cell{rowIndex, colIndex};
        auto it = std::find(dropList.begin(), dropList.end(), cell);
        if (it != dropList.end()) dropList.erase(it);
        dropList.push_back(cell);
        if (static_cast<int>(dropList.size()) > kMaxCheckedDropCount)
            dropList.erase(dropList.begin());
    }
    void Reset() { dropList.clear(); }

    // High when lhs was dropped more recently than rhs (or rhs is not remembered), Low when the
    // other way round, Unknow when both are absent.
    Priority IsNew(Vector2Int lhs, Vector2Int rhs) const {
        const int il = IndexOf(lhs), ir = IndexOf(rhs);
        if (ir < il) return Priority::High;
        if (il < ir) return Priority::Low;
        return Priority::Unknow;
    }

private:
    int IndexOf(Vector2Int cell) const {
        auto it = std::find(dropList.begin(), dropList.end(), cell);
        return it == dropList.end() ? -1 : static_cast<int>(it - dropList.begin());
    }
};

}  // namespace hex
