/*
 * Emits one untextured quad in the graphic's colour, skipped when not requested, fully transparent
 * or not visible to the builder.
 */
#include "screens/GraphicUI.h"

#include "engine/ui/UiMeshBuilder.h"

namespace hex {

void GraphicUI::Populate(UiMeshBuilder& builder, const UiRect& rect) {
    if (!m_isCanvasUpdate || mColor.a <= 0.0f || !builder.Visible(rect)) return;
    builder.Quad(kNoTexture, rect, {0.0f, 0.0f, 1.0f, 1.0f}, mColor);
}

}  // namespace hex
