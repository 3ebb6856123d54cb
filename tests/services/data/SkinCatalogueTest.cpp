// The skin catalogue: the shipped one fits the player record and the level curve; a damaged one
// is refused whole.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "services/data/GameData.h"
#include "services/data/SkinCatalogue.h"

namespace hex {
namespace {

using Unlock = SkinItemConfig::UnlockType;

// Holds the shipped skins file to the limits of the player record and the level curve, then breaks
// copies of it one way at a time to see each refused. Both tests start from the text read here,
// from a data directory fixed at build time. A file that cannot be opened gives an empty text, so
// it shows up as a parse failure and not as a silent pass.
std::string Shipped() {
    std::ifstream in(std::string(HEX_DATA_DIR) + "/cfgs/skins.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SkinCatalogue, TheShippedCatalogueFitsTheRecordAndTheCurve) {
    SkinCatalogue c;
    std::string error;
    ASSERT_TRUE(SkinCatalogue::Parse(Shipped(), c, error)) << error;
    // The sizes must match exactly, and ASSERT stops the test on a mismatch because the lines
    // below index into both tabs.
    ASSERT_EQ(c.background.size(), GameData::kBgSkinCount);
    ASSERT_EQ(c.hexagon.size(), GameData::kHexSkinCount);
    std::set<int> levels;
    int levelSkins = 0;
    for (const auto* tab : {&c.background, &c.hexagon}) {
        // Skin 0 is every player's from the start.
        EXPECT_EQ((*tab)[0].unlocktype, Unlock::Level);
        EXPECT_EQ((*tab)[0].count, 1);
        // Starts at 1 because skin 0 has count 1 and would fail the check that a level award comes
        // after level 1.
        for (std::size_t i = 1; i < tab->size(); ++i) {
            const SkinItemConfig& s = (*tab)[i];
            if (s.unlocktype != Unlock::Level) continue;
            // One award per level, none on the tutorial's first level.
            ++levelSkins;
            levels.insert(s.count);
            EXPECT_GT(s.count, 1);
        }
    }
    // The set drops repeats while the counter does not, and both run over the two tabs together.
    // Levels 5, 5 and 9 would give 2 against 3 and fail.
    EXPECT_EQ(static_cast<int>(levels.size()), levelSkins);
    // The expression skin and a colour-blind friendly skin come early.
    EXPECT_LE(c.hexagon[3].count, 30);
    EXPECT_EQ(c.hexagon[4].unlocktype, Unlock::Video);
}

TEST(SkinCatalogue, ADamagedCatalogueIsRefusedWhole) {
    using nlohmann::json;
    const json good = json::parse(Shipped());
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* says;
    };
    // The cases lean on the shipped order: hexagon 1 has to be a level skin and hexagon 7 a coin
    // skin, or the expected message would differ. Erasing entry 6 of seven backgrounds leaves the
    // six named in the message.
    const Case cases[] = {
        {"a tab missing", [](json& j) { j.erase("hexagon"); }, "hexagon"},
        {"a skin short", [](json& j) { j["background"].erase(6); }, "holds 6 skins"},
        {"an index out of place", [](json& j) { j["hexagon"][2]["index"] = 5; }, "not its place"},
        {"an unknown unlock kind", [](json& j) { j["hexagon"][2]["unlocktype"] = 4; }, "0..3"},
        {"a level past the curve", [](json& j) { j["hexagon"][1]["count"] = 181; }, "level"},
        {"a level skin at level 0", [](json& j) { j["hexagon"][1]["count"] = 0; }, "level"},
        {"a free coin skin", [](json& j) { j["hexagon"][7]["count"] = 0; }, "price"},
        {"a video skin without a tag", [](json& j) { j["background"][2]["unlocktype"] = 1; },
         "video tag"},
        {"a price as text", [](json& j) { j["hexagon"][7]["count"] = "800"; }, "count"},
        {"no preview", [](json& j) { j["hexagon"][7]["sprite"] = ""; }, "sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so damage does not add up.
        json bad = good;
        c.damage(bad);
        SkinCatalogue out;
        // Puts entries in beforehand, so the empty check below proves that a refusal clears the
        // output. GameData::Parse does the opposite and leaves its target as it was.
        out.hexagon.resize(3);
        std::string error;
        EXPECT_FALSE(SkinCatalogue::Parse(bad.dump(), out, error));
        EXPECT_TRUE(out.background.empty());
        EXPECT_TRUE(out.hexagon.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u);
    }
    SkinCatalogue out;
    std::string error;
    // The text stops inside an array, so it fails as JSON before any skin can be checked.
    EXPECT_FALSE(SkinCatalogue::Parse("{\"background\": [", out, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

}  // namespace
}  // namespace hex
