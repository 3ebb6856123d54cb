// level_end_screenshots OUTDIR [--english]: draws the three level-end screens headless in software
// (720 x 1280, the virtual clock) over the game's own boards, as the player sees them once they
// have opened: win-screen.png (a level just won, the needle mid-swing),
// win-screen-skin-progress.png (the same with a skin to unlock by level), revive-screen.png (a full
// board, a tile target and two boards missing), revive-screen-held.png (held on its backdrop: the
// board shows through) and fail-screen.png. Two small levels of its own stand in for levels 12 (won
// at once) and 13 (every cell taken, nothing to merge). Exit code 0 when every picture was written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/locale/Localization.h"
#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameLevelLauncher.h"
#include "services/app/App.h"
#include "services/app/GameSession.h"
#include "services/data/SkinItemConfig.h"
#include "tests/support/RenderHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFullLevel =
    R"({"target":{"score":60,"frozen":0,"board":2},"grounds":[{"x":-2,"y":2,"type":4,"value":2},{"x":-2,"y":3,"type":1,"value":1},{"x":-2,"y":4,"type":1,"value":1},{"x":-1,"y":1,"type":1,"value":1},{"x":-1,"y":2,"type":1,"value":1},{"x":-1,"y":3,"type":1,"value":1},{"x":-1,"y":4,"type":1,"value":1},{"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":1,"value":1},{"x":0,"y":2,"type":1,"value":1},{"x":0,"y":3,"type":1,"value":1},{"x":0,"y":4,"type":1,"value":1},{"x":1,"y":0,"type":1,"value":1},{"x":1,"y":1,"type":1,"value":1},{"x":1,"y":2,"type":1,"value":1},{"x":1,"y":3,"type":1,"value":1},{"x":2,"y":0,"type":1,"value":1},{"x":2,"y":1,"type":1,"value":1},{"x":2,"y":2,"type":4,"value":2}],"inits":[{"x":-2,"y":3,"propType":1,"values":[1,2,6,3,3,3]},{"x":-2,"y":4,"propType":1,"values":[7,2,4,4,4,4]},{"x":-1,"y":1,"propType":1,"values":[6,6,1,8,3,3]},{"x":-1,"y":2,"propType":1,"values":[2,7,7,4,4,4]},{"x":-1,"y":3,"propType":1,"values":[8,1,5,5,5,5]},{"x":-1,"y":4,"propType":1,"values":[1,1,6,2,3,3]},{"x":0,"y":0,"propType":1,"values":[1,2,6,4,4,4]},{"x":0,"y":1,"propType":1,"values":[7,2,5,5,5,5]},{"x":0,"y":2,"propType":1,"values":[6,6,1,8,3,3]},{"x":0,"y":3,"propType":1,"values":[2,7,7,4,4,4]},{"x":0,"y":4,"propType":1,"values":[8,1,5,5,5,5]},{"x":1,"y":0,"propType":1,"values":[1,1,6,2,3,3]},{"x":1,"y":1,"propType":1,"values":[1,2,6,4,4,4]},{"x":1,"y":2,"propType":1,"values":[7,2,5,5,5,5]},{"x":1,"y":3,"propType":1,"values":[6,6,1,8,3,3]},{"x":2,"y":0,"propType":1,"values":[2,7,7,5,5,5]},{"x":2,"y":1,"propType":1,"values":[8,1,3,3,3,3]}]})";
constexpr const char* kWonLevel =
    R"({"target":{"score":0,"frozen":0,"board":0},"grounds":[{"x":-2,"y":3,"type":1,"value":1},{"x":-2,"y":4,"type":1,"value":1},{"x":-1,"y":1,"type":1,"value":1},{"x":-1,"y":2,"type":1,"value":1},{"x":-1,"y":3,"type":1,"value":1},{"x":-1,"y":4,"type":1,"value":1},{"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":1,"value":1},{"x":0,"y":2,"type":1,"value":1},{"x":0,"y":3,"type":1,"value":1},{"x":0,"y":4,"type":1,"value":1},{"x":1,"y":0,"type":1,"value":1},{"x":1,"y":1,"type":1,"value":1},{"x":1,"y":2,"type":1,"value":1},{"x":1,"y":3,"type":1,"value":1},{"x":2,"y":0,"type":1,"value":1},{"x":2,"y":1,"type":1,"value":1}],"inits":[{"x":-2,"y":3,"propType":1,"values":[1,2,6,3,3,3]},{"x":-2,"y":4,"propType":1,"values":[7,2,4,4,4,4]},{"x":-1,"y":1,"propType":1,"values":[6,6,1,8,3,3]},{"x":-1,"y":2,"propType":1,"values":[2,7,7,4,4,4]},{"x":-1,"y":3,"propType":1,"values":[8,1,5,5,5,5]},{"x":-1,"y":4,"propType":1,"values":[1,1,6,2,3,3]},{"x":0,"y":0,"propType":1,"values":[1,2,6,4,4,4]}]})";

hex::Node* FindByName(hex::Node& node, std::string_view name) {
    if (node.Name() == name && !node.IsDestroyRequested()) return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (hex::Node* found = FindByName(*node.GetChild(i), name)) return found;
    }
    return nullptr;
}

hex::Node* Find(hex::testing::RenderHarness& h, std::string_view name) {
    hex::Scene& scene = h.GetScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (hex::Node* found = FindByName(*scene.GetRoot(i), name)) return found;
    }
    return nullptr;
}

bool Save(hex::testing::RenderHarness& h, const fs::path& dir, const char* name) {
    const std::string path = (dir / name).string();
    const bool ok = h.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

bool StepUntil(hex::testing::RenderHarness& h, std::string_view name, double seconds) {
    const double until = h.Now() + seconds;
    while (Find(h, name) == nullptr) {
        if (h.Now() >= until) return false;
        h.StepFrames(1);
    }
    return true;
}

void Tap(hex::testing::RenderHarness& h, std::string_view screen, std::string_view name) {
    hex::Node* root = Find(h, screen);
    hex::Node* node = root != nullptr ? FindByName(*root, name) : nullptr;
    if (node == nullptr) return;
    glm::vec2 min, max;
    hex::RectTransform::Of(*node).ScreenBounds(min, max);
    h.Tap((min + max) * 0.5f);
}

// A data folder of the game's catalogues and colour tables with the two levels of this tool.
fs::path MakeData(const fs::path& scratch) {
    const fs::path data = scratch / "data";
    fs::create_directories(data / "levels");
    fs::copy(fs::path(HEX_SOURCE_DIR "/data/cfgs"), data / "cfgs", fs::copy_options::recursive);
    fs::copy(fs::path(HEX_SOURCE_DIR "/data/locale"), data / "locale", fs::copy_options::recursive);
    std::ofstream(data / "levels/level12.json") << kWonLevel;
    std::ofstream(data / "levels/level13.json") << kFullLevel;
    return data;
}

// One app run on a fresh store. Without a skin: the revive and fail screens over the full board,
// then the win screen; with a skin to unlock by level (the skin list is collected once per app):
// the win screen with its progress.
bool RunScreens(const fs::path& dir, const fs::path& scratch, bool withSkin,
                hex::Language language) {
    bool ok = true;
    hex::testing::RenderHarness h(720, 1280);
    if (!h.Ok()) return false;
    hex::GameSession::Options options;
    options.dataDir = MakeData(scratch);
    options.prefsFile = scratch / "prefs.db";
    options.synthesiseSounds = false;
    options.language = language;
    options.companion = hex::DesktopCompanion::BuildOptions(HEX_SOURCE_DIR "/data");
    options.companion->interstitialSeconds = 0.05;  // the pictures show the screens, not adverts
    hex::GameSession session(h.Loop(), h.Assets(), options);
    hex::GameLevelLauncher launcher(h.Assets());
    session.Start();
    hex::App::SetLevelLauncher(&launcher);
    if (!StepUntil(h, "PanelParent", 10.0)) return false;
    h.StepSeconds(1.0);
    hex::App& app = *hex::App::Instance();

    if (!withSkin) {
        app.LoadLevel(13);
        if (!StepUntil(h, "ReviveLayer", 15.0)) return false;
        h.StepSeconds(1.0);
        ok &= Save(h, dir, "revive-screen.png");
        // Held on the backdrop, the screen fades away to show the board.
        h.Press({20.0f, 20.0f});
        h.StepSeconds(0.8);
        ok &= Save(h, dir, "revive-screen-held.png");
        h.Release();
        h.StepSeconds(0.6);
        Tap(h, "ReviveLayer", "Btn_Close");
        if (!StepUntil(h, "FailLayer", 2.0)) return false;
        h.StepSeconds(1.0);
        ok &= Save(h, dir, "fail-screen.png");
    } else {
        hex::SkinItemConfig skin;
        skin.index = 4;
        skin.unlocktype = hex::SkinItemConfig::UnlockType::Level;
        skin.count = 20;
        skin.ar_sprite = "Assets/Textures/icon_frozen.png";
        app.m_SOBgSkinArr = {skin};
    }

    app.LoadLevel(12);
    if (!StepUntil(h, "WinLayer", 15.0)) return false;
    h.StepSeconds(withSkin ? 0.9 : 1.2);
    ok &= Save(h, dir, withSkin ? "win-screen-skin-progress.png" : "win-screen.png");
    hex::App::SetLevelLauncher(nullptr);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool english = argc == 3 && std::string(argv[2]) == "--english";
    if (argc != 2 && !english) {
        std::fprintf(stderr, "usage: level_end_screenshots OUTDIR [--english]\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const hex::Language language = english ? hex::Language::English : hex::Language::Chinese;
    fs::create_directories(dir);
    const fs::path scratch = fs::temp_directory_path() / "level-end-screenshots";
    fs::remove_all(scratch);
    hex::MyLog::SetStderrEnabled(false);

    bool ok = RunScreens(dir, scratch / "a", /*withSkin=*/false, language);
    ok &= RunScreens(dir, scratch / "b", /*withSkin=*/true, language);
    fs::remove_all(scratch);
    return ok ? 0 : 1;
}
