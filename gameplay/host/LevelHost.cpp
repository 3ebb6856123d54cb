// TEMPORARY: the stand-in level host (see LevelHost.h). Replaced by the game controller and the
// app shell.

#include "gameplay/host/LevelHost.h"

#include <cmath>
#include <cstdio>

#include "board/GameError.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/GameDataDir.h"
#include "engine/log/MyLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/sdl/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/task/Task.h"
#include "gameplay/HexGameInput.h"
#include "level/HexLevelModel.h"
#include "runtime/HexLevel.h"
#include "runtime/RuntimeTemplates.h"

namespace hex {
namespace {

// Where the in-game display would put the selector row and the points things fly in from, as
// fractions of the screen from the top-left corner.
constexpr float kSelectorRowY = 0.86f;
constexpr float kSelectorSlotX[3] = {0.2f, 0.5f, 0.8f};
// An x above 1 lies past the right edge, level with the selector row, so the starting point is out
// of view.
constexpr glm::vec2 kSelectorFrom{1.3f, kSelectorRowY};
// A y above 1 lies below the bottom edge, as fractions are counted from the top.
constexpr glm::vec2 kPackBoomFrom{0.5f, 1.1f};
constexpr glm::vec4 kClearColor{0.13f, 0.16f, 0.25f, 1.0f};

// Logs the message before throwing, so that it is on record whoever catches the error. Being
// noreturn, it can end a path that would otherwise have to return a value.
[[noreturn]] void Raise(const std::string& message) {
    MyLog::Error(message);
    throw GameError(message);
}

// The value serves only the error message; the key alone picks the template. A key that is not
// registered throws, so callers need no null check.
const Template& NeedTemplate(const std::string& key, int value) {
    const Template* t = TemplateRegistry::Find(key);
    if (!t) Raise("value:" + std::to_string(value) + " is error!");
    return *t;
}

}  // namespace

// Only stores its inputs; the scene nodes are made in Start. An empty dataDir selects the default
// game data folder, and the seed fixes the host's random sequence.
LevelHostScene::LevelHostScene(FrameLoop& loop, AssetLoader& assets,
                               const LevelHostOptions& options)
    : mLoop(loop),
      mAssets(assets),
      mOptions(options),
      mTexts(options.dataDir.empty() ? GameDataDir().string() : options.dataDir),
      mRandom(options.seed) {}

// Does not destroy the scene nodes, which is Close's work. The level and the input hold references
// to this host, so it must outlive them.
LevelHostScene::~LevelHostScene() = default;

// Builds the camera, the level and the input in that order, then starts the opening. A failure can
// come after some nodes exist, so on false the caller must still call Close or tear down the
// scene. True means only that the opening has begun; mReady tells when it is done.
bool LevelHostScene::Start(std::string& error) {
    if (!LoadValueConfigFile(mTexts, mValueConfig, error)) return false;
    RegisterRuntimeTemplates();
    RegisterRuntimeAssets(mAssets);
    // Reads the template registry, so it must come after the registration above.
    mPrefabs = LevelPrefabs::FromRegistry();

    Scene& scene = mLoop.GetScene();
    Node* cameraNode = scene.CreateNode("GameCamera");
    Camera* camera = cameraNode->AddComponent<Camera>();
    camera->clearColor = kClearColor;
    camera->SetMain(true);
    mCamera = cameraNode->Handle();

    Node* game = scene.CreateNode("Game");
    mGame = game->Handle();
    HexLevel* level = game->AddComponent<HexLevel>();
    level->Init(*this);
    // The level file is read now, so that a bad level fails the start at once.
    if (!level->LoadLevel(mOptions.level, true, error)) return false;

    // Made only once the level has loaded. After a bad level file mInputNode is still empty, and
    // Close passes over it.
    Node* inputNode = scene.CreateNode("GameInput");
    mInputNode = inputNode->Handle();
    inputNode->AddComponent<HexGameInput>()->Init(*level, *this, mRewards);

    level->StartTask(AsyncOpen());
    return true;
}

// The level's opening, as the game controller's start sequence runs it without its display:
// background, cells and heaps, the first selector row, the first query.
Task LevelHostScene::AsyncOpen() {
    HexLevel* level = Level();
    co_await level->AsyncInitBg();
    // The level may have been destroyed during the wait, which would leave the earlier pointer
    // dangling, so it is looked up again.
    level = Level();
    if (!level) co_return;
    level->DoInit();
    level->InitSelectors();
    level->QueryAll();
    // Set last, because the launcher takes the loading overlay away as soon as the host is ready.
    mReady = true;
    MyLog::Info("====> level host: level " + std::to_string(mOptions.level) + " ready (" +
                TargetsText() + ")");
}

// Asks whichever nodes still exist to go, so it also works after a partly failed Start. The
// handles are kept, because IsGone watches them to tell when the host itself may be deleted.
void LevelHostScene::Close() {
    for (NodeHandle handle : {mInputNode, mGame, mCamera})
        if (Node* node = handle.Get()) node->Destroy();
}

bool LevelHostScene::IsGone() const {
    return !mInputNode.IsAlive() && !mGame.IsAlive() && !mCamera.IsAlive();
}

// Looked up through the node's handle at each call, so it gives null before Start and after the
// node is gone. Input and GameCamera work the same way.
HexLevel* LevelHostScene::Level() const {
    Node* game = mGame.Get();
    return game ? game->GetComponent<HexLevel>() : nullptr;
}

HexGameInput* LevelHostScene::Input() const {
    Node* node = mInputNode.Get();
    return node ? node->GetComponent<HexGameInput>() : nullptr;
}

Camera* LevelHostScene::GameCamera() const {
    Node* node = mCamera.Get();
    return node ? node->GetComponent<Camera>() : nullptr;
}

// Drops the depth. Without a camera the result is (0, 0), which cannot be told from a real point
// at that corner.
glm::vec2 LevelHostScene::WorldToScreen(const glm::vec3& world) const {
    const Camera* camera = GameCamera();
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Follows the camera ray through a screen fraction to the plane y = 0. From a height of 10 with a
// direction of -0.5 in y, the distance is -10 / -0.5 = 20.
glm::vec3 LevelHostScene::PlanePointAtViewport(glm::vec2 viewport) const {
    const Camera* camera = GameCamera();
    if (!camera) return glm::vec3(0.0f);
    // Turns the fraction into pixels: (0.5, 0.86) on a 1080 by 1920 target is (540, 1651.2).
    const glm::vec2 size(camera->PixelSize());
    const Ray ray = camera->ScreenPointToRay(viewport * size);
    // A ray almost parallel to the plane would divide by nearly zero, so its origin is returned
    // instead.
    if (std::fabs(ray.direction.y) < 1e-6f) return ray.origin;
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

// ---- ILevelHost ------------------------------------------------------------------------------

const Template& LevelHostScene::GetBaseHexPrefab(int value) {
    // Values outside 1 to 8 throw here, before a key is built from them.
    if (value < 1 || value > 8) Raise("value:" + std::to_string(value) + " is error!");
    return NeedTemplate(BaseHexPrefabKey(value), value);
}

const Template& LevelHostScene::GetHexPrefab(int value) {
    if (value < 1 || value > 8) Raise("value:" + std::to_string(value) + " is error!");
    return NeedTemplate(HexPrefabKey(value, 0), value);
}

void LevelHostScene::AsyncLoadPrefab(const std::string& alias,
                                     std::function<void(std::shared_ptr<const Template>)> done) {
    // The alias is a bare name: "X" loads "Assets/Prefabs/X.prefab". The callback is moved into
    // the request, since it may be called after this method has returned.
    mAssets.LoadAsync("Assets/Prefabs/" + alias + ".prefab",
                      [done = std::move(done)](const LoadedAsset& a) { done(a.As<Template>()); });
}

void LevelHostScene::AsyncLoadMat(const std::string& alias,
                                  std::function<void(std::shared_ptr<Material>)> done) {
    mAssets.LoadAsync("Assets/Materials/" + alias + ".mat",
                      [done = std::move(done)](const LoadedAsset& a) { done(a.As<Material>()); });
}

Node* LevelHostScene::GetGameCamera() {
    return mCamera.Get();
}

// Computed from the camera at each call, so the slots follow a changed window size. Without a
// camera all three are the origin.
std::array<glm::vec3, 3> LevelHostScene::GetSelectorWorldPositions() {
    std::array<glm::vec3, 3> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = PlanePointAtViewport({kSelectorSlotX[i], kSelectorRowY});
    return out;
}

glm::vec3 LevelHostScene::GetSelectorFromWorldPosition() {
    return PlanePointAtViewport(kSelectorFrom);
}

glm::vec3 LevelHostScene::GetPackBoomWorldPosition() {
    return PlanePointAtViewport(kPackBoomFrom);
}

// Gives finished/needed pairs, such as "score 30/100, frozen 0/0, board 2/5", or an empty string
// once the level is gone.
std::string LevelHostScene::TargetsText() const {
    const HexLevel* level = Level();
    if (!level) return "";
    const TargetInfo& t = level->GetTargetInfo();
    const LevelProgress& p = level->Model().Progress();
    return "score " + std::to_string(p.curFinishedScore) + "/" + std::to_string(t.score) +
           ", frozen " + std::to_string(p.curFinishedFrozen) + "/" + std::to_string(t.frozen) +
           ", board " + std::to_string(p.curFinishedBrick) + "/" + std::to_string(t.board);
}

void LevelHostScene::UpdateTargetInfo() {
    MyLog::Info("====> level host: " + TargetsText());
}

void LevelHostScene::GameWin() {
    // Recorded before the level is looked up, so the outcome stands even if there is no level left
    // to animate.
    mOutcome = Outcome::Won;
    MyLog::Info("====> level host: level " + std::to_string(mOptions.level) + " won (" +
                TargetsText() + ")");
    if (HexLevel* level = Level())
        level->PlayWinAnim([] { MyLog::Info("====> level host: win animation done"); });
}

void LevelHostScene::OnGameFailed() {
    mOutcome = Outcome::Lost;
    MyLog::Info("====> level host: level " + std::to_string(mOptions.level) +
                " lost, no free cell left (" + TargetsText() + ")");
}

void LevelHostScene::Tips(const std::string& msg) {
    MyLog::Info("====> level host: toast " + msg);
}

// ---- The program
// ---------------------------------------------------------------------------------

int RunLevelHost(const LevelHostOptions& options) {
    // Returns 0 on success, 1 when the app cannot be created or the screenshot cannot be written,
    // and 2 when the level cannot start.
    SdlApp::Options appOptions;
    appOptions.output = options.headless ? SdlApp::Output::Software : SdlApp::Output::Window;
    appOptions.width = options.width;
    appOptions.height = options.height;
    // The host outlives the app: the level and the input answer to it until the scene is gone.
    std::unique_ptr<LevelHostScene> host;
    // Declared after the host, so that on any return the app is destroyed first. The host itself
    // can be built only later, as it needs the app's loop and assets.
    std::unique_ptr<SdlApp> app = SdlApp::Create(appOptions);
    if (app == nullptr) {
        std::fprintf(
            stderr, "hexgame: cannot %s\n",
            options.headless ? "start the headless renderer" : "open a window (see the log above)");
        return 1;
    }
    host = std::make_unique<LevelHostScene>(app->Loop(), app->Assets(), options);
    std::string error;
    if (!host->Start(error)) {
        std::fprintf(stderr, "hexgame: level %d: %s\n", options.level, error.c_str());
        app.reset();
        return 2;
    }
    if (!options.headless) {
        app->Run();
        app.reset();
        return 0;
    }
    // Only the last frame is read back.
    if (options.frames > 1) app->RunFrames(options.frames - 1);
    app->SetKeepFrames(true);
    app->RunFrames(1);
    // Must come before the app is reset, because the kept frame belongs to it.
    const bool saved = app->SaveLastFrame(options.screenshot);
    app.reset();
    if (!saved) {
        std::fprintf(stderr, "hexgame: cannot write %s\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace hex
