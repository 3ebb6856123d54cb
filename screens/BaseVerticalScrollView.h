#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiEvent.h"

namespace hex {

// A row of a recycling list: its record, where its top edge sits in the content (0 at the top,
// negative below) and its scene object.
template <class T>
struct ICellScript {
    NodeHandle node;
    T cellData;
    float top = 0.0f;

    float bottom() const { return top - cellData.height(); }
    Node* GetNode() const { return node.Get(); }
};

// A vertical list of records of any height inside a scroll view that keeps alive only the rows
// that reach into the visible area, plus one: rows leaving the view go back to a pool (at most
// m_PollSize spare objects, the rest are destroyed) and come out again for the records that
// enter it. T provides height() and index (the record's place in the list).
//
// Content coordinates: a row's top is its anchored y under the content's top edge (0 for the
// first record, minus the heights of the records above it for the others); the content's
// anchored y is the scroll position, 0 at the top and growing as the list scrolls down, so the
// visible area spans content y from -scrollY down to -scrollY - viewport height.
//
// Subclasses make the rows (CreateCell, usually through OnGetOrCreateItem) and may give the
// first data (GetData). Rows live under the content node; the list owns them through the scene.
template <class T>
class BaseVerticalScrollView : public Component {
public:
    Template pf_cell;                    // the row template
    Ref<ScrollRect> m_scrollRect;        // the scroll view
    Ref<RectTransform> m_rtContent;      // the scrolled content
    int m_PollSize = 10;                 // most spare row objects kept
    UiEvent<Node&> OnBeforeRecyleEvent;  // a row is about to be recycled

    const std::vector<T>& datas() const { return m_datas; }
    const std::deque<ICellScript<T>>& cells() const { return m_cells; }
    std::size_t PoolCount() const { return m_pools.size(); }
    float TotalHeight() const { return m_totalHeight; }

    // Builds the rows for the data, the row of record `itemIndex` first in view when the list
    // is long enough (or as close to it as the end of the list allows).
    void Init(int itemIndex = 0) {
        // Step 1. Nothing without data.
        ScrollRect* scroll = m_scrollRect.Get();
        RectTransform* content = m_rtContent.Get();
        if (scroll == nullptr || content == nullptr) return;
        Listen();
        if (m_datas.empty()) {
            SetContentHeight(0.0f);
            return;
        }

        // Step 2. The heights: before the wanted record, what fits the viewport, the total.
        RectTransform* viewport = scroll->Viewport();
        m_viewPortSize = viewport != nullptr ? viewport->Size() : scroll->Rect().Size();
        const int count = static_cast<int>(m_datas.size());
        // A record past the end (a place below the board's last row) starts from the top, as
        // the scroll position below does; rows made from the end would leave the view empty.
        if (itemIndex >= count) itemIndex = 0;
        float running = 0.0f, before = 0.0f;
        int visible = 0;
        for (int i = 0; i < count; ++i) {
            const float h = m_datas[static_cast<std::size_t>(i)].height();
            if (i < itemIndex) before += h;
            if (running <= m_viewPortSize.y) ++visible;
            running += h;
        }
        m_totalHeight = running;
        SetContentHeight(std::max(m_totalHeight, m_viewPortSize.y));

        // Step 3. Rows to make: what is visible and one more for the edge.
        const int rows = visible + 1;

        // Steps 4 and 5. The rows from the first record shown, and the scroll position.
        int first = 0;
        if (itemIndex > 0) first = count < rows ? 0 : std::min(itemIndex, count - rows);
        float offset = 0.0f;
        for (int i = 0; i < first; ++i) offset -= m_datas[static_cast<std::size_t>(i)].height();
        for (int i = first; i < count && i < first + rows; ++i) {
            AppendCell(i, offset);
            offset -= m_datas[static_cast<std::size_t>(i)].height();
        }
        float normalized = 1.0f;
        if (itemIndex > 0 && itemIndex < count && m_totalHeight > m_viewPortSize.y)
            normalized = std::clamp(1.0f - before / (m_totalHeight - m_viewPortSize.y), 0.0f, 1.0f);
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(normalized);
        m_lastContentY = content->AnchoredPosition().y;
    }

    // Replaces the data, recycles every row and builds the list again.
    void RefreshBy(std::vector<T> newDataList, int itemIndex) {
        m_datas = std::move(newDataList);
        ClearAll();
        Init(itemIndex);
    }

    // Recycles every row, top first.
    void ClearAll() {
        while (!m_cells.empty()) {
            ICellScript<T> cell = std::move(m_cells.front());
            m_cells.pop_front();
            Recycle(cell);
        }
        m_totalHeight = 0.0f;
    }

protected:
    // The records the list starts with; none unless a subclass has them at hand.
    virtual std::vector<T> GetData() { return {}; }
    // A live row showing `cellData` with its top edge at `offsetHeight`.
    virtual Node* CreateCell(const T& cellData, float offsetHeight) = 0;

    // A spare row object from the pool, or a new one from the template under the content;
    // active either way.
    Node* OnGetOrCreateItem() {
        while (!m_pools.empty()) {
            Node* spare = m_pools.back().Get();
            m_pools.pop_back();
            if (spare == nullptr || spare->IsDestroyRequested()) continue;
            spare->SetActive(true);
            return spare;
        }
        RectTransform* content = m_rtContent.Get();
        if (content == nullptr || !pf_cell.build) return nullptr;
        Node& row = Instantiate(pf_cell, &content->GetNode());
        row.SetActive(true);
        return &row;
    }

    void Awake() override {
        m_datas = GetData();
        Listen();
    }
    void OnDestroy() override {
        if (ScrollRect* scroll = m_scrollRect.Get(); scroll != nullptr && mScrollListener != 0)
            scroll->onValueChanged.RemoveListener(mScrollListener);
    }

    std::vector<T> m_datas;

private:
    // Follows the scroll view's position (once; the view may be set after creation).
    void Listen() {
        ScrollRect* scroll = m_scrollRect.Get();
        if (scroll == nullptr || mScrollListener != 0) return;
        const Ref<BaseVerticalScrollView> self(this);
        mScrollListener = scroll->onValueChanged.AddListener([self](glm::vec2) {
            if (BaseVerticalScrollView* list = self.Get()) list->OnScroll();
        });
    }

    float TopOf(int index) const {
        float top = 0.0f;
        for (int i = 0; i < index; ++i) top -= m_datas[static_cast<std::size_t>(i)].height();
        return top;
    }

    void SetContentHeight(float height) {
        RectTransform* content = m_rtContent.Get();
        glm::vec2 size = content->SizeDelta();
        size.y = height;
        content->SetSizeDelta(size);
    }

    bool MakeCell(int index, float top, ICellScript<T>& out) {
        const T& data = m_datas[static_cast<std::size_t>(index)];
        Node* row = CreateCell(data, top);
        if (row == nullptr) return false;
        out.node = row->Handle();
        out.cellData = data;
        out.top = top;
        return true;
    }
    void AppendCell(int index, float top) {
        ICellScript<T> cell;
        if (MakeCell(index, top, cell)) m_cells.push_back(std::move(cell));
    }
    void PrependCell(int index, float top) {
        ICellScript<T> cell;
        if (MakeCell(index, top, cell)) m_cells.push_front(std::move(cell));
    }

    void Recycle(ICellScript<T>& cell) {
        Node* row = cell.GetNode();
        if (row == nullptr) return;
        OnBeforeRecyleEvent.Invoke(*row);
        if (static_cast<int>(m_pools.size()) >= m_PollSize) {
            row->Destroy();
        } else {
            row->SetActive(false);
            m_pools.push_back(row->Handle());
        }
    }

    // Every change of the scroll position: rows that left the visible area are recycled, and
    // rows are made for the records that reach into it on the side the list moved toward.
    void OnScroll() {
        ScrollRect* scroll = m_scrollRect.Get();
        RectTransform* content = m_rtContent.Get();
        if (scroll == nullptr || content == nullptr || m_cells.empty()) return;
        if (m_totalHeight <= m_viewPortSize.y) return;
        const float y = content->AnchoredPosition().y;
        const float upper = -y;                     // the visible area's top edge
        const float lower = -y - m_viewPortSize.y;  // and its bottom edge
        const int count = static_cast<int>(m_datas.size());

        if (y >= m_lastContentY) {
            // Moving down: rows wholly above the view go, from the front.
            int next = m_cells.back().cellData.index + 1;
            while (!m_cells.empty() && m_cells.front().bottom() >= upper) {
                ICellScript<T> cell = std::move(m_cells.front());
                m_cells.pop_front();
                Recycle(cell);
            }
            if (m_cells.empty()) {
                // A jump past every row: start again at the first record that reaches the view.
                float top = TopOf(next);
                while (next < count &&
                       top - m_datas[static_cast<std::size_t>(next)].height() >= upper) {
                    top -= m_datas[static_cast<std::size_t>(next)].height();
                    ++next;
                }
                if (next < count) AppendCell(next, top);
            }
            while (!m_cells.empty() && lower <= m_cells.back().bottom()) {
                const int index = m_cells.back().cellData.index + 1;
                if (index >= count) break;
                AppendCell(index, m_cells.back().bottom());
            }
        } else {
            // Moving up: rows wholly below the view go, from the back.
            int prev = m_cells.front().cellData.index - 1;
            while (!m_cells.empty() && lower > m_cells.back().top) {
                ICellScript<T> cell = std::move(m_cells.back());
                m_cells.pop_back();
                Recycle(cell);
            }
            if (m_cells.empty()) {
                // Skip the records that still lie below the view, from the bottom up.
                while (prev >= 0 && lower > TopOf(prev)) --prev;
                if (prev >= 0) AppendCell(prev, TopOf(prev));
            }
            while (!m_cells.empty() && upper >= m_cells.front().top) {
                const int index = m_cells.front().cellData.index - 1;
                if (index < 0) break;
                PrependCell(
                    index, m_cells.front().top + m_datas[static_cast<std::size_t>(index)].height());
            }
        }
        m_lastContentY = y;
    }

    std::vector<NodeHandle> m_pools;  // spare rows, inactive; the last pushed comes out first
    glm::vec2 m_viewPortSize{0.0f};
    std::deque<ICellScript<T>> m_cells;  // rows alive, top first
    float m_totalHeight = 0.0f;
    float m_lastContentY = 0.0f;
    UiEvent<glm::vec2>::Id mScrollListener = 0;
};

}  // namespace hex
