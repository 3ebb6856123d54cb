#include "runtime/HexGroundFlag.h"

#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "runtime/HexLevel.h"
#include "runtime/ILevelHost.h"
#include "runtime/RuntimeConstants.h"
#include "runtime/RuntimeLooks.h"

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
}

void HexGroundFlag::PlayVideoFlagDismissAnim(HexLevel& level, const glm::vec3& worldPosition) {
    PlayFlagDismiss(*this, level, m_tIcon.Get(), m_lbText.Get(), worldPosition);
}

}  // namespace hex
