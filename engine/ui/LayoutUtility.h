#pragma once

#include "engine/ui/UiTypes.h"

namespace hex {

class RectTransform;

// What a layout group reads from a child, from its layout element, layout group and graphic.
// `width` is the child's current width, for the vertical sizes of wrapped text.
namespace LayoutUtility {

float MinSize(RectTransform& rt, UiAxis axis);
float PreferredSize(RectTransform& rt, UiAxis axis);  // at least the minimum size
float FlexibleSize(RectTransform& rt, UiAxis axis);
bool IgnoresLayout(RectTransform& rt);  // inactive, or ignoreLayout set

}  // namespace LayoutUtility
}  // namespace hex
