// The level file reader: any text is read or refused with one line; a level that reads and can be
// built writes back to a text that reads as the same level.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::LevelData level;
    std::string error;
    if (!hex::ParseLevelData(text, level, error)) {
        if (error.empty()) hex::fuzz::Broken("a refused level names no problem");
        hex::fuzz::CheckLine(error);
        return 0;
    }
    std::string why;
    (void)hex::CheckLevelCanBeBuilt(level, why);
    (void)hex::CalculateLevelBounds(level);
    (void)level.GetWidth();
    hex::LevelData back;
    if (!hex::ParseLevelData(hex::ToJson(level).dump(), back, error) || !(back == level))
        hex::fuzz::Broken("a level read does not read back the same");
    return 0;
}
