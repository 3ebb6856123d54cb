#include "engine/assets/GameDataDir.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

namespace hex {
namespace {

namespace fs = std::filesystem;

// An installed tree found next to the program wherever its prefix was moved; a program with no
// data beside it (the build tree) falls back to the data it was built from.
TEST(GameDataDir, FoundBesideTheProgramOrInTheSourceTree) {
    const fs::path prefix =
        fs::temp_directory_path() / ("hex_datadir_" + std::to_string(::getpid())) / "opt";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "hexgame" / "data" / "levels");
    EXPECT_EQ(GameDataDirFor(prefix / "bin" / "hexgame"), prefix / "share" / "hexgame" / "data");

    const fs::path source = GameDataDirFor(prefix / "build" / "app" / "hexgame");
    EXPECT_TRUE(fs::is_directory(source / "levels")) << source;
    EXPECT_NE(source, prefix / "share" / "hexgame" / "data");
    EXPECT_TRUE(fs::is_directory(GameDataDir() / "levels"));
    fs::remove_all(prefix.parent_path());
}

}  // namespace
}  // namespace hex
