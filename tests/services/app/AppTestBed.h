#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/app/GameSession.h"
#include "services/app/ILevelLauncher.h"
#include "services/server/RankAwardVO.h"
#include "tests/support/Harness.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempDir.h"

namespace hex {
class Node;
}

namespace hex::testing {

// Records the levels the app shell asks for, in place of the game controller.
class RecordingLauncher : public ILevelLauncher {
public:
    struct Launch {
        int level;
        bool resetGame;
    };
    std::vector<Launch> launches;
    void LaunchLevel(App& /*app*/, int virtualLevel, bool resetGame) override {
        launches.push_back({virtualLevel, resetGame});
    }
};

// A whole app run on the headless harness, relaunchable on the same preference file: a data
// folder of its own (the fixture colour and skin tables, the documents, and a resource catalogue
// naming every preload alias and the screens App opens, "LoginAwardDialog" and "rk_Award"
// among them, each a small template registered here), a fixed local clock, the recording level
// launcher and a clean shell between launches. Nothing reads the real clock, the network or the
// user's data.
class AppFixture : public ::testing::Test {
protected:
    static constexpr const char* kRankAwardKey = "Assets/Prefabs/rk_Award.prefab";

    AppFixture();
    ~AppFixture() override;

    // Makes the harness and the session (not yet started); `tweak` adjusts the options.
    void CreateSession(const std::function<void(GameSession::Options&)>& tweak = {});
    void Start() { mSession->Start(); }
    void Launch(const std::function<void(GameSession::Options&)>& tweak = {}) {
        CreateSession(tweak);
        Start();
    }
    // Ends the run as a quit does (the session saves) and drops the harness.
    void Shutdown();

    // Steps frames until `done` holds, at most `maxSeconds`; answers whether it held.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 10.0);
    // Steps until the main scene's App exists (the first frame of the main scene).
    bool StepUntilMainScene(double maxSeconds = 10.0);

    // Writes a player record and the other keys of a player who has played before, into the
    // preference file the next launch opens.
    void SeedReturningPlayer(int level, int coins);

    Harness& H() { return *mHarness; }
    GameSession& Session() { return *mSession; }
    Node* PanelChild(const char* name);   // a child of the panel parent, by name
    Node* DialogChild(const char* name);  // a child of the dialog parent, by name
    std::size_t DialogCount();

public:
    // What the leaderboard award dialog was given, per opening.
    static inline std::vector<std::pair<std::optional<RankAwardVO>, std::optional<RankAwardVO>>>
        sRankAwardInits;
    static inline std::vector<int> sRankDialogTabs;  // the leaderboard dialog's tabs, per opening

protected:
    TempDir mDir{"hexapp"};
    std::filesystem::path mDataDir;
    std::filesystem::path mPrefsFile;
    RecordingLauncher mLauncher;

private:
    void RegisterTestTemplates();
    void ResetShell();

    std::unique_ptr<Harness> mHarness;
    std::unique_ptr<GameSession> mSession;
};

}  // namespace hex::testing
