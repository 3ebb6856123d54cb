#pragma once

#include "engine/ui/UiBehaviour.h"

namespace hex {

// A transparency group: multiplies `alpha` into every graphic of its subtree (so a whole panel
// fades), makes the controls of the subtree non-interactable (they keep blocking the pointer but
// do not react, and show their disabled look), and with blocksRaycasts off lets the pointer pass
// through the subtree to whatever lies behind. Nested groups combine unless ignoreParentGroups.
class CanvasGroup : public UiBehaviour {
public:
    Kind UiKind() const override { return Kind::CanvasGroup; }

    float Alpha() const { return mAlpha; }
    void SetAlpha(float alpha) { mAlpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool value) { mInteractable = value; }
    bool BlocksRaycasts() const { return mBlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { mBlocksRaycasts = value; }
    bool IgnoreParentGroups() const { return mIgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { mIgnoreParentGroups = value; }

private:
    float mAlpha = 1.0f;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

}  // namespace hex
