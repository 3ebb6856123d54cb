/*
 * Checks coroutine tasks that are started on a component and resumed by the frame loop. The
 * coroutines write log lines stamped with the frame number, and a guard object in their locals
 * logs when the frame is destroyed, so the tests can check both timing and cleanup order. A task
 * runs up to its first suspension when it is called, and StartTask then hands it to the scheduler.
 * From there it ends by finishing, by an exception, or by cancellation through its owner or its
 * handle. The harness steps 0.1 s per frame, which makes the expected frame numbers exact.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Records when a frame's locals are destroyed, which is how cancellation shows.
struct Guard {
    // Must outlive the coroutine that holds the guard, since the destructor writes to it.
    std::vector<std::string>* log;
    std::string name;
    ~Guard() { log->push_back(name + " freed"); }
};

class Host : public Component {};

class TaskTest : public ::testing::Test {
protected:
    // Declared first because node and host are created from its scene.
    testing::Harness h{0.1};
    Node* node = h.GetScene().CreateNode("host");
    Host* host = node->AddComponent<Host>();
    std::vector<std::string> log;

    std::string Stamp(const std::string& what) const {
        return what + "@" + std::to_string(h.Frame());
    }
};

// The name is taken by value so that the coroutine frame keeps its own copy. A reference to the
// caller's temporary string would dangle after the first suspension. With frames = 0 the body runs
// through without suspending.
Task AsyncCountFrames(std::vector<std::string>* log, int frames, std::string name) {
    Guard g{log, name};
    log->push_back(name + " start@" + std::to_string(Time::FrameCount()));
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log->push_back(name + " end@" + std::to_string(Time::FrameCount()));
}

TEST_F(TaskTest, StartsAtOnceAndRunsToItsFirstSuspension) {
    // Moves off frame 0, so the stamps show the real frame count and not a start value.
    h.StepFrames(2);
    Task t = AsyncCountFrames(&log, 2, "a");
    // Before anyone takes it over, the task has already run its first statements.
    EXPECT_EQ(log, (std::vector<std::string>{"a start@2"}));
    host->StartTask(std::move(t));
    h.StepFrames(1);
    // Frame 3 resumes the loop, which goes straight into its second wait, so nothing new is logged
    // until frame 4.
    EXPECT_EQ(log.size(), 1u);
    h.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a start@2", "a end@4", "a freed"}));
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
}

Task AsyncParent(std::vector<std::string>* log) {
    // Declared before child, so when the task is cancelled the child's frame is destroyed first
    // and "parent freed" is logged last.
    Guard g{log, "parent"};
    log->push_back("parent before@" + std::to_string(Time::FrameCount()));
    // The child already runs to its first wait here, before the co_await below.
    Task child = AsyncCountFrames(log, 3, "child");
    co_await child;
    log->push_back("parent after@" + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    log->push_back("parent end@" + std::to_string(Time::FrameCount()));
}

TEST_F(TaskTest, NestedChildCompletesBeforeParentGoesOnInTheSameFrame) {
    // The child's three waits end in frame 3 and the parent continues in that same frame. The
    // parent's own wait then ends in frame 4, leaving nothing for the fifth.
    host->StartTask(AsyncParent(&log));
    h.StepFrames(5);
    // The child's locals go when its body ends, before the parent resumes.
    const std::vector<std::string> expected = {"parent before@0", "child start@0",  "child end@3",
                                               "child freed",     "parent after@3", "parent end@4",
                                               "parent freed"};
    EXPECT_EQ(log, expected);
}

Task AsyncAwaitTemporaries(std::vector<std::string>* log) {
    // The temporary lives until the end of the full expression, so the child's frame stays valid
    // while the parent is suspended on it.
    co_await AsyncCountFrames(log, 1, "temp");  // a Task temporary inside the co_await
    co_await NextFrame();
    log->push_back("after@" + std::to_string(Time::FrameCount()));
}

TEST_F(TaskTest, AwaitingATemporaryChildTaskIsSafe) {
    host->StartTask(AsyncAwaitTemporaries(&log));
    h.StepFrames(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"temp start@0", "temp end@1", "temp freed", "after@2"}));
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
}

TEST_F(TaskTest, AwaitingAFinishedChildDoesNotSuspend) {
    // The log comes in as a parameter and not as a capture. Captures live in the lambda object,
    // while parameters are copied into the coroutine frame.
    auto parent = [](std::vector<std::string>* log) -> Task {
        Task child = AsyncCountFrames(log, 0, "quick");
        co_await child;
        log->push_back("parent on@" + std::to_string(Time::FrameCount()));
    };
    host->StartTask(parent(&log));
    // No frame has been stepped, so the whole chain ran during the call.
    EXPECT_EQ(log, (std::vector<std::string>{"quick start@0", "quick end@0", "quick freed",
                                             "parent on@0"}));
}

TEST_F(TaskTest, DeactivatingTheOwnerEndsTaskAndChildAtOnce) {
    host->StartTask(AsyncParent(&log));
    // Leaves the parent suspended on a child that still has waits to go, so both frames exist when
    // the node is switched off.
    h.StepFrames(1);
    log.clear();
    node->SetActive(false);
    // Both frames are gone now: the child (awaited) first, with the parent's locals.
    EXPECT_EQ(log, (std::vector<std::string>{"child freed", "parent freed"}));
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
    node->SetActive(true);
    h.StepFrames(5);
    EXPECT_EQ(log.size(), 2u);  // nothing resumes after reactivation
}

TEST_F(TaskTest, DestroyingTheOwnerEndsTasksAtTheEndOfTheFrame) {
    host->StartTask(AsyncCountFrames(&log, 10, "t"));
    log.clear();
    node->Destroy();
    EXPECT_TRUE(log.empty());  // still alive during this frame
    h.StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"t freed"}));
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
}

TEST_F(TaskTest, StartingOnAnInactiveNodeCancelsTheTask) {
    node->SetActive(false);
    // The body has already run to its first wait before StartTask sees the inactive node, which is
    // why the start line is logged. The frame is then destroyed and the returned handle is empty.
    TaskHandle handle = host->StartTask(AsyncCountFrames(&log, 1, "t"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(log, (std::vector<std::string>{"t start@0", "t freed"}));
}

TEST_F(TaskTest, StopTaskEndsOnlyThatTask) {
    TaskHandle a = host->StartTask(AsyncCountFrames(&log, 3, "a"));
    host->StartTask(AsyncCountFrames(&log, 3, "b"));
    EXPECT_TRUE(h.Scheduler().IsRunning(a));
    // The handle stops counting as running at once. The task is cut off in its first wait, so "a
    // end" never appears, while b goes on to frame 3.
    host->StopTask(a);
    EXPECT_FALSE(h.Scheduler().IsRunning(a));
    h.StepFrames(3);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a start@0", "b start@0", "a freed", "b end@3", "b freed"}));
}

Task AsyncDeactivateSelf(Node* node, std::vector<std::string>* log) {
    Guard g{log, "self"};
    co_await NextFrame();
    node->SetActive(false);  // cancels this very task: carried out once it suspends
    // Still reached, because a coroutine's frame cannot be destroyed while its body is executing.
    log->push_back("still running");
    // The pending cancellation takes effect at this suspension, so the line after it does not run.
    co_await NextFrame();
    log->push_back("never");
}

TEST_F(TaskTest, ATaskThatDeactivatesItsOwnNodeEndsAtItsNextSuspension) {
    host->StartTask(AsyncDeactivateSelf(node, &log));
    h.StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"still running", "self freed"}));
}

struct WaitCase {
    const char* name;
    bool realTime;
    double seconds;
    int expectedFrame;  // at 0.1 s steps and a time scale of 0.5
};

// The case is copied into the coroutine frame, so the wait does not depend on the caller's array.
// The result goes out through a pointer that must stay valid until the task resumes.
Task AsyncWait(WaitCase c, int* resumedAt) {
    if (c.realTime) {
        WaitRealSeconds wait{c.seconds};
        co_await wait;
    } else {
        WaitSeconds wait{c.seconds};
        co_await wait;
    }
    *resumedAt = static_cast<int>(Time::FrameCount());
}

TEST_F(TaskTest, ScaledWaitsSlowDownWithTimeScaleRealWaitsDoNot) {
    // Scaled time advances 0.1 x 0.5 = 0.05 s per frame, so 1 s takes 20 frames and 0.3 s takes 6.
    // Real time advances the full 0.1 s, giving 10 and 3. A wait of zero still suspends once.
    const WaitCase cases[] = {
        {"scaled 1 s", false, 1.0, 20},
        {"real 1 s", true, 1.0, 10},
        {"scaled 0.3 s", false, 0.3, 6},
        {"real 0.3 s", true, 0.3, 3},
        {"scaled 0 s waits a frame", false, 0.0, 1},
    };
    h.SetTimeScale(0.5);
    // Sized up front and not resized afterwards, because the tasks hold pointers to its elements.
    // The -1 marks a task that has not resumed.
    std::vector<int> resumed(std::size(cases), -1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        host->StartTask(AsyncWait(cases[i], &resumed[i]));
    // Goes past frame 20, the latest one expected.
    h.StepFrames(25);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(resumed[i], cases[i].expectedFrame);
    }
}

// The flag is passed by pointer, so the condition sees changes the test makes while the task is
// waiting.
Task AsyncWaitFlag(const bool* flag, int* resumedAt) {
    auto untilSet = WaitUntil{[flag] { return *flag; }};
    co_await untilSet;
    *resumedAt = static_cast<int>(Time::FrameCount());
}

TEST_F(TaskTest, WaitUntilContinuesAtOnceWhenTrueElseOnTheFirstFrameItHolds) {
    bool flag = true;
    int resumed = -1;
    host->StartTask(AsyncWaitFlag(&flag, &resumed));
    // No frame has been stepped yet, so a result of 0 shows that a condition that already holds
    // does not suspend the task.
    EXPECT_EQ(resumed, 0);

    flag = false;
    resumed = -1;
    host->StartTask(AsyncWaitFlag(&flag, &resumed));
    h.StepFrames(3);
    EXPECT_EQ(resumed, -1);
    // Set between frames 3 and 4, so frame 4 is the first to find the condition true.
    flag = true;
    h.StepFrames(1);
    EXPECT_EQ(resumed, 4);
}

Task AsyncAwaitTween(Node* target, int* resumedAt) {
    auto done = WaitForCompletion{Tweens::LocalMove(*target, glm::vec3(1, 0, 0), 0.3)};
    co_await done;
    *resumedAt = static_cast<int>(Time::FrameCount());
}

TEST_F(TaskTest, AwaitingATweenResumesOnTheFrameAfterItCompletes) {
    int resumed = -1;
    host->StartTask(AsyncAwaitTween(node, &resumed));
    h.StepFrames(3);  // the tween completes in frame 3's tween phase
    // The move is finished, but the waiting task has already had its turn in frame 3, so it
    // continues in frame 4.
    EXPECT_EQ(resumed, -1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);
    h.StepFrames(1);
    EXPECT_EQ(resumed, 4);
}

Task AsyncThrowAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Task AsyncCatchChild(std::string* caught) {
    try {
        // Creating the child does not throw, since it suspends first. The exception appears at the
        // co_await below, inside the try block.
        Task child = AsyncThrowAfterAFrame();
        co_await child;
    } catch (const std::runtime_error& e) {
        *caught = e.what();
    }
}

TEST_F(TaskTest, AChildsExceptionIsRethrownInTheParent) {
    std::string caught;
    host->StartTask(AsyncCatchChild(&caught));
    h.StepFrames(1);
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
}

TEST_F(TaskTest, ARootTasksExceptionLeavesTheFrame) {
    host->StartTask(AsyncThrowAfterAFrame());
    // No parent is waiting to receive the exception, so it leaves through the call that steps the
    // frame. The failed task is still removed from the scheduler.
    EXPECT_THROW(h.StepFrames(1), std::runtime_error);
    EXPECT_EQ(h.Scheduler().LiveTasks(), 0u);
    h.StepFrames(1);  // and the loop goes on
}

// Has no end of its own, so it runs until it is stopped from outside.
Task AsyncForever(int* ticks) {
    for (;;) {
        co_await NextFrame();
        ++*ticks;
    }
}

TEST_F(TaskTest, FramesAreRecycledSoSteadyStateTasksReuseMemory) {
    int ticks = 0;
    host->StartTask(AsyncForever(&ticks));
    h.StepFrames(1);
    host->StopAllTasks();
    // Read after the stop, so the count includes the block of the frame just destroyed where the
    // pool is in use.
    const std::size_t cached = FramePool::CachedBlocks();
    // Starts the same coroutine again, so the new frame needs a block of the same size as the one
    // given back.
    host->StartTask(AsyncForever(&ticks));
    // Under AddressSanitizer the pool is bypassed; elsewhere the freed frame is taken back.
    if (cached > 0) {
        EXPECT_EQ(FramePool::CachedBlocks(), cached - 1);
    }
    h.StepFrames(2);
    // One tick came from the first task's single frame and two from the second task's frames.
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace hex
