/*
 * Shows a long list through a few row objects, placing each by its data row, counted from the
 * content's top. Once toTargetIdx has centred the view, mItems[i] stands for data row m_movecount
 * + i, and OnScrollChanged keeps that true by changing the order of mItems and the count together.
 * InitList builds the objects, RefreshAllItems refills them after m_ListData changes, and
 * DestoryList drops everything. UpdateFloat runs after movements to show or hide the pinned copy,
 * which is kept outside mItems and so is never recycled.
 */
#include "screens/ScrollListUI.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/log/MyLog.h"

namespace hex {

// A scroll rect assigned beforehand is kept; otherwise the one on this node is used.
void ScrollListUI::Awake() {
    if (BaseScrollRect.Get() == nullptr) BaseScrollRect = GetNode().GetComponent<ScrollRect>();
    if (ScrollRect* scroll = BaseScrollRect.Get()) {
        scroll->SetHorizontal(false);
        scroll->SetVertical(true);
    }
}

// mListening keeps a second enable from adding a second listener. The callback looks the list up
// again through its Ref, so it does nothing once the list is gone or disabled.
void ScrollListUI::OnEnable() {
    ScrollRect* scroll = BaseScrollRect.Get();
    if (scroll == nullptr || mListening) return;
    mListening = true;
    const Ref<ScrollListUI> self(this);
    mListener = scroll->onValueChanged.AddListener([self](glm::vec2) {
        if (ScrollListUI* list = self.Get(); list != nullptr && list->mListening)
            list->OnScrollChanged();
    });
}

void ScrollListUI::OnDisable() {
    if (!mListening) return;
    mListening = false;
    if (ScrollRect* scroll = BaseScrollRect.Get()) scroll->onValueChanged.RemoveListener(mListener);
}

RectTransform* ScrollListUI::Content() const {
    ScrollRect* scroll = BaseScrollRect.Get();
    return scroll != nullptr ? scroll->Content() : nullptr;
}

float ScrollListUI::ViewportHeight() const {
    ScrollRect* scroll = BaseScrollRect.Get();
    if (scroll == nullptr) return 0.0f;
    RectTransform* view = scroll->Viewport();
    return view != nullptr ? view->Size().y : 0.0f;
}

// n rows have n - 1 gaps, hence one m_sibling_distance is taken off: 10 rows of 170 with gaps of 3
// make 1727 plus the two margins.
float ScrollListUI::ContentHeight() const {
    const int n = static_cast<int>(m_ListData.size());
    if (n == 0) return 0.0f;
    return RowStep() * static_cast<float>(n) - m_sibling_distance + m_top_effset + m_bottom_effset;
}

void ScrollListUI::ResizeContent() {
    if (RectTransform* content = Content()) {
        content->SetSizeDelta(
            {content->SizeDelta().x, m_ListData.empty() ? 0.0f : ContentHeight()});
    }
}

// Anchors and pivot sit at the top centre, which Assign relies on when it uses negative y as the
// distance below the content's top. Null without a content or a row template.
Node* ScrollListUI::MakeItem() {
    RectTransform* content = Content();
    if (content == nullptr || !m_item_clone.build) return nullptr;
    Node& item = Instantiate(m_item_clone, &content->GetNode());
    RectTransform& rect = RectTransform::Of(item);
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    item.SetActive(true);
    return &item;
}

// The position follows from the data row alone, so changing the order of mItems moves nothing on
// screen by itself. With a step of 173 and no top margin, row 2 lies at y = -346. A row outside
// the data leaves the object untouched.
void ScrollListUI::Assign(Node& item, int dataRow) {
    if (dataRow < 0 || dataRow >= static_cast<int>(m_ListData.size())) return;
    const auto& record = m_ListData[static_cast<std::size_t>(dataRow)];
    RectTransform::Of(item).SetAnchoredPosition(
        {0.0f, -(RowStep() * static_cast<float>(dataRow)) - m_top_effset});
    if (record->onUpdate) record->onUpdate(item);
    item.SetName(record->rankIndexStr);
}

void ScrollListUI::InitList(Records listParams, int target_rankindex, bool reverse,
                            bool floatflow) {
    if (reverse) std::reverse(listParams.begin(), listParams.end());
    m_ListData = std::move(listParams);
    m_reverseOrder = reverse;
    m_floatFlow = floatflow;
    m_movecount = 0;
    const int n = static_cast<int>(m_ListData.size());
    if (!m_item_clone.build || Content() == nullptr || n == 0) {
        if (Debug) MyLog::Info("====> ScrollListUI.InitList: no row template or no data");
        return;
    }
    // Rows are built only with at least m_item_count records, so each object made below has a
    // record to show.
    if (n < target_rankindex || n < m_item_count) return;

    for (const NodeHandle& h : mItems)
        if (Node* item = h.Get()) item->Destroy();
    mItems.clear();
    ResizeContent();
    for (int i = 0; i < m_item_count; ++i) {
        Node* item = MakeItem();
        if (item == nullptr) break;
        Assign(*item, i);
        mItems.push_back(item->Handle());
    }
    toTargetIdx(target_rankindex);
}

// The target is 1-based, unlike the row passed to Assign. A reversed list mirrors it: target 1 of
// 100 becomes a = 100, the bottom row with index 99. When all rows fit in the view there is
// nothing to scroll and the position stays.
void ScrollListUI::toTargetIdx(int target) {
    const int n = static_cast<int>(m_ListData.size());
    RectTransform* content = Content();
    if (content == nullptr || n == 0) return;
    int a = target < 0 ? 0 : std::min(target, n);
    if (m_reverseOrder) a = n - a + 1;
    const float viewH = ViewportHeight();
    const float contentH = ContentHeight();
    if (contentH <= viewH) return;

    // Puts the middle of row a (index a - 1) at the middle of the view. With height 170, gap 3,
    // view 1000, no margin and a = 50: 8650 - 500 - 88 = 8062, and that row's middle is at 8562.
    float y = RowStep() * static_cast<float>(a) + m_top_effset - viewH / 2.0f -
              (m_item_height / 2.0f + m_sibling_distance);
    // Kept inside the scroll range, so the view opens at rest instead of springing back.
    y = std::clamp(y, 0.0f, contentH - viewH);
    if (ScrollRect* scroll = BaseScrollRect.Get()) scroll->StopMovement();
    content->SetAnchoredPosition({content->AnchoredPosition().x, y});
    mLastContentY = y;

    const int count = static_cast<int>(mItems.size());
    // The objects are spread around the target, and near the end of the data the ones not needed
    // below go above. With 100 records and 10 objects, a = 50 fills rows 45 to 54, and a = 100
    // fills rows 90 to 99.
    const int below = std::min(n - a, count / 2);
    const int above = std::min(a, count - below);
    int last = -1;
    for (int i = 0; i < above + below && i < count; ++i) {
        Node* item = mItems[static_cast<std::size_t>(i)].Get();
        const int row = a - above + i;
        if (item != nullptr && row >= 0 && row < n) {
            Assign(*item, row);
            last = row;
        }
    }
    // The data row of the first object, as recycling expects it: last = 54 with 10 objects gives
    // 45.
    m_movecount = std::max(last + 1 - count, 0);
    UpdateFloat();
}

void ScrollListUI::OnScrollChanged() {
    RectTransform* content = Content();
    ScrollRect* scroll = BaseScrollRect.Get();
    if (content == nullptr || scroll == nullptr) return;
    // The direction of the last movement: content going up means the finger went up.
    const float y = content->AnchoredPosition().y;
    if (y > mLastContentY)
        m_isToUp = true;
    else if (y < mLastContentY)
        m_isToUp = false;
    mLastContentY = y;

    const int n = static_cast<int>(m_ListData.size());
    const float viewH = ViewportHeight();
    const float contentH = ContentHeight();
    const int count = static_cast<int>(mItems.size());
    if (viewH < contentH && count > 0) {
        // How far the view has scrolled from the top; a normalized position of 1 means the top.
        const float d = (1.0f - scroll->VerticalNormalizedPosition()) * (contentH - viewH);
        // The top edge of the second object's row; past it the first object is completely out of
        // view. With a step of 173, no margin and m_movecount 0 this is 173, and after one move
        // 346.
        const float threshold = m_top_effset + RowStep() * static_cast<float>(m_movecount + 1);
        if (m_isToUp && d > threshold && count + m_movecount < n) {
            NodeHandle first = mItems.front();
            mItems.erase(mItems.begin());
            mItems.push_back(first);
            // Takes the row just below the last object, so this must run before the count goes up.
            // The way back lowers the count first, because the new first row is then m_movecount
            // itself.
            if (Node* item = first.Get()) Assign(*item, count + m_movecount);
            ++m_movecount;
            ++mMoves;
        } else if (!m_isToUp && d < threshold && m_movecount > 0) {
            --m_movecount;
            NodeHandle last = mItems.back();
            mItems.pop_back();
            mItems.insert(mItems.begin(), last);
            if (Node* item = last.Get()) Assign(*item, m_movecount);
            ++mMoves;
        }
    }
    UpdateFloat();
}

// Starts over from data row 0 and also works with fewer records than m_item_count: lost objects
// are made again, surplus ones destroyed. A reversed list then goes to target 1 at its bottom, a
// plain one to its top.
void ScrollListUI::RefreshAllItems() {
    m_movecount = 0;
    ResizeContent();
    const int n = static_cast<int>(m_ListData.size());
    const int want = std::min(m_item_count, n);
    for (int i = 0; i < want; ++i) {
        if (static_cast<int>(mItems.size()) <= i ||
            mItems[static_cast<std::size_t>(i)].Get() == nullptr) {
            Node* item = MakeItem();
            if (item == nullptr) break;
            if (static_cast<int>(mItems.size()) <= i)
                mItems.push_back(item->Handle());
            else
                mItems[static_cast<std::size_t>(i)] = item->Handle();
        }
        if (Node* item = mItems[static_cast<std::size_t>(i)].Get()) Assign(*item, i);
    }
    while (static_cast<int>(mItems.size()) > want) {
        if (Node* item = mItems.back().Get()) item->Destroy();
        mItems.pop_back();
    }
    if (m_reverseOrder) {
        toTargetIdx(1);
    } else if (RectTransform* content = Content()) {
        content->SetAnchoredPosition({content->AnchoredPosition().x, 0.0f});
        mLastContentY = 0.0f;
    }
}

void ScrollListUI::DestoryList() {
    for (const NodeHandle& h : mItems)
        if (Node* item = h.Get()) item->Destroy();
    mItems.clear();
    // The pinned copies hang under their holders and not in mItems, so they need their own
    // cleanup.
    for (NodeHandle* copy : {&mFloatCopyTop, &mFloatCopyBottom}) {
        if (Node* c = copy->Get()) c->Destroy();
        *copy = {};
    }
    m_ListData.clear();
    m_movecount = 0;
    if (RectTransform* content = Content()) content->SetSizeDelta({content->SizeDelta().x, 0.0f});
}

void ScrollListUI::SetFloatFlowIdx(int value) {
    const int n = static_cast<int>(m_ListData.size());
    if (n == 0) {
        m_float_idx = -1;
        return;
    }
    // In a reversed list rank 1 of 100 gives row 99; in plain order the value is the row index
    // itself. The clamp keeps the index inside the data.
    m_float_idx = std::clamp(m_reverseOrder ? n - value : value, 0, n - 1);
    UpdateFloat();
}

// The pinned row: a copy in the top holder while it lies above the view, in the bottom holder
// while below, none while it is in view.
void ScrollListUI::UpdateFloat() {
    if (!m_floatFlow || m_float_idx < 0 || m_float_idx >= static_cast<int>(m_ListData.size()))
        return;
    RectTransform* content = Content();
    if (content == nullptr) return;
    const float d = content->AnchoredPosition().y;
    const float rowTop = m_top_effset + RowStep() * static_cast<float>(m_float_idx);
    // With row 20, step 173, height 170, view 1000 and no margin, rowTop is 3460: the row counts
    // as above from d = 3630 on and as below up to d = 2460.
    const bool aboveView = rowTop + m_item_height <= d;
    const bool belowView = rowTop >= d + ViewportHeight();
    auto show = [&](NodeHandle holder, NodeHandle& copy, bool on) {
        Node* h = holder.Get();
        if (h == nullptr) return;
        h->SetActive(on);
        if (!on) return;
        // The copy is made at first need and kept while hidden; each later showing only refills
        // it.
        if (copy.Get() == nullptr && m_item_clone.build) {
            Node& made = Instantiate(m_item_clone, h);
            made.SetActive(true);
            copy = made.Handle();
        }
        if (Node* c = copy.Get()) {
            const auto& record = m_ListData[static_cast<std::size_t>(m_float_idx)];
            if (record->onUpdate) record->onUpdate(*c);
            c->SetName(record->rankIndexStr);
            RectTransform::Of(*c).SetAnchoredPosition({0.0f, 0.0f});
        }
    };
    show(m_float_top, mFloatCopyTop, aboveView);
    show(m_float_bottom, mFloatCopyBottom, belowView);
}

}  // namespace hex
