// The board's place on a 540 x 960 screen: every shipped level's board fills the free area
// between the in-game display and the selector row, by width or by height, covers a good part
// of the screen and stays clear of the display, the row and the prop bar. Layout maths over the
// display as built, without drawing a board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/GameTemplates.h"
#include "gameplay/HexInfoLayer.h"
#include "level/LevelData.h"
#include "level/TextResource.h"
#include "runtime/BoardComposition.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

class BoardCompositionTest : public ::testing::Test {
protected:
    BoardCompositionTest() {
        RegisterGameTemplates();
        Node& canvas = Ui::CreateRect(*h.GetScene().CreateNode("Root"), "Canvas").GetNode();
        canvas.AddComponent<Canvas>();
        mInfo = Instantiate(GameTemplates::kInfoLayer, &canvas)->GetComponent<HexInfoLayer>();
        h.StepFrames(1);
    }
    BoardFreeArea Area(const TargetInfo& target) {
        BoardFreeArea area;
        EXPECT_TRUE(mInfo->GetBoardFreeArea(target, area));
        return area;
    }

    testing::Harness h;
    HexInfoLayer* mInfo = nullptr;
};

// The free area starts under the rows the display shows: one target row, or two.
TEST_F(BoardCompositionTest, FreeAreaStartsUnderTheTargetRows) {
    const BoardFreeArea score = Area({30, 0, 0});
    const BoardFreeArea ice = Area({0, 3, 0});
    const BoardFreeArea both = Area({30, 0, 2});
    EXPECT_EQ(score.screen, glm::vec2(540.0f, 960.0f));
    EXPECT_FLOAT_EQ(score.canvasScale, 0.75f);
    EXPECT_GT(both.top, score.top + 40.0f);
    EXPECT_GT(both.top, ice.top + 40.0f);
    // The bottom is the prop bar's top, whatever the targets.
    Node* bar = mInfo->m_rtPropParent.Get();
    glm::vec2 barMin, barMax;
    RectTransform::Of(*bar).ScreenBounds(barMin, barMax);
    EXPECT_NEAR(score.bottom, barMin.y - 14.0f * 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(both.bottom, score.bottom);
    EXPECT_NEAR(score.right - score.left, 540.0f - 2 * 14.0f * 0.75f, 0.01f);

    // While a prop is in use the blocks are out of the way; the area stays where they rest.
    mInfo->MoveOutScreen();
    h.StepSeconds(1.0);
    RectTransform::Of(*bar).ScreenBounds(barMin, barMax);
    ASSERT_GT(barMin.y, score.bottom + 100.0f);
    const BoardFreeArea out = Area({30, 0, 2});
    EXPECT_NEAR(out.top, both.top, 0.01f);
    EXPECT_NEAR(out.bottom, both.bottom, 0.01f);
}

TEST_F(BoardCompositionTest, EveryShippedLevelFillsTheFreeAreaClearOfDisplayAndRow) {
    FolderTextResources files(HEX_DATA_DIR);
    std::vector<float> coverage, span;
    for (int level = 1; level <= kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelData data;
        std::string error;
        ASSERT_TRUE(LoadLevelFile(files, level, data, error)) << error;
        const BoardFreeArea area = Area(data.target);
        BoardLayout l;
        ASSERT_TRUE(ComposeBoard(area, SilhouetteOf(CalculateLevelBounds(data)), l));
        // Clear of the display, the sides and the row; the row clear of the prop bar.
        EXPECT_GE(l.boardTop, area.top - 0.01f);
        EXPECT_GE(l.boardLeft, area.left - 0.01f);
        EXPECT_LE(l.boardRight, area.right + 0.01f);
        EXPECT_LT(l.boardBottom, l.trayTop);
        EXPECT_LE(l.trayY + composition::TrayBelow() * l.pixelsPerUnit, area.bottom + 0.01f);
        // The cells (without the heaps allowed on the far row) against the free area between
        // the display and the row, and against the screen.
        const float cellsTop =
            l.boardTop + composition::kHeapAllowance * composition::kCosPitch * l.pixelsPerUnit;
        const float width = l.boardRight - l.boardLeft, height = l.boardBottom - cellsTop;
        const float fill =
            std::max(width / (area.right - area.left), height / (l.trayTop - area.top));
        const float covered = width * height / (area.screen.x * area.screen.y);
        EXPECT_GE(fill, 0.9f);
        EXPECT_GE(covered, 0.25f);
        span.push_back(fill);
        coverage.push_back(covered);
    }
    std::sort(coverage.begin(), coverage.end());
    std::sort(span.begin(), span.end());
    RecordProperty("coverage_min", std::to_string(coverage.front()));
    RecordProperty("coverage_median", std::to_string(coverage[coverage.size() / 2]));
    RecordProperty("span_min", std::to_string(span.front()));
}

// A wide free area with little height: the board fits by height, centred across; a cell is
// never drawn wider than the cap, so a tiny board does not swell.
TEST_F(BoardCompositionTest, FitsByTheTighterSideAndCapsTheZoom) {
    BoardFreeArea area;
    area.left = 0, area.right = 1000, area.top = 100, area.bottom = 500;
    area.screen = {1000.0f, 600.0f};
    area.canvasScale = 1.0f;
    const BoardSilhouette board{2.0f, 2.0f, 1.5f, 1.0f};
    BoardLayout l;
    ASSERT_TRUE(ComposeBoard(area, board, l));
    const float column = board.Height() + composition::TrayAbove() + composition::TrayBelow();
    EXPECT_NEAR(l.pixelsPerUnit, (400.0f - composition::kTrayGap) / column, 1e-3f);
    EXPECT_NEAR(l.orthographicSize, 600.0f / (2 * l.pixelsPerUnit), 1e-4f);
    EXPECT_NEAR(l.boardCentre.x, 500.0f, 1e-3f);
    EXPECT_NEAR(l.boardTop, 100.0f, 1e-3f);
    EXPECT_NEAR(l.trayY + composition::TrayBelow() * l.pixelsPerUnit, 500.0f, 1e-2f);

    const BoardSilhouette tiny{0.5f, 0.5f, 0.4f, 0.4f};
    ASSERT_TRUE(ComposeBoard(area, tiny, l));
    EXPECT_FLOAT_EQ(l.pixelsPerUnit, composition::kMaxCellCanvas);
    // The spare height is shared above the board and below the row.
    const float used = l.trayY + composition::TrayBelow() * l.pixelsPerUnit - l.boardTop;
    EXPECT_NEAR(l.boardTop - 100.0f, 500.0f - (l.boardTop + used), 1e-2f);

    area.bottom = area.top + composition::kTrayGap * 0.5f;  // no room at all
    EXPECT_FALSE(ComposeBoard(area, board, l));
}

// A turned board under a fixed focus: the view widens until every edge is inside its bound.
TEST_F(BoardCompositionTest, TurnedBoardFitsAroundAFixedFocus) {
    BoardFreeArea area;
    area.left = 0, area.right = 400, area.top = 100, area.bottom = 700;
    area.screen = {400.0f, 800.0f};
    const BoardSilhouette board{3.0f, 1.0f, 2.0f, 1.0f};
    // Centre 1 unit above the screen centre: the top is the tightest bound (300 px for 3 units).
    const float ppu = FitTurnedBoard(area, 600.0f, board, {0.0f, 1.0f});
    EXPECT_NEAR(ppu, std::min({300.0f / 3.0f, 200.0f / 3.0f, 200.0f / 1.0f}), 1e-3f);
    EXPECT_FLOAT_EQ(FitTurnedBoard(area, 600.0f, BoardSilhouette{}, {0.0f, 0.0f}), 0.0f);
}

}  // namespace
}  // namespace hex
