#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Node;

// Shows one of its node's direct children at a time (the pages of a tab bar). The children are
// collected in order when the component wakes; setting TargetIdx hides them all, shows the
// chosen one and tells the listener. Lives on its node, configured by the screen template.
class SwitchTab : public Component {
public:
    using IndexChanged = std::function<void(Node& shown)>;

    int TargetIdx() const { return m_targetIdx; }
    // An index past the last child (or below 0) shows child 0. Without children only the index
    // is kept.
    void SetTargetIdx(int value);
    void AddAction(IndexChanged onIndexChange) {
        mOnIndexChange = std::move(onIndexChange);
    }  // replaces
    std::size_t ChildCount() const { return m_trChilden.size(); }

    int m_targetIdx = 0;

protected:
    void Awake() override;
    void OnDestroy() override { mOnIndexChange = nullptr; }

private:
    std::vector<NodeHandle> m_trChilden;
    IndexChanged mOnIndexChange;
};

}  // namespace hex
