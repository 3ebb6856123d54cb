// The skin screen, its unlocks and the skin award through the whole game, driven by taps only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestBed.h"
#include "engine/gfx/ImageCodec.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Toggle.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "runtime/HexItem.h"
#include "runtime/SkinArt.h"
#include "screens/SkinPanel.h"
#include "services/app/DontDestroy.h"
#include "services/companion_ui/DesktopCompanionPresenter.h"
#include "services/components/ToastUtils.h"
#include "services/data/DataMgr.h"
#include "services/platform/DesktopCompanion.h"

namespace hex::e2e {
namespace {

class SkinFlow : public GameTestBed {
protected:
    // A returning player at `level` with `coins`, the given skins unlocked and applied.
    void SeedSkins(int level, int coins, std::vector<int> bgUnlocked, std::vector<int> hexUnlocked,
                   int bg = 0, int hex = 0) {
        SeedPlayer(level, coins);
        PrefStore store(mPrefsFile);
        GameData data;
        data.level = level;
        data.coin = coins;
        data.CheckSkinData();
        for (int i : bgUnlocked) (*data.bgSkinArr)[static_cast<std::size_t>(i)] = 1;
        for (int i : hexUnlocked) (*data.hexSkinArr)[static_cast<std::size_t>(i)] = 1;
        data.skinBgIndex = bg;
        data.skinHexIndex = hex;
        store.SetString("gamedata", data.ToJsonString());
    }
    bool WaitHome() {
        return StepUntil([&] { return FindNode("HomePanel") != nullptr; }, 15.0);
    }
    // Home's skin button, the screen and the advert break it asks for.
    bool OpenSkins() {
        if (!Tap("Btn_Skin", 10.0)) return false;
        if (!StepUntil([&] { return FindNode("SkinPanel") != nullptr; })) return false;
        H().StepSeconds(3.5);
        return true;
    }
    DataMgr& Data() { return *DataMgr::Instance; }
    bool HexUnlocked(int i) { return Data().IsSkinHexUnlocked(i); }
    bool BgUnlocked(int i) { return Data().IsSkinBgUnlocked(i); }
    // Every heap on the board and in the selector row, tiles bottom first.
    std::vector<std::vector<int>> Heaps() {
        std::vector<std::vector<int>> out;
        auto add = [&out](HexHeap& heap) {
            std::vector<int> tiles;
            for (HexItem* item : heap.Items()) tiles.push_back(item->value());
            out.push_back(std::move(tiles));
        };
        Level()->ForEachHeap(add);
        for (int slot = 0; slot < 3; ++slot)
            if (HexHeap* heap = Level()->GetSelectorHexHeap(slot)) add(*heap);
        return out;
    }
    // Every tile's visible mesh shows tile skin `skin` (its texture; skin 0: none).
    int TilesNotIn(int skin) {
        int wrong = 0;
        auto check = [&](HexHeap& heap) {
            for (HexItem* item : heap.Items()) {
                Material* m = item->localMaterial();
                const std::shared_ptr<Texture> want = SkinArt::TileTexture(skin, item->value());
                if (m == nullptr || m->mainTexture != want) ++wrong;
            }
        };
        Level()->ForEachHeap(check);
        for (int slot = 0; slot < 3; ++slot)
            if (HexHeap* heap = Level()->GetSelectorHexHeap(slot)) check(*heap);
        return wrong;
    }
    // Heaps whose count label shows, and heaps that could show one (not frozen, not empty).
    std::pair<int, int> Labels() {
        int shown = 0, able = 0;
        auto count = [&](HexHeap& heap) {
            if (heap.IsLabelShown()) ++shown;
            if (!heap.isFrozen() && heap.GetHexItemCounts() > 0) ++able;
        };
        Level()->ForEachHeap(count);
        for (int slot = 0; slot < 3; ++slot)
            if (HexHeap* heap = Level()->GetSelectorHexHeap(slot)) count(*heap);
        return {shown, able};
    }
    // A level started from home with a few drops played and the board at rest.
    void PlaySome(int drops) {
        ASSERT_TRUE(PlayFromHome());
        for (int i = 0; i < drops; ++i) {
            ASSERT_TRUE(WaitSettled());
            PlayOneDrop();
        }
        ASSERT_TRUE(WaitSettled());
    }
    // The level's skin button, the screen under the display and its advert break.
    bool OpenSkinsInLevel() {
        if (!Tap("Btn_Skin")) return false;
        if (!StepUntil([&] { return FindNode("SkinPanel") != nullptr; })) return false;
        H().StepSeconds(3.5);
        return true;
    }
    // The level from home, won by the debug strip's button (debug mode while the level opens).
    bool WinWithTheDebugStrip() {
        if (!WaitHome()) return false;  // the app has read its debug flag
        DontDestroy::sDebug = true;
        const bool started = PlayFromHome();
        const bool tapped = started && Tap("Btn_Next");
        DontDestroy::sDebug = false;
        return tapped;
    }
    int Count(const char* name) {
        int n = 0;
        Scene& scene = H().GetScene();
        std::function<void(Node&)> walk = [&](Node& node) {
            if (node.Name() == name && !node.IsDestroyRequested()) ++n;
            for (std::size_t i = 0; i < node.ChildCount(); ++i) walk(*node.GetChild(i));
        };
        for (std::size_t i = 0; i < scene.RootCount(); ++i) walk(*scene.GetRoot(i));
        return n;
    }
};

// Coin skin 7 costs 800: exactly enough buys it, one coin less changes nothing.
TEST_F(SkinFlow, ACoinSkinCostsItsPriceUnlocksAndAppliesOrWithTooFewCoinsChangesNothing) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{800, true}, Case{2000, true}, Case{799, false}}) {
        SCOPED_TRACE(c.coins);
        SeedSkins(5, c.coins, {}, {});
        Launch();
        ASSERT_TRUE(WaitHome());
        ASSERT_TRUE(OpenSkins());
        ASSERT_FALSE(HexUnlocked(7));
        ASSERT_TRUE(Tap("skin_hex_7"));
        H().StepFrames(2);
        if (c.bought) {
            EXPECT_EQ(Data().GetCoin(), c.coins - 800);
            EXPECT_TRUE(HexUnlocked(7));
            EXPECT_EQ(Data().GetSkinHexIndex(), 7);
            EXPECT_EQ(FindNode("skin_hex_7")->FindInChildren("Used")->ActiveSelf(), true);
        } else {
            EXPECT_EQ(ToastUtils::Instance()->Text(), SkinItemItemTemplate::kNotEnoughCoins);
            EXPECT_EQ(Data().GetCoin(), 799);
            EXPECT_FALSE(HexUnlocked(7));
            EXPECT_EQ(Data().GetSkinHexIndex(), 0);
            // The coin offer opens once; a second press within 0.8 s does nothing.
            ASSERT_TRUE(StepUntil([&] { return FindNode("PopupPanel") != nullptr; }));
            FindNode("PopupPanel")->Destroy();
            H().StepFrames(1);
            ASSERT_TRUE(Tap("skin_hex_7"));
            H().StepSeconds(0.3);
            EXPECT_EQ(FindNode("PopupPanel"), nullptr);
        }
        EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
    }
}

TEST_F(SkinFlow, AVideoSkinUnlocksAfterTheCompletedRewardBreakAndNotAfterACancelledOne) {
    SeedSkins(5, 0, {}, {});
    Launch();
    ASSERT_TRUE(WaitHome());
    ASSERT_TRUE(OpenSkins());
    ASSERT_TRUE(Tap("skin_hex_4"));
    H().StepFrames(2);
    ASSERT_TRUE(Session().Companion()->BreakShowing());
    ASSERT_TRUE(Tap("Close"));  // the player leaves the video early
    H().StepSeconds(1.0);
    EXPECT_FALSE(Session().Companion()->BreakShowing());
    EXPECT_FALSE(HexUnlocked(4));
    EXPECT_EQ(Data().GetSkinHexIndex(), 0);

    ASSERT_TRUE(Tap("skin_hex_4"));
    H().StepFrames(2);
    ASSERT_TRUE(Session().Companion()->BreakShowing());
    ASSERT_TRUE(StepUntil([&] { return HexUnlocked(4); }, 8.0));  // watched to the end
    EXPECT_EQ(Data().GetSkinHexIndex(), 4);
    // The background tab's video skin is still locked.
    EXPECT_FALSE(BgUnlocked(3));
}

// Tile skin 1 unlocks at level 15.
TEST_F(SkinFlow, TheLevelSkinAwardOpensExactlyWhenItsLevelIsWonThenTheWinScreen) {
    struct Case {
        int level;
        bool passedEarlier;  // the skin unlocked before
        const char* button;  // in the award, or null when none is expected
        int appliedAfter;
    };
    const Case cases[] = {
        {15, false, "Btn_Claim", 0}, {15, false, "Btn_Use", 1}, {15, true, nullptr, 0},
        {14, false, nullptr, 0},     {16, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.button ? c.button : " none"));
        SeedSkins(c.level, 1000, {}, c.passedEarlier ? std::vector<int>{1} : std::vector<int>{});
        Launch();
        ASSERT_TRUE(WinWithTheDebugStrip());
        ASSERT_TRUE(StepUntil([&] {
            return FindNode("SkinAwardDialog") != nullptr || FindNode("WinLayer") != nullptr;
        }));
        if (c.button == nullptr) {
            EXPECT_EQ(FindNode("SkinAwardDialog"), nullptr);
            EXPECT_NE(FindNode("WinLayer"), nullptr);
            EXPECT_EQ(HexUnlocked(1), c.passedEarlier);
            continue;
        }
        ASSERT_NE(FindNode("SkinAwardDialog"), nullptr);
        EXPECT_EQ(FindNode("WinLayer"), nullptr);  // the award comes first
        H().StepSeconds(0.5);
        Node* button = FindNode("SkinAwardDialog")->FindInChildren(c.button);
        ASSERT_NE(button, nullptr);
        H().Tap(RectTransform::Of(*button).ScreenCenter());
        ASSERT_TRUE(StepUntil([&] { return FindNode("WinLayer") != nullptr; }, 5.0));
        EXPECT_EQ(FindNode("SkinAwardDialog"), nullptr);
        EXPECT_TRUE(HexUnlocked(1));
        EXPECT_EQ(Data().GetSkinHexIndex(), c.appliedAfter);
        EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
    }
}

TEST_F(SkinFlow, TheExpressionSkinAppliedMidLevelReskinsEveryHeapAndTheSelectorKeepingCounts) {
    SeedSkins(40, 1000, {}, {});
    Launch();
    PlaySome(3);
    const std::vector<std::vector<int>> before = Heaps();
    ASSERT_GE(before.size(), 4u);
    EXPECT_EQ(TilesNotIn(0), 0);
    ASSERT_TRUE(OpenSkinsInLevel());
    EXPECT_TRUE(HexUnlocked(3));  // level 30 is passed: unlocked as the screen shows it
    ASSERT_TRUE(Tap("skin_hex_3"));
    H().StepFrames(3);
    EXPECT_EQ(Data().GetSkinHexIndex(), 3);
    EXPECT_EQ(TilesNotIn(3), 0);
    EXPECT_EQ(Heaps(), before);
    // Back to the screen's way out and on with the level: the faces follow the moves.
    Node* back = FindNode("SkinPanel")->FindInChildren("Btn_Back");
    ASSERT_NE(back, nullptr);
    H().Tap(RectTransform::Of(*back).ScreenCenter());
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SkinPanel"), nullptr);
    // A drop that merges: a run leaving its heap looks surprised.
    const std::size_t steps = Level()->Model().PlayedSteps().size();
    bool surprised = false;
    auto faces = [&](HexHeap& heap) {
        for (HexItem* item : heap.Items()) {
            const Material* m = item->localMaterial();
            if (m != nullptr &&
                m->mainTexture == SkinArt::FaceTexture(item->value(), SkinArt::Face::Move))
                surprised = true;
        }
    };
    for (int drop = 0; drop < 6 && Level()->Model().PlayedSteps().size() == steps; ++drop) {
        ASSERT_TRUE(PlayOneDrop());
        for (int f = 0; f < 90 && !surprised; ++f) {
            Level()->ForEachHeap(faces);
            H().StepFrames(1);
        }
        ASSERT_TRUE(WaitSettled());
    }
    ASSERT_GT(Level()->Model().PlayedSteps().size(), steps) << "six drops and no merge";
    EXPECT_TRUE(surprised);
    EXPECT_TRUE(H().ErrorLines().empty()) << H().ErrorLines().front();
}

TEST_F(SkinFlow, CountLabelsFollowTheAppliedSkinsAbilityToShowNumbers) {
    SeedSkins(20, 1000, {}, {4, 7});
    Launch();
    PlaySome(2);
    const auto [shownAtStart, able] = Labels();
    ASSERT_GT(able, 0);
    EXPECT_EQ(shownAtStart, able);  // skin 0 shows counts
    ASSERT_TRUE(OpenSkinsInLevel());
    struct Step {
        const char* entry;
        int skin;
        bool numbers;
    };
    for (const Step& step : {Step{"skin_hex_4", 4, false}, Step{"skin_hex_1", 1, true},
                             Step{"skin_hex_7", 7, false}, Step{"skin_hex_0", 0, true}}) {
        SCOPED_TRACE(step.entry);
        ASSERT_TRUE(Tap(step.entry));
        H().StepFrames(3);
        EXPECT_EQ(Data().GetSkinHexIndex(), step.skin);
        EXPECT_EQ(Data().CanShowHexNum(), step.numbers);
        EXPECT_EQ(Labels().first, step.numbers ? able : 0);
        EXPECT_EQ(TilesNotIn(step.skin), 0);
    }
}

TEST_F(SkinFlow, OpeningTheScreenUnlocksTheLevelSkinsReachedAndLockedOnesTellTheirLevel) {
    SeedSkins(50, 1000, {}, {});
    Launch();
    ASSERT_TRUE(WaitHome());
    ASSERT_TRUE(OpenSkins());
    EXPECT_EQ(FindNode("SkinAwardDialog"), nullptr);
    EXPECT_TRUE(HexUnlocked(1));             // level 15
    EXPECT_TRUE(HexUnlocked(3));             // level 30
    EXPECT_FALSE(HexUnlocked(2));            // level 80
    EXPECT_EQ(Data().GetSkinHexIndex(), 0);  // nothing applied by itself
    ASSERT_TRUE(Tap("skin_hex_2"));
    H().StepFrames(2);
    EXPECT_EQ(ToastUtils::Instance()->Text(), "通过第80关解锁皮肤!");
    EXPECT_EQ(Data().GetSkinHexIndex(), 0);
    // The background tab: level 50 reached, level 120 not.
    ASSERT_TRUE(Tap("Toggle_Tab_Bg"));
    H().StepFrames(2);
    EXPECT_TRUE(BgUnlocked(1));
    EXPECT_FALSE(BgUnlocked(2));
    ASSERT_TRUE(Tap("skin_bg_1"));
    H().StepFrames(2);
    EXPECT_EQ(Data().GetSkinBgIndex(), 1);
    ASSERT_TRUE(Tap("Btn_Back"));
    H().StepFrames(2);
    EXPECT_EQ(FindNode("SkinPanel"), nullptr);
    EXPECT_NE(FindNode("HomePanel"), nullptr);
}

// Pictures for the README: the screen's two tabs, the award, every tile skin on one board and
// every background, each set also as one contact sheet.
class SkinShots : public SkinFlow {
protected:
    SkinShots() { mRender = true; }
};

// `frames` side by side in rows of `columns`, each scaled down by `shrink`.
Bitmap Sheet(const std::vector<Bitmap>& frames, int columns, int shrink) {
    Bitmap sheet;
    if (frames.empty()) return sheet;
    const int w = frames[0].width / shrink, h = frames[0].height / shrink, gap = 6;
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    sheet.Resize(columns * w + (columns + 1) * gap, rows * h + (rows + 1) * gap);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.Set(x, y, {255, 255, 255, 255});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int ox = gap + static_cast<int>(i % static_cast<std::size_t>(columns)) * (w + gap);
        const int oy = gap + static_cast<int>(i / static_cast<std::size_t>(columns)) * (h + gap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int r = 0, g = 0, b = 0;
                for (int dy = 0; dy < shrink; ++dy)
                    for (int dx = 0; dx < shrink; ++dx) {
                        const Rgba8 c = frames[i].At(x * shrink + dx, y * shrink + dy);
                        r += c.r;
                        g += c.g;
                        b += c.b;
                    }
                const int n = shrink * shrink;
                sheet.Set(ox + x, oy + y,
                          {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                           static_cast<std::uint8_t>(b / n), 255});
            }
    }
    return sheet;
}

TEST_F(SkinShots, Screenshots) {
    const char* dir = std::getenv("HEX_SHOTS_DIR");
    if (dir == nullptr) GTEST_SKIP() << "HEX_SHOTS_DIR not set";
    const std::filesystem::path out(dir);

    SeedSkins(27, 1350, {}, {5});
    Launch();
    ASSERT_TRUE(WaitHome());
    ASSERT_TRUE(OpenSkins());
    EXPECT_TRUE(Shot((out / "skins-tiles.png").string()));
    ASSERT_TRUE(Tap("Toggle_Tab_Bg"));
    H().StepSeconds(0.5);
    EXPECT_TRUE(Shot((out / "skins-backgrounds.png").string()));

    SeedSkins(15, 1000, {}, {});
    Launch();
    ASSERT_TRUE(WinWithTheDebugStrip());
    ASSERT_TRUE(StepUntil([&] { return FindNode("SkinAwardDialog") != nullptr; }));
    FindNode("DebugInfoLayer")->SetActive(false);  // the strip that won is no part of the picture
    H().StepSeconds(1.0);
    EXPECT_TRUE(Shot((out / "skin-award.png").string()));

    // One board per skin: the same level, seed and drops.
    std::vector<Bitmap> tiles, backgrounds;
    for (int skin = 0; skin < 9; ++skin) {
        SeedSkins(70, 1000, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, skin);
        Launch(7);
        PlaySome(4);
        tiles.push_back(DrawFrame());
        EXPECT_TRUE(
            SavePng((out / ("tile-skin-" + std::to_string(skin) + ".png")).string(), tiles.back()));
    }
    EXPECT_TRUE(SavePng((out / "tile-skins.png").string(), Sheet(tiles, 3, 2)));
    for (int bg = 0; bg < 7; ++bg) {
        SeedSkins(12, 1000, {0, 1, 2, 3, 4, 5, 6}, {}, bg, 0);
        Launch(7);
        PlaySome(1);
        backgrounds.push_back(DrawFrame());
        EXPECT_TRUE(SavePng((out / ("background-" + std::to_string(bg) + ".png")).string(),
                            backgrounds.back()));
    }
    EXPECT_TRUE(SavePng((out / "backgrounds.png").string(), Sheet(backgrounds, 4, 2)));
}

}  // namespace
}  // namespace hex::e2e
