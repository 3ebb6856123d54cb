/*
 * Collects handles to the node's children once, then keeps one of them active by index.
 */
#include "screens/SwitchTab.h"

#include "engine/scene/Node.h"

namespace hex {

void SwitchTab::Awake() {
    Node& node = GetNode();
    m_trChilden.clear();
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        m_trChilden.push_back(node.GetChild(i)->Handle());
}

void SwitchTab::SetTargetIdx(int value) {
    const int count = static_cast<int>(m_trChilden.size());
    // With 3 children, 2 stays 2, while 3 and -1 become 0. Without children every value becomes 0.
    m_targetIdx = value < 0 || value > count - 1 ? 0 : value;
    if (count == 0) return;
    for (const NodeHandle& child : m_trChilden)
        if (Node* n = child.Get()) n->SetActive(false);
    Node* shown = m_trChilden[static_cast<std::size_t>(m_targetIdx)].Get();
    if (!shown) return;
    shown->SetActive(true);
    if (mOnIndexChange) mOnIndexChange(*shown);
}

}  // namespace hex
