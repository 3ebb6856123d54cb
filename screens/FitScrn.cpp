/*
 * Places an element once by rewriting its anchored y, either as a fixed shift for a notch or as a
 * position computed from the host's button; x stays as it was.
 */
#include "screens/FitScrn.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "services/app/DontDestroy.h"

namespace hex {

void FitScrn::Awake() {
    m_rectr = &RectTransform::Of(GetNode());
}

void FitScrn::Adapt() {
    RectTransform* rect = m_rectr.Get();
    if (m_ishaped || !rect) return;
    // Set before the notch test, so a screen without a notch counts as adapted too.
    m_ishaped = true;
    const PlayerInfo& player = DontDestroy::sPlayerInfo;
    glm::vec2 anchored = rect->AnchoredPosition();
    if (m_edgetype == EdgeType::Increase32px) {
        if (!player.isLiuHaiPing) return;
        anchored.y -= 32.0f;
        rect->SetAnchoredPosition(anchored);
        return;
    }
    // The part of the element above its pivot: its top edge is that far above the anchored
    // position.
    const float d = player.exitBtnDistanceTop;
    const float above = rect->Size().y * (1.0f - rect->Pivot().y);
    float edge = d;
    if (m_edgetype == EdgeType::Middle) edge = d + m_hostclosebtn_height / 2.0f;
    if (m_edgetype == EdgeType::Bottom) edge = d + m_hostclosebtn_height;
    // With d 20, button height 60, Middle, element height 100, pivot y 0.5 and no extra offset:
    // edge 50, above 50, so y is -100.
    anchored.y = -edge - above - m_verticaloffset;
    rect->SetAnchoredPosition(anchored);
}

}  // namespace hex
