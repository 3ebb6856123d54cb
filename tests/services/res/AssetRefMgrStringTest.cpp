// The loader front end: one load per key, queued callbacks in order, release, and the failures.

#include "services/res/AssetRefMgrString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/res/TemplateAssets.h"
#include "tests/services/res/ResTestSupport.h"

namespace hex::testing {
namespace {

using AssetRefMgrStringTest = ResFixture;

const std::string kGame = "Assets/Prefabs/Game.prefab";
const std::string kBg = "Assets/Materials/bg_0.mat";

TEST_F(AssetRefMgrStringTest, RequestsBeforeTheLoadShareOneLoadAndAnswerInCallOrder) {
    std::vector<std::string> order;
    refMgr->GetRes(kGame, [&](const LoadedAsset& a) { order.push_back(a ? "first" : "none"); });
    refMgr->GetRes(kGame, [&](const LoadedAsset& a) { order.push_back(a ? "second" : "none"); });
    EXPECT_TRUE(refMgr->IsLoading(kGame));
    EXPECT_EQ(refMgr->QueuedCount(kGame), 2u);
    // Two requests are queued, but the loader sees only one; the second joined the load already
    // under way.
    EXPECT_EQ(harness.Assets().PendingCount(), 1u);
    EXPECT_TRUE(order.empty());

    harness.StepFrames(1);
    // The callbacks run when the frame advances, in the order they were queued and each with an
    // asset that is not empty.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(MadeCount(kGame), 1);
    EXPECT_TRUE(refMgr->IsLiving(kGame));
    EXPECT_FALSE(refMgr->IsLoading(kGame));

    // Loaded: the answer comes inside the call, and nothing is loaded again.
    bool answered = false;
    refMgr->GetRes(kGame, [&](const LoadedAsset& a) { answered = a.Is<Template>(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(harness.Assets().PendingCount(), 0u);
    harness.StepFrames(1);
    EXPECT_EQ(MadeCount(kGame), 1);
}

TEST_F(AssetRefMgrStringTest, ReleaseWhileLoadingDropsTheWaitersAndKeepsTheAsset) {
    bool called = false;
    refMgr->GetRes(kGame, [&](const LoadedAsset&) { called = true; });
    // Release empties the queue but does not cancel the load, which still finishes in the next
    // frame.
    refMgr->Release(kGame);
    EXPECT_EQ(refMgr->QueuedCount(kGame), 0u);
    harness.StepFrames(1);
    EXPECT_FALSE(called);
    // The finished load finds nobody waiting. That is logged, yet the asset is kept, so the key
    // counts as living although its only requester released it.
    EXPECT_TRUE(harness.LogContains("should contain at least one!!"));
    EXPECT_TRUE(refMgr->IsLiving(kGame));
    EXPECT_TRUE(harness.Assets().IsLoaded(kGame));
}

TEST_F(AssetRefMgrStringTest, ReleaseOfALoadedKeyLetsTheLoaderDropIt) {
    // An empty callback is allowed and simply starts the load.
    refMgr->GetRes(kBg, {});
    harness.StepFrames(1);
    EXPECT_TRUE(harness.Assets().IsLoaded(kBg));
    refMgr->Release(kBg);
    // Both layers must let go: the manager forgets the key and the loader drops the asset.
    // Checking only the first would miss an asset still held below.
    EXPECT_FALSE(refMgr->IsLiving(kBg));
    EXPECT_FALSE(harness.Assets().IsLoaded(kBg));
    EXPECT_THROW(refMgr->SyncGetRes<Material>(kBg), GameError);

    refMgr->GetRes(kBg, {});  // asked again: loaded again
    harness.StepFrames(1);
    EXPECT_EQ(MadeCount(kBg), 2);
}

TEST_F(AssetRefMgrStringTest, SyncGetResNeedsAFinishedLoadAndAnswersByType) {
    refMgr->GetRes(kBg, {});
    // The load has been asked for but no frame has passed, so a pending request is not enough for
    // a synchronous read.
    try {
        refMgr->SyncGetRes<Material>(kBg);
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), "resKey:" + kBg + " 还未被缓存!");
    }
    // The same text is logged as an error as well as thrown.
    EXPECT_EQ(harness.ErrorLines().back(), "resKey:" + kBg + " 还未被缓存!");
    harness.StepFrames(1);
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_TRUE(refMgr->SyncGetRes<Material>(kBg));
    EXPECT_EQ(refMgr->SyncGetRes<Material>(kBg)->name, kBg);
    // A cached asset of another type gives nullptr; the exception is reserved for keys that are
    // not cached.
    EXPECT_EQ(refMgr->SyncGetRes<Template>(kBg), nullptr);
}

TEST_F(AssetRefMgrStringTest, AFailedLoadAnswersEveryWaiterWithNothingAndIsNotKept) {
    const std::string late = "Assets/Prefabs/Late.prefab";
    int empty = 0;
    // Waiters are still called after a failure, with an empty asset, so they can tell it from a
    // load that never ends. Both together bring the counter to 2.
    refMgr->GetRes(late, [&](const LoadedAsset& a) { empty += a.IsEmpty() ? 1 : 0; });
    refMgr->GetRes(late, [&](const LoadedAsset& a) { empty += a.IsEmpty() ? 1 : 0; });
    harness.StepFrames(1);
    EXPECT_EQ(empty, 2);
    // The failed attempt is counted too, which is why the successful retry below brings the count
    // to 2.
    EXPECT_EQ(MadeCount(late), 1);  // one load for both waiters
    EXPECT_FALSE(refMgr->IsLiving(late));
    refMgr->Release(late);  // nothing held on the loader; no error

    // The template is registered after the failure: the next ask loads it.
    AddTemplate(late);
    LoadedAsset got;
    refMgr->GetRes(late, [&](const LoadedAsset& a) { got = a; });
    // A living key would have been answered inside the call; here the answer has to wait for the
    // next frame.
    EXPECT_TRUE(got.IsEmpty());  // not answered from a kept failure
    harness.StepFrames(1);
    ASSERT_TRUE(got.Is<Template>());
    EXPECT_EQ(MadeCount(late), 2);
    EXPECT_NE(refMgr->SyncGetRes<Template>(late), nullptr);
}

TEST_F(AssetRefMgrStringTest, ACallbackMayReleaseAndAskAgain) {
    int answers = 0;
    // The callback changes the queue and the state of the very key being answered, so the manager
    // must not depend on either staying the same while it calls out.
    refMgr->GetRes(kGame, [&](const LoadedAsset&) {
        ++answers;
        refMgr->Release(kGame);
        refMgr->GetRes(kGame, [&](const LoadedAsset& a) { answers += a ? 10 : 0; });
    });
    harness.StepFrames(1);
    // Still 1: the inner request was not served by the load that is just finishing. The next frame
    // adds 10 for its own asset, giving 11.
    EXPECT_EQ(answers, 1);
    harness.StepFrames(1);
    EXPECT_EQ(answers, 11);  // the second request made a load of its own
    EXPECT_EQ(MadeCount(kGame), 2);
}

TEST_F(AssetRefMgrStringTest, TemplateAssetsLoadFromTheRegistry) {
    // A loader of its own, without the manager or the harness, so the test calls Pump itself to
    // get the answers.
    AssetLoader loader;
    RegisterTemplateAssets(loader);
    LoadedAsset got, none;
    loader.LoadAsync(kGame, [&](const LoadedAsset& a) { got = a; });
    loader.LoadAsync("Assets/Prefabs/NoSuch.prefab", [&](const LoadedAsset& a) { none = a; });
    loader.Pump();
    ASSERT_TRUE(got.Is<Template>());
    EXPECT_EQ(got.As<Template>()->key, kGame);
    // For this key the root name is the file name without folder and extension.
    EXPECT_EQ(got.As<Template>()->rootName, "Game");
    // An unknown key gives an empty asset without disturbing the other load in the same pump.
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
}  // namespace hex::testing
