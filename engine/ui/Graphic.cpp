/*
 * Makes sure a graphic's node has a rectangle, on waking and on request.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace hex {

void Graphic::Awake() {
    RectTransform::Of(GetNode());
}

RectTransform& Graphic::Rect() const {
    return RectTransform::Of(GetNode());
}

}  // namespace hex
