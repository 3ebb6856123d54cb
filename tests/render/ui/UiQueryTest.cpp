// What a driver playing by injected input may tap and what it reads as the screen's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/locale/Localization.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiQuery.h"
#include "tests/render/ui/UiFakes.h"

namespace hex {
namespace {

using testing::UiHarness;

class UiQueryTest : public ::testing::Test {
protected:
    UiQueryTest() {
        play = &Ui::CreateButton(canvas.GetNode(), "Btn_Play", {200, 100}, {}, glm::vec4(1.0f),
                                 "开始游戏");
        play->onClick.AddListener([this] { ++clicks; });
        RectTransform::Of(play->GetNode()).SetAnchoredPosition({0, 200});
        ui.h->StepFrames(1);
    }

    Selectable* Find(const char* name) { return UiQuery::FindTappable(ui.GetScene(), name); }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        UiQuery::VisibleTexts(ui.GetScene(), out);
        return out;
    }

    UiHarness ui;
    Canvas& canvas = Ui::CreateCanvas(ui.GetScene(), "Canvas");
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(UiQueryTest, FindsAButtonByNodeNameOrLabelAndTapsItsCentre) {
    ASSERT_EQ(Find("Btn_Play"), play);
    ASSERT_EQ(Find("开始游戏"), play);
    EXPECT_EQ(Find("Btn_Close"), nullptr);
    EXPECT_EQ(Find("Text"), nullptr);  // the label's own node is no control

    ui.h->Tap(UiQuery::TapPoint(*play));
    EXPECT_EQ(clicks, 1);

    // Toggles count as well.
    Toggle& music = Ui::CreateToggle(canvas.GetNode(), "Toggle_Music", {80, 80});
    RectTransform::Of(music.GetNode()).SetAnchoredPosition({0, -200});
    ui.h->StepFrames(1);
    EXPECT_EQ(Find("Toggle_Music"), &music);
}

// In another language a label is found by its shown text and by the game's own, and the screen's
// texts are the shown ones.
TEST_F(UiQueryTest, LabelsAnswerInThePlayersLanguageToo) {
    Catalogue english;
    english.Add("开始游戏", "Play");
    Localization::Use(Language::English, std::move(english));
    EXPECT_EQ(Find("Play"), play);
    EXPECT_EQ(Find("开始游戏"), play);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Play"}));
    Localization::Use(Language::Chinese, Catalogue{});
    EXPECT_EQ(Find("Play"), nullptr);
}

TEST_F(UiQueryTest, OnlyWhatAFingerCouldPressIsTappable) {
    // Disabled.
    play->SetInteractable(false);
    EXPECT_EQ(Find("Btn_Play"), nullptr);
    play->SetInteractable(true);

    // Inside a group that is not interactable.
    CanvasGroup* group = canvas.GetNode().AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_EQ(Find("Btn_Play"), nullptr);
    group->SetInteractable(true);

    // Inactive.
    play->GetNode().SetActive(false);
    EXPECT_EQ(Find("开始游戏"), nullptr);
    play->GetNode().SetActive(true);

    // Covered by an overlay that takes rays (a dialog's backdrop, the loading screen).
    Image& cover = Ui::CreateImage(canvas.GetNode(), "Cover", glm::vec4(0, 0, 0, 0.5f));
    cover.Rect().Stretch();
    ui.h->StepFrames(1);
    EXPECT_EQ(Find("Btn_Play"), nullptr);
    cover.SetRaycastTarget(false);
    EXPECT_EQ(Find("Btn_Play"), play);
}

TEST_F(UiQueryTest, VisibleTextsLeaveOutHiddenEmptyTransparentAndOffScreenLabels) {
    Node& root = canvas.GetNode();
    Ui::CreateText(root, "Title", "六角瓦堆", 40).Rect().SetAnchoredPosition({0, 400});
    Ui::CreateText(root, "Empty", "", 40);
    Ui::CreateText(root, "Clear", "透明", 40).SetColor(glm::vec4(1, 1, 1, 0));
    Ui::CreateText(root, "Hidden", "隐藏", 40).GetNode().SetActive(false);
    Ui::CreateText(root, "Away", "屏幕外", 40).Rect().SetAnchoredPosition({2000, 0});
    Node& faded = Ui::CreateRect(root, "Faded").GetNode();
    faded.AddComponent<CanvasGroup>()->SetAlpha(0.0f);
    Ui::CreateText(faded, "Under", "淡出", 40);
    ui.h->StepFrames(1);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"开始游戏", "六角瓦堆"}));
}

}  // namespace
}  // namespace hex
