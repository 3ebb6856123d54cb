#pragma once

#include <array>
#include <cstdint>

#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"

namespace hex {

class RectTransform;

// A darkening layer over its rectangle with up to four holes, rectangular or round, through which
// the screen shows and the pointer passes (tutorial highlights). A hole follows a node's
// rectangle (the hole's bounding box in this layer's plane; round holes are the ellipse inscribed
// in it) and is open only while that node is active, or is given as a rectangle of this layer.
// Holes should not overlap one another.
class HoleMask : public Graphic {
public:
    static constexpr int kMaxHoles = 4;
    enum class Shape : std::uint8_t { Rect, Circle };

    HoleMask();

    void SetHole(int index, RectTransform* target, Shape shape = Shape::Rect);
    void SetHoleRect(int index, const UiRect& localRect, Shape shape = Shape::Rect);
    void ClearHole(int index);
    // The hole's rectangle in this layer's local space, or false when it is closed.
    bool HoleRect(int index, UiRect& out) const;

    void Populate(UiMeshBuilder& builder, const UiRect& rect) override;
    bool HitTest(glm::vec2 local, const UiRect& rect) const override;

private:
    struct Hole {
        Ref<RectTransform> target;
        UiRect rect;
        Shape shape = Shape::Rect;
        bool fixedRect = false;
        bool used = false;
    };
    std::array<Hole, kMaxHoles> mHoles{};
};

}  // namespace hex
