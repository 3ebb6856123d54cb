/*
 * Plays the boss announcement as one tween sequence and suspends the coroutine until it ends,
 * after which the node is destroyed. The pack's scale and fade are tweens inside that sequence;
 * the label's are started on their own from callbacks at the right moments. Parts are reached
 * through handles, so a banner without a pack keeps its timing by intervals and one without a
 * label just skips it. The turning rays run apart from all this, from the start.
 */
#include "runtime/BossComing.h"

#include <memory>

#include "engine/log/MyLog.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenAwait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace hex {
namespace {

// A tween of a graphic's alpha; quietly nothing once the graphic is gone.
Tween FadeGraphic(Graphic* g, float to, double seconds) {
    const Ref<Graphic> ref(g);
    const float from = g ? g->Alpha() : 0.0f;
    return Tweens::Value(from, to, seconds, [ref](float a) {
        if (Graphic* graphic = ref.Get()) graphic->SetAlpha(a);
    });
}

// Takes its start value because both group fades are built before anything plays, when the group's
// alpha is still 0.01. FadeGraphic can read the current alpha since it is called only when its
// callback fires.
Tween FadeGroup(CanvasGroup* group, float from, float to, double seconds) {
    const Ref<CanvasGroup> ref(group);
    return Tweens::Value(from, to, seconds, [ref](float a) {
        if (CanvasGroup* g = ref.Get()) g->SetAlpha(a);
    });
}

}  // namespace

CanvasGroup* BossComing::canvasGroup() const {
    Node* pack = m_rtPack.Get();
    return pack ? pack->GetComponent<CanvasGroup>() : nullptr;
}

Graphic* BossComing::text() const {
    Node* t = m_rtText.Get();
    return t ? t->GetComponent<Graphic>() : nullptr;
}

void BossComing::Start() {
    if (Node* flash = m_rtFlash.Get())
        Tweens::LocalRotate(*flash, {0.0f, 0.0f, 360.0f}, 8.0)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart)
            .SetLink(flash->Handle());
}

Task BossComing::AsyncPlayAnim() {
    Node* pack = m_rtPack.Get();
    Node* textNode = m_rtText.Get();
    CanvasGroup* group = canvasGroup();
    Graphic* label = text();
    // Start hidden: the pack and the label grow and fade in from almost nothing.
    if (group) group->SetAlpha(0.01f);
    if (pack) pack->SetLocalScale(glm::vec3(0.01f));
    if (label) {
        // Read before the alpha is zeroed: this alpha is what the label later fades back in to.
        textColor = label->Color();
        label->SetAlpha(0.0f);
    }
    // Swell, settle, then fade out.
    const double swell = toMaxScaleTime + toMidScaleTime;
    // toMidScaleTime counts twice: as part of the pack's swell (0.5 + 0.1 = 0.6 s) and as the
    // length of the label's fade in.
    const double mid = toMidScaleTime;
    const double gone = disappearTime;
    Sequence seq = Tweens::NewSequence();
    if (pack) {
        seq.Append(Tweens::Scale(*pack, 1.5f, swell).SetEase(Ease::OutBack, 5.0f));
        seq.Join(FadeGroup(group, 0.01f, 1.0f, swell).SetEase(Ease::Linear));
    } else {
        seq.AppendInterval(swell);
    }
    const NodeHandle textHandle = textNode ? textNode->Handle() : NodeHandle{};
    const Ref<Graphic> labelRef(label);
    const float alpha = textColor.a;
    seq.AppendCallback([textHandle, labelRef, mid, alpha] {
        if (Graphic* g = labelRef.Get()) FadeGraphic(g, alpha, mid).SetEase(Ease::Linear);
        if (Node* n = textHandle.Get()) Tweens::Scale(*n, 1.2f, mid).SetEase(Ease::Linear);
    });
    // The label's tweens take no time in the sequence, so its fade in runs inside this wait.
    seq.AppendInterval(waitTime);
    seq.AppendCallback([textHandle, labelRef, gone] {
        if (Graphic* g = labelRef.Get()) FadeGraphic(g, 0.0f, gone).SetEase(Ease::Linear);
        if (Node* n = textHandle.Get()) Tweens::Scale(*n, 0.0f, gone).SetEase(Ease::Linear);
    });
    // Lasts as long as the label's fade out started just above, so both end together.
    if (pack) {
        seq.Append(Tweens::Scale(*pack, 0.0f, gone));
        seq.Join(FadeGroup(group, 1.0f, 0.0f, gone));
    } else {
        seq.AppendInterval(gone);
    }
    seq.SetLink(GetNode().Handle());
    // The banner removes itself when its sequence has played.
    co_await WaitForCompletion{seq};
    MyLog::Info("===> BossComing 动画完毕!");
    GetNode().Destroy();
}

}  // namespace hex
