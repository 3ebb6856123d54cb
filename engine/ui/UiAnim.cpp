/*
 * Builds tweens that move, resize, fade, colour or fill UI components. The property functions
 * share one pattern: a getter and a setter each hold a Ref to the component and check it at every
 * call, so once the target is gone the getter gives zero and the setter does nothing. Each tween
 * is linked to the handle of the component's node and returned, so the caller can configure it
 * further.
 */
#include "engine/ui/UiAnim.h"

#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hex::UiAnim {

// Without a RectTransform the node keeps its scale and an empty Tween is returned.
Tween PlayOpening(Node& node) {
    if (!node.GetComponent<RectTransform>()) return {};
    // The scale drops to zero at once, before the tween is made, so the node does not show at full
    // size first.
    node.SetLocalScale(glm::vec3(0.0f));
    Tween t = Tweens::Scale(node, 1.0f, kOpeningSeconds);
    // OutBack overshoots its end value, so the node grows slightly past 1 before it settles there.
    t.SetEase(Ease::OutBack).SetUnscaled().SetLink(node.Handle());
    return t;
}

Tween AnchorPos(RectTransform& rect, glm::vec2 end, double duration) {
    // Captured by value, since the lambdas outlive this call.
    Ref<RectTransform> r = &rect;
    Tween t = Tweens::To(
        std::function<glm::vec2()>([r] { return r ? r->AnchoredPosition() : glm::vec2(0.0f); }),
        std::function<void(glm::vec2)>([r](glm::vec2 v) {
            if (r) r->SetAnchoredPosition(v);
        }),
        end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

Tween AnchorPosX(RectTransform& rect, float end, double duration) {
    Ref<RectTransform> r = &rect;
    Tween t = Tweens::To(std::function<float()>([r] { return r ? r->AnchoredPosition().x : 0.0f; }),
                         std::function<void(float)>([r](float v) {
                             // y is read afresh at each step, not stored at the start. AnchorPosX
                             // to 100 and AnchorPosY to 50 can therefore run together on one
                             // rectangle, each keeping the other's progress.
                             if (r) r->SetAnchoredPosition({v, r->AnchoredPosition().y});
                         }),
                         end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

Tween AnchorPosY(RectTransform& rect, float end, double duration) {
    Ref<RectTransform> r = &rect;
    Tween t = Tweens::To(std::function<float()>([r] { return r ? r->AnchoredPosition().y : 0.0f; }),
                         std::function<void(float)>([r](float v) {
                             if (r) r->SetAnchoredPosition({r->AnchoredPosition().x, v});
                         }),
                         end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

// Writes all three components at each step, so a simultaneous AnchorPosX or AnchorPosY on the same
// rectangle would compete with it.
Tween AnchorPos3D(RectTransform& rect, const glm::vec3& end, double duration) {
    Ref<RectTransform> r = &rect;
    Tween t = Tweens::To(
        std::function<glm::vec3()>([r] { return r ? r->AnchoredPosition3D() : glm::vec3(0.0f); }),
        std::function<void(glm::vec3)>([r](glm::vec3 v) {
            if (r) r->SetAnchoredPosition3D(v);
        }),
        end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

Tween SizeDelta(RectTransform& rect, glm::vec2 end, double duration) {
    Ref<RectTransform> r = &rect;
    Tween t =
        Tweens::To(std::function<glm::vec2()>([r] { return r ? r->SizeDelta() : glm::vec2(0.0f); }),
                   std::function<void(glm::vec2)>([r](glm::vec2 v) {
                       if (r) r->SetSizeDelta(v);
                   }),
                   end, duration);
    t.SetLink(rect.GetNode().Handle());
    return t;
}

Tween Fade(Graphic& graphic, float alpha, double duration) {
    Ref<Graphic> g = &graphic;
    Tween t = Tweens::To(std::function<float()>([g] { return g ? g->Alpha() : 0.0f; }),
                         std::function<void(float)>([g](float v) {
                             if (g) g->SetAlpha(v);
                         }),
                         alpha, duration);
    t.SetLink(graphic.GetNode().Handle());
    return t;
}

// Drives all four components, alpha included, so a Fade running on the same graphic would compete
// for the alpha.
Tween Color(Graphic& graphic, const glm::vec4& end, double duration) {
    Ref<Graphic> g = &graphic;
    Tween t =
        Tweens::To(std::function<glm::vec4()>([g] { return g ? g->Color() : glm::vec4(0.0f); }),
                   std::function<void(glm::vec4)>([g](glm::vec4 v) {
                       if (g) g->SetColor(v);
                   }),
                   end, duration);
    t.SetLink(graphic.GetNode().Handle());
    return t;
}

// Changes only the group's own alpha and does not touch the colours of individual graphics.
Tween Fade(CanvasGroup& group, float alpha, double duration) {
    Ref<CanvasGroup> c = &group;
    Tween t = Tweens::To(std::function<float()>([c] { return c ? c->Alpha() : 0.0f; }),
                         std::function<void(float)>([c](float v) {
                             if (c) c->SetAlpha(v);
                         }),
                         alpha, duration);
    t.SetLink(group.GetNode().Handle());
    return t;
}

// `end` is passed on as given, with no clamping here.
Tween FillAmount(Image& image, float end, double duration) {
    Ref<Image> i = &image;
    Tween t = Tweens::To(std::function<float()>([i] { return i ? i->FillAmount() : 0.0f; }),
                         std::function<void(float)>([i](float v) {
                             if (i) i->SetFillAmount(v);
                         }),
                         end, duration);
    t.SetLink(image.GetNode().Handle());
    return t;
}

}  // namespace hex::UiAnim
