/*
 * Checks where row, column and grid layouts place their children, and how content fitters size a
 * rectangle. Each test puts a layout component on a box, adds children, runs the canvas's layout
 * pass and compares the resulting rectangles with sums worked out by hand. Positions are in the
 * parent's space with y growing upwards, so rows are stacked from the top edge down and a
 * rectangle's y is its bottom. Layout settings changed during a test take another pass before they
 * are compared.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

// A child's rectangle in its parent's space: left, bottom, width, height.
UiRect InParent(RectTransform& child) {
    // Rect() is measured from the child's own origin, so the node's position must be added. With a
    // centred pivot, a 50-wide child at x = -215 has its rectangle start at -25, giving a left
    // edge of -240.
    const UiRect r = child.Rect();
    const glm::vec2 p(child.GetNode().LocalPosition());
    return {p.x + r.x, p.y + r.y, r.width, r.height};
}

void ExpectRect(const UiRect& a, const UiRect& e) {
    EXPECT_NEAR(a.x, e.x, 1e-3f);
    EXPECT_NEAR(a.y, e.y, 1e-3f);
    EXPECT_NEAR(a.width, e.width, 1e-3f);
    EXPECT_NEAR(a.height, e.height, 1e-3f);
}

// Members are built in order, each from the one before: the scene, the canvas in it, the box on
// the canvas.
class LayoutGroupTest : public ::testing::Test {
protected:
    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    // 500 x 100, centred: its rectangle runs from (-250, -50) to (250, 50).
    RectTransform& box = Ui::CreateRect(canvas.GetNode(), "Box", {500, 100});

    // Children are laid out in the order of these calls, so reordering the calls changes the
    // expected positions.
    RectTransform& Child(glm::vec2 size) { return Ui::CreateRect(box.GetNode(), "c", size); }
};

TEST_F(LayoutGroupTest, HorizontalRowWithPaddingSpacingAndAlignment) {
    auto* row = box.GetNode().AddComponent<HorizontalLayoutGroup>();
    // The values are left, right, top, bottom. The unequal left and right amounts make a swapped
    // side visible.
    row->SetPadding({10, 20, 5, 5});
    row->SetSpacing(10);
    RectTransform& a = Child({50, 30});
    RectTransform& b = Child({100, 40});
    // At 999 wide, this child would shift c and spoil the preferred width if it were counted.
    RectTransform& hidden = Child({999, 10});
    RectTransform& c = Child({60, 20});
    hidden.GetNode().SetActive(false);  // inactive children take no room

    struct Case {
        const char* name;
        TextAnchor align;
        float firstLeft;  // left edge of the first child
        // With 5 of padding, an upper row has its top at 50 - 5 = 45. A lower row rests on -45, so
        // the top of this child is at -15.
        float topOfA;     // top edge of the 30-high child
    };
    // Row width 50 + 100 + 60 + 2 * 10 = 230 of 470 inside the padding.
    const Case cases[] = {
        {"middle left", TextAnchor::MiddleLeft, -240, 15},
        {"upper center", TextAnchor::UpperCenter, -250 + 10 + (470 - 230) * 0.5f, 45},
        {"lower right", TextAnchor::LowerRight, 250 - 20 - 230, -15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        row->SetChildAlignment(k.align);
        canvas.UpdateLayout();
        ExpectRect(InParent(a), {k.firstLeft, k.topOfA - 30, 50, 30});
        // The offsets are the widths and gaps before each child: 50 + 10 = 60 for b, then 60 + 100
        // + 10 = 170 for c.
        EXPECT_NEAR(InParent(b).x, k.firstLeft + 60, 1e-3f);
        EXPECT_NEAR(InParent(c).x, k.firstLeft + 170, 1e-3f);
    }
    EXPECT_NEAR(row->PreferredSize(box, UiAxis::Horizontal), 30 + 230, 1e-3f);
    // Across the row the tallest child counts, not the sum: 40 plus the padding of 5 + 5.
    EXPECT_NEAR(row->PreferredSize(box, UiAxis::Vertical), 10 + 40, 1e-3f);
}

TEST_F(LayoutGroupTest, VerticalColumnControllingSizes) {
    box.SetSizeDelta({200, 400});  // (-100, -200) to (100, 200)
    auto* column = box.GetNode().AddComponent<VerticalLayoutGroup>();
    column->SetPadding({10, 10, 20, 20});
    column->SetSpacing(5);
    // With width controlled and expanded, the children's own 1 x 1 size gives way to the inner
    // width, 200 - 10 - 10 = 180.
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = true;
    RectTransform& fixed = Child({1, 1});
    auto* fixedLayout = fixed.GetNode().AddComponent<LayoutElement>();
    fixedLayout->preferredHeight = 50;
    RectTransform& grow = Child({1, 1});
    auto* growLayout = grow.GetNode().AddComponent<LayoutElement>();
    growLayout->preferredHeight = 40;
    growLayout->flexibleHeight = 1;
    RectTransform& ignored = Child({30, 30});
    // An ignored child takes neither a place nor a gap in the column, which is why the height sum
    // below has one spacing only.
    ignored.GetNode().AddComponent<LayoutElement>()->ignoreLayout = true;
    ignored.SetAnchoredPosition({7, 8});
    canvas.UpdateLayout();

    // Inner height 400 - 40 = 360; 50 + 5 + 40 = 95 preferred; the flexible child takes the rest.
    ExpectRect(InParent(fixed), {-90, 200 - 20 - 50, 180, 50});
    // The second child starts 5 below the first, at 125, and its 305 of height brings it down to
    // the bottom padding at -180.
    ExpectRect(InParent(grow), {-90, -200 + 20, 180, 360 - 55});
    EXPECT_NEAR(ignored.AnchoredPosition().x, 7, 1e-3f);  // left where it was
    EXPECT_NEAR(ignored.Size().x, 30, 1e-3f);
}

TEST_F(LayoutGroupTest, GridFillsRowsAndFitsColumnsToTheWidth) {
    box.SetSizeDelta({340, 200});  // (-170, -100) to (170, 100)
    auto* grid = box.GetNode().AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 10});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Child({1, 1}));
    canvas.UpdateLayout();
    int columns = 0, rows = 0;
    grid->CellCounts(box, 340, columns, rows);
    // Three cells and two gaps take 320 of 340; a fourth would need 430. Five cells then need a
    // second, partly filled row.
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    ExpectRect(InParent(*cells[0]), {-170, 50, 100, 50});
    ExpectRect(InParent(*cells[2]), {-170 + 220, 50, 100, 50});
    // Index 4 is row 1, column 1: one 110 step to the right, with its bottom at 100 - 50 - 10 - 50
    // = -10.
    ExpectRect(InParent(*cells[4]), {-170 + 110, -10, 100, 50});
    EXPECT_NEAR(grid->PreferredSize(box, UiAxis::Vertical), 110, 1e-3f);

    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    grid->SetChildAlignment(TextAnchor::UpperCenter);
    canvas.UpdateLayout();
    // Two columns of 210 centred in 340: they start at -170 + 65.
    ExpectRect(InParent(*cells[3]), {-105 + 110, -10, 100, 50});
    // The fifth cell now begins a third row, with its bottom at 100 - 2 * 60 - 50 = -70. It stays
    // in the left column: the block is centred as a whole, not the short row by itself.
    ExpectRect(InParent(*cells[4]), {-105, -70, 100, 50});
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsWithItsChildrenAndText) {
    RectTransform& list = Ui::CreateRect(box.GetNode(), "List", {300, 10});
    list.SetAnchors({0.5f, 1}, {0.5f, 1});
    // Anchor and pivot both sit at the top, so a change of height moves the bottom edge and leaves
    // the top in place.
    list.SetPivot({0.5f, 1});
    auto* column = list.GetNode().AddComponent<VerticalLayoutGroup>();
    column->SetPadding({0, 0, 4, 6});
    column->SetSpacing(3);
    list.GetNode().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 4; ++i) Ui::CreateRect(list.GetNode(), "row", {300, 25});
    canvas.UpdateLayout();
    // Padding, four rows and three gaps make 4 + 6 + 100 + 9 = 119, replacing the initial height
    // of 10.
    EXPECT_NEAR(list.Size().y, 4 + 6 + 4 * 25 + 3 * 3, 1e-3f);

    // A label that fits its text: 20 px font, 10 px per Latin letter at scale 1.
    Text& label = Ui::CreateText(box.GetNode(), "Label", "hello", 20, {10, 10});
    auto* fit = label.GetNode().AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    canvas.UpdateLayout();
    // Five letters at 10 px give 50; the single line is 25 high for a 20 px font. Both differ from
    // the 10 x 10 the label was created with, so an idle fitter would fail.
    EXPECT_NEAR(label.Rect().Size().x, 50, 1e-3f);
    EXPECT_NEAR(label.Rect().Size().y, 25, 1e-3f);
}

}  // namespace
}  // namespace hex
