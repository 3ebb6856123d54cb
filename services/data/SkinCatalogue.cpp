/*
 * Turns the catalogue's JSON text into two checked lists of skins, or into one error message.
 * Parse runs ReadTab once per tab, and the first broken rule ends in js::Fail, whose DataError
 * unwinds to Parse and stops the whole read. ReadTab asks HasVideoTag about video skins, so the
 * catalogue is held to the same index ranges as the report tags.
 */
#include "services/data/SkinCatalogue.h"

#include "level/JsonStrict.h"
#include "services/data/GameData.h"

namespace hex {

namespace {

namespace js = jsonstrict;

std::vector<SkinItemConfig> ReadTab(const js::Json& doc, const char* key,
                                    SkinItemConfig::TabType tab, std::size_t expected) {
    const std::string where = std::string("\"") + key + "\"";
    const js::Json& list = js::Array(js::Member(doc, key, "the skin catalogue"), where);
    if (list.size() != expected)
        js::Fail(where + " holds " + std::to_string(list.size()) + " skins, not " +
                 std::to_string(expected));
    std::vector<SkinItemConfig> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Gives messages a path to the exact spot, such as "hexagon"[4].unlocktype.
        const std::string entry = where + "[" + std::to_string(i) + "]";
        const js::Json& obj = js::Object(list[i], entry);
        SkinItemConfig config;
        config.tabtype = tab;
        config.index = js::Int(js::Member(obj, "index", entry), entry + ".index");
        if (config.index != static_cast<int>(i))
            js::Fail(entry + ".index is " + std::to_string(config.index) + ", not its place " +
                     std::to_string(i));
        const int kind = js::Int(js::Member(obj, "unlocktype", entry), entry + ".unlocktype");
        // Must come before the cast, since the checks below compare enumeration values and have no
        // case for a number outside them.
        if (kind < 0 || kind > 3)
            js::Fail(entry + ".unlocktype " + std::to_string(kind) + " is not 0..3");
        config.unlocktype = static_cast<SkinItemConfig::UnlockType>(kind);
        // 0 is the fallback for a missing count: Level and Coin skins refuse it below, Video and
        // Share skins accept it.
        config.count = js::IntOr(obj, "count", entry, 0);
        using U = SkinItemConfig::UnlockType;
        if (config.unlocktype == U::Level &&
            (config.count < 1 || config.count > SkinCatalogue::kMaxLevel))
            js::Fail(entry + ".count " + std::to_string(config.count) + " is not a level 1..180");
        if (config.unlocktype == U::Coin && config.count < 1)
            js::Fail(entry + ".count " + std::to_string(config.count) + " is not a price");
        if (config.unlocktype == U::Video && !SkinCatalogue::HasVideoTag(tab, config.index))
            js::Fail(entry + " is a video skin, but index " + std::to_string(config.index) +
                     " has no video tag");
        // Matters for Video and Share skins; the Level and Coin checks above have already refused
        // anything below 1.
        if (config.count < 0) js::Fail(entry + ".count is negative");
        const js::Json& sprite = js::Member(obj, "sprite", entry);
        if (!sprite.is_string() || sprite.get_ref<const std::string&>().empty())
            js::Fail(entry + ".sprite is " + js::Describe(sprite) + ", not an asset key");
        config.ar_sprite = sprite.get<std::string>();
        out.push_back(std::move(config));
    }
    return out;
}

}  // namespace

bool SkinCatalogue::HasVideoTag(SkinItemConfig::TabType tab, int index) {
    // Index 7 has a tag as a tile, where the last is 8, but not as a background, where the last is
    // 6.
    const int last = tab == SkinItemConfig::TabType::BackGround ? 6 : 8;
    return index >= 3 && index <= last;
}

bool SkinCatalogue::Parse(std::string_view text, SkinCatalogue& out, std::string& error) {
    out = SkinCatalogue{};
    try {
        const js::Json doc = js::Parse(text, "the skin catalogue");
        js::Object(doc, "the skin catalogue");
        // Filled apart from `out`, so a failure in the hexagon tab does not leave a finished
        // background list behind.
        SkinCatalogue read;
        read.background =
            ReadTab(doc, "background", SkinItemConfig::TabType::BackGround, GameData::kBgSkinCount);
        read.hexagon =
            ReadTab(doc, "hexagon", SkinItemConfig::TabType::Hexagon, GameData::kHexSkinCount);
        out = std::move(read);
        return true;
    } catch (const js::DataError& e) {
        error = e.message;
        return false;
    }
}

}  // namespace hex
