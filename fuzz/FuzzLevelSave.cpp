// The saved level in progress ("GameArchiveData"), as a level start reads it from the store: it
// is restored, waits for its own level, or is logged, kept aside and deleted, and never throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "level/GameArchieveData.h"
#include "level/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::GameArchieveData save;
    std::string error;
    const bool read = hex::GameArchieveData::Parse(text, save, error);
    if (!read) hex::fuzz::CheckLine(error);

    hex::MemoryKeyValueStore store;
    store.SetString(hex::GameArchieveData::kPrefsKey, text);
    const int level = read ? save.level : 7;
    const std::optional<hex::GameArchieveData> taken = hex::LoadGameArchieveData(store, level);
    if (taken.has_value() != read) hex::fuzz::Broken("the store and the reader disagree");
    if (!store.GetString(hex::GameArchieveData::kPrefsKey).empty())
        hex::fuzz::Broken("a save read for its level stays stored");
    if (!read && !text.empty() &&
        store.GetString(std::string(hex::GameArchieveData::kPrefsKey) + ".unreadable") != text)
        hex::fuzz::Broken("an unreadable save is not kept aside");
    if (taken) {
        std::string why;
        (void)hex::CheckLevelCanBeBuilt(taken->levelData, why);
        hex::GameArchieveData back;
        if (!hex::GameArchieveData::Parse(taken->ToJson().dump(), back, error) ||
            !(back.levelData == taken->levelData) || back.level != taken->level)
            hex::fuzz::Broken("a save read does not read back the same");
    }
    return 0;
}
