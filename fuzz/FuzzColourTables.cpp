// The colour tables reader ("cfgs/value"), as the resource catalogue calls it at start-up: any
// text is read or refused with one line, and every level of a table that reads has its entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "level/RecordReader.h"
#include "level/ValueConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::ValueConfig tables;
    std::string error;
    bool read = false;
    try {
        read = hex::ParseValueConfig(text, tables, error);
    } catch (const nlohmann::json::exception& e) {
        // The catalogue's start treats the JSON library's own errors as bad data too.
        error = std::string(e.what()).substr(0, 120);
    }
    if (!read) {
        // The catalogue's start logs the message shortened.
        hex::fuzz::CheckLine(hex::record::Shorten(error, 300));
        return 0;
    }
    const std::size_t levels =
        std::min(tables.colorConfigs.size(), tables.colorProbabilities.size());
    for (std::size_t i = 0; i < levels && i < 400; ++i)
        (void)tables.GetConfig(static_cast<int>(i) + 1);
    return 0;
}
