/*
 * Fetches resource text by path and passes it to the level and colour table parsers. The two
 * loaders depend only on ITextResources, so they work the same over a data folder or another
 * source. A failure at either step comes back as false with a message that names the resource.
 */
#include "level/TextResource.h"

#include <fstream>
#include <iterator>

#include "level/LevelData.h"
#include "level/ValueConfig.h"

namespace hex {

std::optional<std::string> FolderTextResources::LoadText(std::string_view path) {
    // Binary mode keeps the bytes as stored, without newline translation on Windows.
    std::ifstream file(mDataDir + "/" + std::string(path) + ".json", std::ios::binary);
    if (!file) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return text;
}

bool LoadLevelFile(ITextResources& resources, int realLevel, LevelData& out, std::string& error) {
    const std::string path = "levels/level" + std::to_string(realLevel);
    std::optional<std::string> text = resources.LoadText(path);
    if (!text) {
        error = "level resource \"" + path + "\" not found";
        return false;
    }
    if (!ParseLevelData(*text, out, error)) {
        // The parser has already put its reason in `error`; the right side is built from it before
        // the assignment replaces it.
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

bool LoadValueConfigFile(ITextResources& resources, ValueConfig& out, std::string& error) {
    std::optional<std::string> text = resources.LoadText("cfgs/value");
    if (!text) {
        error = "colour table resource \"cfgs/value\" not found";
        return false;
    }
    if (!ParseValueConfig(*text, out, error)) {
        error = "\"cfgs/value\": " + error;
        return false;
    }
    return true;
}

}  // namespace hex
