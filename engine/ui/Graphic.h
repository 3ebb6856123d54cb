#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class RectTransform;
class UiMeshBuilder;
struct UiMaterial;

// Base of everything the interface draws: a colour, an optional material (the grey disabled
// look) and whether it takes part in hit tests (raycastTarget). Each frame the canvas walk calls
// Populate with the graphic's laid-out rectangle; subclasses emit their triangles there.
class Graphic : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::Graphic; }

    const glm::vec4& Color() const { return mColor; }
    void SetColor(const glm::vec4& color) { mColor = color; }
    float Alpha() const { return mColor.a; }
    void SetAlpha(float alpha) { mColor.a = alpha; }
    const UiMaterial* Material() const { return mMaterial; }
    void SetMaterial(const UiMaterial* material) { mMaterial = material; }  // nullptr: normal
    bool RaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool value) { mRaycastTarget = value; }

    RectTransform& Rect() const;  // the node's rectangle (added when missing)

    // ---- Used by the canvas walks ----
    virtual void Populate(UiMeshBuilder& builder, const UiRect& rect) = 0;
    // Whether a local point of this graphic's rectangle takes a hit (the rectangle by default).
    virtual bool HitTest(glm::vec2 local, const UiRect& rect) const { return rect.Contains(local); }
    // Preferred size for layout groups and size fitters, or a negative value for none. `width`
    // is the current width for the vertical axis (wrapped text grows with less width).
    virtual float PreferredSize(UiAxis axis, float width) {
        (void)axis, (void)width;
        return -1.0f;
    }

protected:
    void Awake() override;

    glm::vec4 mColor{1.0f};
    const UiMaterial* mMaterial = nullptr;
    bool mRaycastTarget = true;
};

}  // namespace hex
