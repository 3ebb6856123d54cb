/*
 * Parses the colour tables and hands out pointers to the entries of one level. ParseValueConfig
 * fills a local ValueConfig and moves it to the caller at the end, and GetConfig later pairs the
 * entries at the same position in both lists. Those pointers lead into the vectors, so parsing
 * into the same object again or resizing its lists leaves earlier results dangling.
 */
#include "level/ValueConfig.h"

#include "board/BoardLog.h"
#include "board/GameError.h"
#include "level/JsonStrict.h"

namespace hex {
namespace {

using namespace jsonstrict;

// The growing path lets an error name the exact spot, such as "colorConfigs[3].redItem.index".
// `index` and `score` are required, while a missing hexItemValue becomes 0.
ColorAppearItem ItemFromJson(const Json& obj, const char* key, const std::string& where) {
    const std::string at = where + "." + key;
    const Json& v = Object(Member(obj, key, where), at);
    ColorAppearItem item;
    item.index = Int(Member(v, "index", at), at + ".index");
    item.score = Int(Member(v, "score", at), at + ".score");
    item.hexItemValue = IntOr(v, "hexItemValue", at, 0);
    return item;
}

}  // namespace

LevelValueConfig ValueConfig::GetConfig(int realLevel) {
    const std::size_t i = static_cast<std::size_t>(realLevel - 1);
    // Level 1 reads entry 0, and both lists must reach the level: with 50 colour entries but 40
    // probability lists, level 41 is an error. The test for levels below 1 is needed because the
    // cast turns a negative position into a huge one.
    if (realLevel < 1 || i >= colorConfigs.size() || i >= colorProbabilities.size()) {
        const std::string message = "no colour table for level " + std::to_string(realLevel);
        // The indexing below relies on this call not returning.
        RaiseGameError(message);
    }
    return LevelValueConfig{&colorConfigs[i], &colorProbabilities[i]};
}

bool ParseValueConfig(std::string_view text, ValueConfig& out, std::string& error) {
    try {
        const Json root = Parse(text, "the colour table");
        Object(root, "the colour table");
        ValueConfig config;
        const Json& configs =
            Array(Member(root, "colorConfigs", "the colour table"), "colorConfigs");
        for (std::size_t i = 0; i < configs.size(); ++i) {
            const std::string at = "colorConfigs[" + std::to_string(i) + "]";
            const Json& c = Object(configs[i], at);
            ColorItemConfig item;
            item.level = IntOr(c, "level", at, 0);
            item.whiteItem = ItemFromJson(c, "whiteItem", at);
            item.greenItem = ItemFromJson(c, "greenItem", at);
            item.redItem = ItemFromJson(c, "redItem", at);
            item.yellowItem = ItemFromJson(c, "yellowItem", at);
            item.blueItem = ItemFromJson(c, "blueItem", at);
            item.purpleItem = ItemFromJson(c, "purpleItem", at);
            item.skyblueItem = ItemFromJson(c, "skyblueItem", at);
            item.blackItem = ItemFromJson(c, "blackItem", at);
            config.colorConfigs.push_back(item);
        }
        // The two lists may differ in length here; GetConfig checks a level against both.
        const Json& probs =
            Array(Member(root, "colorProbabilities", "the colour table"), "colorProbabilities");
        for (std::size_t i = 0; i < probs.size(); ++i) {
            const std::string at = "colorProbabilities[" + std::to_string(i) + "]";
            const Json& list = Array(probs[i], at);
            std::vector<ColorProbability> entries;
            entries.reserve(list.size());
            for (std::size_t k = 0; k < list.size(); ++k) {
                const std::string pat = at + "[" + std::to_string(k) + "]";
                const Json& p = Object(list[k], pat);
                ColorProbability cp;
                cp.oneColor = Int(Member(p, "oneColor", pat), pat + ".oneColor");
                cp.twoColor = Int(Member(p, "twoColor", pat), pat + ".twoColor");
                cp.threeColor = Int(Member(p, "threeColor", pat), pat + ".threeColor");
                entries.push_back(cp);
            }
            // A list of 39 entries fails and one of 40 passes. The message spells the 40 out, so
            // it has to change together with kMinProbabilityEntries.
            if (list.size() < ValueConfig::kMinProbabilityEntries)
                Fail(at + " has " + std::to_string(list.size()) + " entries, at least 40");
            config.colorProbabilities.push_back(std::move(entries));
        }
        // Reached only when nothing above threw, so a failed parse leaves the caller's tables as
        // they were.
        out = std::move(config);
    } catch (const DataError& e) {
        error = e.message;
        return false;
    }
    return true;
}

}  // namespace hex
