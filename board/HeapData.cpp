/*
 * Measures runs of equal tiles in a heap stored bottom first, so clearing just shortens the
 * vector.
 */
#include "board/HeapData.h"

#include <cassert>

#include "board/BoardLog.h"

namespace hex {

int HeapData::GetTopBeginIndex() const {
    assert(!values.empty());
    return TopRunBegin(values);
}

int HeapData::Dismiss() {
    // A heap lower than the threshold cannot hold a long enough run (the common case).
    if (values.size() < static_cast<std::size_t>(kDismissThreshold)) return 0;
    // With 3 tiles of colour 2 under 10 of colour 5, begin is 3 and count 10, so 3 tiles stay.
    const int begin = GetTopBeginIndex();
    const int count = static_cast<int>(values.size()) - begin;
    if (count < kDismissThreshold) return 0;
    values.resize(static_cast<std::size_t>(begin));
    return count;
}

int HeapData::GetColorCount() const {
    if (values.empty()) {
        BoardLogError("===> 应该是不会出现这种情况的");
        return 0;
    }
    // Starts at one because the loop counts only changes: 1,1,2,1 gives 3.
    int runs = 1;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] != values[i - 1]) ++runs;
    return runs;
}

void HeapData::Reset() {
    values.clear();
    rowIndex = -1;
    columnIndex = -1;
    frozenRestCount = 0;
}

}  // namespace hex
