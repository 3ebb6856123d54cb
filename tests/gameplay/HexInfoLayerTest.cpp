// The in-game display's targets and the opening banner: which items show for which targets, the
// layout's padding, the counted score, and the banner's items.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/GameTemplates.h"
#include "gameplay/HexInfoLayer.h"
#include "gameplay/OpeningPanel.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Keeps one canvas in a headless scene, and Make builds each panel under it from its template key.
// Tests then call the component directly and step the harness when something has to move in time.
class InfoLayerTest : public ::testing::Test {
protected:
    InfoLayerTest() {
        RegisterGameTemplates();
        Node& canvas = Ui::CreateRect(*h.GetScene().CreateNode("Root"), "Canvas").GetNode();
        canvas.AddComponent<Canvas>();
        mCanvas = &canvas;
    }
    Node& Make(const char* key) {
        Node* node = Instantiate(key, mCanvas);
        EXPECT_NE(node, nullptr) << key;
        // One frame passes before the panel is handed out, so the tests do not look at it in the
        // very frame of its creation.
        h.StepFrames(1);
        return *node;
    }
    static std::string TextOf(const Ref<Text>& t) {
        return t.Get() != nullptr ? t->GetText() : "<none>";
    }

    testing::Harness h;
    Node* mCanvas = nullptr;
};

TEST_F(InfoLayerTest, TargetItemsAndPaddingFollowTheLevelsTargets) {
    struct Case {
        int score, board, ice;
        bool scoreShown, boardShown, iceShown;
        float padding;  // -1: left as it was
    };
    // The padding depends on the mix: a score target alone leaves it untouched, score with another
    // target gives 80, and without a score it is 8 whether one or two items show.
    const Case cases[] = {
        {30, 0, 0, true, false, false, -1.0f},
        {30, 2, 0, true, true, false, 80.0f},
        {0, 2, 3, false, true, true, 8.0f},
        {0, 0, 4, false, false, true, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + "/" + std::to_string(c.board) + "/" +
                     std::to_string(c.ice));
        Node& info = Make(GameTemplates::kInfoLayer);
        LevelTargetComp& t = *info.GetComponent<HexInfoLayer>()->mLevelTargetComp.Get();
        // The top padding is set to -1 beforehand as a marker, so a case in which SetLevelInfo
        // leaves it alone can be told from one that writes a value.
        RectOffset before = t.m_group_horlayout->Padding();
        before.top = -1.0f;
        t.m_group_horlayout->SetPadding(before);
        t.SetLevelInfo(c.score, c.board, c.ice);
        EXPECT_EQ(t.m_target_obj.Get()->ActiveInHierarchy(), c.scoreShown);
        EXPECT_EQ(t.m_board_lbnumtxt->GetNode().ActiveInHierarchy(), c.boardShown);
        EXPECT_EQ(t.m_ice_lbnumtxt->GetNode().ActiveInHierarchy(), c.iceShown);
        EXPECT_FLOAT_EQ(t.m_group_horlayout->Padding().top, c.padding);
        if (c.scoreShown) {
            EXPECT_EQ(TextOf(t.m_target_lbnumtxt), "0/" + std::to_string(c.score));
            EXPECT_FLOAT_EQ(t.m_target_progress_img->FillAmount(), 0.0f);
        }
        if (c.boardShown) {
            EXPECT_EQ(TextOf(t.m_board_lbnumtxt), "0/" + std::to_string(c.board));
        }
        if (c.iceShown) {
            EXPECT_EQ(TextOf(t.m_ice_lbnumtxt), "0/" + std::to_string(c.ice));
        }
        // The panel is destroyed and a frame stepped, so that the next case starts with a new one.
        info.Destroy();
        h.StepFrames(1);
    }
}

TEST_F(InfoLayerTest, TheScoreCountsUpAndARefreshInFlightGoesOnFromTheShownNumber) {
    Node& info = Make(GameTemplates::kInfoLayer);
    LevelTargetComp& t = *info.GetComponent<HexInfoLayer>()->mLevelTargetComp.Get();
    t.SetLevelInfo(40, 0, 0);
    t.RefreshTargetNum(10);
    // Half of the half-second count, so the shown number must lie strictly between 0 and 10.
    h.StepSeconds(0.25);
    const int shown = t.m_targetnum;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10);
    t.RefreshTargetNum(20);  // within the half second: from the shown number toward 20
    h.StepFrames(1);
    // A count that began again from 0 would fall below the number already on screen.
    EXPECT_GE(t.m_targetnum, shown);
    h.StepSeconds(LevelTargetComp::kNumberSeconds);
    EXPECT_EQ(t.m_targetnum, 20);
    EXPECT_EQ(TextOf(t.m_target_lbnumtxt), "20/40");
    // The bar shows the share of the total: 20 / 40 = 0.5.
    EXPECT_FLOAT_EQ(t.m_target_progress_img->FillAmount(), 0.5f);
    t.RefreshTargetNum(-5);  // counts as 0
    h.StepSeconds(0.6);
    EXPECT_EQ(TextOf(t.m_target_lbnumtxt), "0/40");
    t.RefreshTargetNum(55);  // past the total: the bar is full
    h.StepSeconds(0.6);
    EXPECT_EQ(TextOf(t.m_target_lbnumtxt), "55/40");
    EXPECT_FLOAT_EQ(t.m_target_progress_img->FillAmount(), 1.0f);

    t.RefreshBoardNum(1);  // no board target: the text still reads, at once
    // No frame is stepped before this check, so the board number is written directly and not
    // counted up. The total 0 comes from SetLevelInfo.
    EXPECT_EQ(TextOf(t.m_board_lbnumtxt), "1/0");
}

TEST_F(InfoLayerTest, TheOpeningBannerShowsTheSetTargetsAndGoesByItself) {
    Node& node = Make(GameTemplates::kOpeningPanel);
    OpeningPanel& panel = *node.GetComponent<OpeningPanel>();
    panel.SetLayoutInfo(120, 0, 3);
    EXPECT_TRUE(panel.m_target_lbum->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(panel.m_board_lbnum->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(panel.m_ice_lbnum->GetNode().ActiveInHierarchy());
    EXPECT_EQ(TextOf(panel.m_target_lbum), "120");
    EXPECT_EQ(TextOf(panel.m_ice_lbnum), "3");
    // The banner destroys its own node, after which the reference must not be used; the handle can
    // still be asked whether the node lives.
    const NodeHandle handle = node.Handle();
    panel.PlayAniOnce();
    // Stops 0.05 s before the banner starts to leave. The next step covers that rest and the way
    // out, and ends 0.05 s after it.
    h.StepSeconds(OpeningPanel::kInSeconds + OpeningPanel::kHoldSeconds - 0.05);
    EXPECT_TRUE(handle.IsAlive());
    h.StepSeconds(OpeningPanel::kOutSeconds + 0.1);
    EXPECT_FALSE(handle.IsAlive());
}

}  // namespace
}  // namespace hex
