/*
 * The material is the meeting point of this code: PlayAnim starts an endless tween that writes its
 * texture offset, and LateUpdate copies offset, scale, texture and colour to the image. The
 * tween's id is made from the material's address, so PlayAnim and OnDestroy can find and kill the
 * scroll without storing a tween.
 */
#include "services/app/GlobalLoading.h"

#include "engine/gfx/GfxDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"

namespace hex {

Material& GlobalLoading::mat() {
    if (mMat == nullptr) mMat = std::make_shared<Material>();
    return *mMat;
}

bool GlobalLoading::IsShowing() const {
    return GetNode().ActiveSelf();
}

void GlobalLoading::PlayAnim() {
    GetNode().SetActive(true);
    Material& material = mat();
    const TweenId id = TweenId::Of(&material);
    // Without this kill, a second PlayAnim would leave two endless tweens writing the same offset.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(id);

    const glm::ivec2 screen = ScreenSize();
    // A 540 by 960 screen gives about 1.78, hence a scale of (3, 5.33); a zero width falls back to
    // 1 instead of dividing by zero.
    const float aspect =
        screen.x > 0 ? static_cast<float>(screen.y) / static_cast<float>(screen.x) : 1.0f;
    material.mainTextureOffset = glm::vec2(0.0f);
    material.mainTextureScale = glm::vec2(kPatternCellsAcross, kPatternCellsAcross * aspect);

    // The tween holds the material, so it stays valid however long the scroll runs.
    std::shared_ptr<Material> held = mMat;
    Tweens::To([held] { return held->mainTextureOffset; },
               [held](glm::vec2 offset) { held->mainTextureOffset = offset; }, glm::vec2(-1.0f),
               kScrollSeconds)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetId(id);
}

void GlobalLoading::FadeOut() {
    GetNode().SetActive(false);
}

void GlobalLoading::LateUpdate() {
    Node* bg = m_tLoadingBg.Get();
    RawImage* image = bg != nullptr ? bg->GetComponent<RawImage>() : nullptr;
    if (image == nullptr) return;
    const Material& material = mat();
    image->SetUvRect(glm::vec4(material.mainTextureOffset, material.mainTextureScale));
    // A material with no texture leaves the image's own texture in place.
    if (material.mainTexture != nullptr) {
        if (GfxDevice* device = GfxDevice::Current())
            image->SetTexture(material.mainTexture->Resolve(*device));
    }
    image->SetColor(material.color);
}

void GlobalLoading::OnDestroy() {
    // An endless scroll would outlive the overlay.
    if (mMat != nullptr) {
        if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(TweenId::Of(mMat.get()));
    }
}

}  // namespace hex
