#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/ui/LayoutGroup.h"

namespace hex {

// Children in a grid of equal cells (cellSize, spacing), filled row by row from the upper left.
// The column count is fixed (FixedColumnCount), follows from a fixed row count (FixedRowCount),
// or is as many as fit the width (Flexible). The grid as a whole is placed by child alignment.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 CellSize() const { return mCellSize; }
    void SetCellSize(glm::vec2 size) { mCellSize = size; }
    glm::vec2 Spacing() const { return mSpacing; }
    void SetSpacing(glm::vec2 spacing) { mSpacing = spacing; }
    Constraint GetConstraint() const { return mConstraint; }
    void SetConstraint(Constraint c, int count = 2) {
        mConstraint = c;
        mConstraintCount = count < 1 ? 1 : count;
    }

    // Columns and rows the grid has for its current children and width.
    void CellCounts(RectTransform& self, float width, int& columns, int& rows);

    void Arrange(RectTransform& self, const UiRect& rect) override;
    float MinSize(RectTransform& self, UiAxis axis) override;
    float PreferredSize(RectTransform& self, UiAxis axis) override;

private:
    int ChildCount(RectTransform& self) const;

    glm::vec2 mCellSize{100.0f};
    glm::vec2 mSpacing{0.0f};
    Constraint mConstraint = Constraint::Flexible;
    int mConstraintCount = 2;
};

}  // namespace hex
