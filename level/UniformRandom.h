#pragma once

#include <cstdint>

namespace hex {

// The uniform random source the level rules draw from: U(a, b) is an integer n with
// a <= n < b. The game adapts its shared engine source to this; tests and tools seed their own.
class IUniformRandom {
public:
    virtual ~IUniformRandom() = default;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// A small seeded source (splitmix64 seeding a xoshiro256** generator, unbiased range mapping)
// whose sequence is the same on every compiler and platform.
class SeededRandom : public IUniformRandom {
public:
    explicit SeededRandom(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    int Range(int minInclusive, int maxExclusive) override;
    std::uint64_t Next();

private:
    std::uint64_t mState[4] = {};
};

}  // namespace hex
