/*
 * Computes an interface node's rectangle from its parent's and keeps the node's local position in
 * step with it. Setters first call Sync to take in any direct move of the node, then change a
 * value, then call Refresh to write the pivot point back. During a layout pass ApplyLayout does
 * the same with a parent rectangle handed in, and keeps the result in mRect. Both paths record the
 * position in mWrittenLocal, which is how Sync tells its own writes from outside ones. Screen
 * conversions go through the root canvas.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace hex {
namespace {

// Looks one level up only: a plain node in between cuts the chain, even if a rectangle exists
// further up.
RectTransform* ParentRectTransform(const Node& node) {
    Node* parent = node.Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

RectTransform& RectTransform::Of(Node& node) {
    if (RectTransform* rt = node.GetComponent<RectTransform>()) return *rt;
    return *node.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    Init();
}

// Runs once, from Awake or from the first Sync, whichever comes first, so values set or read
// before Awake already start from the node's position.
void RectTransform::Init() const {
    if (mInit) return;
    mInit = true;
    // Before any layout the pivot point is taken as the anchored position itself.
    mWrittenLocal = GetNode().LocalPosition();
    mAnchoredPosition = glm::vec2(mWrittenLocal);
    mAnchorRef = glm::vec2(0.0f);
}

// Must run before mAnchoredPosition is read or changed; otherwise a pending direct move would be
// lost or would later overwrite the new value. With mAnchorRef.x at 50, a node moved to x = 80
// gets an anchored x of 30.
void RectTransform::Sync() const {
    Init();
    const glm::vec3& local = GetNode().LocalPosition();
    if (local != mWrittenLocal) {
        mAnchoredPosition = glm::vec2(local) - mAnchorRef;
        mWrittenLocal = local;
    }
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return mAnchoredPosition;
}

glm::vec3 RectTransform::AnchoredPosition3D() const {
    Sync();
    return {mAnchoredPosition, GetNode().LocalPosition().z};
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    Sync();
    mAnchorMin = v;
    Refresh();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    Sync();
    mAnchorMax = v;
    Refresh();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Sync();
    mAnchorMin = min;
    mAnchorMax = max;
    Refresh();
}

void RectTransform::SetPivot(glm::vec2 v) {
    Sync();
    mPivot = v;
    Refresh();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    Sync();
    mSizeDelta = v;
    Refresh();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Sync();
    mAnchoredPosition = v;
    Refresh();
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& v) {
    Sync();
    mAnchoredPosition = glm::vec2(v);
    Node& node = GetNode();
    const glm::vec3 local = node.LocalPosition();
    if (local.z != v.z) {
        node.SetLocalPosition({local.x, local.y, v.z});
        // Refresh returns early for a root canvas, so the z write is recorded here. Otherwise the
        // next Sync would take it for a move and replace the new anchored position with one
        // derived from the old x and y.
        mWrittenLocal = node.LocalPosition();
    }
    Refresh();
}

glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - mSizeDelta * mPivot;
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + mSizeDelta * (glm::vec2(1.0f) - mPivot);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - OffsetMin();
    mSizeDelta -= offset;
    mAnchoredPosition += offset * (glm::vec2(1.0f) - mPivot);
    Refresh();
}

// The mirror case: the position moves by the pivot's share of the change, which holds the
// lower-left edges still.
void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - OffsetMax();
    mSizeDelta += offset;
    mAnchoredPosition += offset * mPivot;
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
    Sync();
    const int a = static_cast<int>(axis);
    const UiRect parent = ParentRect();
    const float parentSize = a == 0 ? parent.width : parent.height;
    // Stretched anchors already supply part of the size, so only the rest is stored. In a parent
    // 400 wide with anchors 0 and 1, a size of 300 needs a delta of -100.
    mSizeDelta[a] = size - parentSize * (mAnchorMax[a] - mAnchorMin[a]);
    Refresh();
}

void RectTransform::SetSize(glm::vec2 size) {
    SetSizeWithCurrentAnchors(UiAxis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(UiAxis::Vertical, size.y);
}

void RectTransform::Stretch() {
    Sync();
    mAnchorMin = glm::vec2(0.0f);
    mAnchorMax = glm::vec2(1.0f);
    mSizeDelta = glm::vec2(0.0f);
    mAnchoredPosition = glm::vec2(0.0f);
    Refresh();
}

// The result is relative to the pivot, so its origin is minus pivot times size; the place in the
// parent goes out through anchorRef, which may be null. For a parent from -200 to 200, anchors 0
// and 1, delta -20 and pivot 0.5, the size is 380, x is -190 and the reference is 0.
UiRect RectTransform::ComputeRect(const UiRect& p, glm::vec2* anchorRef) const {
    const glm::vec2 pMin = p.Min();
    const glm::vec2 pSize = p.Size();
    const glm::vec2 boxMin = pMin + mAnchorMin * pSize;
    const glm::vec2 boxMax = pMin + mAnchorMax * pSize;
    const glm::vec2 size = boxMax - boxMin + mSizeDelta;
    if (anchorRef) *anchorRef = boxMin + (boxMax - boxMin) * mPivot;
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

// Recurses through Rect() up to a root canvas or to a node without a rectangle parent, so the cost
// grows with depth and the result does not depend on the last layout pass.
UiRect RectTransform::ParentRect() const {
    const Node& node = GetNode();
    if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        const glm::vec2 size = canvas->CanvasSize();
        return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    }
    if (const RectTransform* parent = ParentRectTransform(node)) return parent->Rect();
    return {};
}

UiRect RectTransform::Rect() const {
    const Node& node = GetNode();
    if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        const glm::vec2 size = canvas->CanvasSize();
        return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    }
    return ComputeRect(ParentRect(), nullptr);
}

// Leaves mRect alone; that holds the last layout pass's result. A root canvas's node is not moved
// at all, as its rectangle comes from the canvas size.
void RectTransform::Refresh() {
    const Node& node = GetNode();
    if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return;
    if (!ParentRectTransform(node)) {
        // Not under an interface parent yet: the anchored position is the local position.
        mAnchorRef = glm::vec2(0.0f);
    } else {
        ComputeRect(ParentRect(), &mAnchorRef);
    }
    Node& n = GetNode();
    const glm::vec3 local = n.LocalPosition();
    const glm::vec3 target{mAnchorRef + mAnchoredPosition, local.z};
    if (target != local) n.SetLocalPosition(target);
    // Read back from the node, so the next Sync compares against what the node really holds.
    mWrittenLocal = n.LocalPosition();
}

void RectTransform::Place(const UiRect& parentRect) {
    mRect = ComputeRect(parentRect, &mAnchorRef);
    Node& n = GetNode();
    const glm::vec3 local = n.LocalPosition();
    const glm::vec3 target{mAnchorRef + mAnchoredPosition, local.z};
    if (target != local) n.SetLocalPosition(target);  // an unchanged tree dirties nothing
    mWrittenLocal = n.LocalPosition();
}

// Parents have to be laid out before their children, since parentRect is taken as given.
void RectTransform::ApplyLayout(const UiRect& parentRect) {
    Sync();
    const Node& node = GetNode();
    if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        const glm::vec2 size = canvas->CanvasSize();
        mRect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        return;
    }
    Place(parentRect);
}

// Sync comes first so that an earlier direct move is used up here; left pending, it would be
// picked up by the Sync in ApplyLayout and replace the driven position.
void RectTransform::DriveAxis(int axis, float anchor, float size, float anchoredPosition) {
    Sync();
    mAnchorMin[axis] = anchor;
    mAnchorMax[axis] = anchor;
    mSizeDelta[axis] = size;
    mAnchoredPosition[axis] = anchoredPosition;
}

void RectTransform::FitAxis(int axis, float size, const UiRect& parentRect) {
    Sync();
    mSizeDelta[axis] = size - parentRect.Size()[axis] * (mAnchorMax[axis] - mAnchorMin[axis]);
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    const UiRect r = Rect();
    const glm::mat4& m = GetNode().LocalToWorld();
    out[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0.0f, 1.0f));
    out[1] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0.0f, 1.0f));
    out[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0.0f, 1.0f));
    out[3] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0.0f, 1.0f));
}

glm::vec3 RectTransform::WorldCenter() const {
    const UiRect r = Rect();
    return GetNode().TransformPoint(glm::vec3(r.Center(), 0.0f));
}

// Starts at the node itself and keeps the last canvas met on the way to the top, so nested
// canvases are passed over for the outermost one.
Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const Node* n = &GetNode(); n; n = n->Parent()) {
        if (Canvas* c = n->GetComponent<Canvas>()) found = c;
    }
    return found;
}

bool RectTransform::LocalToScreenAffine(UiAffine& out) const {
    const Canvas* canvas = RootCanvas();
    return canvas && canvas->NodeToScreen(GetNode(), out);
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    UiAffine a;
    if (!LocalToScreenAffine(a) || !a.Invertible()) return false;
    local = a.Inverse(screen);
    return true;
}

// Gives (0, 0) without a canvas, which is also a valid screen point; callers that need to tell
// them apart use LocalToScreenAffine.
glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    UiAffine a;
    if (!LocalToScreenAffine(a)) return glm::vec2(0.0f);
    return a.Apply(local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenToLocal(screen, local) && Rect().Contains(local);
}

glm::vec2 RectTransform::ScreenCenter() const {
    return LocalToScreen(Rect().Center());
}

void RectTransform::ScreenBounds(glm::vec2& min, glm::vec2& max) const {
    UiAffine a;
    if (!LocalToScreenAffine(a)) {
        min = max = glm::vec2(0.0f);
        return;
    }
    const UiRect r = Rect();
    // All four corners are needed: under rotation any of them can be the extreme one.
    const glm::vec2 c[4] = {a.Apply(r.Min()), a.Apply({r.x, r.y + r.height}), a.Apply(r.Max()),
                            a.Apply({r.x + r.width, r.y})};
    min = max = c[0];
    for (const glm::vec2& p : c) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

// Goes through screen space, so a point off this plane lands where it is seen over the plane, not
// at its nearest point.
bool RectTransform::WorldToLocal(const glm::vec3& world, glm::vec2& local) const {
    const Canvas* canvas = RootCanvas();
    if (!canvas) return false;
    return ScreenToLocal(canvas->WorldToScreen(world), local);
}

}  // namespace hex
