#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class Node;
class RectTransform;

// The root of an interface tree. The tree is laid out on a reference canvas 720 units wide,
// scaled to the output width (scale = output width / 720, canvas height = output height / scale),
// and drawn over the 3D passes in hierarchy order: children over their parent, later siblings
// over earlier ones. Root canvases are drawn by ascending sorting order (equal orders in the order
// they were enabled). A canvas inside another canvas's tree is an ordinary part of that tree,
// unless it sets overrideSorting: then it is drawn and hit-tested as a root of its own at its
// sorting order, laid out in its parent's rectangle.
//
// Canvas space: the root canvas's node local space, origin at the canvas centre, y up, in canvas
// units. A root canvas does not move its own node; keep that node at the identity transform
// (it usually is a scene root).
//
// While enabled, a canvas is registered with the interface system of its scene (UiSystem), which
// draws it in the render pipeline's interface pass and routes pointer events to it.
class Canvas : public UiBehaviour {
public:
    static constexpr float kReferenceWidth = 720.0f;

    Kind UiKind() const override { return Kind::Canvas; }

    int SortingOrder() const { return mSortingOrder; }
    void SetSortingOrder(int order);
    bool OverrideSorting() const { return mOverrideSorting; }
    void SetOverrideSorting(bool value);

    bool IsRoot() const;      // no canvas above it
    bool IsDrawRoot() const;  // drawn on its own: a root, or nested with overrideSorting
    Canvas* RootCanvas();     // the outermost canvas (itself for a root)

    // ---- Size and scale (from the last layout, or the screen size before the first) ----
    float Scale() const;           // output pixels per canvas unit
    glm::vec2 CanvasSize() const;  // in canvas units: 720 x (output height / scale)
    glm::ivec2 OutputSize() const { return mOutput; }

    // ---- Conversions (root canvas; screen pixels, origin top-left, y down) ----
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    glm::vec2 WorldToScreen(const glm::vec3& world) const;  // through the interface camera
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;        // on the canvas plane
    // The affine map from a node's local plane to screen pixels (the node must be in this
    // canvas's tree). False when the map cannot be built (no inverse of the canvas transform).
    bool NodeToScreen(const Node& node, UiAffine& out) const;
    // The screen map of a matrix from a node's space to canvas space (the walks use it with the
    // canvas's inverse world matrix computed once per frame).
    UiAffine CanvasMatrixToScreen(const glm::mat4& nodeToCanvas) const;

    // Lays out the whole tree for an output of `outputSize` pixels (a root canvas; a nested
    // canvas lays out with its root). Runs every frame before drawing and before a press is
    // hit-tested; it allocates nothing for an unchanged tree.
    void UpdateLayout(glm::ivec2 outputSize);
    void UpdateLayout();                // for the current screen size
    static void ForceUpdateCanvases();  // every root canvas of the main scene

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void RefreshSize(glm::ivec2 outputSize);

    int mSortingOrder = 0;
    bool mOverrideSorting = false;
    glm::ivec2 mOutput{0};
    glm::vec2 mSize{kReferenceWidth, 1280.0f};
    float mScale = 1.0f;
};

}  // namespace hex
