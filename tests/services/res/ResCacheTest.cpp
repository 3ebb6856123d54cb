// The alias catalogue: the preload order and the background pass, the login step of start-up,
// loads by alias with their failures, the base tiles, and the wait objects.

#include "services/res/ResCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "services/data/TempLocalData.h"
#include "tests/services/res/ResTestSupport.h"

namespace hex::testing {
namespace {

using ResCacheTest = ResFixture;

// Starts a ResCache on the headless harness and judges it by `made`, the fixture's record of the
// keys its loader produced, so what counts is loads that ran, not loads that were asked for.
// Boot() sets the login and main-scene hooks and then starts the catalogue, and StepFrames carries
// the queued loads forward, which makes the frame counts in these tests part of what they check.
// Where a test needs another catalogue, it installs its own text resources around Boot() and puts
// the earlier ones back afterwards. The two helpers here build the keys that the aliases resolve
// to.
std::string Prefab(const std::string& name) {
    return "Assets/Prefabs/" + name + ".prefab";
}
std::string Base(const std::string& colour) {
    return "Assets/Prefabs/Hex/base_" + colour + ".prefab";
}

TEST_F(ResCacheTest, PreloadAsksInItsOrderThenTheWholeCatalogueInFileOrder) {
    // Background 1 puts bg_1.mat at the end of the preload list and leaves bg_0.mat for the
    // background pass.
    data->mGameData.skinBgIndex = 1;
    Boot();
    EXPECT_TRUE(made.empty());
    harness.StepFrames(1);  // the queue waits one frame, then asks for everything of its list
    EXPECT_TRUE(made.empty());
    harness.StepFrames(1);
    const std::vector<std::string> preload = {Prefab("HomePanel"),
                                              Prefab("Game"),
                                              Prefab("TutorialPanel_1"),
                                              Prefab("infoLayer"),
                                              Base("black"),
                                              Base("blue"),
                                              Base("green"),
                                              Base("purple"),
                                              Base("red"),
                                              Base("skyblue"),
                                              Base("white"),
                                              Base("yellow"),
                                              "Assets/Materials/bg_1.mat"};
    // Comparing whole vectors checks the order as well as the contents. The base tiles load
    // alphabetically, not by colour value.
    EXPECT_EQ(made, preload);
    EXPECT_FALSE(resCache->PreloadFinished());

    // The background pass: what is not loaded yet, in catalogue order ("Home" names a key that
    // is loaded already, so it answers at once).
    harness.StepFrames(1);
    // The 13 preloaded keys come first and are not made again, so the background pass adds three
    // and the total is 16.
    std::vector<std::string> all = preload;
    for (const char* key : {"Assets/Materials/bg_0.mat", "Assets/Prefabs/WinLayer.prefab",
                            "Assets/Prefabs/game_bg.prefab"})
        all.push_back(key);
    EXPECT_EQ(made, all);
    EXPECT_TRUE(resCache->PreloadFinished());
    harness.StepFrames(3);
    EXPECT_EQ(made.size(), all.size());  // every asset loaded once, and kept
    EXPECT_TRUE(harness.ErrorLines().empty());
}

// The catalogue holds HomePanel, Game and WinLayer. Loading takes the first two, meets the gap at
// TutorialPanel_1 and halts, so WinLayer, which would come with the background pass, is not made
// although its entry is good.
TEST_F(ResCacheTest, APreloadAliasMissingStopsTheQueueThere) {
    // A catalogue without "TutorialPanel_1", beside the fixture colour tables.
    const std::filesystem::path dir = mDir.Path() / "data";
    std::filesystem::create_directories(dir / "cfgs");
    // The temporary folder replaces the fixture folder for every text resource, so the colour
    // tables have to be there too, or their absence would add a second failure.
    std::filesystem::copy_file(std::filesystem::path(HEX_FIXTURES_DIR) / "cfgs/value.json",
                               dir / "cfgs/value.json");
    std::ofstream(dir / "cfgs/resQueue.json")
        << R"({"HomePanel": "Assets/Prefabs/HomePanel.prefab",)"
           R"( "Game": "Assets/Prefabs/Game.prefab",)"
           R"( "WinLayer": "Assets/Prefabs/WinLayer.prefab"})";
    TextResources texts(dir);
    // `texts` is a local object, so the previous resources have to be back before it goes out of
    // scope. Doing that right after Boot() also shows that the catalogue is read during the start.
    TextResources* previous = TextResources::Install(&texts);
    // TearDown switches debug mode off again.
    MyLog::SetDebugMode(true);
    Boot();
    TextResources::Install(previous);
    // Both lines are present before a frame has run: the alias list is checked to its end at the
    // start, even though loading later halts at the first gap.
    EXPECT_TRUE(harness.LogContains("====> TutorialPanel_1 不在 m_resQueueDict 中!"));
    EXPECT_TRUE(harness.LogContains("====> base_black 不在 m_resQueueDict 中!"));
    harness.StepFrames(5);
    EXPECT_EQ(made, (std::vector<std::string>{Prefab("HomePanel"), Prefab("Game")}));
    EXPECT_FALSE(resCache->PreloadFinished());
    EXPECT_EQ(mainSceneLoads, 1);  // the login does not wait for the preload
}

TEST_F(ResCacheTest, BrokenColourTablesAndCataloguesAreLoggedAndTheStartGoesOn) {
    const std::filesystem::path dir = mDir.Path() / "data";
    std::filesystem::create_directories(dir / "cfgs");
    // A number past a double's range in the colour tables; a catalogue with many broken members.
    std::ofstream(dir / "cfgs/value.json")
        << R"({"colorConfigs": [[1e400]], "colorProbabilities": []})";
    // The object is left open here. The loop adds 200 members whose values are nested arrays, and
    // the closing brace is added when the file is written.
    std::string queue = R"({"HomePanel": "Assets/Prefabs/HomePanel.prefab")";
    for (int i = 0; i < 200; ++i) queue += ",\"bad" + std::to_string(i) + "\": [[[[1]]]]";
    std::ofstream(dir / "cfgs/resQueue.json") << queue + "}";
    TextResources texts(dir);
    TextResources* previous = TextResources::Install(&texts);
    Boot();
    TextResources::Install(previous);
    EXPECT_TRUE(harness.LogContains("value.json: "));
    // One unreadable number costs the whole table, which stays empty instead of half filled.
    EXPECT_TRUE(resCache->Values().colorConfigs.empty());
    EXPECT_TRUE(
        harness.LogContains("catalogue members that are not strings: bad0, bad1, bad2, bad3, "
                            "bad4 and 195 more"));
    // The message names five of the 200 bad members and counts the other 195, so a line's length
    // does not grow with the damage in the file.
    for (const std::string& line : harness.ErrorLines()) EXPECT_LT(line.size(), 300u) << line;
    harness.StepFrames(3);
    EXPECT_EQ(mainSceneLoads, 1);
}

// After a failed login the start goes on when the level is above 1 and an open ID is stored. Row
// two lacks the first, row three lacks the second and row four has both.
TEST_F(ResCacheTest, TheLoginStepDecidesWhetherTheGameGoesOn) {
    struct Case {
        const char* name;
        bool loginOk;
        int level;
        const char* localOpenId;
        bool goesOn;
    };
    const Case cases[] = {
        {"login succeeds", true, 1, "", true},
        {"failed, level 1", false, 1, "oid", false},
        {"failed, no stored open ID", false, 2, "", false},
        {"failed, level 2 with a stored open ID", false, 2, "oid", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh catalogue component for each start.
        if (resCache) harness.GetScene().Destroy(resCache);
        harness.StepFrames(1);
        resCache = root->AddComponent<ResCache>();
        // The fixture's counters run on through the whole test, so they go back to zero for each
        // row.
        gameDataReady = 0;
        mainSceneLoads = 0;
        data->mGameData.level = c.level;
        TempLocalData::LocalOpenId(c.localOpenId);
        TempLocalData::LocalNickName("Stored Nick");
        TempLocalData::LocalAvatarUrl("stored.png");
        TempLocalData::LocalIsAuth(true);
        // Starting from false means that a true read later can only have come from the stored
        // flag.
        data->Player().isAuth = false;

        // The login hook calls back at once, so the outcome is known by the time Boot() returns.
        Boot(c.loginOk);
        EXPECT_EQ(resCache->CompleteLogin(), c.goesOn);
        EXPECT_EQ(gameDataReady, c.goesOn ? 1 : 0);
        EXPECT_EQ(mainSceneLoads, 0);  // never inside the start-up call
        harness.StepFrames(10);
        EXPECT_EQ(mainSceneLoads, c.goesOn ? 1 : 0);
        // Row four alone gets here: with no server answer, the player's identity is filled from
        // the stored values.
        if (!c.loginOk && c.goesOn) {
            EXPECT_EQ(data->Player().GetNickName(), "Stored Nick");
            EXPECT_EQ(data->Player().GetAvastarUrl(), "stored.png");
            EXPECT_TRUE(data->Player().isAuth);
        }
    }
}

// An asset of the wrong type still gets an answer, a null one: Game is a template, so the material
// load yields none, and bg_0 is a material, so the prefab load yields none.
TEST_F(ResCacheTest, LoadsByAliasAnswerWithTheirTypeOrNothing) {
    Boot();
    std::vector<std::string> got;
    resCache->AsyncLoadPrefab("Game", [&](std::shared_ptr<const Template> t) {
        got.push_back(t ? "prefab:" + t->key : "prefab:none");
    });
    resCache->AsyncLoadPrefab("bg_0", [&](std::shared_ptr<const Template> t) {
        got.push_back(t ? "prefab:" + t->key : "prefab:none");
    });
    resCache->AsyncLoadMat("bg_1", [&](std::shared_ptr<Material> m) {
        got.push_back(m ? "mat:" + m->name : "mat:none");
    });
    // Asked for last but answered second, because it joins the load of the Game key that the first
    // call queued.
    resCache->AsyncLoadMat("Game", [&](std::shared_ptr<Material> m) {
        got.push_back(m ? "mat:" + m->name : "mat:none");
    });
    EXPECT_TRUE(got.empty());
    harness.StepFrames(1);
    // By load: both callbacks of the Game key answer when it completes, in call order.
    EXPECT_EQ(got, (std::vector<std::string>{"prefab:" + Prefab("Game"), "mat:none", "prefab:none",
                                             "mat:Assets/Materials/bg_1.mat"}));
    // Two aliases of one key share its load.
    harness.StepFrames(3);
    // "Home" and "HomePanel" name the same key, and the background pass has reached both by now.
    EXPECT_EQ(MadeCount(Prefab("HomePanel")), 1);
    EXPECT_EQ(resCache->SyncGetRes<Template>("Home"), resCache->SyncGetRes<Template>("HomePanel"));
}

// The callback loads log the missing alias and drop the callback, while the direct calls throw a
// GameError and log its text as well. WinLayer is in the catalogue, but no frame has run since
// Boot(), so it is not cached yet.
TEST_F(ResCacheTest, AliasesMissingFromTheCatalogueFailWithTheirMessages) {
    Boot();
    harness.ClearLog();
    bool called = false;
    resCache->AsyncLoadPrefab("Nope", [&](auto) { called = true; });
    resCache->AsyncLoadMat("NoMat", [&](auto) { called = true; });
    struct Throwing {
        const char* message;
        std::function<void()> call;
    };
    const Throwing throwing[] = {
        {"====>alias:NoItem 不在 m_resQueueDict中",
         [&] { (void)resCache->AsyncLoadAAItem("NoItem"); }},
        {"====>alias:NoSync 不在 m_resQueueDict中",
         [&] { (void)resCache->SyncGetRes<Template>("NoSync"); }},
        {"resKey:Assets/Prefabs/WinLayer.prefab 还未被缓存!",
         [&] { (void)resCache->SyncGetRes<Template>("WinLayer"); }},
    };
    for (const Throwing& t : throwing) {
        SCOPED_TRACE(t.message);
        // A plain try block is used because the message itself is compared, not just the type of
        // the exception.
        try {
            t.call();
            ADD_FAILURE() << "no error";
        } catch (const GameError& e) {
            EXPECT_STREQ(e.what(), t.message);
        }
    }
    // Gives a callback that was wrongly queued the time to run before the check.
    harness.StepFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(harness.ErrorLines(),
              (std::vector<std::string>{"====>prefabAlias:Nope 不在 m_resQueueDict中",
                                        "====>matAlias:NoMat 不在 m_resQueueDict中",
                                        "====>alias:NoItem 不在 m_resQueueDict中",
                                        "====>alias:NoSync 不在 m_resQueueDict中",
                                        "resKey:Assets/Prefabs/WinLayer.prefab 还未被缓存!"}));
}

// Colour values count from 1, so value 1 is white at index 0 and value 8 is black at index 7,
// although black is the first tile to be preloaded.
TEST_F(ResCacheTest, BaseTilesMapColourValuesWhateverThePreloadOrder) {
    Boot();
    harness.StepFrames(3);
    const HexPrefabDict& dict = resCache->GetBaseHexPrefabs();
    const char* colours[] = {"white", "green",  "red",     "yellow",
                             "blue",  "purple", "skyblue", "black"};
    ASSERT_EQ(dict.size(), 8u);
    for (int value = 1; value <= 8; ++value) {
        ASSERT_TRUE(dict.at(value));
        EXPECT_EQ(dict.at(value)->key, Base(colours[value - 1]));
    }
    // The same address on a second call shows that callers share one dictionary.
    EXPECT_EQ(&resCache->GetBaseHexPrefabs(), &dict);
    // The colour tables come from "cfgs/value": level 1 is the first entry.
    ASSERT_FALSE(resCache->Values().colorConfigs.empty());
    // Addresses are compared, so the configuration has to point into the loaded table and not at a
    // copy.
    EXPECT_EQ(resCache->GetValueConfig(1).itemConfig, &resCache->Values().colorConfigs[0]);
}

TEST_F(ResCacheTest, WaitObjectsCompleteOnceAndComeBackToTheirPools) {
    Boot();
    AAItemPtr item = resCache->AsyncLoadAAItem("Game");
    EXPECT_FALSE(item->isOk);
    harness.StepFrames(1);
    ASSERT_TRUE(item->isOk);
    EXPECT_EQ(item->res.As<Template>()->key, Prefab("Game"));
    AAItemPool::Put(item);
    AAItemPool::Put(item);  // a second put of the same item is ignored
    // Counting a second put would leave two spares for one object, and two later callers would be
    // handed the same item.
    EXPECT_EQ(AAItemPool::SpareCount(), 1u);
    EXPECT_FALSE(item->isOk);

    // An item put back before its load completes is not touched by that load.
    AAItemPtr early = resCache->AsyncLoadAAItem("WinLayer");
    EXPECT_EQ(early, item);  // the spare again
    AAItemPool::Put(early);
    // This is the same object once more, while the WinLayer load begun for its previous user is
    // still pending. If that load wrote its result here, the new user would see someone else's
    // asset as its own.
    AAItemPtr reused = AAItemPool::Get();
    harness.StepFrames(1);
    EXPECT_FALSE(reused->isOk);
    EXPECT_TRUE(reused->res.IsEmpty());
    AAItemPool::Put(reused);

    // With nothing to wait for, a list is done at once, without a frame.
    AAItemListPtr empty = AAItemListPool::Create({});
    EXPECT_TRUE(empty->IsDone());
    AAItemListPtr list = AAItemListPool::Create({"infoLayer", "game_bg", "base_red"});
    ASSERT_EQ(list->mAAItems.size(), 3u);
    EXPECT_FALSE(list->IsDone());
    harness.StepFrames(1);
    EXPECT_TRUE(list->IsDone());
    // Items keep the order of the aliases, so index 1 is game_bg.
    EXPECT_EQ(list->mAAItems[1]->res.As<Template>()->key, Prefab("game_bg"));
    AAItemListPool::Put(list);
    EXPECT_TRUE(list->mAAItems.empty());
    // One spare was in the pool before the list. The list took it and added two new items, and
    // putting the list back returned all three.
    EXPECT_EQ(AAItemPool::SpareCount(), 3u);
    // A known alias in front does not help: one unknown alias makes the whole creation throw.
    EXPECT_THROW(AAItemListPool::Create({"Game", "NoSuchAlias"}), GameError);
}

}  // namespace
}  // namespace hex::testing
