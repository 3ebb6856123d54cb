/*
 * Checks delayed and repeated calls, component lookup, text loading and the double-press guard
 * against a scene run by hand in frames of 0.1 s. The tests schedule a call on a component, step
 * the harness and compare the frame numbers at which the callback ran, so timing is exact and
 * needs no real waiting. Calls made through a component end with its node's activity, while the
 * guard's release belongs to no node. The text test works on real files in a directory it creates
 * and removes.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/TextResources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "services/components/MyComponentExt.h"
#include "services/components/PQDC.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

class Host : public Component {};
class Extra : public Component {};

class MyComponentExtTest : public ::testing::Test {
protected:
    // Declared first because the node and host below are built from its scene, and members
    // initialise in declaration order.
    testing::Harness h{0.1};
    Node* node = h.GetScene().CreateNode("host");
    Host* host = node->AddComponent<Host>();
    std::vector<int> calls;  // frame numbers of the calls
    // All callbacks from here append to the one list, so it shows the order and number of calls as
    // well as their frames.
    std::function<void()> Record() {
        return [this] { calls.push_back(static_cast<int>(h.Frame())); };
    }
};

// At 0.1 s a frame, 0.3 s of real time is frame 3. Counted in game time at half speed it would
// need six frames, more than the five stepped here.
TEST_F(MyComponentExtTest, DelayRunWaitsRealTimeEvenWhenTheGameIsSlowed) {
    h.SetTimeScale(0.5);
    MyComponentExt::DelayRun(*host, 0.3, Record());
    MyComponentExt::DelayRun(*host, 0.0, Record());  // at the earliest the next frame
    h.StepFrames(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(MyComponentExtTest, DelayRunIsDroppedWhenItsNodeIsDeactivatedOrDestroyed) {
    MyComponentExt::DelayRun(*host, 0.3, Record());
    h.StepFrames(2);
    node->SetActive(false);
    node->SetActive(true);  // coming back does not bring the call back
    h.StepFrames(5);
    EXPECT_TRUE(calls.empty());

    // Seven frames have run by now, so 0.2 s falls on frame 9. Both hosts share that due frame: a
    // call surviving the destroyed node would show as a second 9.
    MyComponentExt::DelayRun(*host, 0.2, Record());
    Node* other = h.GetScene().CreateNode("other");
    auto* otherHost = other->AddComponent<Host>();
    MyComponentExt::DelayRun(*otherHost, 0.2, Record());
    other->Destroy();
    h.StepFrames(3);
    EXPECT_EQ(calls, (std::vector<int>{9}));  // only the call of the node that lived

    node->SetActive(false);
    EXPECT_FALSE(
        MyComponentExt::DelayRun(*host, 0.1, Record()));  // an inactive node schedules nothing
    EXPECT_FALSE(MyComponentExt::DelayRun(*host, 0.1, nullptr));
}

TEST_F(MyComponentExtTest, DelayOneFrameRunCallsOnTheNextFrame) {
    h.StepFrames(2);
    MyComponentExt::DelayOneFrameRun(*host, Record());
    h.StepFrames(3);
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

// Due times advance from the previous due time, not from the frame that served it. The start at
// 0.1 gives 0.35, served at 0.4; counting on from 0.4 would give 0.65 and frame 7 instead of 6.
TEST_F(MyComponentExtTest, RepeatRunCallsAtOnceThenEveryIntervalWhileActive) {
    h.StepFrames(1);
    MyComponentExt::RepeatRun(*host, 0.25, Record());
    h.StepFrames(8);  // due at 0.35, 0.6, 0.85: frames 4, 6, 9
    node->SetActive(false);
    h.StepFrames(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 6, 9}));
}

TEST_F(MyComponentExtTest, ACallbackMayCancelItsOwnRepeat) {
    CallHandle handle;
    int count = 0;
    // The first call runs inside RepeatRun, before the handle is assigned. Cancelling on the third
    // call, at frame 2, uses a handle that is already set.
    handle = MyComponentExt::RepeatRun(*host, 0.1, [&] {
        if (++count == 3) h.Scheduler().CancelCall(handle);
    });
    h.StepFrames(6);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(h.Scheduler().IsPending(handle));
}

TEST_F(MyComponentExtTest, GetOrAddComponentFindsOrAddsOnTheSameNode) {
    Extra* added = MyComponentExt::GetOrAddComponent<Extra>(*host);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(&added->GetNode(), node);
    EXPECT_EQ(MyComponentExt::GetOrAddComponent<Extra>(*host), added);
    // The lookup starts from any component of the node, here from the added one back to the host.
    EXPECT_EQ(MyComponentExt::GetOrAddComponent<Host>(*added), host);
}

TEST_F(MyComponentExtTest, SyncLoadTextReadsBuiltInTextOrNothing) {
    const std::filesystem::path dir = std::filesystem::path(HEX_BINARY_DIR) / "sync_load_text_data";
    std::filesystem::create_directories(dir / "cfgs");
    std::ofstream(dir / "cfgs" / "value.json") << "{\"a\": 1}";
    // The explicit length keeps the zero byte, at which a plain C string would end. The byte 0xff
    // occurs nowhere in valid UTF-8.
    std::ofstream(dir / "cfgs" / "blob.json", std::ios::binary) << std::string("\xff\xfe\x00", 3);
    EXPECT_EQ(MyComponentExt::SyncLoadText(*host, "cfgs/value"), std::nullopt);  // none installed
    TextResources resources(dir);
    TextResources* previous = TextResources::Install(&resources);
    EXPECT_EQ(MyComponentExt::SyncLoadText(*host, "cfgs/value"),
              std::optional<std::string>("{\"a\": 1}"));
    EXPECT_EQ(MyComponentExt::SyncLoadText(*host, "cfgs/missing"), std::nullopt);
    EXPECT_EQ(MyComponentExt::SyncLoadText(*host, "cfgs/blob"), std::nullopt);  // not text
    // Put back before the local resources go out of scope, or the installed pointer would dangle.
    TextResources::Install(previous);
    std::filesystem::remove_all(dir);
}

TEST_F(MyComponentExtTest, PQDCIgnoresASecondPressWithinPointEightSeconds) {
    PQDC guard = PQDC::Default();
    struct Press {
        double at;
        bool ignored;
    };
    // Times are absolute. The press at 0.0 holds until 0.8, and the ignored one at 0.5 does not
    // extend that: otherwise the guard would hold until 1.3 and refuse 0.9. The press at 0.9 holds
    // until 1.7, so 1.8 passes.
    const Press presses[] = {{0.0, false}, {0.5, true}, {0.9, false}, {1.0, true}, {1.8, false}};
    double now = 0.0;
    for (const Press& p : presses) {
        h.StepSeconds(p.at - now);
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_EQ(guard.PreventQuickTwiceClick(), p.ignored);
    }
}

TEST_F(MyComponentExtTest, PQDCReleaseOutlivesScreensAndTheGuardItself) {
    h.SetTimeScale(0.0);  // a paused game does not hold the guard: it runs in real time
    // On the heap so that the test can destroy it while a release is still pending.
    auto guard = std::make_unique<PQDC>();
    EXPECT_FALSE(guard->PreventQuickTwiceClick(0.3));
    node->Destroy();  // no object owns the release
    h.StepFrames(3);
    EXPECT_FALSE(guard->Loading());
    EXPECT_FALSE(guard->PreventQuickTwiceClick(0.3));
    guard.reset();    // gone before its release
    h.StepFrames(5);  // the release runs harmlessly
}

}  // namespace
}  // namespace hex
