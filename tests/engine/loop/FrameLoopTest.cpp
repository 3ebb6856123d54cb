/*
 * Pins the timing rules of the frame loop on a harness with a virtual clock: the order of phases
 * within a frame, when a time scale takes effect, how hooks are ordered and changed, and how
 * seconds turn into frames. The order test has every phase append a word to one shared trace and
 * compares the whole list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Trace writes through this pointer unchecked, so a test must set it before the first frame runs.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
    gTrace->push_back(s);
}

struct Recorder : Component, PointerReceiver {
protected:
    void Update() override { Trace("update"); }
    void LateUpdate() override { Trace("late"); }
    void OnDestroy() override { Trace("destroy"); }
    void OnPointerDown(const PointerEvent&) override { Trace("input"); }
};

Task AsyncRecordEachPhase() {
    co_await NextFrame();
    Trace("task");
    co_await EndOfFrame();
    Trace("end-of-frame");
}

TEST(FrameLoop, RunsPhasesInFixedOrder) {
    std::vector<std::string> trace;
    gTrace = &trace;
    testing::Harness h(0.1);
    Node* node = h.GetScene().CreateNode("n");
    auto* rec = node->AddComponent<Recorder>();
    // Recorder must be started before the measured frame.
    h.StepFrames(1);  // Start has run; begin recording from here
    trace.clear();

    h.Loop().AddFrameHook(0, [] { Trace("hook"); });
    h.Loop().SetRenderHook([] { Trace("render"); });
    rec->StartTask(AsyncRecordEachPhase());
    h.Scheduler().Delay(
        0.0, true, [] { Trace("delayed"); }, nullptr);
    Node* target = h.GetScene().CreateNode("t");
    Tweens::LocalMove(*target, glm::vec3(1), 10.0).OnUpdate([] { Trace("tween"); });
    h.Press({1, 1});
    // Destruction is deferred: the node still gets its input, update and late update in this
    // frame, and "destroy" comes after the end-of-frame tasks.
    node->Destroy();

    h.StepFrames(1);
    const std::vector<std::string> expected = {"input",   "hook",  "update", "task",
                                               "delayed", "tween", "late",   "end-of-frame",
                                               "destroy", "render"};
    EXPECT_EQ(trace, expected);
    gTrace = nullptr;
}

TEST(FrameLoop, ScaledTimeFollowsTimeScaleFromTheNextFrame) {
    testing::Harness h(0.1);
    h.StepFrames(2);
    h.SetTimeScale(0.5);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.1);  // this frame already ran at the old scale
    h.StepFrames(2);
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.05);
    EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 0.1);
    // Two frames of 0.1 and two of 0.05 make 0.3 scaled seconds, against 0.4 unscaled.
    EXPECT_NEAR(Time::TimeSeconds(), 0.3, 1e-12);
    EXPECT_NEAR(Time::UnscaledTime(), 0.4, 1e-12);
    EXPECT_EQ(Time::FrameCount(), 4u);
}

TEST(FrameLoop, HooksRunByOrderAndCanBeRemovedWhileRunning) {
    testing::Harness h(0.1);
    std::vector<int> calls;
    FrameLoop::HookId late = 0;
    h.Loop().AddFrameHook(5, [&] { calls.push_back(5); });
    late = h.Loop().AddFrameHook(10, [&] { calls.push_back(10); });
    h.Loop().AddFrameHook(1, [&] {
        calls.push_back(1);
        // Hook 1 runs before hook 10 in the same frame, so 10 is never recorded.
        h.Loop().RemoveFrameHook(late);
    });
    h.Loop().AddFrameHook(3, [&] {
        calls.push_back(3);
        // In the first frame calls holds 2 entries here and hook 4 is added; in the second it
        // holds 5, so it is not added twice.
        if (calls.size() < 4) h.Loop().AddFrameHook(4, [&] { calls.push_back(4); });  // from a hook
    });
    h.StepFrames(2);
    // The asset pump of the harness is hook 0; ours follow by order, the removed one is gone, and
    // one added by a hook joins from the next frame.
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 5, 1, 3, 4, 5}));
}

TEST(FrameLoop, VirtualClockStepsExactly) {
    testing::Harness h(0.1);
    h.StepSeconds(0.3);
    EXPECT_EQ(h.Frame(), 3u);
    h.Clock().SetStep(0.25);
    h.StepSeconds(1.0);
    // Three frames of 0.1 plus four of 0.25 give frame 7 at 1.3 seconds.
    EXPECT_EQ(h.Frame(), 7u);
    EXPECT_NEAR(h.Now(), 1.3, 1e-12);
}

}  // namespace
}  // namespace hex
