#pragma once

#include <memory>
#include <vector>

namespace hex {

// A bounded free list of heap objects. Get() takes the most recently returned spare (or makes a
// new empty object); Put() resets the object through `reset` and keeps it if fewer than
// `maxSpare` are held, otherwise deletes it. Pools start empty. The caller of Get() owns the
// object until it hands it back with Put().
template <class T>
class BoundedPool {
public:
    explicit BoundedPool(std::size_t maxSpare) : mMaxSpare(maxSpare) {}
    BoundedPool(const BoundedPool&) = delete;
    BoundedPool& operator=(const BoundedPool&) = delete;

    T* Get() {
        if (mSpare.empty()) return new T();
        T* obj = mSpare.back().release();
        mSpare.pop_back();
        return obj;
    }

    template <class Reset>
    void Put(T* obj, Reset&& reset) {
        if (!obj) return;
        reset(*obj);
        if (mSpare.size() < mMaxSpare) {
            if (mSpare.capacity() == 0) mSpare.reserve(mMaxSpare);
            mSpare.emplace_back(obj);
        } else {
            delete obj;
        }
    }

    std::size_t SpareCount() const { return mSpare.size(); }
    std::size_t MaxSpare() const { return mMaxSpare; }
    void Drain() { mSpare.clear(); }

private:
    std::size_t mMaxSpare;
    std::vector<std::unique_ptr<T>> mSpare;
};

}  // namespace hex
