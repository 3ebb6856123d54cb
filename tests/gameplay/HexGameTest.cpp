// The game controller on its own: the tile templates it hands out, and its state before a level.

#include <gtest/gtest.h>

#include <string>

#include "board/GameError.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/GameTemplates.h"
#include "gameplay/HexGame.h"
#include "level/HexLevelModel.h"
#include "runtime/HexLevel.h"
#include "runtime/RuntimeTemplates.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

TEST(HexGame, HandsOutTheTileTemplatesOfItsMapsAndNamesAColourItLacks) {
    testing::Harness h;
    // The templates must be registered first, since Instantiate looks the game up by its key.
    RegisterGameTemplates();
    Node* node = Instantiate(GameTemplates::kGame, nullptr);
    ASSERT_NE(node, nullptr);
    HexGame& game = *node->GetComponent<HexGame>();
    ASSERT_NE(game.mLevel.Get(), nullptr);
    EXPECT_EQ(&game.mLevel->Host(), static_cast<ILevelHost*>(&game));
    // Everything starts at nothing.
    EXPECT_EQ(game.curFinishedScore(), 0);
    EXPECT_FALSE(game.gameWin());
    EXPECT_FALSE(game.gameFailed());
    EXPECT_FALSE(game.moving());

    const Template* base = TemplateRegistry::Find(BaseHexPrefabKey(3));
    ASSERT_NE(base, nullptr);
    // Only colour 3 is entered, as a copy that the map shares ownership of. The colours 0, 4 and 9
    // stay missing, and no entry is added here for GetHexPrefab.
    game.mBaseHexPrefabDict[3] = std::make_shared<const Template>(*base);
    EXPECT_EQ(game.GetBaseHexPrefab(3).key, BaseHexPrefabKey(3));
    for (int value : {0, 4, 9}) {
        try {
            game.GetBaseHexPrefab(value);
            // Reached only when the call above returned; a missing colour must throw and not hand
            // out some other template.
            ADD_FAILURE() << value;
        } catch (const GameError& e) {
            EXPECT_EQ(std::string(e.what()), "value:" + std::to_string(value) + " is error!");
        }
        EXPECT_THROW(game.GetHexPrefab(value), GameError);
    }
    // The message has to reach the log as well as the exception, so that it is found even where
    // the exception is caught.
    EXPECT_TRUE(h.LogContains("value:9 is error!"));
}

}  // namespace
}  // namespace hex
