#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Template.h"
#include "screens/ScrollListParam.h"

namespace hex {

class RectTransform;
class ScrollRect;

// A vertical list that recycles a fixed number of row objects (m_item_count) over any number of
// data rows: as the view scrolls, the row object leaving at one edge is moved to the other and
// refilled, one per change of the scroll position. Optionally reversed (the last record at the
// top) and with one pinned row shown at the edge while it is scrolled out of view.
//
// Lives on the node of its ScrollRect (BaseScrollRect), whose content holds the row objects.
class ScrollListUI : public Component {
public:
    using Records = std::vector<std::shared_ptr<ScrollListParam::ScrollBaseParam>>;

    bool Debug = true;
    Ref<ScrollRect> BaseScrollRect;
    Records m_ListData;
    int m_movecount = 0;
    bool m_isToUp = true;
    bool m_reverseOrder = false;
    bool m_floatFlow = false;
    NodeHandle m_float_top, m_float_bottom;
    int m_item_count = 10;
    float m_sibling_distance = 3.0f;
    Template m_item_clone;  // the row; its root's rectangle gives the row height
    float m_item_height = 0.0f;
    float m_top_effset = 0.0f, m_bottom_effset = 0.0f;
    int m_float_idx = -1;

    void InitList(Records listParams, int target_rankindex = 1, bool reverse = false,
                  bool floatflow = false);
    void ScrollToIndex(int idx) { toTargetIdx(idx); }
    void RefreshAllItems();
    void DestoryList();
    void SetFloatFlowIdx(int value);

    // The row objects in list order (first = the top one).
    const std::vector<NodeHandle>& Items() const { return mItems; }
    int MovesSoFar() const { return mMoves; }  // row objects moved by scrolling, for tests
    float RowStep() const { return m_item_height + m_sibling_distance; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void toTargetIdx(int target);
    void OnScrollChanged();
    void UpdateFloat();
    Node* MakeItem();
    void Assign(Node& item, int dataRow);
    void ResizeContent();
    RectTransform* Content() const;
    float ViewportHeight() const;
    float ContentHeight() const;

    std::vector<NodeHandle> mItems;
    NodeHandle mFloatCopyTop, mFloatCopyBottom;
    float mLastContentY = 0.0f;
    int mMoves = 0;
    bool mListening = false;
    std::uint32_t mListener = 0;
};

}  // namespace hex
