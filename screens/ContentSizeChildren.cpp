/*
 * Sums child heights into a node's own height, for a whole subtree or a single node, and marks
 * each fitted node so that the first-frame pass passes over it.
 */
#include "screens/ContentSizeChildren.h"

#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace hex {

void ContentSizeChildren::Start() {
    StartTask(AsyncFitOnFirstFrame());
}

// Nested components each start this task; whichever runs first sets m_isInit on what it fits, so
// the later ones do not repeat the work.
Task ContentSizeChildren::AsyncFitOnFirstFrame() {
    co_await EndOfFrame{};
    FitSubtree(true);
}

void ContentSizeChildren::ForceFitHeight() {
    FitSubtree(false);
}

void ContentSizeChildren::FitSubtree(bool onlyUnfitted) {
    // A depth-first listing puts every container before what it contains; walking it backwards
    // fits the inner ones first.
    std::vector<ContentSizeChildren*> all;
    GetNode().GetComponentsInChildren<ContentSizeChildren>(all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!onlyUnfitted || !(*it)->m_isInit) (*it)->FitHeight();
}

void ContentSizeChildren::FitHeight() {
    Node& node = GetNode();
    float height = 0.0f;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Node* child = node.GetChild(i);
        // Inactive children add nothing, so a node with none active gets height 0.
        if (!child->ActiveSelf()) continue;
        if (RectTransform* rect = child->GetComponent<RectTransform>()) height += rect->Size().y;
    }
    RectTransform::Of(node).SetSizeWithCurrentAnchors(UiAxis::Vertical, height);
    m_isInit = true;
}

}  // namespace hex
