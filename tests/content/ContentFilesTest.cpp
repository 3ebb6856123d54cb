// The shipped level files, colour tables and asset catalogues: they read, and every level meets
// the constraints the game relies on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"
#include "level/GroundType.h"
#include "level/HexAppearAlg.h"

namespace hex::contenttest {
namespace {

constexpr float kMaxBoardWidth = 6.75f;
// No strips: an outline wider than this leaves most of a portrait screen empty.
constexpr float kMaxOutlineAspect = 1.6f;

std::string Where(int level) {
    return "level " + std::to_string(level);
}

TEST(ContentFiles, EveryLevelAndTheColourTablesRead) {
    const GameContent& c = Content();
    ASSERT_TRUE(c.Ok()) << c.error;
    EXPECT_EQ(c.tables.colorConfigs.size(), static_cast<std::size_t>(kMaxLevel));
    EXPECT_EQ(c.tables.colorProbabilities.size(), static_cast<std::size_t>(kMaxLevel));
    // Nothing beyond the last level: play after it repeats levels, it does not read more files.
    EXPECT_FALSE(std::filesystem::exists(std::string(HEX_DATA_DIR) + "/levels/level181.json"));
    EXPECT_FALSE(std::filesystem::exists(std::string(HEX_DATA_DIR) + "/levels/level0.json"));
}

// Cells, starting heaps, `begins` and targets of every level.
TEST(ContentFiles, EveryLevelIsPlayableAsBuilt) {
    const GameContent& c = Content();
    ASSERT_TRUE(c.Ok()) << c.error;
    for (int level = 1; level <= kMaxLevel; ++level) {
        SCOPED_TRACE(Where(level));
        const LevelData& d = c.Level(level);
        std::map<std::pair<int, int>, int> kind;
        for (const GroundData& g : d.grounds) {
            EXPECT_TRUE(IsGroundType(g.type))
                << "cell (" << g.x << ", " << g.y << ") type " << g.type;
            EXPECT_TRUE(g.x >= -128 && g.x <= 127 && g.y >= -128 && g.y <= 127);
            EXPECT_TRUE(kind.emplace(std::pair{g.x, g.y}, g.type).second)
                << "cell (" << g.x << ", " << g.y << ") twice";
            if (g.type == static_cast<int>(GroundType::Board)) {
                EXPECT_GE(g.value, 1);
            }
        }
        EXPECT_LE(CalculateLevelBounds(d).width, kMaxBoardWidth + 1e-4f);
        EXPECT_LE(OutlineAspect(CalculateLevelBounds(d)), kMaxOutlineAspect + 1e-4f);

        std::set<std::pair<int, int>> occupied;
        for (const InitItem& h : d.inits) {
            const auto it = kind.find({h.x, h.y});
            ASSERT_NE(it, kind.end()) << "heap off the board at (" << h.x << ", " << h.y << ")";
            EXPECT_EQ(it->second, static_cast<int>(GroundType::Normal))
                << "heap on (" << h.x << ", " << h.y << ")";
            EXPECT_TRUE(occupied.insert({h.x, h.y}).second)
                << "two heaps on (" << h.x << ", " << h.y << ")";
            EXPECT_TRUE(h.propType == 1 || h.propType == 2);
            EXPECT_FALSE(h.values.empty());
        }
        EXPECT_LE(d.begins.size(), 3u);

        const LevelCounts n = Count(d);
        const TargetInfo& t = d.target;
        EXPECT_GT(n.normal, static_cast<int>(d.inits.size())) << "no free cell to drop on";
        EXPECT_LE(t.board, n.board);
        EXPECT_LE(t.frozen, n.frozenHeaps);
        if (t.board == 0 && t.frozen == 0) {
            EXPECT_GT(t.score, 0) << "a level without obstacles needs a score target";
        }
        for (const GroundData& g : d.grounds)
            if (g.type == static_cast<int>(GroundType::Score)) {
                EXPECT_GT(g.value, 0);
                EXPECT_LE(g.value, t.score)
                    << "score lock (" << g.x << ", " << g.y << ") opens after the level ends";
            }
    }
}

// Whatever difficulty the player gets, the first row has a colour; every table has its 40
// entries of chances summing to 100.
TEST(ContentFiles, ColourTablesOfferAColourFromTheFirstRow) {
    const GameContent& c = Content();
    ASSERT_TRUE(c.Ok()) << c.error;
    const AppearContext contexts[] = {
        {0, DifficultValue::Keep, 0, 0},         {0, DifficultValue::Increase, 0, 0},
        {0, DifficultValue::Increase, 0.45f, 0}, {0, DifficultValue::Decrease, 0, 1},
        {0, DifficultValue::Decrease, 0, 6},
    };
    ValueConfig tables = c.tables;
    for (int level = 1; level <= kMaxLevel; ++level) {
        SCOPED_TRACE(Where(level));
        const LevelValueConfig config = tables.GetConfig(level);
        EXPECT_EQ(config.itemConfig->level, level);
        std::vector<int> colours;
        for (const AppearContext& context : contexts) {
            HexAppearAlg::GetHexColorTypes(colours, config, 0, context);
            EXPECT_FALSE(colours.empty()) << "difficulty " << static_cast<int>(context.difficulty);
        }
        ASSERT_GE(config.colorProbList->size(), ValueConfig::kMinProbabilityEntries);
        for (const ColorProbability& p : *config.colorProbList) {
            EXPECT_EQ(p.oneColor + p.twoColor + p.threeColor, 100);
            EXPECT_TRUE(p.oneColor >= 0 && p.twoColor >= 0 && p.threeColor >= 0);
        }
    }
}

// Each mechanic opens at its level: the demonstrations of boards (58) and ice (61) show when they
// first appear, score locks and video cells come in the first sixty levels.
TEST(ContentFiles, MechanicsAppearFromTheirLevels) {
    const GameContent& c = Content();
    ASSERT_TRUE(c.Ok()) << c.error;
    struct Mechanic {
        const char* name;
        int first;
        int LevelCounts::*count;
    };
    const Mechanic mechanics[] = {
        {"wooden boards", kFirstBoardLevel, &LevelCounts::board},
        {"ice", kFirstIceLevel, &LevelCounts::frozenHeaps},
        {"score locks", kFirstScoreLockLevel, &LevelCounts::score},
        {"video cells", kFirstVideoLevel, &LevelCounts::video},
    };
    for (const Mechanic& m : mechanics) {
        SCOPED_TRACE(m.name);
        int first = 0;
        for (int level = kMaxLevel; level >= 1; --level)
            if (Count(c.Level(level)).*m.count > 0) first = level;
        EXPECT_EQ(first, m.first);
    }
    // The demonstration levels have the targets they demonstrate.
    EXPECT_GT(c.Level(kFirstBoardLevel).target.board, 0);
    EXPECT_GT(c.Level(kFirstIceLevel).target.frozen, 0);
}

std::map<std::string, std::string> ReadCatalogue(const std::string& name) {
    std::ifstream in(std::string(HEX_DATA_DIR) + "/cfgs/" + name + ".json");
    EXPECT_TRUE(in) << name;
    const nlohmann::json j =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::map<std::string, std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = it.value().get<std::string>();
    return out;
}

// Every expected alias maps to its key; any further entry still names an asset by the scheme.
void ExpectCatalogue(const std::map<std::string, std::string>& catalogue,
                     const std::map<std::string, std::string>& expected) {
    for (const auto& [alias, key] : expected) {
        const auto it = catalogue.find(alias);
        if (it == catalogue.end())
            ADD_FAILURE() << "alias \"" << alias << "\" missing";
        else
            EXPECT_EQ(it->second, key) << alias;
    }
    for (const auto& [alias, key] : catalogue) {
        const bool scheme =
            key.rfind("Assets/", 0) == 0 && (key.ends_with(".prefab") || key.ends_with(".mat") ||
                                             key.ends_with(".png") || key.ends_with(".wav"));
        EXPECT_TRUE(scheme) << alias << " -> " << key;
    }
}

const char* const kColourWords[] = {"white", "green",  "red",     "yellow",
                                    "blue",  "purple", "skyblue", "black"};
constexpr int kBackgroundSkins = 7;  // entries of the player's background unlock array
constexpr int kTileSkins = 9;        // entries of the player's tile unlock array

// Every alias the program asks the catalogues for, mapped by the asset key scheme: templates
// under Assets/Prefabs, tile templates under Assets/Prefabs/Hex, background materials under
// Assets/Materials.
TEST(ContentFiles, CataloguesHoldEveryAliasTheGameAsksFor) {
    const auto queue = ReadCatalogue("resQueue");
    const char* const templates[] = {
        "HomePanel",
        "Game",
        "TutorialPanel_1",
        "infoLayer",
        "game_bg",
        "OpeningPanel",
        "HammerUse",
        "MoverUse",
        "BossComing",
        "TutorialHammer",
        "TutorialMover",
        "TutorialRefresher",
        "TutorialBrick",
        "TutorialFrozen",
        "brick_world",
        "frozen_world",
        "ReviveLayer",
        "WinLayer",
        "FailLayer",
        "PauseDialog",
        "SettingPanel",
        "SkinPanel",
        "SkinAwardDialog",
        "RankDialog",
        "RankAwardInfoDialog",
        "rk_Award",
        "PopupPanel",
        "LoginAwardDialog",
        "InviteFriendDialog",
        "SubscribeDialog",
        "SubscribeRejectDialog",
        "YXQDialog",
        "PropDialog",
    };
    std::map<std::string, std::string> expected;
    for (const char* a : templates) expected[a] = std::string("Assets/Prefabs/") + a + ".prefab";
    for (const char* colour : kColourWords)
        expected[std::string("base_") + colour] =
            std::string("Assets/Prefabs/Hex/base_") + colour + ".prefab";
    for (int i = 0; i < kBackgroundSkins; ++i)
        expected["bg_" + std::to_string(i)] = "Assets/Materials/bg_" + std::to_string(i) + ".mat";
    ExpectCatalogue(queue, expected);

    const auto manual = ReadCatalogue("resManual");
    std::map<std::string, std::string> tiles;
    for (int skin = 0; skin < kTileSkins; ++skin)
        for (const char* colour : kColourWords) {
            const std::string alias = std::string("hex_") + colour + "_" + std::to_string(skin);
            tiles[alias] = "Assets/Prefabs/Hex/" + alias + ".prefab";
        }
    ExpectCatalogue(manual, tiles);
}

}  // namespace
}  // namespace hex::contenttest
