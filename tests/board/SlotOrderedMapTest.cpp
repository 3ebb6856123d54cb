/*
 * Checks the order in which SlotOrderedMap lists its keys, which follows the slot a key occupies
 * and not the time it was added. A removal frees a slot, later inserts take the freed slots, last
 * freed first, and new slots open at the end once none are free.
 */
#include "board/SlotOrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hex {
namespace {

std::vector<int> KeysOf(const SlotOrderedMap<int, std::string>& map) {
    std::vector<int> keys;
    map.Keys(keys);
    return keys;
}

TEST(SlotOrderedMap, InsertionOrderWithoutRemovals) {
    SlotOrderedMap<int, std::string> map;
    for (int k : {5, 1, 9, 3}) EXPECT_TRUE(map.Set(k, std::to_string(k)));
    EXPECT_EQ(KeysOf(map), (std::vector<int>{5, 1, 9, 3}));
    EXPECT_EQ(map.Count(), 4u);
}

TEST(SlotOrderedMap, InsertAfterRemovalTakesTheMostRecentlyFreedSlot) {
    SlotOrderedMap<int, std::string> map;
    for (int k : {1, 2, 3, 4, 5}) map.Set(k, "");
    map.Remove(2);
    map.Remove(4);
    map.Set(10, "");  // takes 4's slot (freed last)
    EXPECT_EQ(KeysOf(map), (std::vector<int>{1, 3, 10, 5}));
    map.Set(11, "");  // then 2's slot
    map.Set(12, "");  // no free slot: at the end
    EXPECT_EQ(KeysOf(map), (std::vector<int>{1, 11, 3, 10, 5, 12}));
}

TEST(SlotOrderedMap, ReplacingKeepsTheSlotAndClearForgetsSlots) {
    SlotOrderedMap<int, std::string> map;
    map.Set(1, "a");
    map.Set(2, "b");
    EXPECT_FALSE(map.Set(1, "c"));
    EXPECT_EQ(KeysOf(map), (std::vector<int>{1, 2}));
    EXPECT_EQ(*map.Find(1), "c");
    EXPECT_EQ(map.Find(7), nullptr);
    EXPECT_FALSE(map.Remove(7));

    // Leaves a freed slot behind, so Clear has one to forget before 3 and 4 go in.
    map.Remove(1);
    map.Clear();
    map.Set(3, "");
    map.Set(4, "");
    EXPECT_EQ(KeysOf(map), (std::vector<int>{3, 4}));
}

TEST(SlotOrderedMap, RemoveThenReinsertSameKeyReturnsToItsSlot) {
    SlotOrderedMap<int, std::string> map;
    for (int k : {1, 2, 3}) map.Set(k, "");
    // The front slot is the sole free one, so key 1 lands there again.
    map.Remove(1);
    map.Set(1, "");
    EXPECT_EQ(KeysOf(map), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace hex
