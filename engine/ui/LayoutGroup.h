#pragma once

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class RectTransform;

// Base of the layout groups: arranges the node's active children (those not ignoring layout)
// inside its rectangle less the padding, during the canvas layout pass. The children's anchors
// become the upper-left corner and their anchored positions (and sizes, where the group
// controls them) are written by the group.
class LayoutGroup : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::LayoutGroup; }

    const RectOffset& Padding() const { return mPadding; }
    void SetPadding(const RectOffset& padding) { mPadding = padding; }
    TextAnchor ChildAlignment() const { return mChildAlignment; }
    void SetChildAlignment(TextAnchor a) { mChildAlignment = a; }

    // ---- Layout pass ----
    virtual void Arrange(RectTransform& self, const UiRect& rect) = 0;
    virtual float MinSize(RectTransform& self, UiAxis axis) = 0;
    virtual float PreferredSize(RectTransform& self, UiAxis axis) = 0;
    virtual float FlexibleSize(RectTransform&, UiAxis) { return 0.0f; }

protected:
    // Places `child` along one axis at `pos` from the padded start (left, or top going down),
    // with `size` (negative: keep its size).
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // Where content of `required` size starts along an axis, by the child alignment.
    float StartOffset(const UiRect& rect, int axis, float required) const;
    float AlignmentOnAxis(int axis) const;

    RectOffset mPadding;
    TextAnchor mChildAlignment = TextAnchor::UpperLeft;
};

// Children in a row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup) with `spacing`
// between them. With childControlWidth / childControlHeight the group sizes the children from
// their layout sizes (preferred, plus a share of free space for flexible children and, with
// childForceExpand, for every child); otherwise children keep their own sizes. The defaults
// leave sizes alone.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return mSpacing; }
    void SetSpacing(float spacing) { mSpacing = spacing; }
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void Arrange(RectTransform& self, const UiRect& rect) override;
    float MinSize(RectTransform& self, UiAxis axis) override;
    float PreferredSize(RectTransform& self, UiAxis axis) override;
    float FlexibleSize(RectTransform& self, UiAxis axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : mIsVertical(vertical) {}

private:
    struct Totals {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
    };
    Totals Calc(RectTransform& self, int axis);
    void SetAlongAxis(RectTransform& self, const UiRect& rect, int axis);
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                    float& flexible) const;

    float mSpacing = 0.0f;
    bool mIsVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace hex
