/*
 * Runs the low-space warning as one endless alpha tween on the image node, switched by a showing
 * flag. The tween carries the node's id, so hiding, or a new showing, can find it and kill it.
 */
#include "runtime/DangerBreathe.h"

#include "engine/scene/Node.h"
#include "engine/tween/TweenMgr.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "runtime/RuntimeLooks.h"

namespace hex {

namespace {

// The warning is an interface image; a 3D quad works as well.
void SetAlphaOf(Node& n, float a) {
    if (Graphic* g = n.GetComponent<Graphic>())
        g->SetAlpha(a);
    else
        looks::SetAlpha(n, a);
}

}  // namespace

Node* DangerBreathe::ImageNode() const {
    // Falls back to this node, so callers can use the result without a null check.
    Node* img = m_img.Get();
    return img ? img : &GetNode();
}

void DangerBreathe::Awake() {
    Node* img = ImageNode();
    if (const Graphic* g = img->GetComponent<Graphic>()) {
        const glm::vec4 c = g->Color();
        _color = {c.r, c.g, c.b, c.a};
    } else {
        _color = looks::GetColor(*img);
    }
    // The colour is taken first, since this makes the image invisible until ShowAnim.
    SetAlphaOf(*img, 0.0f);
}

void DangerBreathe::ShowAnim() {
    if (_showing) return;
    _showing = true;
    Node* img = ImageNode();
    const NodeHandle handle = img->Handle();
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(TweenId::Of(handle));
    Tweens::Value(1.0f, 0.0f, kPulseSeconds,
                  [handle](float a) {
                      if (Node* n = handle.Get()) SetAlphaOf(*n, a);
                  })
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetId(TweenId::Of(handle))
        .SetLink(handle);
}

void DangerBreathe::HideAnim() {
    if (!_showing) return;
    _showing = false;
    Node* img = ImageNode();
    // Killed before the alpha is cleared; a live tween would write its own alpha over the zero on
    // its next update.
    if (TweenMgr* tweens = TweenMgr::Main()) tweens->KillById(TweenId::Of(img->Handle()));
    SetAlphaOf(*img, 0.0f);
}

}  // namespace hex
