/*
 * Answers what can be tapped and read by walking the scene tree depth first from each root in
 * order. FindTappable stops at the first match, while VisibleTexts gathers all of them; both skip
 * the whole subtree of a node that is inactive or about to be destroyed. Matching a name is not
 * enough for a tap: a ray at the control's centre must also reach it.
 */
#include "engine/ui/UiQuery.h"

#include "engine/gfx/GfxDevice.h"
#include "engine/locale/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiWalk.h"

namespace hex::UiQuery {

namespace {

bool HasLabel(const Node& control, std::string_view text) {
    std::vector<Text*> labels;
    control.GetComponentsInChildren<Text>(labels);
    for (const Text* label : labels) {
        if (!label->Enabled()) continue;
        if (label->GetText() == text || Localization::Translate(label->GetText()) == text)
            return true;
    }
    return false;
}

bool Reachable(Scene& scene, const Selectable& control) {
    UiSystem* ui = UiSystem::Find(scene);
    if (ui == nullptr) return false;
    // Uses the same point that TapPoint gives the caller, so the answer fits the press that
    // follows. If a graphic outside the control's subtree is hit, such as a dialog on top, the
    // control is not reachable.
    const Graphic* hit = ui->Raycast(TapPoint(control));
    return hit != nullptr && hit->GetNode().IsChildOf(&control.GetNode());
}

Selectable* Search(Scene& scene, Node& node, std::string_view nameOrLabel) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested()) return nullptr;
    // A node with both components is judged as a button only.
    Selectable* control = node.GetComponent<Button>();
    if (control == nullptr) control = node.GetComponent<Toggle>();
    // The ray comes last, so it is cast only for controls that pass the cheaper checks. A failed
    // control does not end the search: its children and later nodes are still tried, so a covered
    // "OK" gives way to a reachable one further on.
    if (control != nullptr && control->Enabled() && control->IsInteractable() &&
        (node.Name() == nameOrLabel || HasLabel(node, nameOrLabel)) && Reachable(scene, *control))
        return control;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Selectable* found = Search(scene, *node.GetChild(i), nameOrLabel)) return found;
    }
    return nullptr;
}

bool Shows(const Text& label, glm::ivec2 screen) {
    if (!label.Enabled() || label.GetText().empty()) return false;
    if (label.Color().a <= 0.0f) return false;
    // The label's own alpha was checked above; this one comes from the transparency groups, either
    // of which can hide the text.
    if (UiWalker::InheritedState(label.GetNode()).alpha <= 0.0f) return false;
    const RectTransform* rect = label.GetNode().GetComponent<RectTransform>();
    if (rect == nullptr) return false;
    glm::vec2 min, max;
    rect->ScreenBounds(min, max);
    // The comparisons are strict: a label spanning x from -50 to 10 shows, one from -50 to 0 does
    // not. Rectangles without width or height are refused as well.
    return max.x > 0.0f && max.y > 0.0f && min.x < static_cast<float>(screen.x) &&
           min.y < static_cast<float>(screen.y) && max.x > min.x && max.y > min.y;
}

void CollectTexts(Node& node, glm::ivec2 screen, std::vector<std::string>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyRequested()) return;
    if (const Text* label = node.GetComponent<Text>(); label != nullptr && Shows(*label, screen))
        out.push_back(Localization::Translate(label->GetText()));
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        CollectTexts(*node.GetChild(i), screen, out);
}

}  // namespace

Selectable* FindTappable(Scene& scene, std::string_view nameOrLabel) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (Selectable* found = Search(scene, *scene.GetRoot(i), nameOrLabel)) return found;
    }
    return nullptr;
}

glm::vec2 TapPoint(const Selectable& control) {
    return control.Rect().ScreenCenter();
}

void VisibleTexts(Scene& scene, std::vector<std::string>& out) {
    // Read once, so every label is measured against the same size. Texts are appended to `out`,
    // which is not cleared first.
    const glm::ivec2 screen = ScreenSize();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        CollectTexts(*scene.GetRoot(i), screen, out);
}

}  // namespace hex::UiQuery
