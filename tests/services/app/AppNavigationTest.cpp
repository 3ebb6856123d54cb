// The switchboard of the main scene on a booted app: each screen opens under its parent and a
// level request keeps the player's level.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "services/app/App.h"
#include "services/data/DataMgr.h"
#include "tests/services/app/AppTestBed.h"

namespace hex::testing {
namespace {

class Navigation : public AppFixture {
protected:
    void SetUp() override {
        SeedReturningPlayer(7, 1500);  // no login pop-up with 1500 coins
        Launch();
        ASSERT_TRUE(StepUntilMainScene());
        H().StepFrames(1);
        app = App::Instance();
    }

    Node* ChildOf(Node* parent, const char* name) {
        return parent != nullptr ? parent->Find(name) : nullptr;
    }

    App* app = nullptr;
};

TEST_F(Navigation, EveryScreenOpensUnderItsParent) {
    Node* display = ChildOf(app->mRTPanelParent.Get(), "HomePanel");  // any node will do
    ASSERT_NE(display, nullptr);
    app->SetInGameDisplay(display);
    DataMgr::GameData().subscribeState = 2;  // refused before

    app->LoadSkinLayer(app->mRTDialogParent.Get());
    app->LoadSettingLayer();
    app->LoadRankDialog(2);
    app->LoadYXQDialog();
    app->LoadSubscribeDialog();
    app->LoadInviteDialog();
    app->LoadPauseDialog();
    H().StepFrames(2);

    for (const char* name : {"SkinPanel", "SettingPanel", "RankDialog", "YXQDialog",
                             "SubscribeRejectDialog", "InviteFriendDialog"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(DialogChild(name), nullptr);
    }
    EXPECT_EQ(DialogChild("SubscribeDialog"), nullptr);
    EXPECT_NE(ChildOf(display, "PauseDialog"), nullptr);
    EXPECT_EQ(sRankDialogTabs, std::vector<int>{2});

    DataMgr::GameData().subscribeState = 0;
    app->LoadSubscribeDialog();
    H().StepFrames(2);
    EXPECT_NE(DialogChild("SubscribeDialog"), nullptr);
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

TEST_F(Navigation, AScreenTheCatalogueLacksOpensNothing) {
    const std::size_t before = DialogCount();
    app->SetInGameDisplay(nullptr);
    app->LoadPauseDialog();  // no game running: no display to open it on
    H().StepFrames(2);
    EXPECT_EQ(DialogCount(), before);
    EXPECT_FALSE(H().ErrorLines().empty());
}

TEST_F(Navigation, ALevelRequestKeepsThePlayersLevel) {
    app->LoadLevel(9, true);
    ASSERT_EQ(mLauncher.launches.size(), 1u);
    EXPECT_EQ(mLauncher.launches[0].level, 9);
    EXPECT_TRUE(mLauncher.launches[0].resetGame);
    EXPECT_EQ(DataMgr::Instance->GetLevel(), 9);

    // Without a launcher the request is only logged (the level is still kept).
    App::SetLevelLauncher(nullptr);
    app->LoadLevel(10);
    EXPECT_TRUE(H().LogContains("no level launcher"));
    EXPECT_EQ(DataMgr::Instance->GetLevel(), 10);
    EXPECT_EQ(App::CalculateLoadedLevel(181), 11);
}

}  // namespace
}  // namespace hex::testing
