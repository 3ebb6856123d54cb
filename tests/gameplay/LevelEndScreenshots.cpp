// level_end_screenshots OUTDIR: draws the three level-end screens headless in software (720 x
// 1280, the virtual clock) over the app's own screens, as the player sees them once they have
// opened: win-screen.png (the needle mid-swing), win-screen-skin-progress.png (with a skin to
// unlock by level), revive-screen.png (one target left),
// fail-screen.png. Exit code 0 when every picture was written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelEndTemplates.h"
#include "services/app/App.h"
#include "services/app/GameSession.h"
#include "services/data/SkinItemConfig.h"
#include "tests/support/RenderHarness.h"

namespace {

hex::Node* FindByName(hex::Node& node, std::string_view name) {
    if (node.Name() == name) return &node;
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

bool Save(hex::testing::RenderHarness& h, const std::filesystem::path& dir, const char* name) {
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

// One app run on a fresh store. Without a skin: the win, revive and fail screens; with a skin to
// unlock by level (the skin list is collected once per app): the win screen with its progress.
bool RunScreens(const std::filesystem::path& dir, const std::filesystem::path& scratch,
                bool withSkin) {
    bool ok = true;
    hex::testing::RenderHarness h(720, 1280);
    if (!h.Ok()) return false;
    hex::GameSession::Options options;
    options.dataDir = HEX_SOURCE_DIR "/data";
    options.prefsFile = scratch / "prefs.db";
    options.synthesiseSounds = false;
    options.companion = hex::DesktopCompanion::BuildOptions(options.dataDir);
    options.companion->interstitialSeconds = 0.05;  // the pictures show the screens, not adverts
    hex::GameSession session(h.Loop(), h.Assets(), options);
    hex::LevelEndTemplates::Register();
    session.Start();
    if (!StepUntil(h, "PanelParent", 10.0)) return false;
    h.StepSeconds(1.0);
    hex::App& app = *hex::App::Instance();
    // A first start asks for level 1 at once; no level plays here, so the overlay goes.
    app.HideLoadingLayer();

    if (withSkin) {
        hex::SkinItemConfig skin;
        skin.index = 4;
        skin.unlocktype = hex::SkinItemConfig::UnlockType::Level;
        skin.count = 5;
        skin.ar_sprite = "Assets/Textures/icon_frozen.png";
        app.m_SOBgSkinArr = {skin};
        app.LoadGameWinLayer();
        if (!StepUntil(h, "WinLayer", 2.0)) return false;
        h.StepSeconds(0.9);
        return Save(h, dir, "win-screen-skin-progress.png");
    }

    app.LoadGameWinLayer();
    if (!StepUntil(h, "WinLayer", 2.0)) return false;
    h.StepSeconds(1.2);
    ok &= Save(h, dir, "win-screen.png");
    Find(h, "WinLayer")->Destroy();

    hex::Node& display = *h.GetScene().CreateNode("InGame", app.mRTPanelParent.Get());
    hex::RectTransform::Of(display).Stretch();
    app.SetInGameDisplay(&display);
    app.LoadReviveLayer();
    if (!StepUntil(h, "ReviveLayer", 2.0)) return false;
    h.StepFrames(1);
    // Without a level behind it the screen shows every row; show one as a level would.
    Find(h, "Frozen")->SetActive(false);
    Find(h, "Score")->SetActive(false);
    if (hex::Node* count = FindByName(*Find(h, "Board"), "Count"))
        count->GetComponent<hex::Text>()->SetText("3");
    h.StepSeconds(1.0);
    ok &= Save(h, dir, "revive-screen.png");
    Find(h, "ReviveLayer")->Destroy();

    app.LoadGameFailLayer();
    if (!StepUntil(h, "FailLayer", 2.0)) return false;
    h.StepSeconds(1.0);
    ok &= Save(h, dir, "fail-screen.png");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: level_end_screenshots OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / "level-end-screenshots";
    std::filesystem::remove_all(scratch);
    hex::MyLog::SetStderrEnabled(false);

    bool ok = RunScreens(dir, scratch / "a", /*withSkin=*/false);
    ok &= RunScreens(dir, scratch / "b", /*withSkin=*/true);
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
