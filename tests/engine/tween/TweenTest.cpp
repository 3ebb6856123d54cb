/*
 * Checks single tweens, from easing, delays and loops to ids, pausing, rotation and callbacks, and
 * tests the ease and Bezier functions on their own. The fixture tests start a tween through
 * Tweens, step the harness to advance it, then read the node or variable it writes. Many set a
 * linear ease so that values part way are plain fractions of the run, since the default ease is a
 * curve. Callbacks and setters capture locals by reference, so those locals must outlive the
 * frames stepped while the tween is active.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Bezier.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // A frame is 0.1 s, so a tween of 0.4 s takes four frames and its linear value grows by a
    // quarter in each.
    testing::Harness h{0.1};
    Node* node = h.GetScene().CreateNode("n");

    // Steps one frame at a time and records `read()` after each.
    template <class F>
    std::vector<float> Frames(int count, F read) {
        std::vector<float> out;
        for (int i = 0; i < count; ++i) {
            h.StepFrames(1);
            out.push_back(read());
        }
        return out;
    }
};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected) {
    // A fatal assertion returns from this function only, which keeps the loop below from reading
    // past the shorter vector; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(TweenTest, LinearMoveIsExactEachFrameAndCompletesOnce) {
    int completed = 0;
    Tween t = Tweens::LocalMove(*node, {1, 0, 0}, 0.4).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    EXPECT_TRUE(t.IsActive());
    // The fifth frame comes after the end: the value holds at 1 and the callback does not run
    // again.
    ExpectValues(Frames(5, [&] { return node->LocalPosition().x; }),
                 {0.25f, 0.5f, 0.75f, 1.0f, 1.0f});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());  // auto-killed
    EXPECT_EQ(h.Tweens().ActiveCount(), 0u);
}

TEST(Ease, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float overshoot;
        float expected;
    };
    // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
    // OutBack at 0.5 works out as 0.875 plus an eighth of the overshoot, so a zero overshoot
    // leaves 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.5f, kDefaultOvershoot, 0.5f},
        {Ease::OutQuad, 0.5f, kDefaultOvershoot, 0.75f},
        {Ease::Unset, 0.5f, kDefaultOvershoot, 0.75f},  // the default ease is OutQuad
        {Ease::InOutQuad, 0.25f, kDefaultOvershoot, 0.125f},
        {Ease::InOutQuad, 0.75f, kDefaultOvershoot, 0.875f},
        {Ease::OutBack, 0.5f, kDefaultOvershoot, 1.0876975f},
        {Ease::OutBack, 0.5f, 0.0f, 0.875f},  // no overshoot: a plain cubic
        {Ease::InQuad, 0.5f, kDefaultOvershoot, 0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
    // Whatever its shape, a curve has to start at 0 and end at 1, or a tween would jump at its
    // ends. The loop casts each integer between the two enumerators, so a curve added between them
    // is checked too.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
}

TEST_F(TweenTest, DefaultEaseAppliesToTweensWithoutOne) {
    Tweens::LocalMove(*node, {1, 0, 0}, 0.2);
    h.StepFrames(1);
    // Half way through, OutQuad gives 0.75 where a linear ease would give 0.5.
    EXPECT_NEAR(node->LocalPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, DelayRelativeAndFrom) {
    node->SetLocalPosition({1, 0, 0});
    // The delay takes frames 1 and 2, during which the node stays at 1. The relative target is 1 +
    // 2 = 3, so the two moving frames show 2 and 3.
    Tweens::LocalMove(*node, {2, 0, 0}, 0.2).SetRelative().SetDelay(0.2).SetEase(Ease::Linear);
    ExpectValues(Frames(4, [&] { return node->LocalPosition().x; }), {1.0f, 1.0f, 2.0f, 3.0f});

    Node* other = h.GetScene().CreateNode("other");
    Tweens::Scale(*other, 0.0f, 0.2).From().SetEase(Ease::Linear);  // grows from 0 to its scale 1
    ExpectValues(Frames(2, [&] { return other->LocalScale().y; }), {0.5f, 1.0f});
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float v = -1.0f;
    Tween yoyo = Tweens::Value(0.0f, 1.0f, 0.2, [&](float x) { v = x; })
                     .SetEase(Ease::Linear)
                     .SetLoops(3, LoopType::Yoyo);
    // Three yoyo loops go forwards, back and forwards again, so an odd count ends at the far
    // value.
    ExpectValues(Frames(6, [&] { return v; }), {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_FALSE(yoyo.IsActive());

    float r = -1.0f;
    int done = 0;
    Tweens::Value(0.0f, 1.0f, 0.2, [&](float x) { r = x; })
        .SetEase(Ease::Linear)
        .SetLoops(2)
        .OnComplete([&] { ++done; });
    // At 0.2 s the value wraps to the start of loop two, so frame 2 shows 0 and not 1. The last
    // loop has no successor and stays at 1. OnComplete runs once for the whole tween, not once a
    // loop.
    ExpectValues(Frames(4, [&] { return r; }), {0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(done, 1);

    Tween endless = Tweens::Value(0.0f, 1.0f, 0.2, [](float) {}).SetLoops(-1);
    // 1.1 s is five loops of 0.2 s and half of a sixth, which keeps the count away from a loop
    // boundary. An endless tween has no total length and reports -1.
    h.StepFrames(11);
    EXPECT_TRUE(endless.IsPlaying());
    EXPECT_EQ(endless.CompletedLoops(), 5);
    EXPECT_EQ(endless.Duration(), -1.0);
}

TEST_F(TweenTest, KillAndCompleteById) {
    Node* a = h.GetScene().CreateNode("a");
    Node* b = h.GetScene().CreateNode("b");
    const TweenId idA = TweenId::Of(a->Handle());
    int completes = 0, kills = 0;
    // Two tweens share one id, so a single call must act on both, while the tween on b has its own
    // id and must not be touched.
    Tweens::LocalMove(*a, {1, 0, 0}, 1.0).SetId(idA).OnComplete([&] { ++completes; });
    Tweens::Scale(*a, 3.0f, 1.0).SetId(idA).OnComplete([&] { ++completes; });
    Tweens::LocalMove(*b, {1, 0, 0}, 1.0)
        .SetEase(Ease::Linear)
        .SetId(TweenId::Of(7))
        .OnKill([&] { ++kills; })
        .OnComplete([&] { ++completes; });
    h.StepFrames(3);
    EXPECT_TRUE(h.Tweens().IsTweening(idA));

    // The result is the number of tweens completed. Both jump from 0.3 of their run to the end
    // values, fire OnComplete and stop counting as tweening.
    EXPECT_EQ(h.Tweens().CompleteById(idA), 2);
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(a->LocalScale().x, 3.0f);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(h.Tweens().IsTweening(idA));

    // A plain kill fires OnKill but not OnComplete, so completes stays at 2.
    EXPECT_EQ(h.Tweens().KillById(TweenId::Of(7)), 1);
    EXPECT_NEAR(b->LocalPosition().x, 0.3f, 1e-5f);  // stays where it was
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 2);
    h.StepFrames(2);
    EXPECT_NEAR(b->LocalPosition().x, 0.3f, 1e-5f);
    // An id whose tween is gone matches nothing, and neither does one that was not used, even when
    // completion is asked for.
    EXPECT_EQ(h.Tweens().KillById(TweenId::Of(7)), 0);
    EXPECT_EQ(h.Tweens().KillById(TweenId::Of(8), true), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completes = 0;
    Tween t = Tweens::LocalMove(*node, {4, 0, 0}, 1.0).OnComplete([&] { ++completes; });
    h.StepFrames(1);
    // With true the tween writes its end value and fires OnComplete before it goes, unlike the
    // plain kill, which leaves the value where it was.
    t.Kill(true);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ATweenWhoseNodeDiesEndsQuietly) {
    int completes = 0, kills = 0;
    Tween t = Tweens::LocalMove(*node, {1, 0, 0}, 0.5).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
    });
    Node* owner = h.GetScene().CreateNode("owner");
    float v = 0.0f;
    // This tween writes to a variable and has no node of its own, so the link is what ties its
    // life to owner.
    Tween linked = Tweens::Value(0, 1, 0.5, [&](float x) { v = x; }).SetLink(owner->Handle());
    h.StepFrames(1);
    node->Destroy();
    owner->Destroy();
    // Ten frames are far more than the 0.4 s both tweens had left, so either would have completed
    // if it had outlived its node. OnKill still runs, once, while OnComplete does not.
    h.StepFrames(10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_LT(v, 1.0f);
}

TEST_F(TweenTest, ScaledAndUnscaledTweensUnderTimeScale) {
    h.SetTimeScale(0.5);
    Node* other = h.GetScene().CreateNode("o");
    Tweens::LocalMove(*node, {1, 0, 0}, 0.4).SetEase(Ease::Linear);
    Tweens::LocalMove(*other, {1, 0, 0}, 0.4).SetEase(Ease::Linear).SetUnscaled();
    // Four frames are 0.4 s of real time but 0.2 s at half speed, so the scaled tween is half way
    // when the unscaled one is done.
    h.StepFrames(4);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(other->LocalPosition().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, PauseRestartRewindAndKeptAfterCompletion) {
    int plays = 0;
    Tween t = Tweens::LocalMove(*node, {1, 0, 0}, 0.2)
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnPlay([&] { ++plays; });
    h.StepFrames(1);
    t.Pause();
    h.StepFrames(3);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    t.Play();
    // One frame finishes the move; the second shows that the completed tween stays active.
    h.StepFrames(2);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(plays, 2);  // the start, and Play after the pause
    t.Rewind();
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);  // rewound tweens are paused
    // Restart goes back to the start and plays, so a single frame brings x to 0.5 again.
    t.Restart();
    h.StepFrames(1);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RelativeQuaternionTurnsKeepTheirDirection) {
    Node* plus = h.GetScene().CreateNode("plus");
    Tweens::LocalRotateQuaternion(*plus, glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)),
                                  0.4)
        .SetRelative()
        .SetEase(Ease::Linear);
    // Turns of 180 and -180 degrees end in the same orientation, so an interpolation between
    // orientations alone could not tell them apart. The sign has to survive for the two nodes to
    // turn opposite ways.
    Tweens::LocalRotateQuaternion(*node, glm::angleAxis(glm::radians(-180.0f), glm::vec3(1, 0, 0)),
                                  0.4)
        .SetRelative()
        .SetEase(Ease::Linear);
    h.StepFrames(2);  // half way: a quarter turn each, in opposite directions
    const glm::vec3 up(0, 1, 0);
    // A quarter turn about x takes +y to +z, and the opposite quarter turn takes it to -z.
    EXPECT_NEAR((plus->LocalRotation() * up).z, 1.0f, 1e-4f);
    EXPECT_NEAR((node->LocalRotation() * up).z, -1.0f, 1e-4f);
    h.StepFrames(2);
    EXPECT_NEAR((node->LocalRotation() * up).y, -1.0f, 1e-4f);
}

TEST_F(TweenTest, RelativeEulerTurnGoesBeyond360) {
    // As an orientation, 360 degrees is no turn at all, so the tween has to interpolate the angles
    // themselves. It gains 36 degrees a frame and reaches 324 in frame 9, which is what carries
    // maxTurn over 300; the end is compared as a rotation because it equals the start.
    float maxTurn = 0.0f;
    Tweens::LocalRotate(*node, {0, 0, 360}, 1.0).SetRelative().SetEase(Ease::Linear).OnUpdate([&] {
        maxTurn = std::max(maxTurn, node->LocalEulerAngles().z);
    });
    h.StepFrames(5);
    EXPECT_NEAR(node->LocalEulerAngles().z, 180.0f, 1e-3f);
    h.StepFrames(5);
    EXPECT_NEAR(std::abs(glm::dot(node->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_GT(maxTurn, 300.0f);
}

TEST_F(TweenTest, ShakeIsSeededAndReturnsToTheStart) {
    auto run = [&](std::uint64_t seed) {
        // Seeding comes before the shake is created, and every run uses a new node with the same
        // start, so the seed is the only thing that differs between runs.
        h.Tweens().SetRandomSeed(seed);
        Node* n = h.GetScene().CreateNode("shake");
        n->SetLocalEulerAngles({0, 30, 0});
        const glm::quat start = n->LocalRotation();
        Tweens::ShakeRotation(*n, 0.5, glm::vec3(20.0f), 10, 90.0f, true);
        std::vector<float> samples;
        float maxDeviation = 0.0f;
        for (int i = 0; i < 5; ++i) {
            h.StepFrames(1);
            // The angle between two rotations is twice the arc cosine of their dot product. The
            // absolute value treats q and -q as one rotation, and the cap at 1 keeps a rounding
            // excess from turning acos into NaN.
            const float deviation = glm::degrees(
                2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(n->LocalRotation(), start)))));
            maxDeviation = std::max(maxDeviation, deviation);
            samples.push_back(deviation);
        }
        // Without this check, a shake that did not move the node would still pass the comparison
        // of equal seeds and the return to the start.
        EXPECT_GT(maxDeviation, 1.0f);
        const glm::quat end = n->LocalRotation();
        EXPECT_NEAR(glm::length(glm::vec4(end.x, end.y, end.z, end.w) -
                                glm::vec4(start.x, start.y, start.z, start.w)),
                    0.0f, 1e-6f);  // back at the start
        return samples;
    };
    // The samples are compared exactly, not within a tolerance. Each run sets its own seed, so the
    // order in which the two calls are evaluated does not matter.
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(Bezier, CubicPointMatchesTheBernsteinForm) {
    const glm::vec3 p0(0, 0, 0), mid(1, 2, 0), p3(2, 0, 0);
    EXPECT_EQ(CubicBezierPoint(p0, mid, mid, p3, 0.0f), p0);
    EXPECT_EQ(CubicBezierPoint(p0, mid, mid, p3, 1.0f), p3);
    // At 0.5 the weights are 0.125, 0.375, 0.375 and 0.125. With both control points at mid, x is
    // 0.75 * 1 + 0.125 * 2 = 1.
    const glm::vec3 half = CubicBezierPoint(p0, mid, mid, p3, 0.5f);
    EXPECT_NEAR(half.x, 1.0f, 1e-6f);
    EXPECT_NEAR(half.y, 1.5f, 1e-6f);  // 0.75 of the control height
}

TEST_F(TweenTest, GenericTweensOfIntsAndColours) {
    int shown = 0;
    // The getter supplies the start value and the target fixes the end, so shown runs from 0 to 10
    // and passes 2.5 after one of four frames.
    Tweens::To([&] { return shown; }, [&](int v) { shown = v; }, 10, 0.4).SetEase(Ease::Linear);
    glm::vec4 colour(1, 1, 1, 1);
    Tweens::To([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0, 0.5f, 1, 0),
               0.4)
        .SetEase(Ease::Linear);
    h.StepFrames(1);
    EXPECT_EQ(shown, 3);  // 2.5 rounds away from zero
    // A quarter of the way, alpha has gone from 1 towards 0 and green from 1 towards 0.5, giving
    // 0.75 and 0.875.
    EXPECT_NEAR(colour.a, 0.75f, 1e-5f);
    EXPECT_NEAR(colour.g, 0.875f, 1e-5f);
    h.StepFrames(3);
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(colour, glm::vec4(0, 0.5f, 1, 0));
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenAndStartNewOnes) {
    int updates = 0;
    Tween self;
    // self is declared first so that the callback can capture it by reference; by the time a frame
    // runs the callback, it holds the finished tween.
    self = Tweens::Value(0, 1, 1.0, [](float) {}).OnUpdate([&] {
        ++updates;
        self.Kill();
    });
    Tween next;
    Tweens::LocalMove(*node, {1, 0, 0}, 0.1).OnComplete([&] {
        // The new tween lasts exactly one frame, so if it were advanced in the step that creates
        // it, x would already be back at 0 after the first frame.
        next = Tweens::LocalMove(*node, {0, 0, 0}, 0.1).SetEase(Ease::Linear);
    });
    h.StepFrames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(next.IsActive());
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 1.0f);  // the new tween waits for the next frame
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
}

}  // namespace
}  // namespace hex
