/*
 * Answers what size a child wants by combining its layout element, layout group and graphic. Each
 * query gathers these afresh with PartsOf, lets a non-negative value on the element win, and
 * otherwise falls back to the other parts. A child that is itself a group is asked in turn, which
 * carries measuring down through nested groups.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace hex::LayoutUtility {
namespace {

struct Parts {
    LayoutElement* element = nullptr;
    LayoutGroup* group = nullptr;
    Graphic* graphic = nullptr;
};

Parts PartsOf(RectTransform& rt) {
    Parts p;
    const Node& node = rt.GetNode();
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.GetComponentAt(i);
        auto* ui = dynamic_cast<UiBehaviour*>(c);
        // Disabled components do not count, so switching off a LayoutElement also drops its
        // overrides and its ignoreLayout.
        if (!ui || !ui->IsActiveAndEnabled()) continue;
        switch (ui->UiKind()) {
            case UiBehaviour::Kind::LayoutElement:
                // The first enabled component of each kind wins; later ones have no effect. The
                // cast relies on UiKind matching the real type.
                if (!p.element) p.element = static_cast<LayoutElement*>(ui);
                break;
            case UiBehaviour::Kind::LayoutGroup:
                if (!p.group) p.group = static_cast<LayoutGroup*>(ui);
                break;
            case UiBehaviour::Kind::Graphic:
                if (!p.graphic) p.graphic = static_cast<Graphic*>(ui);
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace

float MinSize(RectTransform& rt, UiAxis axis) {
    const Parts p = PartsOf(rt);
    if (p.element) {
        const float v = axis == UiAxis::Horizontal ? p.element->minWidth : p.element->minHeight;
        // Zero counts as a set value and hides the group's minimum.
        if (v >= 0.0f) return v;
    }
    return p.group ? p.group->MinSize(rt, axis) : 0.0f;
}

float PreferredSize(RectTransform& rt, UiAxis axis) {
    const Parts p = PartsOf(rt);
    float min = 0.0f;
    if (p.element) {
        const float m = axis == UiAxis::Horizontal ? p.element->minWidth : p.element->minHeight;
        if (m >= 0.0f) min = m;
        const float v =
            axis == UiAxis::Horizontal ? p.element->preferredWidth : p.element->preferredHeight;
        // The element's preferred size replaces the group's and graphic's, even when smaller, but
        // not its own minimum: preferred 40 with minimum 60 gives 60.
        if (v >= 0.0f) return std::max(v, min);
    }
    float pref = 0.0f;
    if (p.group) {
        min = std::max(min, p.group->MinSize(rt, axis));
        pref = std::max(pref, p.group->PreferredSize(rt, axis));
    }
    if (p.graphic) {
        // The height of wrapped text depends on the width already applied, so the horizontal pass
        // must have run before this is asked.
        const float width = axis == UiAxis::Vertical ? rt.Rect().width : 0.0f;
        pref = std::max(pref, p.graphic->PreferredSize(axis, width));
    }
    return std::max(pref, min);
}

float FlexibleSize(RectTransform& rt, UiAxis axis) {
    const Parts p = PartsOf(rt);
    if (p.element) {
        const float v =
            axis == UiAxis::Horizontal ? p.element->flexibleWidth : p.element->flexibleHeight;
        if (v >= 0.0f) return v;
    }
    return p.group ? p.group->FlexibleSize(rt, axis) : 0.0f;
}

bool IgnoresLayout(RectTransform& rt) {
    if (!rt.GetNode().ActiveInHierarchy()) return true;
    const Parts p = PartsOf(rt);
    return p.element && p.element->ignoreLayout;
}

}  // namespace hex::LayoutUtility
