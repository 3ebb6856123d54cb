// The skin catalogue reader ("cfgs/skins"), as the main scene calls it: any text is read or
// refused whole with one line, and a catalogue that reads fits the player record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "services/data/GameData.h"
#include "services/data/SkinCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::SkinCatalogue catalogue;
    std::string error;
    if (!hex::SkinCatalogue::Parse(text, catalogue, error)) {
        if (!catalogue.background.empty() || !catalogue.hexagon.empty())
            hex::fuzz::Broken("a refused catalogue kept skins");
        hex::fuzz::CheckLine(error);
        return 0;
    }
    if (catalogue.background.size() != hex::GameData::kBgSkinCount ||
        catalogue.hexagon.size() != hex::GameData::kHexSkinCount)
        hex::fuzz::Broken("a catalogue that reads does not fit the player record");
    for (const auto* tab : {&catalogue.background, &catalogue.hexagon})
        for (std::size_t i = 0; i < tab->size(); ++i)
            if ((*tab)[i].index != static_cast<int>(i) || (*tab)[i].ar_sprite.empty())
                hex::fuzz::Broken("a skin out of place or without a preview");
    return 0;
}
