/*
 * Maps a tile colour to its display colour and texture base name through one constant table, with
 * both getters sharing a single range-checked lookup.
 */
#include "board/HexItemTypeExt.h"

#include <string>

#include "board/BoardLog.h"
#include "board/GameError.h"

namespace hex {
namespace {

struct ColorEntry {
    Color color;
    // Views a string literal, so the name handed to callers stays valid for the whole run.
    std::string_view textureBaseName;
};

// Byte triples (236,236,236), (29,188,65), ... divided by 255, as the art was authored.
constexpr std::array<ColorEntry, 8> kColors = {{
    {{0.9254902f, 0.9254902f, 0.9254902f, 1.f}, "white"},
    {{0.11372549f, 0.7372549f, 0.25490198f, 1.f}, "green"},
    {{0.9137255f, 0.1764706f, 0.1764706f, 1.f}, "red"},
    {{0.9647059f, 0.70980394f, 0.043137256f, 1.f}, "yellow"},
    {{0.0f, 0.36862746f, 1.0f, 1.f}, "blue"},
    {{0.69411767f, 0.14117648f, 0.99215686f, 1.f}, "purple"},
    {{0.23137255f, 0.7529412f, 1.0f, 1.f}, "skyblue"},
    {{0.21568628f, 0.21568628f, 0.21568628f, 1.f}, "black"},
}};

// The int overloads cast without checking, so any number can arrive here and the range check must
// precede the table read.
const ColorEntry& Lookup(HexItemType itemType) {
    int value = static_cast<int>(itemType);
    if (!IsTileColor(value)) {
        // The enumeration's own name where it has one, else the number.
        std::string name =
            value == static_cast<int>(HexItemType::Max) ? "Max" : std::to_string(value);
        std::string message = "unknow itemType:" + name;
        RaiseGameError(message);
    }
    // Colours count from 1: White (1) reads entry 0, Black (8) entry 7, so table order must follow
    // the enumeration.
    return kColors[static_cast<std::size_t>(value - 1)];
}

}  // namespace

Color HexItemTypeExt::GetColor(HexItemType itemType) {
    return Lookup(itemType).color;
}

std::string_view HexItemTypeExt::GetTextureBaseName(HexItemType itemType) {
    return Lookup(itemType).textureBaseName;
}

}  // namespace hex
