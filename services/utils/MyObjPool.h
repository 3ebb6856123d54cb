#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hex {

// A generic pool of spare objects of type T. Callers take with Get() and own what they get; they
// give it back with Put(), which runs the reset action (if any) and keeps the object as a spare
// while fewer than mMaxSize are held, else destroys it. Spares come back most recently put first.
// With pooling switched off for T (_enablePool), Get always makes a new object and Put does
// nothing but destroy it. Main thread only.
template <class T>
class MyObjPool {
public:
    using ResetAction = std::function<void(T&)>;

    static inline bool _enablePool = true;

    explicit MyObjPool(int pMaxSize, ResetAction resetAction = {}, std::string dbgName = "")
        : mMaxSize(pMaxSize < 0 ? 0 : pMaxSize),
          mResetAction(std::move(resetAction)),
          _debugName(std::move(dbgName)) {
        mPool.reserve(static_cast<std::size_t>(mMaxSize));
    }

    std::unique_ptr<T> Get() {
        if (_enablePool && !mPool.empty()) {
            std::unique_ptr<T> t = std::move(mPool.back());
            mPool.pop_back();
            return t;
        }
        return std::make_unique<T>();
    }

    void Put(std::unique_ptr<T> t) {
        if (!_enablePool || t == nullptr) return;
        if (mResetAction) mResetAction(*t);  // also for an object that is then dropped
        if (static_cast<int>(mPool.size()) < mMaxSize) mPool.push_back(std::move(t));
    }

    // Fills the spares up to mMaxSize with new objects.
    void PreWarm() {
        while (static_cast<int>(mPool.size()) < mMaxSize) mPool.push_back(std::make_unique<T>());
    }

    void Clear() { mPool.clear(); }
    int size() const { return static_cast<int>(mPool.size()); }
    int MaxSize() const { return mMaxSize; }
    const std::string& DebugName() const { return _debugName; }

private:
    std::vector<std::unique_ptr<T>> mPool;
    int mMaxSize;
    ResetAction mResetAction;
    std::string _debugName;
};

}  // namespace hex
