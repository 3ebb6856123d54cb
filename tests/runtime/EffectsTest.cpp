// The revive, the win animation, the bomb flight and the background.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Camera.h"
#include "runtime/GameBgAmbience.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexItem.h"

namespace hex::test {
namespace {

constexpr double kEffectSlack = 2 * LevelFixture::kStep + 1e-6;

class EffectsTest : public LevelFixture {};

// The revive breaks two distinct unfrozen heaps, the second bomb 0.5 s after the first (each
// heap goes when its bomb lands, 1.1 s into its flight), credits nothing, then deals an easy row
// and makes the next row easy too.
TEST_F(EffectsTest, ReviveBreaksTwoDistinctUnfrozenHeapsHalfASecondApart) {
    Boot(
        Level(HexagonCells(1),
              {Heap(0, 1, "[1,1]"), Heap(1, 0, "[2]"), Heap(1, 1, "[3,3,3]"), Heap(2, 1, "[4]", 2)},
              R"({"score": 1000, "frozen": 0, "board": 0})", "[[5,5],[6],[7]]"));
    HexLevelModel& model = level->Model();
    model.Progress().gameFailed = true;
    std::vector<NodeHandle> row;
    for (int i = 0; i < 3; ++i) row.push_back(level->GetSelectorHexHeap(i)->GetNode().Handle());
    struct Watched {
        Vector2Int cell;
        NodeHandle node;
        double gone = -1;
    };
    std::vector<Watched> heaps;
    level->ForEachHeap([&](HexHeap& h) { heaps.push_back({h.Cell(), h.GetNode().Handle()}); });
    const std::size_t drawsBefore = host->Recorder().draws.size();

    const double t0 = harness.Now();
    level->StartTask(level->AsyncRevive());
    EXPECT_TRUE(model.Progress().reviving);
    // The draws pick among the 3 unfrozen heaps, until two distinct indices came up.
    const auto& draws = host->Recorder().draws;
    ASSERT_GE(draws.size(), drawsBefore + 2);
    EXPECT_EQ(draws[drawsBefore].b, 3);
    ASSERT_TRUE(StepUntil([&] {
        for (Watched& w : heaps)
            if (w.gone < 0 && !w.node.IsAlive()) w.gone = harness.Now() - t0;
        return !model.Progress().reviving;
    }));
    std::vector<double> times;
    for (const Watched& w : heaps) {
        if (w.gone < 0) continue;
        EXPECT_NE(w.cell, (Vector2Int{2, 1})) << "a frozen heap was chosen";
        EXPECT_FALSE(model.HasHexHeap(w.cell.x, w.cell.y));
        times.push_back(w.gone);
    }
    ASSERT_EQ(times.size(), 2u);
    std::sort(times.begin(), times.end());
    EXPECT_NEAR(times[0], 1.1, kEffectSlack);
    EXPECT_NEAR(times[1], 1.6, kEffectSlack);
    // After both: flags cleared, nothing credited, an easy row in place of the old one.
    EXPECT_FALSE(model.Progress().gameFailed);
    EXPECT_EQ(model.Progress().curFinishedScore, 0);
    EXPECT_TRUE(model.mNextWillEasyAfterRevive);
    harness.StepFrames(1);
    for (const NodeHandle& h : row) EXPECT_FALSE(h.IsAlive());
    for (int i = 0; i < 3; ++i) {
        HexHeap* h = level->GetSelectorHexHeap(i);
        ASSERT_NE(h, nullptr);
        const std::vector<int> v = h->GetValues();
        EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 1u)
            << "an easy row has one colour per heap";
    }
    EXPECT_EQ(static_cast<int>(level->HeapCount()), 2);
}

// A bomb flies from the bomb point to its target in 1.1 s along a curve 2.6 to the side: towards
// one side for a target right of the board centre, the other for one left of it.
TEST_F(EffectsTest, BombCurvesAwayFromTheBoardMiddle) {
    Boot(Level(HexagonCells(1), {}), false);
    const float centre = level->RotateAdapterNode()->Position().x;
    host->boomFrom = {centre, 0.5f, -6.0f};
    level->mInitPackBoomWorldPos = host->boomFrom;
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        const glm::vec3 dst{centre + side * 1.0f, 0.2f, 0.0f};
        level->StartTask(level->AsyncPlayBoomAnim(dst));
        Node* pack = level->GetNode().Find("BoomPack");
        ASSERT_NE(pack, nullptr);
        harness.StepSeconds(0.55);
        // Half way: lifted and off the straight line, on the side away from the middle for
        // a target to the right (s = +1 bends towards -z.x ... see the control point).
        const glm::vec3 p = pack->Position();
        const glm::vec3 a = host->boomFrom;
        const glm::vec2 along = glm::normalize(glm::vec2(dst.x - a.x, dst.z - a.z));
        const float offLine = along.x * (p.z - a.z) - along.y * (p.x - a.x);  // left of travel > 0
        EXPECT_GT(p.y, 1.0f);
        EXPECT_GT(std::fabs(offLine), 0.8f);
        EXPECT_GT(offLine * side, 0.0f);
        harness.StepSeconds(0.6);
        EXPECT_EQ(level->GetNode().Find("BoomPack"), nullptr);
        Node* explode = level->GetNode().Find("BoomExplode");
        ASSERT_NE(explode, nullptr);
        EXPECT_LT(glm::length(explode->Position() - dst), 1e-4f);
        harness.StepSeconds(1.6);
        EXPECT_EQ(level->GetNode().Find("BoomExplode"), nullptr);
    }
}

// The win animation turns the board 60 degrees about the rotate adapter and widens the view by
// exactly 3 in 1 s, breaks every heap, and calls back 1.2 s later.
TEST_F(EffectsTest, WinAnimationTurnsWidensBreaksAndCallsBack) {
    Boot(Level(HexagonCells(2), {Heap(1, 1, "[1,2]"), Heap(2, 2, "[3]"), Heap(3, 2, "[4,4]")}),
         false);
    GameCameraController* camera = level->gameCameraController();
    ASSERT_NE(camera, nullptr);
    const float size = camera->OrthographicSize();
    const glm::vec3 pivot = level->RotateAdapterNode()->Position();
    int called = 0;
    const double t0 = harness.Now();
    level->PlayWinAnim([&] { ++called; });
    harness.StepSeconds(0.5);
    EXPECT_NEAR(camera->OrthographicSize(), size + 1.5f, 0.02f);
    harness.StepSeconds(0.5);
    EXPECT_NEAR(camera->OrthographicSize(), size + 3.0f, 1e-4f);
    const glm::quat q = level->GroundParent()->Rotation();
    EXPECT_NEAR(glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(q.w)))), 60.0f, 1e-2f);
    EXPECT_NEAR(std::fabs(glm::normalize(glm::vec3(q.x, q.y, q.z)).y), 1.0f, 1e-4f);
    EXPECT_LT(glm::length(level->RotateAdapterNode()->Position() - pivot),
              1e-4f);  // turned about it
    harness.StepFrames(2);
    EXPECT_EQ(level->HeapCount(), 0u);
    EXPECT_TRUE(host->rainbows.empty());  // broken, not cleared: no trail
    ASSERT_TRUE(StepUntil([&] { return called > 0; }));
    EXPECT_NEAR(harness.Now() - t0, 2.2, kEffectSlack);
    harness.StepSeconds(0.5);
    EXPECT_EQ(called, 1);
}

// The background is built under the board centre from the skin's material; a skin change swaps
// the material of the same object.
TEST_F(EffectsTest, BackgroundFollowsTheSkin) {
    Boot(Level(HexagonCells(2), {}), false);
    level->StartTask(level->AsyncInitBg());
    ASSERT_TRUE(StepUntil([&] { return level->GameBg() != nullptr; }, 1.0));
    Node* bg = level->GameBg();
    EXPECT_EQ(bg->LocalScale(), glm::vec3(10.0f, 22.0f, 1.0f));
    EXPECT_NEAR(bg->Position().y, -0.3f, 1e-5f);
    EXPECT_NEAR(bg->Position().x, level->mInitCenterWorldPos.x, 1e-5f);
    EXPECT_NEAR(bg->Position().z, level->mInitCenterWorldPos.z, 1e-5f);
    EXPECT_NEAR(glm::dot(bg->Rotation() * glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)), 1.0f,
                1e-5f);  // faces up
    MeshRenderer* renderer = bg->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<Texture> skin0 = renderer->DrawMaterial().mainTexture;
    ASSERT_NE(skin0, nullptr);
    host->bgIndex = 1;
    level->UpdateBg();
    harness.StepFrames(2);
    EXPECT_EQ(level->GameBg(), bg);
    EXPECT_NE(renderer->DrawMaterial().mainTexture, skin0);
}

// The background's depth stays in the view whatever the camera does: the vignette covers the
// view exactly (its centre on the camera's axis, its size the view's), also after a zoom, and
// the motes drift slowly, never leaving the view.
TEST_F(EffectsTest, BackgroundVignetteAndMotesFollowTheView) {
    Boot(Level(HexagonCells(2), {}), false);
    level->StartTask(level->AsyncInitBg());
    ASSERT_TRUE(StepUntil([&] { return level->GameBg() != nullptr; }, 1.0));
    harness.StepFrames(2);
    GameBgAmbience* ambience = level->GameBg()->GetComponent<GameBgAmbience>();
    ASSERT_NE(ambience, nullptr);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto check = [&] {
        Node* v = ambience->Vignette();
        ASSERT_NE(v, nullptr);
        const glm::vec3 centre = camera->WorldToViewportPoint(v->Position());
        EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
        EXPECT_NEAR(v->LocalScale().y, 2.0f * camera->orthographicSize * 1.02f, 1e-4f);
        EXPECT_NEAR(v->LocalScale().x, v->LocalScale().y * camera->Aspect(), 1e-3f);
        EXPECT_NEAR(glm::dot(v->Rotation() * glm::vec3(0, 0, 1), camera->Forward()), 1.0f, 1e-5f);
    };
    check();
    camera->orthographicSize += 3.0f;  // the win animation's zoom
    harness.StepFrames(1);
    check();

    std::vector<Node*> motes;
    for (std::size_t i = 0; i < level->GetNode().ChildCount(); ++i)
        if (Node* c = level->GetNode().GetChild(i); c->Name() == "BgMote") motes.push_back(c);
    ASSERT_EQ(motes.size(), static_cast<std::size_t>(GameBgAmbience::kMotes));
    std::vector<glm::vec3> before;
    for (Node* m : motes) before.push_back(camera->WorldToViewportPoint(m->Position()));
    harness.StepSeconds(1.0);
    float moved = 0.0f;
    for (std::size_t i = 0; i < motes.size(); ++i) {
        const glm::vec3 now = camera->WorldToViewportPoint(motes[i]->Position());
        EXPECT_GE(now.x, -0.1f);
        EXPECT_LE(now.x, 1.1f);
        EXPECT_GE(now.y, -0.1f);
        EXPECT_LE(now.y, 1.1f);
        const float step = glm::length(glm::vec2(now - before[i]));
        if (step < 0.5f) moved = std::max(moved, step);  // a mote coming in again jumps
    }
    EXPECT_GT(moved, 0.001f);  // moving,
    EXPECT_LT(moved, 0.05f);   // and slowly: under a twentieth of the view per second
}

}  // namespace
}  // namespace hex::test
