#pragma once

// A player made of injected pointer events for the level host: it waits for the board to
// settle, lets the greedy bot of the rules choose a heap and a cell, and performs the choice the
// way a finger would (press on the selector heap, drag in steps, release over the cell), at screen
// points computed from the game camera. It also turns the board with a drag.

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "gameplay/HexGameInput.h"
#include "gameplay/host/LevelHost.h"
#include "level/HexLevelModel.h"
#include "level/LevelPlay.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "tests/support/Harness.h"

namespace hex::e2e {

class ScriptedPlayer {
public:
    static constexpr int kDragSteps = 4;
    static constexpr double kSettleSeconds =
        0.6;  // quiet time that counts as settled (the re-query after a clear waits 0.5 s)

    ScriptedPlayer(testing::Harness& harness, LevelHostScene& host)
        : mHarness(harness), mHost(host) {}

    bool WaitReady(double maxSeconds = 5.0) {
        return StepUntil([&] { return mHost.IsReady(); }, maxSeconds);
    }

    // Steps until nothing moved on the board for kSettleSeconds (or the level is decided).
    bool WaitSettled(double maxSeconds = 30.0) {
        double quietSince = mHarness.Now();
        return StepUntil(
            [&] {
                if (mHost.GetOutcome() != LevelHostScene::Outcome::Playing) return true;
                if (Busy()) quietSince = mHarness.Now();
                return mHarness.Now() - quietSince >= kSettleSeconds;
            },
            maxSeconds);
    }

    bool Busy() const {
        const HexLevel* level = mHost.Level();
        return level &&
               (level->Model().IsBusy() || level->Model().IsMoving() || level->IsPresentingStep());
    }

    // One drop of the greedy bot's choice by injected input. False when the bot has nothing to
    // offer or the drop did not land where it was aimed.
    bool PlayOneDrop() {
        HexLevel* level = mHost.Level();
        if (!level) return false;
        const DropChoice choice = ChooseGreedyDrop(level->Model());
        if (choice.slot < 0) return false;
        DragHeapTo(choice.slot, choice.cell);
        // The cell was free; a heap standing on it one frame after the release is the drop (a
        // run takes longer than a frame to leave it).
        return level->Model().HasHexHeap(choice.cell.x, choice.cell.y);
    }

    void DragHeapTo(int slot, Vector2Int cell) {
        const glm::vec2 from = HeapScreen(slot);
        const glm::vec2 to = CellScreen(cell);
        mHarness.Press(from);
        mHarness.StepFrames(1);
        for (int i = 1; i <= kDragSteps; ++i) {
            mHarness.DragTo(from +
                            (to - from) * (static_cast<float>(i) / static_cast<float>(kDragSteps)));
            mHarness.StepFrames(1);
        }
        mHarness.Release(to);
        mHarness.StepFrames(1);
    }

    // Turns the board by `degrees` (a multiple of 2; positive is clockwise) with a horizontal
    // drag above the board centre that starts on a cell, in 10-pixel events, and releases.
    void TurnBoard(float degrees, Vector2Int startCell) {
        const float pixels = std::fabs(degrees) / HexGameInput::kRotFactor;
        const glm::vec2 dir(degrees >= 0.0f ? 1.0f : -1.0f, 0.0f);
        glm::vec2 p = CellScreen(startCell);
        mHarness.Press(p);
        mHarness.StepFrames(1);
        for (float done = 0.0f; done < pixels - 1e-3f; done += 10.0f) {
            p += dir * 10.0f;
            mHarness.DragTo(p);
            mHarness.StepFrames(1);
        }
        mHarness.Release();
        mHarness.StepFrames(1);
    }

    glm::vec2 Screen(const glm::vec3& world) const { return mHost.WorldToScreen(world); }
    // The middle of a selector heap's pick box.
    glm::vec2 HeapScreen(int slot) const {
        const HexHeap* heap = mHost.Level()->GetSelectorHexHeap(slot);
        if (!heap) return glm::vec2(-1.0f);
        const float h = static_cast<float>(heap->GetHexItemCounts()) * HexHeap::kItemHeight;
        return Screen(heap->GetNode().Position() + glm::vec3(0.0f, h * 0.5f, 0.0f));
    }
    // The screen point whose drag-plane point picks the cell (the pick measures from 0.5 in
    // front of the cell's centre).
    glm::vec2 CellScreen(Vector2Int cell) const {
        const HexLevel* level = mHost.Level();
        const glm::vec3 c =
            level->GroundParent()->TransformPoint(HexLevel::CellLocalPosition(cell.x, cell.y));
        return Screen({c.x, HexGameInput::kOffsetHeight, c.z - HexLevel::kWorldZOffset});
    }

    template <class Pred>
    bool StepUntil(Pred done, double maxSeconds) {
        const double end = mHarness.Now() + maxSeconds;
        while (!done()) {
            if (mHarness.Now() > end) return false;
            mHarness.StepFrames(1);
        }
        return true;
    }

private:
    testing::Harness& mHarness;
    LevelHostScene& mHost;
};

}  // namespace hex::e2e
