#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

// A list of 100 rows of 100 units in a viewport of 500 x 500 at the canvas centre.
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        scroll = &Ui::CreateScrollView(canvas.GetNode(), "List", {500, 500});
        list = scroll->GetNode().AddComponent<RecyclingList>();
        list->Setup(
            scroll, 100,
            [this](Node& content) {
                ++created;
                Button& row =
                    Ui::CreateButton(content, "Row", {500, 100}, {}, glm::vec4(1.0f), "-");
                row.onClick.AddListener([this, node = row.GetNode().Handle()] {
                    clicked = list->IndexOfRow(*node.Get());
                });
                return &row.GetNode();
            },
            [this](Node& row, int index) {
                ++binds;
                bound[row.Handle().index] = index;
                row.Find("Text")->GetComponent<Text>()->SetText(std::to_string(index));
            });
        list->SetCount(100);
    }

    float ContentY() const { return scroll->Content()->AnchoredPosition().y; }
    // Every shown row object is bound to the index it shows, at that index's place.
    void ExpectRowsFollow() {
        EXPECT_LE(list->LiveRows(), 6);
        for (int i = list->FirstIndex(); i < list->FirstIndex() + list->LiveRows(); ++i) {
            Node* row = list->RowForIndex(i);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(bound[row->Handle().index], i);
            EXPECT_EQ(row->Find("Text")->GetComponent<Text>()->GetText(), std::to_string(i));
            EXPECT_NEAR(row->GetComponent<RectTransform>()->AnchoredPosition().y, -100.0f * i,
                        1e-3f);
        }
    }

    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    ScrollRect* scroll = nullptr;
    RecyclingList* list = nullptr;
    int created = 0, binds = 0, clicked = -1;
    std::map<std::uint32_t, int> bound;
};

TEST_F(ScrollViewTest, KeepsOnlyTheVisibleRowsPlusOne) {
    ui.h->StepFrames(1);
    EXPECT_EQ(created, 6);  // ceil(500 / 100) + 1
    EXPECT_EQ(list->LiveRows(), 6);
    EXPECT_NEAR(scroll->Content()->Size().y, 10000, 1e-3f);
    ExpectRowsFollow();
    const int bindsAtRest = binds;
    ui.h->StepFrames(5);
    EXPECT_EQ(binds, bindsAtRest);  // nothing moves, nothing is bound again
}

TEST_F(ScrollViewTest, DragsMovesOnWithInertiaAndRecyclesRows) {
    ui.h->StepFrames(1);
    const glm::vec2 start = ui.Screen({0, -200});
    // Up by 250 pixels (= units at this scale) over 5 frames: the list scrolls down by 250.
    ui.h->Press(start);
    ui.h->StepFrames(1);
    for (int i = 1; i <= 5; ++i) {
        ui.h->DragTo(start - glm::vec2(0, 50.0f * i));
        ui.h->StepFrames(1);
        ExpectRowsFollow();
    }
    // The drag began with the first move (50 units, past the threshold) and the content follows
    // the pointer from there.
    EXPECT_NEAR(ContentY(), 200, 1e-3f);
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_EQ(list->FirstIndex(), 2);
    ui.h->Release();
    ui.h->StepFrames(1);
    const float released = ContentY();
    EXPECT_GT(scroll->Velocity().y, 1000.0f);  // 50 units a frame at 60 frames a second

    // Inertia: it keeps going, ever slower, and stops.
    float previous = released, previousStep = 1e9f;
    for (int i = 0; i < 20; ++i) {
        ui.h->StepFrames(1);
        const float step = ContentY() - previous;
        EXPECT_GT(step, 0.0f);
        EXPECT_LT(step, previousStep);
        previousStep = step;
        previous = ContentY();
        ExpectRowsFollow();
    }
    ui.h->StepSeconds(5.0);
    EXPECT_EQ(scroll->Velocity().y, 0.0f);
    const float rest = ContentY();
    ui.h->StepFrames(3);
    EXPECT_EQ(ContentY(), rest);
    EXPECT_GT(rest, released + 200.0f);
    EXPECT_EQ(created, 6);  // the same six row objects all along
    ExpectRowsFollow();
    EXPECT_EQ(list->FirstIndex(), static_cast<int>(rest / 100));
}

TEST_F(ScrollViewTest, PulledPastTheTopItStretchesAndSpringsBack) {
    ui.h->StepFrames(1);
    const glm::vec2 start = ui.Screen({0, 0});
    ui.h->Press(start);
    ui.h->StepFrames(1);
    ui.h->DragTo(start + glm::vec2(0, 10));
    ui.h->StepFrames(1);
    ui.h->DragTo(start + glm::vec2(0, 210));
    ui.h->StepFrames(1);
    // 200 units past the top move it less, rubber-like: (1 - 1 / (200 * 0.55 / 500 + 1)) * 500.
    EXPECT_NEAR(ContentY(), -(1.0f - 1.0f / (200.0f * 0.55f / 500.0f + 1.0f)) * 500.0f, 1e-2f);
    ui.h->Release();
    ui.h->StepSeconds(1.0);
    EXPECT_NEAR(ContentY(), 0.0f, 0.01f);
    EXPECT_EQ(list->FirstIndex(), 0);

    // Clamped: never past the end.
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), 10000 - 500, 1e-2f);
    ui.h->Drag(ui.Screen({0, -200}), ui.Screen({0, 200}), 4);
    EXPECT_NEAR(ContentY(), 10000 - 500, 1e-2f);
    ui.h->StepFrames(2);
    ExpectRowsFollow();
    EXPECT_EQ(list->FirstIndex(), 94);  // rows 95..99 show; 94 is the spare above
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
}

TEST_F(ScrollViewTest, ARowButtonClicksOnATapButNotWhenTheListIsDragged) {
    ui.h->StepFrames(1);
    ui.h->Tap(ui.Screen({0, 150}));  // the second row from the top: index 1
    EXPECT_EQ(clicked, 1);
    clicked = -1;
    ui.h->Drag(ui.Screen({0, 150}), ui.Screen({0, 250}), 4);
    EXPECT_EQ(clicked, -1);

    // Rows out of the viewport are masked: a press there does not reach them.
    list->ScrollToIndex(20);
    ui.h->StepFrames(1);
    EXPECT_EQ(list->FirstIndex(), 20);
    ui.h->Tap(ui.Screen({0, -300}));  // below the viewport, on the spare row 25
    EXPECT_EQ(clicked, -1);
    ui.h->Tap(ui.Screen({0, 240}));
    EXPECT_EQ(clicked, 20);
}

TEST_F(ScrollViewTest, ShrinkingTheCountHidesRowsAndGrowingItRebinds) {
    ui.h->StepFrames(1);
    list->SetCount(3);
    ui.h->StepFrames(1);
    EXPECT_EQ(list->LiveRows(), 3);
    EXPECT_EQ(list->RowObjects(), 6);  // kept for later
    EXPECT_NEAR(scroll->Content()->Size().y, 300, 1e-3f);
    ui.h->Drag(ui.Screen({0, 200}), ui.Screen({0, 0}), 4);  // nothing to scroll: springs back
    ui.h->StepSeconds(1.0);
    EXPECT_NEAR(ContentY(), 0.0f, 0.01f);
    list->SetCount(50);
    ui.h->StepFrames(1);
    EXPECT_EQ(list->LiveRows(), 6);
    EXPECT_EQ(created, 6);
    ExpectRowsFollow();
}

}  // namespace
}  // namespace hex
