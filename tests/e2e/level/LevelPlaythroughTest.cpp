#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ScriptedPlayer.h"
#include "engine/gfx/ImageCodec.h"
#include "tests/support/RenderHarness.h"

namespace hex::e2e {
namespace {

LevelHostOptions FixtureLevel(int level, std::uint64_t seed) {
    LevelHostOptions o;
    o.level = level;
    o.seed = seed;
    o.dataDir = HEX_FIXTURES_DIR;
    return o;
}

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("hex_level_e2e_" + std::to_string(::getpid()) + "_" + name);
}

// Fixture level 1 (19 cells, 30 tiles to clear) played to its win by a finger: every drop is a
// press on a selector heap, a drag and a release over a cell; the rules do the rest (merges,
// clears, the win check). The hosts outlive the harness.
TEST(LevelPlaythrough, FixtureLevelOneIsWonByInjectedDragsOnly) {
    std::unique_ptr<LevelHostScene> host;
    testing::Harness harness(1.0 / 60.0);
    host = std::make_unique<LevelHostScene>(harness.Loop(), harness.Assets(), FixtureLevel(1, 3));
    std::string error;
    ASSERT_TRUE(host->Start(error)) << error;
    ScriptedPlayer player(harness, *host);
    ASSERT_TRUE(player.WaitReady());
    const int target = host->Level()->GetTargetInfo().score;
    ASSERT_EQ(target, 30);

    int drops = 0;
    while (host->GetOutcome() == LevelHostScene::Outcome::Playing && drops < 60) {
        ASSERT_TRUE(player.WaitSettled()) << "the board never settled after drop " << drops;
        if (host->GetOutcome() != LevelHostScene::Outcome::Playing) break;
        ASSERT_TRUE(player.PlayOneDrop()) << "drop " << drops << " did not land";
        ++drops;
    }
    ASSERT_EQ(host->GetOutcome(), LevelHostScene::Outcome::Won) << "after " << drops << " drops";
    EXPECT_GE(host->Level()->Model().Progress().curFinishedScore, target);
    EXPECT_TRUE(host->Level()->Model().Progress().gameWin);
    EXPECT_TRUE(harness.LogContains("====> level host: level 1 won"));
    EXPECT_GT(drops, 3);
    RecordProperty("drops", drops);
    // After the win no heap can be picked up.
    int slot = 0;
    while (slot < 3 && !host->Level()->GetSelectorHexHeap(slot)) ++slot;
    ASSERT_LT(slot, 3);
    harness.Press(player.HeapScreen(slot));
    harness.StepFrames(1);
    EXPECT_EQ(host->Input()->SelectedHeap(), nullptr);
    harness.Release();
    harness.StepFrames(1);
    // The win animation runs to its end.
    harness.StepSeconds(3.0);
    EXPECT_TRUE(harness.LogContains("====> level host: win animation done"));
    EXPECT_TRUE(harness.ErrorLines().empty()) << harness.ErrorLines().front();
}

// The board turned by a drag comes to rest on 60 degrees and the picture shows it turned.
TEST(LevelPlaythrough, TurnedBoardRendersTurned) {
    std::unique_ptr<LevelHostScene> host;
    testing::RenderHarness harness(180, 320, 1.0 / 60.0);
    ASSERT_TRUE(harness.Ok());
    host = std::make_unique<LevelHostScene>(harness.Loop(), harness.Assets(), FixtureLevel(2, 5));
    std::string error;
    ASSERT_TRUE(host->Start(error)) << error;
    ScriptedPlayer player(harness, *host);
    ASSERT_TRUE(player.WaitReady());
    ASSERT_TRUE(player.WaitSettled());
    const Bitmap before = harness.LastFrame();
    player.TurnBoard(60.0f, {1, 3});
    harness.StepSeconds(0.5);
    EXPECT_FALSE(host->Input()->IsGroundAniming());
    EXPECT_NEAR(host->Level()->GroundParent()->LocalEulerAngles().y, 60.0f, 1e-2f);
    const Bitmap& after = harness.LastFrame();
    ASSERT_EQ(after.width, before.width);
    int changed = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (!(after.At(x, y) == before.At(x, y))) ++changed;
    EXPECT_GT(changed, after.width * after.height / 20);
}

// hexgame --headless --screenshot FILE --level N: a PNG of the level after N frames; a level the
// data folder does not have is a bad argument.
TEST(LevelPlaythrough, HeadlessRunSavesThePictureAndRefusesAMissingLevel) {
    LevelHostOptions o = FixtureLevel(2, 1);
    o.headless = true;
    o.frames = 30;
    o.width = 90;
    o.height = 160;
    const std::filesystem::path png = TempPath("level2.png");
    o.screenshot = png.string();
    ASSERT_EQ(RunLevelHost(o), 0);
    Bitmap picture;
    ASSERT_TRUE(LoadImageFile(png.string(), picture));
    EXPECT_EQ(picture.width, 90);
    EXPECT_EQ(picture.height, 160);
    // Not one flat colour: the board is there.
    int differs = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!(picture.At(x, y) == picture.At(0, 0))) ++differs;
    EXPECT_GT(differs, picture.width * picture.height / 10);
    std::filesystem::remove(png);

    const std::filesystem::path empty = TempPath("empty");
    std::filesystem::create_directories(empty / "cfgs");
    std::filesystem::copy_file(std::filesystem::path(HEX_FIXTURES_DIR) / "cfgs" / "value.json",
                               empty / "cfgs" / "value.json");
    o.dataDir = empty.string();
    EXPECT_EQ(RunLevelHost(o), 2);
    EXPECT_FALSE(std::filesystem::exists(png));
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace hex::e2e
