// The props' per-type table and the errors for a type value outside it: the buttons' statics,
// the dialog's set-up and the game controller's ReadyUseProp.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/GameError.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "gameplay/GameLevelLauncher.h"
#include "gameplay/GameTemplates.h"
#include "gameplay/HexGame.h"
#include "gameplay/PropDialog.h"
#include "gameplay/PropItem.h"
#include "gameplay/PropTemplates.h"
#include "tests/support/Harness.h"

namespace hex {
namespace {

// Turns a thrown GameError into its message so that both tests here can compare failures as plain
// text. The happy-path test pins each prop's level, price and tag, and the other sends
// out-of-range types through the statics, the dialog and the controller. A call that does not
// throw yields "<no error>", which matches no expected text, and any other exception type passes
// through.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const GameError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(PropItem, EachPropHasItsUnlockLevelPriceAndVideoTag) {
    struct Row {
        PropType type;
        int unlock;
        const char* tag;
    };
    for (const Row& r :
         {Row{PropType::Hammer, 3, "视频获取炸弹"}, Row{PropType::Mover, 6, "视频获取移动"},
          Row{PropType::Refresher, 8, "视频获取刷新"}}) {
        EXPECT_EQ(PropItem::GetUnlockerLevel(r.type), r.unlock);
        EXPECT_EQ(PropItem::GetPropPrice(r.type), 80);
        EXPECT_EQ(std::string(PropItem::GetPropVideoTag(r.type)), r.tag);
    }
    // The number given lands inside the text: 3 gives "第3关解锁". The tips text differs by its
    // closing "!".
    EXPECT_EQ(PropItem::Fill(PropItem::kLockedDesc, 3), "第3关解锁");
    EXPECT_EQ(PropItem::Fill(PropItem::kLockedTips, 6), "第6关解锁!");
}

TEST(PropItem, ATypeOutsideTheTableIsAnErrorWithItsOwnTextAtEachPlace) {
    testing::Harness h;
    RegisterGameTemplates();
    const auto bad = static_cast<PropType>(7);
    EXPECT_EQ(ErrorOf([&] { PropItem::GetUnlockerLevel(bad); }), "error propType:7");
    EXPECT_EQ(ErrorOf([&] { PropItem::GetPropPrice(bad); }), "error propType:7");
    EXPECT_EQ(ErrorOf([&] { PropItem::GetPropVideoTag(bad); }), "error propType:7");
    // Checked before ReadyUseProp runs, because that call's longer message contains this same text
    // and could satisfy the check by itself.
    EXPECT_TRUE(h.LogContains("error propType:7"));

    Node* dialogNode = Instantiate(PropTemplates::kPropDialog, nullptr);
    ASSERT_NE(dialogNode, nullptr);
    PropDialog& dialog = *dialogNode->GetComponent<PropDialog>();
    EXPECT_EQ(ErrorOf([&] { dialog.InitPropDialog(static_cast<PropType>(-1)); }),
              "unknow propType:-1");
    EXPECT_TRUE(h.LogContains("unknow propType:-1"));
    // Reuses the dialog that has just thrown, so a rejected type must not stop a later valid
    // set-up. The price shown, 80, is the one GetPropPrice gives for Mover.
    dialog.InitPropDialog(PropType::Mover);
    EXPECT_EQ(std::string(dialog.m_lbTitle->GetText()), "交换");
    EXPECT_EQ(std::string(dialog.m_lbDesc->GetText()), "移动或者交换色块位置.");
    EXPECT_EQ(std::string(dialog.m_lbPrice->GetText()), "80");

    Node* gameNode = Instantiate(GameTemplates::kGame, nullptr);
    ASSERT_NE(gameNode, nullptr);
    HexGame& game = *gameNode->GetComponent<HexGame>();
    // The "===> " prefix tells this error from the one the statics throw for the same value.
    EXPECT_EQ(ErrorOf([&] { game.ReadyUseProp(bad); }), "===> error propType:7");
    EXPECT_TRUE(h.LogContains("===> error propType:7"));
}

}  // namespace
}  // namespace hex
