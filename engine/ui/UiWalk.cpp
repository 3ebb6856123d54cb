/*
 * Walks a canvas's node tree either to emit its graphics into the mesh builder or to find the
 * graphic under a screen point. Both walks gather a node's interface components in one pass,
 * derive its state from a copy of the parent's and hand that on to the children, so siblings do
 * not affect each other. Draw passes down alpha, tint, gray, clip and a scale correction; Hit
 * needs only ray blocking and tests masks on the way down. A node without a RectTransform ends the
 * walk for its whole subtree.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiMeshBuilder.h"

namespace hex {
namespace {

// The parts of a node the walks care about, found in one pass over its components.
struct NodeParts {
    // Further graphics on the same node are neither drawn nor hit.
    static constexpr int kMaxGraphics = 4;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* selectable = nullptr;
    bool mask = false;
    Graphic* graphics[kMaxGraphics] = {};
    int graphicCount = 0;
};

NodeParts PartsOf(const Node& node) {
    NodeParts p;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* ui = dynamic_cast<UiBehaviour*>(node.GetComponentAt(i));
        if (!ui) continue;
        if (ui->UiKind() == UiBehaviour::Kind::RectTransform) {
            // Taken even when the component is disabled, unlike the kinds below, since without a
            // rectangle the whole subtree would drop out. Of duplicates the first one counts.
            if (!ui->IsDestroyRequested() && !p.rect) p.rect = static_cast<RectTransform*>(ui);
            continue;
        }
        if (!ui->IsActiveAndEnabled()) continue;
        switch (ui->UiKind()) {
            case UiBehaviour::Kind::Canvas:
                if (!p.canvas) p.canvas = static_cast<Canvas*>(ui);
                break;
            case UiBehaviour::Kind::CanvasGroup:
                if (!p.group) p.group = static_cast<CanvasGroup*>(ui);
                break;
            case UiBehaviour::Kind::Selectable:
                if (!p.selectable) p.selectable = static_cast<Selectable*>(ui);
                break;
            case UiBehaviour::Kind::RectMask:
                p.mask = true;
                break;
            case UiBehaviour::Kind::Graphic:
                if (p.graphicCount < NodeParts::kMaxGraphics)
                    p.graphics[p.graphicCount++] = static_cast<Graphic*>(ui);
                break;
            default:
                break;
        }
    }
    return p;
}

UiAffine Compose(const UiAffine& outer, const UiAffine& inner) {
    // Applies inner first. With outer scaling by 2 and shifting by 10, and inner shifting by 5,
    // the point 0 goes to 5 and then 20; the combined shift is 2 * 5 + 10 = 20.
    return {outer.m * inner.m, outer.m * inner.t + outer.t};
}

// The screen bounding box of `r` under `a`, as whole pixels, intersected with the state's clip.
bool ClipTo(const UiAffine& a, const UiRect& r, UiWalkState& s) {
    // All four corners are needed: under a rotation, min and max of the rectangle alone do not
    // bound it.
    const glm::vec2 c[4] = {a.Apply(r.Min()), a.Apply({r.x, r.y + r.height}), a.Apply(r.Max()),
                            a.Apply({r.x + r.width, r.y})};
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The 0.001 slack absorbs float noise: a low edge at 9.9995 gives 10 instead of 9, and a high
    // edge at 100.0004 gives 100 instead of 101.
    int x0 = static_cast<int>(std::floor(lo.x + 0.001f)),
        y0 = static_cast<int>(std::floor(lo.y + 0.001f));
    int x1 = static_cast<int>(std::ceil(hi.x - 0.001f)),
        y1 = static_cast<int>(std::ceil(hi.y - 0.001f));
    if (s.clipped) {
        x0 = std::max(x0, s.clip.x);
        y0 = std::max(y0, s.clip.y);
        x1 = std::min(x1, s.clip.x + s.clip.w);
        y1 = std::min(y1, s.clip.y + s.clip.h);
    }
    s.clipped = true;
    // Disjoint boxes would give a negative size. An old clip ending at 100 and a mask starting at
    // 120 give width 0, and the false result lets the caller skip the subtree.
    s.clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return s.clip.w > 0 && s.clip.h > 0;
}

}  // namespace

UiWalkState UiWalker::InheritedState(const Node& node) {
    UiWalkState s;
    // Starts at the parent, because the walk applies the node's own group itself.
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->IsActiveAndEnabled()) continue;
        s.alpha *= g->Alpha();
        s.blocks = s.blocks && g->BlocksRaycasts();
        // Stops after counting this group. Alphas 0.5 and, above it, 0.8 give 0.4, but 0.5 if the
        // nearer group ignores its parents.
        if (g->IgnoreParentGroups()) break;
    }
    return s;
}

UiWalker::UiWalker(Canvas& root, const Canvas& drawRoot)
    : mRoot(root),
      mDrawRoot(drawRoot),
      mCanvasInverse(glm::inverse(root.GetNode().LocalToWorld())) {}

UiAffine UiWalker::Affine(const Node& node) const {
    // Node to world, world to the root canvas's space, then to the screen. The inverse is computed
    // once per walker, so the canvas must not move while one is in use.
    return mRoot.CanvasMatrixToScreen(mCanvasInverse * node.LocalToWorld());
}

void UiWalker::Draw(Node& node, const UiWalkState& parent, UiMeshBuilder& b) {
    if (!node.ActiveInHierarchy()) return;
    const NodeParts p = PartsOf(node);
    if (!p.rect) return;
    if (p.canvas && p.canvas != &mDrawRoot && p.canvas->IsDrawRoot()) return;  // its own pass
    UiWalkState s = parent;
    if (p.group)
        s.alpha = p.group->IgnoreParentGroups() ? p.group->Alpha() : s.alpha * p.group->Alpha();
    if (s.alpha <= 0.0f) return;
    const UiAffine raw = Affine(node);
    const UiRect& rect = p.rect->LaidOutRect();
    if (p.selectable) {
        s.tint *= p.selectable->LookTint();
        s.gray = s.gray || p.selectable->LookGray();
        const float k = p.selectable->LookScale();
        if (k != 1.0f) {
            const glm::vec2 c = raw.Apply(rect.Center());  // before the looks above apply
            // Scales about the centre c: p becomes k * p + c * (1 - k). With k = 0.9 and c.x = 100
            // the shift is 10, and the centre stays at 90 + 10 = 100.
            s.post = Compose(s.post, UiAffine{glm::mat2(k), c * (1.0f - k)});
        }
    }
    const UiAffine a = Compose(s.post, raw);
    if (p.mask && !ClipTo(a, rect, s)) return;
    for (int i = 0; i < p.graphicCount; ++i) {
        Graphic* g = p.graphics[i];
        UiMeshBuilder::State st;
        st.transform = a;
        st.alpha = s.alpha;
        st.tint = s.tint;
        st.gray = s.gray || (g->Material() && g->Material()->gray);
        st.clipped = s.clipped;
        st.clip = s.clip;
        // Set for each graphic, since gray can come from its own material.
        b.SetState(st);
        g->Populate(b, rect);
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Draw(*node.GetChild(i), s, b);
}

Graphic* UiWalker::Hit(Node& node, glm::vec2 screen, const UiWalkState& parent) {
    if (!node.ActiveInHierarchy()) return nullptr;
    const NodeParts p = PartsOf(node);
    if (!p.rect) return nullptr;
    if (p.canvas && p.canvas != &mDrawRoot && p.canvas->IsDrawRoot()) return nullptr;
    UiWalkState s = parent;
    if (p.group)
        s.blocks = p.group->IgnoreParentGroups() ? p.group->BlocksRaycasts()
                                                 : s.blocks && p.group->BlocksRaycasts();
    // The look scale of selectables is left out, so a pressed control that draws smaller keeps its
    // full hit area. Alpha plays no part either.
    const UiAffine a = Affine(node);
    const UiRect& rect = p.rect->LaidOutRect();
    const bool invertible = a.Invertible();
    // A collapsed transform, such as a zero scale, has no inverse; the placeholder point is not
    // used, as the mask and graphic tests check `invertible` first.
    const glm::vec2 local = invertible ? a.Inverse(screen) : glm::vec2(0.0f);
    if (p.mask && (!invertible || !rect.Contains(local))) return nullptr;  // clipped away
    for (std::size_t i = node.ChildCount(); i-- > 0;) {
        if (Graphic* g = Hit(*node.GetChild(i), screen, s)) return g;
    }
    // Tested after the children, because a group below that ignores its parents can turn ray
    // blocking back on.
    if (!s.blocks || !invertible) return nullptr;
    for (int i = p.graphicCount; i-- > 0;) {
        Graphic* g = p.graphics[i];
        if (g->RaycastTarget() && g->HitTest(local, rect)) return g;
    }
    return nullptr;
}

}  // namespace hex
