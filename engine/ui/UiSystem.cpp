/*
 * Keeps one interface system per scene in a function-local list, draws that scene's canvases and
 * turns raw pointer events into handler callbacks. Registering a canvas also hooks Draw into the
 * current render pipeline, and the scene's router finds the system again by scene address. Drawing
 * and hit-testing share one sorted list of draw roots, walked in opposite directions, so what is
 * drawn last is hit first. A press records its target and handlers in mPrimary, and the later
 * drags and release work from that record. Layout has to run before a raycast, since hits are
 * tested against laid-out rectangles.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/gfx/GfxDevice.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace hex {
namespace {

std::vector<std::unique_ptr<UiSystem>>& Systems() {
    static std::vector<std::unique_ptr<UiSystem>> systems;
    return systems;
}

}  // namespace

// ---- Registry ----

UiSystem::UiSystem(Scene& scene) : mScene(&scene) {
    mCanvases.reserve(8);
    mOrder.reserve(8);
    Scene* key = &scene;
    // The router looks the system up on every event: the system may be gone (no canvas left)
    // while the scene keeps the router.
    scene.SetPointerRouter([key](const PointerEvent& e) {
        UiSystem* system = UiSystem::Find(*key);
        return system && system->RoutePointer(e);
    });
}

UiSystem::~UiSystem() {
    // The pass callback holds `this`, so it has to leave the pipeline with the system. mPipeline
    // is not owned, so it is compared with the current pipeline before it is dereferenced.
    if (mPipeline && mPass != 0 && RenderPipeline::Current() == mPipeline)
        mPipeline->RemovePass(mPass);
}

UiSystem* UiSystem::Find(const Scene& scene) {
    for (const auto& s : Systems()) {
        if (s->mScene == &scene) return s.get();
    }
    return nullptr;
}

UiSystem& UiSystem::For(Scene& scene) {
    if (UiSystem* s = Find(scene)) return *s;
    // The list holds owning pointers: growing it moves the pointers but not the systems, so
    // references returned earlier stay valid.
    Systems().push_back(std::make_unique<UiSystem>(scene));
    return *Systems().back();
}

void UiSystem::MaybeRemove() {
    // While mBusy is raised a method of this system is still on the stack and would return into a
    // deleted object.
    if (mBusy > 0 || !mCanvases.empty()) return;
    auto& all = Systems();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->get() == this) {
            // Ownership leaves the list before the destructor runs, so Find no longer sees this
            // system while it is torn down.
            std::unique_ptr<UiSystem> self = std::move(*it);
            all.erase(it);
            return;  // `self` deletes this system here; nothing below touches it
        }
    }
}

void UiSystem::Register(Canvas& canvas) {
    if (std::find(mCanvases.begin(), mCanvases.end(), &canvas) == mCanvases.end())
        mCanvases.push_back(&canvas);
    mOrderDirty = true;
    EnsurePass();
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(mCanvases, &canvas);
    // Dropped from the sorted list too, so no dangling pointer waits there for the next sort.
    // MaybeRemove can delete this system, so it has to come last.
    std::erase(mOrder, &canvas);
    mOrderDirty = true;
    MaybeRemove();
}

void UiSystem::EnsurePass() {
    RenderPipeline* current = RenderPipeline::Current();
    if (current == mPipeline) return;
    mPipeline = current;
    // With no current pipeline the id becomes 0, which the destructor takes as nothing to remove;
    // a later call adds the pass once a pipeline exists.
    mPass = current ? current->AddPass(kPassOrder, [this](GfxDevice& d) { Draw(d); }) : 0;
}

void UiSystem::SortCanvases() {
    // Rebuilt every time (nesting can change with a parent change); stable insertion sort by
    // sorting order keeps equal orders in enable order and allocates nothing.
    mOrder.clear();
    for (Canvas* c : mCanvases) {
        if (c->IsDrawRoot()) mOrder.push_back(c);
    }
    for (std::size_t i = 1; i < mOrder.size(); ++i) {
        Canvas* c = mOrder[i];
        std::size_t j = i;
        // The strict comparison stops at equal orders. Canvases A, B, C with orders 2, 0, 2 come
        // out as B, A, C, so C is drawn last and lies on top.
        while (j > 0 && mOrder[j - 1]->SortingOrder() > c->SortingOrder()) {
            mOrder[j] = mOrder[j - 1];
            --j;
        }
        mOrder[j] = c;
    }
    mOrderDirty = false;
}

// ---- Frame ----

void UiSystem::UpdateLayout(glm::ivec2 outputSize) {
    ++mBusy;
    // Indexing keeps the loop valid if a layout registers another canvas and the vector
    // reallocates.
    for (std::size_t i = 0; i < mCanvases.size(); ++i) {
        if (mCanvases[i]->IsRoot()) mCanvases[i]->UpdateLayout(outputSize);
    }
    --mBusy;
}

void UiSystem::Draw(GfxDevice& device) {
    // A counter, not a flag: UpdateLayout raises and lowers it again inside this call, and removal
    // must stay blocked until the outer level ends.
    ++mBusy;
    UpdateLayout(device.OutputSize());
    SortCanvases();
    mBuilder.BeginFrame(device);
    for (Canvas* c : mOrder) {
        Canvas* root = c->RootCanvas();
        mBuilder.SetCanvasScale(root->Scale());
        UiWalker walker(*root, *c);
        // A nested draw root's walk starts below its ancestors, so the alpha and ray blocking of
        // the groups above are gathered first.
        const UiWalkState start =
            c->IsRoot() ? UiWalkState{} : UiWalker::InheritedState(c->GetNode());
        walker.Draw(c->GetNode(), start, mBuilder);
    }
    mBuilder.EndFrame();
    --mBusy;
}

Graphic* UiSystem::Raycast(glm::vec2 screen) {
    // Sorts but does not lay out: the hit uses the rectangles of the last layout, so Route
    // refreshes them before its press and click tests.
    SortCanvases();
    for (std::size_t i = mOrder.size(); i-- > 0;) {
        Canvas* c = mOrder[i];
        UiWalker walker(*c->RootCanvas(), *c);
        const UiWalkState start =
            c->IsRoot() ? UiWalkState{} : UiWalker::InheritedState(c->GetNode());
        if (Graphic* g = walker.Hit(c->GetNode(), screen, start)) return g;
    }
    return nullptr;
}

// ---- Pointer routing ----

UiPointerHandler* UiSystem::Resolve(ComponentHandle h) {
    // Handlers are kept as handles and resolved at the time of use, because a callback may have
    // disabled or destroyed the component in between.
    Component* c = h.Get();
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<UiPointerHandler*>(c);
}

void UiSystem::FindHandlers(Node& target, ComponentHandle& press, ComponentHandle& drag) const {
    press = {};
    drag = {};
    for (Node* n = &target; n; n = n->Parent()) {
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            auto* h = dynamic_cast<UiPointerHandler*>(c);
            if (!h) continue;
            const std::uint8_t events = h->HandledPointerEvents();
            // The nearest match on the way up wins, separately for the two roles: a button inside
            // a scrolling panel can take the press while the panel takes the drag.
            if (press.IsNull() && (events & UiPointerHandler::kPress)) press = c->Handle();
            if (drag.IsNull() && (events & UiPointerHandler::kDrag)) drag = c->Handle();
        }
        if (!press.IsNull() && !drag.IsNull()) return;
    }
}

UiPointerEvent UiSystem::MakeEvent(const PointerEvent& e) const {
    UiPointerEvent u;
    u.pointerId = e.pointerId;
    u.position = e.position;
    u.delta = e.delta;
    // Press data comes from mPrimary, so this must run before the record is cleared; Release
    // clears it first and fills its event by hand.
    u.pressPosition = mPrimary.pressPosition;
    u.pressTarget = mPrimary.target;
    return u;
}

float UiSystem::DragThresholdPixels() const {
    // Stands only when no root canvas is registered. A screen 1080 wide gives 1080 / 720 = 1.5,
    // hence a threshold of 15 pixels.
    float scale = static_cast<float>(ScreenSize().x) / 720.0f;
    for (Canvas* c : mCanvases) {
        if (c->IsRoot()) {
            scale = c->Scale();
            break;
        }
    }
    return kDragThresholdUnits * scale;
}

bool UiSystem::IsIgnored(int id) const {
    for (int i = 0; i < mIgnoredCount; ++i) {
        if (mIgnored[static_cast<std::size_t>(i)] == id) return true;
    }
    return false;
}

void UiSystem::SetIgnored(int id, bool ignored) {
    for (int i = 0; i < mIgnoredCount; ++i) {
        if (mIgnored[static_cast<std::size_t>(i)] != id) continue;
        // The last entry fills the gap: removing 4 from {4, 7, 9} leaves {9, 7}.
        if (!ignored)
            mIgnored[static_cast<std::size_t>(i)] =
                mIgnored[static_cast<std::size_t>(--mIgnoredCount)];
        return;
    }
    // With all 10 slots taken, a further id is not stored.
    if (ignored && mIgnoredCount < static_cast<int>(mIgnored.size()))
        mIgnored[static_cast<std::size_t>(mIgnoredCount++)] = id;
}

bool UiSystem::RoutePointer(const PointerEvent& event) {
    // A callback may disable the last canvas; removal is then refused until the count is back
    // down, and tried again below.
    ++mBusy;
    const bool taken = Route(event);
    --mBusy;
    MaybeRemove();  // may delete this system: nothing after it touches members
    return taken;
}

bool UiSystem::Route(const PointerEvent& e) {
    switch (e.phase) {
        case PointerPhase::Press: {
            if (mPrimary.active && mPrimary.id != e.pointerId) {
                // The mark outlives the first finger: if pointer 0 lifts while pointer 1 is still
                // down, pointer 1's drags and release stay swallowed.
                SetIgnored(e.pointerId, true);  // a second finger: ignored until it lifts
                return true;
            }
            if (mPrimary.active) {
                // The same pointer pressed again without a release: end the old gesture quietly.
                const UiPointerEvent u = MakeEvent(e);
                if (UiPointerHandler* ph = Resolve(mPrimary.pressHandler)) ph->OnPointerUp(u);
                if (mPrimary.dragging)
                    if (UiPointerHandler* dh = Resolve(mPrimary.dragHandler)) dh->OnEndDrag(u);
            }
            SetIgnored(e.pointerId, false);
            mPrimary = Primary{};
            mPrimary.active = true;
            mPrimary.id = e.pointerId;
            mPrimary.pressPosition = e.position;
            UpdateLayout(ScreenSize());
            Graphic* hit = Raycast(e.position);
            if (!hit) return false;  // the scene's receivers get this gesture
            mPrimary.onUi = true;
            mPrimary.eligibleForClick = true;
            mPrimary.target = hit->GetNode().Handle();
            FindHandlers(hit->GetNode(), mPrimary.pressHandler, mPrimary.dragHandler);
            if (UiPointerHandler* ph = Resolve(mPrimary.pressHandler))
                ph->OnPointerDown(MakeEvent(e));
            return true;
        }
        case PointerPhase::Drag: {
            if (IsIgnored(e.pointerId)) return true;
            if (!mPrimary.active) return false;
            if (mPrimary.id != e.pointerId) return true;  // another pointer while one is down
            if (!mPrimary.onUi) return false;
            const UiPointerEvent u = MakeEvent(e);
            UiPointerHandler* dh = Resolve(mPrimary.dragHandler);
            if (!mPrimary.dragging && dh &&
                glm::length(e.position - mPrimary.pressPosition) >= DragThresholdPixels()) {
                // When one component handles both roles, the press stays with it and remains
                // eligible for a click.
                if (!(mPrimary.dragHandler == mPrimary.pressHandler)) {
                    // The drag handler takes the gesture over: the press ends without a click.
                    if (UiPointerHandler* ph = Resolve(mPrimary.pressHandler)) ph->OnPointerUp(u);
                    mPrimary.pressHandler = {};
                    mPrimary.eligibleForClick = false;
                }
                mPrimary.dragging = true;
                dh->OnBeginDrag(u);
                dh = Resolve(mPrimary.dragHandler);  // the callback may have disabled it
            }
            if (mPrimary.dragging) {
                if (dh) dh->OnDrag(u);
                return true;
            }
            if (UiPointerHandler* ph = Resolve(mPrimary.pressHandler)) {
                Graphic* over = Raycast(e.position);
                ComponentHandle press, drag;
                if (over) FindHandlers(over->GetNode(), press, drag);
                // Compares handlers, not graphics, so sliding from a button's background onto its
                // label still counts as inside.
                const bool inside = over && press == mPrimary.pressHandler;
                // `inside` starts true at the press, so the first change reported is an exit.
                if (inside != mPrimary.inside) {
                    mPrimary.inside = inside;
                    if (inside) {
                        ph->OnPointerEnter(u);
                    } else {
                        ph->OnPointerExit(u);
                    }
                }
            }
            return true;
        }
        case PointerPhase::Release: {
            if (IsIgnored(e.pointerId)) {
                SetIgnored(e.pointerId, false);
                return true;
            }
            if (!mPrimary.active) return false;
            if (mPrimary.id != e.pointerId) return true;
            const Primary p = mPrimary;
            // Cleared before the callbacks run, so they see no pointer down; the rest works from
            // the copy.
            mPrimary = Primary{};
            if (!p.onUi) return false;
            UiPointerEvent u;
            u.pointerId = e.pointerId;
            u.position = e.position;
            u.delta = e.delta;
            u.pressPosition = p.pressPosition;
            u.pressTarget = p.target;
            if (UiPointerHandler* ph = Resolve(p.pressHandler)) {
                ph->OnPointerUp(u);
                if (p.eligibleForClick) {
                    // OnPointerUp may have moved or disabled things, so layout, hit and handler
                    // are all taken afresh. A click needs the same press handler under the release
                    // point, and it comes before the end of a drag.
                    UpdateLayout(ScreenSize());
                    Graphic* over = Raycast(e.position);
                    ComponentHandle press, drag;
                    if (over) FindHandlers(over->GetNode(), press, drag);
                    if (over && press == p.pressHandler)
                        if (UiPointerHandler* again = Resolve(p.pressHandler))
                            again->OnPointerClick(u);
                }
            }
            if (p.dragging)
                if (UiPointerHandler* dh = Resolve(p.dragHandler)) dh->OnEndDrag(u);
            return true;
        }
    }
    return false;
}

}  // namespace hex
