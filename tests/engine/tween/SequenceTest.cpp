/*
 * Checks how a Sequence lays tweens, intervals and callbacks on one timeline and plays them as a
 * unit. The fixture supplies a harness that is stepped frame by frame, one node to animate and a
 * log. Each test builds a sequence, steps some frames and compares transforms, durations or log
 * entries with values worked out by hand. Elements are added before the first step, because a
 * running sequence takes no more. Log entries carry the frame number, so they show when a callback
 * ran as well as in what order.
 */
#include <string>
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

class SequenceTest : public ::testing::Test {
protected:
    // A frame is 0.1 s unless a test changes the step, so frame n shows the timeline at n * 0.1 s.
    // The harness must stay declared above node, whose initialiser uses it.
    testing::Harness h{0.1};
    Node* node = h.GetScene().CreateNode("n");
    std::vector<std::string> log;

    std::function<void()> Mark(std::string what) {
        // The frame is read when the callback runs, not when Mark is called. The lambda holds its
        // own copy of the text but only a pointer to the fixture.
        return [this, what] { log.push_back(what + "@" + std::to_string(h.Frame())); };
    }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksFollowTheTimeline) {
    Sequence s = Tweens::NewSequence();
    // x runs from 0 to 0.2 s and y, joined at the same start, from 0 to 0.4 s. The next append
    // goes on from the later of the two ends, so the interval covers 0.4 to 0.5 s and z 0.5 to 0.7
    // s. InsertCallback takes a time on the timeline and does not move its end.
    s.Append(Tweens::LocalMoveX(*node, 1.0f, 0.2).SetEase(Ease::Linear).OnComplete(Mark("x done")))
        .Join(Tweens::LocalMoveY(*node, 1.0f, 0.4).SetEase(Ease::Linear))
        .AppendInterval(0.1)
        .AppendCallback(Mark("cb 0.5"))
        .Append(Tweens::LocalMoveZ(*node, 1.0f, 0.2).SetEase(Ease::Linear))
        .InsertCallback(0.1, Mark("cb 0.1"));
    s.OnComplete(Mark("seq done"));
    EXPECT_DOUBLE_EQ(s.Duration(), 0.7);

    struct Row {
        float x, y, z;
    };
    // One row per frame. x gains 0.5 a frame and y 0.25; frame 5 is the interval, where nothing
    // moves, and z fills frames 6 and 7.
    const Row rows[] = {{0.5f, 0.25f, 0}, {1, 0.5f, 0}, {1, 0.75f, 0}, {1, 1, 0},
                        {1, 1, 0},        {1, 1, 0.5f}, {1, 1, 1}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        h.StepFrames(1);
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_NEAR(node->LocalPosition().x, rows[i].x, 1e-5f);
        EXPECT_NEAR(node->LocalPosition().y, rows[i].y, 1e-5f);
        EXPECT_NEAR(node->LocalPosition().z, rows[i].z, 1e-5f);
    }
    // The log follows the timeline, not the order of the calls: "cb 0.1" was added last and fires
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"cb 0.1@1", "x done@2", "cb 0.5@5", "seq done@7"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LeftoverTimeCarriesIntoTheNextElement) {
    h.Clock().SetStep(0.2);
    Sequence s = Tweens::NewSequence();
    // Steps of 0.2 s do not divide 0.3 s, so the change of tween falls inside frame 2. x is 3 *
    // 0.2 / 0.3 = 2 after frame 1, and y is 3 * 0.1 / 0.3 = 1 after frame 2; it would still be 0
    // if the leftover were dropped.
    s.Append(Tweens::LocalMoveX(*node, 3.0f, 0.3).SetEase(Ease::Linear).OnComplete(Mark("first")))
        .Append(Tweens::LocalMoveY(*node, 3.0f, 0.3).SetEase(Ease::Linear));
    h.StepFrames(1);
    EXPECT_NEAR(node->LocalPosition().x, 2.0f, 1e-5f);
    h.StepFrames(1);  // 0.4 s: the first ended at 0.3, the second has had 0.1 s
    EXPECT_NEAR(node->LocalPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(node->LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first@2"}));
}

TEST_F(SequenceTest, PrependIntervalAndInsertShiftTheTimeline) {
    Sequence s = Tweens::NewSequence();
    // Before the prepend, x covers 0 to 0.2 s and y 0.3 to 0.4 s with a gap between them. The
    // prepended interval moves both 0.1 s later, to 0.1 to 0.3 s and 0.4 to 0.5 s.
    s.Append(Tweens::LocalMoveX(*node, 1.0f, 0.2).SetEase(Ease::Linear))
        .Insert(0.3, Tweens::LocalMoveY(*node, 1.0f, 0.1).SetEase(Ease::Linear))
        .PrependInterval(0.1);
    EXPECT_DOUBLE_EQ(s.Duration(), 0.5);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(node->LocalPosition().x, 0.0f);
    h.StepFrames(1);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    h.StepFrames(2);
    // 0.4 s is exactly where y starts, so it has not moved yet; its whole run falls in frame 5.
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 0.0f);
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(node->LocalPosition().y, 1.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartAndRefireCallbacks) {
    Sequence s = Tweens::NewSequence();
    // The end of loop one and the start of loop two are the same moment, 0.2 s, so frame 2 already
    // shows x back at 0 and logs "begin" again. No loop follows the second, so x rests at 1.
    s.AppendCallback(Mark("begin"))
        .Append(Tweens::LocalMoveX(*node, 1.0f, 0.2).SetRelative().SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Restart);
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        h.StepFrames(1);
        xs.push_back(node->LocalPosition().x);
    }
    // A relative move restarts from its own start value, not from where it ended.
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 0.0f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "begin@2"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayBackwardsThroughCallbacks) {
    Sequence s = Tweens::NewSequence();
    // The second loop runs the timeline from 0.2 s back to 0, so the node ends where it began.
    s.Append(Tweens::LocalMoveX(*node, 1.0f, 0.2).SetEase(Ease::Linear))
        .InsertCallback(0.1, Mark("mid"))
        .SetLoops(2, LoopType::Yoyo);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        h.StepFrames(1);
        xs.push_back(node->LocalPosition().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f}));
    // Backwards, the playhead is at 0.1 s again in frame 3.
    EXPECT_EQ(log, (std::vector<std::string>{"mid@1", "mid@3"}));
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReachedSoCallbacksBeforeThemCount) {
    // The roll of a tile: a callback turns it half way at once, then a relative half turn and an
    // arc run side by side; two half turns leave the tile as it was.
    const glm::quat r = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    const glm::vec3 src(0, 0.05f, 0), dst(0.75f, 0.25f, 0), mid(0.375f, 1.05f, 0);
    node->SetLocalPosition(src);
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.1)
        .AppendCallback([n = node, r] { n->SetLocalRotation(n->LocalRotation() * r); })
        .Append(Tweens::LocalRotateQuaternion(*node, r, 0.4).SetRelative().SetEase(Ease::Linear))
        .Join(Tweens::Value(0, 1, 0.4, [n = node, src, mid, dst](float t) {
                  n->SetLocalPosition(CubicBezierPoint(src, mid, mid, dst, t));
              }).SetEase(Ease::Linear));
    // 0.3 s less the 0.1 s interval is half of the 0.4 s run, so the curve is read at t = 0.5.
    h.StepFrames(3);
    EXPECT_NEAR(node->LocalPosition().x, 0.375f, 1e-4f);
    EXPECT_NEAR(node->LocalPosition().y, 0.825f, 1e-4f);  // 0.125 src + 0.75 mid + 0.125 dst
    h.StepFrames(2);
    EXPECT_NEAR(node->LocalPosition().y, 0.25f, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value. Had the
    // relative turn read its start before the callback ran, the tile would end half a turn off.
    EXPECT_NEAR(std::abs(glm::dot(node->LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
}

TEST_F(SequenceTest, KillAndCompleteAffectTheWholeSequence) {
    Node* other = h.GetScene().CreateNode("o");
    Tween inner = Tweens::LocalMoveX(*other, 2.0f, 0.5);
    Sequence s = Tweens::NewSequence();
    s.Append(inner).AppendCallback(Mark("end")).SetId(TweenId::Of(other));
    h.StepFrames(1);
    // Only the sequence carries the id, so the count is 1 although the nested tween ends with it.
    // Completing also runs the callback still ahead, with no further frame, hence "end@1".
    EXPECT_EQ(h.Tweens().CompleteById(TweenId::Of(other)), 1);
    EXPECT_FLOAT_EQ(other->LocalPosition().x, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"end@1"}));
    EXPECT_FALSE(inner.IsActive());

    Sequence killer = Tweens::NewSequence();
    Tween moving = Tweens::LocalMoveX(*node, 5.0f, 1.0);
    // Join on an empty sequence starts the tween at 0. The sequence kills itself from its own
    // callback at 0.2 s, so the callback at 1.0 s is not reached. killer is captured by reference
    // and has to stay in scope while frames are stepped.
    killer.Join(moving).InsertCallback(0.2, [&] { killer.Kill(); }).AppendCallback(Mark("never"));
    h.StepFrames(5);
    EXPECT_FALSE(killer.IsActive());
    EXPECT_FALSE(moving.IsActive());
    EXPECT_LT(node->LocalPosition().x, 5.0f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SequenceTest, NestedTweensCannotBeControlledAlone) {
    Tween inner = Tweens::LocalMoveX(*node, 1.0f, 0.2).SetEase(Ease::Linear);
    Sequence s = Tweens::NewSequence();
    s.Append(inner);
    // Once appended, the tween is driven by its sequence and both calls leave it alone. After one
    // frame x is 0.5, where a kill would have left 0 and a completion 1.
    inner.Kill();
    inner.Complete();
    EXPECT_TRUE(inner.IsActive());
    h.StepFrames(1);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-5f);
    s.Append(Tweens::LocalMoveY(*node, 1.0f, 0.1));  // too late: the sequence is running
    EXPECT_DOUBLE_EQ(s.Duration(), 0.2);
}

}  // namespace
}  // namespace hex
