#pragma once

#include <glm/glm.hpp>

#include "engine/gfx/GfxTypes.h"
#include "engine/ui/UiTypes.h"

namespace hex {

class Canvas;
class Graphic;
class Node;
class UiMeshBuilder;

// What a node passes down to its subtree while the interface is drawn or hit-tested.
struct UiWalkState {
    float alpha = 1.0f;
    glm::vec3 tint{1.0f};
    bool gray = false;
    bool blocks = true;  // rays are taken (no group above lets them through)
    bool clipped = false;
    GfxRect clip;
    UiAffine post;  // screen -> screen: the pressed scale of controls above
};

// The two walks over one draw root's tree (a root canvas, or a nested canvas drawn on its own),
// used by the interface system. Drawing goes parent first, children in sibling order; hit-testing
// goes the other way round, so both agree on what is on top. Nested canvases that are draw roots
// of their own are skipped: they are walked separately.
class UiWalker {
public:
    UiWalker(Canvas& root, const Canvas& drawRoot);

    void Draw(Node& node, const UiWalkState& parent, UiMeshBuilder& builder);
    Graphic* Hit(Node& node, glm::vec2 screen, const UiWalkState& parent);

    // Alpha and ray blocking that the transparency groups above `node` give it (the start of a
    // nested draw root's walk).
    static UiWalkState InheritedState(const Node& node);

private:
    UiAffine Affine(const Node& node) const;

    Canvas& mRoot;
    const Canvas& mDrawRoot;
    glm::mat4 mCanvasInverse;
};

}  // namespace hex
