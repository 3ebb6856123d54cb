/*
 * Keeps the enabled default-button markers in the order they were enabled and presses a button for
 * the keyboard. Submit walks from the newest marker, skips those that are hidden, being destroyed
 * or covered, and sends the press through Button::Click, so its conditions and listeners are the
 * same as for a pointer.
 */
#include "engine/ui/DefaultButton.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace hex {
namespace {

std::vector<ComponentHandle>& Entries() {
    static std::vector<ComponentHandle> entries;
    return entries;
}

// Whether a press at the button's centre would land on the button (or a child of it).
bool Reachable(Node& node) {
    Scene* scene = Scene::Main();
    UiSystem* system = scene != nullptr ? UiSystem::Find(*scene) : nullptr;
    if (system == nullptr) return false;
    Graphic* hit = system->Raycast(RectTransform::Of(node).ScreenCenter());
    // The hit may be a label or icon inside the button, so the search climbs from it to the node;
    // a hit on nothing leaves the loop unentered.
    for (const Node* n = hit != nullptr ? &hit->GetNode() : nullptr; n != nullptr; n = n->Parent())
        if (n == &node) return true;
    return false;
}

}  // namespace

void DefaultButton::OnEnable() {
    Entries().push_back(Handle());
}

void DefaultButton::OnDisable() {
    const ComponentHandle self = Handle();
    std::erase_if(Entries(), [self](const ComponentHandle& h) { return h == self; });
}

bool DefaultButton::Submit() {
    auto& entries = Entries();
    // Drops markers that died without leaving the list, before the walk reads them.
    std::erase_if(entries, [](const ComponentHandle& h) { return !h.IsAlive(); });
    for (std::size_t i = entries.size(); i-- > 0;) {
        Component* marker = entries[i].Get();
        if (marker == nullptr) continue;
        Node& node = marker->GetNode();
        Button* button = node.GetComponent<Button>();
        if (button == nullptr || node.IsDestroyRequested() || !node.ActiveInHierarchy() ||
            !Reachable(node))
            continue;
        return button->Click();
    }
    return false;
}

void DefaultButton::Clear() {
    Entries().clear();
}

}  // namespace hex
