/*
 * Plays one toast at a time on the panel given to Init, without which Tips does nothing. Tips
 * resets the panel, then builds a sequence: rise and fade together, a short wait, a hide step. The
 * tweens go through the same getters and setters whether the ToastView or this component holds the
 * values.
 */
#include "services/components/ToastUtils.h"

#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"

namespace hex {

void ToastUtils::Init(Node& panel, ToastView view) {
    m_BgTransform = panel.Handle();
    mView = std::move(view);
    panel.SetActive(false);
}

float ToastUtils::Alpha() const {
    return mView.getAlpha ? mView.getAlpha() : mAlpha;
}

void ToastUtils::SetAlpha(float alpha) {
    // Kept even when the view has a setter, so Alpha can answer when there is no getter.
    mAlpha = alpha;
    if (mView.setAlpha) mView.setAlpha(alpha);
}

glm::vec2 ToastUtils::AnchoredPosition() const {
    if (mView.getAnchoredPosition) return mView.getAnchoredPosition();
    const Node* panel = m_BgTransform.Get();
    return panel ? glm::vec2(panel->LocalPosition()) : glm::vec2(0.0f);
}

void ToastUtils::SetAnchoredPosition(glm::vec2 p) {
    if (mView.setAnchoredPosition) {
        mView.setAnchoredPosition(p);
        return;
    }
    if (Node* panel = m_BgTransform.Get()) {
        // Keeps z, so moving the toast does not change its depth.
        panel->SetLocalPosition(glm::vec3(p, panel->LocalPosition().z));
    }
}

void ToastUtils::Tips(const std::string& msg) {
    Node* panel = m_BgTransform.Get();
    if (!panel) return;
    // 1. In front of its siblings.
    panel->SetAsLastSibling();
    // 2. A running toast stops where it is; its end step does not run.
    if (bAniming) m_Tween.Kill(false);
    // 3. Text, shown at scale 1, at the bottom, opaque.
    mText = msg;
    if (mView.setText) mView.setText(msg);
    panel->SetActive(true);
    panel->SetLocalScale(glm::vec3(1.0f));
    // Must come before the rise, which is relative: a toast cut off at 150 would otherwise climb
    // on to 470.
    SetAnchoredPosition(glm::vec2(0.0f));
    SetAlpha(1.0f);
    // 4. Rise and fade together in real time, then hide.
    Tween rise =
        Tweens::To([this] { return AnchoredPosition(); },
                   [this](glm::vec2 p) { SetAnchoredPosition(p); }, glm::vec2(0.0f, kRise), kTime);
    rise.SetRelative().SetEase(Ease::Linear);
    Tween fade =
        Tweens::To([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, kEndAlpha, kTime);
    fade.SetEase(Ease::Linear);
    // A handle, not the pointer, because the panel may be destroyed before the hide step runs.
    const NodeHandle panelHandle = m_BgTransform;
    m_Tween = Tweens::NewSequence();
    m_Tween.Append(rise).Join(fade).AppendInterval(kHideDelay).AppendCallback([this, panelHandle] {
        if (Node* p = panelHandle.Get()) p->SetActive(false);
        bAniming = false;
    });
    m_Tween.SetUnscaled(true).SetLink(GetNode().Handle());
    // 5. Animating.
    bAniming = true;
}

}  // namespace hex
