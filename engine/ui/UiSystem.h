#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/RenderPipeline.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Input.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiPointerHandler.h"

namespace hex {

class Canvas;
class Graphic;
class Node;
class Scene;

// The interface of one scene: its enabled canvases, their drawing in the render pipeline's
// interface pass (order 1000) and the pointer routing installed as the scene's pointer router.
// Made by the first canvas enabled in a scene and removed once the scene has none (never while it
// is routing an event or drawing); canvases reach it with For / Find.
//
// Pointer rules:
//  - A press goes to the top-most graphic under it that takes rays (an enabled raycast target,
//    not under a transparency group that lets rays through, inside every mask above it). Its
//    nearest press handler gets down/up/click, its nearest drag handler begin/drag/end (see
//    UiPointerHandler); the press's later events follow the same pointer to them.
//  - A press on no graphic falls through to the scene's receivers, with its drags and release.
//  - While one pointer is pressed, every event of any other pointer is swallowed, so a second
//    finger neither clicks nor disturbs the first finger's gesture (on the board either).
//  - A drag begins once the pointer is kDragThresholdUnits (canvas units) from the press.
class UiSystem {
public:
    static constexpr int kPassOrder = 1000;
    static constexpr float kDragThresholdUnits = 10.0f;

    explicit UiSystem(Scene& scene);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Find(const Scene& scene);
    static UiSystem& For(Scene& scene);  // made on first use

    // ---- Canvases ----
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void MarkOrderDirty() { mOrderDirty = true; }
    std::size_t CanvasCount() const { return mCanvases.size(); }
    // Registers the interface pass with the current render pipeline when it has not yet (or the
    // pipeline changed). Canvases call it every frame; cheap.
    void EnsurePass();

    // ---- Frame ----
    void UpdateLayout(glm::ivec2 outputSize);  // every root canvas
    void Draw(GfxDevice& device);              // layout, then every draw root in order
    std::size_t LastDrawCalls() const { return mBuilder.DrawCalls(); }
    std::size_t LastTriangles() const { return mBuilder.Triangles(); }

    // ---- Pointer ----
    bool RoutePointer(const PointerEvent& event);  // true: the interface took it
    Graphic* Raycast(glm::vec2 screen);            // the top-most graphic taking rays, or nullptr
    bool IsPointerOverUi(glm::vec2 screen) { return Raycast(screen) != nullptr; }
    int PrimaryPointer() const { return mPrimary.active ? mPrimary.id : -1; }  // -1: none down
    bool PrimaryOnUi() const { return mPrimary.active && mPrimary.onUi; }

private:
    struct Primary {
        bool active = false;
        bool onUi = false;
        int id = -1;
        bool dragging = false;
        bool eligibleForClick = false;
        bool inside = true;
        glm::vec2 pressPosition{0.0f};
        NodeHandle target;
        ComponentHandle pressHandler;
        ComponentHandle dragHandler;
    };

    bool Route(const PointerEvent& e);
    void SortCanvases();
    void FindHandlers(Node& target, ComponentHandle& press, ComponentHandle& drag) const;
    static UiPointerHandler* Resolve(ComponentHandle h);
    UiPointerEvent MakeEvent(const PointerEvent& e) const;
    float DragThresholdPixels() const;
    bool IsIgnored(int id) const;
    void SetIgnored(int id, bool ignored);
    void MaybeRemove();

    Scene* mScene;
    std::vector<Canvas*> mCanvases;  // enabled, in enable order
    std::vector<Canvas*> mOrder;     // draw roots by sorting order (last = top)
    bool mOrderDirty = true;
    RenderPipeline* mPipeline = nullptr;
    RenderPipeline::PassId mPass = 0;
    UiMeshBuilder mBuilder;
    Primary mPrimary;
    std::array<int, 10> mIgnored{};
    int mIgnoredCount = 0;
    int mBusy = 0;  // routing or drawing: removal waits
};

}  // namespace hex
