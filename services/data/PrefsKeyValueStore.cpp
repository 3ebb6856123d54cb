/*
 * Passes each read and write unchanged to MyPlatformUtils and holds no copy, so a value is looked
 * up there every time.
 */
#include "services/data/PrefsKeyValueStore.h"

#include "services/platform/MyPlatformUtils.h"

namespace hex {

std::string PrefsKeyValueStore::GetString(std::string_view key, std::string_view fallback) {
    return MyPlatformUtils::GetString(key, fallback);
}

void PrefsKeyValueStore::SetString(std::string_view key, std::string_view value) {
    MyPlatformUtils::SetString(key, value);
}

}  // namespace hex
