// The stored player record ("gamedata") and the server's copy of it: any text is read member by
// member or refused with one line; a record that reads writes back to a text that reads the same,
// with no problem left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "services/data/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::GameData record;
    std::string error;
    std::vector<std::string> problems;
    if (!hex::GameData::Parse(text, record, error, &problems)) {
        if (error.empty()) hex::fuzz::Broken("a refused record names no problem");
        hex::fuzz::CheckLine(error);
        return 0;
    }
    for (const std::string& line : problems) hex::fuzz::CheckLine(line);
    record.CheckSkinData();
    hex::GameData back;
    std::vector<std::string> again;
    if (!hex::GameData::Parse(record.ToJsonString(), back, error, &again) || !again.empty() ||
        !(back == record))
        hex::fuzz::Broken("a record read does not read back the same");
    return 0;
}
