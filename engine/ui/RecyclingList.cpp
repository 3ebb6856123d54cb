/*
 * Shows a long list with a small pool of row nodes inside a scroll view. Everything leads to Sync,
 * which sizes the content, works out the visible index range, keeps rows whose index is still in
 * it and hands the others to the newly visible indices. It runs after each setting change, from
 * the scroll view's change event and in every LateUpdate. Changes that affect rows set mRebindAll
 * first, which makes Sync bind all shown rows again.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace hex {

void RecyclingList::Setup(ScrollRect* scroll, float rowHeight, CreateFn create, BindFn bind) {
    // The old listener has to go before mScroll is overwritten, as the id in mScrollListener
    // belongs to that scroll view and means something only while mListening is true.
    if (ScrollRect* old = mScroll.Get(); old && mListening)
        old->onValueChanged.RemoveListener(mScrollListener);
    mScroll = scroll;
    // Together with the non-negative spacing this keeps Stride() at 1 or more, so Sync can divide
    // by it.
    mRowHeight = std::max(1.0f, rowHeight);
    mCreate = std::move(create);
    mBind = std::move(bind);
    mListening = false;
    if (scroll) {
        // The callback holds a Ref and checks it on each call, so an event arriving after this
        // component is gone does nothing.
        Ref<RecyclingList> self = this;
        mScrollListener = scroll->onValueChanged.AddListener([self](glm::vec2) {
            if (RecyclingList* list = self.Get()) list->Sync();
        });
        mListening = true;
        if (RectTransform* content = scroll->Content()) {
            // Pinned to the top edge, the content has an anchored y of 0 at the list's start, and
            // y grows as the list scrolls down. Sync and ScrollToIndex rely on this.
            content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            content->SetPivot({0.5f, 1.0f});
        }
    }
    mRebindAll = true;
    Sync();
}

void RecyclingList::OnDestroy() {
    if (ScrollRect* s = mScroll.Get(); s && mListening)
        s->onValueChanged.RemoveListener(mScrollListener);
    mListening = false;
}

void RecyclingList::SetSpacing(float spacing) {
    mSpacing = std::max(0.0f, spacing);
    mRebindAll = true;
    Sync();
}

void RecyclingList::SetPadding(float top, float bottom) {
    mPadTop = std::max(0.0f, top);
    mPadBottom = std::max(0.0f, bottom);
    mRebindAll = true;
    Sync();
}

void RecyclingList::SetCount(int count) {
    mCount = std::max(0, count);
    mRebindAll = true;
    Sync();
}

void RecyclingList::Refresh() {
    mRebindAll = true;
    Sync();
}

void RecyclingList::ScrollToIndex(int index) {
    ScrollRect* scroll = mScroll.Get();
    RectTransform* content = scroll ? scroll->Content() : nullptr;
    RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (!content || !view) return;
    const float total = mPadTop + mPadBottom + mCount * mRowHeight +
                        static_cast<float>(std::max(0, mCount - 1)) * mSpacing;
    const float maxY = std::max(0.0f, total - view->Rect().height);
    // With stride 100, row height 90, top padding 20 and 10 rows, the total is 1010; a view of 450
    // allows at most 560. Index 5 gives 520, while index 8 would give 820 and stops at 560.
    const float y =
        std::clamp(mPadTop + static_cast<float>(std::max(0, index)) * Stride(), 0.0f, maxY);
    scroll->StopMovement();
    content->SetAnchoredPosition({content->AnchoredPosition().x, y});
    Sync();
}

void RecyclingList::LateUpdate() {
    Sync();
}

// Each value is compared before it is set, so a row already in place costs no refresh. The width
// delta of 0 with anchors 0 and 1 makes the row as wide as the content.
void RecyclingList::Place(Node& row, int index) const {
    RectTransform& rt = RectTransform::Of(row);
    const glm::vec2 anchorMin{0.0f, 1.0f}, anchorMax{1.0f, 1.0f}, pivot{0.5f, 1.0f};
    if (rt.AnchorMin() != anchorMin || rt.AnchorMax() != anchorMax)
        rt.SetAnchors(anchorMin, anchorMax);
    if (rt.Pivot() != pivot) rt.SetPivot(pivot);
    const glm::vec2 size{0.0f, mRowHeight};
    if (rt.SizeDelta() != size) rt.SetSizeDelta(size);
    const glm::vec2 pos{0.0f, -(mPadTop + static_cast<float>(index) * Stride())};
    if (rt.AnchoredPosition() != pos) rt.SetAnchoredPosition(pos);
}

void RecyclingList::Sync() {
    ScrollRect* scroll = mScroll.Get();
    RectTransform* content = scroll ? scroll->Content() : nullptr;
    RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (!content || !view) return;

    // 1. The content's height follows the rows.
    const float total = mPadTop + mPadBottom + mCount * mRowHeight +
                        static_cast<float>(std::max(0, mCount - 1)) * mSpacing;
    if (content->SizeDelta().y != total) content->SetSizeDelta({content->SizeDelta().x, total});

    // 2. The shown range: as many rows as can meet the viewport at any scroll offset.
    const float viewHeight = std::max(0.0f, view->Rect().height);
    // The extra row covers one cut off at both ends. With stride 100 and a view of 450 this gives
    // 5 + 1 = 6; scrolled by 250, rows 2 to 7 are shown.
    const int capacity = static_cast<int>(std::ceil(viewHeight / Stride())) + 1;
    const int need = std::min(mCount, capacity);
    const float scrolled = content->AnchoredPosition().y - mPadTop;
    int first = static_cast<int>(std::floor(scrolled / Stride()));
    // Pulling past either end would give indices outside the list; the clamp holds the range at
    // the first or last `need` rows.
    first = std::clamp(first, 0, std::max(0, mCount - need));
    mFirst = first;

    // 3. Row objects: made up to `need`, never destroyed; the surplus hides.
    while (static_cast<int>(mRows.size()) < need && mCreate) {
        Node* row = mCreate(content->GetNode());
        // A failed create ends the attempt for now; the next Sync tries again.
        if (!row) break;
        mRows.push_back({row->Handle(), -1});
    }
    mTaken.assign(static_cast<std::size_t>(std::max(need, 0)), 0);
    mFree.clear();
    // Sorts slots into kept and free. mTaken lets only one slot keep an index. A slot whose node
    // is gone joins neither group.
    for (std::size_t s = 0; s < mRows.size(); ++s) {
        Row& r = mRows[s];
        Node* node = r.node.Get();
        if (!node) {
            r.index = -1;
            continue;
        }
        const bool shown = r.index >= first && r.index < first + need && !mRebindAll &&
                           !mTaken[static_cast<std::size_t>(r.index - first)];
        if (shown) {
            mTaken[static_cast<std::size_t>(r.index - first)] = 1;
        } else {
            r.index = -1;
            mFree.push_back(static_cast<int>(s));
        }
    }
    mRebindAll = false;
    std::size_t nextFree = 0;
    // Fills the gaps from the free slots. When the range moves from 2-7 to 3-8, rows 3 to 7 stay
    // bound and the slot that showed 2 is bound to 8.
    for (int k = 0; k < need; ++k) {
        if (mTaken[static_cast<std::size_t>(k)]) continue;
        if (nextFree >= mFree.size()) break;
        Row& r = mRows[static_cast<std::size_t>(mFree[nextFree++])];
        r.index = first + k;
        Node* node = r.node.Get();
        Place(*node, r.index);
        if (!node->ActiveSelf()) node->SetActive(true);
        if (mBind) mBind(*node, r.index);
    }
    // Slots left without an index are hidden. The handle is read again because the bind callback
    // has run in between.
    for (Row& r : mRows) {
        Node* node = r.node.Get();
        if (!node) continue;
        if (r.index < 0) {
            if (node->ActiveSelf()) node->SetActive(false);
        } else {
            Place(*node, r.index);
        }
    }
}

int RecyclingList::LiveRows() const {
    int n = 0;
    for (const Row& r : mRows) {
        const Node* node = r.node.Get();
        if (node && r.index >= 0 && node->ActiveSelf()) ++n;
    }
    return n;
}

Node* RecyclingList::RowForIndex(int index) const {
    for (const Row& r : mRows) {
        // Free slots hold -1, so a negative index must not match them.
        if (r.index == index && index >= 0) return r.node.Get();
    }
    return nullptr;
}

int RecyclingList::IndexOfRow(const Node& row) const {
    for (const Row& r : mRows) {
        if (r.node == row.Handle()) return r.index;
    }
    return -1;
}

}  // namespace hex
