// The effect sequences of the level: the revive (two bombs fly in and break two heaps, then an
// easy row is dealt), the win animation, the bomb flight, and the board background.

#include <algorithm>
#include <memory>

#include "engine/render/Material.h"
#include "engine/loop/FrameTime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/Bezier.h"
#include "engine/tween/Tweens.h"
#include "runtime/ClearBursts.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexHeap.h"
#include "runtime/HexItem.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeLooks.h"
#include "services/sound/SoundMgr.h"

namespace hex {
namespace {

constexpr double kBoomFlySeconds = 1.1;
constexpr float kBoomSideOffset = 2.6f;
constexpr float kBoomHeight = 2.0f;
constexpr double kBoomExplodeSeconds = 1.5;
constexpr double kReviveStagger = 0.5;

constexpr std::string_view kBgAlias = "game_bg";
// "bg_{0}" with the background skin index.
std::string BgMaterialAlias(int index) {
    return "bg_" + std::to_string(index);
}

}  // namespace

// ---- Revive ------------------------------------------------------------------------------------

Task HexLevel::AsyncRevive() {
    // 1. No win or loss is judged while the bombs break heaps.
    mModel->BeginRevive();
    // 2-3. The model draws the heaps.
    std::vector<Vector2Int> cells;
    mModel->PickReviveHeaps(cells);
    // 4-5. One bomb each, 0.5 s apart; both must have called back.
    auto completed = std::make_shared<int>(0);
    const int total = static_cast<int>(cells.size());
    for (int n = 0; n < total; ++n) {
        HexHeap* heap =
            GetHexHeap(cells[static_cast<std::size_t>(n)].x, cells[static_cast<std::size_t>(n)].y);
        StartTask(
            PlayOne(static_cast<float>(n * kReviveStagger), heap, [completed] { ++*completed; }));
    }
    auto allDone = [completed, total] { return *completed >= total; };
    co_await WaitUntil{allDone};
    // 6-7. An easy row now and the next one too; play resumes with the next drop.
    mModel->FinishRevive();
}

Task HexLevel::PlayOne(float delay, Ref<HexHeap> heap, std::function<void()> callback) {
    if (delay > 0.0f) co_await WaitSeconds{delay};
    if (HexHeap* h = heap.Get()) {
        const HexItem* top = h->GetTopItem();
        const glm::vec3 dst = top ? top->GetNode().Position() : h->GetNode().Position();
        co_await AsyncPlayBoomAnim(dst);
        if (HexHeap* target = heap.Get()) target->NormalBroken(true);
    }
    if (callback) callback();
}

// ---- Win animation -----------------------------------------------------------------------------

void HexLevel::PlayWinAnim(std::function<void()> callback) {
    Node* root = m_tGroundParent.Get();
    const Ref<HexLevel> self(this);
    Sequence seq = Tweens::NewSequence();
    // 1. The board turns 60 degrees about the vertical through the rotate adapter.
    float turned = 0.0f;
    seq.Append(Tweens::Value(0.0f, 1.0f, 1.0, [self, turned](float progress) mutable {
                   HexLevel* level = self.Get();
                   if (!level) return;
                   Node* board = level->GroundParent();
                   const Node* adapter = level->RotateAdapterNode();
                   const float by = (progress - turned) * 60.0f;
                   turned = progress;
                   board->RotateAround(adapter ? adapter->Position() : board->Position(),
                                       glm::vec3(0.0f, 1.0f, 0.0f), by);
               }).SetEase(Ease::Linear));
    // 2. The view widens by 3 at the same time.
    if (GameCameraController* camera = gameCameraController()) {
        const float s = camera->OrthographicSize();
        const Ref<GameCameraController> cameraRef(camera);
        seq.Join(Tweens::Value(s, s + 3.0f, 1.0, [cameraRef](float size) {
                     if (GameCameraController* c = cameraRef.Get()) c->SetOrthographicSize(size);
                 }).SetEase(Ease::Linear));
    }
    // 3. Every heap breaks, from a snapshot of the registry.
    seq.AppendCallback([self] {
        HexLevel* level = self.Get();
        if (!level) return;
        std::vector<Ref<HexHeap>> heaps;
        level->ForEachHeap([&](HexHeap& h) { heaps.emplace_back(&h); });
        // A shower of sparks over the board as it breaks.
        const Node* adapter = level->RotateAdapterNode();
        ClearBursts& bursts = ClearBursts::Of(level->GetNode());
        bursts.WinShower(adapter ? adapter->Position() : level->GetNode().Position());
        for (const Ref<HexHeap>& h : heaps)
            if (const HexHeap* heap = h.Get())
                if (const HexItem* top = heap->GetTopItem())
                    bursts.WinSparkle(top->GetNode().Position());
        for (const Ref<HexHeap>& h : heaps)
            if (HexHeap* heap = h.Get()) heap->NormalBroken(true);
    });
    // The heaps have broken; the caller goes on after a pause.
    seq.AppendInterval(1.2);
    seq.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
    if (root) seq.SetLink(root->Handle());
}

// ---- Bomb flight -------------------------------------------------------------------------------

Task HexLevel::AsyncPlayBoomAnim(glm::vec3 dst) {
    const LevelPrefabs& prefabs = mHost->Prefabs();
    // The bomb starts from the hammer pack's resting place.
    const glm::vec3 begin = mInitPackBoomWorldPos;
    NodeHandle pack;
    if (prefabs.pf_BoomPack) {
        Node& node = Instantiate(*prefabs.pf_BoomPack, &GetNode());
        node.SetPosition(begin);
        pack = node.Handle();
    }
    // 2. A curve 2.6 to the side of the straight line, bending away from the board's middle.
    glm::vec3 dir{dst.x - begin.x, 0.0f, dst.z - begin.z};
    const float distance = glm::length(dir);
    dir = distance > 0.00001f ? dir / distance : glm::vec3(0.0f);
    const glm::vec3 mid{(begin.x + dst.x) * 0.5f, 0.0f, (begin.z + dst.z) * 0.5f};
    const Node* adapter = m_tRoatateAdapter.Get();
    const float s = dst.x > (adapter ? adapter->Position().x : 0.0f) ? 1.0f : -1.0f;
    const glm::vec3 control{mid.x - s * dir.z * kBoomSideOffset, kBoomHeight,
                            mid.z + s * dir.x * kBoomSideOffset};
    // 3-4.
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBoomFly();
    double elapsed = 0.0;
    glm::vec3 last = begin;
    for (;;) {
        const float t = static_cast<float>(std::clamp(elapsed / kBoomFlySeconds, 0.0, 1.0));
        const glm::vec3 p = CubicBezierPoint(begin, control, control, dst, t);
        if (Node* node = pack.Get()) {
            node->SetPosition(p);
            const glm::vec3 d = p - last;
            if (glm::length(d) >= 0.00001f) node->SetForward(glm::normalize(d));
        }
        last = p;
        elapsed += Time::DeltaTime();
        co_await NextFrame{};
        if (elapsed >= kBoomFlySeconds) break;
    }
    // Landed: the pack goes and the explosion plays at the target.
    if (Node* node = pack.Get()) node->Destroy();
    if (SoundMgr* sound = SoundMgr::Instance) sound->PlayBoom();
    if (prefabs.pf_BoomExplode) {
        Node& explode = Instantiate(*prefabs.pf_BoomExplode, &GetNode());
        explode.SetPosition(dst);
        looks::PlayParticles(explode);
        const NodeHandle handle = explode.Handle();
        GetScene().Scheduler().Delay(
            kBoomExplodeSeconds, true,
            [handle] {
                if (Node* n = handle.Get()) n->Destroy();
            },
            nullptr);
    }
}

// ---- Background
// ----------------------------------------------------------------------------------

Task HexLevel::AsyncInitBg() {
    const int index = mHost->GetSkinBgIndex();
    // Shared with the loader's callbacks, which may come after this task has ended.
    struct Pending {
        bool templateDone = false, materialDone = false;
        std::shared_ptr<const Template> bgTemplate;
        std::shared_ptr<Material> material;
    };
    auto pending = std::make_shared<Pending>();
    mHost->AsyncLoadPrefab(std::string(kBgAlias), [pending](std::shared_ptr<const Template> t) {
        pending->bgTemplate = std::move(t);
        pending->templateDone = true;
    });
    mHost->AsyncLoadMat(BgMaterialAlias(index), [pending](std::shared_ptr<Material> m) {
        pending->material = std::move(m);
        pending->materialDone = true;
    });
    auto templateLoaded = [pending] { return pending->templateDone; };
    co_await WaitUntil{templateLoaded};
    auto materialLoaded = [pending] { return pending->materialDone; };
    co_await WaitUntil{materialLoaded};
    if (!pending->bgTemplate) co_return;  // the loader has logged the failure
    Node& bg = Instantiate(*pending->bgTemplate, &GetNode());
    bg.SetLocalScale({10.0f, 22.0f, 1.0f});
    bg.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    bg.SetPosition({mInitCenterWorldPos.x, -0.3f, mInitCenterWorldPos.z});
    if (pending->material) looks::SetMaterial(bg, std::move(pending->material));
    m_tGameBg = bg.Handle();
}

void HexLevel::UpdateBg() {
    const NodeHandle bg = m_tGameBg;
    mHost->AsyncLoadMat(BgMaterialAlias(mHost->GetSkinBgIndex()),
                        [bg](std::shared_ptr<Material> material) {
                            if (Node* node = bg.Get(); node && material)
                                looks::SetMaterial(*node, std::move(material));
                        });
}

}  // namespace hex
