// Plays of the shipped levels with the validation bot (the curve itself is measured by
// `hexsim validate` over 200 seeds; these few seeds keep CI honest about it).

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "level/LevelBot.h"
#include "level/TextResource.h"

namespace hex::contenttest {
namespace {

// Seeds tried per level before a level counts as never won. Plays are deterministic, so the
// same seeds win in every build; a level's first win comes within a few seeds even on the
// hardest levels of the curve.
constexpr int kSeedsUntilAWin = 12;

BotLevelContent LoadForBot(int level) {
    BotLevelContent content;
    FolderTextResources resources(HEX_DATA_DIR);
    std::string error;
    EXPECT_TRUE(LoadBotLevelContent(resources, level, Content().tables, content, error)) << error;
    return content;
}

TEST(ContentPlay, EveryLevelIsWonWithinAFewSeeds) {
    ASSERT_TRUE(Content().Ok()) << Content().error;
    for (int level = 1; level <= kMaxLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const BotLevelContent content = LoadForBot(level);
        bool won = false;
        for (int seed = 1; seed <= kSeedsUntilAWin && !won; ++seed) {
            PlayResult result;
            std::string error;
            ASSERT_TRUE(PlayLevelWithBot(content, static_cast<std::uint64_t>(seed), result, error))
                << error;
            EXPECT_GT(result.drops, 0);
            won = result.win;
        }
        EXPECT_TRUE(won) << "never won in " << kSeedsUntilAWin << " seeds";
    }
}

// Bosses, taken together, lose clearly more often than the levels around them. Level 10 stays
// in the learning stretch, where everything is won.
TEST(ContentPlay, BossLevelsLoseMoreThanTheirNeighbours) {
#ifdef HEX_SANITIZED
    constexpr int kSeeds = 2;
#else
    constexpr int kSeeds = 6;
#endif
    ASSERT_TRUE(Content().Ok()) << Content().error;
    int bossWins = 0, bossPlays = 0, neighbourWins = 0, neighbourPlays = 0;
    for (int boss = 20; boss <= kMaxLevel; boss += 10)
        for (int level : {boss - 1, boss, boss + 1}) {
            if (level > kMaxLevel) continue;
            const BotLevelContent content = LoadForBot(level);
            for (int seed = 1; seed <= kSeeds; ++seed) {
                PlayResult result;
                std::string error;
                ASSERT_TRUE(
                    PlayLevelWithBot(content, static_cast<std::uint64_t>(seed), result, error))
                    << error;
                (level == boss ? bossWins : neighbourWins) += result.win;
                (level == boss ? bossPlays : neighbourPlays) += 1;
            }
        }
    const double bossRate = static_cast<double>(bossWins) / bossPlays;
    const double neighbourRate = static_cast<double>(neighbourWins) / neighbourPlays;
    EXPECT_LE(bossRate, neighbourRate - 0.10)
        << "bosses " << bossRate << ", neighbours " << neighbourRate;
}

}  // namespace
}  // namespace hex::contenttest
