/*
 * Works out how many columns and rows a grid needs, reports its size from that and places the
 * children in their cells. CellCounts is the shared step: the size queries and Arrange both go
 * through it, except for the flexible width, which has no known width to fill yet. Children that
 * ignore layout are left out of the counts and the placement alike.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace hex {

int GridLayoutGroup::ChildCount(RectTransform& self) const {
    const Node& node = self.GetNode();
    int n = 0;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        RectTransform* child = node.GetChild(i)->GetComponent<RectTransform>();
        if (child && !LayoutUtility::IgnoresLayout(*child)) ++n;
    }
    return n;
}

void GridLayoutGroup::CellCounts(RectTransform& self, float width, int& columns, int& rows) {
    const int n = ChildCount(self);
    if (mConstraint == Constraint::FixedColumnCount) {
        columns = mConstraintCount;
    } else if (mConstraint == Constraint::FixedRowCount) {
        // Rounds up so that every child has a column: 7 children in 3 rows need 3. The small
        // subtraction keeps float error from turning an exact quotient into one more.
        // SetConstraint keeps the divisor at 1 or more.
        columns = std::max(
            1, static_cast<int>(std::ceil(n / static_cast<float>(mConstraintCount) - 0.001f)));
    } else if (mCellSize.x + mSpacing.x <= 0.0f) {
        columns = std::max(1, n);
    } else {
        // The last column has no spacing after it, so one spacing is added to the width first.
        // With cells of 100, spacing 10, no padding and width 320, 330 / 110 gives 3 columns.
        columns = std::max(
            1, static_cast<int>(std::floor((width - mPadding.Horizontal() + mSpacing.x + 0.001f) /
                                           (mCellSize.x + mSpacing.x))));
    }
    rows = mConstraint == Constraint::FixedRowCount
               ? mConstraintCount
               : std::max(1, static_cast<int>(std::ceil(n / static_cast<float>(columns) - 0.001f)));
}

float GridLayoutGroup::MinSize(RectTransform& self, UiAxis axis) {
    if (axis == UiAxis::Horizontal) {
        int columns = 1;
        // A flexible grid can shrink to a single column; a fixed constraint does not use the
        // width, so 0 is passed.
        if (mConstraint != Constraint::Flexible) {
            int rows;
            CellCounts(self, 0.0f, columns, rows);
        }
        return mPadding.Horizontal() + (mCellSize.x + mSpacing.x) * columns - mSpacing.x;
    }
    return PreferredSize(self, axis);
}

float GridLayoutGroup::PreferredSize(RectTransform& self, UiAxis axis) {
    if (axis == UiAxis::Horizontal) {
        int columns;
        if (mConstraint == Constraint::Flexible) {
            // Aims at a roughly square grid: 7 children give 3 columns, which is 320 wide with
            // cells of 100 and spacing 10.
            columns = std::max(
                1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(ChildCount(self))))));
        } else {
            int rows;
            CellCounts(self, 0.0f, columns, rows);
        }
        return mPadding.Horizontal() + (mCellSize.x + mSpacing.x) * columns - mSpacing.x;
    }
    int columns, rows;
    // The height depends on the current width, so the width must be settled before this is asked.
    CellCounts(self, self.Rect().width, columns, rows);
    return mPadding.Vertical() + (mCellSize.y + mSpacing.y) * rows - mSpacing.y;
}

void GridLayoutGroup::Arrange(RectTransform& self, const UiRect& rect) {
    const int n = ChildCount(self);
    // Also keeps the upper bounds of the clamps below from dropping under 1.
    if (n == 0) return;
    int columns, rows;
    CellCounts(self, rect.width, columns, rows);
    const int perRow = std::max(1, columns);
    // Alignment uses the block really filled, not the nominal grid. Two children in 5 fixed
    // columns count as 2 wide; 4 children in 3 fixed rows get 2 columns and fill only 2 rows.
    const int shownColumns = std::clamp(columns, 1, n);
    const int shownRows = std::clamp(rows, 1, (n + perRow - 1) / perRow);
    const glm::vec2 required(shownColumns * mCellSize.x + (shownColumns - 1) * mSpacing.x,
                             shownRows * mCellSize.y + (shownRows - 1) * mSpacing.y);
    const glm::vec2 start(StartOffset(rect, 0, required.x), StartOffset(rect, 1, required.y));
    const Node& node = self.GetNode();
    // Counts placed children only, so a skipped child leaves no empty cell.
    int i = 0;
    for (std::size_t k = 0; k < node.ChildCount(); ++k) {
        RectTransform* child = node.GetChild(k)->GetComponent<RectTransform>();
        if (!child || LayoutUtility::IgnoresLayout(*child)) continue;
        const int x = i % perRow, y = i / perRow;
        SetChildAlongAxis(*child, 0, start.x + (mCellSize.x + mSpacing.x) * x, mCellSize.x);
        SetChildAlongAxis(*child, 1, start.y + (mCellSize.y + mSpacing.y) * y, mCellSize.y);
        ++i;
    }
}

}  // namespace hex
