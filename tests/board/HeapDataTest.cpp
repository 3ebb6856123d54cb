/*
 * Checks how a heap reads and removes its top run of equal tiles, where the back of values is the
 * top. The table tests build a fresh heap per row with Make, and a trace names the row that fails.
 * The other tests cover the error logged for an empty heap, and copying, comparing and resetting.
 */
#include "board/HeapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardLog.h"

namespace hex {
namespace {

HeapData Make(std::vector<int> values) {
    HeapData h;
    h.rowIndex = 1, h.columnIndex = 2;
    h.values.assign(values.begin(), values.end());
    return h;
}

// New tiles go at the back, on top of below: Repeat(3, 2, Repeat(4, 10)) is ten 4s under two 3s.
std::vector<int> Repeat(int value, int n, std::vector<int> below = {}) {
    below.insert(below.end(), static_cast<std::size_t>(n), value);
    return below;
}

TEST(HeapData, TopRun) {
    struct Case {
        const char* name;
        std::vector<int> values;
        int begin, count, colors;
    } cases[] = {
        {"one tile", {3}, 0, 1, 1},
        {"one colour", {2, 2, 2, 2}, 0, 4, 1},
        {"two runs", {1, 1, 5, 5, 5}, 2, 3, 2},
        {"alternating", {1, 2, 1, 2}, 3, 1, 4},
        {"same colour below another", {4, 1, 4, 4}, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeapData h = Make(c.values);
        EXPECT_EQ(h.GetTopBeginIndex(), c.begin);
        EXPECT_EQ(h.GetTopCount(), c.count);
        // Counts runs, not distinct colours: {1, 2, 1, 2} gives 4.
        EXPECT_EQ(h.GetColorCount(), c.colors);
    }
    // The top run starts at index 2, so the answer is the 1 below it, not the second 5.
    EXPECT_EQ(Make({1, 1, 5, 5}).GetSecondValueFromTop(), 1);
}

TEST(HeapData, DismissNeedsTenEqualTilesOnTop) {
    struct Case {
        const char* name;
        std::vector<int> values;
        int removed;
        std::vector<int> left;
    } cases[] = {
        {"nine", Repeat(3, 9, {1}), 0, Repeat(3, 9, {1})},
        {"ten", Repeat(3, 10, {1, 2}), 10, {1, 2}},
        {"fourteen reveals the tile below", Repeat(3, 14, {6}), 14, {6}},
        {"twelve of one colour empties the heap", Repeat(5, 12), 12, {}},
        {"ten below the top run do not count", Repeat(3, 2, Repeat(4, 10)), 0,
         Repeat(3, 2, Repeat(4, 10))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeapData h = Make(c.values);
        // A run of ten or more goes whole: fourteen 3s remove 14, not 10.
        EXPECT_EQ(h.Dismiss(), c.removed);
        EXPECT_EQ(h.values, c.left);
    }
}

std::vector<std::string> sLogged;

TEST(HeapData, ColorCountOfEmptyHeapLogsAndAnswersZero) {
    sLogged.clear();
    SetBoardLogSink([](BoardLogLevel level, std::string_view line) {
        if (level == BoardLogLevel::Error) sLogged.emplace_back(line);
    });
    HeapData h;
    EXPECT_EQ(h.GetColorCount(), 0);
    // Unset before the ASSERT, which returns on failure and would leave the sink installed for
    // later tests.
    SetBoardLogSink(nullptr);
    ASSERT_EQ(sLogged.size(), 1u);
    EXPECT_EQ(sLogged[0], "===> 应该是不会出现这种情况的");
}

TEST(HeapData, ResetAndEquality) {
    HeapData a = Make({1, 2, 2});
    a.frozenRestCount = 2;
    HeapData b = a;
    EXPECT_EQ(a, b);
    // The only difference from a, so equality must include this count.
    b.frozenRestCount = 1;
    EXPECT_FALSE(a == b);
    a.Reset();
    EXPECT_EQ(a.rowIndex, -1);
    EXPECT_EQ(a.columnIndex, -1);
    EXPECT_EQ(a.frozenRestCount, 0);
    EXPECT_TRUE(a.values.empty());
    EXPECT_GE(a.values.capacity(), HeapData::kInitialCapacity);
}

}  // namespace
}  // namespace hex
