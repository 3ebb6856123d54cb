// The difficulty record ("LocalDifficuleInfo"): any text loads (as itself or a fresh record),
// and the record then evaluates and counts without overflowing, whatever its counters hold.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "level/DifficuleInfo.h"
#include "level/KeyValueStore.h"
#include "level/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hex::fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hex::MemoryKeyValueStore store;
    store.SetString(hex::DifficuleInfo::kPrefsKey, text);
    hex::DifficuleInfo info = hex::DifficuleInfo::LoadFromStore(store);
    hex::DifficultyTuning tuning;
    (void)info.CalculateDiffcultValue(info.level, tuning);
    info.TrackUserRetry();
    info.TrackUserWatchVideo();
    (void)info.GetLatestWatchVideoCount();
    (void)info.CalculateTimes(tuning);
    // The window near the bound of level numbers and at the first level.
    (void)info.CalculateDiffcultValue(hex::kMaxVirtualLevel, tuning);
    (void)info.CalculateDiffcultValue(1, tuning);
    if (info.watchAdDict.size() > static_cast<std::size_t>(hex::DifficuleInfo::kWindowLevels))
        hex::fuzz::Broken("the window holds more than its levels");
    info.SaveToStore(store);
    const hex::DifficuleInfo back = hex::DifficuleInfo::LoadFromStore(store);
    if (back.level != info.level || back.reviveCount != info.reviveCount ||
        back.watchAdDict != info.watchAdDict)
        hex::fuzz::Broken("a saved record does not load back the same");
    return 0;
}
