/*
 * Tracks two pointer flags, down and inside, and turns them into the pressed look that drawing
 * reads. Pointer events write the flags, and LookScale and LookTint go through IsPressed, which
 * also asks IsInteractable each time. Nothing is cached, so a change to a group above shows at the
 * next read.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace hex {

void Selectable::SetInteractable(bool value) {
    mInteractable = value;
    if (!value) mPointerDown = mPointerInside = false;
}

bool Selectable::IsInteractable() const {
    if (!mInteractable) return false;
    for (const Node* n = &GetNode(); n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        // A disabled group is skipped entirely, so its ignore-parents flag has no effect either.
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (!g->Interactable()) return false;
        // The group's own flag was tested first, so ignoring parents cannot hide its own refusal.
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

RectTransform& Selectable::Rect() const {
    return RectTransform::Of(GetNode());
}

bool Selectable::IsPressed() const {
    return mPointerDown && mPointerInside && IsInteractable();
}

float Selectable::LookScale() const {
    const bool scale =
        mTransition == Transition::Scale || mTransition == Transition::DarkenAndScale;
    return scale && IsPressed() ? mPressedScale : 1.0f;
}

glm::vec3 Selectable::LookTint() const {
    const bool darken =
        mTransition == Transition::Darken || mTransition == Transition::DarkenAndScale;
    return darken && IsPressed() ? mPressedTint : glm::vec3(1.0f);
}

void Selectable::OnPointerDown(const UiPointerEvent&) {
    if (!IsInteractable()) return;
    mPointerDown = true;
    mPointerInside = true;
}

void Selectable::OnPointerUp(const UiPointerEvent&) {
    mPointerDown = false;
}

void Selectable::OnPointerEnter(const UiPointerEvent&) {
    mPointerInside = true;
}

void Selectable::OnPointerExit(const UiPointerEvent&) {
    mPointerInside = false;
}

void Selectable::OnDisable() {
    mPointerDown = mPointerInside = false;
}

}  // namespace hex
