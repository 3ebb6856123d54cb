/*
 * Covers the compact move record StepInfo, with its narrow coordinates, swap, equality and hash,
 * and the StepSet that gathers such moves without duplicates.
 */
#include "board/StepInfo.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "board/StepSet.h"

namespace hex {
namespace {

TEST(StepInfo, CoordinatesKeepTheLowEightBits) {
    StepInfo s({-128, 127}, {3, -4});
    EXPECT_EQ(s.from(), (Vector2Int{-128, 127}));
    EXPECT_EQ(s.to(), (Vector2Int{3, -4}));
    EXPECT_EQ(s.totalDismissCount, 0);
    s.SetFrom({128, 255});  // low 8 bits: -128 and -1
    EXPECT_EQ(s.from(), (Vector2Int{-128, -1}));
}

TEST(StepInfo, SwapKeepsTheCountAndEqualityCoversAllFields) {
    StepInfo s({1, 2}, {3, 4});
    s.totalDismissCount = 12;
    s.Swap();
    EXPECT_EQ(s.from(), (Vector2Int{3, 4}));
    EXPECT_EQ(s.to(), (Vector2Int{1, 2}));
    EXPECT_EQ(s.totalDismissCount, 12);

    StepInfo a({1, 2}, {3, 4}), b({1, 2}, {3, 4});
    EXPECT_EQ(a, b);
    // Now a and b differ in the count alone. The set below keeps both and drops its third element,
    // which equals a, so its size is 2.
    b.totalDismissCount = 1;
    EXPECT_NE(a, b);
    std::unordered_set<StepInfo, StepInfoHash> set{a, b, StepInfo({1, 2}, {3, 4})};
    EXPECT_EQ(set.size(), 2u);
}

TEST(StepSet, EnumeratesInFirstInsertionOrder) {
    StepSet set;
    // a and b join the same two cells in opposite directions and must count as different moves.
    StepInfo a({0, 0}, {0, 1}), b({0, 1}, {0, 0}), c({1, 0}, {0, 0});
    EXPECT_TRUE(set.Add(b));
    EXPECT_TRUE(set.Add(a));
    EXPECT_FALSE(set.Add(b));
    EXPECT_TRUE(set.Add(c));
    std::vector<StepInfo> out;
    set.CopyTo(out);
    EXPECT_EQ(out, (std::vector<StepInfo>{b, a, c}));
    set.Clear();
    EXPECT_TRUE(set.Empty());
}

}  // namespace
}  // namespace hex
