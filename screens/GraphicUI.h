#pragma once

#include "engine/ui/Graphic.h"

namespace hex {

// A graphic that draws only on request: while m_isCanvasUpdate is set it fills its rectangle
// with its colour; otherwise it draws nothing but still takes part in hit tests (an invisible
// touch area that needs no texture or material).
class GraphicUI : public Graphic {
public:
    bool m_isCanvasUpdate = false;

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;
};

}  // namespace hex
