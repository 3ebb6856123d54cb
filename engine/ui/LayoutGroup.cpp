/*
 * Measures and places the children of row and column layout groups. The size queries all go
 * through Calc, which sums or maximises what ChildSizes reports for each child; Arrange runs
 * SetAlongAxis for each axis and writes the results through SetChildAlongAxis. Child sizes come
 * from LayoutUtility, which may ask a nested group in turn, so measuring recurses down the tree
 * and is recomputed on every call. Axis 0 is horizontal and axis 1 vertical, with vertical
 * positions counted downwards from the top.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace hex {
namespace {

// Calls fn(child) for each child the group lays out, in order (reversed when asked).
template <class Fn>
void ForLaidChildren(RectTransform& self, bool reverse, Fn&& fn) {
    const Node& node = self.GetNode();
    const std::size_t n = node.ChildCount();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = reverse ? n - 1 - k : k;
        RectTransform* child = node.GetChild(i)->GetComponent<RectTransform>();
        // Children without a RectTransform are passed over, as are those that opt out, so they
        // take neither size nor spacing.
        if (!child || LayoutUtility::IgnoresLayout(*child)) continue;
        fn(*child);
    }
}

// A child's own size along an axis, as a group that does not control it sees it.
float OwnSize(const RectTransform& child, int axis) {
    // With both anchors together the size delta is the size itself; with stretched anchors it is
    // relative to the parent, so the resolved rectangle is read instead.
    if (child.AnchorMin()[axis] == child.AnchorMax()[axis]) return child.SizeDelta()[axis];
    return child.Rect().Size()[axis];
}

}  // namespace

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    if (size < 0.0f) size = OwnSize(child, axis);
    const glm::vec2 pivot = child.Pivot();
    // The anchored position locates the pivot, not the edge. For pos 10, size 40 and pivot 0.5 it
    // is 30 horizontally; vertically it is -30, since the anchor is the top edge and y goes up.
    const float anchored = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    child.DriveAxis(axis, axis == 0 ? 0.0f : 1.0f, size, anchored);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? AlignX(mChildAlignment) : AlignYFromTop(mChildAlignment);
}

float LayoutGroup::StartOffset(const UiRect& rect, int axis, float required) const {
    const float padding = axis == 0 ? mPadding.Horizontal() : mPadding.Vertical();
    // In a width of 300 with 10 of padding on each side, content of 100 leaves a surplus of 180;
    // an alignment of 0.5 starts it at 10 + 90 = 100. Content that is too large gives a negative
    // surplus and overflows according to the same alignment.
    const float surplus = rect.Size()[axis] - (required + padding);
    return (axis == 0 ? mPadding.left : mPadding.top) + surplus * AlignmentOnAxis(axis);
}

// ---- Horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const UiAxis a = axis == 0 ? UiAxis::Horizontal : UiAxis::Vertical;
    if (control) {
        min = LayoutUtility::MinSize(child, a);
        preferred = LayoutUtility::PreferredSize(child, a);
        flexible = LayoutUtility::FlexibleSize(child, a);
    } else {
        // An uncontrolled child is rigid: minimum and preferred are equal, so it neither shrinks
        // nor grows. Force expand below can still give it a larger cell.
        min = preferred = OwnSize(child, axis);
        flexible = 0.0f;
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::Calc(RectTransform& self,
                                                                              int axis) {
    const float padding = axis == 0 ? mPadding.Horizontal() : mPadding.Vertical();
    // True when the axis runs across the stacking direction: vertical for a row, horizontal for a
    // column. There the largest child decides; along the stack the sizes add up.
    const bool alongOther = mIsVertical != (axis == 1);
    Totals t{padding, padding, 0.0f};
    int count = 0;
    ForLaidChildren(self, false, [&](RectTransform& child) {
        float min, pref, flex;
        ChildSizes(child, axis, min, pref, flex);
        if (alongOther) {
            t.min = std::max(min + padding, t.min);
            t.preferred = std::max(pref + padding, t.preferred);
            t.flexible = std::max(flex, t.flexible);
        } else {
            t.min += min + mSpacing;
            t.preferred += pref + mSpacing;
            t.flexible += flex;
        }
        ++count;
    });
    // The loop adds a spacing after each child, so the last one is taken back. Three children of
    // 50 with spacing 10 and total padding 20 give 20 + 180 - 10 = 190. An empty group keeps just
    // its padding.
    if (!alongOther && count > 0) {
        t.min -= mSpacing;
        t.preferred -= mSpacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

float HorizontalOrVerticalLayoutGroup::MinSize(RectTransform& self, UiAxis axis) {
    // The cast relies on UiAxis numbering horizontal 0 and vertical 1, which ChildSizes maps back
    // the same way.
    return Calc(self, static_cast<int>(axis)).min;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, UiAxis axis) {
    return Calc(self, static_cast<int>(axis)).preferred;
}

float HorizontalOrVerticalLayoutGroup::FlexibleSize(RectTransform& self, UiAxis axis) {
    return Calc(self, static_cast<int>(axis)).flexible;
}

void HorizontalOrVerticalLayoutGroup::SetAlongAxis(RectTransform& self, const UiRect& rect,
                                                   int axis) {
    const float size = rect.Size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOther = mIsVertical != (axis == 1);
    const float padding = axis == 0 ? mPadding.Horizontal() : mPadding.Vertical();
    const float inner = size - padding;

    if (alongOther) {
        ForLaidChildren(self, reverseArrangement, [&](RectTransform& child) {
            float min, pref, flex;
            ChildSizes(child, axis, min, pref, flex);
            // Across the stack each child is fitted separately. With 80 inside the padding, a
            // minimum of 20 and a preferred size of 50, a rigid child gets 50 and a flexible one
            // 80.
            const float required = std::clamp(inner, min, flex > 0.0f ? size : pref);
            const float start = StartOffset(rect, axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size, so only its place within the fitted span is aligned.
                const float offsetInCell = (required - OwnSize(child, axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell, -1.0f);
            }
        });
        return;
    }

    const Totals t = Calc(self, axis);
    float pos = axis == 0 ? mPadding.left : mPadding.top;
    float perFlexible = 0.0f;
    const float surplus = size - t.preferred;
    if (surplus > 0.0f) {
        if (t.flexible == 0.0f) {
            // Nothing can absorb the free space, so the whole block moves by the alignment.
            // StartOffset adds the padding itself, hence the subtraction.
            pos = StartOffset(rect, axis, t.preferred - padding);
        } else {
            perFlexible = surplus / t.flexible;
        }
    }
    float minMaxLerp = 0.0f;
    // Between the two totals every child shrinks by the same fraction. With totals of 100 and 200
    // and a size of 150 the fraction is 0.5, so a child with minimum 40 and preferred 80 gets 60.
    // Equal totals would divide by zero.
    if (t.min != t.preferred)
        minMaxLerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
    ForLaidChildren(self, reverseArrangement, [&](RectTransform& child) {
        float min, pref, flex;
        ChildSizes(child, axis, min, pref, flex);
        const float childSize = min + (pref - min) * minMaxLerp + flex * perFlexible;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - OwnSize(child, axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, -1.0f);
        }
        // Advances by the computed cell, not the child's own size, so an uncontrolled child in an
        // expanded cell still leaves the rest of that cell empty.
        pos += childSize + mSpacing;
    });
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self, const UiRect& rect) {
    // Widths first: a wrapped label's preferred height depends on the width it was given.
    SetAlongAxis(self, rect, 0);
    SetAlongAxis(self, rect, 1);
}

}  // namespace hex
