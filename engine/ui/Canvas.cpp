/*
 * Lays out an interface tree and converts between canvas units, world space and screen pixels.
 * Each late update of a root canvas refreshes its size from the screen and then walks the tree
 * from parent to child, because a child is placed in its parent's finished rectangle. Nested
 * canvases hand layout, scale and conversions to the outermost canvas, so one tree shares one
 * scale. Changes to the sorting settings only mark the order dirty in the scene's UiSystem.
 */
#include "engine/ui/Canvas.h"

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace hex {
namespace {

// The layout pass over one node and its subtree: size fitters, the node's own rectangle, its
// layout group's arrangement of the children, then the children in the node's rectangle.
void LayoutNode(Node& node, const UiRect& parentRect, bool root) {
    // An inactive node, or one without a RectTransform, ends the walk here, so its whole subtree
    // keeps its earlier layout.
    if (!node.ActiveInHierarchy()) return;
    RectTransform* rt = node.GetComponent<RectTransform>();
    if (!rt) return;
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        auto* ui = dynamic_cast<UiBehaviour*>(node.GetComponentAt(i));
        if (!ui || !ui->IsActiveAndEnabled()) continue;
        // The first enabled fitter and the first enabled group win; later ones on the same node
        // are ignored. The static casts rely on UiKind telling the truth about the class.
        if (ui->UiKind() == UiBehaviour::Kind::SizeFitter && !fitter) {
            fitter = static_cast<ContentSizeFitter*>(ui);
        } else if (ui->UiKind() == UiBehaviour::Kind::LayoutGroup && !group) {
            group = static_cast<LayoutGroup*>(ui);
        }
    }
    // The root's rectangle is not fitted to its content.
    if (fitter && !root) {
        using Fit = ContentSizeFitter::Fit;
        const Fit fits[2] = {fitter->horizontalFit, fitter->verticalFit};
        for (int a = 0; a < 2; ++a) {  // width first: wrapped text needs it for its height
            if (fits[a] == Fit::Unconstrained) continue;
            const UiAxis axis = a == 0 ? UiAxis::Horizontal : UiAxis::Vertical;
            const float size = fits[a] == Fit::MinSize ? LayoutUtility::MinSize(*rt, axis)
                                                       : LayoutUtility::PreferredSize(*rt, axis);
            rt->FitAxis(a, size, parentRect);
        }
    }
    // The order matters: the fitted size goes into this rectangle, the group arranges the children
    // inside it, and only then do the children lay themselves out.
    rt->ApplyLayout(parentRect);
    const UiRect rect = rt->LaidOutRect();
    if (group) group->Arrange(*rt, rect);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) LayoutNode(*node.GetChild(i), rect, false);
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Of(GetNode());
    // Gives size and scale usable values before the first layout.
    RefreshSize(ScreenSize());
}

void Canvas::OnEnable() {
    UiSystem::For(GetScene()).Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* system = UiSystem::Find(GetScene())) system->Unregister(*this);
}

void Canvas::LateUpdate() {
    // Layout before the late updates of the tree's own components (they were added after the
    // canvas), so scroll views see this frame's sizes.
    if (IsRoot()) UpdateLayout();
    if (UiSystem* system = UiSystem::Find(GetScene())) system->EnsurePass();
}

void Canvas::SetSortingOrder(int order) {
    if (order == mSortingOrder) return;
    mSortingOrder = order;
    if (UiSystem* system = UiSystem::Find(GetScene())) system->MarkOrderDirty();
}

void Canvas::SetOverrideSorting(bool value) {
    mOverrideSorting = value;
    if (UiSystem* system = UiSystem::Find(GetScene())) system->MarkOrderDirty();
}

bool Canvas::IsRoot() const {
    for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
        if (n->GetComponent<Canvas>()) return false;
    }
    return true;
}

bool Canvas::IsDrawRoot() const {
    return IsRoot() || mOverrideSorting;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (const Node* n = GetNode().Parent(); n; n = n->Parent()) {
        // No early exit: each canvas found higher up replaces the last, so the outermost one
        // remains.
        if (Canvas* c = n->GetComponent<Canvas>()) root = c;
    }
    return root;
}

void Canvas::RefreshSize(glm::ivec2 output) {
    // An output without area would give a zero scale, which the conversions divide by. The
    // fallback gives scale 0.75 and a canvas of 720 x 1280.
    if (output.x <= 0 || output.y <= 0) output = {540, 960};
    mOutput = output;
    // Width alone sets the scale. An output of 1080 x 1920 gives 1.5 and a canvas of 720 x 1280;
    // 1080 x 2160 keeps 1.5 and gets a height of 1440.
    mScale = static_cast<float>(output.x) / kReferenceWidth;
    mSize = {kReferenceWidth, static_cast<float>(output.y) / mScale};
}

float Canvas::Scale() const {
    // A nested canvas sets its own mScale and mSize only in Awake, so later changes of output size
    // are known only to the root.
    if (!IsRoot()) return const_cast<Canvas*>(this)->RootCanvas()->Scale();
    return mScale;
}

glm::vec2 Canvas::CanvasSize() const {
    if (!IsRoot()) return const_cast<Canvas*>(this)->RootCanvas()->CanvasSize();
    return mSize;
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    const float s = Scale();
    const glm::vec2 size = CanvasSize();
    // Moves the origin from the centre to the top left and flips y. At 1080 x 1920 the canvas
    // point (0, 0) lands on (540, 960) and (-360, 640) on (0, 0).
    return {(p.x + size.x * 0.5f) * s, (size.y * 0.5f - p.y) * s};
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const {
    const float s = Scale();
    const glm::vec2 size = CanvasSize();
    return {screen.x / s - size.x * 0.5f, size.y * 0.5f - screen.y / s};
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    const Canvas* root = IsRoot() ? this : const_cast<Canvas*>(this)->RootCanvas();
    return CanvasToScreen(glm::vec2(root->GetNode().InverseTransformPoint(world)));
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) const {
    const Canvas* root = IsRoot() ? this : const_cast<Canvas*>(this)->RootCanvas();
    return root->GetNode().TransformPoint(glm::vec3(ScreenToCanvas(screen), 0.0f));
}

bool Canvas::NodeToScreen(const Node& node, UiAffine& out) const {
    const Canvas* root = IsRoot() ? this : const_cast<Canvas*>(this)->RootCanvas();
    const glm::mat4& canvasWorld = root->GetNode().LocalToWorld();
    // A canvas flattened to almost no volume has no usable inverse; a uniform scale of about
    // 0.0001 is the limit. `out` is left untouched then.
    if (glm::abs(glm::determinant(canvasWorld)) < 1e-12f) return false;
    out = CanvasMatrixToScreen(glm::inverse(canvasWorld) * node.LocalToWorld());
    return true;
}

UiAffine Canvas::CanvasMatrixToScreen(const glm::mat4& m) const {
    // Orthographic along the canvas z: the node's plane point (x, y, 0) lands on canvas (X, Y);
    // screen y runs down.
    const float s = Scale();
    const glm::vec2 size = CanvasSize();
    UiAffine out;
    // Columns are the images of the node's x and y axes; the second component of each is negated
    // because screen y runs down.
    out.m = glm::mat2(m[0][0] * s, -m[0][1] * s, m[1][0] * s, -m[1][1] * s);
    out.t = {(m[3][0] + size.x * 0.5f) * s, (size.y * 0.5f - m[3][1]) * s};
    return out;
}

void Canvas::UpdateLayout(glm::ivec2 outputSize) {
    if (!IsRoot()) {
        // Starting at a nested canvas would lay out its subtree against a parent rectangle that
        // may be out of date.
        RootCanvas()->UpdateLayout(outputSize);
        return;
    }
    RefreshSize(outputSize);
    LayoutNode(GetNode(), {}, true);
}

void Canvas::UpdateLayout() {
    UpdateLayout(ScreenSize());
}

void Canvas::ForceUpdateCanvases() {
    Scene* scene = Scene::Main();
    if (!scene) return;
    if (UiSystem* system = UiSystem::Find(*scene)) system->UpdateLayout(ScreenSize());
}

}  // namespace hex
