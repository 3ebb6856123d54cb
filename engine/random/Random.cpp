#include "engine/random/Random.h"

#include <cmath>

namespace hex {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    // Rejection sampling: drop the top sliver of 2^64 that would make some results likelier.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    std::uint64_t x = mEngine();
    while (x > limit) x = mEngine();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(x % span));
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly, so every result is below 1.
    return static_cast<float>(mEngine() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float minInclusive, float maxExclusive) {
    if (!(maxExclusive > minInclusive)) return minInclusive;
    const float r = minInclusive + (maxExclusive - minInclusive) * Value();
    // Rounding can land exactly on the upper bound; keep the range half-open.
    return r < maxExclusive ? r : std::nextafter(maxExclusive, minInclusive);
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace hex
