// The home screen, its level map, the settings panel and the pause dialog through the whole game,
// driven by taps and drags only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "GameTestBed.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiInput.h"
#include "level/GameArchieveData.h"
#include "board/HexAlgAsync.h"
#include "engine/assets/TextResources.h"
#include "engine/ui/Slider.h"
#include "screens/InviteFriendDialog.h"
#include "screens/SettingDebugUI.h"
#include "services/app/DontDestroy.h"
#include "screens/ScrollLevelTemplate.h"
#include "screens/ScrollListUI.h"
#include "services/components/ToastUtils.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/events/EventMgr.h"
#include "services/res/ResCache.h"
#include "engine/scene/Template.h"
#include "services/platform/DesktopCompanion.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/data/DataMgr.h"
#include "services/data/LevelItemConfig.h"

namespace hex::e2e {
namespace {

// Runs the game in a test bed and checks what the player sees against what the game stores. Each
// test seeds a saved player with a level, and coins where they matter, then launches and waits for
// a node to appear before touching anything; launching again without seeding keeps the store,
// which is how restarts are tested. The fixture's helpers find nodes by name, wait for dialogs and
// check that the map has no gaps. Actions go in through named buttons, drags, keys or an event
// raised directly, and results are read from nodes, from the toast and from DataMgr. Waiting means
// stepping the game loop, so an action must be followed by frames before its later effects can be
// checked.
class HomeFlow : public GameTestBed {
public:
    using GameTestBed::H;
    using GameTestBed::Session;

protected:
    // Looked up afresh on each call, because the home screen goes away while a level runs. Null
    // means that the map is not there, so call WaitMap before using the result.
    ScrollListUI* Map() {
        Node* map = FindNode("LevelMap");
        return map != nullptr ? map->GetComponent<ScrollListUI>() : nullptr;
    }
    bool WaitMap() {
        // Finding the map node is not enough: its row objects must exist too, since the tests read
        // both the records and the rows straight afterwards. Gives up after 15 seconds.
        return StepUntil([&] { return Map() != nullptr && !Map()->Items().empty(); }, 15.0);
    }
    // The records of the map, top first.
    std::vector<const ScrollListParam::LevelItemConfig*> Records() {
        // Keeps the order and length of m_ListData, so an index here is a data row. A record of
        // another type would come out as null rather than be dropped, which keeps the indexes
        // aligned.
        std::vector<const ScrollListParam::LevelItemConfig*> out;
        for (const auto& r : Map()->m_ListData)
            out.push_back(dynamic_cast<const ScrollListParam::LevelItemConfig*>(r.get()));
        return out;
    }
    // Every data row that lies in the view has a row object showing it.
    void ExpectViewCovered() {
        // Works out which data rows have a row object from the objects' positions alone, then
        // walks the data rows and reports those in view that have none. It returns void because
        // the fatal ASSERT needs that; such a failure leaves only this helper, not the calling
        // test.
        ScrollListUI* list = Map();
        ScrollRect* scroll = list->BaseScrollRect.Get();
        const float top = scroll->Content()->AnchoredPosition().y;
        const float view = scroll->Viewport()->Size().y;
        std::set<int> shown;
        for (const NodeHandle& h : list->Items()) {
            Node* item = h.Get();
            ASSERT_NE(item, nullptr);
            const float y = -RectTransform::Of(*item).AnchoredPosition().y;
            // Inverts the layout formula used for rowTop below. With an offset of 20 and a step of
            // 100, say, a row object at y 320 shows row 3. Rounding absorbs float error that
            // truncation would turn into the row before.
            shown.insert(static_cast<int>(std::lround((y - list->m_top_effset) / list->RowStep())));
        }
        const int n = static_cast<int>(list->m_ListData.size());
        for (int row = 0; row < n; ++row) {
            const float rowTop = list->m_top_effset + list->RowStep() * static_cast<float>(row);
            // Skips rows wholly above or below the view. A row that only touches an edge counts as
            // outside, while one showing by a sliver must have its object.
            if (rowTop + list->m_item_height <= top || rowTop >= top + view) continue;
            EXPECT_TRUE(shown.count(row)) << "empty row " << row << " in view";
        }
    }
    bool IsOn(const char* toggle) {
        Node* node = FindNode(toggle);
        // A missing node also reads as off, so only a true result proves that the toggle is there.
        return node != nullptr && node->GetComponent<Toggle>()->IsOn();
    }
    // Presses `button` and waits for `dialog`, its opening and the advert break it asks for.
    bool Open(const char* button, const char* dialog) {
        // False means that the button could not be tapped or the dialog did not appear in time.
        // Callers wrap this in ASSERT_TRUE, as the steps that follow need the dialog's nodes.
        if (!Tap(button)) return false;
        if (!StepUntil([&] { return FindNode(dialog) != nullptr; })) return false;
        H().StepSeconds(3.5);
        return true;
    }
    // Turns the running level's whole saved state into one string, so two moments can be compared
    // with a plain equality. Needs a level in play, and is best taken once the board has settled.
    std::string Archive() { return Level()->Model().BuildGameArchieveData().ToJson().dump(); }
};

// Launches once for each case. The two cases differ at the lower end: level 1 has nothing before
// it, so its list starts at 1, while level 30's list starts one level earlier, at 29.
TEST_F(HomeFlow, TheMapListsTheLevelsAroundTheStoredOne) {
    struct Case {
        int stored, first, last;
        std::vector<std::pair<int, int>> looks;  // level, look
    };
    const Case cases[] = {
        {1,
         1,
         50,
         {{1, LevelItemConfig::Current},
          {2, LevelItemConfig::Lock},
          {10, LevelItemConfig::Boss},
          {20, LevelItemConfig::Boss},
          {50, LevelItemConfig::Boss}}},
        {30,
         29,
         79,
         {{29, LevelItemConfig::Prev},
          {30, LevelItemConfig::Current},
          {31, LevelItemConfig::Lock},
          {40, LevelItemConfig::Boss},
          {79, LevelItemConfig::Lock}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SeedPlayer(c.stored);
        Launch();
        ASSERT_TRUE(WaitMap());
        auto records = Records();
        // Both ends are included: 1 to 50 gives 50 records and 29 to 79 gives 51. This must hold
        // before the records are indexed below.
        ASSERT_EQ(records.size(), static_cast<std::size_t>(c.last - c.first + 1));
        EXPECT_EQ(records.front()->rankIndex, c.last);  // the highest at the top
        EXPECT_EQ(records.back()->rankIndex, c.first);
        for (auto [level, look] : c.looks) {
            // The list runs downward from the highest level, so the index is the distance from the
            // last one: level 30 in a list ending at 79 is at index 49.
            const auto* r = records[static_cast<std::size_t>(c.last - level)];
            EXPECT_EQ(r->rankIndex, level);
            EXPECT_EQ(r->chooseidx, look) << "level " << level;
            // The point mark depends only on whether the level has been reached, the stored one
            // included, and not on the look: with 30 stored, level 29 has it and the boss level 40
            // does not.
            EXPECT_EQ(r->pointidx, level <= c.stored ? 1 : 0);
        }
        // The stored level's stone is on screen, showing its look.
        Node* stone = FindNode(std::to_string(c.stored));
        // Stones are named by their level number. Reading the look from the component on screen
        // checks that the record reached its row object, which the checks on the records alone
        // cannot show.
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->GetComponent<ScrollLevelTemplate>()->ChooseIdx(),
                  LevelItemConfig::Current);
        ExpectViewCovered();
    }
}

// Row objects are reused for other data rows as the map scrolls. Coverage is checked after each
// frame, because a gap that lasts a single frame would be missed by a check at the end of the
// stroke.
TEST_F(HomeFlow, DraggingTheMapFarMovesOneRowPerChangeAndNeverShowsAnEmptyRow) {
    SeedPlayer(12);
    Launch();
    ASSERT_TRUE(WaitMap());
    ScrollListUI* list = Map();
    const glm::vec2 centre = RectTransform::Of(list->GetNode()).ScreenCenter();
    // Down the screen (toward the higher levels) in small steps, then back up.
    for (float dir : {1.0f, -1.0f}) {
        for (int stroke = 0; stroke < 8; ++stroke) {
            // A stroke starts 200 units to one side of the centre and ends 200 to the other:
            // twenty steps of 20 units, one frame each. The sign of dir flips both the start and
            // the direction.
            H().Press(centre - glm::vec2(0.0f, dir * 200.0f));
            H().StepFrames(1);
            for (int i = 0; i < 20; ++i) {
                // Taken before the drag so that the difference covers exactly one step. A step of
                // 20 units may move one row object at most; more would mean that the list is
                // rebuilding itself in bursts.
                const int before = list->MovesSoFar();
                H().DragTo(centre - glm::vec2(0.0f, dir * 200.0f) +
                           glm::vec2(0.0f, dir * 20.0f * static_cast<float>(i + 1)));
                H().StepFrames(1);
                EXPECT_LE(list->MovesSoFar() - before, 1);
                ExpectViewCovered();
            }
            H().Release();
            // The list may go on moving after the finger lifts, so coverage is checked through the
            // next 30 frames too.
            for (int i = 0; i < 30; ++i) {
                H().StepFrames(1);
                ExpectViewCovered();
            }
        }
    }
    // Guards the checks above from passing for nothing: if the drags had not scrolled the map, no
    // step would have moved a row and the view would have stayed covered.
    EXPECT_GT(list->MovesSoFar(), 20);
    std::set<std::string> names;
    for (const NodeHandle& h : list->Items()) names.insert(h.Get()->Name());
    // A set drops duplicates, so equal sizes mean that no two row objects carry the same name.
    EXPECT_EQ(names.size(), list->Items().size());  // no data row shown twice
}

TEST_F(HomeFlow, PlayStartsTheStoredLevelAndHomeFromPauseKeepsItForLater) {
    SeedPlayer(4);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    EXPECT_EQ(Game()->curLevel, 4);
    EXPECT_EQ(FindNode("HomePanel"), nullptr);
    // Two drops give the level a state that differs from a fresh one. Each is left to settle, so
    // the saved text is not taken in the middle of a change.
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    const std::string before = Archive();

    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_BackHome"));
    ASSERT_TRUE(WaitMap());
    // The level must really be gone; otherwise the comparison below would only read the old game
    // again, not one restored from the store.
    EXPECT_EQ(Game(), nullptr);
    ASSERT_TRUE(PlayFromHome());
    EXPECT_EQ(Archive(), before);  // the same board, selector heaps and counters
}

TEST_F(HomeFlow, PauseGoesOnOrReplaysTheLevelAfresh) {
    SeedPlayer(4);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(PlayOneDrop());
    ASSERT_TRUE(WaitSettled());
    const std::string played = Archive();

    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("PauseDialog"), nullptr);
    // Opening and closing the pause dialog must leave the level's state untouched, which also
    // makes this text a sound reference for the replay below.
    EXPECT_EQ(Archive(), played);

    const Ref<HexGame> first(Game());  // by handle: a new game may reuse the old one's memory
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_RePlay"));
    // Three states have to be waited out: no game at all, the old game still in place, and a new
    // one that has not started yet. Only after that can the level and its archive be read.
    ASSERT_TRUE(StepUntil(
        [&] { return Game() != nullptr && Game() != first.Get() && Game()->IsStarted(); }));
    EXPECT_EQ(Game()->curLevel, 4);
    EXPECT_NE(Archive(), played);  // afresh, not the board left behind
}

TEST_F(HomeFlow, EachSettingSurvivesARestart) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    const char* toggles[] = {"Toggle_Music", "Toggle_SoundEffset", "Toggle_Shake",
                             "Toggle_HexagonNum"};
    // Each toggle must be on first, since the tap flips it: from a toggle that was already off,
    // the same tap would switch it on.
    for (const char* t : toggles) {
        EXPECT_TRUE(IsOn(t)) << t;
        ASSERT_TRUE(Tap(t));
        EXPECT_FALSE(IsOn(t)) << t;
    }
    // Reads the settings by index from the data manager, so the change is seen in the data and not
    // just in the look of the toggles.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(DataMgr::Instance->GetSettingValue(i)) << i;

    // No SeedPlayer here, so the second run starts from what the first one stored.
    Launch();  // the same store
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    for (const char* t : toggles) EXPECT_FALSE(IsOn(t)) << t;
    ASSERT_TRUE(Tap("Toggle_Music"));
    ASSERT_TRUE(Tap("Btn_Back"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SettingPanel"), nullptr);
    // One setting is switched back on after the restart, to show that a stored off can be undone.
    // Index 0 is the music toggle's value.
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(0));
}

TEST_F(HomeFlow, TheNumbersToggleRefusesATileSkinWithoutNumbers) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    // Set before the panel opens, so the toggle is first shown with this skin in use.
    DataMgr::GameData().skinHexIndex = 2;
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    EXPECT_FALSE(IsOn("Toggle_HexagonNum"));  // off whatever is stored
    // What is shown and what is stored differ on purpose: the toggle reads off while the value at
    // index 3 stays true, so the player's choice is not lost to the skin.
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(3));
    ASSERT_TRUE(Tap("Toggle_HexagonNum"));
    EXPECT_FALSE(IsOn("Toggle_HexagonNum"));
    EXPECT_EQ(ToastUtils::Instance()->Text(), "当前块皮肤不支持显示数量");
    EXPECT_TRUE(DataMgr::Instance->GetSettingValue(3));  // the stored value stays
}

TEST_F(HomeFlow, EscapeClosesTheTopDialogThenPausesTheLevel) {
    SeedPlayer(3);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    // The back key is sent straight to the input layer and has no button to find, so what it acts
    // on depends only on what is open at that moment.
    UiInput::Back();
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SettingPanel"), nullptr);

    ASSERT_TRUE(PlayFromHome());
    UiInput::Back();
    ASSERT_TRUE(StepUntil([&] { return FindNode("PauseDialog") != nullptr; }));
    // The same wait as in Open, which cannot be used here because the dialog came from the back
    // key and not from a button.
    H().StepSeconds(3.5);
    UiInput::Back();
    H().StepFrames(2);
    EXPECT_EQ(FindNode("PauseDialog"), nullptr);
    // The second press closes only the dialog; the level under it must still be there.
    EXPECT_NE(Game(), nullptr);

    // On the home screen the back key asks before leaving.
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    ASSERT_TRUE(Tap("Btn_BackHome"));
    ASSERT_TRUE(WaitMap());
    UiInput::Back();
    ASSERT_TRUE(StepUntil([&] { return FindNode("QuitDialog") != nullptr; }));
    H().StepSeconds(0.5);
    ASSERT_TRUE(Tap("Btn_Cancel"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("QuitDialog"), nullptr);
    // Cancelling must leave no quit request behind, or the check after Btn_Quit would prove
    // nothing.
    EXPECT_FALSE(H().Loop().QuitRequested());
    UiInput::Back();
    ASSERT_TRUE(StepUntil([&] { return FindNode("QuitDialog") != nullptr; }));
    H().StepSeconds(0.5);
    ASSERT_TRUE(Tap("Btn_Quit"));
    EXPECT_TRUE(H().Loop().QuitRequested());
}

// Taps on a node of the companion's share dialog ("Copy" shares, "Cancel" does not).
bool TapShare(HomeFlow& t, const char* button);

TEST_F(HomeFlow, TheLoginAwardPopsUpOnceADayAndPaysForAShareOnce) {
    SeedPlayer(8, 200);  // past the tuning's level 5, under its 1000 coins
    Launch();
    ASSERT_TRUE(StepUntil([&] { return FindNode("LoginAwardDialog") != nullptr; }));
    H().StepSeconds(0.5);
    // Closing without a share claims nothing: the dialog comes again at the next start.
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("LoginAwardDialog"), nullptr);
    // The claim, not the showing, is what uses up the day's offer. That is why the relaunch below,
    // on the same store, shows the dialog again.
    EXPECT_FALSE(DataMgr::Instance->HasClaimedDailyLoginAward());

    Launch();
    ASSERT_TRUE(StepUntil([&] { return FindNode("LoginAwardDialog") != nullptr; }));
    H().StepSeconds(0.5);
    EXPECT_EQ(
        FindNode("LoginAwardDialog")->FindInChildren("Amount")->GetComponent<Text>()->GetText(),
        "X100");
    ASSERT_TRUE(Tap("Btn_Share"));
    // The share dialog belongs to the companion and not to the game's own screens, so it is waited
    // for through the session and tapped through TapShare.
    ASSERT_TRUE(StepUntil([&] { return Session().Companion()->ShareShowing(); }));
    H().StepSeconds(0.3);
    ASSERT_TRUE(TapShare(*this, "Copy"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("LoginAwardDialog") == nullptr; }));
    H().StepSeconds(0.3);
    // 200 seeded coins plus the award of 100.
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 300);
    EXPECT_TRUE(DataMgr::Instance->HasClaimedDailyLoginAward());
    EXPECT_EQ(ToastUtils::Instance()->Text(), "恭喜获得 100 金币.");

    // The same day: no second offer.
    Launch();
    ASSERT_TRUE(WaitMap());
    // An absence can only be checked after giving the dialog time to come up; right after the map
    // appears it might simply not have opened yet.
    H().StepSeconds(2.0);
    EXPECT_EQ(FindNode("LoginAwardDialog"), nullptr);
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 300);
}

TEST_F(HomeFlow, FreeCoinsPayOneHundredThenOneTwentyThenRefuseForTheDay) {
    SeedPlayer(3, 1000);
    Launch();
    ASSERT_TRUE(WaitMap());
    // As the coin bar's add button opens it.
    const NodeHandle dialogs = App::Instance()->mRTDialogParent;
    ResCache::Instance()->AsyncLoadPrefab("PopupPanel",
                                          [dialogs](std::shared_ptr<const Template> tmpl) {
                                              if (tmpl != nullptr && dialogs.Get() != nullptr)
                                                  Instantiate(*tmpl, dialogs.Get());
                                          });
    ASSERT_TRUE(StepUntil([&] { return FindNode("PopupPanel") != nullptr; }));
    H().StepSeconds(0.5);
    auto fill = [&] {
        return FindNode("PopupPanel")->FindInChildren("Fill")->GetComponent<Image>()->FillAmount();
    };
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    // Each pair holds the coins and the bar's fill after one more advert: 1000 + 100 = 1100, then
    // 1100 + 120 = 1220 with the bar full.
    for (auto [paid, filled] : {std::pair{1100, 0.43f}, std::pair{1220, 1.0f}}) {
        ASSERT_TRUE(Tap("Btn_ShowAd"));
        H().StepFrames(1);
        ASSERT_TRUE(Tap("Btn_ShowAd"));  // a second press within 0.8 s starts nothing more
        // Waits for the break to begin before waiting for it to end. Waiting only for the end
        // would succeed at once, before the advert had started.
        ASSERT_TRUE(StepUntil([&] { return Session().Companion()->BreakShowing(); }));
        ASSERT_TRUE(StepUntil([&] { return !Session().Companion()->BreakShowing(); }, 8.0));
        H().StepSeconds(0.5);
        EXPECT_EQ(DataMgr::Instance->GetCoin(), paid);
        EXPECT_FLOAT_EQ(fill(), filled);
        H().StepSeconds(1.0);
    }
    EXPECT_EQ(ToastUtils::Instance()->Text(), "恭喜获得 120 金币");
    // The third press of the day must be refused before any advert starts, hence the checks that
    // no break shows and that the coins stay at 1220.
    ASSERT_TRUE(Tap("Btn_ShowAd"));
    H().StepFrames(3);
    EXPECT_FALSE(Session().Companion()->BreakShowing());
    EXPECT_EQ(ToastUtils::Instance()->Text(), "今日已领完,请明日再来!");
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1220);
}

TEST_F(HomeFlow, InvitationRowsStayPendingAndPayOnceWhenTheCountArrives) {
    SeedPlayer(3, 1000);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Tap("Btn_InviteDialog"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("InviteFriendDialog") != nullptr; }));
    H().StepSeconds(1.0);
    auto* dialog = FindNode("InviteFriendDialog")->GetComponent<InviteFriendDialog>();
    // The number of invited friends has not arrived, so the rows must show neither claimable nor
    // refused. The empty error log below shows that this waiting state is not treated as a
    // failure.
    for (const auto& item : dialog->m_items)
        EXPECT_EQ(item->State(), InviteItem::AwardState::Unknow);
    EXPECT_TRUE(H().ErrorLines().empty());

    // Hands the dialog a count of 4 directly, in place of an answer from the platform. The first
    // two rows become claimable, while the third needs 5 and shows 4/5.
    dialog->OnInviteInfo(4);
    EXPECT_EQ(dialog->m_items[0]->State(), InviteItem::AwardState::CanClaim);
    EXPECT_EQ(dialog->m_items[1]->State(), InviteItem::AwardState::CanClaim);
    EXPECT_EQ(dialog->m_items[2]->State(), InviteItem::AwardState::CannotClaim);
    EXPECT_EQ(dialog->m_items[2]->m_lbInBtn->GetText(), "邀请4/5");
    // Each row has its own Btn_Claim, so the button is looked up inside the row; a search by name
    // from the top could find another row's.
    H().Tap(RectTransform::Of(*dialog->m_items[1]->GetNode().Find("Btn_Claim")).ScreenCenter());
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1300);
    EXPECT_TRUE(DataMgr::GameData().claimedInviteFriend3);
    EXPECT_EQ(dialog->m_items[1]->m_lbInBtn->GetText(), "已领取");
    // Neither a row already claimed nor one whose count is too low may pay, so the coins stay at
    // 1300.
    H().Tap(RectTransform::Of(*dialog->m_items[1]->GetNode().Find("Btn_Claim")).ScreenCenter());
    H().Tap(RectTransform::Of(*dialog->m_items[2]->GetNode().Find("Btn_Claim")).ScreenCenter());
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1300);
}

TEST_F(HomeFlow, ASubscriptionPaysOnceAndARefusalLeadsToTheOtherOffer) {
    SeedPlayer(3, 1000);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(Tap("Btn_SubscribeDialog"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("SubscribeDialog") != nullptr; }));
    H().StepSeconds(0.5);
    // The refusal is raised as an event, standing in for the platform's answer to the subscription
    // request.
    EventMgr::Instance->ExecuteSubcribeDonotAgreeEvent();
    EXPECT_EQ(ToastUtils::Instance()->Text(), "订阅失败!");
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepSeconds(1.0);
    // The same button now leads to a different dialog, because the refusal before it is
    // remembered.
    ASSERT_TRUE(Tap("Btn_SubscribeDialog"));
    ASSERT_TRUE(StepUntil([&] { return FindNode("SubscribeRejectDialog") != nullptr; }));
    H().StepSeconds(0.5);
    EventMgr::Instance->ExecuteSubcribeAgreeEvent();
    EventMgr::Instance->ExecuteSubcribeAgreeEvent();  // a second agree grants nothing
    // 1000 + 100. A second payment for the repeated event would give 1200.
    EXPECT_EQ(DataMgr::Instance->GetCoin(), 1100);
    EXPECT_TRUE(DataMgr::GameData().HasSubscribed());
}

TEST_F(HomeFlow, TheDebugPanelOpensOnlyInDebugModeOrForAnAdministrator) {
    SeedPlayer(5);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    const std::string openId = DontDestroy::sPlayerInfo.GetOpenId();
    // The administrator case needs an id of exactly this length; the other entry in the list,
    // "short", does not have it.
    ASSERT_EQ(openId.size(), SettingDebugUI::kOpenIdLength);

    // The build's administrators' setting, as a data folder of its own while the dialog opens.
    const std::filesystem::path adminData = mDir / "admin-data";
    std::filesystem::create_directories(adminData / "cfgs");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the resources below are pointed at the folder.
    std::ofstream(adminData / "cfgs" / "debugAdmins.json")
        << R"({"adminOpenIds": [")" << openId << R"(", "short"]})";
    TextResources adminTexts(adminData);

    struct Case {
        const char* what;
        bool debug;
        bool admin;
        bool shown;
    };
    for (const Case& c :
         {Case{"player", false, false, false}, Case{"debug mode", true, false, true},
          Case{"administrator", false, true, true}}) {
        SCOPED_TRACE(c.what);
        DontDestroy::sDebug = c.debug;
        // Install hands back the resources it replaces, kept here to be put back once the dialog
        // has opened. The replacement is a local object, so the game must not go on using it after
        // this test.
        TextResources* before = c.admin ? TextResources::Install(&adminTexts) : nullptr;
        ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
        if (c.admin) TextResources::Install(before);
        Node* debug = FindNode("PauseDialog")->FindInChildren("SettingDebugUI");
        ASSERT_NE(debug, nullptr);
        // The panel's node is part of the dialog in each case; only its active flag tells whether
        // the player may see it.
        EXPECT_EQ(debug->ActiveSelf(), c.shown);
        ASSERT_TRUE(Tap("Btn_Close"));
        H().StepSeconds(1.0);
    }
    // The flag is static and outlives this test, so it is cleared for those that run afterwards in
    // the same process.
    DontDestroy::sDebug = false;
}

TEST_F(HomeFlow, TheDebugPanelMovesTheLimitAndJumpsToALevel) {
    SeedPlayer(5);
    Launch();
    ASSERT_TRUE(WaitMap());
    ASSERT_TRUE(PlayFromHome());
    DontDestroy::sDebug = true;
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    // The running level's search starts at the default limit of 150.
    const int& limit = App::hexGame()->mLevel.Get()->Model().Rules().search.mCurrentLimit;
    ASSERT_EQ(limit, HexAlgAsync::kDefaultLimit);
    ASSERT_TRUE(Tap("Btn_LimitMinus"));
    H().StepSeconds(1.0);
    ASSERT_EQ(limit, 100);
    ASSERT_TRUE(Tap("Btn_LimitMinus"));
    EXPECT_EQ(limit, 50);
    EXPECT_EQ(FindNode("Limit")->GetComponent<Text>()->GetText(), "limit:50");
    EXPECT_EQ(ToastUtils::Instance()->Text(), "====>限制更新!");
    H().StepSeconds(1.0);
    // The limit goes down by 50 at a time, 150 to 100 to 50, and stops there: a further press
    // changes only the toast.
    ASSERT_TRUE(Tap("Btn_LimitMinus"));
    EXPECT_EQ(limit, 50);
    EXPECT_EQ(ToastUtils::Instance()->Text(), "====>限制已达到最低值!");

    const int coins = DataMgr::Instance->GetCoin();
    ASSERT_TRUE(Tap("Btn_AddCoin"));
    EXPECT_EQ(DataMgr::Instance->GetCoin(), coins + 10000);
    ASSERT_TRUE(Tap("Btn_VideoAdd"));
    // One video watched at level 5 gives 1 / 5, shown as 20.00%.
    EXPECT_EQ(FindNode("VideoInfo")->GetComponent<Text>()->GetText(),
              "关卡:5,已看视频:1. 比值:20.00%");

    // The slider holds a float and the level is its whole part: 1.9 jumps to level 1, where
    // rounding would give 2. The second value, 180, is already whole.
    for (auto [value, level] : {std::pair{1.9f, 1}, std::pair{180.0f, 180}}) {
        FindNode("Slider_Change")->GetComponent<Slider>()->SetValue(value);
        const Ref<HexGame> before(Game());  // by handle, as above
        ASSERT_TRUE(Tap("Btn_Jump"));
        ASSERT_TRUE(StepUntil(
            [&] { return Game() != nullptr && Game() != before.Get() && Game()->IsStarted(); }));
        EXPECT_EQ(Game()->curLevel, level);
        EXPECT_EQ(DataMgr::Instance->GetLevel(), level);
        // The jump starts a new game, so the panel has to be opened again for the second value.
        // After the last jump it is not needed.
        if (level == 1) {
            ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
        }
    }
    DontDestroy::sDebug = false;
}

TEST_F(HomeFlow, TheWheelScrollsTheMapAndEnterPressesPlay) {
    SeedPlayer(12);
    Launch();
    ASSERT_TRUE(WaitMap());
    // Lets the map come to rest, so the starting position below is not taken while it is still
    // moving.
    H().StepSeconds(1.0);
    ScrollListUI* list = Map();
    RectTransform* content = list->BaseScrollRect->Content();
    const float start = content->AnchoredPosition().y;
    const glm::vec2 centre = RectTransform::Of(list->GetNode()).ScreenCenter();
    // Away from the player: toward the higher levels at the top.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(UiInput::Wheel(centre, 1.0f));
        H().StepFrames(3);
        ExpectViewCovered();
    }
    H().StepSeconds(2.0);
    ExpectViewCovered();
    // Scrolling toward the top of the content lowers its y, so the six turns of the wheel must end
    // more than 300 units below the start.
    EXPECT_LT(content->AnchoredPosition().y, start - 300.0f);
    EXPECT_GT(list->MovesSoFar(), 0);

    // With the settings panel over it, Enter does not reach the play button.
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    // False means that nothing took the key. The same call gives true once the panel is closed, so
    // the panel is what held it back.
    EXPECT_FALSE(UiInput::Submit());
    ASSERT_TRUE(Tap("Btn_Back"));
    H().StepFrames(2);
    EXPECT_TRUE(UiInput::Submit());
    ASSERT_TRUE(WaitStarted());
    EXPECT_EQ(Game()->curLevel, 12);
}

// Not a check: the pictures of the screens for the docs, when HEX_SHOTS_DIR names a folder.
TEST_F(HomeFlow, Screenshots) {
    const char* dir = std::getenv("HEX_SHOTS_DIR");
    if (dir == nullptr) GTEST_SKIP() << "HEX_SHOTS_DIR not set";
    const std::filesystem::path out(dir);
    // Set before the launch, as the pictures need a run that draws.
    mRender = true;
    SeedPlayer(1);
    Launch();
    ASSERT_TRUE(WaitMap());
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "home-new.png").string()));
    SeedPlayer(27);
    Launch();
    ASSERT_TRUE(WaitMap());
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "home-returning.png").string()));
    ASSERT_TRUE(Open("Btn_Setting", "SettingPanel"));
    EXPECT_TRUE(Shot((out / "settings.png").string()));
    ASSERT_TRUE(Tap("Btn_Back"));
    ASSERT_TRUE(PlayFromHome());
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    EXPECT_TRUE(Shot((out / "pause.png").string()));
    ASSERT_TRUE(Tap("Btn_Close"));
    H().StepSeconds(1.0);
    // Switched on before the dialog opens, as in the debug panel test, so that the panel shows in
    // the picture.
    DontDestroy::sDebug = true;
    ASSERT_TRUE(Open("Btn_Pause", "PauseDialog"));
    EXPECT_TRUE(Shot((out / "debug-panel.png").string()));
    DontDestroy::sDebug = false;

    // The reward dialogs over the home screen.
    auto shotOf = [&](const char* alias, const char* file) {
        const NodeHandle dialogs = App::Instance()->mRTDialogParent;
        ResCache::Instance()->AsyncLoadPrefab(alias,
                                              [dialogs](std::shared_ptr<const Template> tmpl) {
                                                  if (tmpl != nullptr && dialogs.Get() != nullptr)
                                                      Instantiate(*tmpl, dialogs.Get());
                                              });
        ASSERT_TRUE(StepUntil([&] { return FindNode(alias) != nullptr; }));
        H().StepSeconds(1.0);
        EXPECT_TRUE(Shot((out / file).string()));
        // Removed and given two frames to go, so the next picture shows one dialog and not a pile
        // of them. The alias serves both as the prefab's name and as the node's.
        FindNode(alias)->Destroy();
        H().StepFrames(2);
    };
    // The same seed as in the login award test, so that the dialog comes up by itself at the
    // start.
    SeedPlayer(8, 200);
    Launch();
    ASSERT_TRUE(StepUntil([&] { return FindNode("LoginAwardDialog") != nullptr; }));
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "reward-login.png").string()));
    FindNode("LoginAwardDialog")->Destroy();
    shotOf("PopupPanel", "reward-free-coins.png");
    shotOf("InviteFriendDialog", "reward-invite.png");
    shotOf("SubscribeDialog", "reward-subscribe.png");
    shotOf("SubscribeRejectDialog", "reward-subscribe-again.png");
    shotOf("YXQDialog", "reward-game-circle.png");
}

// Searches under the presenter's own share node, and returns false when no share dialog is up or
// it has no such button. As a free function it can reach only the fixture's public members, which
// is why H and Session are made public there.
bool TapShare(HomeFlow& t, const char* button) {
    Node* share = t.Session().Presenter()->ShareNode();
    Node* node = share != nullptr ? share->FindInChildren(button) : nullptr;
    if (node == nullptr) return false;
    t.H().Tap(RectTransform::Of(*node).ScreenCenter());
    t.H().StepFrames(2);
    return true;
}

}  // namespace
}  // namespace hex::e2e
