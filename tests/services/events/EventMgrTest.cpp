/*
 * Pins down how signals, their connections and the event hub behave. A Signal calls its listeners
 * in the order they were added and hands out a Connection for removing one. A ScopedConnection,
 * made by Subscribe, owns such a removal and performs it when it is destroyed. EventMgr groups
 * several signals behind Execute methods and publishes itself through a static Instance for as
 * long as it lives. The cases concentrate on lifetimes: listeners that change the list during an
 * emission, and handles that outlive their signal.
 */
#include "services/events/EventMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hex {
namespace {

TEST(Signal, ListenersRunInTheOrderAdded) {
    Signal<int> s;
    std::vector<std::string> calls;
    s.Add([&](int v) { calls.push_back(std::string("a").append(std::to_string(v))); });
    // Keeps a handle for the middle listener, so that removing it also shows that a and c stay in
    // order.
    const Connection b =
        s.Add([&](int v) { calls.push_back(std::string("b").append(std::to_string(v))); });
    s.Add([&](int v) { calls.push_back(std::string("c").append(std::to_string(v))); });
    s.Emit(1);
    EXPECT_TRUE(s.Remove(b));
    EXPECT_FALSE(s.Remove(b));
    s.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST(Signal, EmissionSurvivesListenersChangingTheList) {
    Signal<> s;
    std::vector<std::string> calls;
    // Declared before the lambda, which captures them by reference. They are read when the
    // listener runs, and by then self and later have been assigned.
    Connection self, later, added;
    self = s.Add([&] {
        calls.push_back("self");
        s.Remove(self);   // removes itself while running
        s.Remove(later);  // and a listener not yet called
        // A listener added during an emission waits for the next one, so "added" is missing from
        // the first result and comes last in the second.
        added = s.Add([&] { calls.push_back("added"); });
    });
    later = s.Add([&] { calls.push_back("later"); });
    s.Add([&] { calls.push_back("last"); });
    s.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
    calls.clear();
    s.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
    // Three listeners were added up front and one during the first emission; self and later were
    // removed, which leaves 2.
    EXPECT_EQ(s.Count(), 2u);
}

TEST(Signal, NestedEmissionAndThrowingListener) {
    Signal<> s;
    int depth = 0, calls = 0;
    s.Add([&] {
        ++calls;
        // The counter is zero only for the outer call, so the inner emission runs the listener
        // once more and the recursion stops at two calls.
        if (depth++ == 0) s.Emit();
    });
    s.Emit();
    EXPECT_EQ(calls, 2);

    Signal<> t;
    const Connection c = t.Add([] { throw 1; });
    EXPECT_ANY_THROW(t.Emit());
    EXPECT_TRUE(t.Remove(c));  // the list is usable after the throw
    EXPECT_TRUE(t.Empty());
}

TEST(ScopedConnection, OutlivingItsSignalIsHarmless) {
    // A handler torn down after its hub (a shutdown in the wrong order) has nothing to remove.
    auto signal = std::make_unique<Signal<>>();
    int calls = 0;
    ScopedConnection c = Subscribe(*signal, [&] { ++calls; });
    signal->Emit();
    signal.reset();
    // Connected reports whether this handle still holds a connection, not whether the signal is
    // alive.
    EXPECT_TRUE(c.Connected());
    c.Reset();
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(calls, 1);
}

TEST(ScopedConnection, RemovesItsListenerWhenGone) {
    Signal<> s;
    int calls = 0;
    {
        ScopedConnection c = Subscribe(s, [&] { ++calls; });
        s.Emit();
        // Moving hands over the duty to remove without touching the listener: the second Emit
        // still counts, and only moved has something to remove at the closing brace.
        ScopedConnection moved = std::move(c);
        EXPECT_FALSE(c.Connected());
        s.Emit();
    }
    s.Emit();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(s.Empty());
}

TEST(EventMgr, EightEventsRaiseTheirListeners) {
    EXPECT_EQ(EventMgr::Instance, nullptr);
    {
        EventMgr mgr;
        EXPECT_EQ(EventMgr::Instance, &mgr);
        mgr.ExecuteCoinChangeEvent();  // no listener: nothing happens

        std::vector<std::string> calls;
        // Declared after mgr and calls, so it is destroyed before them and the listeners are
        // removed while the signals still exist.
        std::vector<ScopedConnection> conns;
        auto on = [&](Signal<>& sig, const char* name) {
            // The name is captured by value because the parameter is gone once this helper
            // returns; the pointer stays good because the callers pass string literals.
            conns.push_back(Subscribe(sig, [&calls, name] { calls.push_back(name); }));
        };
        on(mgr.CoinChangeEvent, "coin");
        on(mgr.HexSkinChangedEvent, "hexSkin");
        on(mgr.BgSkinChangedEvent, "bgSkin");
        on(mgr.GameEnterBackgroundEvent, "background");
        on(mgr.OnAuthEvent, "auth");
        on(mgr.SubcribeAgreeEvent, "agree");
        on(mgr.SubcribeDonotAgreeEvent, "refuse");
        // This signal carries two ints, so it cannot go through the helper, which takes a
        // Signal<>.
        conns.push_back(Subscribe(mgr.SubcribeTouchEvent, [&](int x, int y) {
            calls.push_back(std::string("touch ").append(std::to_string(x)) +
                            std::string(",").append(std::to_string(y)));
        }));

        mgr.ExecuteCoinChangeEvent();
        mgr.ExecuteHexSkinChangedEvent();
        mgr.ExecuteBgSkinChangedEvent();
        mgr.ExecuteGameEnterBackgroundEvent();
        mgr.ExecuteOnAuthEvent();
        mgr.ExecuteSubcribeAgreeEvent();
        mgr.ExecuteSubcribeDonotAgreeEvent();
        mgr.ExecuteSubcribeTouchEvent(3, -4);
        EXPECT_EQ(calls, (std::vector<std::string>{"coin", "hexSkin", "bgSkin", "background",
                                                   "auth", "agree", "refuse", "touch 3,-4"}));
    }
    EXPECT_EQ(EventMgr::Instance, nullptr);
}

}  // namespace
}  // namespace hex
