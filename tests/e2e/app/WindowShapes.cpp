// window_shapes OUTDIR: the home screen, a level and the win screen drawn headless (software, the
// virtual clock) in windows of six shapes, as OUTDIR/<screen>-<w>x<h>.png, and all of them on one
// contact sheet, OUTDIR/window-shapes.png (a row per screen, a column per shape, each picture
// scaled to one height). Not a test: the pictures are for looking at. Exit code 0 when every
// picture was written.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/ImageCodec.h"
#include "engine/prefs/PrefStore.h"
#include "engine/platform/sdl/SdlApp.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/HexGame.h"
#include "screens/ScreenTemplates.h"
#include "services/app/App.h"
#include "services/app/GameBoot.h"
#include "services/data/GameData.h"
#include "services/data/TempLocalData.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{540, 960},  {1080, 1920}, {1280, 720},
                             {1024, 576}, {1920, 1080}, {800, 800}};
constexpr int kCellHeight = 360;  // each picture's height on the sheet
constexpr int kGap = 12;

std::string Name(const char* screen, Shape s) {
    return std::string(screen) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
}

// A player who has played before, at level 12: the app opens the home screen.
void SeedReturningPlayer(const fs::path& prefs) {
    std::error_code ec;
    fs::remove(prefs, ec);
    hex::PrefStore store(prefs);
    hex::GameData data;
    data.level = 12;
    data.coin = 1000;  // the daily login pop-up stays away
    data.CheckSkinData();
    store.SetString("gamedata", data.ToJsonString());
    store.SetInt(hex::TempLocalData::kLocalDataVersion, 5);
    store.SetInt(hex::TempLocalData::kFinishTutorialLevel_1, 1);
}

// The whole game at one window shape; `firstLevel` > 0 opens that level where the app would open
// its first screen.
bool Shoot(const fs::path& png, const fs::path& prefs, Shape s, int firstLevel) {
    hex::GameBootOptions boot;
    // A level is past its opening banner by then.
    boot.headless = true;
    boot.seed = 5;
    boot.frames = 720;
    boot.width = s.w;
    boot.height = s.h;
    boot.prefsFile = prefs;
    boot.screenshotPath = png.string();
    boot.makeLevelLauncher = [firstLevel](hex::FrameLoop&, hex::AssetLoader& assets,
                                          const fs::path&) {
        auto launcher = std::make_unique<hex::GameLevelLauncher>(assets);
        hex::ScreenTemplates::Register();
        if (firstLevel > 0) launcher->OverrideFirstLevel(firstLevel);
        return launcher;
    };
    return hex::RunGame(boot) == 0;
}

bool ShootHome(const fs::path& dir, const fs::path& scratch, Shape s) {
    const fs::path prefs = scratch / "prefs.db";
    SeedReturningPlayer(prefs);
    return Shoot(dir / Name("home", s), prefs, s, 0);
}

// The win screen over level 70: the level is opened and, once it runs, the app opens its win
// screen as a won level does (a picture tool, not a test of the flow).
bool ShootWin(const fs::path& dir, const fs::path& scratch, Shape s) {
    const fs::path prefs = scratch / "prefs.db";
    std::error_code ec;
    fs::remove(prefs, ec);
    hex::GameBootOptions boot;
    boot.headless = true;
    boot.seed = 5;
    boot.width = s.w;
    boot.height = s.h;
    boot.prefsFile = prefs;
    boot.makeLevelLauncher = [](hex::FrameLoop&, hex::AssetLoader& assets, const fs::path&) {
        auto launcher = std::make_unique<hex::GameLevelLauncher>(assets);
        hex::ScreenTemplates::Register();
        launcher->OverrideFirstLevel(70);
        return launcher;
    };
    const fs::path png = dir / Name("win", s);
    boot.drive = [png](hex::SdlApp& app, hex::GameSession&) {
        for (int i = 0;
             i < 900 && (hex::App::hexGame() == nullptr || !hex::App::hexGame()->IsStarted()); ++i)
            app.RunFrames(1);
        if (hex::App::hexGame() == nullptr) return 1;
        hex::App::Instance()->LoadGameWinLayer();
        app.RunFrames(299);  // past the opening of the screen and the advert break over it
        app.SetKeepFrames(true);
        app.RunFrames(1);
        return app.SaveLastFrame(png.string()) ? 0 : 1;
    };
    return hex::RunGame(boot) == 0;
}

// Level 70 (ice and wooden boards on a wide board), opened where a new player's first level
// would be.
bool ShootLevel(const fs::path& dir, const fs::path& scratch, Shape s) {
    const fs::path prefs = scratch / "prefs.db";
    std::error_code ec;
    fs::remove(prefs, ec);
    return Shoot(dir / Name("level", s), prefs, s, 70);
}

// Nearest-neighbour scale to `height` rows (the sheet is for looking, not for print).
void Blit(const hex::Bitmap& src, hex::Bitmap& dst, int x0, int y0, int height) {
    const int width = src.width * height / src.height;
    for (int y = 0; y < height; ++y) {
        const int sy = y * src.height / height;
        for (int x = 0; x < width; ++x) {
            const int sx = x * src.width / width;
            const std::size_t si = (static_cast<std::size_t>(sy) * src.width + sx) * 4;
            const std::size_t di =
                (static_cast<std::size_t>(y0 + y) * dst.width + static_cast<std::size_t>(x0 + x)) *
                4;
            std::copy_n(&src.rgba[si], 4, &dst.rgba[di]);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_shapes OUTDIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path scratch = fs::temp_directory_path() / "hex_window_shapes";
    fs::create_directories(scratch, ec);
    bool ok = true;
    const char* screens[] = {"home", "level", "win"};
    for (const Shape s : kShapes) {
        ok = ShootHome(dir, scratch, s) && ok;
        ok = ShootLevel(dir, scratch, s) && ok;
        ok = ShootWin(dir, scratch, s) && ok;
    }
    fs::remove_all(scratch, ec);
    if (!ok) {
        std::fprintf(stderr, "window_shapes: a picture failed\n");
        return 1;
    }
    int sheetWidth = kGap;
    for (const Shape s : kShapes) sheetWidth += s.w * kCellHeight / s.h + kGap;
    hex::Bitmap sheet;
    sheet.Resize(sheetWidth, kGap + 3 * (kCellHeight + kGap));
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 236, sheet.rgba[i + 1] = 238, sheet.rgba[i + 2] = 242,
        sheet.rgba[i + 3] = 255;
    }
    for (int row = 0; row < 3; ++row) {
        int x = kGap;
        for (const Shape s : kShapes) {
            hex::Bitmap shot;
            if (!hex::LoadImageFile((dir / Name(screens[row], s)).string(), shot)) return 1;
            Blit(shot, sheet, x, kGap + row * (kCellHeight + kGap), kCellHeight);
            x += s.w * kCellHeight / s.h + kGap;
        }
    }
    const fs::path out = dir / "window-shapes.png";
    if (!hex::SavePng(out.string(), sheet)) return 1;
    std::printf("wrote %s\n", out.c_str());
    return 0;
}
