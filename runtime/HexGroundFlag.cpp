#include "runtime/HexGroundFlag.h"

#include <algorithm>
#include <string>

#include "engine/gfx/FontBackend.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/Tweens.h"
#include "runtime/GameCameraController.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/RuntimeConstants.h"
#include "runtime/RuntimeLooks.h"
#include "services/data/TempLocalData.h"

namespace hex {

void LayFlatBelowIcon(Node* icon, Node* label, const glm::quat& boardRotation, float labelOffset) {
    if (icon) icon->SetRotation(kQuadRotation);
    if (!label) return;
    label->SetRotation(kQuadRotation);
    // "Below" on screen is -z in the world; in the flag's own frame that direction turns with the
    // board.
    const glm::quat q = glm::inverse(boardRotation);
    label->SetLocalPosition(q * glm::vec3(0.0f, 0.0f, labelOffset) + glm::vec3(0.0f, 0.08f, 0.0f));
}

void PlayFlagDismiss(Component& owner, HexLevel& level, Node* icon, Node* label,
                     const glm::vec3& worldPosition) {
    const NodeHandle self = owner.GetNode().Handle();
    if (label) {
        const NodeHandle labelHandle = label->Handle();
        Tweens::ShakeRotation(*label, 0.6, glm::vec3(40.0f), 10, 90.0f, true)
            .OnComplete([labelHandle] {
                if (Node* l = labelHandle.Get()) looks::SetLabelText(*l, "");
            });
    }
    const Ref<HexLevel> levelRef(&level);
    auto finish = [self, levelRef, worldPosition] {
        if (HexLevel* l = levelRef.Get()) l->Host().PlayEffect2(worldPosition);
        if (Node* n = self.Get()) n->Destroy();
    };
    if (!icon) {
        finish();
        return;
    }
    const NodeHandle iconHandle = icon->Handle();
    Tweens::Value(1.0f, 0.0f, 0.5,
                  [iconHandle](float a) {
                      if (Node* i = iconHandle.Get()) looks::SetAlpha(*i, a);
                  })
        .SetEase(Ease::Linear)
        .SetLink(self)
        .OnComplete(finish);
}

void HexGroundFlag::UpdateTextRotation(const glm::quat& boardRotation) {
    LayFlatBelowIcon(m_tIcon.Get(), m_lbText.Get(), boardRotation, kLabelOffset);
    PlaceHint(boardRotation);
}

void HexGroundFlag::PlaceHint(const glm::quat& boardRotation) {
    Node* hint = m_tHint.Get();
    if (!hint) return;
    // Above the badge on screen (+z in the world) however the board is turned; the bubble and
    // its text moved sideways as far as the view's edge asks (lying flat, the hint's own x is
    // the world's), the tail left pointing at the badge.
    hint->SetRotation(kQuadRotation);
    hint->SetLocalPosition(glm::inverse(boardRotation) * glm::vec3(0.0f, 0.0f, kHintOffset) +
                           glm::vec3(0.0f, 0.12f, 0.0f));
    for (const char* part : {"Bubble", "Text"}) {
        if (Node* n = hint->Find(part)) {
            glm::vec3 p = n->LocalPosition();
            p.x = mHintShiftX;
            n->SetLocalPosition(p);
        }
    }
}

void HexGroundFlag::Start() {
    // Without a preference store (tools, logic-only runs) "once per player" cannot be kept, so
    // the hint stays off rather than showing on every flag.
    if (!m_tHint.Get() || !PrefStore::Current() || TempLocalData::HasSeenVideoCellHint()) return;
    TempLocalData::HasSeenVideoCellHint(true);
    mHintPlanned = true;
    const ComponentHandle self = Handle();
    GetScene().Scheduler().Delay(
        kHintDelaySeconds, true,
        [self] {
            if (auto* flag = static_cast<HexGroundFlag*>(self.Get())) flag->ShowHint();
        },
        &Owner());
}

void HexGroundFlag::ShowHint() {
    Node* hint = m_tHint.Get();
    if (!hint) return;
    // The bubble as wide as the text in the player's language asks, never narrower than its
    // drawn width.
    float halfWidth = kHintHalfWidth;
    if (Node* text = hint->Find("Text")) {
        const std::string shown = Localization::Translate(kHintText);
        looks::SetLabelText(*text, shown);
        FontBackend* font = FontBackend::Current();
        const TextLabel3D* label = text->GetComponent<TextLabel3D>();
        if (font && label) {
            constexpr int kMeasurePx = 64;
            const float width = static_cast<float>(font->MeasureWidth(shown, kMeasurePx)) /
                                static_cast<float>(kMeasurePx) * label->FontSize();
            halfWidth = std::max(halfWidth, 0.5f * width + 0.22f);
        }
    }
    if (Node* bubble = hint->Find("Bubble")) {
        const glm::vec3 scale = bubble->LocalScale();
        bubble->SetLocalScale({2.0f * halfWidth, scale.y, scale.z});
    }
    mHintShiftX = 0.0f;
    HexLevel* level = GetNode().GetComponentInParent<HexLevel>();
    GameCameraController* controller = level ? level->gameCameraController() : nullptr;
    if (const Camera* camera = controller ? controller->GetCamera() : nullptr) {
        // The game camera turns about x only: its view spans world x centre +- half width.
        const float half = camera->orthographicSize * camera->Aspect();
        const float centre = camera->GetNode().Position().x;
        const float x = GetNode().Position().x;
        const float margin = 0.1f;
        if (x - halfWidth < centre - half + margin)
            mHintShiftX = (centre - half + margin) - (x - halfWidth);
        else if (x + halfWidth > centre + half - margin)
            mHintShiftX = (centre + half - margin) - (x + halfWidth);
    }
    PlaceHint(GetNode().Rotation());
    hint->SetActive(true);
    const ComponentHandle self = Handle();
    GetScene().Scheduler().Delay(
        kHintShowSeconds, true,
        [self] {
            if (auto* flag = static_cast<HexGroundFlag*>(self.Get())) flag->HideHint();
        },
        &Owner());
}

void HexGroundFlag::HideHint() {
    Node* hint = m_tHint.Get();
    if (!hint) return;
    const NodeHandle hintHandle = hint->Handle();
    Tweens::Value(1.0f, 0.0f, kHintFadeSeconds,
                  [hintHandle](float a) {
                      Node* h = hintHandle.Get();
                      if (!h) return;
                      looks::SetAlpha(*h, a);
                      if (Node* text = h->Find("Text"))
                          if (auto* label = text->GetComponent<TextLabel3D>())
                              label->GetMaterial().color.a = a;
                  })
        .SetEase(Ease::Linear)
        .SetUnscaled()
        .SetLink(hintHandle)
        .OnComplete([hintHandle] {
            if (Node* h = hintHandle.Get()) h->Destroy();
        });
}

void HexGroundFlag::PlayVideoFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition) {
    PlayFlagDismiss(*this, level, m_tIcon.Get(), m_lbText.Get(), worldPosition);
}

}  // namespace hex
