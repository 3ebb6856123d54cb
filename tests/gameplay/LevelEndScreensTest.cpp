// The level-end screens in the whole app shell, driven by injected taps and the desktop
// companion's own reward break: the win screen's needle and awards, the stored level raised and
// saved before any button, the revive screen's buttons and the fail screen's replay.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "gameplay/FailLayer.h"
#include "gameplay/LevelEndTemplates.h"
#include "gameplay/ReviveLayer.h"
#include "gameplay/WinLayer.h"
#include "engine/scene/Template.h"
#include "services/app/App.h"
#include "services/app/AppDialogViews.h"
#include "services/app/DontDestroy.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/data/GameData.h"
#include "services/platform/DesktopCompanion.h"
#include "tests/services/app/AppTestBed.h"

namespace hex::testing {
namespace {

GameData StoredRecord(PrefStore& prefs) {
    GameData data;
    std::string error;
    EXPECT_TRUE(GameData::Parse(prefs.GetString("gamedata"), data, error)) << error;
    return data;
}

Node* FindByName(Node& node, std::string_view name) {
    if (node.Name() == name) return &node;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Node* found = FindByName(*node.GetChild(i), name)) return found;
    }
    return nullptr;
}

// The skin award dialog of these tests: keeps the skin it was handed.
class TestSkinAward : public Component, public ISkinAwardView {
public:
    static inline std::vector<SkinItemConfig> sGiven;
    void InitSkinAwardDialog(const SkinItemConfig& skinItemConfig) override {
        sGiven.push_back(skinItemConfig);
    }
};

// The app of a returning player at level 12 with no coins, on the home screen, with the three
// screens in its catalogue and the desktop companion answering the offers.
class LevelEndScreens : public AppFixture {
protected:
    static constexpr int kLevel = 12;
    static constexpr const char* kSkinAwardKey = "Assets/Prefabs/SkinAwardDialog.prefab";

    LevelEndScreens() {
        const auto file = mDataDir / "cfgs/resQueue.json";
        nlohmann::ordered_json catalogue = nlohmann::ordered_json::parse(std::ifstream(file));
        catalogue["WinLayer"] = LevelEndTemplates::kWinLayer;
        catalogue["ReviveLayer"] = LevelEndTemplates::kReviveLayer;
        catalogue["FailLayer"] = LevelEndTemplates::kFailLayer;
        catalogue["SkinAwardDialog"] = kSkinAwardKey;
        std::ofstream(file) << catalogue.dump(2);
        SeedReturningPlayer(kLevel, 0);
        Launch();
        LevelEndTemplates::Register();
        TestSkinAward::sGiven.clear();
        TemplateRegistry::Register(kSkinAwardKey, [](Node& root) {
            RectTransform::Of(root);
            root.AddComponent<TestSkinAward>();
        });
        EXPECT_TRUE(StepUntilMainScene());
        H().StepSeconds(1.0);  // the home screen and its pop-up are settled
    }

    App& TheApp() { return *App::Instance(); }
    DataMgr& Data() { return *DataMgr::Instance; }

    template <class C>
    C* Screen(const char* name) {
        Node* node = FindInScene(name);
        return node != nullptr ? node->GetComponent<C>() : nullptr;
    }

    // A node of the named screen (the screen's own nodes share names with other screens').
    Node* FindIn(std::string_view screen, std::string_view name) {
        Node* root = FindInScene(screen);
        return root != nullptr ? FindByName(*root, name) : nullptr;
    }

    Node* FindInScene(std::string_view name) {
        Scene& scene = H().GetScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            if (Node* found = FindByName(*scene.GetRoot(i), name)) {
                if (!found->IsDestroyRequested()) return found;
            }
        }
        return nullptr;
    }

    glm::vec2 CentreOf(Node& node) {
        glm::vec2 min, max;
        RectTransform::Of(node).ScreenBounds(min, max);
        return (min + max) * 0.5f;
    }
    // A press and release on the middle of a node, as the player would.
    void TapOn(const char* name) {
        Node* node = FindInScene(name);
        ASSERT_NE(node, nullptr) << name;
        H().Tap(CentreOf(*node));
    }

    DesktopCompanion& Companion() { return *Session().Companion(); }
    // Closes the break on screen (the interstitial a screen asks for when it opens, or a video)
    // with its close button.
    void CloseBreak() {
        ASSERT_TRUE(Companion().BreakShowing());
        H().StepSeconds(0.35);  // the break's panel has opened
        Node* view = Session().Presenter()->BreakNode();
        ASSERT_NE(view, nullptr);
        Node* close = FindByName(*view, "Close");
        ASSERT_NE(close, nullptr);
        H().Tap(CentreOf(*close));
        H().StepFrames(2);
        ASSERT_FALSE(Companion().BreakShowing());
    }

    // Opens the win screen and closes the interstitial it asks for.
    WinLayer& OpenWin() {
        TheApp().LoadGameWinLayer();
        EXPECT_TRUE(StepUntil([&] { return Screen<WinLayer>("WinLayer") != nullptr; }));
        H().StepFrames(2);
        CloseBreak();
        return *Screen<WinLayer>("WinLayer");
    }

    float NeedleX() { return RectTransform::Of(*FindInScene("Needle")).AnchoredPosition().x; }

    // Holds the multiply button until the needle is over zone `zone` left of the middle, then
    // releases: the click lands before the frame's tweens move the needle on.
    void MultiplyInZone(int zone) {
        H().Press(CentreOf(*FindInScene("Btn_Finish_Ad")));
        ASSERT_TRUE(StepUntil(
            [&] {
                const float x = NeedleX();
                return WinLayer::ZoneOf(x, 504.0f) == zone &&
                       WinLayer::ZoneOf(x - 12.0f, 504.0f) == zone &&
                       WinLayer::ZoneOf(x + 12.0f, 504.0f) == zone && x < 0.0f;
            },
            3.0));
        H().Release();
        H().StepFrames(1);
    }

    std::string Toast() {
        ToastUtils* toast = ToastUtils::Instance();
        return toast != nullptr && toast->bAniming ? toast->Text() : std::string();
    }
};

// The stored level is the next one and the record is on disk from the screen's first frame, and
// nothing can be pressed before: closing the app there keeps the progress.
TEST_F(LevelEndScreens, WinStoresAndSavesTheNextLevelBeforeAnyButton) {
    TheApp().LoadGameWinLayer();
    ASSERT_TRUE(StepUntil([&] { return FindInScene("WinLayer") != nullptr; }));
    // Instantiated, not yet started: the panel is closed, so no button is under the pointer.
    EXPECT_EQ(FindIn("WinLayer", "Panel")->LocalScale(), glm::vec3(0.0f));
    H().StepFrames(1);
    EXPECT_EQ(Data().GetLevel(), kLevel + 1);
    const GameData stored = StoredRecord(Session().Prefs());
    EXPECT_EQ(stored.level, kLevel + 1);
    // The panel opens in 0.3 s with an overshoot.
    H().StepSeconds(0.15);
    EXPECT_GT(FindIn("WinLayer", "Panel")->LocalScale().x, 0.5f);
    H().StepSeconds(0.2);
    EXPECT_FLOAT_EQ(FindIn("WinLayer", "Panel")->LocalScale().x, 1.0f);

    Shutdown();
    Launch();
    ASSERT_TRUE(StepUntilMainScene());
    EXPECT_EQ(Data().GetLevel(), kLevel + 1);
    EXPECT_EQ(Data().GetCoin(), 0);
}

TEST_F(LevelEndScreens, MultiplierOverFourAndACompletedVideoPaysEighty) {
    WinLayer& win = OpenWin();
    ASSERT_TRUE(win.VideoOffer());
    MultiplyInZone(2);
    EXPECT_EQ(win.Times(), 4);
    EXPECT_FALSE(win.NeedleRunning());
    // The button showed the zone the needle stopped on.
    EXPECT_EQ(FindIn("Btn_Finish_Ad", "Title")->GetComponent<Text>()->GetText(), "获得x4");
    EXPECT_EQ(FindInScene("Btn_Finish_Ad")->Find("Amount")->GetComponent<Text>()->GetText(), "+80");
    ASSERT_TRUE(Companion().BreakShowing());  // the reward break runs

    ASSERT_TRUE(StepUntil([&] { return Data().GetCoin() != 0; }, 6.0));
    EXPECT_EQ(Data().GetCoin(), 80);
    EXPECT_EQ(FindInScene("WinLayer"), nullptr);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, kLevel + 1);
    EXPECT_FALSE(mLauncher.launches[0].resetGame);
    // The toast comes 0.1 s later, from the persistent root.
    EXPECT_EQ(Toast(), "");
    H().StepSeconds(0.12);
    EXPECT_EQ(Toast(), "恭喜获得 80 金币.");
    EXPECT_EQ(StoredRecord(Session().Prefs()).coin, 80);
}

TEST_F(LevelEndScreens, CancelledVideoLeavesTheNeedleStoppedAndThePlainAwardPaysTwenty) {
    WinLayer& win = OpenWin();
    MultiplyInZone(1);
    const float stoppedAt = NeedleX();
    CloseBreak();  // the player closes the video early
    H().StepSeconds(1.0);
    EXPECT_FLOAT_EQ(NeedleX(), stoppedAt);
    EXPECT_EQ(win.NoniusProgress(), 3);
    EXPECT_EQ(Data().GetCoin(), 0);
    EXPECT_NE(FindInScene("WinLayer"), nullptr);

    TapOn("Btn_Finish");
    H().StepSeconds(0.2);
    EXPECT_EQ(Data().GetCoin(), 20);
    EXPECT_EQ(Toast(), "恭喜获得 20 金币.");
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, kLevel + 1);
    // The plain award is followed by a forced video that grants nothing.
    EXPECT_TRUE(Companion().BreakShowing());
    H().StepSeconds(6.0);
    EXPECT_EQ(Data().GetCoin(), 20);
}

// The needle sweeps the bar in 0.8 s each way, and the button follows the zone under it.
TEST_F(LevelEndScreens, NeedleSwingsAcrossTheBarAndTheButtonFollows) {
    OpenWin();
    // Wherever it is now, a full swing later it is back: the tween is a yoyo of 0.8 s legs.
    const float x0 = NeedleX();
    H().StepSeconds(1.6);
    EXPECT_NEAR(NeedleX(), x0, 0.5f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 102; ++i) {
        H().StepFrames(1);
        lo = std::min(lo, NeedleX());
        hi = std::max(hi, NeedleX());
    }
    EXPECT_NEAR(lo, -252.0f, 3.0f);
    EXPECT_NEAR(hi, 252.0f, 3.0f);
    const Text& title = *FindIn("Btn_Finish_Ad", "Title")->GetComponent<Text>();
    EXPECT_EQ(title.GetText(),
              "获得x" + std::to_string(WinLayer::kTimes[WinLayer::ZoneOf(NeedleX(), 504.0f)]));
}

TEST(WinLayerZones, SevenEqualZonesWithBothEndsCapped) {
    struct Case {
        const char* name;
        float x;
        int zone;
    };
    const float w = 700.0f;  // zones of 100
    const Case cases[] = {
        {"left end", -350.0f, 0},
        {"just inside zone 1", -249.9f, 1},
        {"just left of zone 2", -250.1f, 0},
        {"centre", 0.0f, 3},
        {"zone 4", 60.0f, 4},
        {"right end is capped", 350.0f, 6},
        {"past the right end", 400.0f, 6},
        {"past the left end", -400.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WinLayer::ZoneOf(c.x, w), c.zone);
    }
    EXPECT_EQ(WinLayer::kTimes[WinLayer::ZoneOf(-w / 2, w)], 2);
    EXPECT_EQ(WinLayer::kTimes[WinLayer::ZoneOf(w / 2, w)], 2);
    EXPECT_EQ(WinLayer::kTimes[WinLayer::ZoneOf(0.0f, w)], 5);
}

SkinItemConfig BgSkin(int index, int count,
                      SkinItemConfig::UnlockType unlock = SkinItemConfig::UnlockType::Level) {
    SkinItemConfig c;
    c.index = index;
    c.tabtype = SkinItemConfig::TabType::BackGround;
    c.unlocktype = unlock;
    c.count = count;
    c.ar_sprite = "Assets/Textures/icon_frozen.png";
    return c;
}

// The skin row shows the first level skin still locked (sorted by unlock level; skins bought with
// coins are not level skins), as the level won over its unlock level.
TEST_F(LevelEndScreens, SkinRowShowsTheLevelOverTheNextLockedLevelSkin) {
    DataMgr::GameData().bgSkinArr = std::vector<int>{1, 0, 0, 0, 0, 0, 0};
    TheApp().m_SOBgSkinArr = {BgSkin(6, 30, SkinItemConfig::UnlockType::Coin), BgSkin(5, 40),
                              BgSkin(0, 5), BgSkin(4, 24)};
    TheApp().m_SOHexSkinArr.clear();  // the background skins alone
    OpenWin();
    Node* row = FindIn("WinLayer", "Skin");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(FindIn("Skin", "Ratio")->GetComponent<Text>()->GetText(), "12/24");
    EXPECT_FLOAT_EQ(FindIn("Skin", "Slider")->GetComponent<Slider>()->Value(), 0.5f);
    EXPECT_NE(FindIn("Skin", "Preview")->GetComponent<Image>()->GetSprite(), nullptr);
}

TEST_F(LevelEndScreens, SkinRowHiddenWhenNoLevelSkinIsLocked) {
    DataMgr::GameData().bgSkinArr = std::vector<int>{1, 0, 0, 0, 0, 0, 0};
    TheApp().m_SOBgSkinArr = {BgSkin(0, 5), BgSkin(3, 8, SkinItemConfig::UnlockType::Video)};
    TheApp().m_SOHexSkinArr.clear();
    OpenWin();
    EXPECT_FALSE(FindIn("WinLayer", "Skin")->ActiveSelf());
}

// When the day's offer is a share, the badge shows the share icon and a completed share pays
// the multiplied award.
TEST_F(LevelEndScreens, ShareOfferPaysTheMultipliedAwardOnceShared) {
    DontDestroy::Instance()->onlineConfig().shareConfig = {0};
    WinLayer& win = OpenWin();
    EXPECT_FALSE(win.VideoOffer());
    MultiplyInZone(1);
    ASSERT_TRUE(Companion().ShareShowing());
    H().StepSeconds(0.35);
    Node* copy = FindByName(*Session().Presenter()->ShareNode(), "Copy");
    ASSERT_NE(copy, nullptr);
    H().Tap(CentreOf(*copy));
    H().StepSeconds(0.2);
    EXPECT_EQ(Data().GetCoin(), 60);
    EXPECT_EQ(Toast(), "恭喜获得 60 金币.");
}

// The skin award dialog opens on the dialogs and is handed its skin.
TEST_F(LevelEndScreens, SkinAwardDialogIsHandedItsSkin) {
    TheApp().LoadSkinAwardDialog(BgSkin(4, 12));
    ASSERT_TRUE(StepUntil([&] { return !TestSkinAward::sGiven.empty(); }));
    EXPECT_EQ(TestSkinAward::sGiven[0].index, 4);
    EXPECT_EQ(TestSkinAward::sGiven[0].count, 12);
    Node* dialogs = TheApp().mRTDialogParent.Get();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_NE(dialogs->GetComponentInChildren<TestSkinAward>(), nullptr);
}

// Giving up opens the fail screen, whose replay starts the stored level (not afresh).
TEST_F(LevelEndScreens, GivingUpThenReplayStartsTheStoredLevel) {
    Node& inGame = *H().GetScene().CreateNode("InGame", TheApp().mRTPanelParent.Get());
    RectTransform::Of(inGame).Stretch();
    TheApp().SetInGameDisplay(&inGame);

    const double asked = H().Now();
    TheApp().LoadReviveLayer();
    ASSERT_TRUE(StepUntil([&] { return Screen<ReviveLayer>("ReviveLayer") != nullptr; }));
    // Half a second after the template arrived.
    EXPECT_GE(H().Now() - asked, App::kReviveDelaySeconds - 1e-9);
    EXPECT_EQ(FindInScene("ReviveLayer")->Parent(), &inGame);
    H().StepFrames(2);
    CloseBreak();
    H().StepSeconds(0.4);

    TapOn("Btn_Close");
    ASSERT_TRUE(StepUntil([&] { return Screen<FailLayer>("FailLayer") != nullptr; }));
    EXPECT_EQ(Screen<ReviveLayer>("ReviveLayer"), nullptr);
    H().StepSeconds(0.4);
    TapOn("Btn_Replay");
    H().StepFrames(2);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, kLevel);
    EXPECT_FALSE(mLauncher.launches[0].resetGame);
    EXPECT_EQ(FindInScene("FailLayer"), nullptr);
}

// Replay from the revive screen starts the level afresh and counts a retry.
TEST_F(LevelEndScreens, ReplayFromTheReviveScreenStartsAfresh) {
    Node& inGame = *H().GetScene().CreateNode("InGame", TheApp().mRTPanelParent.Get());
    RectTransform::Of(inGame).Stretch();
    TheApp().SetInGameDisplay(&inGame);
    TheApp().LoadReviveLayer();
    ASSERT_TRUE(StepUntil([&] { return Screen<ReviveLayer>("ReviveLayer") != nullptr; }));
    H().StepFrames(2);
    CloseBreak();
    H().StepSeconds(0.4);
    const int retries = DontDestroy::sDifficuleInfo->reviveCount;

    TapOn("Btn_Replay");
    H().StepFrames(2);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, kLevel);
    EXPECT_TRUE(mLauncher.launches[0].resetGame);
    EXPECT_EQ(DontDestroy::sDifficuleInfo->reviveCount, retries + 1);
    EXPECT_EQ(FindInScene("ReviveLayer"), nullptr);
}

// The back key does what each screen's way out does: give up, then replay.
TEST_F(LevelEndScreens, BackKeyGivesUpThenReplays) {
    Node& inGame = *H().GetScene().CreateNode("InGame", TheApp().mRTPanelParent.Get());
    RectTransform::Of(inGame).Stretch();
    TheApp().SetInGameDisplay(&inGame);
    TheApp().LoadReviveLayer();
    ASSERT_TRUE(StepUntil([&] { return Screen<ReviveLayer>("ReviveLayer") != nullptr; }));
    H().StepFrames(2);
    CloseBreak();
    UiInput::Back();
    ASSERT_TRUE(StepUntil([&] { return Screen<FailLayer>("FailLayer") != nullptr; }));
    EXPECT_EQ(FindInScene("ReviveLayer"), nullptr);
    H().StepFrames(1);
    UiInput::Back();
    H().StepFrames(2);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, kLevel);
}

// A level started while the screen loads is not the one whose board filled up: no revive.
TEST_F(LevelEndScreens, ReviveScreenIsOnlyForTheLevelThatAskedForIt) {
    Node& first = *H().GetScene().CreateNode("InGame", TheApp().mRTPanelParent.Get());
    RectTransform::Of(first).Stretch();
    TheApp().SetInGameDisplay(&first);
    TheApp().LoadReviveLayer();
    H().StepFrames(3);
    first.Destroy();
    Node& next = *H().GetScene().CreateNode("InGameNext", TheApp().mRTPanelParent.Get());
    RectTransform::Of(next).Stretch();
    TheApp().SetInGameDisplay(&next);
    H().StepSeconds(1.0);
    EXPECT_EQ(FindInScene("ReviveLayer"), nullptr);
}

// With no game to revive into (the level went while the screen loaded), nothing opens.
TEST_F(LevelEndScreens, ReviveScreenNeedsAnInGameDisplay) {
    TheApp().LoadReviveLayer();
    H().StepSeconds(1.0);
    EXPECT_EQ(FindInScene("ReviveLayer"), nullptr);
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

}  // namespace
}  // namespace hex::testing
