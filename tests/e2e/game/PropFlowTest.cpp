// The props end to end through injected input only: the prop buttons, the hammer's blows on a
// heap, an ice layer and a wooden board, the presses it ignores, the bomb that cannot be called
// back, the mover's move, swap and refusal, the refresher, the prop dialog's coin and free
// offers, the shared double-press guard and the refusal while a chain runs.

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameTestBed.h"
#include "PropBoard.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "gameplay/HammerUse.h"
#include "gameplay/MoverUse.h"
#include "gameplay/PropDialog.h"
#include "gameplay/PropItem.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/platform/DesktopCompanion.h"
#include "services/res/SpriteRes.h"
#include "services/utils/MyTimeUtils.h"

namespace hex::e2e {
namespace {

constexpr int kLevel = 12;  // every prop unlocked, no tutorial

constexpr const char* kFarTarget = R"({"score":300,"frozen":5,"board":5})";

struct Props {
    int hammer = 0, mover = 0, refresher = 0;
};

class PropFlow : public GameTestBed {
protected:
    // A player at level 12 with `props` and `coins`, in the middle of the test board.
    void SeedBoard(Props props, int coins = 1000, int boards = 2,
                   const std::string& target = kFarTarget) {
        SeedPlayer(kLevel, coins);
        WritePropBoard(mPrefsFile, {props.hammer, props.mover, props.refresher}, coins,
                       SavedBoard(boards, target));
    }
    bool Start(Props props, int coins = 1000, int boards = 2,
               const std::string& target = kFarTarget) {
        SeedBoard(props, coins, boards, target);
        Launch();
        return PlayFromHome() && WaitSettled();
    }

    int Count(PropType type) const { return DataMgr::Instance->GetPropCount(type); }
    // The count as the player record stores it (what the next run reads).
    int SavedCount(PropType type) const {
        GameData data;
        std::string error;
        if (!GameData::Parse(PrefStore(mPrefsFile).GetString("gamedata"), data, error)) return -1;
        switch (type) {
            case PropType::Hammer:
                return data.pp_hammer;
            case PropType::Mover:
                return data.pp_mover;
            case PropType::Refresher:
                return data.pp_refresher;
        }
        return -1;
    }
    template <class T>
    T* Panel() {
        Node* panel = Game() != nullptr ? Game()->PropPanel() : nullptr;
        return panel != nullptr ? panel->GetComponent<T>() : nullptr;
    }
    PropDialog* Dialog() {
        Node* node = FindNode("PropDialog");
        return node != nullptr ? node->GetComponent<PropDialog>() : nullptr;
    }
    std::string Toast() const {
        ToastUtils* toast = ToastUtils::Instance();
        return toast != nullptr && toast->bAniming ? toast->Text() : std::string();
    }
    void PressCell(Vector2Int cell) {
        const glm::vec2 at = CellScreen(cell);
        H().Press(at);
        H().StepFrames(1);
        H().Release(at);
        H().StepFrames(1);
    }
    // Drags the heap on `from` over the board to `to` in small steps and releases there.
    void DragCell(Vector2Int from, Vector2Int to) {
        const glm::vec2 a = CellScreen(from);
        const glm::vec2 b = CellScreen(to);
        H().Press(a);
        H().StepFrames(1);
        for (int i = 1; i <= 8; ++i) {
            H().DragTo(a + (b - a) * (static_cast<float>(i) / 8.0f));
            H().StepFrames(1);
        }
        H().Release(b);
        H().StepFrames(1);
    }
    std::vector<int> Tiles(Vector2Int cell) const {
        const HexHeapModel* h = Level()->Model().GetHexHeap(cell.x, cell.y);
        return h != nullptr ? h->values : std::vector<int>{};
    }
    std::string BadgeText(const char* button) {
        Node* n = FindNode(button);
        Node* num = n != nullptr ? n->FindInChildren("Num") : nullptr;
        Text* t = num != nullptr ? num->GetComponent<Text>() : nullptr;
        return t != nullptr ? std::string(t->GetText()) : std::string("<none>");
    }
    // A prop button with a count of 0: the dialog opens, with the interstitial advert the bridge
    // shows over it; the advert runs out.
    bool OpenDialog(const char* button) {
        if (!Tap(button)) return false;
        if (!StepUntil([&] { return Dialog() != nullptr; }, 2.0)) return false;
        H().StepFrames(2);
        if (!StepUntil([&] { return !Session().Companion()->BreakShowing(); }, 6.0)) return false;
        H().StepFrames(2);
        return true;
    }
    void NoErrors() { EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front(); }
};

// ---- The hammer --------------------------------------------------------------------------------

TEST_F(PropFlow, TheHammerBreaksAHeapWholeWithoutScoreAndTheBombCannotBeCalledBack) {
    ASSERT_TRUE(Start({2, 0, 0}));
    EXPECT_EQ(BadgeText("Prop_Hammer"), "2");
    ASSERT_TRUE(Tap("Prop_Hammer"));
    HammerUse* panel = Panel<HammerUse>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Count(PropType::Hammer), 2);  // nothing is spent by opening the panel

    PressCell({0, 1});
    ASSERT_TRUE(panel->animing);
    // Closing while the bomb flies is refused.
    ASSERT_TRUE(Tap("Btn_Close"));
    EXPECT_NE(Panel<HammerUse>(), nullptr);
    EXPECT_TRUE(Level()->Model().HasHexHeap(0, 1));  // the blow lands with the bomb

    ASSERT_TRUE(StepUntil([&] { return Panel<HammerUse>() == nullptr; }, 3.0));
    EXPECT_FALSE(Level()->Model().HasHexHeap(0, 1));
    EXPECT_EQ(Level()->Model().Progress().curFinishedScore, 0);
    EXPECT_EQ(Count(PropType::Hammer), 1);
    EXPECT_EQ(SavedCount(PropType::Hammer), 1);
    H().StepSeconds(0.5);
    EXPECT_EQ(BadgeText("Prop_Hammer"), "1");
    EXPECT_EQ(Level()->HeapCount(), Level()->Model().Heaps().Count());
    NoErrors();
}

TEST_F(PropFlow, TheHammerTakesOneIceLayerOfThree) {
    ASSERT_TRUE(Start({1, 0, 0}));
    ASSERT_TRUE(Tap("Prop_Hammer"));
    PressCell({0, 2});

    ASSERT_TRUE(StepUntil([&] { return Panel<HammerUse>() == nullptr; }, 3.0));
    const HexHeapModel* ice = Level()->Model().GetHexHeap(0, 2);
    ASSERT_NE(ice, nullptr);
    EXPECT_TRUE(ice->isFrozen());
    EXPECT_EQ(ice->mFrozenRestCount, 2);
    EXPECT_EQ(Level()->GetHexHeap(0, 2)->frozenRestCount(), 2);  // the scene shows the model
    EXPECT_EQ(Tiles({0, 2}), (std::vector<int>{4, 4}));
    EXPECT_EQ(Level()->Model().Progress().curFinishedFrozen, 0);
    EXPECT_EQ(Count(PropType::Hammer), 0);
    NoErrors();
}

TEST_F(PropFlow, TheHammerOpensAOneBoardCellCountsItAndWinsWhenItWasTheLastTarget) {
    ASSERT_TRUE(Start({1, 0, 0}, 1000, 1, R"({"score":0,"frozen":0,"board":1})"));
    ASSERT_FALSE(Level()->Model().Progress().gameWin);
    ASSERT_TRUE(Tap("Prop_Hammer"));
    PressCell({-1, 3});
    ASSERT_TRUE(
        StepUntil([&] { return Level() == nullptr || Level()->Model().Progress().gameWin; }, 3.0));
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->Model().GetHexGround({-1, 3})->mGroundType, GroundType::Normal);
    EXPECT_TRUE(Level()->GetHexGround({-1, 3})->IsNormalGround());
    EXPECT_EQ(Level()->Model().Progress().curFinishedBrick, 1);
    EXPECT_EQ(Count(PropType::Hammer), 0);
    EXPECT_TRUE(StepUntil([&] { return FindNode("WinLayer") != nullptr; }, 6.0));
    NoErrors();
}

TEST_F(PropFlow, TheHammerIgnoresEmptyScoreAndVideoCellsAndClosingSpendsNothing) {
    ASSERT_TRUE(Start({1, 0, 0}));
    ASSERT_TRUE(Tap("Prop_Hammer"));
    const GameArchieveData before = Level()->Model().BuildGameArchieveData();
    for (Vector2Int cell : {Vector2Int{0, 4}, Vector2Int{1, 0}, Vector2Int{1, 1}}) {
        PressCell(cell);
        H().StepSeconds(1.5);
        ASSERT_NE(Panel<HammerUse>(), nullptr) << cell.x << "," << cell.y;
        EXPECT_FALSE(Panel<HammerUse>()->animing);
    }
    EXPECT_EQ(Level()->Model().BuildGameArchieveData().ToJson().dump(), before.ToJson().dump());
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepFrames(2);
    EXPECT_EQ(Panel<HammerUse>(), nullptr);
    EXPECT_EQ(Count(PropType::Hammer), 1);
    // The back key (Escape) closes the panel as its button does, and opens no pause.
    H().StepSeconds(1.0);
    ASSERT_TRUE(Tap("Prop_Hammer"));
    ASSERT_NE(Panel<HammerUse>(), nullptr);
    EXPECT_TRUE(UiInput::Back());
    H().StepFrames(2);
    EXPECT_EQ(Panel<HammerUse>(), nullptr);
    EXPECT_EQ(FindNode("PauseDialog"), nullptr);
    EXPECT_EQ(Count(PropType::Hammer), 1);
    NoErrors();
}

// ---- The mover ---------------------------------------------------------------------------------

TEST_F(PropFlow, TheMoverMovesAHeapToAFreeCellInItsRegistrySlot) {
    ASSERT_TRUE(Start({0, 1, 0}));
    std::vector<Vector2Int> keys;
    Level()->Model().Heaps().Keys(keys);
    ASSERT_TRUE(Tap("Prop_Mover"));
    ASSERT_NE(Panel<MoverUse>(), nullptr);
    DragCell({0, 3}, {0, 4});
    EXPECT_EQ(Panel<MoverUse>(), nullptr);
    EXPECT_EQ(Tiles({0, 4}), (std::vector<int>{5, 5}));
    EXPECT_FALSE(Level()->Model().HasHexHeap(0, 3));
    EXPECT_EQ(Level()->GetHexHeap(0, 4)->GetNode().LocalPosition(),
              HexLevel::CellLocalPosition(0, 4));
    std::vector<Vector2Int> after;
    Level()->Model().Heaps().Keys(after);
    std::replace(keys.begin(), keys.end(), Vector2Int{0, 3}, Vector2Int{0, 4});
    EXPECT_EQ(after, keys);
    EXPECT_EQ(Count(PropType::Mover), 0);
    EXPECT_EQ(SavedCount(PropType::Mover), 0);
    NoErrors();
}

TEST_F(PropFlow, TheMoverSwapsTwoHeapsAndRefusesAFrozenOne) {
    ASSERT_TRUE(Start({0, 1, 0}));
    ASSERT_TRUE(Tap("Prop_Mover"));
    // Over the frozen heap: no preview, and the release sends the heap back, spending nothing.
    DragCell({0, 1}, {0, 2});
    ASSERT_NE(Panel<MoverUse>(), nullptr);
    EXPECT_EQ(Tiles({0, 1}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Tiles({0, 2}), (std::vector<int>{4, 4}));
    EXPECT_EQ(Level()->GetHexHeap(0, 1)->GetNode().LocalPosition(),
              HexLevel::CellLocalPosition(0, 1));
    EXPECT_EQ(Count(PropType::Mover), 1);
    // A frozen heap is never taken.
    DragCell({0, 2}, {0, 4});
    EXPECT_EQ(Tiles({0, 2}), (std::vector<int>{4, 4}));
    EXPECT_FALSE(Level()->Model().HasHexHeap(0, 4));

    // Over another heap: the preview shows it on the taken heap's cell; the release swaps.
    const glm::vec2 a = CellScreen({0, 1});
    const glm::vec2 b = CellScreen({1, 2});
    H().Press(a);
    H().StepFrames(1);
    for (int i = 1; i <= 8; ++i) {
        H().DragTo(a + (b - a) * (static_cast<float>(i) / 8.0f));
        H().StepFrames(1);
    }
    MoverUse* panel = Panel<MoverUse>();
    ASSERT_NE(panel, nullptr);
    MoverInput* input = panel->GetNode().GetComponentInChildren<MoverInput>();
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->ChangedHeap(), Level()->GetHexHeap(1, 2));
    EXPECT_EQ(input->ChangedHeap()->GetNode().LocalPosition(), HexLevel::CellLocalPosition(0, 1));
    H().Release(b);
    H().StepFrames(1);
    EXPECT_EQ(Panel<MoverUse>(), nullptr);
    EXPECT_EQ(Tiles({1, 2}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Tiles({0, 1}), (std::vector<int>{6, 2}));
    EXPECT_EQ(Level()->GetHexHeap(0, 1)->GetNode().LocalPosition(),
              HexLevel::CellLocalPosition(0, 1));
    EXPECT_EQ(Count(PropType::Mover), 0);
    NoErrors();
}

// ---- The tutorials' seams ---------------------------------------------------------------------

TEST_F(PropFlow, ATutorialCanHoldTheHammerToOneCellAndTheMoverToOneMove) {
    ASSERT_TRUE(Start({1, 1, 0}));
    std::vector<PropType> used;
    int panels = 0;
    Game()->mPropTutorial.hammerCell = Vector2Int{0, 2};
    Game()->mPropTutorial.moverBeginPos = Vector2Int{0, 3};
    Game()->mPropTutorial.moverEndPos = Vector2Int{-1, 4};
    Game()->mPropTutorial.onPanelOpened = [&](PropType, Node&) { ++panels; };
    Game()->mPropTutorial.onPropUsed = [&](PropType type) { used.push_back(type); };

    ASSERT_TRUE(Tap("Prop_Hammer"));
    EXPECT_EQ(panels, 1);
    PressCell({0, 1});  // not the tutorial's cell
    EXPECT_FALSE(Panel<HammerUse>()->animing);
    PressCell({0, 2});
    ASSERT_TRUE(StepUntil([&] { return Panel<HammerUse>() == nullptr; }, 3.0));
    EXPECT_EQ(Level()->Model().GetHexHeap(0, 2)->mFrozenRestCount, 2);
    EXPECT_TRUE(Level()->Model().HasHexHeap(0, 1));
    ASSERT_TRUE(WaitSettled());

    H().StepSeconds(1.0);
    ASSERT_TRUE(Tap("Prop_Mover"));
    DragCell({0, 1}, {0, 4});  // another heap: not taken
    EXPECT_TRUE(Level()->Model().HasHexHeap(0, 1));
    DragCell({0, 3}, {0, 4});  // the tutorial's heap to another cell: back
    EXPECT_TRUE(Level()->Model().HasHexHeap(0, 3));
    DragCell({0, 3}, {1, 2});  // over a heap: no swap during the tutorial's step
    EXPECT_EQ(Tiles({1, 2}), (std::vector<int>{6, 2}));
    ASSERT_NE(Panel<MoverUse>(), nullptr);
    DragCell({0, 3}, {-1, 4});
    EXPECT_EQ(Panel<MoverUse>(), nullptr);
    EXPECT_EQ(Tiles({-1, 4}), (std::vector<int>{5, 5}));
    EXPECT_EQ(used, (std::vector<PropType>{PropType::Hammer, PropType::Mover}));
    NoErrors();
}

// ---- The refresher, the guard and the chain ----------------------------------------------------

TEST_F(PropFlow, TheRefresherDealsANewRowAtOnceAndAGuardKeepsASecondPressAwayForPointEightSeconds) {
    ASSERT_TRUE(Start({0, 0, 3}));
    // By handle: a new heap may well take the freed memory of the old one.
    const Ref<HexHeap> old = Level()->GetSelectorHexHeap(0);
    const std::size_t steps = Level()->Model().PlayedSteps().size();
    const int rows = Level()->Model().RowsDealt();
    ASSERT_TRUE(Tap("Prop_Refresher"));
    EXPECT_EQ(Count(PropType::Refresher), 2);
    EXPECT_EQ(Level()->Model().RowsDealt(), rows + 1);
    H().StepSeconds(0.5 - 2.0 / 60.0);  // the second press 0.5 s after the first
    ASSERT_TRUE(Tap("Prop_Refresher"));
    EXPECT_EQ(Count(PropType::Refresher), 2);
    H().StepSeconds(0.4);
    ASSERT_TRUE(Tap("Prop_Refresher"));
    EXPECT_EQ(Count(PropType::Refresher), 1);
    EXPECT_EQ(Level()->Model().RowsDealt(), rows + 2);
    H().StepSeconds(1.0);
    EXPECT_FALSE(Ref<HexHeap>(Level()->GetSelectorHexHeap(0)) == old);
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(Level()->Model().Selector().HasHeap(slot));
    EXPECT_EQ(Level()->Model().PlayedSteps().size(), steps);  // no query ran
    EXPECT_EQ(SavedCount(PropType::Refresher), 1);
    NoErrors();
}

TEST_F(PropFlow, APropPressWhileAChainRunsIsRefused) {
    ASSERT_TRUE(Start({1, 0, 1}));
    DragHeapTo(0, {-1, 2});  // [3,3] next to the 3 on (0,1)
    ASSERT_TRUE(Busy());
    const int rows = Level()->Model().RowsDealt();
    ASSERT_TRUE(Tap("Prop_Refresher"));
    ASSERT_TRUE(Tap("Prop_Hammer"));
    EXPECT_EQ(Panel<HammerUse>(), nullptr);
    EXPECT_EQ(Count(PropType::Refresher), 1);
    EXPECT_EQ(Level()->Model().RowsDealt(), rows);
    ASSERT_TRUE(WaitSettled());
    ASSERT_FALSE(Level()->Model().PlayedSteps().empty());
    // Once the board rests the same press works.
    ASSERT_TRUE(Tap("Prop_Refresher"));
    EXPECT_EQ(Count(PropType::Refresher), 0);
    NoErrors();
}

// ---- The dialog --------------------------------------------------------------------------------

TEST_F(PropFlow, BuyingWithEightyCoinsLeavesNoneAndOneMoreHammerWithSeventyNineOnlyAToast) {
    for (int coins : {80, 79}) {
        SCOPED_TRACE(coins);
        ASSERT_TRUE(Start({0, 0, 0}, coins));
        EXPECT_TRUE(FindNode("Prop_Hammer")->FindInChildren("Add")->ActiveInHierarchy());
        ASSERT_TRUE(OpenDialog("Prop_Hammer"));
        ASSERT_TRUE(Tap("Btn_Coin"));
        H().StepFrames(2);
        if (coins == 80) {
            EXPECT_EQ(DataMgr::Instance->GetCoin(), 0);
            EXPECT_EQ(Count(PropType::Hammer), 1);
            EXPECT_EQ(SavedCount(PropType::Hammer), 1);
            EXPECT_EQ(Dialog(), nullptr);
            EXPECT_EQ(Panel<HammerUse>(), nullptr);  // a bought prop is not used at once
            EXPECT_EQ(BadgeText("Prop_Hammer"), "1");
        } else {
            EXPECT_EQ(Toast(), PropDialog::kNoCoinTips);
            EXPECT_EQ(DataMgr::Instance->GetCoin(), 79);
            EXPECT_EQ(Count(PropType::Hammer), 0);
            EXPECT_NE(Dialog(), nullptr);
            EXPECT_EQ(Panel<HammerUse>(), nullptr);
        }
        NoErrors();
    }
}

TEST_F(PropFlow, AFreeMoverWonByVideoIsPutToUseAtOnce) {
    ASSERT_TRUE(Start({0, 0, 0}));
    ASSERT_TRUE(OpenDialog("Prop_Mover"));
    EXPECT_EQ(Dialog()->mPropType, PropType::Mover);
    ASSERT_TRUE(Dialog()->IsVideoChannel());  // the default tuning offers a video
    ASSERT_TRUE(Tap("Btn_Free"));
    H().StepFrames(2);
    ASSERT_TRUE(Session().Companion()->BreakShowing());
    ASSERT_TRUE(StepUntil([&] { return Panel<MoverUse>() != nullptr; }, 10.0));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Count(PropType::Mover), 1);  // obtained, not spent yet
    NoErrors();
}

// Drawn, so that every canvas (the companion's too) is laid out at the screen's size.
class RenderedPropFlow : public PropFlow {
protected:
    RenderedPropFlow() {
        mRender = true;
        mRenderSize = {270, 480};
    }
};

TEST_F(RenderedPropFlow, TheBannerShownAfterTheDialogsAdvertKeepsClearOfThePropBarAndTheRow) {
    ASSERT_TRUE(Start({0, 0, 0}));
    Node* bar = FindNode("PropParent");
    ASSERT_NE(bar, nullptr);
    glm::vec2 barMin, barMax;
    RectTransform::Of(*bar).ScreenBounds(barMin, barMax);
    const float slotY = HeapScreen(0).y;
    ASSERT_TRUE(OpenDialog("Prop_Hammer"));
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepFrames(3);
    ASSERT_TRUE(Session().Companion()->BannerShowing());
    Node* banner = FindNode(DesktopCompanionPresenter::kBannerName);
    ASSERT_NE(banner, nullptr);
    Node* strip = banner->FindInChildren("Strip");
    ASSERT_NE(strip, nullptr);
    // The strip's top edge on screen: its height in its canvas's units, at the canvas's scale.
    glm::vec2 screenMin, screenMax, liftedMin, liftedMax;
    RectTransform& canvas = RectTransform::Of(*banner);
    canvas.ScreenBounds(screenMin, screenMax);
    const float pixelsPerUnit = (screenMax.y - screenMin.y) / canvas.Size().y;
    const float bannerTop = screenMax.y - RectTransform::Of(*strip).Size().y * pixelsPerUnit;
    ASSERT_LT(bannerTop, barMax.y);  // where the bar stood, the banner would cover it
    RectTransform::Of(*bar).ScreenBounds(liftedMin, liftedMax);
    EXPECT_NEAR(liftedMax.y, bannerTop, 1.0f);
    EXPECT_NEAR(liftedMax.y - liftedMin.y, barMax.y - barMin.y, 1.0f);
    // The board and the selector row under it made room: the row moved up and its heaps stand
    // clear above the lifted bar.
    EXPECT_LT(HeapScreen(0).y, slotY - 1.0f);
    EXPECT_LT(HeapScreen(0).y, liftedMin.y);
    // Its buttons still take presses.
    ASSERT_TRUE(OpenDialog("Prop_Mover"));
    EXPECT_EQ(Dialog()->mPropType, PropType::Mover);
    NoErrors();
}

// The prop buttons, the prop dialog and the sprite cache's prop icons show one drawing each.
TEST_F(PropFlow, TheSpriteCacheServesTheIconsThePropButtonsAndTheDialogShow) {
    ASSERT_TRUE(Start({1, 1, 0}));
    SpriteRes* res = SpriteRes::Instance();
    ASSERT_NE(res, nullptr);
    const struct {
        const char* button;
        std::string SpriteRes::*ref;
    } props[] = {{"Prop_Hammer", &SpriteRes::ar_spHammerIcon},
                 {"Prop_Mover", &SpriteRes::ar_spMoverIcon},
                 {"Prop_Refresher", &SpriteRes::ar_spRefresherIcon}};
    for (const auto& p : props) {
        SCOPED_TRACE(p.button);
        std::shared_ptr<Sprite> cached;
        res->GetSprite(res->*p.ref, [&](std::shared_ptr<Sprite> s) { cached = std::move(s); });
        ASSERT_TRUE(StepUntil([&] { return cached != nullptr; }, 2.0));
        ASSERT_TRUE(cached->IsVector());
        Node* button = FindNode(p.button);
        ASSERT_NE(button, nullptr);
        Image* icon =
            button->FindInChildren("Unlocker")->FindInChildren("Icon")->GetComponent<Image>();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->GetSprite(), nullptr);
        EXPECT_EQ(icon->GetSprite()->Svg(), cached->Svg());
    }
    // The dialog of the prop the player has none of.
    ASSERT_TRUE(OpenDialog("Prop_Refresher"));
    Image* dialogIcon = Dialog()->m_imgPropIcon.Get();
    ASSERT_NE(dialogIcon, nullptr);
    std::shared_ptr<Sprite> cached;
    res->GetSprite(res->ar_spRefresherIcon,
                   [&](std::shared_ptr<Sprite> s) { cached = std::move(s); });
    ASSERT_TRUE(StepUntil([&] { return cached != nullptr; }, 2.0));
    EXPECT_EQ(dialogIcon->GetSprite()->Svg(), cached->Svg());
}

TEST_F(PropFlow, BelowTheUnlockLevelTheButtonShowsTheLevelAndTellsIt) {
    SeedPlayer(2);
    Launch();
    ASSERT_TRUE(PlayFromHome());
    Node* hammer = FindNode("Prop_Hammer");
    ASSERT_NE(hammer, nullptr);
    EXPECT_TRUE(hammer->FindInChildren("Locker")->ActiveInHierarchy());
    EXPECT_FALSE(hammer->FindInChildren("Unlocker")->ActiveSelf());
    EXPECT_EQ(std::string(hammer->FindInChildren("Desc")->GetComponent<Text>()->GetText()),
              "第3关解锁");
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(Tap("Prop_Hammer"));
    EXPECT_EQ(Toast(), "第3关解锁!");
    EXPECT_EQ(Panel<HammerUse>(), nullptr);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(PropFlow, ACountBelowTenIsDrawnLargerThanTwoDigits) {
    for (int n : {9, 12}) {
        ASSERT_TRUE(Start({n, 0, 0}));
        Text* num = FindNode("Prop_Hammer")->FindInChildren("Num")->GetComponent<Text>();
        EXPECT_EQ(std::string(num->GetText()), std::to_string(n));
        EXPECT_EQ(num->FontSize(), n < 10 ? PropItem::kSmallCountFont : PropItem::kLargeCountFont);
    }
}

}  // namespace
}  // namespace hex::e2e
