/*
 * Pins down the contract of Random: equal seeds give equal sequences, the raw output matches the
 * standard engine, ranges leave out their upper end, and Shared hands back one object. Exact
 * results are compared where they can be known. The distribution check counts draws from a fixed
 * seed instead, so its outcome does not change between runs.
 */
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace hex {
namespace {

TEST(Random, SameSeedSameSequenceAndTheEngineIsTheStandardOne) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // The standard fixes the 10000th output of a default-seeded mt19937_64.
    Random c;
    std::uint64_t x = 0;
    for (int i = 0; i < 10000; ++i) x = c.Next();
    EXPECT_EQ(x, 9981545732273789042ull);
    // Reseeding replaces the state left by the earlier draws, so both generators restart from the
    // same point.
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.Value(), b.Value());
}

TEST(Random, IntRangeIsHalfOpenAndCoversEveryValue) {
    Random r(1);
    std::array<int, 8> seen{};
    for (int i = 0; i < 4000; ++i) {
        const int v = r.Range(1, 9);  // tile colours 1..8
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 9);
        ++seen[static_cast<std::size_t>(v - 1)];
    }
    for (int count : seen) EXPECT_GT(count, 350);  // ~500 each
    EXPECT_EQ(r.Range(-3, -2), -3);
    // An empty or reversed range gives its first argument instead of failing, so (5, 5) and (5, 2)
    // both yield 5.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    // This span is 2^32 - 1, too wide for a 32-bit int, so computing it as a plain int difference
    // would overflow.
    const int wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, FloatsAreHalfOpen) {
    Random r(3);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const float w = r.Range(-2.0f, 3.0f);
        ASSERT_GE(w, -2.0f);
        ASSERT_LT(w, 3.0f);
        // A range one float wide can only give its lower end.
        const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
        ASSERT_EQ(r.Range(lo, hi), lo);
    }
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SharedSourceIsOneObject) {
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
    // Seeding first makes the comparison independent of draws taken from the shared object earlier
    // in the process.
    Random::Shared().Seed(11);
    Random fresh(11);
    EXPECT_EQ(Random::Shared().Range(0, 1 << 30), fresh.Range(0, 1 << 30));
}

}  // namespace
}  // namespace hex
