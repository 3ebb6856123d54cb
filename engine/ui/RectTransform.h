#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class Canvas;
class Node;

// The rectangle of an interface node, placed in its parent's rectangle by anchors, pivot,
// anchored position and size delta, with the same meaning as in the common engines:
//   anchor box  = parent rect corners interpolated by anchorMin / anchorMax
//   size        = anchor box size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
// The node's local position is the pivot point in the parent's space (y up, canvas units), so the
// node transform (scale, rotation, tweens of position) keeps working. Moving the node directly
// (a local position tween) moves the anchored position with it.
//
// Rect() and the conversions are computed on demand from the current values; layout groups and
// size fitters write their results during the canvas layout pass (Canvas::UpdateLayout).
class RectTransform : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::RectTransform; }

    static RectTransform& Of(Node& node);  // the node's RectTransform, added when missing

    // ---- Placement ----
    glm::vec2 AnchorMin() const { return mAnchorMin; }
    glm::vec2 AnchorMax() const { return mAnchorMax; }
    glm::vec2 Pivot() const { return mPivot; }
    glm::vec2 SizeDelta() const { return mSizeDelta; }
    glm::vec2 AnchoredPosition() const;
    glm::vec3 AnchoredPosition3D() const;  // z is the node's local z
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);  // keeps the anchored position (the rectangle moves)
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetAnchoredPosition3D(const glm::vec3& v);
    // Edges relative to the anchor box corners: offsetMin = lower-left, offsetMax = upper-right.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along one axis keeping the anchors (the sizeDelta that gives that size).
    void SetSizeWithCurrentAnchors(UiAxis axis, float size);
    void SetSize(glm::vec2 size);  // both axes
    // Fills the parent: anchors (0, 0)-(1, 1), no offsets.
    void Stretch();

    // ---- Results ----
    UiRect Rect() const;  // in local space, relative to the pivot
    glm::vec2 Size() const { return Rect().Size(); }
    // World corners: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 out[4]) const;
    glm::vec3 WorldCenter() const;  // the rectangle's centre in world space

    // ---- Screen conversions (through the root canvas; screen pixels have y down) ----
    Canvas* RootCanvas() const;  // the outermost canvas above this node, or nullptr
    // Local point of the rectangle's plane under a screen point. False when the node is not
    // under a canvas or is seen edge-on (a scale of 0).
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    glm::vec2 ScreenCenter() const;  // where the rectangle's centre is on screen (for taps)
    // Screen bounding box of the rectangle (min = top-left, max = bottom-right in pixels).
    void ScreenBounds(glm::vec2& min, glm::vec2& max) const;
    // Local point of this rectangle's plane under a world point seen through the interface
    // camera (a world point of another interface node, for example).
    bool WorldToLocal(const glm::vec3& world, glm::vec2& local) const;

    // ---- Layout pass (Canvas) ----
    // Places this rectangle in `parentRect`: computes the rect, writes the node's local position.
    void ApplyLayout(const UiRect& parentRect);
    const UiRect& LaidOutRect() const { return mRect; }
    // Sets one axis as a layout group drives it: both anchors at `anchor`, the size and the
    // anchored position. The node moves when the pass places it, right after.
    void DriveAxis(int axis, float anchor, float size, float anchoredPosition);
    // Sets the size along one axis as a size fitter drives it, in a known parent rectangle.
    void FitAxis(int axis, float size,
                 const UiRect& parentRect);  // the rect of the last layout pass
    UiRect ParentRect() const;  // the parent's rect (the canvas size for a canvas root)

    // The affine map from this node's local plane to screen pixels, or false without a canvas.
    bool LocalToScreenAffine(UiAffine& out) const;

protected:
    void Awake() override;

private:
    void Init() const;
    void Sync() const;  // adopts a direct change of the node's local position
    void Place(const UiRect& parentRect);
    UiRect ComputeRect(const UiRect& parentRect, glm::vec2* anchorRef) const;
    void Refresh();  // recomputes the pivot point from the parent and writes it

    glm::vec2 mAnchorMin{0.5f};
    glm::vec2 mAnchorMax{0.5f};
    glm::vec2 mPivot{0.5f};
    glm::vec2 mSizeDelta{100.0f};
    mutable glm::vec2 mAnchoredPosition{0.0f};
    mutable glm::vec2 mAnchorRef{0.0f};     // pivot point before the anchored position
    mutable glm::vec3 mWrittenLocal{0.0f};  // node local position last written or seen
    mutable bool mInit = false;
    UiRect mRect;
};

}  // namespace hex
