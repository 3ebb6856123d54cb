/*
 * Refills an address's bucket for the time since its last call, then takes one token or refuses,
 * all under one lock.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace hexserver {

bool RateLimiter::Allow(const std::string& address, std::int64_t nowMs) {
    if (mPerSecond <= 0) return true;
    std::lock_guard lock(mMutex);
    auto it = mBuckets.find(address);
    if (it == mBuckets.end()) {
        if (mBuckets.size() >= mMaxAddresses) {
            std::erase_if(mBuckets, [&](const auto& entry) {
                const Bucket& b = entry.second;
                return b.tokens + (nowMs - b.lastMs) / 1000.0 * mPerSecond >= mBurst;
            });
            if (mBuckets.size() >= mMaxAddresses) mBuckets.clear();
        }
        it = mBuckets.emplace(address, Bucket{mBurst, nowMs}).first;
    }
    Bucket& b = it->second;
    const double elapsedSeconds = std::max<std::int64_t>(0, nowMs - b.lastMs) / 1000.0;
    // At 2 a second with a burst of 5, 0.5 tokens after 400 ms become 1.3: the call passes and
    // leaves 0.3.
    b.tokens = std::min(mBurst, b.tokens + elapsedSeconds * mPerSecond);
    b.lastMs = std::max(b.lastMs, nowMs);
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace hexserver
