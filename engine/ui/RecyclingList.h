#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Node;
class ScrollRect;

// A vertical list of `count` rows of one fixed height inside a scroll view, of which only the
// rows that can be seen exist: at most ceil(viewport height / row stride) + 1 row objects, made
// by the create callback under the scroll view's content and reused as the list scrolls. A row
// object is bound (the bind callback fills it for a data index) only when it starts showing a
// different index, or on Refresh. The content's height follows the count.
//
// Rows are anchored across the content's width at the top: row i's top edge is at
// -(paddingTop + i * (rowHeight + spacing)).
class RecyclingList : public Component {
public:
    using CreateFn = std::function<Node*(Node& content)>;
    using BindFn = std::function<void(Node& row, int index)>;

    void Setup(ScrollRect* scroll, float rowHeight, CreateFn create, BindFn bind);
    void SetSpacing(float spacing);
    void SetPadding(float top, float bottom);
    void SetCount(int count);  // rebinds the shown rows
    int Count() const { return mCount; }
    float RowHeight() const { return mRowHeight; }

    void Refresh();                 // rebinds every shown row
    void ScrollToIndex(int index);  // row `index` at the top, as far as the list allows
    void Sync();                    // brings the rows up to date with the scroll position

    int LiveRows() const;                                              // row objects showing a row
    int RowObjects() const { return static_cast<int>(mRows.size()); }  // made so far
    int FirstIndex() const { return mFirst; }  // data index of the first shown row
    Node* RowForIndex(int index) const;        // the object showing `index`, or nullptr
    int IndexOfRow(const Node& row) const;     // -1 when it shows nothing

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Row {
        NodeHandle node;
        int index = -1;
    };
    float Stride() const { return mRowHeight + mSpacing; }
    void Place(Node& row, int index) const;

    Ref<ScrollRect> mScroll;
    float mRowHeight = 100.0f;
    float mSpacing = 0.0f;
    float mPadTop = 0.0f, mPadBottom = 0.0f;
    int mCount = 0;
    int mFirst = 0;
    CreateFn mCreate;
    BindFn mBind;
    std::vector<Row> mRows;
    std::vector<char> mTaken;  // scratch: shown indices already bound
    std::vector<int> mFree;    // scratch: row slots to rebind
    bool mRebindAll = false;
    std::uint32_t mScrollListener = 0;
    bool mListening = false;
};

}  // namespace hex
