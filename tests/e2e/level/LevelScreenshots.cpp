// level_screenshots OUTDIR: draws the level host headless in software (540 x 960, the virtual
// clock) and saves the pictures the docs show: a level with ice and wooden boards at its start,
// the same board mid-game after drops made by injected drags, turned by 60 degrees, and a frame
// in the middle of a roll; level 70 of the game's data (ice and boards together); and level 1
// of the game's data as `hexgame --headless --level 1` draws it.
// Exit code 0 when every picture was written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ScriptedPlayer.h"
#include "tests/support/RenderHarness.h"

namespace {

using hex::LevelHostOptions;
using hex::LevelHostScene;
using hex::e2e::ScriptedPlayer;

bool Save(hex::testing::RenderHarness& h, const std::filesystem::path& dir, const char* name) {
    const std::string path = (dir / name).string();
    const bool ok = h.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

struct Run {
    std::unique_ptr<LevelHostScene> host;  // outlives the harness
    std::unique_ptr<hex::testing::RenderHarness> harness;
    std::unique_ptr<ScriptedPlayer> player;

    bool Start(const LevelHostOptions& o) {
        harness = std::make_unique<hex::testing::RenderHarness>(540, 960, 1.0 / 60.0);
        if (!harness->Ok()) return false;
        host = std::make_unique<LevelHostScene>(harness->Loop(), harness->Assets(), o);
        std::string error;
        if (!host->Start(error)) {
            std::fprintf(stderr, "level_screenshots: %s\n", error.c_str());
            return false;
        }
        player = std::make_unique<ScriptedPlayer>(*harness, *host);
        return player->WaitReady() && player->WaitSettled();
    }
    ~Run() {
        player.reset();
        harness.reset();
        host.reset();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: level_screenshots OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;

    {
        LevelHostOptions o;
        o.level = 2;
        o.seed = 5;
        o.dataDir = HEX_FIXTURES_DIR;
        Run run;
        if (!run.Start(o)) return 1;
        ok &= Save(*run.harness, dir, "level-ice-boards-start.png");
        for (int i = 0; i < 8 && run.host->GetOutcome() == LevelHostScene::Outcome::Playing; ++i) {
            run.player->PlayOneDrop();
            run.player->WaitSettled();
        }
        ok &= Save(*run.harness, dir, "level-mid-game.png");
        run.player->TurnBoard(60.0f, {1, 3});
        run.harness->StepSeconds(0.6);
        ok &= Save(*run.harness, dir, "level-turned-60.png");
        // Drops until one starts a roll; the picture is taken 0.2 s into it.
        bool rolled = false;
        for (int i = 0;
             i < 20 && !rolled && run.host->GetOutcome() == LevelHostScene::Outcome::Playing; ++i) {
            run.player->PlayOneDrop();
            for (int f = 0; f < 120 && !rolled; ++f) {
                if (run.host->Level()->IsPresentingStep()) {
                    run.harness->StepFrames(12);
                    rolled = run.host->Level()->IsPresentingStep();
                    if (rolled) ok &= Save(*run.harness, dir, "level-mid-roll.png");
                } else {
                    run.harness->StepFrames(1);
                }
            }
            run.player->WaitSettled();
        }
        if (!rolled) {
            std::fprintf(stderr, "level_screenshots: no roll seen\n");
            ok = false;
        }
    }
    {
        LevelHostOptions o;
        o.level = 70;
        o.seed = 5;
        Run run;
        if (!run.Start(o)) return 1;
        ok &= Save(*run.harness, dir, "level-70-ice-boards.png");
    }
    {
        // The command line's own path: hexgame --headless --screenshot FILE --level 1 (the
        // game's data) after its default 120 frames.
        LevelHostOptions o;
        o.level = 1;
        o.headless = true;
        o.screenshot = (dir / "level-1-headless.png").string();
        const int code = hex::RunLevelHost(o);
        std::printf("%s %s\n", code == 0 ? "wrote" : "FAILED", o.screenshot.c_str());
        ok &= code == 0;
    }
    return ok ? 0 : 1;
}
