// The in-level save: the record's form, building it from a live board, and the read, ignore
// and consume rules over the preference store.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/RulesState.h"
#include "level/GameArchieveData.h"
#include "level/KeyValueStore.h"
#include "ModelTestSupport.h"

namespace hex {
namespace {

using test::Cell;
using test::Heap;
using test::Level;
using test::ModelHarness;

// Takes a live board through a save and back under this store key. GameArchives writes the board,
// slots and counters as JSON. LoadGameArchieveData reads them for one level: it removes a save it
// accepts, leaves another level's save alone, and moves an unreadable one to a second key. To
// restore, a new model is built from the save's levelData, then ApplyGameArchieveData and
// InitSelectors run in that order.
const char* kKey = "GameArchiveData";

// The save follows the live state: cell (1,0) starts as type 2 and is written as type 1 after
// VideoToNormalGround. Empty slot 0 is written as [], which keeps the other two heaps in their
// places.
TEST(GameArchieveData, SavesTheBoardAsItStands) {
    ModelHarness m(
        Level({Cell(0, 0), Cell(0, 1, 4, 3), Cell(0, 2, 3, 50), Cell(1, 0, 2), Cell(2, 2)},
              {Heap(0, 0, "[1,2]", 2), Heap(2, 2, "[4,4]")},
              R"({"score": 90, "frozen": 1, "board": 2})"));
    m->Progress().curLevel = 7;
    m->Progress().curFinishedScore = 12;
    m->Progress().curFinishedFrozen = 1;
    m->Progress().curFinishedBrick = 0;
    m->mSelectorAppearedCount = 4;
    m->Selector().SetHeap(1, {3, 3, 5});
    m->Selector().SetHeap(2, {6});
    m->VideoToNormalGround({1, 0});

    MemoryKeyValueStore store;
    m->GameArchives(store);
    EXPECT_EQ(
        store.GetString(kKey),
        R"({"levelData":{"target":{"score":90,"frozen":1,"board":2},)"
        R"("grounds":[{"x":0,"y":0,"type":1,"value":1},{"x":0,"y":1,"type":4,"value":3},)"
        R"({"x":0,"y":2,"type":3,"value":50},{"x":1,"y":0,"type":1,"value":1},{"x":2,"y":2,"type":1,"value":1}],)"
        R"("inits":[{"x":0,"y":0,"propType":2,"values":[1,2]},{"x":2,"y":2,"propType":1,"values":[4,4]}],)"
        R"("begins":[[],[3,3,5],[6]]},"level":7,"selectorAppearedCount":4,"curScore":12,"curFrozen":1,"curBoard":0})");

    // Won or failed levels write nothing; the earlier save stays.
    m->Progress().gameWin = true;
    // A marker: had the second call written, the slots would start with [1] instead of [].
    m->Selector().SetHeap(0, {1});
    m->GameArchives(store);
    EXPECT_EQ(store.GetString(kKey).find("\"begins\":[[1]"), std::string::npos);
}

TEST(GameArchieveData, RestoresBoardCountersAndSlots) {
    ModelHarness m(Level({Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(3, 3)},
                         {Heap(0, 0, "[2]", 2), Heap(0, 2, "[1,1]")}));
    // A saved heap has a propType and values but no remaining hit count, so a partly broken frozen
    // heap returns with its full count.
    m->PlaceHeap(0, 0, {2}, 1);  // one hit left: restored with 3
    m->Progress().curLevel = 7;
    m->Progress().curFinishedScore = 33;
    m->mSelectorAppearedCount = 9;
    m->Selector().SetHeap(1, {5, 5});
    m->Selector().SetHeap(2, {6, 7});
    MemoryKeyValueStore store;
    m->GameArchives(store);

    EXPECT_FALSE(LoadGameArchieveData(store, 8).has_value());  // another level's save waits
    EXPECT_FALSE(store.GetString(kKey).empty());
    std::optional<GameArchieveData> save = LoadGameArchieveData(store, 7);
    ASSERT_TRUE(save.has_value());
    EXPECT_TRUE(store.GetString(kKey).empty());  // consumed

    // The board returns through the level data; score and row count sit outside levelData and need
    // ApplyGameArchieveData.
    ModelHarness r(ToJson(save->levelData).dump());
    r->ApplyGameArchieveData(*save);
    r->InitSelectors();  // slots come back; no row while any slot is filled
    EXPECT_EQ(r->GetHexHeap(0, 0)->mFrozenRestCount, 3);
    EXPECT_EQ(r.Tiles(0, 2), (std::vector<int>{1, 1}));
    EXPECT_FALSE(r->Selector().HasHeap(0));
    EXPECT_EQ(r->Selector().GetHeap(1), (std::vector<int>{5, 5}));
    EXPECT_EQ(r->mSelectorAppearedCount, 9);
    EXPECT_EQ(r->Progress().curFinishedScore, 33);
    EXPECT_EQ(r->RowsDealt(), 0);
}

TEST(GameArchieveData, ARunInTheAirIsSavedAsLanded) {
    ModelHarness m(
        Level({Cell(0, 0), Cell(0, 1), Cell(3, 3)}, {Heap(0, 0, "[4,1,1]"), Heap(0, 1, "[3,1]")}));
    m->QueryAll();
    // Makes sure the save really happens in mid-run; a finished run would pass without covering
    // the case.
    ASSERT_TRUE(m->Rules().alg.mHeapMoving);
    MemoryKeyValueStore store;
    m->GameArchives(store);
    GameArchieveData save;
    std::string error;
    ASSERT_TRUE(GameArchieveData::Parse(store.GetString(kKey), save, error)) << error;
    // The heaps start with 3 + 2 tiles. Fewer in the save means the moving ones were lost, more
    // means they were written twice.
    int tiles = 0;
    for (const InitItem& h : save.levelData.inits) tiles += static_cast<int>(h.values.size());
    EXPECT_EQ(tiles, 5);
    m.scheduler.RunUntilIdle();
}

// Covers broken JSON, a board without grounds, a level that is absent, of the wrong type or beyond
// int, and a root that is no object. The odd part of the sixth text is a tile of value 0.
TEST(GameArchieveData, UnreadableSavesAreLoggedKeptAsideAndDeleted) {
    const std::string texts[] = {
        R"({"levelData":{"grounds":[]},"level":7,"selectorAppea)",
        "{{{{",
        R"({"levelData":{"target":{}},"level":7,"selectorAppearedCount":0,"curScore":0,"curFrozen":0,"curBoard":0})",
        R"({"levelData":{"grounds":[]},"level":"7","selectorAppearedCount":0,"curScore":0,"curFrozen":0,"curBoard":0})",
        R"({"levelData":{"grounds":[]},"level":7,"selectorAppearedCount":0,"curScore":0,"curFrozen":0})",
        R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1}],"inits":[{"x":0,"y":0,"propType":1,"values":[0]}]},"level":7,"selectorAppearedCount":0,"curScore":0,"curFrozen":0,"curBoard":0})",
        R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1e400}]},"level":7})",
        R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1}]},"level":3000000000})",
        R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1}]}})",
        R"(12)",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        test::LogCapture log;
        MemoryKeyValueStore store;
        store.SetString(kKey, text);
        EXPECT_FALSE(LoadGameArchieveData(store, 7).has_value());
        EXPECT_TRUE(log.Has("E ===> 解析游戏存档数据失败!"));
        // The parser's message, the failure, where the text was kept.
        ASSERT_EQ(log.Lines().size(), 3u);
        EXPECT_LT(log.Lines()[0].size(), 300u);
        // With the key emptied, the same bad text is not parsed and logged again at the next load.
        EXPECT_TRUE(store.GetString(kKey).empty());
        EXPECT_EQ(store.GetString(std::string(kKey) + ".unreadable"), text);
    }
}

// Counters are forgiven where the board and level are not: "30" is a string and -1 is negative, so
// both become 0 and the rest of the save is used.
TEST(GameArchieveData, ACounterThatDoesNotReadStartsFromZeroAndTheBoardIsRestored) {
    const char* text = R"({"levelData":{"grounds":[{"x":0,"y":0,"type":1},{"x":0,"y":1,"type":1}],)"
                       R"("inits":[{"x":0,"y":1,"propType":1,"values":[2,2]}]},"level":7,)"
                       R"("selectorAppearedCount":4,"curScore":"30","curFrozen":-1,"curBoard":1})";
    test::LogCapture log;
    MemoryKeyValueStore store;
    store.SetString(kKey, text);
    const std::optional<GameArchieveData> save = LoadGameArchieveData(store, 7);
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->levelData.grounds.size(), 2u);
    EXPECT_EQ(save->levelData.inits.at(0).values, (std::vector<int>{2, 2}));
    EXPECT_EQ(save->selectorAppearedCount, 4);
    EXPECT_EQ(save->curScore, 0);
    EXPECT_EQ(save->curFrozen, 0);
    EXPECT_EQ(save->curBoard, 1);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("\"curScore\""), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("\"curFrozen\""), std::string::npos);
    EXPECT_TRUE(store.GetString(kKey).empty());
}

// Levels 1, 3, 6 and 8 wait for a tutorial; the others listed take their save with no flag set.
// HasFinishTutorialHammer frees level 3 and leaves 6 ignored.
TEST(GameArchieveData, TutorialLevelsIgnoreTheSaveUntilTheirTutorialIsDone) {
    TutorialFlags none;
    for (int level : {1, 3, 6, 8}) EXPECT_TRUE(IgnoreGameArchiveData(level, none)) << level;
    for (int level : {2, 4, 5, 7, 9, 181})
        EXPECT_FALSE(IgnoreGameArchiveData(level, none)) << level;
    TutorialFlags hammer;
    hammer.HasFinishTutorialHammer = true;
    EXPECT_FALSE(IgnoreGameArchiveData(3, hammer));
    EXPECT_TRUE(IgnoreGameArchiveData(6, hammer));
}

}  // namespace
}  // namespace hex
