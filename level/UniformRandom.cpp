/*
 * Produces a repeatable integer sequence from a 64-bit seed. Seeding fills four state words, Next
 * steps them, and Range maps draws onto an interval. All draws share that state, so adding or
 * reordering calls changes later results.
 */
#include "level/UniformRandom.h"

namespace hex {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void SeededRandom::Seed(std::uint64_t seed) {
    // SplitMix advances `seed` on each pass and its mixing is one-to-one, so the four words differ
    // and cannot all be zero, a state the generator would never leave.
    for (std::uint64_t& s : mState) s = SplitMix(seed);
}

std::uint64_t SeededRandom::Next() {
    const std::uint64_t result = Rotl(mState[1] * 5, 7) * 9;
    const std::uint64_t t = mState[1] << 17;
    mState[2] ^= mState[0];
    mState[3] ^= mState[1];
    mState[1] ^= mState[2];
    mState[0] ^= mState[3];
    mState[2] ^= t;
    mState[3] = Rotl(mState[3], 45);
    return result;
}

int SeededRandom::Range(int minInclusive, int maxExclusive) {
    // An empty range consumes no draw, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely: drop draws from the incomplete last block.
    const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % span);
    std::uint64_t r;
    // For a span of 6, limit is 2^64 - 4, a multiple of 6, so each remainder is equally likely.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

}  // namespace hex
