#pragma once

#include <cstdint>
#include <random>

namespace hex {

// A seedable source of uniform numbers. The same seed gives the same sequence on every compiler
// and platform (the engine is std::mt19937_64, whose output the standard fixes, and the mappings
// to ranges are our own). The game draws from the one shared source; tests and tools seed it.
class Random {
public:
    static constexpr std::uint64_t kDefaultSeed = 5489u;

    explicit Random(std::uint64_t seed = kDefaultSeed) : mEngine(seed) {}

    void Seed(std::uint64_t seed) { mEngine.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1).
    float Value();
    // Uniform float in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    float Range(float minInclusive, float maxExclusive);
    // Raw 64 random bits.
    std::uint64_t Next() { return mEngine(); }

    // The one source the game shares.
    static Random& Shared();

private:
    std::mt19937_64 mEngine;
};

}  // namespace hex
