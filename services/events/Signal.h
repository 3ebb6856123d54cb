#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hex {

// Identifies one listener of one signal; zero means none.
struct Connection {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A list of listeners called synchronously, in the order they were added. Emitting is safe
// against listeners that add or remove listeners (also themselves): a listener removed during an
// emission is not called later in it, and one added during it is first called by the next one.
// Owned by its event hub; main thread only.
template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Connection Add(Listener listener) {
        const Connection c{++mLastId};
        mSlots.push_back({c.id, std::make_shared<Listener>(std::move(listener))});
        return c;
    }

    // Removes the listener; false when it is not (or no longer) registered.
    bool Remove(Connection c) {
        for (Slot& s : mSlots) {
            if (s.id == c.id && c.id != 0) {
                s.id = 0;  // compacted once no emission is running
                ++mDead;
                Compact();
                return true;
            }
        }
        return false;
    }

    void RemoveAll() {
        for (Slot& s : mSlots) {
            if (s.id != 0) ++mDead;
            s.id = 0;
        }
        Compact();
    }

    void Emit(Args... args) {
        EmitGuard guard(*this);
        // Listeners added during this emission sit past `count` and wait for the next one.
        const std::size_t count = mSlots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (mSlots[i].id == 0) continue;
            // Held here, so that a listener removing itself does not destroy the running function.
            const std::shared_ptr<Listener> call = mSlots[i].listener;
            (*call)(args...);
        }
    }

    std::size_t Count() const { return mSlots.size() - mDead; }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<Listener> listener;
    };

    struct EmitGuard {
        explicit EmitGuard(Signal& s) : signal(s) { ++signal.mEmitting; }
        ~EmitGuard() {
            --signal.mEmitting;
            signal.Compact();
        }
        Signal& signal;
    };

    void Compact() {
        if (mEmitting != 0 || mDead == 0) return;
        std::erase_if(mSlots, [](const Slot& s) { return s.id == 0; });
        mDead = 0;
    }

    std::vector<Slot> mSlots;
    std::uint64_t mLastId = 0;
    std::size_t mDead = 0;
    int mEmitting = 0;
    // Expires with the signal; a scoped connection that outlives it has nothing to remove.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);

    friend class ScopedConnection;
};

// Removes its listener when it goes out of scope (or on Reset); once the signal itself is gone
// there is nothing left to remove and it does nothing. Move-only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    template <class... Args>
    ScopedConnection(Signal<Args...>& signal, Connection c)
        : mDisconnect([&signal, c, alive = std::weak_ptr<const bool>(signal.mAlive)] {
              if (!alive.expired()) signal.Remove(c);
          }) {}
    ~ScopedConnection() { Reset(); }
    ScopedConnection(ScopedConnection&& other) noexcept
        : mDisconnect(std::move(other.mDisconnect)) {
        other.mDisconnect = nullptr;
    }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Reset();
            mDisconnect = std::move(other.mDisconnect);
            other.mDisconnect = nullptr;
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void Reset() {
        if (mDisconnect) {
            auto disconnect = std::move(mDisconnect);
            mDisconnect = nullptr;
            disconnect();
        }
    }
    bool Connected() const { return static_cast<bool>(mDisconnect); }
    // Drops the connection without touching the signal (for a signal that is already gone).
    void Forget() { mDisconnect = nullptr; }

private:
    std::function<void()> mDisconnect;
};

// Adds `listener` to `signal` and returns the scoped connection.
template <class... Args, class F>
ScopedConnection Subscribe(Signal<Args...>& signal, F&& listener) {
    return ScopedConnection(signal, signal.Add(std::forward<F>(listener)));
}

}  // namespace hex
