#pragma once

#include "engine/scene/Component.h"
#include "engine/task/Task.h"

namespace hex {

// Fits its rectangle's height to the sum of the heights of its active direct children (the width
// stays): a list whose rows are laid out by the template. On its first frame it waits for the end
// of the frame, when the rows have their sizes, and fits every not yet fitted ContentSizeChildren
// of its subtree, itself included, inner ones first, so that an outer one counts the fitted
// height of the inner ones.
class ContentSizeChildren : public Component {
public:
    bool m_isInit = false;  // the height has been fitted once

    // Fits every ContentSizeChildren of the subtree again, inner ones first, fitted or not.
    void ForceFitHeight();
    // Fits this one alone.
    void FitHeight();

protected:
    void Start() override;

private:
    Task AsyncFitOnFirstFrame();
    void FitSubtree(bool onlyUnfitted);
};

}  // namespace hex
