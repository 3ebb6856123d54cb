/*
 * Checks that the pool hands spares back last in, first out, resets an object when it is put back
 * and keeps no more than its maximum. Scratch counts its own resets, so a test can tell a reused
 * object from a new one.
 */
#include "services/utils/MyObjPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace hex {
namespace {

struct Scratch {
    std::vector<int> items;
    int resets = 0;
};

MyObjPool<Scratch> MakePool(int maxSize) {
    return MyObjPool<Scratch>(
        maxSize,
        [](Scratch& s) {
            s.items.clear();
            ++s.resets;
        },
        "scratch");
}

TEST(MyObjPool, GetReturnsTheMostRecentlyPutSpareReset) {
    auto pool = MakePool(4);
    auto a = pool.Get();
    auto b = pool.Get();
    a->items = {1, 2};
    // Remembered before the move empties `b`, to show later that the very same object comes back.
    Scratch* bRaw = b.get();
    pool.Put(std::move(a));
    pool.Put(std::move(b));
    EXPECT_EQ(pool.size(), 2);
    auto again = pool.Get();
    EXPECT_EQ(again.get(), bRaw);
    auto first = pool.Get();
    EXPECT_TRUE(first->items.empty());
    // One trip through the pool resets once: Put() does it and Get() does not repeat it.
    EXPECT_EQ(first->resets, 1);
    EXPECT_EQ(pool.size(), 0);
    EXPECT_NE(pool.Get(), nullptr);  // empty pool: a new object
}

TEST(MyObjPool, PutOnAFullPoolStillResetsTheDroppedObject) {
    int resetsSeen = 0;
    MyObjPool<Scratch> counting(1, [&](Scratch&) { ++resetsSeen; });
    counting.Put(std::make_unique<Scratch>());
    counting.Put(std::make_unique<Scratch>());  // full: reset, then dropped
    EXPECT_EQ(resetsSeen, 2);
    EXPECT_EQ(counting.size(), 1);
    // A null pointer is ignored and does not reach the reset function.
    counting.Put(nullptr);
    EXPECT_EQ(resetsSeen, 2);
}

TEST(MyObjPool, PreWarmClearAndDisabledPooling) {
    auto pool = MakePool(3);
    pool.PreWarm();
    EXPECT_EQ(pool.size(), 3);
    // Warming a full pool adds nothing; it fills up to the maximum of 3.
    pool.PreWarm();
    EXPECT_EQ(pool.size(), 3);
    pool.Clear();
    EXPECT_EQ(pool.size(), 0);

    pool.Put(pool.Get());  // one spare, reset once
    ASSERT_EQ(pool.size(), 1);
    // The switch is static, shared by all pools of Scratch, so it must be turned on again at the
    // end.
    MyObjPool<Scratch>::_enablePool = false;
    auto fresh = pool.Get();  // the spare stays; a new object comes
    EXPECT_EQ(fresh->resets, 0);
    EXPECT_EQ(pool.size(), 1);
    fresh->items = {7};
    pool.Put(std::move(fresh));  // not reset, not kept
    EXPECT_EQ(pool.size(), 1);
    MyObjPool<Scratch>::_enablePool = true;
}

}  // namespace
}  // namespace hex
