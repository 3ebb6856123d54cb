#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace hex {

// A list of listeners that a UI control calls (a button's onClick, a slider's onValueChanged).
// AddListener answers an id for RemoveListener. A listener may add or remove listeners, or
// destroy the control's node, while the event is being invoked: removed ones are skipped, added
// ones first run on the next Invoke. Invoking allocates nothing.
template <class... Args>
class UiEvent {
public:
    using Id = std::uint32_t;

    Id AddListener(std::function<void(Args...)> fn) {
        const Id id = mNext++;
        // While invoking, the running listener must not move: additions wait in mPending.
        (mInvoking > 0 ? mPending : mListeners).push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(Id id) {
        for (Listener& l : mListeners) {
            if (l.id == id) l.id = 0;
        }
        for (Listener& l : mPending) {
            if (l.id == id) l.id = 0;
        }
        mDirty = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (Listener& l : mListeners) l.id = 0;
        for (Listener& l : mPending) l.id = 0;
        mDirty = true;
        Compact();
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const Listener& l : mListeners) n += l.id != 0 ? 1u : 0u;
        for (const Listener& l : mPending) n += l.id != 0 ? 1u : 0u;
        return n;
    }

    void Invoke(Args... args) {
        ++mInvoking;
        const std::size_t n = mListeners.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (mListeners[i].id == 0 || !mListeners[i].fn) continue;
            mListeners[i].fn(args...);
        }
        --mInvoking;
        Compact();
    }

private:
    struct Listener {
        Id id;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        if (mInvoking > 0) return;
        if (!mPending.empty()) {
            for (Listener& l : mPending) {
                if (l.id != 0) mListeners.push_back(std::move(l));
            }
            mPending.clear();
        }
        if (!mDirty) return;
        std::erase_if(mListeners, [](const Listener& l) { return l.id == 0; });
        mDirty = false;
    }

    std::vector<Listener> mListeners;
    std::vector<Listener> mPending;  // added during Invoke
    Id mNext = 1;
    int mInvoking = 0;
    bool mDirty = false;
};

}  // namespace hex
