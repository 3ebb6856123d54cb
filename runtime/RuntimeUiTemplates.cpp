// The level's interface pieces, built in code: the low-space warning and the boss banner. Kept
// apart from the 3D templates (the interface toolkit and the 3D labels are separate headers).

#include "runtime/RuntimeUiTemplates.h"

#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VectorArt.h"
#include "runtime/BossComing.h"
#include "runtime/DangerBreathe.h"
#include "runtime/LevelPrefabs.h"
#include "runtime/RuntimeArt.h"

namespace hex {
namespace {

// The image sits on the root itself, stretched over its parent, so the handle given to
// DangerBreathe is the root's own. It takes no raycasts, which lets touches reach what lies under
// the warning.
void BuildDangerBreathe(Node& root) {
    RectTransform::Of(root).Stretch();
    Image& image = *root.AddComponent<Image>();
    image.SetSprite(Sprite::FromBitmap(RuntimeArt::DangerVignette()->Image()));
    image.SetRaycastTarget(false);
    root.AddComponent<DangerBreathe>()->m_img = root.Handle();
}

// Builds a star flash and a pack holding the panel and its text, then hands BossComing a handle to
// each of the three, so they must exist before the last lines run.
void BuildBossComing(Node& root) {
    RectTransform::Of(root).Stretch();
    BossComing& boss = *root.AddComponent<BossComing>();
    // The star is made at 100 by 100 and shown at 620 by 620; both are square, so its rays keep
    // their shape.
    Image& flash = Ui::CreateImage(
        root, "Flash", {1.0f, 0.86f, 0.35f, 0.55f}, {620.0f, 620.0f},
        Sprite::FromSvg(VectorArt::Star({255, 236, 150, 255}, 12, 0.22f), {100.0f, 100.0f}));
    flash.SetRaycastTarget(false);
    RectTransform& pack = Ui::CreateRect(root, "Pack", {560.0f, 210.0f});
    // The group turns raycasts off for the whole pack, in addition to the flags on its images and
    // text.
    pack.GetNode().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Image& body = *pack.GetNode().AddComponent<Image>();
    // Drawn at the pack's own 560 by 210, so the round corners are not stretched.
    body.SetSprite(Sprite::FromSvg(
        VectorArt::GradientRoundedRect(560, 210, 48, {255, 112, 72, 255}, {214, 38, 64, 255},
                                       {255, 236, 180, 255}, 8.0f),
        {560.0f, 210.0f}));
    body.SetRaycastTarget(false);
    // The text box is 40 units smaller than the panel in both directions.
    Text& text = Ui::CreateText(pack.GetNode(), "Text", "BOSS", 110, {520.0f, 170.0f});
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetOutline({0.45f, 0.05f, 0.12f, 1.0f}, 6.0f);
    text.SetRaycastTarget(false);
    boss.m_rtFlash = flash.GetNode().Handle();
    boss.m_rtPack = pack.GetNode().Handle();
    boss.m_rtText = text.GetNode().Handle();
}

}  // namespace

// RegisterRuntimeTemplates calls this; the loader serves both keys because kPrefabKeys lists them
// too.
void RegisterRuntimeUiTemplates() {
    TemplateRegistry::Register(std::string(RuntimeAssets::kDangerBreathe), BuildDangerBreathe);
    TemplateRegistry::Register(std::string(RuntimeAssets::kBossComing), BuildBossComing);
}

}  // namespace hex
