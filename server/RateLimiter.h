#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hexserver {

// A token bucket per client address: `perSecond` requests a second on average with bursts of
// up to `burst`. The table of addresses is bounded: when it is full, the buckets that have
// refilled (their addresses idle) are dropped first, then every bucket, so a flood of
// addresses costs memory only up to the bound. Thread-safe.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst, std::size_t maxAddresses = 100'000)
        : mPerSecond(perSecond), mBurst(burst), mMaxAddresses(maxAddresses) {}

    // False when `address` has used up its requests; `nowMs` from the server's clock.
    bool Allow(const std::string& address, std::int64_t nowMs);
    bool Enabled() const { return mPerSecond > 0; }

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };

    double mPerSecond;
    double mBurst;
    std::size_t mMaxAddresses;
    std::mutex mMutex;
    std::unordered_map<std::string, Bucket> mBuckets;
};

}  // namespace hexserver
