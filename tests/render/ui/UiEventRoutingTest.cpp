#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoleMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

// Stands in for the board input: records what reaches the scene's receivers.
class BoardReceiver : public Component, public PointerReceiver {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEvent& e) override { Log("down", e); }
    void OnDrag(const PointerEvent& e) override { Log("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Log("up", e); }

private:
    void Log(const char* what, const PointerEvent& e) {
        events.push_back(std::string(what) + std::to_string(e.pointerId));
    }
};

// A custom handler of every interface event.
class Recorder : public Component, public UiPointerHandler {
public:
    std::vector<std::string> events;
    glm::vec2 lastDrag{0.0f};
    void OnPointerDown(const UiPointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const UiPointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(const UiPointerEvent&) override { events.push_back("click"); }
    void OnBeginDrag(const UiPointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const UiPointerEvent& e) override {
        events.push_back("drag");
        lastDrag = e.position;
    }
    void OnEndDrag(const UiPointerEvent&) override { events.push_back("end"); }
};

class UiRoutingTest : public ::testing::Test {
protected:
    UiRoutingTest() {
        Node* boardNode = ui.GetScene().CreateNode("Board");
        board = boardNode->AddComponent<BoardReceiver>();
        button =
            &Ui::CreateButton(canvas.GetNode(), "Button", {200, 100}, {}, glm::vec4(1.0f), "OK");
        button->onClick.AddListener([this] { ++clicks; });
    }

    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    BoardReceiver* board = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    const glm::vec2 kOnButton = ui.Screen({0, 0});
    const glm::vec2 kOffUi = ui.Screen({0, -400});
};

TEST_F(UiRoutingTest, APressDragReleaseOnAButtonNeverReachesTheBoard) {
    ui.h->Drag(kOnButton, kOnButton + glm::vec2(6, 3), 3);  // within the drag threshold
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(board->events.empty());

    // Leaving the button before the release: no click, and still nothing for the board.
    ui.h->Drag(kOnButton, kOffUi, 4);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(board->events.empty());
}

TEST_F(UiRoutingTest, APressOutsideTheInterfaceGoesToTheScene) {
    // A label over the board does not take the pointer (labels are no raycast targets).
    Ui::CreateText(canvas.GetNode(), "Score", "得分 40", 40, {300, 80})
        .Rect()
        .SetAnchoredPosition({0, -400});
    ui.h->Drag(kOffUi, kOnButton, 2);  // ends over the button: it is the board's gesture
    EXPECT_EQ(board->events, (std::vector<std::string>{"down0", "drag0", "drag0", "up0"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiRoutingTest, ASecondFingerDuringAGestureIsIgnored) {
    // First finger on the board; a second one taps the button meanwhile.
    ui.h->Press(kOffUi, 0);
    ui.h->StepFrames(1);
    ui.h->Press(kOnButton, 1);
    ui.h->StepFrames(1);
    ui.h->DragTo(kOffUi + glm::vec2(30, 0), 0);
    ui.h->DragTo(kOnButton + glm::vec2(5, 0), 1);
    ui.h->StepFrames(1);
    ui.h->Release(1);
    ui.h->StepFrames(1);
    ui.h->DragTo(kOffUi + glm::vec2(60, 0), 0);
    ui.h->Release(0);
    ui.h->StepFrames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(board->events, (std::vector<std::string>{"down0", "drag0", "drag0", "up0"}));

    // First finger on the button; a second finger on the board is not seen by it.
    board->events.clear();
    ui.h->Press(kOnButton, 0);
    ui.h->StepFrames(1);
    ui.h->Press(kOffUi, 1);
    ui.h->DragTo(kOffUi + glm::vec2(0, 40), 1);
    ui.h->StepFrames(1);
    ui.h->Release(0);
    ui.h->StepFrames(1);
    ui.h->Release(1);  // lifted after the first: still ignored
    ui.h->StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(board->events.empty());

    // Once every finger is up, any finger starts a gesture again.
    ui.h->Tap(kOnButton, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiRoutingTest, TransparencyGroupsBlockOrPassThePointer) {
    auto* group = button->GetNode().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    ui.h->Tap(kOnButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(board->events.empty());  // not interactable, yet it covers the board

    group->SetInteractable(true);
    group->SetBlocksRaycasts(false);
    ui.h->Tap(kOnButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(board->events, (std::vector<std::string>{"down0", "up0"}));  // through it

    // A full-screen overlay that is no raycast target lets presses through as well.
    group->SetBlocksRaycasts(true);
    Image& overlay = Ui::CreateImage(canvas.GetNode(), "Overlay", {0, 0, 0, 0.3f}, {720, 1280});
    overlay.SetRaycastTarget(false);
    ui.h->Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
    overlay.SetRaycastTarget(true);  // now it covers the button, invisible or not
    overlay.SetAlpha(0.0f);
    ui.h->Tap(kOnButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiRoutingTest, TheDarkeningMaskPassesPressesThroughItsHoles) {
    HoleMask& mask = Ui::CreateHoleMask(canvas.GetNode(), "Tutorial");
    RectTransform& hole = Ui::CreateRect(canvas.GetNode(), "Unmask", {120, 120});
    mask.SetHole(0, &hole, HoleMask::Shape::Circle);
    ui.h->Tap(kOnButton);
    EXPECT_EQ(clicks, 1);           // through the hole onto the button
    ui.h->Tap(ui.Screen({90, 0}));  // on the button, outside the round hole
    EXPECT_EQ(clicks, 1);
    ui.h->Tap(kOffUi);
    EXPECT_TRUE(board->events.empty());  // the dark layer covers the board too
}

TEST_F(UiRoutingTest, HandlersGetDragsPastTheThresholdAndTheClickDecision) {
    auto* recorder = button->GetNode().AddComponent<Recorder>();
    ui.h->Drag(kOnButton, kOnButton + glm::vec2(40, 0), 4);
    // The button comes first on the node for presses, the recorder takes the drag: the press
    // ends as the drag begins, so no click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"begin", "drag", "drag", "drag", "drag", "end"}));
    EXPECT_EQ(recorder->lastDrag, kOnButton + glm::vec2(40, 0));

    recorder->SetEnabled(false);
    auto* alone = Ui::CreateImage(canvas.GetNode(), "Pad", glm::vec4(1.0f), {100, 100})
                      .GetNode()
                      .AddComponent<Recorder>();
    alone->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition({0, 300});
    const glm::vec2 pad = ui.Screen({0, 300});
    ui.h->Drag(pad, pad + glm::vec2(0, 30), 3);
    // One handler of both: it still clicks when released over itself after a drag.
    EXPECT_EQ(alone->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag",
                                                       "up", "click", "end"}));
    alone->events.clear();
    ui.h->Tap(pad);
    EXPECT_EQ(alone->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiRoutingTest, TogglesSlidersAndTheBackKey) {
    ToggleGroup* group = canvas.GetNode().AddComponent<ToggleGroup>();
    Toggle& a = Ui::CreateToggle(canvas.GetNode(), "A", {60, 60}, true);
    Toggle& b = Ui::CreateToggle(canvas.GetNode(), "B", {60, 60});
    a.Rect().SetAnchoredPosition({-200, 300});
    b.Rect().SetAnchoredPosition({200, 300});
    a.SetGroup(group);
    b.SetGroup(group);
    std::vector<std::string> changes;
    a.onValueChanged.AddListener([&](bool on) { changes.push_back(on ? "a on" : "a off"); });
    b.onValueChanged.AddListener([&](bool on) { changes.push_back(on ? "b on" : "b off"); });
    ui.h->StepFrames(1);
    ui.h->Tap(ui.Screen({200, 300}));
    EXPECT_TRUE(b.IsOn());
    EXPECT_FALSE(a.IsOn());
    EXPECT_FALSE(a.CheckGraphic()->Enabled());
    ui.h->Tap(ui.Screen({200, 300}));  // the group keeps one on
    EXPECT_TRUE(b.IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"a off", "b on"}));

    Slider& slider = Ui::CreateSlider(canvas.GetNode(), "Slider", {400, 20});
    slider.Rect().SetAnchoredPosition({0, -300});
    slider.SetRange(1, 180);
    slider.SetWholeNumbers(true);
    float last = 0;
    slider.onValueChanged.AddListener([&](float v) { last = v; });
    ui.h->Drag(ui.Screen({-200, -300}), ui.Screen({100, -300}), 4);
    EXPECT_FLOAT_EQ(slider.Value(), 1 + std::round(0.75f * 179));
    EXPECT_FLOAT_EQ(last, slider.Value());

    // Back closes the most recent dialog first, then the next, then falls back.
    int paused = 0;
    UiInput::SetBackFallback([&] { ++paused; });
    RectTransform& first = Ui::CreateRect(canvas.GetNode(), "Dialog1");
    first.GetNode().AddComponent<BackStackEntry>();
    RectTransform& second = Ui::CreateRect(canvas.GetNode(), "Dialog2");
    second.GetNode().AddComponent<BackStackEntry>();
    EXPECT_TRUE(UiInput::Back());
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.h->Find("Canvas/Dialog2"), nullptr);
    EXPECT_NE(ui.h->Find("Canvas/Dialog1"), nullptr);
    EXPECT_TRUE(UiInput::Back());
    ui.h->StepFrames(1);
    EXPECT_EQ(ui.h->Find("Canvas/Dialog1"), nullptr);
    EXPECT_EQ(paused, 0);
    EXPECT_TRUE(UiInput::Back());
    EXPECT_EQ(paused, 1);
}

}  // namespace
}  // namespace hex
