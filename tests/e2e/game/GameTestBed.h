#pragma once

// The whole game booted headless on the virtual clock with the real content and the game's own
// level launcher, on a preference file of its own that survives relaunches; and a finger that
// plays it: taps on buttons by node name, and drops chosen by the rules' greedy bot performed as
// press, drag and release at the camera's screen points. Nothing calls the rules or the screens'
// handlers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/prefs/PrefStore.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/HexGame.h"
#include "gameplay/HexGameInput.h"
#include "screens/ScreenTemplates.h"
#include "level/HexLevelModel.h"
#include "level/LevelPlay.h"
#include "runtime/HexHeap.h"
#include "runtime/HexLevel.h"
#include "services/app/App.h"
#include "services/app/GameSession.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"
#include "tests/support/Harness.h"
#include "tests/support/RenderHarness.h"

namespace hex::e2e {

class GameTestBed : public ::testing::Test {
protected:
    GameTestBed() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hexgame-e2e-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        mDir = tmpl;
        mPrefsFile = mDir / "prefs.db";
    }
    ~GameTestBed() override {
        Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    // A player who has played before, at `level`, with every tutorial done: the app opens home.
    // 1000 coins keep the daily login pop-up away.
    // A running session is shut down first (its quit saves over the store).
    void SeedPlayer(int level, int coins = 1000) {
        Shutdown();
        PrefStore store(mPrefsFile);
        GameData data;
        data.level = level;
        data.coin = coins;
        data.CheckSkinData();
        store.SetString("gamedata", data.ToJsonString());
        store.SetInt(TempLocalData::kLocalDataVersion, 5);
        for (const char* key :
             {TempLocalData::kFinishTutorialLevel_1, TempLocalData::kHasFinishTutorialHammer,
              TempLocalData::kHasFinishTutorialMover, TempLocalData::kHasFinishTutorialRefresher})
            store.SetInt(key, 1);
    }

    void Launch(std::uint64_t seed = 5) {
        Shutdown();
        Random::Shared().Seed(seed);
        if (mRender) {
            mRenderHarness = std::make_unique<testing::RenderHarness>(
                mRenderSize.x, mRenderSize.y, 1.0 / 60.0,
                mPlayArea ? testing::RenderHarness::Output::PlayArea
                          : testing::RenderHarness::Output::Software);
            mRenderHarness->SetKeepFrames(false);
            // Only the frames a test looks at are drawn: a session of many seconds in software
            // at full size would otherwise cost most of the suite's time under the sanitizers.
            mRenderHarness->SetDrawKeptFramesOnly(true);
            mHarness = mRenderHarness.get();
        } else {
            mPlainHarness = std::make_unique<testing::Harness>();
            mHarness = mPlainHarness.get();
        }
        GameSession::Options options;
        options.dataDir = mDataDir;
        options.language = mLanguage;
        options.prefsFile = mPrefsFile;
        options.synthesiseSounds = false;
        mSession = std::make_unique<GameSession>(mHarness->Loop(), mHarness->Assets(), options);
        mLauncher = std::make_unique<GameLevelLauncher>(mHarness->Assets());
        ScreenTemplates::Register();
        App::SetLevelLauncher(mLauncher.get());
        if (mBeforeStart) mBeforeStart();
        mSession->Start();
    }

    // Ends the run as closing the window does (the session saves), then drops everything.
    void Shutdown() {
        if (mSession) mSession->Quit();
        mSession.reset();
        App::SetLevelLauncher(nullptr);
        mLauncher.reset();
        mHarness = nullptr;
        mRenderHarness.reset();
        mPlainHarness.reset();
    }

    // The next frame drawn and kept (with mRender set before Launch).
    const Bitmap& DrawFrame() {
        mRenderHarness->SetKeepFrames(true);
        mHarness->StepFrames(1);
        mRenderHarness->SetKeepFrames(false);
        return mRenderHarness->LastFrame();
    }
    // The next frame drawn and saved (with mRender set before Launch).
    bool Shot(const std::string& png) {
        if (mRenderHarness == nullptr) return false;
        mRenderHarness->SetKeepFrames(true);
        mHarness->StepFrames(1);
        mRenderHarness->SetKeepFrames(false);
        return mRenderHarness->Screenshot(png);
    }

    testing::Harness& H() { return *mHarness; }
    testing::RenderHarness* Render() { return mRenderHarness.get(); }
    GameSession& Session() { return *mSession; }
    GameLevelLauncher& Launcher() { return *mLauncher; }
    HexGame* Game() const { return App::hexGame(); }
    HexLevel* Level() const {
        HexGame* game = Game();
        return game != nullptr ? game->mLevel.Get() : nullptr;
    }

    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 20.0) {
        const double until = mHarness->Now() + maxSeconds;
        while (!done()) {
            if (mHarness->Now() >= until) return false;
            mHarness->StepFrames(1);
        }
        return true;
    }

    // A node anywhere in the scene by name (the first, depth-first from the roots).
    Node* FindNode(const std::string& name) {
        Scene& scene = mHarness->GetScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            Node* root = scene.GetRoot(i);
            if (root->Name() == name) return root;
            if (Node* n = root->FindInChildren(name)) return n;
        }
        return nullptr;
    }

    // Press and release on the centre of a named on-screen node.
    bool Tap(const std::string& name, double maxSeconds = 5.0) {
        Node* node = nullptr;
        if (!StepUntil(
                [&] { return (node = FindNode(name)) != nullptr && node->ActiveInHierarchy(); },
                maxSeconds))
            return false;
        mHarness->Tap(RectTransform::Of(*node).ScreenCenter());
        return true;
    }

    // Home's play button, then the level's opening up to its first row.
    bool PlayFromHome() {
        if (!Tap("Btn_Play", 15.0)) return false;
        return WaitStarted();
    }
    bool WaitStarted(double maxSeconds = 15.0) {
        return StepUntil([&] { return Game() != nullptr && Game()->IsStarted(); }, maxSeconds);
    }

    // ---- The finger on the board ----
    glm::vec2 Screen(const glm::vec3& world) const {
        const Camera* camera = App::Instance()->mGameCamera.Get();
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    glm::vec2 HeapScreen(int slot) const {
        const HexHeap* heap = Level()->GetSelectorHexHeap(slot);
        if (heap == nullptr) return glm::vec2(-1.0f);
        const float h = static_cast<float>(heap->GetHexItemCounts()) * HexHeap::kItemHeight;
        return Screen(heap->GetNode().Position() + glm::vec3(0.0f, h * 0.5f, 0.0f));
    }
    glm::vec2 CellScreen(Vector2Int cell) const {
        const HexLevel* level = Level();
        const glm::vec3 c =
            level->GroundParent()->TransformPoint(HexLevel::CellLocalPosition(cell.x, cell.y));
        return Screen({c.x, HexGameInput::kOffsetHeight, c.z - HexLevel::kWorldZOffset});
    }
    void DragHeapTo(int slot, Vector2Int cell) {
        const glm::vec2 from = HeapScreen(slot);
        const glm::vec2 to = CellScreen(cell);
        mHarness->Press(from);
        mHarness->StepFrames(1);
        for (int i = 1; i <= 4; ++i) {
            mHarness->DragTo(from + (to - from) * (static_cast<float>(i) / 4.0f));
            mHarness->StepFrames(1);
        }
        mHarness->Release(to);
        mHarness->StepFrames(1);
    }
    // Turns the board by `degrees` (positive is clockwise) with a horizontal drag that starts on
    // a cell, in 10-pixel events, and releases.
    void TurnBoard(float degrees, Vector2Int startCell) {
        const float pixels = std::fabs(degrees) / HexGameInput::kRotFactor;
        const glm::vec2 dir(degrees >= 0.0f ? 1.0f : -1.0f, 0.0f);
        glm::vec2 p = CellScreen(startCell);
        mHarness->Press(p);
        mHarness->StepFrames(1);
        for (float done = 0.0f; done < pixels - 1e-3f; done += 10.0f) {
            p += dir * 10.0f;
            mHarness->DragTo(p);
            mHarness->StepFrames(1);
        }
        mHarness->Release();
        mHarness->StepFrames(1);
    }
    bool Busy() const {
        const HexLevel* level = Level();
        return level != nullptr &&
               (level->Model().IsBusy() || level->Model().IsMoving() || level->IsPresentingStep());
    }
    // Quiet for 0.6 s (the re-query after a clear waits 0.5 s), or decided.
    bool WaitSettled(double maxSeconds = 30.0) {
        double quietSince = mHarness->Now();
        return StepUntil(
            [&] {
                const HexLevel* level = Level();
                if (level == nullptr) return true;
                const LevelProgress& p = level->Model().Progress();
                if (p.gameWin || p.gameFailed) return true;
                if (Busy()) quietSince = mHarness->Now();
                return mHarness->Now() - quietSince >= 0.6;
            },
            maxSeconds);
    }
    // One drop of the greedy bot's choice; false when it has none or the drop did not land.
    bool PlayOneDrop() {
        HexLevel* level = Level();
        if (level == nullptr) return false;
        const DropChoice choice = ChooseGreedyDrop(level->Model());
        if (choice.slot < 0) return false;
        DragHeapTo(choice.slot, choice.cell);
        return level->Model().HasHexHeap(choice.cell.x, choice.cell.y);
    }

    std::filesystem::path mDir;
    std::filesystem::path mPrefsFile;
    std::filesystem::path mDataDir = HEX_DATA_DIR;
    std::optional<Language> mLanguage;   // unset: the store's choice, else the system's
    std::function<void()> mBeforeStart;  // after the session is made, before it starts
    bool mRender = false;                // draw (in software) for screenshots
    glm::ivec2 mRenderSize{540, 960};
    bool mPlayArea = false;  // draw through the window's portrait play area

private:
    // The harness is one of the two (the render harness is not deleted through its base).
    testing::Harness* mHarness = nullptr;
    std::unique_ptr<testing::Harness> mPlainHarness;
    std::unique_ptr<testing::RenderHarness> mRenderHarness;
    std::unique_ptr<GameSession> mSession;
    std::unique_ptr<GameLevelLauncher> mLauncher;
};

}  // namespace hex::e2e
